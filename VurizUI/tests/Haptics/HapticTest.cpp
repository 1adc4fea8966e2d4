/*
 * Checks how a haptic becomes calls on the platform's feedback generators, and how a gate drops
 * repeats that come too soon. A player creates a generator when a haptic first needs it, fires it,
 * and prepares it again for the next time. The tests read a recording of the feedback, and each
 * read also empties it, so what is read in one step does not show up in the next. Tests of the
 * gate pass an interval and a manual clock; a player made without them lets repeats through.
 */
#include "VurizUI/Haptics/Haptic.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Clock.h"
#include "UIKit/UIFeedback.h"

namespace VurizUI {
namespace {

using UIKit::FeedbackGeneratorKind;
using UIKit::RecordedFeedback;
using UIKit::UIImpactFeedbackStyle;
using UIKit::UINotificationFeedbackType;

// Without an intensity the field stays empty, which is not the same as any number: only
// progressTick is expected to pass one on.
RecordedFeedback impact(UIImpactFeedbackStyle style, std::optional<double> intensity = std::nullopt) {
    return {.generator = FeedbackGeneratorKind::impact, .impactStyle = style, .intensity = intensity};
}
RecordedFeedback impactPrepared(UIImpactFeedbackStyle style) {
    return {.isPreparation = true, .generator = FeedbackGeneratorKind::impact, .impactStyle = style};
}

class HapticPlayerTest : public ::testing::Test {
protected:
    // The recording is shared by all players, so what an earlier test left behind is thrown away
    // first.
    void SetUp() override { UIKit::recordedFeedback(true); }
    // Returns the played (not prepared) feedback recorded since the last call.
    std::vector<RecordedFeedback> played() {
        std::vector<RecordedFeedback> out;
        // This read empties the recording of preparations too, so they cannot be checked after a
        // call to played().
        for (const auto& f : UIKit::recordedFeedback(true)) {
            if (!f.isPreparation) out.push_back(f);
        }
        return out;
    }
};

TEST_F(HapticPlayerTest, MapsEveryHapticToItsGeneratorAndPreparesItAgainAfterFiring) {
    struct Case {
        const char* name;
        Haptic haptic;
        RecordedFeedback fired;
        RecordedFeedback prepared;
    };
    // The notification cases name no generator and rely on the default in RecordedFeedback. A
    // preparation carries neither an intensity nor a notification type, as it only readies the
    // generator.
    const std::vector<Case> cases = {
        {"progressTick", Haptic::progressTick(0.35), impact(UIImpactFeedbackStyle::light, 0.35),
         impactPrepared(UIImpactFeedbackStyle::light)},
        {"primaryAction", Haptic::primaryAction(), impact(UIImpactFeedbackStyle::heavy),
         impactPrepared(UIImpactFeedbackStyle::heavy)},
        {"buttonTap", Haptic::buttonTap(), impact(UIImpactFeedbackStyle::medium),
         impactPrepared(UIImpactFeedbackStyle::medium)},
        {"secondaryAction", Haptic::secondaryAction(), impact(UIImpactFeedbackStyle::light),
         impactPrepared(UIImpactFeedbackStyle::light)},
        {"tick", Haptic::tick(), impact(UIImpactFeedbackStyle::light), impactPrepared(UIImpactFeedbackStyle::light)},
        {"success", Haptic::success(), {.type = UINotificationFeedbackType::success}, {.isPreparation = true}},
        {"error", Haptic::error(), {.type = UINotificationFeedbackType::error}, {.isPreparation = true}},
        {"selectionChanged",
         Haptic::selectionChanged(),
         {.generator = FeedbackGeneratorKind::selection},
         {.isPreparation = true, .generator = FeedbackGeneratorKind::selection}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HapticPlayer player;
        player.play(c.haptic);
        // The whole recording is compared, in order: a new player fires first and prepares
        // afterwards, with no preparation before the first firing.
        EXPECT_EQ(UIKit::recordedFeedback(true), (std::vector<RecordedFeedback>{c.fired, c.prepared}));
    }
}

TEST_F(HapticPlayerTest, CreatesOneImpactGeneratorPerStyleAndKeepsIt) {
    HapticPlayer player;
    player.play(Haptic::primaryAction());
    player.play(Haptic::buttonTap());
    player.play(Haptic::tick());
    // One generator each for heavy, medium and light. The three haptics played next need only
    // heavy and light, so the count stays at 3.
    ASSERT_EQ(player.impactGenerators.size(), 3u);
    const auto light = player.impactGenerators.at(UIImpactFeedbackStyle::light);
    player.play(Haptic::primaryAction());
    player.play(Haptic::secondaryAction());
    player.play(Haptic::progressTick(0.5));
    EXPECT_EQ(player.impactGenerators.size(), 3u);
    // The same generator as before, not merely an equal count: a replaced one would lose its
    // preparation.
    EXPECT_EQ(player.impactGenerators.at(UIImpactFeedbackStyle::light), light);
    EXPECT_FALSE(player.notificationGenerator);
    EXPECT_FALSE(player.selectionGenerator);
}

TEST_F(HapticPlayerTest, PrepareCreatesAndWarmsTheGeneratorWithoutPlayingOrTouchingTheGate) {
    Foundation::ManualClock clock;
    HapticPlayer player(0.1, clock);
    player.prepare(Haptic::success());
    ASSERT_TRUE(player.notificationGenerator);
    EXPECT_EQ(UIKit::recordedFeedback(true), (std::vector<RecordedFeedback>{{.isPreparation = true}}));
    // Had preparing counted as playing, the haptic played next at the same clock time would fall
    // within the 0.1 interval and be dropped.
    EXPECT_FALSE(player.repeatGate.lastPlayed);
    player.play(Haptic::success());
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(HapticPlayerTest, DefaultPlayerPlaysIdenticalHapticsInTheSameInstant) {
    HapticPlayer player;
    player.play(Haptic::buttonTap());
    player.play(Haptic::buttonTap());
    EXPECT_EQ(played().size(), 2u);
    EXPECT_FALSE(player.repeatGate.lastPlayed);
}

TEST_F(HapticPlayerTest, GateAdmitsAHapticExactlyOneIntervalAfterTheLastAdmittedOne) {
    Foundation::ManualClock clock;
    HapticPlayer player(0.1, clock);
    std::vector<bool> admitted;
    double now = 0;
    for (const double at : {0.0, 0.05, 0.1, 0.12}) {
        // The clock moves by differences, so it stands at each listed time in turn. 0.05 is too
        // soon after 0; 0.1 is a full interval after 0 and passes, as the bound is inclusive; 0.12
        // is only 0.02 after that.
        clock.advance(at - now);
        now = at;
        player.play(Haptic::tick());
        // Reading played() in every round empties the recording, so each entry tells of its own
        // step alone.
        admitted.push_back(!played().empty());
    }
    EXPECT_EQ(admitted, (std::vector<bool>{true, false, true, false}));
}

TEST_F(HapticPlayerTest, DroppedHapticsDoNotExtendTheQuietPeriod) {
    Foundation::ManualClock clock;
    HapticPlayer player(0.1, clock);
    std::vector<int> playedAt;
    for (int step = 0; step <= 8; ++step) {
        if (step > 0) clock.advance(0.06);
        player.play(Haptic::tick());
        // Times are kept as whole hundredths of a second so that they compare exactly. Steps are
        // 0.06 apart: 0.06 is dropped, while 0.12 is more than 0.1 after 0 and plays, and so on
        // for every second step. If dropped haptics restarted the interval, nothing after 0 would
        // play.
        if (!played().empty()) playedAt.push_back(step * 6);
    }
    EXPECT_EQ(playedAt, (std::vector<int>{0, 12, 24, 36, 48}));
}

TEST(Haptic, EqualityComparesTheCaseAndATicksIntensity) {
    EXPECT_EQ(Haptic::progressTick(0.5), Haptic::progressTick(0.5));
    EXPECT_NE(Haptic::progressTick(0.5), Haptic::progressTick(0.6));
    EXPECT_NE(Haptic::progressTick(0.5), Haptic::tick());
    EXPECT_EQ(Haptic::success(), Haptic::success());
    EXPECT_NE(Haptic::success(), Haptic::error());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Intensities compare as plain doubles, so a tick whose intensity is not a number is unequal
    // even to one made the same way.
    EXPECT_NE(Haptic::progressTick(nan), Haptic::progressTick(nan));
}

}  // namespace
}  // namespace VurizUI
