/*
 * Hosts buttons in the card and embossed styles and checks their sizes, borders, pressed looks and
 * hit areas, both as modifiers in the view tree and as drawn pixels. The fixture pads the button
 * by 10 points, so that pixels just outside it can be sampled too. A pressed look is read after
 * beginPress and before any endPress, since it lasts only as long as the press. Tests that look
 * for the raised disc or the glass set the system version before they build a host, because the
 * version decides which of the two is drawn.
 */
#include "VurizUI/ButtonStyles/CardButtonStyle.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::lightHex;

class SurfaceStyleTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    int taps = 0;

    // The label gets an identifier so that its frame can be found apart from the button's. The
    // action counts into the fixture, so the host must not outlive it.
    template <class Style>
    std::unique_ptr<ViewHost> host(Style style, View label, EnvironmentValues environment = {}) {
        ViewHost::Options options;
        options.proposal = {200, 200};
        options.environment = std::move(environment);
        options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
        return std::make_unique<ViewHost>(
            ZStack({Button([this] { ++taps; }, std::move(label).accessibilityIdentifier("label")).buttonStyle(style)})
                .padding(10),
            options);
    }

    // At scale 1 a layout point is also a pixel index; the casts cut off fractions. Undrawn areas
    // come out white, so 255 in a channel can mean background.
    static UIKit::UIImagePixels::RGBA8 pixel(const ViewHost& h, CGFloat x, CGFloat y) {
        return renderToPixels(h, {.scale = 1, .background = Color::white()})
            .colorAt(static_cast<int>(x), static_cast<int>(y));
    }
};

TEST_F(SurfaceStyleTest, TheDefaultCardHasNoVisibleBorderNoShadowAndAGreyPressedFill) {
    const CardButtonStyle card;
    EXPECT_EQ(card.padding, 16);
    EXPECT_EQ(card.paddingEdges, EdgeSet::all());
    EXPECT_EQ(card.cornerRadius, 16);
    EXPECT_EQ(card.borderWidth, 1);
    EXPECT_EQ(lightHex(card.borderColor), "000000@0.00");
    EXPECT_FALSE(card.shadow);
    EXPECT_EQ(lightHex(card.highlightedBackgroundColor), "909090@0.20");
    EXPECT_EQ(Testing::darkHex(card.defaultBackgroundColor), "21252C");

    auto h = host(card, View(Color::clear()).frame(100, 40));
    const CGRect frame = *h->root().find("Button")->frame();
    // The 16-point padding is added on both sides: 100 + 32 = 132 and 40 + 32 = 72.
    EXPECT_EQ(frame.size, (CGSize{132, 72}));
    EXPECT_FALSE(h->root().find([](const ViewRef& r) { return r.modifier<ShadowModifier>() != nullptr; }));
    ASSERT_TRUE(h->beginPress({frame.midX(), frame.midY()}));
    // 909090 at 20 % over white.
    const auto pressed = pixel(*h, frame.midX(), frame.midY());
    // Hex 90 is 144, so the blend is 0.2 * 144 + 0.8 * 255 = 232.8; the tolerance of 1 leaves room
    // for rounding.
    EXPECT_NEAR(pressed.red, 233, 1);
}

TEST_F(SurfaceStyleTest, OnlyTheInnerHalfOfTheBorderShows) {
    // A border 8 wide straddles the card's edge, 4 points on each side. The corner radius is 0, so
    // the edge is straight.
    const CardButtonStyle card(Color::white(), Color::white(), 16, EdgeSet::all(), 0, Color(1, 0, 0), 8, std::nullopt);
    auto h = host(card, View(Color::clear()).frame(100, 40));
    const CGRect frame = *h->root().find("Button")->frame();
    const CGFloat y = frame.midY();
    // Green is the channel to read: pure red has 0 there and white 255, while both have full red.
    EXPECT_EQ(pixel(*h, frame.minX() + 1, y).green, 0);    // inside the 4-point inner half: red
    EXPECT_EQ(pixel(*h, frame.minX() + 5, y).green, 255);  // beyond it: the card's fill
    // Two points out is where the border's outer half would be, and still within the host's
    // 10-point padding, so the pixel exists.
    EXPECT_EQ(pixel(*h, frame.minX() - 2, y).green, 255);  // nothing outside the card
}

TEST_F(SurfaceStyleTest, PaddingOnSomeEdgesLeavesTheOthersFlush) {
    const CardButtonStyle card(Color::white(), Color::white(), 10, EdgeSet::leading() | EdgeSet::top(), 0,
                               Color::clear(), 1, std::nullopt);
    auto h = host(card, View(Color::clear()).frame(100, 40));
    // Only the leading and top edges are padded, so the button measures 110 by 50 around the 100
    // by 40 label.
    const CGRect frame = *h->root().find("Button")->frame();
    const CGRect label = *h->root().findIdentifier("label")->frame();
    EXPECT_EQ(label.minX() - frame.minX(), 10);
    EXPECT_EQ(label.minY() - frame.minY(), 10);
    EXPECT_EQ(frame.maxX(), label.maxX());
    EXPECT_EQ(frame.maxY(), label.maxY());
}

TEST_F(SurfaceStyleTest, EmbossedSizing) {
    // At version 18 the background is a Circle, which is looked up below; at 26 glass takes its
    // place and there is none.
    Foundation::ScopedOperatingSystemVersion version({18, 0, 0});
    auto fixed = host(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(44)), View(Color::clear()).frame(80, 10));
    // A fixed size ignores the label: it is 80 points wide here, yet the button stays at 44.
    EXPECT_EQ(fixed->root().find("Button")->frame()->size, (CGSize{44, 44}));
    auto padded = host(EmbossedButtonStyle(), View(Color::clear()).frame(20, 10));
    // Without a fixed size the label grows by 24 points in each direction: 20 + 24 = 44 and 10 +
    // 24 = 34.
    EXPECT_EQ(padded->root().find("Button")->frame()->size, (CGSize{44, 34}));
    const auto circle = padded->root().find("Circle");
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->frame()->size, (CGSize{44, 34}));  // the circle is inscribed in that frame
}

