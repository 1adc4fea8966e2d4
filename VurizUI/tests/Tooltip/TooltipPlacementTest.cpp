// Where tooltips go: the horizontal rule near every screen edge, the bubble's size and style table,
// the anchor preference, the modifier in a host (measured before shown, anchored by id, tapped) and
// the UIKit host's constraints, repeated presentation and dismissal.
#include "VurizUI/Tooltip/TooltipModifier.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizUI/Tooltip/DismissableHostedTooltipView.h"
#include "VurizUI/Tooltip/TooltipAnchor.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// In each row the arrow's centre is measured from the bubble's left edge and equals width / 2 -
// shift, the shift being how far the bubble moves from being centred on its anchor. With width 200
// and shift 48 the arrow is at 52.
struct TooltipPlacementCase {
    const char* name;
    double anchorMidX;
    double width;
    double minimumX;
    double maximumX;
    double shift;
    double arrowCenterX;
};

class TooltipPlacementTest : public ::testing::TestWithParam<TooltipPlacementCase> {};

// Anchor 60 would put a 200-point bubble's left edge at -40; holding it at 8 takes a shift of 48.
// Anchor 30 would then have its arrow at 22, less than 38 from the side, so the tail moves to the
// corner at 3.5 and the bubble starts at 26.5, a shift of 96.5. Exactly 38 still keeps the
// ordinary tail. The bounds win over the corner position: anchor 380 would need a left edge of
// 183.5, ending at 383.5, so the bubble is held at 182 and the arrow lands at 198.
TEST_P(TooltipPlacementTest, KeepsTheBubbleInsideAndTurnsTheTailAtTheSides) {
    const auto& c = GetParam();
    const auto placed = tooltipHorizontalPlacement(c.anchorMidX, c.width, c.minimumX, c.maximumX);
    EXPECT_DOUBLE_EQ(placed.horizontalShift, c.shift);
    EXPECT_DOUBLE_EQ(placed.arrowCenterX, c.arrowCenterX);
}

