/*
 * Checks toggles, pickers and toggle styles through a host: what they show, where their parts lie
 * and how a tap reaches the bound value. Most tests follow one path: find a part in the tree, tap
 * its frame or write its binding, let the view be evaluated again, and look the part up anew.
 * Where the value lives in context state, running the main queue brings the change to the tree.
 * The drawing tests render pixels or compare the knob's frame with the track's.
 */
#include "DeclarativeUI/SelectionControls.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace DeclarativeUI {
namespace {

enum class Size { small, large };

class SelectionControlsTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    ViewHost::Options options() const {
        ViewHost::Options o;
        o.proposal = {300, 200};
        o.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
        return o;
    }
};

// The state starts with the toggle off and the picker on small, so each test has a change to make
// and observe.
struct Form {
    View body(Context& context) const {
        auto on = context.state(false);
        auto size = context.state(Size::small);
        return VStack({
            Toggle{Text("Inverse"), on.binding()},
            Picker<Size>{"Size", size.binding(), {{Size::small, "small"}, {Size::large, "large"}}},
        });
    }
};

TEST_F(SelectionControlsTest, ATapAnywhereOnTheToggleRowFlipsItsBinding) {
    ViewHost host(Form{}, options());
    const auto toggle = host.root().find<Toggle>();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->find("Button")->modifier<AccessibilityValueModifier>()->value, "0");
    // The tap goes to the middle of the label, well away from the switch, to show that the whole
    // row responds.
    const CGRect label = *host.root().findText("Inverse")->frame();
    ASSERT_TRUE(host.tap({label.midX(), label.midY()}));
    scope.queue().runUntilIdle();
    // The toggle is looked up again instead of reusing the earlier reference, because the state
    // change has had the body evaluated since.
    EXPECT_EQ(host.root().find<Toggle>()->find("Button")->modifier<AccessibilityValueModifier>()->value, "1");
    // The switch sits at the trailing edge, 51 × 31.
    const CGRect row = *host.root().find<Toggle>()->frame();
    const auto track = host.root().find<Toggle>()->find("ZStack");
    EXPECT_EQ(track->frame()->size, toggleSwitchSize);
    EXPECT_EQ(track->frame()->maxX(), row.maxX());
}

TEST_F(SelectionControlsTest, APickerShowsTheSelectedOptionsLabel) {
    ViewHost host(Form{}, options());
    EXPECT_TRUE(host.root().findText("small"));
    const auto picker = host.root().find<Picker<Size>>();
    ASSERT_TRUE(picker);
    // This writes through the binding held by the component in the tree, so the test needs no menu
    // or tap to change the selection.
    picker->element().nodeAs<detail::ComponentNode<Picker<Size>>>()->component.selection.set(Size::large);
    scope.queue().runUntilIdle();
    EXPECT_TRUE(host.root().findText("large"));
    EXPECT_FALSE(host.root().findText("small"));
}

// The button a text sits in.
std::optional<ViewRef> segmentButton(const ViewHost& host, const char* label) {
    // Climbs from the text through its ancestors to the nearest Button. The result is empty when
    // the label isn't shown or no Button encloses it; callers dereference it unchecked, so they
    // must pass a label that is on screen.
    std::optional<ViewRef> ref = host.root().findText(label);
    while (ref && ref->typeName() != "Button") ref = ref->parent();
    return ref;
}

struct SegmentedForm {
    View body(Context& context) const {
        // Large is selected at first, so that a tap on the small segment is a real change.
        auto size = context.state(Size::large);
        return Picker<Size>{
            "Size", size.binding(), {{Size::small, "small"}, {Size::large, "large"}}, PickerStyle::segmented};
    }
};

