/*
 * Drives the checklist loading model on a manual clock and checks its percent, checked items,
 * haptics and completion call. A run is started with item thresholds and a progress source, then
 * moves on in ticks of 50 ms. A timed source follows a fixed curve, while an external one creeps
 * towards a target and sweeps to 100 once that target reaches 1. A recorder stands in for the
 * haptic engine, so the tests can tell prepared haptics from played ones.
 */
#include "VurizUI/Loading/PercentChecklistLoadingViewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "VurizUI/Haptics/Haptic.h"

namespace VurizUI {
namespace {

using Source = PercentChecklistProgressSource;
using namespace std::chrono_literals;

// Records what the model asks of the haptic engine.
class ChecklistHapticRecorder final : public HapticFeedback {
public:
    // Prepared and played haptics share one list, so a test can check their order and also that
    // nothing was played yet.
    struct Entry {
        bool played;
        Haptic haptic;
    };
    void prepare(const Haptic& haptic) override { entries.push_back({false, haptic}); }
    void play(const Haptic& haptic) override { entries.push_back({true, haptic}); }

    std::vector<Haptic> played() const {
        std::vector<Haptic> result;
        for (const auto& entry : entries)
            if (entry.played) result.push_back(entry.haptic);
        return result;
    }
    // The intensities of the progress ticks played, in order.
    std::vector<double> tickIntensities() const {
        std::vector<double> result;
        for (const auto& haptic : played())
            if (auto intensity = haptic.intensity()) result.push_back(*intensity);
        return result;
    }
    std::size_t count(const Haptic& haptic) const {
        std::size_t n = 0;
        // The range is evaluated before the loop variable comes into scope, so played() here still
        // calls the method.
        for (const auto& played : played()) n += played == haptic ? 1 : 0;
        return n;
    }

    std::vector<Entry> entries;
};

class PercentChecklistModelTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<ChecklistHapticRecorder> haptics = std::make_shared<ChecklistHapticRecorder>();
    std::shared_ptr<PercentChecklistLoadingViewModel> model = PercentChecklistLoadingViewModel::create(haptics);
    int finishedCount = 0;

    // The completion passed by start() holds this, so a run still going is cancelled before the
    // counter is destroyed.
    ~PercentChecklistModelTest() override { model->cancelAnimationTask(); }

    void start(std::vector<int> thresholds, Source source) {
        model->start(std::move(thresholds), source, [this] { ++finishedCount; });
    }
    void ticks(int count) {
        // One tick per step: ticks(20) covers one second.
        for (int i = 0; i < count; ++i) scope.scheduler().advance(50ms);
    }
};

TEST(PercentChecklistTimedCurve, SampleValues) {
    const struct {
        double t;
        int percent;
    } cases[] = {{0, 0}, {0.1, 23}, {0.25, 51}, {0.5, 82}, {0.75, 96}, {0.9, 99}, {1, 100}};
    // The shown percent is cut off, not rounded. The curve 100 × (1 − (1 − t)^2.5) fits every row:
    // at t = 0.75 it gives 96.875, shown as 96.
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(std::trunc(PercentChecklistLoadingViewModel::timedValue(c.t))), c.percent) << c.t;
    }
}

TEST_F(PercentChecklistModelTest, ATimedRunFollowsTheCurveChecksItemsAndFinishesOnce) {
    // Thresholds of 0 or less are checked by start() itself, and 150 lies beyond what the percent
    // can reach. The two items of 30 show that equal thresholds are checked together.
    start({0, -3, 30, 30, 150}, Source::timed(1));
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0, 1}));  // at once, without a haptic
    // The three entries are preparations only; playing begins with the ticks.
    ASSERT_EQ(haptics->entries.size(), 3u);
    EXPECT_EQ(haptics->entries[0].haptic, Haptic::tick());
    EXPECT_EQ(haptics->entries[1].haptic, Haptic::buttonTap());
    EXPECT_EQ(haptics->entries[2].haptic, Haptic::success());
    EXPECT_TRUE(haptics->played().empty());

    ticks(2);  // t = 0.1
    EXPECT_EQ(model->percent(), 23);
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0, 1}));
    ticks(1);  // t = 0.15: 33, both items of 30 in one call, two taps
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(haptics->count(Haptic::buttonTap()), 2u);
    // Nineteen ticks so far, 0.95 s of the 1 s run; the twentieth ends it.
    ticks(16);  // t = 0.95
    EXPECT_EQ(finishedCount, 0);
    ticks(1);
    EXPECT_EQ(model->percent(), 100);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(haptics->played().back(), Haptic::success());
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0, 1, 2, 3}));  // 150 never
    // The first tick jumps 0 → 12 (one progress tick of 0.296); later ticks need 5 more points each.
    const auto intensities = haptics->tickIntensities();
    // An intensity is 0.2 + 0.8 × percent / 100: 12 gives 0.296 and 100 gives 1.
    ASSERT_FALSE(intensities.empty());
    EXPECT_NEAR(intensities.front(), 0.296, 1e-12);
    EXPECT_NEAR(intensities.back(), 1.0, 1e-12);
    // Two more seconds must not call the completion again.
    ticks(40);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(model->hasAnimationTask());
}

