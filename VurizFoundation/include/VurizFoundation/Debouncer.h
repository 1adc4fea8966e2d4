#pragma once
// Debouncer: runs only the last of a burst of requests, `delay` seconds after the main queue handled
// it, on the main thread. Each `debounce` stores its block at once and then, through the main queue,
// cancels the pending delayed call and files a new one, so every scheduled call is cancelled before the
// next is made. `cancel()` drops the pending call (the stored block stays until the next request
// replaces it). The delay runs on the main queue's scheduler (MainQueueTestScope drives it in tests).
// Meant for the main thread; the stored block is guarded so a stray call from elsewhere is no data race.
//
//     auto debouncer = VurizFoundation::Debouncer::create(0.3);
//     debouncer->debounce([] { search(); });

#include <functional>
#include <memory>
#include <mutex>

namespace VurizFoundation {

class Debouncer : public std::enable_shared_from_this<Debouncer> {
public:
    // Returns a debouncer with a quiet time of `delay` seconds.
    static std::shared_ptr<Debouncer> create(double delay);
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    double delay() const noexcept { return delay_; }

    // Stores `block` as the one to run and restarts the quiet time.
    void debounce(std::function<void()> block);
    // Drops the pending run.
    void cancel();
    // Runs the stored block, if any, and clears it (the delayed call lands here).
    void debouncedFunction();

    explicit Debouncer(double delay);

private:
    double delay_;
    std::mutex mutex_;
    std::function<void()> completion_;
};

}  // namespace VurizFoundation
