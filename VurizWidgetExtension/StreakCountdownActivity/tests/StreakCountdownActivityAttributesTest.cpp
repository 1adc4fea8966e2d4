/*
 * Checks how the streak countdown's content state and attributes are read from JSON, written back,
 * and turned into a scene, a final state, a displayed count and a countdown interval. Many tests
 * start from baseState(), which equals what kRequiredOnly decodes to, change the fields under test
 * and compare the outcome. Round trips compare the encoded text as a whole string, so key order
 * and spacing count as well as values. Failure cases check both the kind of error and the coding
 * path that it reports. Rows in the tables are named through SCOPED_TRACE, so a failing
 * expectation inside a loop still tells which input caused it.
 */
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "CustomerMessaging/LiveActivity.h"
#include "Foundation/EncodingError.h"
#include "support/CodingTesting.h"

using CustomerMessaging::LiveActivityMetadata;
using Foundation::Date;
using Foundation::DecodingError;
using SharedModels::StreakCountdownFinalState;
using SharedModels::StreakCountdownScene;
using StreakCountdownActivity::ClosedDateRange;
using StreakCountdownActivity::StreakCountdownActivityAttributes;
using ContentState = StreakCountdownActivityAttributes::ContentState;
using namespace StreakCountdownActivity::testing;

// Both concepts are checked at compile time, so a type that stops meeting them breaks the build of
// this test instead of failing a run.
static_assert(CustomerMessaging::LiveActivityAttributes<StreakCountdownActivityAttributes>);
static_assert(CustomerMessaging::LiveActivityMetadataCarrying<ContentState>);

namespace {

// The keys stand in the order the encoder writes them and without spaces, because this same string
// serves as input and as expected output.
constexpr const char* kRequiredOnly =
    R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"2023-11-14","revision":1})";

// Must stay equal, field by field, to kRequiredOnly. The optional fields stay empty, so a test
// that needs one sets it afterwards.
ContentState baseState() { return ContentState::make(Date::withTimeIntervalSince1970(90), 4, 2, "2023-11-14", 1); }

}  // namespace

TEST(StreakCountdownContentState, RequiredKeysOnlyRoundTrip) {
    const auto state = decoded<ContentState>(kRequiredOnly);
    EXPECT_EQ(state, baseState());
    EXPECT_EQ(state.deadline, Date::withTimeIntervalSince1970(90));  // 1970-01-01 00:01:30 UTC
    // Each operand is an optional tested for holding a value, not for being true: a decoded false
    // or 0 would fail here too.
    EXPECT_FALSE(state.isFinal || state.isEarlyEnd || state.repairLessons || state.repairStreakCount ||
                 state.cioMetadata);
    // Optionals without a value must be left out of the output altogether; writing them as null
    // would change the string.
    EXPECT_EQ(encoded(state), kRequiredOnly);
}

TEST(StreakCountdownContentState, AllKeysRoundTrip) {
    // Picks values that are easy to lose: a deadline before 1970, a false flag and a lesson count
    // of 0. A check for truth instead of presence would drop the last two when encoding.
    constexpr const char* json =
        R"({"deadline":-5,"streakCount":9,"artBucket":12,"civilDay":"2024-05-01","revision":3,"isFinal":true,)"
        R"("isEarlyEnd":false,"repairLessons":0,"repairStreakCount":11,)"
        R"("cioMetadata":{"deliveryId":"d1","deliveryToken":"t1","deepLink":"vuriz://streak"}})";
    const auto state = decoded<ContentState>(json);
    EXPECT_EQ(state.deadline, Date::withTimeIntervalSince1970(-5));
    EXPECT_EQ(state.isFinal, true);
    // An empty optional does not equal false, so this also proves that the key was kept.
    EXPECT_EQ(state.isEarlyEnd, false);
    EXPECT_EQ(state.repairLessons, 0);
    EXPECT_EQ(state.repairStreakCount, 11);
    EXPECT_EQ(state.cioMetadata,
              (LiveActivityMetadata{.deliveryId = "d1", .deliveryToken = "t1", .deepLink = "vuriz://streak"}));
    EXPECT_EQ(encoded(state), json);
}