TEST_F(SurfaceStyleTest, APressedEmbossedButtonFadesAndItsCornersTakeTouches) {
    auto h = host(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(44)), View(Color::clear()).frame(10, 10));
    // Searches the tree anew on each call, so it reads the value after a press or release. It
    // dereferences without a check, so the style must carry the opacity modifier at rest too, with
    // the value 1.
    auto opacity = [&] {
        return h->root()
            .find([](const ViewRef& r) { return r.modifier<OpacityModifier>() != nullptr; })
            ->modifier<OpacityModifier>()
            ->opacity;
    };
    const CGRect frame = *h->root().find("Button")->frame();
    EXPECT_EQ(opacity(), 1);
    ASSERT_TRUE(h->beginPress({frame.midX(), frame.midY()}));
    EXPECT_DOUBLE_EQ(opacity(), 0.7);
    h->endPress();
    EXPECT_EQ(opacity(), 1);
    // The point is 21 points from the centre on both axes, about 29.7 away, while the circle's
    // radius is 22.
    EXPECT_TRUE(h->tap({frame.minX() + 1, frame.minY() + 1}));  // outside the circle, inside the square
    // The press and release at the centre counted as the first tap, the corner tap as the second.
    EXPECT_EQ(taps, 2);
}

TEST_F(SurfaceStyleTest, WithoutGlassTheTintChangesNothing) {
    Foundation::ScopedOperatingSystemVersion version({18, 0, 0});
    EnvironmentValues tinted;
    tinted.set<EmbossedButtonGlassTintKey>(Color(1, 0, 0));
    auto plain = host(EmbossedButtonStyle(), View(Color::clear()).frame(20, 20));
    auto withTint = host(EmbossedButtonStyle(), View(Color::clear()).frame(20, 20), tinted);
    // Compares the complete pixel buffers, so a trace of the tint anywhere would fail.
    EXPECT_EQ(renderToPixels(*plain).argb, renderToPixels(*withTint).argb);
    EXPECT_FALSE(EnvironmentValues().get<EmbossedButtonGlassTintKey>());
}

TEST_F(SurfaceStyleTest, WithGlassTheDiscIsRegularGlassInACircleTintedByTheEnvironment) {
    Foundation::ScopedOperatingSystemVersion version({26, 0, 0});
    // Gives an empty optional when there is no glass, so a missing effect fails the comparison and
    // does not crash the test.
    auto glassOf = [](const ViewHost& h) {
        const auto ref = h.root().find([](const ViewRef& r) { return r.modifier<GlassEffectModifier>() != nullptr; });
        return ref ? std::optional(ref->modifier<GlassEffectModifier>()->glass) : std::nullopt;
    };
    auto plain = host(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(44)), View(Color::clear()).frame(10, 10));
    EXPECT_EQ(glassOf(*plain), Glass::regular());
    EXPECT_FALSE(plain->root().find("Circle"));  // no raised disc under the glass
    EXPECT_EQ(plain->root().find("Button")->frame()->size, (CGSize{44, 44}));

    // A tint set above reaches every embossed button below it.
    EnvironmentValues tinted;
    tinted.set<EmbossedButtonGlassTintKey>(Color(1, 0, 0));
    ViewHost::Options options;
    options.proposal = {200, 200};
    options.environment = tinted;
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    // Built by hand because host() holds one button and styles it directly. Here the style sits on
    // the stack and the tint in the host's environment, so both have to travel down to two
    // buttons.
    ViewHost both(
        HStack({Button([] {}, View(Color::clear()).frame(10, 10)), Button([] {}, View(Color::clear()).frame(10, 10))})
            .buttonStyle(EmbossedButtonStyle()),
        options);
    const auto glasses =
        both.root().findAll([](const ViewRef& r) { return r.modifier<GlassEffectModifier>() != nullptr; });
    // Without this count the loop below would pass on an empty list.
    ASSERT_EQ(glasses.size(), 2u);
    for (const auto& g : glasses)
        EXPECT_EQ(g.modifier<GlassEffectModifier>()->glass, Glass::regular().tint(Color(1, 0, 0)));

    // The glass is drawn: milky white in the circle, reddish with the tint, nothing at the corners.
    auto withTint =
        host(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(44)), View(Color::clear()).frame(10, 10), tinted);
    // Both hosts have the same fixed size and layout, so the plain button's frame also gives the
    // tinted one's centre.
    const CGRect frame = *plain->root().find("Button")->frame();
    // Drawn over black, so that brightness in the centre can come only from the glass; over white
    // it could not be told from the background.
    const auto centre = renderToPixels(*plain, {.scale = 1, .background = Color::black()})
                            .colorAt(int(frame.midX()), int(frame.midY()));
    EXPECT_GT(centre.red, 120);
    // Equal red and blue mean the untinted glass adds no warm or cold cast; the tinted one must
    // differ by more than 60.
    EXPECT_EQ(centre.red, centre.blue);
    const auto red = renderToPixels(*withTint, {.scale = 1, .background = Color::black()})
                         .colorAt(int(frame.midX()), int(frame.midY()));
    EXPECT_GT(red.red, red.blue + 60);
    EXPECT_GE(pixel(*plain, frame.minX() + 1, frame.minY() + 1).red, 240);  // at most a trace of its shadow
}

}  // namespace
}  // namespace VurizUI
