// AnalyticsUserProperties: facts about the user that the host hands to the analytics layer, which
// turns them into the traits of an identify call. Each fact is optional: an absent one means the
// host has no value for it, never "false" or "empty".
//
// A plain value, made from its four fields in order (designated initialisers) and read-only in use;
// thread-safe to read. `description` gives the text the analytics doubles log.
//
//   AnalyticsUserProperties properties{.isPremiumUser = true, .advertisingIdentifier = "00000000-…"};
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/AnyValue.h"
#include "Foundation/Date.h"

namespace VurizAnalytics {

struct AnalyticsUserProperties {
    std::optional<bool> isPremiumUser;                         // whether the user has a subscription
    std::optional<Foundation::Date> firstPremiumPurchaseDate;  // when the user first bought one
    // The notification authorization status, as its raw value: 0 not determined, 1 denied,
    // 2 authorized, 3 provisional, 4 ephemeral (a later system may add more).
    std::optional<std::int64_t> notificationAuthorizationStatus;
    std::optional<std::string> advertisingIdentifier;  // the system advertising identifier

    friend bool operator==(const AnalyticsUserProperties&, const AnalyticsUserProperties&) = default;
};

// Returns "AnalyticsUserProperties(isPremiumUser: Optional(true), firstPremiumPurchaseDate: nil, …)":
// every field by name in order, a present value as Optional(…) (a date as
// "2024-03-05 14:07:09 +0000", a text quoted), an absent one as nil.
std::string description(const AnalyticsUserProperties& properties);

// Returns the traits of the properties: "premium" (Boolean), "firstPremiumPurchase" (the date as
// ISO 8601 UTC text with milliseconds), "notifAuthStatus" ("notDetermined", "denied", "authorized",
// "provisional", "ephemeral", or "unknown" for another raw value) and "idfa" (unchanged); an absent
// field adds no entry.
Foundation::AnyValue::Dictionary traits(const AnalyticsUserProperties& properties);

// Returns the text of a notification authorization status raw value.
std::string notificationAuthorizationStatusText(std::int64_t rawValue);

// The app's and the system's version texts, which identify traits carry under "ios".
struct AnalyticsAppInfo {
    std::optional<std::string> systemVersion;  // the operating system's version
    std::optional<std::string> appVersion;     // the app's version
    std::optional<std::string> appBuild;       // the app's build number

    friend bool operator==(const AnalyticsAppInfo&, const AnalyticsAppInfo&) = default;
};

}  // namespace VurizAnalytics