// A 390-point window with 8 points of padding (bounds 8...382), unless a case says otherwise.
INSTANTIATE_TEST_SUITE_P(TooltipModifier, TooltipPlacementTest,
                         ::testing::ValuesIn(std::vector<TooltipPlacementCase>{
                             {"Centred", 195, 200, 8, 382, 0, 100},
                             {"HeldInsideOnTheLeft", 60, 200, 8, 382, 48, 52},
                             {"LeftCornerTail", 30, 200, 8, 382, 96.5, 3.5},
                             {"RightCornerTail", 370, 200, 8, 382, -96.5, 196.5},
                             {"ExactlyThirtyEightStaysCentredInTheBubble", 46, 200, 8, 382, 62, 38},
                             {"AnchorAtTheLeftEdgeClampsToTheBounds", 2, 200, 8, 382, 106, -6},
                             {"TooWideStaysAtTheLeftBound", 195, 500, 8, 382, 63, 187},
                             {"SafeAreaInsetsMoveTheBounds", 60, 200, 52, 338, 96.5, 3.5},
                             {"UnmeasuredBubbleIsNotShifted", 195, 0, 8, 382, 0, 0},
                             // The UIKit host's worked cases: a 390-point container with 8-point margins.
                             {"HostAnchorNearTheLeft", 20, 200, 8, 382, 96.5, 3.5},
                             {"HostAnchorNearTheRight", 380, 200, 8, 382, -98, 198},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TooltipView, SizeAndStyles) {
    const EdgeInsets padding{12, 16, 12, 16};
    // The padding adds 32 across and 24 down, and the height gains 13 more: 20 + 24 + 13 = 57. The
    // width would be 20 + 32 = 52 but is raised to 76; the wider content below gives a plain 120 +
    // 32 = 152.
    EXPECT_EQ(TooltipView::size({20, 20}, padding), (CGSize{76, 57}));
    EXPECT_EQ(TooltipView::size({120, 40}, padding), (CGSize{152, 77}));

    // Addresses are compared, so each style must return the very token object; an equal colour
    // held elsewhere would fail.
    EXPECT_EQ(&TooltipStyle::primary().fillColor(), &VurizColor::light1C49FFDark1C49FF());
    EXPECT_EQ(&TooltipStyle::primary().textColor(), &VurizColor::lightFFFFFFDarkFFFFFFAlt10());
    EXPECT_EQ(TooltipStyle::primary().outlineColor(), nullptr);
    EXPECT_EQ(&TooltipStyle::primary().shadow(), &VurizDesignTokens::VurizShadow::token6());
    EXPECT_EQ(&TooltipStyle::secondary().fillColor(), &VurizColor::lightFFFFFFDark21252C());
    EXPECT_EQ(&TooltipStyle::secondary().textColor(), &VurizColor::light0E248FDarkB3C2FF());
    EXPECT_EQ(TooltipStyle::secondary().outlineColor(), &VurizColor::lightD1D8E4Dark363C4AAlt3());
    EXPECT_EQ(&TooltipStyle::secondary().shadow(), &VurizDesignTokens::VurizShadow::token1());
    // Counts the builder's runs: it has run once by the time the factory returns, before the
    // custom view is asked for.
    int made = 0;
    const TooltipStyle custom = TooltipStyle::custom([&] {
        ++made;
        return View(Color::red());
    });
    EXPECT_EQ(made, 1);
    EXPECT_NE(custom.customView(), nullptr);
    // A custom style still answers for colours and shadow: here the fill and shadow match the
    // secondary style and the text colour matches the primary one.
    EXPECT_EQ(&custom.fillColor(), &VurizColor::lightFFFFFFDark21252C());
    EXPECT_EQ(&custom.textColor(), &VurizColor::lightFFFFFFDarkFFFFFFAlt10());
    EXPECT_EQ(&custom.shadow(), &VurizDesignTokens::VurizShadow::token1());
}

TEST(TooltipAnchor, LaterAnchorWinsAndTheGenerationCounts) {
    TooltipAnchorPreferenceKey::Value value{{"word", {CGRect{0, 0, 10, 10}, 0}}};
    // The reduced-in value replaces the frame under the shared id, moving x from 0 to 5, and adds
    // the id that was not there, which makes two entries.
    TooltipAnchorPreferenceKey::reduce(value, [] {
        return TooltipAnchorPreferenceKey::Value{{"word", {CGRect{5, 0, 10, 10}, 0}}, {"hint", {CGRect{}, 0}}};
    });
    EXPECT_EQ(value.at("word").frame, (CGRect{5, 0, 10, 10}));
    EXPECT_EQ(value.size(), 2u);
    // Equal frames of different generations must compare unequal, so a new generation counts as a
    // change even when nothing has moved.
    EXPECT_NE((TooltipAnchorFrame{CGRect{}, 0}), (TooltipAnchorFrame{CGRect{}, 1}));
}

// A window of the main screen's size made key, so the modifier reads its bounds.
struct TooltipWindow {
    // Members are destroyed in reverse order, so the window and scene go before the application
    // and queue scopes they were set up under.
    Dispatch::MainQueueTestScope queue;
    UIKit::UIApplicationTestScope app;
    std::shared_ptr<UIKit::UIWindowScene> scene = std::make_shared<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window;
    TooltipWindow() {
        // The scene is connected before a window is made in it, and the queue is drained last so
        // that work posted by these steps is done before a test begins.
        UIKit::UIApplication::shared().connectScene(scene);
        window = std::make_shared<UIKit::UIWindow>(scene);
        window->makeKeyAndVisible();
        queue.queue().runUntilIdle();
    }
    // Moves the test clock forward and then runs what has become due on the main queue, so timed
    // work finishes without real waiting.
    void advance(int ms) {
        queue.scheduler().advance(std::chrono::milliseconds(ms));
        queue.queue().runUntilIdle();
    }
};

// A 32-point circle at `x` in a row, with a tooltip below it; the anchor marked inside it when `anchorId` is given.
struct TooltipHarness {
    // Width of the fixed spacer before the circle, and so the circle's leading edge.
    double x;
    std::optional<std::string> anchorId;
    std::shared_ptr<int> taps;
    View body(Context&) const {
        View circle = View(Circle()).frame(32, 32);
        if (anchorId) {
            // The 8-point mark sits under the circle behind 24 points of padding, so it spans 24
            // to 32 from the circle's left edge. Its centre, 28, is well off the circle's 16,
            // which lets a test tell which of them the bubble follows.
            View mark =
                ViewExt::tooltipAnchor(View(Color::clear()).frame(8, 8).accessibilityIdentifier("mark"), *anchorId);
            circle = VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                            {circle, mark.padding(EdgeSet::leading(), 24)});
        }
        // The closure holds its own copy of the shared pointer and so does not depend on this
        // harness staying alive.
        auto counter = taps;
        View tipped = ViewExt::tooltip(
            circle, true, anchorId, TooltipPlacement::below, true, TooltipStyle::primary(), 4, 8, {12, 16, 12, 16},
            [counter] { ++*counter; }, std::string("tip"), [] { return View(Text("Up to five words")); });
        // The trailing spacer and unlimited width let the row fill the host, which keeps the
        // circle at its offset from the leading edge.
        return HStack({.spacing = 0}, {Spacer(0).frame(x, 1), tipped, Spacer(0)})
            .frame(FlexibleFrame{.maxWidth = infinity});
    }
};

TEST(TooltipModifier, MeasuredBubbleKeepsInsideTheWindowAndTapsCallBack) {
    TooltipWindow w;
    const TooltipScreenBounds bounds = tooltipScreenBounds(8);
    auto taps = std::make_shared<int>(0);
    // Adds the 8 points of padding back to the right bound to get the host's width.
    ViewHost host(TooltipHarness{0, std::nullopt, taps}, Testing::fixedMetrics({bounds.maximumX + 8, 400}));
    // The bubble is measured before it is shown, so the queued work has to run before it can be
    // looked up.
    w.queue.queue().runUntilIdle();
    const auto bubble = host.root().find("TooltipView");
    ASSERT_TRUE(bubble);
    const CGRect frame = Testing::frameOf(bubble);
    // The circle's centre (16) is within 38 points of the bubble's side: a corner tail 3.5 points in.
    EXPECT_NEAR(frame.minX(), std::max(bounds.minimumX, 16 - 3.5), 0.01);
    EXPECT_NEAR(frame.minY(), 32 + 4, 0.01) << "spacing below the circle";
    ASSERT_TRUE(host.tap({frame.midX(), frame.midY()}));
    EXPECT_EQ(*taps, 1);
    EXPECT_TRUE(host.root().find("TooltipView")) << "a tap leaves the bubble shown";
}

TEST(TooltipModifier, AnchorsOnAMarkedViewInside) {
    TooltipWindow w;
    auto taps = std::make_shared<int>(0);
    ViewHost host(TooltipHarness{150, std::string("mark"), taps}, Testing::fixedMetrics({390, 600}));
    w.queue.queue().runUntilIdle();
    const CGRect mark = Testing::frameOf(host.root().findIdentifier("mark"));
    const CGRect frame = Testing::frameOf(host.root().find("TooltipView"));
    EXPECT_NEAR(frame.minY(), mark.maxY() + 4, 0.5);
    // The circle spans 150 to 182 with its centre at 166, while the mark's centre is 150 + 28 =
    // 178. The vertical check could not tell them apart, because the mark's bottom is also the
    // bottom of the whole stack; this one can.
    EXPECT_NEAR(frame.midX(), mark.midX(), 0.5);
}

// A long text wraps, and its lines lean to the side of the bubble where its tail is, in either
// direction: the side is read off the drawn frames (the tail's anchor against the bubble's centre) and
// the text's alignment as it is drawn (leading is the left in left to right, the right in right to left).
struct TooltipTextSideCase {
    const char* name;
    LayoutDirection direction;
    double anchorX;  // the circle's leading edge, from the row's leading edge
};

class TooltipTextSideTest : public ::testing::TestWithParam<TooltipTextSideCase> {};

struct TooltipLongTextHarness {
    double x;
    // Passes neither an anchor id nor a tap callback, so the bubble is placed from the circle
    // itself, which carries an identifier for reading its frame.
    View body(Context&) const {
        View tipped = ViewExt::tooltip(View(Circle()).frame(32, 32).accessibilityIdentifier("anchor"), true,
                                       std::nullopt, TooltipPlacement::below, true, TooltipStyle::primary(), 4, 8,
                                       {12, 16, 12, 16}, nullptr, std::nullopt, [] {
                                           return View(
                                               Text("A long tooltip text that has to wrap onto several "
                                                    "lines inside the window's width"));
                                       });
        return HStack({.spacing = 0}, {Spacer(0).frame(x, 1), tipped, Spacer(0)})
            .frame(FlexibleFrame{.maxWidth = infinity});
    }
};

TEST_P(TooltipTextSideTest, LongTextLeansToTheTail) {
    const auto& c = GetParam();
    TooltipWindow w;
    const TooltipScreenBounds bounds = tooltipScreenBounds(8);
    EnvironmentValues env;
    // The direction enters through the host's environment, so the row is mirrored too: offset 0
    // puts the circle at the left edge in left to right and at the right edge in right to left.
    env.layoutDirection = c.direction;
    ViewHost::Options options = Testing::fixedMetrics({bounds.maximumX + 8, 600});
    options.environment = env;
    ViewHost host(TooltipLongTextHarness{c.anchorX}, options);
    w.queue.queue().runUntilIdle();
    const CGRect anchor = Testing::frameOf(host.root().findIdentifier("anchor"));
    const CGRect bubble = Testing::frameOf(host.root().find("TooltipView"));
    const auto text =
        host.root().findText("A long tooltip text that has to wrap onto several lines inside the window's width");
    ASSERT_TRUE(text);
    const TextAlignment alignment = text->environment().multilineTextAlignment;
    // Centred text has to stop the test here, since the comparison below would take anything that
    // is not leading for trailing.
    ASSERT_NE(alignment, TextAlignment::center) << "a tail at a side leans the text to that side";
    const bool rightToLeft = c.direction == LayoutDirection::rightToLeft;
    // Right to left inverts the meaning of leading: leading there gives true != true, so the text
    // is on the right, and trailing gives false != true, so it is on the left.
    const bool textOnTheLeft = (alignment == TextAlignment::leading) != rightToLeft;
    const bool tailOnTheLeft = anchor.midX() < bubble.midX();
    EXPECT_EQ(textOnTheLeft, tailOnTheLeft)
        << "anchor " << anchor.midX() << ", bubble " << bubble.minX() << "..." << bubble.maxX();
}

INSTANTIATE_TEST_SUITE_P(TooltipModifier, TooltipTextSideTest,
                         ::testing::ValuesIn(std::vector<TooltipTextSideCase>{
                             {"LeftToRightTailAtTheLeadingSide", LayoutDirection::leftToRight, 0},
                             {"LeftToRightTailAtTheTrailingSide", LayoutDirection::leftToRight, 340},
                             {"RightToLeftTailAtTheLeadingSide", LayoutDirection::rightToLeft, 0},
                             {"RightToLeftTailAtTheTrailingSide", LayoutDirection::rightToLeft, 340},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DismissableHostedTooltipView, PlacesAboveTheAnchorWithACornerTailNearTheSide) {
    TooltipWindow w;
    auto container = std::make_shared<UIKit::UIView>(CGRect{0, 0, 390, 600});
    auto anchor = std::make_shared<UIKit::UIView>(CGRect{10, 300, 20, 20});
    container->addSubview(anchor);
    w.window->addSubview(container);
    auto tip = DismissableHostedTooltipView::make(Testing::literalKey("Saved"), std::nullopt);
    tip->present(container, anchor, 4);
    // The anchor's top is at 300 and the spacing is 4, so the bubble's bottom edge is at 296.
    EXPECT_NEAR(tip->frame().maxY(), 296, 0.01);
    // The arrow position is relative to the bubble, so subtracting the bubble's left edge from the
    // anchor's centre, 10 + 20 / 2 = 20, must give it.
    EXPECT_NEAR(tip->arrowCenterX(), 20 - tip->frame().minX(), 0.01);
    EXPECT_GE(tip->frame().minX(), 8 - 0.01);
    // 374 is the full span between the margins, 382 - 8. A narrower bubble has room to start at 20
    // - 3.5 = 16.5 and take the corner tail; one that fills the span is held at 8, which would put
    // the arrow at 12.
    if (tip->frame().width() < 374) { EXPECT_NEAR(tip->arrowCenterX(), 3.5, 0.01); }

    // Presenting again replaces the first presentation's constraints.
    const std::size_t constraints = container->constraints().size();
    anchor->setFrame({300, 200, 20, 20});
    tip->present(container, anchor, 4);
    EXPECT_EQ(container->constraints().size(), constraints);
    EXPECT_NEAR(tip->frame().maxY(), 196, 0.01);

    int completions = 0;
    tip->dismiss(true, [&] { ++completions; });
    // An animated dismissal is not immediate: the bubble stays in its container until the clock
    // has moved on, and only then is it removed and the completion run, once.
    EXPECT_EQ(tip->superview(), container);
    w.advance(200);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tip->superview(), nullptr);
}

TEST(DismissableHostedTooltipView, TapsReachTheCallbacksOnly) {
    TooltipWindow w;
    auto tip = DismissableHostedTooltipView::make(Testing::literalKey("Saved"),
                                                  TooltipAccessibilityIdentifiers{"tip", "close"});
    int taps = 0, dismissals = 0;
    // Both callbacks are set before the root view is made. The tip is never presented here; its
    // root view goes straight into a test host.
    tip->onTap = [&] { ++taps; };
    tip->onDismiss = [&] { ++dismissals; };
    ViewHost host(tip->makeRootView(), Testing::fixedMetrics());
    const CGRect close = Testing::frameOf(host.root().findIdentifier("close"));
    ASSERT_TRUE(host.tap({close.midX(), close.midY()}));
    const CGRect text = Testing::frameOf(host.root().findText("Saved"));
    ASSERT_TRUE(host.tap({text.midX(), text.midY()}));
    // Two taps were sent, one on the close button and one on the text. One count each shows that
    // closing does not also register as a tap on the bubble.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(dismissals, 1);
}

TEST(DismissableHostedTooltipViewArchive, IsRefused) {
    // The construction runs in a child process that must die with this message. The pattern is a
    // regular expression, so the parentheses are escaped, and the backslashes are doubled for the
    // string literal.
    EXPECT_DEATH(DismissableHostedTooltipView{UIKit::NSCoder{}}, "init\\(coder:\\) has not been implemented");
}

}  // namespace
}  // namespace VurizUI
