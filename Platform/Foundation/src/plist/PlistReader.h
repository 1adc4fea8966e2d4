// Our own readers of the two property-list file forms (private to Foundation). Each builds
// `PlistValue`'s tree directly and keeps to `PropertyListReadLimits` while it builds, so what is
// checked is exactly what is built: nesting, values (a shared object counts at every reference) and
// bytes built (a string's, key's or data object's payload counts at every reference too). Sizes
// read from the bytes are checked against the input before anything is allocated. Both throw
// `PropertyListException` (kind `malformedData`, or `unsupportedValue` for a UID) and never abort.
#pragma once

#include "Foundation/PropertyList.h"

#include <string_view>

namespace Foundation::detail {

// The messages of the refusals for `PropertyListReadLimits` and for a container holding itself, the
// same from both readers.
inline constexpr std::string_view kPropertyListTooDeep = "property list nested too deeply";
inline constexpr std::string_view kPropertyListTooManyValues = "property list holds too many values";
inline constexpr std::string_view kPropertyListTooManyBytes = "property list builds too many bytes";
inline constexpr std::string_view kPropertyListCyclic = "property list holds a container inside itself";

// Reads a binary list ("bplist00"): its trailer, offset table and objects, read directly.
PlistValue readBinaryPropertyList(std::string_view bytes, const PropertyListReadLimits& limits);

// Reads an XML list with libxml2 (its own limits on), building the tree from the parser's events.
PlistValue readXMLPropertyList(std::string_view bytes, const PropertyListReadLimits& limits);

}  // namespace Foundation::detail