TEST_F(SelectionControlsTest, ASegmentedPickerShowsEveryOptionAndATapSelectsOne) {
    ViewHost host(SegmentedForm{}, options());
    const auto isSelected = [&host](const char* label) {
        const auto button = segmentButton(host, label);
        const auto traits = button->modifier<AccessibilityTraitsModifier>();
        // A button without the traits modifier counts as not selected. The lambda searches the
        // tree on every call, so it serves both before and after the tap.
        return traits && traits->added.contains(AccessibilityTraits::isSelected());
    };
    ASSERT_TRUE(host.root().findText("small"));
    // The segmented style doesn't show the picker's title, only its options.
    EXPECT_FALSE(host.root().findText("Size"));
    EXPECT_TRUE(isSelected("large"));
    EXPECT_FALSE(isSelected("small"));
    // The segments share the width equally.
    const CGRect small = *segmentButton(host, "small")->frame();
    const CGRect large = *segmentButton(host, "large")->frame();
    EXPECT_DOUBLE_EQ(small.width(), large.width());
    // The small segment ends before the middle of the large one, which fixes their order from left
    // to right.
    EXPECT_LT(small.maxX(), large.midX());

    ASSERT_TRUE(host.tap({small.midX(), small.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(isSelected("small"));
    EXPECT_FALSE(isSelected("large"));
}

// A style that frames the toggle as the style outside it draws it.
struct FramingToggleStyle {
    View makeBody(const ToggleStyleConfiguration& configuration) const {
        // The toggle rebuilt from the configuration is drawn by the next style outward, or as the
        // plain switch when there is none. That is what lets styles be nested.
        return View(Toggle::fromConfiguration(configuration)).padding(5).accessibilityIdentifier("framed");
    }
};

// A style that replaces the toggle with a text saying whether it is on.
struct WordToggleStyle {
    View makeBody(const ToggleStyleConfiguration& configuration) const {
        // Only the bound value is read. The configuration's label is dropped, so a test can tell
        // this style from the switch by the missing label.
        return Text(configuration.isOn.get() ? "yes" : "no");
    }
};

TEST_F(SelectionControlsTest, AStyleDrawsItsToggleWithTheStyleOutsideIt) {
    auto on = Binding<bool>::constant(true);
    {
        // Inner style first: the framing style's rebuilt toggle is drawn by the outer word style.
        ViewHost host(
            toggleStyle(toggleStyle(View(Toggle{Text("Label"), on}), FramingToggleStyle{}), WordToggleStyle{}),
            options());
        // Finding the word inside the framed view shows that both styles took part: the inner one
        // added the frame and the outer one drew the toggle within it.
        EXPECT_TRUE(host.root().findIdentifier("framed")->findText("yes"));
        EXPECT_FALSE(host.root().findText("Label"));
    }
    {
        // Alone, the rebuilt toggle is the switch.
        ViewHost host(toggleStyle(View(Toggle{Text("Label"), on}), FramingToggleStyle{}), options());
        EXPECT_TRUE(host.root().findIdentifier("framed")->findText("Label"));
        EXPECT_EQ(host.root().find("ZStack")->frame()->size, toggleSwitchSize);
    }
}

TEST_F(SelectionControlsTest, HiddenLabelsLeaveTheSwitchAloneInTheTintWhenOn) {
    bool value = false;
    // The binding reads and writes a plain local variable, not context state, so the test calls
    // update itself after the tap to have the new value evaluated before it renders.
    Binding<bool> binding([&] { return value; }, [&](bool v) { value = v; });
    ViewHost host(labelsHidden(View(Toggle{Text("Label"), binding}).tint(Color::red())), options());
    EXPECT_FALSE(host.root().findText("Label"));
    // With the label hidden nothing is left but the switch, so the host shrinks to 51 × 31 and the
    // tap at (25, 15) lands near its centre.
    EXPECT_EQ(host.size(), toggleSwitchSize);
    ASSERT_TRUE(host.tap({25, 15}));
    EXPECT_TRUE(value);
    host.update();
    const auto px = renderToPixels(host);
    // When on, the knob covers x from 22 to 49, so a pixel at x = 6 shows the bare track.
    EXPECT_EQ(px.colorAt(6, 15).red, 255);  // the track in the tint
    EXPECT_EQ(px.colorAt(6, 15).green, 59);
}

TEST_F(SelectionControlsTest, TheOffTrackIsTheFillOfTheColourScheme) {
    // The platform's fill: a light grey veil over a light page, a stronger one over a dark page so the
    // track still shows there.
    struct Case {
        const char* name;
        ColorScheme scheme;
        Color page;
        int green;  // of the track over the page
    };
    const Case cases[] = {
        {"Light", ColorScheme::light, Color::white(), 235},  // 255 − 0.16 × (255 − 120)
        {"Dark", ColorScheme::dark, Color::black(), 43},     // 0.36 × 120
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost::Options o = options();
        o.environment.colorScheme = c.scheme;
        ViewHost host(labelsHidden(View(Toggle{Text("Label"), Binding<bool>::constant(false)})), o);
        // The fill is translucent, so the page colour behind it is part of the result and has to
        // be set for each scheme.
        const auto px = renderToPixels(host, {.background = c.page});
        // When off, the knob covers x from 2 to 29, so x = 51 − 6 = 45 is clear of it.
        EXPECT_NEAR(px.colorAt(toggleSwitchSize.width - 6, 15).green, c.green, 1);  // the track beside the knob
    }
}

TEST_F(SelectionControlsTest, TheKnobSitsAtTheLeadingEndWhenOffAndAtTheTrailingEndWhenOn) {
    // The 27-point knob is inset 2 points in the 51 × 31 track; right to left mirrors its ends.
    struct Case {
        const char* name;
        bool isOn;
        LayoutDirection direction;
        CGFloat knobMinX;  // from the track's left edge
    };
    // At the far end the knob starts at 51 − 2 − 27 = 22. Switching on and reversing the layout
    // direction each move it to the other end, so doing both brings it back to 2.
    const Case cases[] = {
        {"OffLeftToRight", false, LayoutDirection::leftToRight, 2},
        {"OnLeftToRight", true, LayoutDirection::leftToRight, 22},
        {"OffRightToLeft", false, LayoutDirection::rightToLeft, 22},
        {"OnRightToLeft", true, LayoutDirection::rightToLeft, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost::Options o = options();
        o.environment.layoutDirection = c.direction;
        ViewHost host(labelsHidden(View(Toggle{Text("Label"), Binding<bool>::constant(c.isOn)})), o);
        const CGRect track = *host.root().find("ZStack")->frame();
        const CGRect knob = *host.root().find("Circle")->frame(0);  // the bare circle
        EXPECT_EQ(knob.size, (CGSize{27, 27}));
        EXPECT_EQ(knob.minX() - track.minX(), c.knobMinX);
        // The vertical inset is (31 − 27) / 2 = 2 whatever the state or direction.
        EXPECT_EQ(knob.minY() - track.minY(), 2);
    }
}

}  // namespace
}  // namespace DeclarativeUI
