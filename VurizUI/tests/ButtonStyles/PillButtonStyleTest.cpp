/*
 * Checks a pill button's colours for mixes of variant, state, enabled flag and press, then how a
 * hosted pill behaves: spring, shadow, press callback, animations and a one-line label. Two kinds
 * of disabled must be kept apart: the environment's flag, which overrides the colours of each
 * state, and the pill's own disabled state, which still accepts presses. Where a callback or state
 * change is involved, the tests run the main queue until idle before they look at the result.
 */
#include "VurizUI/ButtonStyles/PillButtonStyle.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Showcase/RefreshableView.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::darkHex;
using Testing::lightHex;
using Variant = PillButtonStyle::ColorVariant;
using State = PillButtonStyle::ButtonState;

TEST(PillButtonStyle, ColourTablesFirstMatchingRowWins) {
    struct Row {
        const char* name;
        Variant variant;
        State state;
        bool enabled;
        bool pressed;
        const char* foregroundLight;
        const char* foregroundDark;
        const char* backgroundLight;
        const char* backgroundDark;
    };
    // The first two rows give the same four colours although variant, state and press differ, so
    // the environment's flag is decided before the rest. Legacy blue in the disabled state shares
    // its inactive colours. The standard variant has its own text colour there, 626E82 against
    // 363C4A in light, and keeps the unpressed inactive background even while pressed.
    const Row rows[] = {
        {"disabled environment beats every state", Variant::standard, State::active, false, true, "97A3B8", "626E82",
         "D1D8E4", "4F5767"},
        {"disabled environment, legacy blue", Variant::legacyBlue, State::inactive, false, false, "97A3B8", "626E82",
         "D1D8E4", "4F5767"},
        {"legacy blue active", Variant::legacyBlue, State::active, true, true, "FFFFFF", "FFFFFF", "1C49FF", "1C49FF"},
        {"legacy blue inactive", Variant::legacyBlue, State::inactive, true, false, "1C49FF", "1C49FF", "D9E0FF",
         "0A1966"},
        {"legacy blue disabled state", Variant::legacyBlue, State::disabled, true, true, "1C49FF", "1C49FF", "D9E0FF",
         "0A1966"},
        {"standard active pressed", Variant::standard, State::active, true, true, "000000@0.90", "000000", "E9E9E9",
         "E9E9E9"},
        {"standard active", Variant::standard, State::active, true, false, "000000@0.65", "000000", "FFFFFF", "FFFFFF"},
        {"standard inactive pressed", Variant::standard, State::inactive, true, true, "363C4A", "D1D8E4", "D5DADF@0.50",
         "D5DADF@0.25"},
        {"standard inactive", Variant::standard, State::inactive, true, false, "363C4A", "D1D8E4", "D5DADF@0.35",
         "D5DADF@0.10"},
        {"standard disabled state pressed", Variant::standard, State::disabled, true, true, "626E82", "B5C0D1",
         "D5DADF@0.35", "D5DADF@0.10"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Both functions are static and take all four inputs, so the table needs no host.
        const Color fg = PillButtonStyle::foreground(r.variant, r.state, r.enabled, r.pressed);
        const Color bg = PillButtonStyle::background(r.variant, r.state, r.enabled, r.pressed);
        EXPECT_EQ(lightHex(fg), r.foregroundLight);
        EXPECT_EQ(darkHex(fg), r.foregroundDark);
        EXPECT_EQ(lightHex(bg), r.backgroundLight);
        EXPECT_EQ(darkHex(bg), r.backgroundDark);
    }
}

class PillHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    int began = 0;

    // Each pill gets the same shadow token; whether it shows depends on variant and state, which
    // is what the shadow test relies on.
    PillButtonStyle style(Variant variant, State state) const {
        return PillButtonStyle(variant, Font::body(), PillButtonStyle::defaultPadding, state,
                               VurizDesignTokens::VurizShadow::token2());
    }

    // The width is adjustable so that a test can offer less room than the label needs.
    std::unique_ptr<ViewHost> host(PillButtonStyle pill, bool disabled = false, CGFloat width = 300) {
        ViewHost::Options options;
        options.proposal = {width, 100};
        options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
        return std::make_unique<ViewHost>(
            Button([] {}, Text("Everything")).buttonStyle(std::move(pill)).disabled(disabled), options);
    }

    // The dereference is unchecked, so the pill must carry a scale modifier at rest too, with a
    // factor of 1.
    static bool isScaled(const ViewHost& h) {
        const auto ref = h.root().find([](const ViewRef& r) { return r.modifier<ScaleEffectModifier>() != nullptr; });
        return ref->modifier<ScaleEffectModifier>()->x != 1;
    }
    // Looks for the modifier itself, so a shadow that is attached but invisible would also count.
    static bool hasShadow(const ViewHost& h) {
        return h.root().find([](const ViewRef& r) { return r.modifier<ShadowModifier>() != nullptr; }).has_value();
    }

    // Presses, checks whether the pill sprang, and releases.
    bool springsWhilePressed(ViewHost& h) {
        const CGRect f = *h.root().find("Button")->frame();
        EXPECT_TRUE(h.beginPress({f.midX(), f.midY()}));
        // Has to be read while the press is held; after endPress it would describe the released
        // pill.
        const bool scaled = isScaled(h);
        h.endPress();
        return scaled;
    }
};

