#pragma once
// Dispatch: where and when work runs. One model for the whole project; no coroutines.
//
// Queues (Queue.h) — `async(work)`, `sync(f)` (returns f's result, rethrows its exception),
// `asyncAfter(delay, work)` -> shared_ptr<WorkItem> (cancellable), `asyncAt(deadline, item)`,
// `scheduler()`, `isCurrent()`, `Queue::current()`. Hold queues as std::shared_ptr<Queue>.
//   - MainQueue (MainQueue.h): `MainQueue::shared()` / `mainQueue()`: the run loop of the main thread.
//     Programs: `run()` until `stop()`. Tests: `drain()` runs what is ready now; `runUntilIdle()` runs
//     until nothing is ready, firing due delayed work. `MainQueueTestScope` gives the main queue a fresh
//     ManualScheduler for one test (`scope.scheduler().advance(…)` also runs the main-queue work each
//     due timer enqueued) and clears leftovers.
//   - SerialQueue (SerialQueue.h): `SerialQueue::create(label, scheduler = system, target = pool)`.
//     FIFO, one item at a time; an actor is a serial queue owning its state. Pass a ManualScheduler to
//     control its delays and `mainQueue()` as target to run its work inside `MainQueue::drain()`.
//   - ConcurrentQueue (ConcurrentQueue.h): `ConcurrentQueue::global()` / `globalQueue()`, the pool.
//   - `sync` onto a queue already running on the calling thread (directly or through nested syncs, or
//     the main queue from the main thread) aborts with a message instead of deadlocking.
// Time (Scheduler.h) — `Duration` (ns), `Instant`, `fromSeconds(double)`, `toSeconds`.
//   `Scheduler`: `now()`, `schedule(deadline, action)`, `scheduleAfter(delay, action)` -> ScheduledAction
//   (cancel), `runDue()`. `Scheduler::system()` is real (monotonic, counts suspend). `ManualScheduler`:
//   virtual time, `advance(by)`, `advance(to)`, `runAll()`, `pendingCount()`, `nextDeadline()`; due
//   actions run in deadline order, equal deadlines in submission order; nothing sleeps.
// WorkItem (WorkItem.h) — `perform()`, `cancel()` (also drops a pending delay), `isCancelled()`.
// Cancellation (Cancellation.h) — `CancellationSource` (`token()`, `cancel()`), `CancellationToken`
//   (`isCancelled()`, `onCancel(handler)` -> CancellationRegistration that unregisters when released).
// Once.h — `Once::call(f)`, `Lazy<T>(factory).get()`.   Abort.h — `abortWithMessage(text)`.
// Operation.h — `Operation` (start/main/cancel, isReady/isExecuting/isFinished/isCancelled, dependencies,
//   will/did-change announcements to observers), `BlockOperation`, `OperationQueue(executor = pool)`
//   (`addOperation`, `operationCount`, `maxConcurrentOperationCount`; removes finished operations).
// DelayedPerform.h — `performAfterDelay(target, delay, action)` on the main queue,
//   `cancelPreviousPerformRequests(target)`, `pendingPerformRequestCount(target)`.
// `isMainThread()` — the process's initial thread.
//
//     Dispatch::MainQueueTestScope scope;
//     auto item = Dispatch::mainQueue()->asyncAfter(std::chrono::milliseconds(10), [&] { ++fired; });
//     scope.scheduler().advance(std::chrono::milliseconds(10));   // fired == 1

#include "Dispatch/Abort.h"
#include "Dispatch/Cancellation.h"
#include "Dispatch/ConcurrentQueue.h"
#include "Dispatch/DelayedPerform.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Once.h"
#include "Dispatch/Operation.h"
#include "Dispatch/Queue.h"
#include "Dispatch/Scheduler.h"
#include "Dispatch/SerialQueue.h"
#include "Dispatch/WorkItem.h"
