// Measures an XML property list's bytes before libplist parses them (private to Foundation).
// libplist parses and frees by recursion, one stack frame a level, so a list nested some 100,000
// deep overflows the stack. The check reads the bytes without recursion, in time linear in their
// length, and follows libplist's reading of them: structure libplist refuses may be measured
// loosely, structure it accepts never less than it builds.
#pragma once

#include <cstdint>
#include <string_view>

namespace Foundation::detail {

// Bounds a property list must keep to before libplist parses it.
struct PlistBounds {
    int maximumDepth = 0;             // the deepest nesting of a value (the top value is at depth 0)
    std::uint64_t maximumValues = 0;  // values and keys of the tree libplist builds, shared ones counted every time
};

// Why a property list is refused before it is parsed.
enum class PlistShapeFault {
    none,      // within the bounds, or structure the parser refuses anyway
    tooDeep,   // a value sits deeper than `maximumDepth`
    tooLarge,  // the tree would hold more than `maximumValues` values and keys
    cyclic,    // a container holds itself, directly or through others (never for XML)
};

// Returns whether the XML list `bytes` keeps to `bounds`, following libplist's reader tag by tag:
// comments, processing instructions, the document type, quoted attribute text and a text value's
// comments and character data are skipped as it skips them, a value is counted where libplist
// attaches it, and the walk ends where libplist ends or refuses the list (a closing tag that does
// not close the innermost open element, an element it does not know). A dictionary's value given
// under a key it already holds replaces the earlier one, which is counted all the same.
PlistShapeFault xmlPlistShapeFault(std::string_view bytes, PlistBounds bounds);

}  // namespace Foundation::detail
