// String equality of the platform: canonical equivalence, case-sensitive.
#pragma once

#include <string_view>

namespace VurizLocalization::detail {

// Returns whether two UTF-8 texts are canonically equivalent (equal NFC forms). Byte-equal texts
// are equal without normalising; invalid UTF-8 compares byte by byte.
bool canonicallyEquivalent(std::string_view lhs, std::string_view rhs);

}  // namespace VurizLocalization::detail
