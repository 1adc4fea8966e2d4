// Percent-encoding with the platform's URL character sets.
//
// Each `URLCharacterSet` names the characters that may stay literal in one URL component; every
// other byte of the UTF-8 text is written as "%XX" (upper-case hex). Decoding turns "%XX" back into
// bytes and refuses malformed escapes and text that is not UTF-8. Pure functions, thread-safe.
//
//   addingPercentEncoding("a b/c", URLCharacterSet::urlPathAllowed) == "a%20b/c"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// The characters each component allows unescaped. All sets hold the unreserved characters
// (letters, digits, "-", ".", "_", "~").
enum class URLCharacterSet {
    urlUserAllowed,      // plus "!$&'()*+,;="
    urlPasswordAllowed,  // plus "!$&'()*+,;="
    urlHostAllowed,      // plus "!$&'()*+,;=:[]"
    urlPathAllowed,      // plus "!$&'()*+,=:@/" (";" is escaped)
    urlQueryAllowed,     // plus "!$&'()*+,;=:@/?"
    urlFragmentAllowed,  // plus "!$&'()*+,;=:@/?"
};

// Returns whether the byte `c` may stay literal in `set`.
[[nodiscard]] bool isAllowed(char c, URLCharacterSet set);

// Returns `text` with every byte outside `set` written as "%XX". Never fails.
[[nodiscard]] std::string addingPercentEncoding(std::string_view text, URLCharacterSet set);

// Returns `text` with every "%XX" replaced by its byte, or none when an escape is malformed ("%",
// "%4", "%G1") or the decoded bytes are not valid UTF-8.
[[nodiscard]] std::optional<std::string> removingPercentEncoding(std::string_view text);

}  // namespace Foundation
