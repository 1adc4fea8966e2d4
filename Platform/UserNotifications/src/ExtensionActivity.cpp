// Background activities that keep the extension's process alive after delivery.
#include "UserNotifications/ExtensionActivity.h"

#include <condition_variable>
#include <mutex>

namespace UserNotifications {

namespace {
struct Registry {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t running = 0;
    bool ending = false;  // the host is ending the process: `beginUnlessEnding` starts nothing
};
Registry& registry() {
    static Registry* instance = new Registry;  // outlives every activity, even at exit
    return *instance;
}
}  // namespace

std::shared_ptr<ExtensionActivity> ExtensionActivity::begin(std::string name) {
    {
        std::lock_guard lock(registry().mutex);
        ++registry().running;
    }
    return std::shared_ptr<ExtensionActivity>(new ExtensionActivity(std::move(name)));
}

std::shared_ptr<ExtensionActivity> ExtensionActivity::beginUnlessEnding(std::string name) {
    {
        std::lock_guard lock(registry().mutex);
        if (registry().ending) return nullptr;
        ++registry().running;
    }
    return std::shared_ptr<ExtensionActivity>(new ExtensionActivity(std::move(name)));
}

ExtensionActivity::~ExtensionActivity() { end(); }

void ExtensionActivity::end() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (ended_) return;
    ended_ = true;
    --r.running;
    if (r.running == 0) r.idle.notify_all();
}

std::size_t ExtensionActivity::runningCount() {
    std::lock_guard lock(registry().mutex);
    return registry().running;
}

bool ExtensionActivity::endWhenIdle(Dispatch::Instant deadline) {
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    // Under the lock that counts the activities: none can start between the last check and the end.
    for (;;) {
        if (r.running == 0) break;
        const auto now = Dispatch::MonotonicClock::now();
        if (now >= deadline) break;
        // The condition variable's clock stops while the machine sleeps, and the monotonic boot clock
        // does not: a deadline that passes during a sleep is seen within a slice. An activity's end
        // wakes the wait at once, so a slice costs a wake only while work is still running.
        r.idle.wait_for(lock, std::min<Dispatch::Duration>(deadline - now, std::chrono::seconds(1)));
    }
    r.ending = true;
    return r.running == 0;
}

void ExtensionActivity::resume() {
    std::lock_guard lock(registry().mutex);
    registry().ending = false;
}

}  // namespace UserNotifications
