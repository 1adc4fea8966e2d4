/*
 * Provides the process's client, which keeps a launch flag and two counters and ignores the
 * arguments of every call. Atomics take the place of a lock.
 */
#include "AppEvents/AppEventsClient.h"

#include <atomic>

namespace AppEvents {
namespace {

class LocalAppEventsClient final : public AppEventsClient {
public:
    void handleLaunch(UIKit::UIApplication&, const LaunchOptions&) override { launchHandled_ = true; }
    void activateApp() override { ++activations_; }
    void logEvent(const EventName&, std::optional<double>, const Parameters&,
                  const std::optional<std::string>&) override {
        ++loggedEvents_;
    }

    // The three loads are separate, so calls running meanwhile may show in one count and not in
    // another.
    Counts counts() const { return {launchHandled_.load(), activations_.load(), loggedEvents_.load()}; }

private:
    std::atomic<bool> launchHandled_{false};
    std::atomic<std::int64_t> activations_{0};
    std::atomic<std::int64_t> loggedEvents_{0};
};

// Returns the concrete type because `counts()` isn't part of the client interface; `shared()` and
// `sharedCounts()` both go through here and so see the same object.
std::shared_ptr<LocalAppEventsClient> localClient() {
    static const auto client = std::make_shared<LocalAppEventsClient>();
    return client;
}

}  // namespace

std::shared_ptr<AppEventsClient> AppEventsClient::shared() { return localClient(); }

AppEventsClient::Counts AppEventsClient::sharedCounts() { return localClient()->counts(); }

}  // namespace AppEvents
