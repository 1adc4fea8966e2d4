/*
 * Checks how a button style builds the look of a button and follows a press. A press is driven in
 * two steps, beginPress and endPress, so the pressed look can be examined in between; the action
 * runs when the press ends normally. The styles leave a trace as a modifier on the label, such as
 * an opacity or an accessibility value, and the tests find it by walking the host's tree.
 */
#include "DeclarativeUI/ButtonStyle.h"

#include <gtest/gtest.h>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Fades the label while pressed and records whether the environment enabled it.
struct FadingStyle {
    double pressedOpacity = 0.6;
    View makeBody(const ButtonStyleConfiguration& c, Context& ctx) const {
        return c.label.opacity(c.isPressed ? pressedOpacity : 1)
            .accessibilityValue(ctx.environment().isEnabled ? "enabled" : "disabled");
    }
};

// Its makeBody takes no Context, so it also covers the shorter of the two accepted forms.
struct MarkingStyle {
    View makeBody(const ButtonStyleConfiguration& c) const { return c.label.accessibilityLabel("marked"); }
};

double labelOpacity(const ViewHost& host) {
    auto body = host.root().find<FadingStyle>();
    // When the style was not applied, -1 makes the comparison fail with a value no style here
    // sets, instead of dereferencing an empty result.
    if (!body) return -1;
    auto label = body->find("Text");
    return label->modifier<OpacityModifier>()->opacity;
}

TEST(ButtonStyle, PressShowsThePressedLookUntilItEnds) {
    int taps = 0;
    ViewHost host(Button([&] { ++taps; }, Text("Go")).frame(40, 20).buttonStyle(FadingStyle{}),
                  fixedOptions({100, 100}));
    EXPECT_EQ(labelOpacity(host), 1);
    ASSERT_TRUE(host.beginPress({20, 10}));
    EXPECT_EQ(labelOpacity(host), 0.6);
    EXPECT_EQ(taps, 0);
    ASSERT_TRUE(host.endPress());
    EXPECT_EQ(labelOpacity(host), 1);
    EXPECT_EQ(taps, 1);
    // The press is already over, so there is nothing left to end.
    EXPECT_FALSE(host.endPress());
}

TEST(ButtonStyle, CancelledPressRunsNothing) {
    int taps = 0;
    ViewHost host(Button([&] { ++taps; }, Text("Go")).buttonStyle(FadingStyle{}), fixedOptions({100, 100}));
    ASSERT_TRUE(host.beginPress({5, 5}));
    // True because there was a press to end, even though cancelling it skips the action.
    EXPECT_TRUE(host.endPress(ViewHost::PressEnd::cancel));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(labelOpacity(host), 1);
}

TEST(ButtonStyle, DisabledButtonCannotBePressedAndItsStyleSeesIt) {
    int taps = 0;
    ViewHost host(Button([&] { ++taps; }, Text("Go")).disabled(true).buttonStyle(FadingStyle{}),
                  fixedOptions({100, 100}));
    EXPECT_FALSE(host.beginPress({5, 5}));
    // The button is disabled inside the style modifier, yet the style sees it: makeBody gets the
    // environment at the button, not the one where the style was set.
    EXPECT_EQ(host.root().find<FadingStyle>()->find("Text")->modifier<AccessibilityValueModifier>()->value, "disabled");
    EXPECT_EQ(taps, 0);
}

TEST(ButtonStyle, InnerStyleWinsAndTheValueCanBeReadBack) {
    ViewHost host(VStack({Button([] {}, Text("a")).buttonStyle(MarkingStyle{}), Button([] {}, Text("b"))})
                      .buttonStyle(FadingStyle{0.3}),
                  fixedOptions({100, 100}));
    auto a = host.root().findText("a");
    auto b = host.root().findText("b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->modifier<AccessibilityLabelModifier>(), nullptr);
    // The second button takes the style from the stack. It is not pressed, so its opacity is 1 and
    // not 0.3.
    EXPECT_EQ(b->modifier<OpacityModifier>()->opacity, 1);
    auto style = host.root().find("VStack")->modifier<ButtonStyleModifier>()->style;
    // Reading back by type gives null when the stored style is of another type.
    ASSERT_NE(style->as<FadingStyle>(), nullptr);
    EXPECT_EQ(style->as<FadingStyle>()->pressedOpacity, 0.3);
    EXPECT_EQ(style->as<MarkingStyle>(), nullptr);
    EXPECT_EQ(style->typeName(), "FadingStyle");
}

TEST(ButtonStyle, PlainStyleDimsOnlyWhilePressed) {
    ViewHost host(Button([] {}, Text("Go")).buttonStyle(PlainButtonStyle{}), fixedOptions({100, 100}));
    // At rest the label has no opacity modifier at all, rather than one of 1.
    EXPECT_EQ(host.root().findText("Go")->modifier<OpacityModifier>(), nullptr);
    host.beginPress({5, 5});
    ASSERT_NE(host.root().findText("Go")->modifier<OpacityModifier>(), nullptr);
    EXPECT_LT(host.root().findText("Go")->modifier<OpacityModifier>()->opacity, 1);
}

TEST(ButtonStyle, LabelStateSurvivesThePress) {
    struct Counter {
        View body(Context& ctx) const {
            State<int> n = ctx.state(0);
            // The captured copy of the state still refers to the view's own storage, so the new
            // count is there at the next build.
            return Text(std::to_string(n.get())).onTapGesture([n] { n.set(n.get() + 1); });
        }
    };
    ViewHost host(Button([] {}, View(Counter{}).frame(40, 40)).buttonStyle(FadingStyle{}), fixedOptions({100, 100}));
    // The tap reaches the label's own gesture inside the button and raises the count to 1.
    ASSERT_TRUE(host.tap({20, 20}));
    host.update();
    ASSERT_TRUE(host.root().findText("1"));
    ASSERT_TRUE(host.beginPress({2, 2}));
    // The press makes the style build its body again, and the label must keep its count rather
    // than start over at 0.
    EXPECT_TRUE(host.root().findText("1"));
}

}  // namespace
}  // namespace DeclarativeUI
