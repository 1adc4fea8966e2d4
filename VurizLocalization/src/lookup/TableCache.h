// The string tables a lookup reads, remembered per bundle, language folder and table name, and
// prepared for fast lookups.
//
// A miss follows the lookup's steps: ask the bundle for the "<code>.lproj" resource, open that
// folder as a bundle and read its table. The answer (a table, or none when any step finds nothing)
// is kept for the rest of the process, like the platform's bundles keep the tables they have read,
// so a warm lookup touches no file. Each thread also remembers its last answers, so a warm lookup
// takes no lock either. Thread-safe.
#pragma once

#include "Foundation/StringsTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::detail {

// Returns a hash of `text` that reads eight bytes at a time (raw keys are short ASCII texts).
std::uint64_t keyHash(std::string_view text) noexcept;

// The usable texts of one string table, in an open-addressing hash index. An entry whose text is
// empty or the key itself (canonical equivalence) counts as absent, so it is left out of the index.
class LookupTable {
  public:
    explicit LookupTable(std::shared_ptr<const Foundation::StringsTable> table);

    // Returns the usable text of `key`, or none. The view lives as long as the table.
    std::optional<std::string_view> text(std::string_view key) const noexcept;

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view key;
        std::string_view text;  // empty: a free slot (usable texts are never empty)
    };

    std::shared_ptr<const Foundation::StringsTable> table_;
    std::vector<Slot> slots_;  // a power of two, at most two thirds full
};

// Returns table `table` (none: "Localizable") of the "<code>.lproj" folder of `bundle`, or null.
// The table lives until the process ends.
const LookupTable* cachedLookupTable(const std::shared_ptr<Foundation::Bundle>& bundle, std::string_view code,
                                     std::optional<std::string_view> table);

}  // namespace VurizLocalization::detail
