/*
 * Checks the JSON form of metadata, how its values are told apart, the rounding and range of Unix
 * seconds, and the links that the standard resolver opens. The tests need no server or set-up and
 * share no state.
 */
#include "CustomerMessaging/LiveActivity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "CustomerMessaging/LiveActivityMetadata.h"
#include "CustomerMessaging/UnixSecondsDate.h"
#include "Foundation/Date.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

using CustomerMessaging::LiveActivityLinks;
using CustomerMessaging::LiveActivityMetadata;
using CustomerMessaging::UnixSecondsDate;
using Foundation::Date;

TEST(LiveActivityMetadata, CodingOmitsAbsentFields) {
    const Foundation::JSONEncoder encoder;
    const Foundation::JSONDecoder decoder;
    EXPECT_EQ(encoder.encodeToString(LiveActivityMetadata{}), "{}");
    constexpr const char* full = R"({"deliveryId":"d","deliveryToken":"t","deepLink":"vuriz://streak"})";
    const auto metadata = decoder.decode<LiveActivityMetadata>(full);
    EXPECT_EQ(metadata, (LiveActivityMetadata{.deliveryId = "d", .deliveryToken = "t", .deepLink = "vuriz://streak"}));
    // Compares the whole string, so the order of the keys and the unescaped slashes are checked
    // too.
    EXPECT_EQ(encoder.encodeToString(metadata), full);
    // An explicit null reads the same as a missing key.
    EXPECT_EQ(decoder.decode<LiveActivityMetadata>(R"({"deliveryToken":null})"), LiveActivityMetadata{});
}

TEST(LiveActivityMetadata, AbsentAndEmptyHashApart) {
    // Each value differs from the first in one field that is empty instead of absent.
    const std::unordered_set<LiveActivityMetadata> set{LiveActivityMetadata{}, LiveActivityMetadata{.deliveryId = ""},
                                                       LiveActivityMetadata{.deliveryToken = ""},
                                                       LiveActivityMetadata{.deepLink = ""}};
    EXPECT_EQ(set.size(), 4u);
}

TEST(UnixSecondsDate, WholeSecondsRoundHalfAwayFromZero) {
    struct Case {
        double seconds;
        std::optional<std::int64_t> whole;
    };
    // The halves show rounding away from zero on both sides. 2^63 is about 9.223e18, so 9.2e18
    // still fits, while 9.3e18 and its negative give none.
    const Case cases[] = {{1.5, 2},
                          {-0.5, -1},
                          {0.4, 0},
                          {-2.5, -3},
                          {9.2e18, std::int64_t{9'200'000'000'000'000'000}},
                          {9.3e18, std::nullopt},
                          {-9.3e18, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(UnixSecondsDate::wholeSecondsSince1970(Date::withTimeIntervalSince1970(c.seconds)), c.whole);
    }
    // A bare number is the whole document here, and a negative one means a date before 1970.
    EXPECT_EQ(Foundation::JSONDecoder().decode<UnixSecondsDate>("-7").wrappedValue,
              Date::withTimeIntervalSince1970(-7));
}

TEST(LiveActivityLinks, StandardOpensAValidDeepLink) {
    const auto& links = LiveActivityLinks::standard();
    EXPECT_EQ(links.liveActivityLink(std::nullopt), std::nullopt);
    EXPECT_EQ(links.liveActivityLink(LiveActivityMetadata{.deliveryId = "d"}), std::nullopt);
    EXPECT_EQ(links.liveActivityLink(LiveActivityMetadata{.deepLink = "not a link"}), std::nullopt);
    const auto link = links.liveActivityLink(LiveActivityMetadata{.deepLink = "vuriz://streak?a=1"});
    // Stops the test here when there is no link, as the next line dereferences it.
    ASSERT_TRUE(link);
    EXPECT_EQ(link->absoluteString(), "vuriz://streak?a=1");
}
