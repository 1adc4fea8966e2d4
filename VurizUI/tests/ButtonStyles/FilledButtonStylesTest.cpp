/*
 * Checks filled button styles in two ways: colour tables read straight from the styles without a
 * view, and hosted buttons whose fill, size, clip shape and press effects are read from the tree
 * or from rendered pixels. The hosted tests place the button above a Spacer and sample its fill
 * near the leading edge. Press tests look at the button between beginPress and endPress. They
 * clear the animation records beforehand, so that what is recorded afterwards comes from the
 * press.
 */
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::darkHex;
using Testing::lightHex;

// One style with its expected colours as hex strings, where a suffix such as @0.20 is the opacity.
// The arrays are compared by index with the list built in the test, so both must keep the same
// order.
struct ColourRow {
    const char* style;
    FilledButtonColors colors;
    // light / dark: disabled, pressed and normal background; disabled, enabled and pressed foreground
    std::array<const char*, 6> light;
    std::array<const char*, 6> dark;
};

TEST(FilledButtonStyles, ColourTablesPerStateAndAppearance) {
    const ColourRow rows[] = {
        {"light",
         LightButtonStyle::colors(),
         {"D1D8E4", "909090@0.20", "FFFFFF", "626E82", "090A0B", "090A0B"},
         {"363C4A", "909090@0.20", "21252C", "B5C0D1", "FFFFFF", "FFFFFF"}},
        {"primary",
         PrimaryButtonStyle::colors(),
         {"1C49FF@0.10", "8DA4FF", "1C49FF", "1C49FF@0.50", "FFFFFF", "FFFFFF"},
         {"0A1966", "19328B", "1C49FF", "FFFFFF@0.60", "FFFFFF", "FFFFFF"}},
        // The pressed fill keeps the light value E6EBF2 in the dark appearance.
        {"primary white",
         PrimaryWhiteButtonStyle::colors(),
         {"D1D8E4", "E6EBF2", "FFFFFF", "97A3B8", "1C49FF", "1C49FF"},
         {"D1D8E4", "E6EBF2", "FFFFFF", "97A3B8", "1C49FF", "1C49FF"}},
        {"secondary",
         SecondaryButtonStyle::colors(),
         {"D1D8E4", "D5DADF@0.50", "D5DADF@0.35", "97A3B8", "090A0B", "090A0B"},
         {"4F5767", "D5DADF@0.25", "D5DADF@0.10", "626E82", "FFFFFF", "FFFFFF"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        const auto& c = row.colors;
        // The arguments are enabled, then pressed. The order differs between the halves:
        // backgrounds go disabled, pressed, normal, but foregrounds go disabled, enabled, pressed.
        // Taking addresses works because the accessors return references, here into colours kept
        // alive by rows.
        const Color* colours[] = {&c.background(false, false), &c.background(true, true),  &c.background(true, false),
                                  &c.foreground(false, false), &c.foreground(true, false), &c.foreground(true, true)};
        for (int i = 0; i < 6; ++i) {
            // The index in a failure message names the state: 1 is the pressed background, 3 the
            // disabled foreground.
            SCOPED_TRACE(i);
            EXPECT_EQ(lightHex(*colours[i]), row.light[i]);
            EXPECT_EQ(darkHex(*colours[i]), row.dark[i]);
        }
        // Disabled wins over the press.
        EXPECT_EQ(lightHex(c.background(false, true)), row.light[0]);
        EXPECT_EQ(lightHex(c.foreground(false, true)), row.light[3]);
    }
}

TEST(FilledButtonStyles, TextStyleUsesTheDisabledColourForTheWholePress) {
    const TextButtonStyle style{Font::body(), Color(0, 0, 1), Color(0.5, 0.5, 0.5), {}};
    EXPECT_EQ(lightHex(style.foreground(true, false)), "0000FF");
    // An enabled button under the finger looks disabled. Half of 255 is 127.5, which rounds to
    // 128, hex 80.
    EXPECT_EQ(lightHex(style.foreground(true, true)), "808080");
    EXPECT_EQ(lightHex(style.foreground(false, false)), "808080");
}

class FilledButtonHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;

    // The scheme goes into the host's environment, so dynamic colours resolve for it when drawn.
    // The action counts into the fixture, which must therefore outlive the host.
    template <class Style>
    std::unique_ptr<ViewHost> host(Style style, bool disabled = false, ColorScheme scheme = ColorScheme::light) {
        ViewHost::Options options;
        options.proposal = {300, 200};
        options.environment.colorScheme = scheme;
        options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
        View button = Button([this] { ++taps; }, Text("Continue")).buttonStyle(style).disabled(disabled);
        // The Spacer takes the rest of the 200 points, so the button keeps its own height.
        return std::make_unique<ViewHost>(VStack({button, Spacer()}), options);
    }

    // The colour drawn just inside the button's leading edge, half-way down (clear of the label).
    static std::string fillAt(const ViewHost& host) {
        const CGRect frame = *host.root().find("Button")->frame();
        const auto pixels = renderToPixels(host);
        // Six points in is less than the default side padding of 20, so no letter is hit. At half
        // height even a capsule reaches its full width, so the sample is not cut off by the
        // rounded ends.
        const auto c = pixels.colorAt(static_cast<int>(frame.minX() + 6), static_cast<int>(frame.midY()));
        // Six hex digits and the terminating zero need 7 of the 8 bytes.
        char text[8];
        std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
        return text;
    }

    int taps = 0;
};

TEST_F(FilledButtonHostTest, APressSwapsTheFillAtOnceWithoutScalingOrAnimation) {
    auto h = host(PrimaryButtonStyle{});
    EXPECT_EQ(fillAt(*h), "1C49FF");
    const CGRect frame = *h->root().find("Button")->frame();
    // Drops the records made while the host was set up; the loop below would otherwise judge them
    // too.
    h->clearAnimations();
    ASSERT_TRUE(h->beginPress({frame.midX(), frame.midY()}));
    EXPECT_EQ(fillAt(*h), "8DA4FF");
    EXPECT_FALSE(h->root().find([](const ViewRef& r) { return r.modifier<ScaleEffectModifier>() != nullptr; }));
    // A record may exist for the change, but it must carry no animation.
    for (const auto& record : h->animations()) EXPECT_FALSE(record.animation) << record.identity;
    ASSERT_TRUE(h->endPress());
    EXPECT_EQ(fillAt(*h), "1C49FF");
    EXPECT_EQ(taps, 1);
}

TEST_F(FilledButtonHostTest, ADisabledButtonShowsTheDisabledColours) {
    auto h = host(LightButtonStyle{}, true, ColorScheme::dark);
    // This and the label's colour are the dark disabled entries of the light style in the table
    // above, here seen through a real disabled button.
    EXPECT_EQ(fillAt(*h), "363C4A");
    EXPECT_EQ(darkHex(*h->root().find("Button")->findText("Continue")->environment().foregroundColor), "B5C0D1");
}

TEST_F(FilledButtonHostTest, FillWidthSpansTheOfferedWidthWithTheLabelCentred) {
    auto hugging = host(LightButtonStyle{.fillWidth = false});
    auto filling = host(LightButtonStyle{.fillWidth = true});
    const CGRect hug = *hugging->root().find("Button")->frame();
    const CGRect fill = *filling->root().find("Button")->frame();
    const CGRect label = *hugging->root().findText("Continue")->frame(0);
    EXPECT_DOUBLE_EQ(hug.width(), label.width() + 40);  // the default padding, 20 each side
    // The full width offered by host(), whatever the label needs.
    EXPECT_DOUBLE_EQ(fill.width(), 300);
    const CGRect centred = *filling->root().findText("Continue")->frame(0);
    EXPECT_NEAR(centred.midX(), fill.midX(), 0.5);
}

TEST_F(FilledButtonHostTest, ClipShapes) {
    // Returns a std::string of its own, since the hosts passed below are temporaries that are gone
    // after the statement. A style without a clip shape would break the unchecked dereference.
    auto clipOf = [](const ViewHost& h) {
        const auto ref = h.root().find([](const ViewRef& r) { return r.modifier<ClipShapeModifier>() != nullptr; });
        return std::string(ref->modifier<ClipShapeModifier>()->shape->typeName());
    };
    // pill wins over cornerRadius when both are set.
    EXPECT_EQ(clipOf(*host(SecondaryButtonStyle{.pill = true, .cornerRadius = 4})), "Capsule");
    EXPECT_EQ(clipOf(*host(PrimaryButtonStyle{.pill = true})), "Capsule");
    auto rounded = host(SecondaryButtonStyle{.cornerRadius = 4});
    const auto ref = rounded->root().find([](const ViewRef& r) { return r.modifier<ClipShapeModifier>() != nullptr; });
    // The shape is held through a base type, so its radius needs a cast; another shape gives null,
    // which the assertion stops.
    const auto* shape = dynamic_cast<const RoundedRectangle*>(ref->modifier<ClipShapeModifier>()->shape.get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->cornerSize.width, 4);
    EXPECT_EQ(shape->style, RoundedCornerStyle::continuous);
}

TEST_F(FilledButtonHostTest, DiscreteInDarkModeChangesNothing) {
    auto plain = host(SecondaryButtonStyle{}, false, ColorScheme::dark);
    auto discrete = host(SecondaryButtonStyle{.discreteInDarkMode = true}, false, ColorScheme::dark);
    EXPECT_EQ(renderToPixels(*plain).argb, renderToPixels(*discrete).argb);
}

TEST_F(FilledButtonHostTest, ScalePressedStyleSpringsOnPressAndRelease) {
    auto h = host(ScalePressedButtonStyle{});
    // Looks the modifier up on each call, so no pointer from before a press is read after it.
    auto scaleOf = [&] {
        return h->root()
            .find([](const ViewRef& r) { return r.modifier<ScaleEffectModifier>() != nullptr; })
            ->modifier<ScaleEffectModifier>();
    };
    auto brightnessOf = [&] {
        return h->root()
            .find([](const ViewRef& r) { return r.modifier<BrightnessModifier>() != nullptr; })
            ->modifier<BrightnessModifier>()
            ->amount;
    };
    // At rest both modifiers are present with neutral values, which lets the lambdas dereference
    // them without a check.
    EXPECT_EQ(scaleOf()->x, 1);
    EXPECT_EQ(brightnessOf(), 0);
    const CGRect frame = *h->root().find("Button")->frame();
    h->clearAnimations();
    ASSERT_TRUE(h->beginPress({frame.midX(), frame.midY()}));
    EXPECT_DOUBLE_EQ(scaleOf()->x, 0.9);
    EXPECT_DOUBLE_EQ(scaleOf()->y, 0.9);
    // Shrinking about the centre takes the same from both sides: a button 100 wide is drawn 90
    // wide, 5 less at each end.
    EXPECT_EQ(scaleOf()->anchor, UnitPoint::center());
    EXPECT_DOUBLE_EQ(brightnessOf(), -0.19);
    ASSERT_TRUE(h->endPress());
    EXPECT_EQ(scaleOf()->x, 1);
    std::vector<Animation> springs;
    for (const auto& r : h->animations()) {
        // Keeps just the value changes that carry an animation; records with another cause or none
        // are not counted.
        if (r.cause == AnimationRecord::Cause::valueChange && r.animation) springs.push_back(*r.animation);
    }
    // Scale and brightness change together, yet one press and one release must give two records,
    // not four.
    ASSERT_EQ(springs.size(), 2u);  // pressing and releasing both spring
    for (const auto& s : springs) EXPECT_EQ(s, Animation::spring(0.2, 0.6, 0));
}

}  // namespace
}  // namespace VurizUI
