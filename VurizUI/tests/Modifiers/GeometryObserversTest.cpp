/*
 * Observers that report a view's frame or size are tested by hosting boxes at known positions,
 * changing the root view and collecting the callbacks in a vector. A change reaches the callback
 * only after host.update() and a drained main queue, so the tests repeat these steps for each new
 * layout. Comparisons are made with the last reported value, not the last layout, so small moves
 * can add up to a report. The comparison function and the size reporter are also tested directly,
 * without a host.
 */
#include "VurizUI/Modifiers/GeometryObservers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

ViewHost::Options observerOptions(ProposedViewSize proposal = {200, 200}) {
    return {.proposal = proposal, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()};
}

// A 50-point box at (x, 10) inside a 200-point square.
View placedBox(CGFloat x, std::function<View(View)> observe) {
    // The x value becomes the leading inset, and the top-leading alignment keeps the outer frame
    // from centring the box, so the global minX equals x exactly.
    return observe(View(Color::red()).frame(50, 50))
        .padding(EdgeInsets{10, x, 0, 0})
        .frame(200, 200, Alignment::topLeading());
}

class GeometryObserverTest : public ::testing::Test {
protected:
    // As a fixture member, the scope is in place before the test body creates a host and outlasts
    // it.
    Dispatch::MainQueueTestScope scope;

    // Moves the box through `xs` and returns the x of every report.
    std::vector<CGFloat> reportedXs(CGFloat tolerance, const std::vector<CGFloat>& xs) {
        std::vector<CGFloat> reported;
        // Each call builds the same structure with only the inset changed, so the host can treat
        // the new root as an update of the same observer and keep its last report.
        auto make = [&](CGFloat x) {
            return placedBox(x, [&](View v) {
                return ViewExt::onGeometryChanged(
                    v, CoordinateSpace::global(), tolerance,
                    [&](const GeometryInfo& info) { reported.push_back(info.frame.minX()); });
            });
        };
        ViewHost host(make(xs.front()), observerOptions());
        scope.queue().runUntilIdle();
        // The first position was used to create the host, so the loop starts at the second. `xs`
        // must not be empty, because front() is read without a check.
        for (std::size_t i = 1; i < xs.size(); ++i) {
            host.setRootView(make(xs[i]));
            host.update();
            scope.queue().runUntilIdle();
        }
        return reported;
    }
};

TEST_F(GeometryObserverTest, ReportsTheFirstLayoutWithTheFrameInTheSpace) {
    std::vector<GeometryInfo> reports;
    ViewHost host(placedBox(30,
                            [&](View v) {
                                // Even a tolerance of 1000 does not hold back the first report, as
                                // there is no earlier geometry to compare with.
                                return ViewExt::onGeometryChanged(
                                    v, CoordinateSpace::global(), 1000,
                                    [&](const GeometryInfo& info) { reports.push_back(info); });
                            }),
                  observerOptions());
    scope.queue().runUntilIdle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].frame, (CGRect{30, 10, 50, 50}));
    EXPECT_TRUE(std::holds_alternative<Foundation::UUID>(reports[0].id));
}

TEST_F(GeometryObserverTest, SmallMovesAreReportedOnceTheirTotalSinceTheLastReportPassesTheTolerance) {
    // A move equal to the tolerance is not enough: 1.0 is exactly 1 away from 0 and stays silent,
    // while 1.5 is reported. In the last row 1.25 becomes the new reference, so 2 is only 0.75
    // away and 2.5 is 1.25 away.
    EXPECT_EQ(reportedXs(1, {0, 0.5, 1.0, 1.5}), (std::vector<CGFloat>{0, 1.5}));
    EXPECT_EQ(reportedXs(1, {0, 1}), (std::vector<CGFloat>{0}));
    EXPECT_EQ(reportedXs(1, {0, 1.25, 2, 2.5}), (std::vector<CGFloat>{0, 1.25, 2.5}));
}

TEST_F(GeometryObserverTest, ZeroToleranceReportsEveryChangeAndNoRepeat) {
    // With zero tolerance a difference must still be greater than zero, so the repeated 0.125 is
    // dropped. The values are exact in binary, which leaves no rounding noise to report.
    EXPECT_EQ(reportedXs(0, {0, 0.125, 0.125, 0.25}), (std::vector<CGFloat>{0, 0.125, 0.25}));
}

