// Strict RFC 3986 parsing and composing of URL references, and percent-encoding into a text being
// composed (private to Foundation).
#pragma once

#include "Foundation/PercentEncoding.h"
#include "Foundation/URL.h"

#include <optional>
#include <string>
#include <string_view>

namespace Foundation::detail {

// Returns the components of `text`, or none when it is empty, holds a NUL, or is not an RFC 3986
// URI reference.
std::optional<URLParts> parseURLParts(std::string_view text);

// Returns the text of `parts` with their delimiters; the result is not validated.
std::string composeURL(const URLParts& parts);

// Appends `text` to `out` as `addingPercentEncoding` writes it.
void appendPercentEncoded(std::string& out, std::string_view text, URLCharacterSet set);

}  // namespace Foundation::detail