TEST_F(PillHostTest, OnlyEnabledInactivePillsSpringUnderTheFinger) {
    // These are the pill's own states. The button stays enabled in the environment, so beginPress
    // succeeds in all three cases and only the spring differs.
    for (auto [state, expected] :
         {std::pair{State::inactive, true}, {State::active, false}, {State::disabled, false}}) {
        auto h = host(style(Variant::standard, state));
        EXPECT_EQ(springsWhilePressed(*h), expected) << static_cast<int>(state);
    }
}

TEST_F(PillHostTest, OnlyAStandardActivePillHasAShadow) {
    EXPECT_TRUE(hasShadow(*host(style(Variant::standard, State::active))));
    EXPECT_FALSE(hasShadow(*host(style(Variant::standard, State::inactive))));
    EXPECT_FALSE(hasShadow(*host(style(Variant::legacyBlue, State::active))));
}

TEST_F(PillHostTest, PressBeganIsReportedOncePerPressAtItsStartEvenInTheDisabledState) {
    // onPressBegan returns a new style, so its result has to be the one hosted.
    auto h = host(style(Variant::standard, State::disabled).onPressBegan([this] { ++began; }));
    const CGRect f = *h->root().find("Button")->frame();
    ASSERT_TRUE(h->beginPress({f.midX(), f.midY()}));
    // Lets a callback that was put on the main queue run before the count is read; the later
    // drains would also expose a late second call.
    scope.queue().runUntilIdle();
    EXPECT_EQ(began, 1);
    // Refreshes the view while the finger is down, which must not be taken for a new press.
    h->update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(began, 1);  // holding calls nothing
    // The press is cancelled, so the count cannot depend on a completed tap.
    h->endPress(ViewHost::PressEnd::cancel);
    scope.queue().runUntilIdle();
    EXPECT_EQ(began, 1);  // nor does the release
    ASSERT_TRUE(h->beginPress({f.midX(), f.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(began, 2);
}

TEST_F(PillHostTest, OnPressBeganLeavesTheReceiverUnchanged) {
    const PillButtonStyle plain = style(Variant::standard, State::inactive);
    const PillButtonStyle reporting = plain.onPressBegan([] {});
    // The receiver has no callback afterwards: the call fills it in on a copy.
    EXPECT_FALSE(plain.pressBegan);
    EXPECT_TRUE(reporting.pressBegan);
}

TEST_F(PillHostTest, APressFadesItsColoursAndAStateChangeSwitchesAtOnce) {
    ViewHost::Options options;
    options.proposal = {300, 100};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    // Filled in by the builder below, so the test can change the state from outside. It is
    // declared before the host and captured by reference, so it outlives the host that uses it.
    std::optional<Binding<bool>> active;
    ViewHost h(
        StatefulView<bool>{false,
                           [&](Binding<bool> isActive) {
                               active = isActive;
                               return View(Button([] {}, Text("Pill"))
                                               .buttonStyle(style(Variant::standard,
                                                                  isActive.get() ? State::active : State::inactive)));
                           }},
        options);
    h.clearAnimations();
    // The change is made in an animated transaction on purpose: the pill must not pick that
    // animation up for its state.
    withAnimation(Animation::defaultAnimation(), [&] { active->set(true); });
    scope.queue().runUntilIdle();
    // Proves that the change has arrived, since the standard pill has a shadow only when active.
    EXPECT_TRUE(hasShadow(h));
    // The state's own change carries no animation, whatever transaction it is made in.
    const auto stateAnimation = h.root().find([](const ViewRef& r) {
        // One view can carry several animation modifiers, each tied to a watched value; the type
        // stored in the value tells the state's modifier from the others.
        for (const auto* m : r.modifiersOf<AnimationModifier>()) {
            if (m->value.type() == typeid(State)) return true;
        }
        return false;
    });
    ASSERT_TRUE(stateAnimation);
    for (const auto* m : stateAnimation->modifiersOf<AnimationModifier>()) {
        // An empty animation on this modifier is what makes the state switch at once.
        if (m->value.type() == typeid(State)) { EXPECT_FALSE(m->animation); }
    }

    // Clears the records of the state change, so the ones collected below belong to the press.
    h.clearAnimations();
    const CGRect f = *h.root().find("Button")->frame();
    ASSERT_TRUE(h.beginPress({f.midX(), f.midY()}));
    std::vector<Animation> animations;
    for (const auto& r : h.animations()) {
        if (r.cause == AnimationRecord::Cause::valueChange && r.animation) animations.push_back(*r.animation);
    }
    // The fade need only be among the recorded animations, so further ones do not fail the test.
    EXPECT_NE(std::find(animations.begin(), animations.end(), Animation::easeInOut(0.15)), animations.end());
}

TEST_F(PillHostTest, ALongLabelStaysOnOneLine) {
    auto h = host(style(Variant::standard, State::inactive), false, 80);
    EXPECT_EQ(h->root().findText("Everything")->environment().lineLimit, 1);
    const CGRect label = *h->root().findText("Everything")->frame(0);
    const CGRect roomy = *host(style(Variant::standard, State::inactive))->root().findText("Everything")->frame(0);
    // Of the 80 points offered, 32 go to the side padding, which leaves the label at most 48.
    EXPECT_LE(label.width(), 80 - 32);
    // The same height as with 300 points on offer shows that the label was shortened and not
    // wrapped.
    EXPECT_EQ(label.height(), roomy.height());
}

}  // namespace
}  // namespace VurizUI
