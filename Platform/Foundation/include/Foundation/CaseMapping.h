// Case mapping with ICU's full mappings (a scalar may map to several), for searches and identifiers
// that ignore case. Ill-formed UTF-8 reads as U+FFFD, as everywhere in Foundation::Unicode.
//   Unicode::lowercased("İSTANBUL") == "i\u0307stanbul";  Unicode::caseFolded("Straße") == "strasse"
#pragma once

#include <string>
#include <string_view>

namespace Foundation::Unicode {

// Returns `text` lower-cased by the full Unicode mapping of the root locale ("İ" becomes two scalars).
std::string lowercased(std::string_view text);
// Returns `text` case-folded by the full default folding ("ß" becomes "ss").
std::string caseFolded(std::string_view text);

}  // namespace Foundation::Unicode
