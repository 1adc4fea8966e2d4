/*
 * Lays out the catalogue's pages at three nested levels: a scrolling page, titled sections in it,
 * and labelled samples in those. Each level takes its content as a ready view and adds only text,
 * spacing and colour, so any view can be a sample. Gaps shrink from 32 to 12 to 8 points going
 * inwards, which keeps a label visibly closer to its sample than to its neighbours.
 */
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

View DesignSystemShowcase::body() const {
    return ScrollView(VStack({.alignment = HorizontalAlignment::leading, .spacing = 32}, {content})
                          .padding(16)
                          .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()}),
                      Axis::vertical, ScrollIndicators::visible)
        .background(View(VurizColor::lightF4F6F9Dark090A0BAlt2().color()).ignoresSafeArea());
}

View ShowcaseSection::body() const {
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                  {
                      Text(title)
                          .font(VurizTextStyle::semibold22().font())
                          .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color()),
                      content,
                  });
}

View ShowcaseItem::body() const {
    std::vector<View> children{
        Text(label)
            .font(VurizTextStyle::semiboldRounded13().font())
            .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color()),
    };
    // Without a note no child is added, so the stack leaves no empty 8-point gap between label and
    // sample.
    if (note) {
        children.push_back(Text(*note)
                               .font(VurizTextStyle::semiboldRounded11().font())
                               .foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color()));
    }
    children.push_back(content);
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, std::move(children));
}

// Widens the frame to the room available and relies on the frame's default alignment for the
// centring; the sample keeps its own size.
View centredInPage(const View& sample) { return sample.frame(FlexibleFrame{.maxWidth = infinity}); }

}  // namespace VurizUI
