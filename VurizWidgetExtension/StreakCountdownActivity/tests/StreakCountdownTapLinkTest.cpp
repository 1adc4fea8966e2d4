/*
 * Checks the links a tap on the countdown opens and the analytics data they carry. A content state
 * becomes an analytics card, the card is appended to a link as query items, and the same items are
 * parsed back into a card. The tests follow that path in both directions, including encoding,
 * duplicate items and numbers that do not fit. The last test covers the choice between a messaging
 * deep link and the app's own link. The raw values of the end reasons are pinned as well.
 */
#include "StreakCountdownActivity/StreakCountdownTapLink.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Foundation/RawValue.h"
#include "StreakCountdownActivity/StreakCountdownAnalyticsCard.h"
#include "StreakCountdownActivity/StreakCountdownEndReason.h"
#include "support/Printers.h"

using CustomerMessaging::LiveActivityLinks;
using CustomerMessaging::LiveActivityMetadata;
using Foundation::Date;
using Foundation::URL;
using StreakCountdownActivity::StreakCountdownActivityAttributes;
using StreakCountdownActivity::StreakCountdownAnalyticsCard;
using StreakCountdownActivity::StreakCountdownEndReason;
using ContentState = StreakCountdownActivityAttributes::ContentState;
namespace TapLink = StreakCountdownActivity::StreakCountdownTapLink;

namespace {

// Throws on text that does not parse, so a mistyped literal fails the test with that text instead
// of dereferencing an empty optional.
URL link(const char* text) {
    auto url = URL::fromString(text);
    if (!url) throw std::invalid_argument(text);
    return *url;
}

// Keeps an absent URL distinct from an empty string, so results can be compared with either a
// literal or nullopt.
std::optional<std::string> text(const std::optional<URL>& url) {
    if (!url) return std::nullopt;
    return url->absoluteString();
}

// The bucket comes first here but the streak count comes first in make. Both are 64-bit integers,
// so swapping them would compile without complaint.
ContentState state(std::int64_t artBucket, std::int64_t streakCount) {
    return ContentState::make(Date::withTimeIntervalSince1970(90), streakCount, artBucket, "2024-05-01", 1);
}

}  // namespace

