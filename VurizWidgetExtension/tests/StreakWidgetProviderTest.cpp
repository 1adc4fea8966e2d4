/*
 * Checks how the streak widget's timeline provider turns the JSON stored in the app group into an
 * entry and a reload date. A test stores JSON through the fixture's system, asks the provider for
 * an answer at a fixed time and compares it. Timelines and snapshots arrive through a completion,
 * so the serial queue given to the provider is flushed before they are read. With no readable
 * model the reload is an hour on; with a model and no clock offset it is the earlier of an hour on
 * and midnight in Seoul.
 */
#include "VurizWidgetExtension/StreakWidgetProvider.h"

#include <gtest/gtest.h>

#include "Dispatch/SerialQueue.h"
#include "VurizWidgetExtension/AppGroupState.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using Foundation::Date;
using SharedModels::StreakWidgetDayState;
using SharedModels::StreakWidgetState;
using testing::WidgetTestSystem;
using Day = StreakWidgetDayState;

// 2026-12-14 23:30 in Seoul (UTC+9, no daylight saving).
const Date kSeoul2330 = Date::withTimeIntervalSince1970(1797258600);

// Dates are written as seconds since 2001-01-01 UTC, so kSeoul2330 becomes 1797258600 - 978307200
// = 818951400, with the six decimals std::to_string adds. Without a clockOffset the key is left
// out, not written as null. The default days have their one gap in the middle, so a shift by a day
// shows in the list.
std::string modelJSON(const char* state, Date generatedAt, std::optional<double> clockOffset = std::nullopt,
                      const char* days = R"(["completed","completed","incomplete","completed","completed"])") {
    std::string json = std::string(R"({"streakCount":12,"state":")") + state + R"(","calendarDays":)" + days +
                       R"(,"generatedAt":)" + std::to_string(generatedAt.timeIntervalSinceReferenceDate()) +
                       R"(,"generatedTimeZone":{"identifier":"Asia/Seoul"})";
    if (clockOffset) json += R"(,"clockOffset":)" + std::to_string(*clockOffset);
    return json + "}";
}

// GoogleTest builds a new fixture for each test. Members are constructed in the order they stand,
// so the queue has to be declared before the provider that receives it.
class StreakWidgetProviderTest : public ::testing::Test {
protected:
    WidgetTestSystem system;
    std::shared_ptr<Dispatch::SerialQueue> queue = Dispatch::SerialQueue::create("streak-provider-test");
    StreakWidgetProvider provider{StreakWidgetDataRepository{}, queue};

    // The manual clock pins the time of the request, so expected dates can be compared exactly.
    WidgetKit::TimelineProviderContext context(Date now) const {
        WidgetKit::TimelineProviderContext c;
        c.clock = std::make_shared<Foundation::ManualClock>(now);
        return c;
    }

    // Runs one timeline request and returns its answer, checking that the completion ran once.
    WidgetKit::Timeline<StreakWidgetEntry> timeline(Date now) {
        int calls = 0;
        WidgetKit::Timeline<StreakWidgetEntry> answer;
        provider.getTimeline(context(now), [&](WidgetKit::Timeline<StreakWidgetEntry> t) {
            ++calls;
            answer = std::move(t);
        });
        // The queue is serial, so this empty block returns after the work queued before it. The
        // completion writes to locals by reference and must have run before they are read or go
        // out of scope.
        queue->sync([] {});
        EXPECT_EQ(calls, 1);
        return answer;
    }
};

// At 23:30 an hour later is 00:30, past midnight: without a model the end of the day does not
// bring the reload forward.
TEST_F(StreakWidgetProviderTest, NoModelReloadsAnHourLater) {
    const auto t = timeline(kSeoul2330);
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].date, kSeoul2330);
    EXPECT_FALSE(t.entries[0].streak);
    EXPECT_FALSE(t.entries[0].isSignedOut);
    EXPECT_EQ(t.policy, WidgetKit::TimelineReloadPolicy::after(kSeoul2330 + 3600));
}

TEST_F(StreakWidgetProviderTest, UnreadableModelsCountAsNoModel) {
    // The cases are an unknown state, an unknown day, missing fields, text that is not JSON, and
    // two negative counts. The last one is the smallest 64-bit integer with a valid state and day,
    // so the count alone must get it rejected.
    for (const char* json : {R"({"streakCount":1,"state":"frozen","calendarDays":[]})",
                             R"({"streakCount":1,"state":"normal","calendarDays":["molten"]})", R"({"streakCount":1})",
                             "not json", R"({"streakCount":-1,"state":"normal","calendarDays":[]})",
                             R"({"streakCount":-9223372036854775808,"state":"atRisk","calendarDays":["completed"]})"}) {
        SCOPED_TRACE(json);
        system.storeStreakJSON(json);
        const auto t = timeline(kSeoul2330);
        EXPECT_FALSE(t.entries[0].streak);
        EXPECT_EQ(t.policy.date(), kSeoul2330 + 3600);
    }
}

// No days is a streak count a writer makes; fewer is not (above).
TEST_F(StreakWidgetProviderTest, AZeroCountIsAModel) {
    system.storeStreakJSON(R"({"streakCount":0,"state":"noStreak","calendarDays":[]})");
    const auto t = timeline(kSeoul2330);
    ASSERT_TRUE(t.entries[0].streak);
    EXPECT_EQ(t.entries[0].streak->streakCount, 0);
}

