// VurizListCard: groups list rows in one rounded, shadowed container under an optional section label.
//
// The container spans the width it is offered; its rows are clipped to its rounded corners (so a
// pressed row's highlight follows them) while its shadow stays visible outside. No separators are
// drawn between rows. Build on the main thread.
//   VurizListCard(VurizLocalizationKey::alreadyLocalized("Settings"), [] {
//       return Group({VurizListRow(...), VurizListRow(...)}); })
#pragma once

#include <functional>
#include <optional>

#include "DeclarativeUI/View.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

struct VurizListCard {
    // Calls `content` once and keeps its view.
    VurizListCard(std::optional<VurizLocalization::VurizLocalizationKey> sectionLabel,
                  const std::function<DeclarativeUI::View()>& content);

    // A vertical stack (leading, spacing 8) of the section label, when present, and the container.
    DeclarativeUI::View body() const;

    // The text above the container.
    std::optional<VurizLocalization::VurizLocalizationKey> sectionLabel;
    // The rows (or other content) inside the container.
    DeclarativeUI::View content;
};

}  // namespace VurizUI
