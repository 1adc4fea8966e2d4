/*
 * Draws a localized label on a continuous capsule, in one of two looks chosen by `style`. The
 * feature look gets its size from the text and its padding. The other look has a fixed height and
 * a minimum width, so it grows sideways with a longer label.
 */
#include "VurizUI/Tags/NewTagView.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

View NewTagView::body() const {
    const std::string label = VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized();
    const Capsule capsule(RoundedCornerStyle::continuous);
    if (style == Style::feature) {
        return Text(label)
            .font(VurizTextStyle::heavyRounded11Alt2().font())
            .foregroundColor(VurizColor::lightFFFFFFDarkFFFFFFAlt10().color())
            .padding(EdgeSet::horizontal(), 8)
            .padding(EdgeSet::vertical(), 4)
            .background(capsule.fill(VurizColor::light1C49FFDark1C49FF().color()));
    }
    // The height is fixed, so the text is held to one line. The frames come before the background
    // because the capsule fills whatever size the view has at that point.
    return Text(label)
        .font(VurizTextStyle::semiboldRounded15().font())
        .foregroundColor(VurizColor::lightFFFFFFDarkFFFFFFAlt11().color())
        .lineLimit(1)
        .padding(EdgeSet::horizontal(), 12)
        .frame(std::nullopt, announcementHeight)
        .frame(FlexibleFrame{.minWidth = announcementMinimumWidth, .alignment = Alignment::center()})
        .background(capsule.fill(VurizColor::lightFF3A6CDarkE3496C().color()));
}

}  // namespace VurizUI
