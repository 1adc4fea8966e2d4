// printf-style formatting over a typed argument list, with no locale.
//
// Never hands the format to C varargs: each directive is checked against the kind of the argument
// it would consume. Supported: "%%"; "%@" and "%s" (string, character); "%d" "%i" (any integer);
// "%u" "%o" "%x" "%X" (any integer, printed as unsigned 64-bit); "%f" "%F" "%e" "%E" "%g" "%G"
// "%a" "%A" (double); flags "-+ #0'", width, precision, length modifiers (accepted and ignored: all
// integers are 64-bit); positional arguments ("%2$@"). A directive whose argument is missing or of
// another kind, an unknown or unfinished directive, "*" widths and widths or precisions above 4096
// are copied to the output unchanged. Numbers use the POSIX form whatever the process locale.
#pragma once

#include "VurizLocalization/Export.h"
#include "VurizLocalization/VurizLocalizationFormatArgument.h"

#include <span>
#include <string>
#include <string_view>

namespace VurizLocalization::detail {

// Returns `format` with its directives replaced by the matching arguments (see the file comment).
VURIZ_LOCALIZATION_EXPORT std::string formatTyped(std::string_view format,
                                                  std::span<const VurizLocalizationFormatArgument> arguments);

}  // namespace VurizLocalization::detail
