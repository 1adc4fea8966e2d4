/*
 * Checks the two renderings of AnalyticsUserProperties, a debug text that names unset fields and a
 * trait dictionary that leaves them out, together with the texts for the notification status.
 */
#include "VurizAnalytics/AnalyticsUserProperties.hpp"

#include <gtest/gtest.h>

using VurizAnalytics::AnalyticsUserProperties;

TEST(AnalyticsUserProperties, DescriptionNamesEveryField) {
    EXPECT_EQ(description(AnalyticsUserProperties{}),
              "AnalyticsUserProperties(isPremiumUser: nil, firstPremiumPurchaseDate: nil, "
              "notificationAuthorizationStatus: nil, advertisingIdentifier: nil)");
    // The extra 0.75 seconds does not appear in the text, which stops at whole seconds.
    const AnalyticsUserProperties all{
        .isPremiumUser = false,
        .firstPremiumPurchaseDate = Foundation::Date::withTimeIntervalSince1970(1709647629.75),
        .notificationAuthorizationStatus = 2,
        .advertisingIdentifier = "00000000-0000-0000-0000-000000000000",
    };
    EXPECT_EQ(description(all),
              "AnalyticsUserProperties(isPremiumUser: Optional(false), "
              "firstPremiumPurchaseDate: Optional(2024-03-05 14:07:09 +0000), "
              "notificationAuthorizationStatus: Optional(2), "
              "advertisingIdentifier: Optional(\"00000000-0000-0000-0000-000000000000\"))");
}

// Half a second before the epoch has to fall into 23:59:59 of the day before; cutting the fraction
// off toward zero would give 1970-01-01 00:00:00.
TEST(AnalyticsUserProperties, DateBeforeTheEpochRoundsDown) {
    const AnalyticsUserProperties early{.firstPremiumPurchaseDate = Foundation::Date::withTimeIntervalSince1970(-0.5)};
    EXPECT_NE(description(early).find("Optional(1969-12-31 23:59:59 +0000)"), std::string::npos);
}

TEST(AnalyticsUserProperties, TraitsHoldOnlyTheKnownFacts) {
    using Foundation::AnyValue;
    EXPECT_TRUE(traits(AnalyticsUserProperties{}).empty());
    // A known false is a fact and gives a trait; only an unset field is left out.
    EXPECT_EQ(traits(AnalyticsUserProperties{.isPremiumUser = false}), (AnyValue::Dictionary{{"premium", false}}));
    const AnalyticsUserProperties all{
        .isPremiumUser = true,
        .firstPremiumPurchaseDate = Foundation::Date::withTimeIntervalSince1970(1709647629.75),
        .notificationAuthorizationStatus = 3,
        .advertisingIdentifier = "00000000-0000-0000-0000-000000000000",
    };
    // Here the date keeps its fraction as milliseconds, .75 becoming .750, and status 3 is sent as
    // its text.
    EXPECT_EQ(traits(all), (AnyValue::Dictionary{{"premium", true},
                                                 {"firstPremiumPurchase", "2024-03-05T14:07:09.750Z"},
                                                 {"notifAuthStatus", "provisional"},
                                                 {"idfa", "00000000-0000-0000-0000-000000000000"}}));
}

TEST(AnalyticsUserProperties, AuthorizationStatusTexts) {
    const char* texts[] = {"notDetermined", "denied", "authorized", "provisional", "ephemeral", "unknown", "unknown"};
    // Values outside 0 to 4 map to unknown, checked just above the range with 5 and below it with
    // -1.
    const std::int64_t raws[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(VurizAnalytics::notificationAuthorizationStatusText(raws[i]), texts[i]) << raws[i];
}