TEST_F(GeometryObserverTest, ANestedObserverReportsOnlyItsOwnFrameAndTheOuterIgnoresIt) {
    std::vector<CGRect> outer;
    std::vector<CGRect> inner;
    auto make = [&](CGFloat innerSide) {
        View innerBox =
            ViewExt::onGeometryChanged(View(Color::blue()).frame(innerSide, innerSide), CoordinateSpace::global(), 1,
                                       [&](const GeometryInfo& g) { inner.push_back(g.frame); });
        // The outer box has a fixed size of 100, so the inner box can grow from 20 to 40 without
        // changing the outer frame. A second outer report would mean that the inner geometry had
        // leaked upwards.
        View outerBox = ViewExt::onGeometryChanged(
            ZStack(Alignment::topLeading(), {innerBox}).frame(100, 100, Alignment::topLeading()),
            CoordinateSpace::global(), 1, [&](const GeometryInfo& g) { outer.push_back(g.frame); });
        return outerBox.frame(200, 200, Alignment::topLeading());
    };
    ViewHost host(make(20), observerOptions());
    scope.queue().runUntilIdle();
    host.setRootView(make(40));
    host.update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(outer, (std::vector<CGRect>{{0, 0, 100, 100}}));
    EXPECT_EQ(inner, (std::vector<CGRect>{{0, 0, 20, 20}, {0, 0, 40, 40}}));
}

TEST_F(GeometryObserverTest, ANamedSpaceMeasuresFromTheViewThatDeclaresIt) {
    std::vector<CGRect> reports;
    View observed = ViewExt::onGeometryChanged(View(Color::red()).frame(20, 20), CoordinateSpace::named("area"), 1,
                                               [&](const GeometryInfo& g) { reports.push_back(g.frame); });
    // The area starts at (30, 40) and the box lies a further 7 right and 5 down. In global space
    // that would be (37, 45), but measured from the named area it is (7, 5).
    ViewHost host(observed.padding(EdgeInsets{5, 7, 0, 0})
                      .frame(100, 100, Alignment::topLeading())
                      .coordinateSpace("area")
                      .padding(EdgeInsets{40, 30, 0, 0})
                      .frame(200, 200, Alignment::topLeading()),
                  observerOptions());
    scope.queue().runUntilIdle();
    EXPECT_EQ(reports, (std::vector<CGRect>{{7, 5, 20, 20}}));
}

