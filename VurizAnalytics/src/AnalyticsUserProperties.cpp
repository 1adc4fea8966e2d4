#include "VurizAnalytics/AnalyticsUserProperties.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Foundation/Description.h"

namespace VurizAnalytics {
namespace {

// Returns the date in UTC as "yyyy-MM-dd HH:mm:ss +0000" (whole seconds, rounded down).
std::string dateDescription(Foundation::Date date) {
    const double seconds = std::floor(date.timeIntervalSince1970());
    if (!(std::fabs(seconds) < 1e15)) return Foundation::description(date.timeIntervalSince1970());
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    std::array<char, 64> text{};
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S +0000", &parts) == 0) {
        return Foundation::description(date.timeIntervalSince1970());
    }
    return text.data();
}

// Returns the date in UTC as "yyyy-MM-ddTHH:mm:ss.SSSZ".
std::string isoText(Foundation::Date date) {
    const double interval = date.timeIntervalSince1970();
    if (!(std::fabs(interval) < 1e15)) return Foundation::description(interval);
    const double seconds = std::floor(interval);
    const auto millis = static_cast<int>(std::lround((interval - seconds) * 1000.0));
    const auto time = static_cast<std::time_t>(seconds) + (millis >= 1000 ? 1 : 0);
    std::tm parts{};
    std::array<char, 64> text{};
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &parts) == 0) {
        return Foundation::description(interval);
    }
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), ".%03dZ", millis % 1000);
    return std::string(text.data()) + fraction.data();
}

}  // namespace

std::string notificationAuthorizationStatusText(std::int64_t rawValue) {
    switch (rawValue) {
        case 0:
            return "notDetermined";
        case 1:
            return "denied";
        case 2:
            return "authorized";
        case 3:
            return "provisional";
        case 4:
            return "ephemeral";
        default:
            return "unknown";
    }
}

Foundation::AnyValue::Dictionary traits(const AnalyticsUserProperties& properties) {
    Foundation::AnyValue::Dictionary result;
    if (properties.isPremiumUser) result.emplace("premium", *properties.isPremiumUser);
    if (properties.firstPremiumPurchaseDate)
        result.emplace("firstPremiumPurchase", isoText(*properties.firstPremiumPurchaseDate));
    if (properties.notificationAuthorizationStatus) {
        result.emplace("notifAuthStatus",
                       notificationAuthorizationStatusText(*properties.notificationAuthorizationStatus));
    }
    if (properties.advertisingIdentifier) result.emplace("idfa", *properties.advertisingIdentifier);
    return result;
}

std::string description(const AnalyticsUserProperties& properties) {
    std::string text = "AnalyticsUserProperties(isPremiumUser: ";
    text += Foundation::optionalDescription(properties.isPremiumUser);
    text += ", firstPremiumPurchaseDate: ";
    text += properties.firstPremiumPurchaseDate
                ? "Optional(" + dateDescription(*properties.firstPremiumPurchaseDate) + ")"
                : std::string("nil");
    text += ", notificationAuthorizationStatus: ";
    text += Foundation::optionalDescription(properties.notificationAuthorizationStatus);
    text += ", advertisingIdentifier: ";
    text += Foundation::optionalDescription(properties.advertisingIdentifier);
    return text + ")";
}

}  // namespace VurizAnalytics
