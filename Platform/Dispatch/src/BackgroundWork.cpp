#include "Dispatch/BackgroundWork.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace Dispatch {

namespace {

struct Ends {
    std::mutex mutex;
    std::vector<std::function<void()>> ends;
    bool ended = false;
};

Ends& ends() {
    static auto* instance = new Ends;  // outlives the static objects: a part may register as they go
    return *instance;
}

// The instant of `backgroundWorkDeadline`, as nanoseconds on `MonotonicClock`: read by the threads of
// the background work as they go.
std::atomic<Duration::rep> deadlineNanoseconds{Instant::max().time_since_epoch().count()};

}  // namespace

void atBackgroundWorkEnd(std::function<void()> end) {
    {
        std::lock_guard lock(ends().mutex);
        if (!ends().ended) {
            ends().ends.push_back(std::move(end));
            return;
        }
    }
    end();
}

void endBackgroundWork() {
    std::vector<std::function<void()>> taken;
    {
        std::lock_guard lock(ends().mutex);
        ends().ended = true;
        taken.swap(ends().ends);
    }
    for (auto end = taken.rbegin(); end != taken.rend(); ++end) (*end)();
}

Instant backgroundWorkDeadline() noexcept { return Instant(Duration(deadlineNanoseconds.load())); }

BackgroundWorkDeadline::BackgroundWorkDeadline(Instant deadline) noexcept
    : replaced_(Instant(Duration(deadlineNanoseconds.exchange(deadline.time_since_epoch().count())))) {}

BackgroundWorkDeadline::~BackgroundWorkDeadline() { deadlineNanoseconds.store(replaced_.time_since_epoch().count()); }

}  // namespace Dispatch
