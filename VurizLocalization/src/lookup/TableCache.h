// The string tables a lookup reads, remembered per bundle, language folder and table name.
//
// A miss follows the lookup's steps: ask the bundle for the "<code>.lproj" resource, open that
// folder as a bundle and read its table. The answer (a table, or none when any step finds nothing)
// is kept for the rest of the process, like the platform's bundles keep the tables they have read,
// so a warm lookup touches no file. Each thread also remembers its last answers, so a warm lookup
// takes no lock either. Thread-safe.
#pragma once

#include "Foundation/StringsTable.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::detail {

// Returns table `table` (none: "Localizable") of the "<code>.lproj" folder of `bundle`, or null.
// The table lives until the process ends.
const Foundation::StringsTable* cachedStringsTable(const std::shared_ptr<Foundation::Bundle>& bundle,
                                                   std::string_view code,
                                                   std::optional<std::string_view> table);

}  // namespace VurizLocalization::detail
