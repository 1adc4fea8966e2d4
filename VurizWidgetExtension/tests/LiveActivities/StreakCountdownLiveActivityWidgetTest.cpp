/*
 * Checks the streak countdown's Live Activity: the compact, minimal and expanded island and the
 * lock-screen banner. The tests build content states relative to one fixed moment, lay the views
 * out at that same moment, and read images, texts, frames and links from the resulting view tree.
 * The last test starts from JSON instead, as the activity's data arrives.
 */
#include "VurizWidgetExtension/LiveActivities/StreakCountdownLiveActivityWidget.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/ProcessInfo.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "support/ViewTesting.h"

namespace VurizWidgetExtension {
namespace {

using namespace DeclarativeUI;
using Position = WidgetKit::DynamicIslandExpandedRegionPosition;

// The states' deadlines and the hosts' date both derive from this moment, so the timers' texts are
// exact and do not depend on the clock.
const Foundation::Date now = Foundation::Date::withTimeIntervalSince1970(1'797'291'000);

StreakCountdownContentState counting(double secondsLeft) {
    return StreakCountdownContentState::make(now + secondsLeft, 12, 2, "2026-12-14", 1);
}

// A final state: lost for a zero streak, repair with lessons, frozen otherwise.
StreakCountdownContentState final(std::int64_t streak, std::optional<std::int64_t> lessons,
                                  std::optional<bool> earlyEnd, double secondsLeft = -60) {
    // With the default of -60 the deadline passed a minute ago. Rows that leave the early end
    // unknown set it themselves, since the deadline then decides.
    auto state = StreakCountdownContentState::make(now + secondsLeft, streak, 2, "2026-12-14", 2);
    state.isFinal = true;
    state.isEarlyEnd = earlyEnd;
    state.repairLessons = lessons;
    // Differs from the streak on purpose, so that a view showing the wrong count is caught: a
    // streak of 12 has a repair count of 112, and the compact timer must show "12".
    if (lessons) state.repairStreakCount = streak + 100;
    return state;
}

// Lays a compact or minimal view out at the size it asks for, since nothing is proposed. The fixed
// text metrics keep widths independent of the installed fonts.
std::unique_ptr<ViewHost> island(View view, bool limitedWidth = false) {
    ViewHost::Options options;
    options.proposal = ProposedViewSize::unspecified();
    options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
    options.date = now;
    options.environment.set<WidgetKit::IsDynamicIslandLimitedInWidthKey>(limitedWidth);
    auto host = std::make_unique<ViewHost>(view, options);
    host->update();
    return host;
}

// Expects exactly one image in the view and records a failure otherwise. A flame under another
// name counts as having no badge.
bool hasBadge(const ViewHost& host) {
    const auto names = testing::imageNames(host.root());
    EXPECT_EQ(names.size(), 1u);
    return !names.empty() && names.front() == "streak-countdown-flame";
}

// The text the compact timer shows: the last one (a running timer sits over its hidden width reserve).
std::string timerText(const ViewHost& host) {
    const auto texts = host.root().texts();
    return texts.empty() ? "" : texts.back();
}

TEST(StreakCountdownLiveActivityWidget, CompactViewsFollowThePhase) {
    // After an early end the trailing side shows the streak count and the flame has no badge;
    // otherwise it shows a timer stopped at "0:00". When the early end is unknown, the deadline
    // decides: 60 seconds ahead counts as early and shows "30", while a deadline at or before now
    // shows "0:00". A lost streak has no badge in either case.
    const struct {
        const char* name;
        StreakCountdownContentState state;
        bool badge;
        std::string timer;
    } cases[] = {
        {"counting down", counting(3600 + 5), true, "1:00:05"},
        {"counting down past the deadline", counting(-30), true, "0:00"},
        {"lost", final(0, std::nullopt, std::nullopt), false, "0:00"},
        {"lost, ended early", final(0, std::nullopt, true), false, "0"},
        {"repair, ended early: the streak count, not the repair count", final(12, 2, true), false, "12"},
        {"repair, not early", final(12, 2, false), true, "0:00"},
        {"frozen, ended early", final(30, std::nullopt, true), false, "30"},
        {"frozen, not early", final(30, std::nullopt, false), true, "0:00"},
        {"frozen, early end unknown, deadline ahead", final(30, std::nullopt, std::nullopt, 60), false, "30"},
        {"frozen, early end unknown, deadline passed", final(30, std::nullopt, std::nullopt, -60), true, "0:00"},
        {"frozen, early end unknown, deadline now", final(30, std::nullopt, std::nullopt, 0), true, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasBadge(*island(StreakCountdownCompactFlame{c.state})), c.badge);
        EXPECT_EQ(timerText(*island(StreakCountdownCompactTimer{c.state})), c.timer);
        // The minimal presentation is badged in every phase.
        const auto minimal = StreakCountdownLiveActivityWidget::dynamicIsland({{"card"}, c.state}).minimal();
        EXPECT_TRUE(hasBadge(*island(minimal)));
    }
}

TEST(StreakCountdownLiveActivityWidget, CompactTimerReservesTheWidestTimeItShows) {
    // The durations step through the growing lengths of the text, from four characters in "1:05"
    // to nine in "100:00:05", past what a single day needs.
    const struct {
        double secondsLeft;
        const char* shown;
    } cases[] = {
        {65, "1:05"},
        {3 * 3600, "3:00:00"},
        {10 * 3600, "10:00:00"},
        {24 * 3600 - 1, "23:59:59"},
        {100 * 3600 + 5, "100:00:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto host = island(StreakCountdownCompactTimer{counting(c.secondsLeft)});
        // The running timer, over its hidden reserve.
        const auto timer = host->root().find([&](const ViewRef& r) {
            // The width reserve is a Text as well, and only its hidden modifier tells it from the
            // timer, so matching the string alone could find the wrong one.
            return r.typeName() == "Text" && r.text() == c.shown && r.modifier<HiddenModifier>() == nullptr;
        });
        ASSERT_TRUE(timer);
        EXPECT_FALSE(timer->drawnText()->measurement.truncated);
        EXPECT_EQ(timer->environment().multilineTextAlignment, TextAlignment::trailing);
        // Aligned to the trailing edge of the reserved width.
        EXPECT_DOUBLE_EQ(timer->frame()->maxX(), host->size().width);
    }
    // Below ten hours the reserve is the zero duration's: the region keeps one width while the digits change.
    EXPECT_EQ(island(StreakCountdownCompactTimer{counting(65)})->size(),
              island(StreakCountdownCompactTimer{counting(3 * 3600)})->size());
}

TEST(StreakCountdownLiveActivityWidget, LimitedWidthEmptiesTheTrailingRegionFromSystem27) {
    const auto state = counting(600);
    // The two versions stand on either side of the change, and each is tried with both widths, so
    // that neither the version nor the limited width alone may empty the region.
    for (const int major : {26, 27}) {
        Foundation::ScopedOperatingSystemVersion version({major, 0, 0});
        for (const bool limited : {false, true}) {
            SCOPED_TRACE(std::to_string(major) + (limited ? " limited" : " full"));
            const auto trailing = island(StreakCountdownCompactTimer{state}, limited);
            const bool empty = major >= 27 && limited;
            EXPECT_EQ(timerText(*trailing), empty ? "" : "10:00");
            // No text is not enough: the region must also give up its width. The flame on the
            // leading side stays.
            EXPECT_EQ(trailing->size().width == 0, empty);
            EXPECT_TRUE(hasBadge(*island(StreakCountdownCompactFlame{state}, limited)));
        }
    }
}

TEST(StreakCountdownLiveActivityWidget, DynamicIslandRegionsMarginsAndLink) {
    const StreakCountdownLiveActivityWidget::ViewContext context{{"card-7", "u1"}, counting(600)};
    const auto islandDescription = StreakCountdownLiveActivityWidget::dynamicIsland(context);
    const auto& regions = islandDescription.expandedRegions();
    // Only the leading and bottom regions are filled, and the checks below rely on this order.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].position, Position::leading);
    EXPECT_EQ(regions[1].position, Position::bottom);
    EXPECT_EQ(regions[0].priority, 0);
    EXPECT_EQ(regions[1].priority, 0);
    // The expanded island sets its margins to zero explicitly, while the compact one sets none and
    // returns no value.
    EXPECT_EQ(islandDescription.contentMargins(WidgetKit::DynamicIslandMode::expanded), EdgeInsets{});
    EXPECT_FALSE(islandDescription.contentMargins(WidgetKit::DynamicIslandMode::compact));
    EXPECT_FALSE(islandDescription.keylineTint());
    const std::string link =
        "vuriz-streak-countdown://open?vuriz_card_id=card-7&vuriz_scene=scene_3"
        "&vuriz_civil_day=2026-12-14&vuriz_streak_count=12";
    EXPECT_EQ(islandDescription.widgetURL(), link);

    const auto banner = testing::layOut(StreakCountdownLiveActivityWidget::lockScreen(context), {361, 160});
    EXPECT_EQ(testing::widgetURL(*banner), link);
    const auto tint =
        banner->root().find([](const ViewRef& r) { return r.modifier<WidgetKit::ActivityBackgroundTintModifier>(); });
    ASSERT_TRUE(tint);
    // Both colours are resolved for the same colour scheme first, so that the values drawn are
    // compared.
    EXPECT_EQ(tint->modifier<WidgetKit::ActivityBackgroundTintModifier>()->color->resolve(ColorScheme::light),
              Color(0x16 / 255.0, 0x02 / 255.0, 0x29 / 255.0).resolve(ColorScheme::light));

    // Without a card id there is no tap link anywhere.
    const StreakCountdownLiveActivityWidget::ViewContext noCard{{"", std::nullopt}, counting(600)};
    EXPECT_FALSE(StreakCountdownLiveActivityWidget::dynamicIsland(noCard).widgetURL());
    EXPECT_FALSE(
        testing::widgetURL(*testing::layOut(StreakCountdownLiveActivityWidget::lockScreen(noCard), {361, 160})));
}

TEST(StreakCountdownLiveActivityWidget, ExpandedCountdownTakesTheLeadingHalfItsSubtitleUpToTheArt) {
    // The widths are those of 393 and 375 point screens less 22. Scene 1 leaves the subtitle the
    // whole block, 371 * 0.5 - 21 = 164.5 points. In scene 3 the art is the tighter limit: 371 -
    // 38 - 169 - 6 = 158 points, and 140 on the smaller phone, where the block has 155.5.
    const struct {
        const char* name;
        int artBucket;
        CGFloat islandWidth;
        CGFloat subtitleRoom;
    } cases[] = {
        {"scene1", 0, 371, 371 * 0.5 - 21},
        // The flame of scene 3 reaches 169 points from the trailing edge: the subtitle ends 6 points before it.
        {"scene3", 2, 371, 371 - 38 - 169 - 6},
        {"scene3_on_the_smaller_phone", 2, 353, 353 - 38 - 169 - 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = StreakCountdownContentState::make(now + 600, 12, c.artBucket, "2026-12-14", 1);
        const auto host = testing::layOut(StreakCountdownExpandedCountdown{state}, {c.islandWidth, 113});
        const auto block = host->root().find<StreakCountdownActivity::StreakCountdownTimeBlock>();
        ASSERT_TRUE(block);
        // The block inside its frame (the first of its modifiers).
        const CGRect frame = *block->frame(1);
        EXPECT_DOUBLE_EQ(frame.minX(), 38);
        EXPECT_DOUBLE_EQ(frame.minY(), 3);
        EXPECT_DOUBLE_EQ(frame.width(), c.islandWidth * 0.5 - 21);
        // The texts keep 12 points clear of the island's bottom edge.
        EXPECT_LE(frame.maxY(), 113 - 12 + 1e-9);
        // The subtitle's room: its hidden sizing layer (the timer has a hidden reserve too).
        const std::string subtitle = StreakCountdownActivity::streakCountdownSubtitleKey(state).localized();
        // Matching the subtitle's own words as well as the hidden modifier keeps the timer's
        // reserve from being taken for it.
        const auto room = block->find([&](const ViewRef& r) {
            return r.typeName() == "Text" && r.isLive() && r.modifier<HiddenModifier>() != nullptr &&
                   r.text() == subtitle;
        });
        ASSERT_TRUE(room);
        EXPECT_DOUBLE_EQ(room->frame()->width(), c.subtitleRoom);
        // The title keeps the whole block: the timer is not cut.
        for (const ViewRef& text : block->findAll("Text")) {
            // Texts without a drawn result have no measurement to check and are skipped.
            if (text.drawnText()) EXPECT_FALSE(text.drawnText()->measurement.truncated) << *text.text();
        }
    }
}

TEST(StreakCountdownLiveActivityWidget, BuildsFromTheWireForm) {
    // The first string holds the attributes and the second the content state. The card id in the
    // link comes from cioInstanceId, and a null isFinal is accepted. Art bucket 9 lies beyond the
    // eight scenes and falls back to scene_1; it neither becomes scene_10 nor wraps round to
    // scene_2.
    const auto presentations = StreakCountdownLiveActivityWidget{}.body().presentations(
        R"({"cioInstanceId": "c1"})", R"({"deadline": 1797291600, "streakCount": 5, "artBucket": 9,)"
                                      R"( "civilDay": "2026-12-14", "revision": 1, "isFinal": null})");
    EXPECT_EQ(presentations.dynamicIsland.widgetURL(),
              "vuriz-streak-countdown://open?vuriz_card_id=c1&vuriz_scene=scene_1&vuriz_civil_day=2026-12-14"
              "&vuriz_streak_count=5");
    // Attributes with only a user id and an empty state must end in a decoding error, not in an
    // activity built from defaults.
    EXPECT_THROW(StreakCountdownLiveActivityWidget{}.body().presentations(R"({"userId": "u"})", "{}"),
                 Foundation::DecodingError);
}

}  // namespace
}  // namespace VurizWidgetExtension
