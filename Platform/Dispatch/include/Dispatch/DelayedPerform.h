#pragma once
// Delayed perform: one-shot calls on the main queue after a delay, filed under a target so that every
// pending call of that target can be cancelled at once (the run loop's "perform after delay" and
// "cancel previous perform requests"). The delay runs on the main queue's scheduler, so tests drive it
// with MainQueueTestScope. The target is only an identity; it is never dereferenced. Thread-safe.
//
//     Dispatch::performAfterDelay(this, std::chrono::milliseconds(300), [weak] { ... });
//     Dispatch::cancelPreviousPerformRequests(this);

#include <functional>

#include "Dispatch/Scheduler.h"

namespace Dispatch {

// Runs `action` once on the main queue `delay` from now, filed under `target`.
void performAfterDelay(const void* target, Duration delay, std::function<void()> action);

// Cancels every call filed under `target` that has not run yet.
void cancelPreviousPerformRequests(const void* target);

// Returns how many calls filed under `target` are still pending.
std::size_t pendingPerformRequestCount(const void* target);

}  // namespace Dispatch
