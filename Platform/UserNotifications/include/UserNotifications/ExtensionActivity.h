// ExtensionActivity: background work an extension still does after it has delivered (an upload
// of analytics, a delivery receipt). The host keeps the process alive, within the extension's time
// limit, until every activity has ended, as the system lets an extension finish such work.
//
//   auto activity = UserNotifications::ExtensionActivity::begin("analytics flush");
//   client->flush([activity] { activity->end(); });
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Dispatch/Scheduler.h"

namespace UserNotifications {

class ExtensionActivity {
public:
    // Starts an activity; it ends at `end()` or when the last reference goes.
    static std::shared_ptr<ExtensionActivity> begin(std::string name);
    ~ExtensionActivity();
    ExtensionActivity(const ExtensionActivity&) = delete;
    ExtensionActivity& operator=(const ExtensionActivity&) = delete;

    void end();
    const std::string& name() const { return name_; }

    // Returns how many activities are running.
    static std::size_t runningCount();
    // Waits until no activity runs or the monotonic clock reaches `deadline`; returns whether none runs.
    static bool waitUntilIdle(Dispatch::Instant deadline);

private:
    explicit ExtensionActivity(std::string name) : name_(std::move(name)) {}
    std::string name_;
    bool ended_ = false;
};

}  // namespace UserNotifications
