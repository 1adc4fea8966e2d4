/*
 * Checks how the lock screen view shares its width between text and artwork. One test feeds states
 * and banner widths to the limit function alone; the other lays out the whole view and reads
 * positions back from the host. The second relies on the subtitle cap that the first establishes.
 */
#include "StreakCountdownActivity/StreakCountdownLockScreenView.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/ViewRef.h"
#include "StreakCountdownActivity/StreakCountdownFormatting.h"
#include "support/ViewTesting.h"

namespace StreakCountdownActivity {
namespace {

using namespace DeclarativeUI;
using namespace testing;

TEST(LockScreenTextLimits, WidenTheSubtitleOnlyWhileCountingInFrozenSceneTwoAndEndItBeforeTheArt) {
    struct Case {
        const char* name;
        ContentState state;
        double width;
        double subtitle;
    };
    // Two rules give the subtitle width. Counting in bucket 6 takes width − 242 but at least 131,
    // so 360 gives 131 rather than 118, and 373 is where both meet. The other rows take the
    // smaller of half the width less 8 and the room before the art: bucket 7 at 360 gets 166, not
    // 172.
    const Case cases[] = {
        {"bucket_6_counting", counting(6), 393, 393 - 242},
        {"bucket_6_counting_wide", counting(6), 500, 500 - 242},
        {"bucket_6_counting_narrow_hits_the_floor", counting(6), 360, 131},
        {"bucket_6_at_373_meets_the_floor", counting(6), 373, 131},
        {"bucket_5_counting", counting(5), 393, 393 * 0.5 - 8},
        {"bucket_7_counting", counting(7), 400, 400 * 0.5 - 8},
        // On a narrower banner half the width would reach into the picture: 6 points before its clearance.
        {"bucket_7_counting_narrow_ends_before_the_art", counting(7), 360, 360 - 25 - 163 - 6},
        {"bucket_2_counting_narrow_ends_before_the_art", counting(2), 343, 343 - 25 - 169 - 6},
        {"bucket_6_lost", ended(0, std::nullopt, std::nullopt, 6), 393, 393 * 0.5 - 8},
        {"bucket_6_frozen", ended(4, std::nullopt, std::nullopt, 6), 400, 400 * 0.5 - 8},
        {"bucket_6_repair", ended(4, 1, std::nullopt, 6), 393, 393 * 0.5 - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto limits = lockScreenTextLimits(c.state, c.width);
        EXPECT_DOUBLE_EQ(limits.subtitle, c.subtitle);
        // Both title limits depend on the width alone, so they hold for counting and ended states
        // alike; 393 gives 234 and 184.5.
        EXPECT_DOUBLE_EQ(limits.oneLineTitle, c.width - 159);
        EXPECT_DOUBLE_EQ(limits.wrappedTitle, c.width * 0.5 - 12);
    }
}

TEST_F(ViewTest, TheLockScreenPadsTheTextBlockOverTheArtworkAndBackground) {
    const StreakCountdownLockScreenView view{counting(6, 2 * 3600, 100)};
    // The host offers 300 points of height to show that the view settles on 160 by itself.
    ViewHost host(view, options({393, 300}));
    EXPECT_EQ(host.size(), (CGSize{393, 160}));
    const auto number = host.root().findText(streakCountText(100));
    const auto flame =
        host.root().find([](const ViewRef& r) { return r.image() && r.image()->name == "streak-countdown-flame"; });
    // The frames below are read through these references, so a missing one has to stop the test
    // here.
    ASSERT_TRUE(number && flame);
    EXPECT_EQ(flame->frame()->minX(), 25);
    EXPECT_GE(flame->frame()->minY(), 17);
    const auto block = host.root().find<StreakCountdownTextBlock>();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->element().node().typeName(), "StreakCountdownTextBlock");
    // The subtitle is capped at max(393 − 242, 131) = 151 points.
    const auto subtitle = host.root().findText("Practice now to unfreeze your streak");
    ASSERT_TRUE(subtitle);
    // The small allowance covers floating-point error in layout, not a wider subtitle.
    EXPECT_LE(subtitle->frame()->width(), 151 + 1e-9);
    // The picture of frozenScene2 sits behind, 150.7 from the trailing edge (its frame inside the
    // placing modifier).
    const auto picture =
        host.root().find([](const ViewRef& r) { return r.image() && r.image()->name == "streak-countdown-frozen-2"; });
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->frame(1)->midX(), 393 - 150.7, 1e-9);
    EXPECT_NEAR(picture->frame(1)->width(), 301.3, 1e-9);
    EXPECT_EQ(hexOf(view.activityBackgroundTint()), "#000000/100");
    EXPECT_EQ(hexOf(StreakCountdownLockScreenView::activitySystemActionForegroundColor()), "#FFFFFF/100");
}

}  // namespace
}  // namespace StreakCountdownActivity
