/*
 * Builds the header of a tab's root screen: leading content, a flexible gap and a trailing button
 * group, over an optional backdrop that fades out below. The constructors funnel into the one that
 * takes both side views, and body lays out the row and attaches the backdrop. The backdrop
 * measures itself with a geometry reader and turns its height into gradient stops, so its look
 * depends on the same bar height and padding that body uses. The tabRootHeader functions pin the
 * result to the top of a screen.
 */
#include "VurizUI/Headers/TabRootHeader.h"

#include "DeclarativeUI/Availability.h"
#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/ButtonStyles/CardButtonStyle.h"
#include "VurizUI/Design/VurizDesign.h"
#include "VurizUI/Modifiers/Backport.h"
#include "VurizUI/Text/TextStyle.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;

bool isGlassEffectAvailable() { return isAvailable(26); }

View TabRootHeaderTitle::body() const {
    return VurizLocalization::TextExt::text(title)
        .font(TextExt::font(VurizDesignTokens::VurizTextStyle::semibold34()))
        .foregroundStyle(Color::primary());
}

TabRootHeader::TabRootHeader(bool showsMaterialBackground, CGFloat horizontalInset, View leading, View trailing)
    : leading(std::move(leading)),
      trailing(std::move(trailing)),
      showsMaterialBackground(showsMaterialBackground),
      horizontalInset(horizontalInset) {}

TabRootHeader::TabRootHeader(bool showsMaterialBackground, CGFloat horizontalInset, View leading)
    : TabRootHeader(showsMaterialBackground, horizontalInset, std::move(leading), EmptyView()) {}

TabRootHeader::TabRootHeader(VurizLocalization::VurizLocalizationKey title, bool showsMaterialBackground,
                             CGFloat horizontalInset, View trailing)
    : TabRootHeader(showsMaterialBackground, horizontalInset, TabRootHeaderTitle{std::move(title)},
                    std::move(trailing)) {}

// The short form turns the backdrop on and leaves the trailing side empty.
TabRootHeader::TabRootHeader(VurizLocalization::VurizLocalizationKey title, CGFloat horizontalInset)
    : TabRootHeader(std::move(title), true, horizontalInset, EmptyView()) {}

// Gives the mask for a backdrop that runs from the screen's top edge to backdropOverhang below the
// header. The height excludes topInset, which is added back here. The stops stay in rising order
// as long as the bar height plus one vertical padding is at least 20 points and fits within the
// header.
std::vector<Gradient::Stop> TabRootHeader::backdropStops(CGFloat height, CGFloat topInset) {
    const CGFloat headerBottom = topInset + height;
    const CGFloat total = headerBottom + backdropOverhang;
    // Where the bar row starts, and 20 points above the header's bottom edge, as fractions of the
    // whole backdrop.
    const CGFloat a = (headerBottom - (barHeight + verticalPadding)) / total;
    const CGFloat b = (headerBottom - 20) / total;
    const Color black = Color::black();
    // The mask is opaque down to the bar row, thins out across it and vanishes at the end of the
    // overhang. With a = 0.4 and b = 0.8, the stops fall at 0, 0.4, 0.62, 0.728, 0.8, 0.85, 0.92
    // and 1.
    return {
        {black, 0},
        {black, a},
        {black.opacity(0.97), a + (b - a) * 0.55},
        {black.opacity(0.86), a + (b - a) * 0.82},
        {black.opacity(0.75), b},
        {black.opacity(0.42), b + (1 - b) * 0.25},
        {black.opacity(0.15), b + (1 - b) * 0.6},
        {Color::clear(), 1},
    };
}

namespace {

// The reader reaches up to the screen's top edge, so it sees the top safe-area inset t and is t
// taller than the header.
View tabRootHeaderBackdrop(const GeometryProxy& proxy) {
    // The inset is taken off the measured height because backdropStops adds it again. A reader 123
    // points tall with an inset of 59 passes a height of 64, and headerBottom comes back to 123.
    const CGFloat topInset = proxy.safeAreaInsets().top;
    const auto stops = TabRootHeader::backdropStops(proxy.size().height - topInset, topInset);
    // The negative bottom padding stretches the masked colour past the header by the same constant
    // that backdropStops adds to its total. If the two differed, the fade would no longer line up
    // with the header's bottom edge.
    return View(Color(UIColorExt::paletteLightF4F6F9Dark090A0BAlt2Alias1()))
        .mask(LinearGradient{Gradient(stops), UnitPoint::top(), UnitPoint::bottom()})
        .padding(EdgeSet::bottom(), -TabRootHeader::backdropOverhang)
        .ignoresSafeArea(SafeAreaRegions::all(), EdgeSet::all());
}

}  // namespace

View TabRootHeader::body() const {
    const View trailingGroup =
        Backport(HStack({.alignment = VerticalAlignment::center, .spacing = trailingSpacing}, {trailing}))
            .glassEffectContainer(trailingSpacing)
            .buttonStyle(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(trailingButtonSide)))
            .foregroundStyle(VurizDesignTokens::VurizColor::light363C4ADarkD1D8E4Alt3().color());
    // The fixed frame comes before the vertical padding, so the row is barHeight plus twice
    // verticalPadding tall. backdropStops counts up from the bottom edge by one padding and the
    // bar height, and so relies on this order.
    const View row = HStack({.alignment = VerticalAlignment::center}, {leading, Spacer(minimumGap), trailingGroup})
                         .frame(std::nullopt, barHeight)
                         .padding(EdgeSet::horizontal(), horizontalInset)
                         .padding(EdgeSet::vertical(), verticalPadding);
    View header = ViewExt::minimumIncludingSafeAreaPadding(VStack({.spacing = 0}, {row}), EdgeSet::top(),
                                                           VurizDesign::SafeArea::minimumTopPadding);
    if (!showsMaterialBackground) return header;
    // Only the reader's top edge ignores the safe area, which is what makes it taller than the
    // header by the inset.
    return header.background(
        GeometryReader(tabRootHeaderBackdrop).ignoresSafeArea(SafeAreaRegions::all(), EdgeSet::top()));
}

namespace ViewExt {

namespace {

// Both public overloads end here. The header takes the place of the navigation bar, so that bar is
// hidden, and the inset makes the screen's content start below the header with no extra spacing.
View tabRootHeaderInset(const View& view, View header) {
    return view.safeAreaInset(EdgeSet::top(), std::move(header), Alignment::center(), 0)
        .toolbar(Visibility::hidden, ToolbarPlacement::navigationBar);
}

}  // namespace

View tabRootHeader(const View& view, const VurizLocalization::VurizLocalizationKey& title, CGFloat horizontalInset) {
    return tabRootHeaderInset(view, TabRootHeader(title, horizontalInset));
}

View tabRootHeader(const View& view, const VurizLocalization::VurizLocalizationKey& title, CGFloat horizontalInset,
                   View trailing) {
    return tabRootHeaderInset(view, TabRootHeader(title, true, horizontalInset, std::move(trailing)));
}

}  // namespace ViewExt

}  // namespace VurizUI