TEST_F(StreakWidgetProviderTest, RollsAModelOfYesterdayForward) {
    // Seoul has no daylight saving, so 86400 seconds earlier is 23:30 of the day before: exactly
    // one day to roll.
    system.storeStreakJSON(modelJSON("normal", kSeoul2330 - 86400));
    const auto t = timeline(kSeoul2330);
    ASSERT_TRUE(t.entries[0].streak);
    const auto& model = *t.entries[0].streak;
    // The oldest day drops off the front and an incomplete one joins at the end: C C I C C becomes
    // C I C C I. Since today is not done yet, normal turns into pending, while the count stays at
    // 12.
    EXPECT_EQ(model.calendarDays,
              (std::vector<Day>{Day::completed, Day::incomplete, Day::completed, Day::completed, Day::incomplete}));
    EXPECT_EQ(model.state, StreakWidgetState::pending);
    EXPECT_EQ(model.streakCount, 12);
    EXPECT_EQ(model.generatedAt, kSeoul2330);
    // No offset at 23:30: the end of the day (midnight) is within the hour.
    EXPECT_EQ(t.policy.date(), kSeoul2330 + 1800);
}

// A model of yesterday that is normal becomes pending when it is rolled; these two states must
// come through the same shift unchanged.
TEST_F(StreakWidgetProviderTest, KeptStatesSurviveTheShift) {
    for (const char* state : {"saveStreak", "noStreak"}) {
        SCOPED_TRACE(state);
        system.storeStreakJSON(modelJSON(state, kSeoul2330 - 86400));
        // Copies the model out, because the timeline is a temporary that dies at the end of this
        // statement and a reference into it would dangle.
        const auto model = *timeline(kSeoul2330).entries[0].streak;
        EXPECT_EQ(Foundation::rawValue(model.state), state);
    }
}

TEST_F(StreakWidgetProviderTest, ReloadDates) {
    struct Case {
        const char* name;
        Date now;
        std::optional<double> clockOffset;
        Date expectedReload;
        bool rolled;
    };
    const Case cases[] = {
        // The server clock is at 01:30 of the next day: the model of today rolls one day on, and
        // the end of that day minus two hours is far off, so the reload is one hour later (00:30).
        {"offset7200At2330", kSeoul2330, 7200, kSeoul2330 + 3600, true},
        // No offset at 23:40: midnight comes before the hour.
        {"noOffsetAt2340", kSeoul2330 + 600, std::nullopt, kSeoul2330 + 1800, false},
        {"noOffsetAtNoon", kSeoul2330 - 41400, std::nullopt, kSeoul2330 - 41400 + 3600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is made at 23:29 in each case, whatever the time of the request. At noon it is
        // therefore later than the request, but on the same day, so it is not rolled.
        system.storeStreakJSON(modelJSON("normal", kSeoul2330 - 60, c.clockOffset));
        const auto t = timeline(c.now);
        EXPECT_EQ(t.policy, WidgetKit::TimelineReloadPolicy::after(c.expectedReload));
        // The state tells whether a roll took place: the stored normal becomes pending only when a
        // day was added.
        EXPECT_EQ(t.entries[0].streak->state, c.rolled ? StreakWidgetState::pending : StreakWidgetState::normal);
    }
}

TEST_F(StreakWidgetProviderTest, SignedOutEntryKeepsItsModel) {
    // The migration flag is set but no user id is stored, which is what makes the entry signed
    // out. The model is still delivered, and the reload still falls at midnight, 1800 seconds on.
    system.suite()->set(UserDefaultsExt::didMigrateCachedUserIDToAppGroupKey, Foundation::PlistValue::boolean(true));
    system.storeStreakJSON(modelJSON("normal", kSeoul2330 - 60));
    const auto t = timeline(kSeoul2330);
    EXPECT_TRUE(t.entries[0].isSignedOut);
    ASSERT_TRUE(t.entries[0].streak);
    EXPECT_EQ(t.policy.date(), kSeoul2330 + 1800);
}

TEST_F(StreakWidgetProviderTest, SnapshotReadsTheAppGroupAndPlaceholderReadsNothing) {
    system.suite()->set(UserDefaultsExt::didMigrateCachedUserIDToAppGroupKey, Foundation::PlistValue::boolean(true));
    // Here the flag is set as well, but an id still sits in the standard defaults, so the snapshot
    // below must not count as signed out.
    system.standard()->set(UserDefaultsExt::cachedLastSignedInUserIdDefaultsKey, Foundation::PlistValue::string("u2"));
    system.storeStreakJSON(modelJSON("atRisk", kSeoul2330 - 60));

    // The placeholder has to be checked before the snapshot, because reading the snapshot carries
    // the id over to the suite and would hide whether the placeholder had touched it.
    const StreakWidgetEntry placeholder = provider.placeholder(context(kSeoul2330));
    EXPECT_EQ(placeholder.date, kSeoul2330);
    EXPECT_FALSE(placeholder.streak);
    EXPECT_FALSE(placeholder.isSignedOut);
    EXPECT_TRUE(system.standard()->objectForKey(UserDefaultsExt::cachedLastSignedInUserIdDefaultsKey));  // untouched

    int calls = 0;
    StreakWidgetEntry snapshot;
    provider.getSnapshot(context(kSeoul2330), [&](StreakWidgetEntry e) {
        ++calls;
        snapshot = std::move(e);
    });
    queue->sync([] {});
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(snapshot.streak);
    EXPECT_EQ(snapshot.streak->state, StreakWidgetState::atRisk);
    EXPECT_FALSE(snapshot.isSignedOut);  // the id was moved into the suite
    EXPECT_EQ(system.suite()->stringForKey(UserDefaultsExt::cachedLastSignedInUserIdDefaultsKey), "u2");
}

}  // namespace
}  // namespace VurizWidgetExtension