TEST(StreakCountdownAnalyticsCard, SceneNameAndCountFromState) {
    struct Case {
        const char* name;
        ContentState state;
        StreakCountdownAnalyticsCard card;
    };
    // Works on a copy of the state, so each row gets its own final version. Lessons decide whether
    // it is a repair; the repair count is set separately to show when it is used.
    auto final = [](ContentState s, std::optional<std::int64_t> lessons, std::optional<std::int64_t> repairCount) {
        s.isFinal = true;
        s.repairLessons = lessons;
        s.repairStreakCount = repairCount;
        return s;
    };
    auto notFinal = state(5, 4);
    notFinal.isFinal = false;
    notFinal.repairLessons = 2;
    notFinal.repairStreakCount = 9;
    // The repair streak count replaces the ordinary one only in a repair: 12 is shown instead of
    // 0, but with no repair count the card keeps 0. The lost row also carries 12 and still reports
    // 0. Buckets outside the known scenes report scene_1, in line with the artwork.
    const Case cases[] = {
        {"scene_1", state(0, 4), {"scene_1", "2024-05-01", 4}},
        {"scene_5", state(4, 4), {"scene_5", "2024-05-01", 4}},
        {"frozen_1", state(5, 4), {"frozen_1", "2024-05-01", 4}},
        {"frozen_2", state(6, 4), {"frozen_2", "2024-05-01", 4}},
        {"frozen_3", state(7, 4), {"frozen_3", "2024-05-01", 4}},
        {"bucket_8", state(8, 4), {"scene_1", "2024-05-01", 4}},
        {"bucket_9", state(9, 4), {"scene_1", "2024-05-01", 4}},
        {"bucket_minus_1", state(-1, 4), {"scene_1", "2024-05-01", 4}},
        {"not_final_ignores_repair", notFinal, {"frozen_1", "2024-05-01", 4}},
        {"repair_zero_lessons", final(state(2, 3), 0, std::nullopt), {"final_repair", "2024-05-01", 3}},
        {"repair_count_shown", final(state(2, 0), 1, 12), {"final_repair", "2024-05-01", 12}},
        {"repair_count_absent", final(state(2, 0), 1, std::nullopt), {"final_repair", "2024-05-01", 0}},
        {"lost", final(state(2, 0), std::nullopt, 12), {"final_lost", "2024-05-01", 0}},
        {"frozen", final(state(2, 3), std::nullopt, std::nullopt), {"final_frozen", "2024-05-01", 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreakCountdownAnalyticsCard(c.state), c.card);
    }
}

TEST(StreakCountdownEndReason, RawValuesMatchExactly) {
    using Foundation::fromRawValue;
    EXPECT_EQ(Foundation::allRawValueEntries<StreakCountdownEndReason>().size(), 6u);
    // The round trip over the entries would also reveal two reasons sharing one raw value, because
    // a lookup can return just one of them.
    for (const auto& entry : Foundation::allRawValueEntries<StreakCountdownEndReason>()) {
        EXPECT_EQ(fromRawValue<StreakCountdownEndReason>(entry.rawValue), entry.value);
    }
    EXPECT_EQ(Foundation::rawValue(StreakCountdownEndReason::signedOut), "signed_out");
    EXPECT_EQ(Foundation::rawValue(StreakCountdownEndReason::endedByServer), "ended_by_server");
    // Lookup goes by raw value, not by enumerator name, so signedOut is unknown although
    // signed_out exists.
    EXPECT_EQ(fromRawValue<StreakCountdownEndReason>("signedOut"), std::nullopt);
    EXPECT_EQ(fromRawValue<StreakCountdownEndReason>("Completed"), std::nullopt);
}

TEST(StreakCountdownTapLink, BuildAndReadCardId) {
    EXPECT_EQ(text(TapLink::url("abc")), "vuriz-streak-countdown://open?vuriz_card_id=abc");
    // An empty id yields no link rather than one with an empty item.
    EXPECT_EQ(TapLink::url(""), std::nullopt);
    // These ids contain characters with a meaning in URLs. Without escaping, "x&vuriz_card_id=y"
    // would split into two items and read back as "x".
    for (const char* id : {"a b", "x&vuriz_card_id=y", "p+q=r#s", "ü/?"}) {
        SCOPED_TRACE(id);
        const auto built = TapLink::url(id);
        ASSERT_TRUE(built);
        EXPECT_EQ(TapLink::cardId(*built), id);
    }
}

TEST(StreakCountdownTapLink, Recognition) {
    struct Case {
        const char* name;
        const char* url;
        bool isTapLink;
        std::optional<std::string> cardId;
    };
    // The scheme alone decides recognition, compared with letter case, and the host is ignored.
    // The first matching item settles the id even if it has no value, so a later "b" is not used.
    // An empty value gives "", which differs from a missing one. Links with another scheme give no
    // id although the item is there.
    const Case cases[] = {
        {"other_host", "vuriz-streak-countdown://other?vuriz_card_id=x", true, "x"},
        {"first_item_wins", "vuriz-streak-countdown://open?vuriz_card_id=a&vuriz_card_id=b", true, "a"},
        {"item_without_value", "vuriz-streak-countdown://open?vuriz_card_id&vuriz_card_id=b", true, std::nullopt},
        {"empty_value", "vuriz-streak-countdown://open?vuriz_card_id=", true, ""},
        {"no_query", "vuriz-streak-countdown://open", true, std::nullopt},
        {"other_item", "vuriz-streak-countdown://open?card=x", true, std::nullopt},
        {"scheme_letter_case", "Vuriz-Streak-Countdown://open?vuriz_card_id=x", false, std::nullopt},
        {"other_scheme", "vuriz://open?vuriz_card_id=x", false, std::nullopt},
        {"no_scheme", "open?vuriz_card_id=x", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TapLink::isTapLink(link(c.url)), c.isTapLink);
        EXPECT_EQ(TapLink::cardId(link(c.url)), c.cardId);
    }
}

TEST(StreakCountdownTapLink, AppendingAnalyticsKeepsOwnItemsFirstAndReplacesStaleOnes) {
    const StreakCountdownAnalyticsCard card("scene_2", "2024-05-01", 7);
    // Existing items keep their place, and the analytics items follow in a fixed order.
    EXPECT_EQ(text(TapLink::appendingAnalytics(card, link("vuriz-streak-countdown://open?vuriz_card_id=abc"))),
              "vuriz-streak-countdown://open?vuriz_card_id=abc&vuriz_scene=scene_2&vuriz_civil_day=2024-05-01"
              "&vuriz_streak_count=7");
    // The query has to go in before the fragment, or it would become part of it. A negative count
    // is written as it stands.
    EXPECT_EQ(text(TapLink::appendingAnalytics(StreakCountdownAnalyticsCard("final_lost", "d", -3),
                                               link("https://x.example/p#f"))),
              "https://x.example/p?vuriz_scene=final_lost&vuriz_civil_day=d&vuriz_streak_count=-3#f");

    // A messaging link that already carries analytics items (once encoded) gets the current values.
    const auto replaced = TapLink::appendingAnalytics(
        card, link("vuriz://streak?vuriz_scene=scene_9&a=%2B1&vuriz%5Fstreak%5Fcount=1&vuriz_civil_day"));
    // Stale items are matched by decoded name, so vuriz%5Fstreak%5Fcount is removed too, as is the
    // one without a value. The unrelated a=%2B1 keeps its escaping, since decoding it would change
    // what the link says.
    EXPECT_EQ(text(replaced),
              "vuriz://streak?a=%2B1&vuriz_scene=scene_2&vuriz_civil_day=2024-05-01&vuriz_streak_count=7");
    EXPECT_EQ(TapLink::analyticsCard(*replaced), card);
}

TEST(StreakCountdownTapLink, AnalyticsCardFromUrl) {
    struct Case {
        const char* name;
        const char* query;
        std::optional<std::int64_t> count;  // none: no card
    };
    // A count is one optional sign followed by digits, and it must fit in 64 bits:
    // 9223372036854775807 is accepted and one more is rejected instead of wrapping. A literal plus
    // stays a plus; were it read as a space, "+7" would fail just as "%207" does.
    const Case cases[] = {
        {"plain", "7", 7},
        {"plus_sign", "%2B7", 7},
        {"literal_plus", "+7", 7},
        {"negative", "-7", -7},
        {"leading_zeros", "007", 7},
        {"int64_max", "9223372036854775807", INT64_MAX},
        {"int64_min", "-9223372036854775808", INT64_MIN},
        {"overflow", "9223372036854775808", std::nullopt},
        {"trailing_letter", "7a", std::nullopt},
        {"empty", "", std::nullopt},
        {"sign_alone", "-", std::nullopt},
        {"two_signs", "+-7", std::nullopt},
        {"space", "%207", std::nullopt},
        {"fraction", "7.0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url =
            link((std::string("vuriz://x?vuriz_scene=scene_1&vuriz_civil_day=2024-05-01&vuriz_streak_count=") + c.query)
                     .c_str());
        const auto card = TapLink::analyticsCard(url);
        if (c.count) {
            EXPECT_EQ(card, StreakCountdownAnalyticsCard("scene_1", "2024-05-01", *c.count));
        } else {
            EXPECT_EQ(card, std::nullopt);
        }
    }
    // A card needs all three items, each with a value. A missing day or a scene without "=" gives
    // no card, while an empty day is accepted.
    EXPECT_EQ(TapLink::analyticsCard(link("vuriz://x")), std::nullopt);
    EXPECT_EQ(TapLink::analyticsCard(link("vuriz://x?vuriz_scene=s&vuriz_streak_count=1")), std::nullopt);
    EXPECT_EQ(TapLink::analyticsCard(link("vuriz://x?vuriz_scene&vuriz_civil_day=d&vuriz_streak_count=1")),
              std::nullopt);
    // The first of two scenes wins, and its %20 is decoded to a space.
    EXPECT_EQ(
        TapLink::analyticsCard(link("vuriz://x?vuriz_scene=a%20b&vuriz_civil_day=&vuriz_streak_count=1&vuriz_scene=c")),
        StreakCountdownAnalyticsCard("a b", "", 1));
}

TEST(StreakCountdownTapLink, WidgetUrl) {
    const StreakCountdownActivityAttributes attributes{.cioInstanceId = "c1", .userId = "u1"};
    auto withDeepLink = state(1, 4);
    withDeepLink.cioMetadata = LiveActivityMetadata{.deliveryId = "d", .deepLink = "vuriz://streak?from=push"};

    EXPECT_EQ(text(TapLink::widgetURL(state(1, 4), attributes)),
              "vuriz-streak-countdown://open?vuriz_card_id=c1&vuriz_scene=scene_2&vuriz_civil_day=2024-05-01"
              "&vuriz_streak_count=4");
    // The deep link replaces the app's own link, so the card id is not added; its own item stays
    // ahead of the analytics.
    EXPECT_EQ(text(TapLink::widgetURL(withDeepLink, attributes)),
              "vuriz://streak?from=push&vuriz_scene=scene_2&vuriz_civil_day=2024-05-01&vuriz_streak_count=4");
    // With neither a deep link nor an instance id there is nothing to open, so no URL is returned.
    EXPECT_EQ(TapLink::widgetURL(state(1, 4), StreakCountdownActivityAttributes{.cioInstanceId = ""}), std::nullopt);
    // A messaging link wins even over an empty instance id.
    EXPECT_TRUE(TapLink::widgetURL(withDeepLink, StreakCountdownActivityAttributes{.cioInstanceId = ""}));

    // This resolver turns down every link, so even a state with a deep link falls back to the
    // app's own URL.
    const auto noLink = LiveActivityLinks::make([](const auto&) { return std::optional<URL>(); });
    EXPECT_EQ(text(TapLink::widgetURL(withDeepLink, attributes, noLink)),
              "vuriz-streak-countdown://open?vuriz_card_id=c1&vuriz_scene=scene_2&vuriz_civil_day=2024-05-01"
              "&vuriz_streak_count=4");
}
