// RecordingAppEventsClient: an app-events client for tests that keeps every call in memory, in
// call order. Thread-safe.
//
//   auto client = std::make_shared<AppEvents::testing::RecordingAppEventsClient>();
//   ...; EXPECT_EQ(client->loggedEvents().size(), 1u);
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AppEvents/AppEventsClient.h"

namespace AppEvents::testing {

// Each method takes the one mutex, and the getters return copies, so a test can walk through a
// result while other threads go on logging. Launches, activations and events are stored apart, so
// order is kept within a kind but not between kinds.
class RecordingAppEventsClient final : public AppEventsClient {
public:
    struct LoggedEvent {
        EventName name;
        std::optional<double> valueToSum;
        Parameters parameters;
        std::optional<std::string> accessToken;

        // Compares all four fields, so an event without a value differs from one with value 0.
        friend bool operator==(const LoggedEvent&, const LoggedEvent&) = default;
    };
    struct Launch {
        // Not owned: it serves to check which application was handed over and is valid only as
        // long as that object lives.
        UIKit::UIApplication* application;
        LaunchOptions launchOptions;
    };

    void handleLaunch(UIKit::UIApplication& application, const LaunchOptions& launchOptions) override {
        std::lock_guard lock(mutex_);
        launches_.push_back({&application, launchOptions});
    }
    void activateApp() override {
        std::lock_guard lock(mutex_);
        ++activations_;
    }
    void logEvent(const EventName& name, std::optional<double> valueToSum, const Parameters& parameters,
                  const std::optional<std::string>& accessToken) override {
        std::lock_guard lock(mutex_);
        loggedEvents_.push_back({name, valueToSum, parameters, accessToken});
    }

    std::vector<Launch> launches() const {
        std::lock_guard lock(mutex_);
        return launches_;
    }
    int activations() const {
        std::lock_guard lock(mutex_);
        return activations_;
    }
    std::vector<LoggedEvent> loggedEvents() const {
        std::lock_guard lock(mutex_);
        return loggedEvents_;
    }
    // Returns the number of calls of any kind.
    std::size_t callCount() const {
        // Adds the stores up directly under one lock, as calling the getters would lock the same
        // mutex twice. One launch, two activations and three events give 6.
        std::lock_guard lock(mutex_);
        return launches_.size() + static_cast<std::size_t>(activations_) + loggedEvents_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Launch> launches_;
    int activations_ = 0;
    std::vector<LoggedEvent> loggedEvents_;
};

}  // namespace AppEvents::testing
