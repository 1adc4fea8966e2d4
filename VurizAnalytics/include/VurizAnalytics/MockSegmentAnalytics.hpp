// MockSegmentAnalytics: the recording stand-in for the analytics-pipeline client. It sends nothing
// anywhere.
//
// Every call is recorded in call order in its own list; identify also sets the user id and traits
// the getters answer, reset counts itself and clears them (the anonymous id and the lists stay).
// User activities are recorded as handed over, without any gating. The anonymous id, user id and
// traits can be assigned. Not synchronised: one thread at a time.
//
//   MockSegmentAnalytics segment;
//   segment.identify("u1", std::nullopt);
//   segment.reset();   // identifies().size() == 1, resetCount == 1, no user id
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/SegmentAnalyticsTracking.hpp"

namespace VurizAnalytics {

class MockSegmentAnalytics final : public SegmentAnalyticsTracking {
public:
    // One identify call.
    struct Identify {
        std::string userId;
        OptionalAnalyticsParameters traits;

        friend bool operator==(const Identify&, const Identify&) = default;
    };
    // One track call.
    struct Track {
        std::string name;
        OptionalAnalyticsParameters properties;
        OptionalAnalyticsParameters options;

        friend bool operator==(const Track&, const Track&) = default;
    };
    // One screen call.
    struct Screen {
        std::string name;
        OptionalAnalyticsParameters properties;

        friend bool operator==(const Screen&, const Screen&) = default;
    };

    MockSegmentAnalytics() = default;

    // What the getters answer; assignable.
    std::string anonymousIdValue;
    std::optional<std::string> userIdValue;
    OptionalAnalyticsParameters traitsValue;

    // Returns the calls recorded so far, in order.
    const std::vector<Identify>& identifies() const { return identifies_; }
    const std::vector<std::string>& aliases() const { return aliases_; }
    std::int64_t resetCount() const { return resetCount_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<Screen>& screens() const { return screens_; }
    const std::vector<std::shared_ptr<Foundation::NSUserActivity>>& continuedActivities() const {
        return continuedActivities_;
    }
    const std::vector<std::shared_ptr<const Foundation::Error>>& registrationFailures() const {
        return registrationFailures_;
    }

    std::string anonymousId() const override { return anonymousIdValue; }
    std::optional<std::string> userId() const override { return userIdValue; }
    OptionalAnalyticsParameters traits() const override { return traitsValue; }

    // Records the call and sets the user id and traits to the given values.
    void identify(const std::string& userId, const OptionalAnalyticsParameters& traits) override;
    void alias(const std::string& newId) override;
    // Counts the call and clears the user id and traits.
    void reset() override;
    void track(const std::string& name, const OptionalAnalyticsParameters& properties,
               const OptionalAnalyticsParameters& options) override;
    void screen(const std::string& name, const OptionalAnalyticsParameters& properties) override;
    void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) override;
    void failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error) override;

private:
    std::vector<Identify> identifies_;
    std::vector<std::string> aliases_;
    std::int64_t resetCount_ = 0;
    std::vector<Track> tracks_;
    std::vector<Screen> screens_;
    std::vector<std::shared_ptr<Foundation::NSUserActivity>> continuedActivities_;
    std::vector<std::shared_ptr<const Foundation::Error>> registrationFailures_;
};

}  // namespace VurizAnalytics
