// Our own writer of the binary property-list form ("bplist00"), beside our readers (private to
// Foundation). It writes straight from `PlistValue`'s tree, each distinct value once, as Python's
// plistlib does: equal strings and keys, data, numbers, dates and Booleans are one object, and so are
// equal arrays and dictionaries (which readers build again at every reference, as they build any
// shared object), so a file another writer made within a size stays within it when we write it back
// with one more key. What it holds besides the bytes it writes: an index of the distinct objects
// (about 16 bytes each, and their encodings), and the references of the distinct containers (4
// bytes each); never a second tree.
#pragma once

#include "Dispatch/Scheduler.h"
#include "Foundation/PropertyList.h"

#include <string>
#include <string_view>

namespace Foundation::detail {

// Throws `unsupportedValue` for text no property list holds, a string's or key's (`what`): bytes that
// are not UTF-8. (A NUL is text the binary form holds; the XML form refuses it on its own.)
void refuseUnwritableText(std::string_view text, const char* what);

// Returns `top` in the binary form. Throws `PropertyListException`: `unsupportedValue` for a string
// or key holding bytes that are not UTF-8; `timedOut` once `deadline` on
// `Dispatch::MonotonicClock` has passed (looked at every few thousand values).
std::string writeBinaryPropertyList(const PlistValue& top, Dispatch::Instant deadline = Dispatch::Instant::max());
// As above, for a dictionary of `entries` at the top.
std::string writeBinaryPropertyList(const PlistValue::Dictionary& entries,
                                    Dispatch::Instant deadline = Dispatch::Instant::max());

}  // namespace Foundation::detail
