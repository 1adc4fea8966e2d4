#include "VurizAnalytics/AnalyticsUserProperties.hpp"

#include <array>
#include <cmath>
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

}  // namespace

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