TEST(StreakCountdownContentState, DecodingTolerance) {
    struct Case {
        const char* name;
        const char* json;
        ContentState expected;
    };
    auto withMetadata = baseState();
    // Only deliveryId is set; the null deepLink and the unknown key in the matching row must leave
    // no trace in the result.
    withMetadata.cioMetadata = LiveActivityMetadata{.deliveryId = "d"};
    // Left identical to the base state on purpose: 90.0 has a fraction part in the text but is a
    // whole number, so it must decode like 90.
    auto wholeDouble = baseState();
    const Case cases[] = {
        {"null_optionals_are_absent",
         R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"2023-11-14","revision":1,"isFinal":null,)"
         R"("isEarlyEnd":null,"repairLessons":null,"repairStreakCount":null,"cioMetadata":null})",
         baseState()},
        {"unknown_keys_ignored",
         R"({"foo":[1],"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"2023-11-14","revision":1})",
         baseState()},
        {"whole_double_deadline",
         R"({"deadline":90.0,"streakCount":4,"artBucket":2,"civilDay":"2023-11-14","revision":1})", wholeDouble},
        {"metadata_with_null_and_unknown_keys",
         R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"2023-11-14","revision":1,)"
         R"("cioMetadata":{"deliveryId":"d","deepLink":null,"x":1}})",
         withMetadata},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded<ContentState>(c.json), c.expected);
    }
}

// Tells four kinds of failure apart. An absent required key gives keyNotFound, and null for a
// required key gives valueNotFound, although null is accepted for the optional ones. A value of
// the wrong JSON type gives typeMismatch, with no conversion from "4" to 4 or from 1 to true. A
// number that does not fit the integer field, such as 90.5 or 9223372036854775808, one more than
// the largest int64, gives dataCorrupted.
TEST(StreakCountdownContentState, DecodingFailures) {
    using Kind = DecodingError::Kind;
    struct Case {
        const char* name;
        const char* json;
        Kind kind;
        // The expected coding path, with nested keys joined by dots, so an error inside the
        // metadata names both levels.
        const char* path;
    };
    const Case cases[] = {
        {"missing_revision", R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"d"})", Kind::keyNotFound,
         "revision"},
        {"missing_deadline", R"({"streakCount":4,"artBucket":2,"civilDay":"d","revision":1})", Kind::keyNotFound,
         "deadline"},
        {"fractional_deadline", R"({"deadline":90.5,"streakCount":4,"artBucket":2,"civilDay":"d","revision":1})",
         Kind::dataCorrupted, "deadline"},
        {"deadline_beyond_int64",
         R"({"deadline":9223372036854775808,"streakCount":4,"artBucket":2,"civilDay":"d","revision":1})",
         Kind::dataCorrupted, "deadline"},
        {"text_deadline", R"({"deadline":"90","streakCount":4,"artBucket":2,"civilDay":"d","revision":1})",
         Kind::typeMismatch, "deadline"},
        {"null_civil_day", R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":null,"revision":1})",
         Kind::valueNotFound, "civilDay"},
        {"text_streak_count", R"({"deadline":90,"streakCount":"4","artBucket":2,"civilDay":"d","revision":1})",
         Kind::typeMismatch, "streakCount"},
        {"number_is_final", R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"d","revision":1,"isFinal":1})",
         Kind::typeMismatch, "isFinal"},
        {"fractional_repair_lessons",
         R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"d","revision":1,"repairLessons":1.5})",
         Kind::dataCorrupted, "repairLessons"},
        {"number_delivery_id",
         R"({"deadline":90,"streakCount":4,"artBucket":2,"civilDay":"d","revision":1,"cioMetadata":{"deliveryId":7}})",
         Kind::typeMismatch, "cioMetadata.deliveryId"},
        {"not_an_object", R"([1])", Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectDecodingFailure<ContentState>(c.json, c.kind, c.path);
    }
}

