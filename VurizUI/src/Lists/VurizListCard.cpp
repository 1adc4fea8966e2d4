/*
 * Draws a card for list rows, with an optional section label above a rounded, shadowed surface.
 * The constructor runs the content builder once and keeps the resulting view, which body stacks,
 * clips and lays over the surface.
 */
#include "VurizUI/Lists/VurizListCard.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "Lists/VurizListText.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizUI {

using DeclarativeUI::View;
using VurizDesignTokens::VurizColor;

VurizListCard::VurizListCard(std::optional<VurizLocalization::VurizLocalizationKey> sectionLabel,
                             const std::function<View()>& content)
    : sectionLabel(std::move(sectionLabel)), content(content()) {}

View VurizListCard::body() const {
    using namespace DeclarativeUI;
    // ifThen takes a finished view whatever its condition, so an empty one stands in when there is
    // no section label to read.
    View label = EmptyView();
    if (sectionLabel) {
        label = lists::styledText(*sectionLabel, VurizDesignTokens::VurizTextStyle::medium16(),
                                  VurizColor::light626E82DarkB5C0D1Alt2(), -0.4);
    }
    // The same shape serves the clip and the surface, so the rows are cut along exactly the
    // corners painted behind them.
    const RoundedRectangle shape(CGSize{24, 24}, RoundedCornerStyle::continuous);
    // The surface lies outside the clip: its shadow stays visible while the rows are cut to the corners.
    const View surface = VurizDesignTokens::ViewExt::vurizShadow(
        shape.fill(VurizColor::lightFFFFFFDark21252C().color()), VurizDesignTokens::VurizShadow::token2());
    const View container = VStack({.alignment = HorizontalAlignment::center, .spacing = 0}, {content})
                               .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::center()})
                               .clipShape(shape)
                               .background(surface, Alignment::center());
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8},
                  {ifThen(sectionLabel.has_value(), label), container});
}

}  // namespace VurizUI
