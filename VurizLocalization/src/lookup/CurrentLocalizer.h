// Borrowing the shared localizer for one resolution, without touching its reference count on the
// warm path (see Localizer.cpp). Create it on the stack; it must not outlive the resolution.
#pragma once

#include "VurizLocalization/Localizer.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::detail {

// The lookup of `Localizer::localizedString` for `language`, without copying the text: a view into
// a table (kept until the process ends) or `key` itself.
std::string_view lookupText(VurizLanguage language, std::string_view key, std::optional<std::string_view> table,
                            const std::shared_ptr<Foundation::Bundle>& bundle);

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
