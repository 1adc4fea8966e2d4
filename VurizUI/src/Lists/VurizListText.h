// The texts of list components: a key's text in a style's font and a colour token, then tracking.
#pragma once

#include <optional>

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI::lists {

// Returns the text of `key` with the style's font, the colour's foreground style and, when given,
// `tracking` points of tracking, in that order.
DeclarativeUI::View styledText(const VurizLocalization::VurizLocalizationKey& key,
                               const VurizDesignTokens::VurizTextStyle& style,
                               const VurizDesignTokens::VurizColor& color,
                               std::optional<DeclarativeUI::CGFloat> tracking = std::nullopt);

}  // namespace VurizUI::lists
