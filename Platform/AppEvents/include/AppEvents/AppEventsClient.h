// AppEventsClient: the social platform's app-events client, as the app reaches it.
//
// Three calls: the hand-over of the finished launch (application and launch options), the
// activation of the app, and logging one event (name, optional value to sum, parameters keyed by
// the client's parameter names, optional access token). What the client does with them is its own
// business: none reports a failure. Event and parameter names are text wrappers, so a plain string
// never passes for one by accident. `shared()` is the process's client; code that logs events takes
// a client by injection so tests can hand in `AppEvents::testing::RecordingAppEventsClient`.
//
//   client->logEvent(AppEvents::EventName("Purchased"), 4.99, {{AppEvents::ParameterName("currency"), "EUR"}}, std::nullopt);
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/AnyValue.h"

namespace UIKit {
class UIApplication;
}

namespace AppEvents {

// The name of an app event, as the client takes it.
struct EventName {
    std::string rawValue;

    explicit EventName(std::string name) : rawValue(std::move(name)) {}

    friend auto operator<=>(const EventName&, const EventName&) = default;
};

// The name of an event parameter, as the client takes it.
struct ParameterName {
    std::string rawValue;

    explicit ParameterName(std::string name) : rawValue(std::move(name)) {}

    friend auto operator<=>(const ParameterName&, const ParameterName&) = default;
};

// Event parameters keyed by the client's parameter names, in name order.
using Parameters = std::map<ParameterName, Foundation::AnyValue>;

// The options the app was launched with (none for a plain launch).
using LaunchOptions = std::optional<Foundation::AnyValue::Dictionary>;

class AppEventsClient {
public:
    virtual ~AppEventsClient() = default;

    // Hands over the finished launch of `application` with its options. Main thread.
    virtual void handleLaunch(UIKit::UIApplication& application, const LaunchOptions& launchOptions) = 0;
    // Tells the client the app became active. Main thread.
    virtual void activateApp() = 0;
    // Logs one event. Any thread.
    virtual void logEvent(const EventName& name, std::optional<double> valueToSum, const Parameters& parameters,
                          const std::optional<std::string>& accessToken) = 0;

    // Returns the process's client. On Linux there is no social platform to report to: it notes that
    // the launch was handed over and counts activations and logged events (see `Counts`), then drops
    // the events. Thread-safe.
    static std::shared_ptr<AppEventsClient> shared();

    // What the shared client has seen so far.
    struct Counts {
        bool launchHandled = false;
        std::int64_t activations = 0;
        std::int64_t loggedEvents = 0;

        friend bool operator==(const Counts&, const Counts&) = default;
    };
    // Returns the counts of the shared client.
    static Counts sharedCounts();
};

}  // namespace AppEvents
