// Every way the Foundation checks UTF-8 (the scalar check and each vector check the processor runs)
// must agree with ICU's decoder on any bytes. The input's first byte moves the rest behind 0 to 63
// ASCII bytes, so its sequences also meet the vector checks' 16- and 32-byte block boundaries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Foundation/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string text(data[0] % 64, 'a');
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool expected = Foundation::Unicode::detail::icuDecodesUTF8(text);
    for (const Foundation::Unicode::detail::UTF8Validator& validator : Foundation::Unicode::detail::utf8Validators()) {
        if (validator.isValid(text) != expected) {
            std::fprintf(stderr, "the %s UTF-8 check disagrees with ICU\n", validator.name);
            std::abort();
        }
    }
    return 0;
}
