// EmptyStateView: what a screen or list shows while it has nothing yet — a round badge with an icon,
// a title, an optional description and an optional primary button — and `EmptyStateBadge`, the badge
// on its own.
//
// The texts are localization keys, centred and wrapped at 284 points; the button fills the width
// less 16 points on each side. The view's accessibility identifier goes to its automation marker
// (only while automation markers are on). Values; build on the main thread.
//   EmptyStateView(VurizIcon::bookmarkCheckmarkFill, EmptyStateView::Tone::neutral, Key::savedEmptyTitle)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

struct EmptyStateView {
    // The badge's colour.
    enum class Tone {
        neutral,  // grey
        success,  // green
    };
    // The primary button.
    struct Action {
        VurizLocalization::VurizLocalizationKey title;
        // The button's identifier (none: the button has none).
        std::optional<std::string> accessibilityIdentifier;
        std::function<void()> handler;
    };

    EmptyStateView(VurizDesignTokens::VurizIcon icon, Tone tone, VurizLocalization::VurizLocalizationKey title,
                   std::optional<VurizLocalization::VurizLocalizationKey> description = std::nullopt,
                   std::optional<Action> action = std::nullopt,
                   std::optional<std::string> accessibilityIdentifier = std::nullopt);

    DeclarativeUI::View body() const;

    VurizDesignTokens::VurizIcon icon;
    Tone tone;
    VurizLocalization::VurizLocalizationKey title;
    std::optional<VurizLocalization::VurizLocalizationKey> description;
    std::optional<Action> action;
    std::optional<std::string> accessibilityIdentifier;
};

// The 96-point circle of the tone's colour with the icon's 48-point glyph, lifted by a doubled shadow.
struct EmptyStateBadge {
    VurizDesignTokens::VurizIcon icon;
    EmptyStateView::Tone tone;

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
