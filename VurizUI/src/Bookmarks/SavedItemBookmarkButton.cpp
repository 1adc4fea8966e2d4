/*
 * Draws a bookmark button whose glyph and spoken label both follow isSaved. A tap only runs the
 * action; the look changes once the owner builds the button again with a new isSaved.
 */
#include "VurizUI/Bookmarks/SavedItemBookmarkButton.h"

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizIcon;

VurizIcon SavedItemBookmarkButton::icon(bool isSaved) {
    return isSaved ? VurizIcon::bookmarkCheckmarkFill : VurizIcon::bookmark;
}

// The label names what a tap will do, while the glyph shows the present state: a saved item has
// the checked bookmark but reads as unsave. Keep the two opposite when changing either.
VurizLocalization::VurizLocalizationKey SavedItemBookmarkButton::accessibilityLabelKey(bool isSaved) {
    return isSaved ? VurizLocalization::VurizLocalizationKey::savedContentUnsave
                   : VurizLocalization::VurizLocalizationKey::savedContentSave;
}

View SavedItemBookmarkButton::body() const {
    const View glyph = VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(icon(isSaved)), iconSide)
                           .foregroundStyle(VurizDesignTokens::VurizColor::light363C4ADarkD1D8E4Alt2().color());
    View button = Button(action, glyph)
                      .buttonStyle(PlainButtonStyle{})
                      .disabled(!isEnabled)
                      .accessibilityLabel(accessibilityLabelKey(isSaved).localized());
    if (accessibilityIdentifier) button = button.accessibilityIdentifier(*accessibilityIdentifier);
    return button;
}

}  // namespace VurizUI
