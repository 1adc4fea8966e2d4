/*
 * Checks a radio button at two levels: the static colour functions of its circle, and whole
 * buttons laid out in a test host. The host tests share a fixture whose helper builds and updates
 * a host, after which taps and presses are sent at points in the button's square and the outcome
 * is read from a tap counter, the view tree and accessibility elements. The last tests render to
 * pixels, so the colours expected from the functions are also looked for in the drawing.
 */
#include "VurizUI/Toggles/RadioButton.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::darkHex;
using Testing::lightHex;

TEST(RadioButtonCircle, ColoursByStateDisabledFirst) {
    // One row for each combination of the two flags; the ring is grey in both disabled rows, so
    // disabled outranks selected, while the dot follows selection alone.
    struct Row {
        const char* name;
        bool selected, enabled;
        const char* ringLight;
        const char* ringDark;
        bool hasDot;
    };
    const Row rows[] = {
        {"enabled, selected", true, true, "1C49FF", "1C49FF", true},
        {"enabled, not selected", false, true, "363C4A", "D1D8E4", false},
        {"disabled, selected", true, false, "97A3B8", "7A879C", true},
        {"disabled, not selected", false, false, "97A3B8", "7A879C", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Color ring = RadioButton::Circle::ringColor(r.selected, r.enabled);
        EXPECT_EQ(lightHex(ring), r.ringLight);
        EXPECT_EQ(darkHex(ring), r.ringDark);
        const auto dot = RadioButton::Circle::dotColor(r.selected, r.enabled);
        // A mismatch here ends the whole test, so later rows are not run.
        ASSERT_EQ(dot.has_value(), r.hasDot);
        if (dot) EXPECT_EQ(*dot, ring);
    }
}

class RadioButtonHostTest : public ::testing::Test {
protected:
    // Held by the fixture so that it outlives the hosts made inside the test bodies.
    Dispatch::MainQueueTestScope scope;
    int taps = 0;

    // Offers 200 by 200 points, so a smaller size read back is the view's own choice. The update
    // lays the tree out before the caller reads frames or taps.
    std::unique_ptr<ViewHost> host(View v) {
        auto h = std::make_unique<ViewHost>(std::move(v), Testing::fixedMetrics({200, 200}));
        h->update();
        return h;
    }
    // Takes the first view found with a scale modifier, and gives null when there is none.
    static const ScaleEffectModifier* scale(const ViewHost& h) {
        const auto ref = h.root().find([](const ViewRef& r) { return r.modifier<ScaleEffectModifier>() != nullptr; });
        return ref ? ref->modifier<ScaleEffectModifier>() : nullptr;
    }
};

TEST_F(RadioButtonHostTest, WithAnActionTheWhole44PointSquareAnswers) {
    auto h = host(RadioButton{false, [this] { ++taps; }});
    EXPECT_EQ(h->size(), (CGSize{44, 44}));
    // The 20-point circle is centred in the 44-point square: (44 - 20) / 2 = 12 on each side.
    EXPECT_EQ(Testing::frameOf(h->root().find<RadioButton::Circle>()), (CGRect{12, 12, 20, 20}));
    // 20 points from the circle's centre, still inside the square.
    EXPECT_TRUE(h->tap({22 + 20, 22}));
    EXPECT_TRUE(h->tap({1, 43}));
    EXPECT_EQ(taps, 2);
}

TEST_F(RadioButtonHostTest, WithoutAnActionItIsTheDrawingAloneAndTakesNoTap) {
    auto h = host(RadioButton{true, nullptr});
    EXPECT_EQ(h->size(), (CGSize{20, 20}));
    EXPECT_FALSE(h->tap({10, 10}));
    for (const auto& e : accessibilityElements(*h)) {
        EXPECT_FALSE(e.traits.contains(AccessibilityTraits::isSelected()));
        EXPECT_FALSE(e.traits.contains(AccessibilityTraits::isButton()));
    }
}

TEST_F(RadioButtonHostTest, OnlyASelectedButtonCarriesTheSelectedTrait) {
    for (bool selected : {true, false}) {
        auto h = host(RadioButton{selected, [] {}});
        const auto elements = accessibilityElements(*h);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_TRUE(elements[0].traits.contains(AccessibilityTraits::isButton()));
        EXPECT_EQ(elements[0].traits.contains(AccessibilityTraits::isSelected()), selected);
    }
}

TEST_F(RadioButtonHostTest, APressSpringsTheCircleButNotTheSquare) {
    auto h = host(RadioButton{false, [this] { ++taps; }});
    ASSERT_TRUE(h->beginPress({22, 22}));
    const auto* pressed = scale(*h);
    ASSERT_TRUE(pressed);
    EXPECT_DOUBLE_EQ(pressed->x, 0.9);
    EXPECT_EQ(h->size(), (CGSize{44, 44}));
    EXPECT_EQ(Testing::frameOf(h->root().find<RadioButton::Circle>()), (CGRect{12, 12, 20, 20}));
    // Pressing alone must not run the action; it runs once, on release.
    EXPECT_EQ(taps, 0);
    h->endPress();
    EXPECT_EQ(taps, 1);
    // Looks the modifier up again after the release instead of reading the pointer taken during
    // the press.
    EXPECT_DOUBLE_EQ(scale(*h)->x, 1);
}

TEST_F(RadioButtonHostTest, InsideADisabledAncestorItIsGreyDoesNotSpringAndDoesNotRun) {
    auto h = host(View(RadioButton{true, [this] { ++taps; }}).disabled(true));
    EXPECT_FALSE(h->tap({22, 22}));
    EXPECT_FALSE(h->beginPress({22, 22}));
    EXPECT_EQ(taps, 0);
    const auto* s = scale(*h);
    // No scale modifier at all and a scale of 1 both count as not springing.
    EXPECT_TRUE(s == nullptr || s->x == 1);
    const auto px = renderToPixels(*h);
    EXPECT_TRUE(Testing::pixelIs(px.colorAt(22, 22), 0x97A3B8));      // the dot
    EXPECT_TRUE(Testing::pixelIs(px.colorAt(22, 12), 0x97A3B8, 30));  // the ring's top
}

TEST(RadioButtonPictures, SelectedAndPlainInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        const bool dark = look == Testing::PictureLook::dark;
        // Three 44-point squares without spacing fill the 132 points, so their centres lie at 22,
        // 66 and 110.
        auto h = Testing::pictureHost(HStack({.spacing = 0}, {RadioButton{true, [] {}}, RadioButton{false, [] {}},
                                                              View(RadioButton{true, [] {}}).disabled(true)}),
                                      look, {132, 44});
        const auto px = Testing::controlPicture(*h, "radio-button", look);
        // Right to left swaps the outer two buttons, moving the first from 22 to 110, while the
        // middle one stays at 66.
        const int first = look == Testing::PictureLook::rightToLeft ? 110 : 22;
        const int second = 66;
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(first, 22), 0x1C49FF));                         // the dot
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(first, 12), 0x1C49FF, 30));                     // its ring
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(second, 22), dark ? 0x090A0B : 0xF4F6F9));      // an empty middle
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(second, 12), dark ? 0xD1D8E4 : 0x363C4A, 40));  // its ring
    }
}

}  // namespace
}  // namespace VurizUI