TEST_F(PercentChecklistModelTest, DurationsThatAreNotPositiveFiniteFinishAtTheFirstTick) {
    // Each pass restarts the same model. Zero, negative, NaN and infinite durations all go
    // straight to 100, but only at the 50 ms tick, never inside start().
    for (double duration :
         {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        finishedCount = 0;
        start({50}, Source::timed(duration));
        scope.scheduler().advance(49ms);
        EXPECT_EQ(finishedCount, 0) << duration;
        scope.scheduler().advance(1ms);
        EXPECT_EQ(model->percent(), 100) << duration;
        EXPECT_EQ(finishedCount, 1) << duration;
    }
}

TEST_F(PercentChecklistModelTest, PausingATimedRunChangesNothing) {
    start({}, Source::timed(1));
    model->setPaused(true);
    ticks(10);
    // Ten ticks are t = 0.5, where the curve gives 82, the same as without the pause.
    EXPECT_EQ(model->percent(), 82);
}

TEST_F(PercentChecklistModelTest, ExternalProgressCreepsTowardsItsGoalWithTicksEveryFivePoints) {
    // Each tick covers a tenth of the distance left to the goal of 50: 0 + 5 = 5, then 5 + 4.5 =
    // 9.5. After n ticks that is 50 × (1 − 0.9^n).
    start({10, 45, 60}, Source::external(0.5));
    ticks(1);
    EXPECT_EQ(model->percent(), 5);
    ticks(3);  // 9.5, 13.55, 17.195
    EXPECT_EQ(model->percent(), 17);
    ticks(36);  // 49.26 after 40 ticks
    EXPECT_EQ(model->percent(), 49);
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0, 1}));
    // These belong to 5, 13, 20, 26 and 32 percent. The step to 9 is silent because it is only 4
    // points past 5; 13 is 8 points past it and plays.
    const std::vector<double> expected = {0.24, 0.304, 0.36, 0.408, 0.456};
    const auto intensities = haptics->tickIntensities();
    ASSERT_GE(intensities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(intensities[i], expected[i], 1e-12) << i;
    ticks(400);  // may run 8 points ahead of the goal, no further
    EXPECT_EQ(model->percent(), 58);
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(PercentChecklistModelTest, ExternalProgressNeverPassesNinetySevenNorMovesBack) {
    // A goal of 95 plus the 8 points of lead would be 103, so here the limit of 97 decides.
    start({}, Source::external(0.95));
    ticks(400);
    EXPECT_EQ(model->percent(), 97);
    // Setting the target, unlike raising it, may lower it. The lead would now end at 18, far below
    // what is shown.
    model->setExternalTarget(0.1);  // lowered: the display holds, creeping never goes down
    ticks(20);
    EXPECT_EQ(model->percent(), 97);
    model->setExternalTarget(std::numeric_limits<double>::quiet_NaN());
    ticks(20);
    EXPECT_EQ(model->percent(), 97);
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(PercentChecklistModelTest, PausingHoldsExternalProgressAndADoneTargetSweepsOnceUnpaused) {
    start({90}, Source::external(0.5));
    ticks(1);
    EXPECT_EQ(model->percent(), 5);
    model->setPaused(true);
    // The target is done while the run is paused, so the sweep has to wait for the pause to end.
    model->raiseExternalTarget(1);
    ticks(30);
    EXPECT_EQ(model->percent(), 5);
    EXPECT_EQ(finishedCount, 0);
    model->setPaused(false);
    ticks(1);  // the sweep begins at this tick, from 5
    EXPECT_EQ(model->percent(), 5);
    model->setPaused(true);  // a sweep that has begun ignores the pause
    // The sweep takes 0.6 s, or 12 ticks, and eases out: at t = 0.25 it has covered 1 − 0.75² =
    // 0.4375 of the way, here 46.56.
    ticks(3);                // t = 0.25: 5 + 95 × 0.4375
    EXPECT_EQ(model->percent(), 46);
    ticks(8);
    EXPECT_EQ(finishedCount, 0);
    ticks(1);  // 0.6 s after the sweep began
    EXPECT_EQ(model->percent(), 100);
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0}));
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(PercentChecklistModelTest, ADoneTargetAtStartSweepsFromZero) {
    start({}, Source::external(1));
    ticks(1);
    EXPECT_EQ(model->percent(), 0);
    ticks(3);
    EXPECT_EQ(model->percent(), 43);  // t = 0.25: 100 × 0.4375
    // Twelve ticks after the one that began the sweep, 13 in all.
    ticks(9);
    EXPECT_EQ(model->percent(), 100);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(PercentChecklistModelTest, CancellingEndsTheRunSilentlyAndARestartReplacesTheCompletion) {
    start({80}, Source::timed(1));
    ticks(4);
    // Cancelling leaves the percent as it was, stops the haptics and does not call the completion.
    const int shown = model->percent();
    const auto playedBefore = haptics->played().size();
    model->cancelAnimationTask();
    EXPECT_FALSE(model->hasAnimationTask());
    ticks(40);
    EXPECT_EQ(model->percent(), shown);
    EXPECT_EQ(haptics->played().size(), playedBefore);
    EXPECT_EQ(finishedCount, 0);

    int replaced = 0;
    model->start({}, Source::timed(1), [&] { ++replaced; });
    // The two completions add different amounts, so 10 proves that only the second ran, and ran
    // once.
    model->start({}, Source::timed(0.5), [&] { replaced += 10; });  // cancels the first run
    ticks(40);
    EXPECT_EQ(replaced, 10);
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(PercentChecklistModelTest, ARestartUnchecksItemsAndKeepsTheOldPercentUntilANewOneIsShown) {
    // Ten ticks bring the percent to 32, past both thresholds.
    start({10, 0}, Source::external(0.5));
    ticks(10);
    const int shown = model->percent();
    ASSERT_GT(shown, 10);
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{0, 1}));
    start({10, 0}, Source::external(0.5));
    // The item of 0 is checked again at once by the new start, while the item of 10 has to be
    // reached anew.
    EXPECT_EQ(model->checkedIndices(), (std::set<int>{1}));
    EXPECT_EQ(model->percent(), shown);
    ticks(1);
    // The new run counts from zero, so the percent drops from 32 to 5 at its first tick.
    EXPECT_EQ(model->percent(), 5);
}

