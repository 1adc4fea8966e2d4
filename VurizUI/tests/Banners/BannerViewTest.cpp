/*
 * Lays out a banner strip in a host with fixed metrics and checks its tap area, geometry, icon
 * styling, line limit, identifier and the colour drawn in the top safe area. The fixture builds
 * the model, a test wraps it in a BannerView and hosts it, then queries the view tree by type,
 * text or identifier, or renders it to pixels. Sizes and gaps are mostly compared between frames
 * of the same host, so few absolute text sizes are assumed.
 */
#include "VurizUI/Banners/BannerView.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;

class BannerViewTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;

    // One flag governs both sides: the same optional image becomes the leading and the trailing
    // icon, so a model has two icons or none.
    static BannerView::Model model(std::string text, bool icons, std::optional<int> lineLimit = std::nullopt,
                                   std::optional<std::string> identifier = std::nullopt) {
        std::optional<DeclarativeUI::Image> icon;
        if (icons) icon = DeclarativeUI::Image::systemName("star.fill");
        // icon is passed twice and so must not be moved from: the order in which arguments are
        // evaluated is unspecified, and the other slot could receive an emptied image.
        return BannerView::Model(icon, std::move(text), icon, std::move(identifier), lineLimit);
    }
};

TEST_F(BannerViewTest, TheWholeStripIsOnePlainButtonThatRunsTheActionIfAny) {
    int taps = 0;
    ViewHost with(BannerView(model("Sale", false), [&] { ++taps; }), fixedMetrics({320, 200}));
    const CGRect strip = *with.root().find<BannerView>()->frame();
    EXPECT_TRUE(with.tap({strip.minX() + 2, strip.minY() + 2}));  // far from the text
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(with.root().find("Button")->element().environment().get<ButtonStyleKey>()->as<PlainButtonStyle>());

    // Without an action the strip still takes the tap; nothing happens.
    ViewHost without(BannerView(model("Sale", false), nullptr), fixedMetrics({320, 200}));
    EXPECT_TRUE(without.tap({5, 5}));
}

TEST_F(BannerViewTest, FullWidthTextPlusTwentyFourHighAndCentredWithoutIcons) {
    // Two widths show that the strip follows the offered width and is not a constant that happens
    // to match one of them.
    for (CGFloat width : {200.0, 390.0}) {
        SCOPED_TRACE(width);
        ViewHost h(BannerView(model("Sale", false), nullptr), fixedMetrics({width, 300}));
        const CGRect strip = *h.root().find<BannerView>()->frame();
        const CGRect text = *h.root().findText("Sale")->frame();
        EXPECT_EQ(strip.width(), width);
        // A text 16 points high would give a strip of 40. The tolerance covers floating-point
        // rounding alone.
        EXPECT_NEAR(strip.height(), text.height() + 24, 1e-9);
        EXPECT_NEAR(text.midX(), strip.midX(), 1e-9);  // no space kept for missing icons
        EXPECT_TRUE(h.root().findAll("Image").empty());
    }
}

TEST_F(BannerViewTest, IconsAreWhiteTemplatesOfTwelvePointsEightFromTheText) {
    ViewHost h(BannerView(model("Sale", true), nullptr), fixedMetrics({320, 200}));
    const auto icons = h.root().findAll("Image");
    // This must stop the test on failure, because icons[0] and icons[1] are indexed below.
    ASSERT_EQ(icons.size(), 2u);
    const CGRect text = *h.root().findText("Sale")->frame();
    for (const auto& icon : icons) {
        EXPECT_EQ(icon.image()->renderingMode, TemplateRenderingMode::templated);
        EXPECT_EQ(icon.frame()->size, CGSize(12, 12));
        EXPECT_EQ(Testing::darkHex(*icon.environment().foregroundColor), "FFFFFF");
    }
    // Relies on findAll returning the leading icon first; swapped icons would give a negative gap.
    EXPECT_NEAR(text.minX() - icons[0].frame()->maxX(), 8, 1e-9);
    EXPECT_NEAR(icons[1].frame()->minX() - text.maxX(), 8, 1e-9);
    const ViewRef label = *h.root().findText("Sale");
    EXPECT_EQ(label.environment().font->size(), 13);
    EXPECT_EQ(Testing::lightHex(*label.environment().foregroundColor), "FFFFFF");
}

TEST_F(BannerViewTest, LineLimitOneTruncatesWhileNoLimitGrows) {
    // The text has to be wider than one 200-point line, or both hosts would come out equally high.
    const std::string text(300, 'x');
    ViewHost one(BannerView(model(text, false, 1), nullptr), fixedMetrics({200, 600}));
    ViewHost many(BannerView(model(text, false), nullptr), fixedMetrics({200, 600}));
    EXPECT_EQ(one.root().findText(text)->environment().lineLimit, 1);
    EXPECT_FALSE(many.root().findText(text)->environment().lineLimit);
    // The strip's fixed 24 points cancel out in the difference, so the margin of 20 measures text
    // height alone.
    EXPECT_GT(many.root().find<BannerView>()->frame()->height(), one.root().find<BannerView>()->frame()->height() + 20);
}

TEST_F(BannerViewTest, TheIdentifierIsSetOnlyWhenGiven) {
    ViewHost with(BannerView(model("Sale", false, 1, "sale-banner"), nullptr), fixedMetrics({320, 200}));
    EXPECT_TRUE(with.root().findIdentifier("sale-banner"));
    ViewHost without(BannerView(model("Sale", false), nullptr), fixedMetrics({320, 200}));
    // Searching for the modifier itself also catches one set with an empty string, which a lookup
    // by name would miss.
    EXPECT_TRUE(
        without.root().findAll([](const ViewRef& r) { return r.modifier<AccessibilityIdentifierModifier>(); }).empty());
}

TEST_F(BannerViewTest, TheBlueReachesIntoTheSafeAreaAtTheTop) {
    auto options = fixedMetrics({320, 200});
    options.safeAreaInsets = EdgeInsets{20, 0, 0, 0};
    // The Spacer takes the leftover height and so keeps the strip at the top, next to the inset.
    ViewHost h(VStack({View(BannerView(model("Sale", false), nullptr)), Spacer()}), options);
    const auto px = renderToPixels(h);
    const auto top = px.colorAt(10, 5);  // inside the status-bar margin
    // Red is what tells this blue from a white page, where it would be 0xFF; the blue channel is
    // 0xFF in both.
    EXPECT_EQ(top.red, 0x1C);
    EXPECT_EQ(top.blue, 0xFF);
}

}  // namespace
}  // namespace VurizUI
