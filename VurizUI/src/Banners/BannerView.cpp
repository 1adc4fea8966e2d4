/*
 * Builds a full-width banner with white text and optional icons at either end. The model decides
 * what goes into the row, and the finished strip, background included, becomes the label of a
 * plain button, so the coloured area is part of what can be tapped.
 */
#include "VurizUI/Banners/BannerView.h"

#include <vector>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/TextStyle.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

View bannerIcon(const DeclarativeUI::Image& image) {
    // Drawn as a template, so the icon is white whatever colours the image has.
    return image.renderingMode(TemplateRenderingMode::templated)
        .resizable()
        .frame(BannerView::iconSide, BannerView::iconSide)
        .foregroundColor(Color::white());
}

}  // namespace

View BannerView::body() const {
    std::vector<View> row;
    // A missing image adds no entry at all, so the stack leaves no spacing where it would have
    // been.
    if (model.leadingImage) row.push_back(bannerIcon(*model.leadingImage));
    row.push_back(Text(model.text)
                      .font(VurizDesignTokens::VurizTextStyle::semiboldRounded13().font())
                      .foregroundColor(TextExt::ForegroundColor::custom(Color::white()).color())
                      .lineLimit(model.lineLimit));
    if (model.trailingImage) row.push_back(bannerIcon(*model.trailingImage));
    // The frame stretches the row first and the paddings and colour wrap it afterwards, so the
    // group stays centred on a strip of full width. Only the colour ignores the safe area; the
    // text and icons stay inside it.
    const View label = HStack({.alignment = VerticalAlignment::center, .spacing = spacing}, std::move(row))
                           .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::center()})
                           .padding(EdgeSet::vertical(), verticalPadding)
                           .padding(EdgeSet::horizontal(), horizontalPadding)
                           .background(View(Color(UIColorExt::paletteLight1C49FFDark1C49FFAlias4())).ignoresSafeArea());
    // The closure owns a copy of the callback, so a tap does not depend on this BannerView still
    // existing. An empty callback makes the tap do nothing.
    auto action = tapAction;
    View button = Button(
                      [action] {
                          if (action) action();
                      },
                      label)
                      .buttonStyle(PlainButtonStyle{});
    if (model.accessibilityIdentifier) button = button.accessibilityIdentifier(*model.accessibilityIdentifier);
    return button;
}

}  // namespace VurizUI
