// Fuzzes the formatter of localized format strings (texts of the string tables, which translators
// edit) with arbitrary formats and typed arguments. The input is: one byte giving the argument count
// (modulo 8); per argument a kind byte, then 8 bytes for a number or a length byte and the bytes of
// a text; the rest is the format. Nothing may crash; with UTF-8 format and texts the result is
// UTF-8, and it never grows past what the format's directives can produce.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Unicode.h"
#include "FuzzSupport.hpp"
#include "VurizLocalization/VurizLocalizationFormatArgument.h"
#include "format/TypedFormat.h"

namespace {

using VurizLocalization::VurizLocalizationFormatArgument;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::uint64_t word() {
        std::uint64_t value = 0;
        const std::size_t n = std::min<std::size_t>(8, size_ - offset_);
        std::memcpy(&value, data_ + offset_, n);
        offset_ += n;
        return value;
    }
    std::string text() {
        const std::size_t n = std::min<std::size_t>(byte(), size_ - offset_);
        std::string value(reinterpret_cast<const char*>(data_ + offset_), n);
        offset_ += n;
        return value;
    }
    std::string_view rest() const {
        return std::string_view(reinterpret_cast<const char*>(data_ + offset_), size_ - offset_);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    std::vector<VurizLocalizationFormatArgument> arguments;
    bool textsAreUTF8 = true;
    std::size_t longestText = 0;
    const int count = reader.byte() % 8;
    for (int i = 0; i < count; ++i) {
        switch (reader.byte() % 7) {
            case 0: {
                std::string text = reader.text();
                textsAreUTF8 = textsAreUTF8 && Foundation::Unicode::isValidUTF8(text);
                longestText = std::max(longestText, text.size());
                arguments.push_back(VurizLocalizationFormatArgument::string(std::move(text)));
                break;
            }
            case 1:
                arguments.push_back(VurizLocalizationFormatArgument::int_(static_cast<std::int64_t>(reader.word())));
                break;
            case 2: {
                const std::uint64_t bits = reader.word();
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                arguments.push_back(VurizLocalizationFormatArgument::double_(value));
                break;
            }
            case 3:
                arguments.push_back(VurizLocalizationFormatArgument::uInt(reader.word()));
                break;
            case 4:
                arguments.push_back(VurizLocalizationFormatArgument::int64(static_cast<std::int64_t>(reader.word())));
                break;
            case 5:
                arguments.push_back(VurizLocalizationFormatArgument::uInt64(reader.word()));
                break;
            default: {
                std::string text = reader.text();
                textsAreUTF8 = textsAreUTF8 && Foundation::Unicode::isValidUTF8(text);
                longestText = std::max(longestText, text.size());
                arguments.push_back(VurizLocalizationFormatArgument::character(std::move(text)));
                break;
            }
        }
    }
    const std::string_view format = reader.rest();
    const std::string result = VurizLocalization::detail::formatTyped(format, arguments);
    if (textsAreUTF8 && Foundation::Unicode::isValidUTF8(format) && !Foundation::Unicode::isValidUTF8(result)) {
        VurizFuzz::fail("a formatted text is not UTF-8", std::string(format));
    }
    // A directive takes at least two characters and writes at most a width or precision of 4096,
    // a number's own digits (a double's %f: up to 309 before the point) or a whole text.
    if (result.size() > format.size() * (4096 + 512 + longestText)) {
        VurizFuzz::fail("a formatted text grew past its directives", std::string(format));
    }
    return 0;
}
