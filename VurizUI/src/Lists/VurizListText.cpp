/*
 * Turns a localization key into a text view with a font, a colour and optional tracking.
 */
#include "Lists/VurizListText.h"

#include "VurizDesignTokens/ViewExt.h"
#include "VurizLocalization/TextExt.h"

namespace VurizUI::lists {

DeclarativeUI::View styledText(const VurizLocalization::VurizLocalizationKey& key,
                               const VurizDesignTokens::VurizTextStyle& style,
                               const VurizDesignTokens::VurizColor& color,
                               std::optional<DeclarativeUI::CGFloat> tracking) {
    DeclarativeUI::View text =
        VurizDesignTokens::ViewExt::foregroundStyle(VurizLocalization::TextExt::text(key).font(style.font()), color);
    // Only a missing value skips this step; a tracking of 0 is still applied.
    if (tracking) text = text.tracking(*tracking);
    return text;
}

}  // namespace VurizUI::lists
