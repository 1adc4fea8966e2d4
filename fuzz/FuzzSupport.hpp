// The shared body of the model fuzzers: decode arbitrary bytes, and when that succeeds, encode and
// decode again and demand the same value. Only DecodingError may stop a decoding; any other
// exception, a sanitizer report or a changed value is a finding.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

namespace VurizFuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// Makes a new folder under the system's temporary folder, named `prefix` and a unique suffix; it is
// removed with all it holds when the program ends.
inline std::filesystem::path temporaryFolder(const std::string& prefix) {
    static auto* const made = new std::vector<std::filesystem::path>();
    static const bool removesAtExit = std::atexit([] {
                                          for (const auto& folder : *made) {
                                              std::error_code ignored;
                                              std::filesystem::remove_all(folder, ignored);
                                          }
                                      }) == 0;
    (void)removesAtExit;
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) fail("cannot make a temporary folder", pattern);
    return made->emplace_back(pattern);
}

// Returns the decoded model, or none when the bytes are not a valid encoding of T. Aborts when a
// decoded model does not survive an encode-decode round trip unchanged.
template <typename T>
std::optional<T> decodeAndRoundTrip(const std::uint8_t* data, std::size_t size) {
    const Foundation::JSONDecoder decoder;
    std::optional<T> first;
    try {
        first.emplace(decoder.decode<T>(std::span<const std::uint8_t>(data, size)));
    } catch (const Foundation::DecodingError&) { return std::nullopt; }
    const Foundation::JSONEncoder encoder;
    const std::string text = encoder.encodeToString(*first);
    std::optional<T> second;
    try {
        second.emplace(decoder.decode<T>(text));
    } catch (const Foundation::DecodingError& error) {
        fail("the encoded model does not decode", text + "\n" + error.what());
    }
    const std::string again = encoder.encodeToString(*second);
    if (again != text) fail("the round trip changed the model", text + "\n" + again);
    if constexpr (std::equality_comparable<T>) {
        if (!(*first == *second)) fail("the round trip changed the model", text);
    }
    return first;
}

}  // namespace VurizFuzz
