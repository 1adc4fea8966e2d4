/*
 * Records calls in separate lists for later inspection, and keeps the current user id and traits
 * beside that history.
 */
#include "VurizAnalytics/MockSegmentAnalytics.hpp"

namespace VurizAnalytics {

void MockSegmentAnalytics::identify(const std::string& userId, const OptionalAnalyticsParameters& traits) {
    identifies_.push_back({userId, traits});
    // The current identity is replaced as a whole, so identifying without traits also clears the
    // earlier ones.
    userIdValue = userId;
    traitsValue = traits;
}

void MockSegmentAnalytics::alias(const std::string& newId) { aliases_.push_back(newId); }

// Clears just the current identity and counts the call. The recorded lists stay, so calls made
// before a reset can still be read.
void MockSegmentAnalytics::reset() {
    ++resetCount_;
    userIdValue.reset();
    traitsValue.reset();
}

void MockSegmentAnalytics::track(const std::string& name, const OptionalAnalyticsParameters& properties,
                                 const OptionalAnalyticsParameters& options) {
    tracks_.push_back({name, properties, options});
}

void MockSegmentAnalytics::screen(const std::string& name, const OptionalAnalyticsParameters& properties) {
    screens_.push_back({name, properties});
}

void MockSegmentAnalytics::continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) {
    continuedActivities_.push_back(activity);
}

void MockSegmentAnalytics::failedToRegisterForRemoteNotifications(
    const std::shared_ptr<const Foundation::Error>& error) {
    registrationFailures_.push_back(error);
}

}  // namespace VurizAnalytics
