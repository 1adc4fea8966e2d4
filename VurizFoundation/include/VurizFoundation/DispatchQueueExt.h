#pragma once
// Dispatch conveniences: the shared background queue and running a block on the main thread.
//
//     VurizFoundation::DispatchQueueExt::runOnMain([] { refresh(); });
//     VurizFoundation::DispatchQueueExt::globalBackground()->async([] { compact(); });

#include <functional>
#include <memory>

#include "Dispatch/SerialQueue.h"

namespace VurizFoundation::DispatchQueueExt {

// The label of the shared background queue.
inline constexpr const char* globalBackgroundLabel = "com.vuriz.app.background";

// Returns the shared serial background queue, created on first use (once per process).
std::shared_ptr<Dispatch::SerialQueue> globalBackground();

// Runs `block` at once when called on the main thread (or from main-queue work); otherwise queues it
// on the main queue.
void runOnMain(std::function<void()> block);

}  // namespace VurizFoundation::DispatchQueueExt
