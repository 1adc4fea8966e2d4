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

    // Starts an activity unless the host is ending the process (`endWhenIdle`); null then. Work that
    // a timer starts as the host ends (a retry after a back-off) must not start at all: the process
    // would end midway through it.
    static std::shared_ptr<ExtensionActivity> beginUnlessEnding(std::string name);
    // Returns how many activities are running.
    static std::size_t runningCount();
    // Waits until no activity runs or the monotonic clock reaches `deadline`, then refuses
    // `beginUnlessEnding` until `resume`: the host ends the process. Returns whether none runs.
    static bool endWhenIdle(Dispatch::Instant deadline);
    // Lets `beginUnlessEnding` start activities again: a host starting a run in this process.
    static void resume();

private:
    explicit ExtensionActivity(std::string name) : name_(std::move(name)) {}
    std::string name_;
    bool ended_ = false;
};

}  // namespace UserNotifications
