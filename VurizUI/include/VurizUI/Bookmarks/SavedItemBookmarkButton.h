// SavedItemBookmarkButton: the 24-point bookmark that saves an item for later (outlined) or removes
// it from the saved items (filled, with a check mark). It shows the state the caller gives and runs
// the caller's action on tap; the caller flips its state and rebuilds the button. Plain button: no
// padding, no minimum size, the icon is the hit area. The accessibility label names what a tap does.
// Disabled (`isEnabled` false) it takes no taps and keeps its colour. Stateless; main thread only.
//   SavedItemBookmarkButton(item.isSaved, true, "lesson.bookmark", [&] { toggleSaved(item); })
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

struct SavedItemBookmarkButton {
    static constexpr double iconSide = 24;

    bool isSaved = false;
    bool isEnabled = true;
    std::optional<std::string> accessibilityIdentifier;  // none: no identifier at all
    std::function<void()> action;

    SavedItemBookmarkButton(bool isSaved, bool isEnabled, std::optional<std::string> accessibilityIdentifier,
                            std::function<void()> action)
        : isSaved(isSaved),
          isEnabled(isEnabled),
          accessibilityIdentifier(std::move(accessibilityIdentifier)),
          action(std::move(action)) {}

    // The icon of a saved state: the filled bookmark with a check mark when saved, the outline otherwise.
    static VurizDesignTokens::VurizIcon icon(bool isSaved);
    // What a tap will do: "saved_content_unsave" when saved, "saved_content_save" otherwise.
    static VurizLocalization::VurizLocalizationKey accessibilityLabelKey(bool isSaved);

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