// Rounds to the nearest second with halves going away from zero. The negative rows settle the
// rule: -0.5 must give -1, where rounding halves to even would give 0, and -1.5 must give -2,
// where adding a half and taking the floor would give -1.
TEST(StreakCountdownContentState, DeadlineEncodesAsNearestWholeSecond) {
    struct Case {
        const char* name;
        double secondsSince1970;
        const char* deadline;
    };
    const Case cases[] = {
        {"one_and_a_half", 1.5, "2"},
        {"minus_half", -0.5, "-1"},
        {"point_four", 0.4, "0"},
        {"minus_one_and_a_half", -1.5, "-2"},
        {"whole", 1'700'000'000, "1700000000"},
        {"just_below_half", 2.4999, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = baseState();
        state.deadline = Date::withTimeIntervalSince1970(c.secondsSince1970);
        const std::string json = encoded(state);
        // Cuts the text before its first comma, which isolates the deadline because it is the
        // first key written and its number contains no comma.
        EXPECT_EQ(json.substr(0, json.find(',')), std::string(R"({"deadline":)") + c.deadline);
    }
}

TEST(StreakCountdownContentState, UnwritableDeadlineThrowsEncodingError) {
    // NaN and the infinities have no whole-second value, and 9.3e18 lies just outside the int64
    // range of about ±9.22e18.
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 9.3e18, -9.3e18};
    for (const double seconds : cases) {
        SCOPED_TRACE(seconds);
        auto state = baseState();
        // Counting from the 2001 reference date instead of 1970 shifts the value by under 1e9
        // seconds, far too little to bring 9.3e18 back into range.
        state.deadline = Date::withTimeIntervalSinceReferenceDate(seconds);
        try {
            (void)encoded(state);
            // Reached only when encoding did not throw. The failure is not fatal, so the remaining
            // values are still tried.
            ADD_FAILURE() << "encoded without error";
        } catch (const Foundation::EncodingError& error) {
            EXPECT_EQ(Foundation::codingPathDescription(error.codingPath()), "deadline");
        }
    }
}

// Buckets 0 to 4 stand for the normal scenes and 5 to 7 for the frozen ones, checked at the edges
// of both groups. Values outside, from 8 upwards or below zero, fall back to scene1; the smallest
// int64 is included because the bucket comes from decoded data and may hold whatever fits the
// type.
TEST(StreakCountdownContentState, Scene) {
    struct Case {
        std::int64_t artBucket;
        StreakCountdownScene scene;
    };
    constexpr Case cases[] = {
        {0, StreakCountdownScene::scene1},
        {1, StreakCountdownScene::scene2},
        {4, StreakCountdownScene::scene5},
        {5, StreakCountdownScene::frozenScene1},
        {7, StreakCountdownScene::frozenScene3},
        {8, StreakCountdownScene::scene1},
        {-1, StreakCountdownScene::scene1},
        {std::numeric_limits<std::int64_t>::min(), StreakCountdownScene::scene1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.artBucket);
        auto state = baseState();
        state.artBucket = c.artBucket;
        EXPECT_EQ(state.scene(), c.scene);
    }
}

// The final state exists only when isFinal holds true; false and absent both give none, whatever
// the repair fields say. After that, a present repairLessons selects repair, even at 0 and even
// when the streak count is 0. Without it, a streak count of 0 means lost and the count of 5 means
// frozen. The displayed count takes repairStreakCount only in the repair state: streak 0 with
// repair count 9 shows 9 there, but shows 0 when lost.
TEST(StreakCountdownContentState, FinalStateAndDisplayedCount) {
    struct Case {
        const char* name;
        std::optional<bool> isFinal;
        std::optional<std::int64_t> repairLessons;
        std::optional<std::int64_t> repairStreakCount;
        std::int64_t streakCount;
        std::optional<StreakCountdownFinalState> finalState;
        std::int64_t displayed;
    };
    const Case cases[] = {
        {"not_final_with_repair", false, 3, 9, 5, std::nullopt, 5},
        {"final_absent_with_repair", std::nullopt, 2, 9, 5, std::nullopt, 5},
        {"repair_zero_lessons", true, 0, std::nullopt, 5, StreakCountdownFinalState::repair(0), 5},
        {"repair_with_count", true, 2, 9, 0, StreakCountdownFinalState::repair(2), 9},
        {"repair_without_count", true, 2, std::nullopt, 0, StreakCountdownFinalState::repair(2), 0},
        {"lost", true, std::nullopt, 9, 0, StreakCountdownFinalState::lost(), 0},
        {"frozen", true, std::nullopt, std::nullopt, 5, StreakCountdownFinalState::frozen(), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = baseState();
        state.isFinal = c.isFinal;
        state.repairLessons = c.repairLessons;
        state.repairStreakCount = c.repairStreakCount;
        state.streakCount = c.streakCount;
        EXPECT_EQ(state.finalState(), c.finalState);
        EXPECT_EQ(state.displayedStreakCount(), c.displayed);
    }
}

// The interval starts at now and ends at the deadline or at now, whichever is later. A deadline 60
// seconds in the past therefore gives an interval of zero length, never one whose end precedes its
// start.
TEST(StreakCountdownContentState, CountdownIntervalNeverReverses) {
    const Date now = Date::withTimeIntervalSince1970(1000);
    auto state = baseState();
    state.deadline = now + 60;
    EXPECT_EQ(state.countdownInterval(now), (ClosedDateRange{now, now + 60}));
    state.deadline = now - 60;
    EXPECT_EQ(state.countdownInterval(now), (ClosedDateRange{now, now}));
    state.deadline = now;
    EXPECT_EQ(state.countdownInterval(now), (ClosedDateRange{now, now}));
}

// An explicit flag wins over the dates: the first two rows would give the opposite answer if the
// deadline decided. Without a flag, the activity ended early only if the deadline is strictly
// later than the given date, so equality counts as not early.
TEST(StreakCountdownContentState, EndedEarly) {
    const Date date = Date::withTimeIntervalSince1970(1000);
    struct Case {
        const char* name;
        std::optional<bool> isEarlyEnd;
        double deadlineOffset;
        bool endedEarly;
    };
    constexpr Case cases[] = {
        {"flag_false_deadline_ahead", false, 60, false},
        {"flag_true_deadline_passed", true, -60, true},
        {"no_flag_deadline_equal", std::nullopt, 0, false},
        {"no_flag_deadline_one_second_later", std::nullopt, 1, true},
        {"no_flag_deadline_passed", std::nullopt, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = baseState();
        state.isEarlyEnd = c.isEarlyEnd;
        state.deadline = date + c.deadlineOffset;
        EXPECT_EQ(state.endedEarly(date), c.endedEarly);
    }
}

TEST(StreakCountdownContentState, EqualityAndHashCoverEveryField) {
    std::unordered_set<ContentState> states;
    states.insert(baseState());
    // One variant for each field, differing from the base in that field alone. A new field needs
    // another variant here and a higher count below.
    auto variants = std::vector<ContentState>(10, baseState());
    // Both deadlines would encode as 90, yet the states must differ: equality uses the exact time,
    // not the rounded one.
    variants[0].deadline = variants[0].deadline + 0.001;
    variants[1].streakCount = 5;
    variants[2].artBucket = 3;
    variants[3].civilDay = "2023-11-15";
    variants[4].revision = 2;
    // A present false is not the same as no value. The zeros and the empty metadata below rest on
    // the same distinction.
    variants[5].isFinal = false;
    variants[6].isEarlyEnd = false;
    variants[7].repairLessons = 0;
    variants[8].repairStreakCount = 0;
    variants[9].cioMetadata = LiveActivityMetadata{};
    for (const auto& variant : variants) {
        EXPECT_NE(variant, baseState());
        states.insert(variant);
    }
    // The base state plus ten variants, all distinct from one another.
    EXPECT_EQ(states.size(), 11u);
    // Looks up a freshly built copy, which is found only if equal states also hash alike.
    EXPECT_TRUE(states.contains(baseState()));
}

// Only cioInstanceId is required. A null userId reads as absent, unknown keys are skipped, and an
// absent userId is left out when encoding.
TEST(StreakCountdownActivityAttributes, Coding) {
    EXPECT_EQ(decoded<StreakCountdownActivityAttributes>(R"({"cioInstanceId":"c1"})"),
              (StreakCountdownActivityAttributes{.cioInstanceId = "c1"}));
    EXPECT_EQ(decoded<StreakCountdownActivityAttributes>(R"({"cioInstanceId":"c1","userId":null,"x":2})"),
              (StreakCountdownActivityAttributes{.cioInstanceId = "c1"}));
    constexpr const char* full = R"({"cioInstanceId":"c1","userId":"u1"})";
    const auto attributes = decoded<StreakCountdownActivityAttributes>(full);
    EXPECT_EQ(attributes, (StreakCountdownActivityAttributes{.cioInstanceId = "c1", .userId = "u1"}));
    EXPECT_EQ(encoded(attributes), full);
    EXPECT_EQ(encoded(StreakCountdownActivityAttributes{.cioInstanceId = ""}), R"({"cioInstanceId":""})");

    using Kind = DecodingError::Kind;
    expectDecodingFailure<StreakCountdownActivityAttributes>(R"({"userId":"u1"})", Kind::keyNotFound, "cioInstanceId");
    expectDecodingFailure<StreakCountdownActivityAttributes>(R"({"cioInstanceId":3})", Kind::typeMismatch,
                                                             "cioInstanceId");
}
