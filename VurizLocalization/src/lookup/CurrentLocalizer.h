// Borrowing the shared localizer for one resolution, without touching its reference count on the
// warm path (see Localizer.cpp). Create it on the stack; it must not outlive the resolution.
#pragma once

#include "VurizLocalization/Localizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::detail {

// The lookup of `Localizer::localizedString` for `language`, without copying the text: a view into
// a table (kept until the process ends) or `key` itself. With a `count`, each table is asked first
// for the key's plural variant of the count's category in that table's language
// (lookup/PluralVariant.h).
std::string_view lookupText(VurizLanguage language, std::string_view key, std::optional<std::string_view> table,
                            const std::shared_ptr<Foundation::Bundle>& bundle,
                            std::optional<std::int64_t> count = std::nullopt);

class CurrentLocalizer {
public:
    CurrentLocalizer();
    ~CurrentLocalizer();
    CurrentLocalizer(const CurrentLocalizer&) = delete;
    CurrentLocalizer& operator=(const CurrentLocalizer&) = delete;

    const Localizer& operator*() const { return *localizer_; }
    const Localizer* operator->() const { return localizer_; }

private:
    std::shared_ptr<Localizer> held_;  // set for nested resolutions only
    const Localizer* localizer_ = nullptr;
};

}  // namespace VurizLocalization::detail