TEST(GeometryInfo, SameGeometryComparesEightNumbersWithinTheTolerance) {
    const Foundation::UUID id;
    // The first four numbers are the frame and the last four are the insets in the order top,
    // leading, bottom, trailing. Together they are the eight numbers compared.
    const GeometryInfo base{id, {10, 20, 30, 40}, {1, 2, 3, 4}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        GeometryInfo other;
        bool same;
    };
    // Each row differs from the base in one respect. A difference of exactly 1 still counts as the
    // same, and a height of 38 fails because the drop of 2 is taken by its size, not its sign. NaN
    // must count as different although its comparisons are false, and a differing id fails even
    // with equal numbers.
    const std::vector<Case> cases = {
        {"identical", base, true},
        {"xByExactlyTheTolerance", {id, {11, 20, 30, 40}, {1, 2, 3, 4}}, true},
        {"yBeyond", {id, {10, 21.5, 30, 40}, {1, 2, 3, 4}}, false},
        {"widthBeyond", {id, {10, 20, 31.1, 40}, {1, 2, 3, 4}}, false},
        {"heightBeyond", {id, {10, 20, 30, 38}, {1, 2, 3, 4}}, false},
        {"topInsetAlone", {id, {10, 20, 30, 40}, {40, 2, 3, 4}}, false},
        {"bottomInsetAlone", {id, {10, 20, 30, 40}, {1, 2, 300, 4}}, false},
        {"trailingInsetWithin", {id, {10, 20, 30, 40}, {1, 2, 3, 4.5}}, true},
        {"nanWidth", {id, {10, 20, nan, 40}, {1, 2, 3, 4}}, false},
        {"otherId", {Foundation::UUID(), {10, 20, 30, 40}, {1, 2, 3, 4}}, false},
        {"notAUuid", {DeclarativeUI::ViewID("x"), {10, 20, 30, 40}, {1, 2, 3, 4}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSameGeometry(c.other, base, 1), c.same);
    }
}

TEST(SizeChangeReporter, ReportsTheFirstSizeThenOnlyChangesBeyondTheTolerance) {
    SizeChangeReporter reporter;
    std::vector<CGSize> reported;
    const auto record = [&](CGSize s) { reported.push_back(s); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Width and height are judged separately: (101, 41) moves each by exactly 1 and is not
    // reported. After (101.5, 40) is reported, (101, 40) is only 0.5 away, and the NaN height
    // counts as a change.
    for (const CGSize size :
         {CGSize{100, 40}, CGSize{100.5, 40}, CGSize{101, 41}, CGSize{101.5, 40}, CGSize{101, 40}, CGSize{101, nan}}) {
        reporter.report(size, 1, record);
    }
    // The count is asserted so that the three indexed reads below stay in range.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], (CGSize{100, 40}));
    EXPECT_EQ(reported[1], (CGSize{101.5, 40}));  // the width alone moved 1.5 since the last report
    EXPECT_TRUE(std::isnan(reported[2].height));
}

TEST_F(GeometryObserverTest, SizeChangeReportsTheViewsSizeThroughTheHost) {
    std::vector<CGSize> reported;
    auto make = [&](CGFloat width) {
        return ViewExt::onSizeChange(View(Color::red()).frame(width, 30), 1, [&](CGSize s) { reported.push_back(s); });
    };
    ViewHost host(make(80), observerOptions());
    scope.queue().runUntilIdle();
    // 80.5 is within the tolerance of 1 and is swallowed, while 90 is 10 away from the reported
    // 80.
    for (const CGFloat width : {80.5, 90.0}) {
        host.setRootView(make(width));
        host.update();
        scope.queue().runUntilIdle();
    }
    EXPECT_EQ(reported, (std::vector<CGSize>{{80, 30}, {90, 30}}));
}

TEST_F(GeometryObserverTest, ReadSizeReportsOnAppearanceAndOnEveryTriggerChangeOnly) {
    std::vector<CGSize> reported;
    auto make = [&](int trigger, CGFloat width) {
        return ViewExt::readSize(View(Color::red()).frame(width, 30), trigger,
                                 [&](CGSize s) { reported.push_back(s); });
    };
    ViewHost host(make(0, 80), observerOptions());
    scope.queue().runUntilIdle();
    // The first step changes only the trigger and reports 80 again. The second changes only the
    // width and reports nothing, and the third reports the 120 that was already in place.
    const std::vector<std::pair<int, CGFloat>> steps = {{1, 80}, {1, 120}, {2, 120}};
    for (const auto& [trigger, width] : steps) {
        host.setRootView(make(trigger, width));
        host.update();
        scope.queue().runUntilIdle();
    }
    EXPECT_EQ(reported, (std::vector<CGSize>{{80, 30}, {80, 30}, {120, 30}}));
}

TEST_F(GeometryObserverTest, TheFirstSiblingsSizeIsNeverReplacedByALaterOne) {
    std::vector<CGSize> delivered;
    auto sized = [](CGFloat w) {
        // The reader in the background is offered the size of the view it sits behind, so the
        // clear view inside it can pass that size up as a preference without affecting layout.
        return View(Color::red()).frame(w, 10).background(GeometryReader([](const GeometryProxy& p) {
            return View(Color::clear()).preference<SizePreferenceKey>(p.size());
        }));
    };
    ViewHost host(VStack({sized(30), sized(60)}).onPreferenceChange<SizePreferenceKey>([&](const CGSize& s) {
        delivered.push_back(s);
    }),
                  observerOptions());
    scope.queue().runUntilIdle();
    // Both siblings send a size, 30 and 60 wide. Combining them must keep the first, and it is
    // delivered once.
    EXPECT_EQ(delivered, (std::vector<CGSize>{{30, 10}}));
}

}  // namespace
}  // namespace VurizUI