TEST_F(PercentChecklistModelTest, TheCardIsRevealedAFifthOfAMomentAfterEachStartAndStays) {
    start({}, Source::timed(5));
    // The reveal comes exactly 100 ms after the start, and neither cancelling nor starting again
    // takes it back.
    scope.scheduler().advance(99ms);
    EXPECT_FALSE(model->showRobot());
    scope.scheduler().advance(1ms);
    EXPECT_TRUE(model->showRobot());
    model->cancelAnimationTask();
    start({}, Source::timed(5));
    EXPECT_TRUE(model->showRobot());
}

TEST(PercentChecklistExternalTarget, RaisingKeepsTheLargerNumber) {
    Dispatch::MainQueueTestScope scope;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        // NaN loses on either side: a NaN progress keeps the current target, and a NaN target
        // gives way to any number. Values above 1 are kept as they are, not clamped.
        double current, progress, expected;
    } cases[] = {{0.2, 0.1, 0.2}, {0.2, 0.4, 0.4}, {0.2, nan, 0.2}, {nan, 0.3, 0.3}, {0.5, 1.5, 1.5}};
    for (const auto& c : cases) {
        auto model = PercentChecklistLoadingViewModel::create(nullptr);
        model->setExternalTarget(c.current);
        model->raiseExternalTarget(c.progress);
        EXPECT_EQ(model->externalTarget(), c.expected) << c.current << " " << c.progress;
    }
}

TEST(PercentChecklistProgressSource, EqualityIsByKindAndValue) {
    EXPECT_EQ(Source::timed(2), Source::timed(2));
    EXPECT_NE(Source::timed(2), Source::external(2));
    // The values are compared as doubles, so a source holding NaN is not equal even to another one
    // like it.
    EXPECT_NE(Source::external(std::nan("")), Source::external(std::nan("")));
}

}  // namespace
}  // namespace VurizUI
