// The string tables a lookup reads, remembered per bundle, language folder and table name.
//
// A miss follows the lookup's steps: ask the bundle for the "<code>.lproj" resource, then read that
// folder's table: the compiled table beside the text file when it is intact and up to date (mapped
// from disk, nothing parsed, the looked-up key's answer read with it), else the text file, parsed
// and compiled in memory. The answer (a
// table, or none when any step finds nothing) is kept for the rest of the process, like the
// platform's bundles keep the tables they have read, so a warm lookup touches no file. Each thread
// also remembers its last answers, so a warm lookup takes no lock either. Thread-safe.
#pragma once

#include "lookup/CompiledTable.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::detail {

// Returns table `table` (none: "Localizable") of the "<code>.lproj" folder of `bundle`, or null.
// The table lives until the process ends. `key` is the key the caller looks up next: a table read
// from disk for it comes with its answer.
const LookupTable* cachedLookupTable(const std::shared_ptr<Foundation::Bundle>& bundle, std::string_view code,
                                     std::optional<std::string_view> table, std::string_view key);

}  // namespace VurizLocalization::detail
