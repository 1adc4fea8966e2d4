#include "image/renderer/RendererPool.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "Dispatch/BackgroundWork.h"
#include "Dispatch/Cancellation.h"
#include "image/renderer/ProcessorShare.h"

namespace UIKit::image::renderer {
namespace {

// Threads librsvg's filters run on in one renderer: each costs the process its stack of address
// space, and the process shares the machine with the program that started it.
constexpr unsigned kMostRendererThreads = 4;

// As many as the processors this thread may use (a renderer inherits its affinity and its control
// groups), within the most.
unsigned rendererThreads() { return std::clamp(processorsThisThreadMayUse(), 1U, kMostRendererThreads); }

// Whether the renderer is one the document may be given to: the program asked for, set up for what
// the document needs, with the limits and the threads asked for (a renderer started by a thread that
// may use fewer processors serves no other), and new if a new one is asked for.
bool suits(const RendererProcess& process, const RendererPool::Ask& ask, unsigned threads) {
    return process.program() == ask.program && process.needs().cover(ask.needs) &&
           process.allowance() == ask.allowance && process.threads() == threads &&
           (!ask.fresh || process.documents() == 0);
}

// The budget the renderer can give the document; none when it cannot draw it. What it has used is
// what it had used when it last answered, where it has: idle since, it works on nothing (and what it
// spends all the same is held by its own CPU limit, which the kernel keeps). An animation's frames
// are asked for sixty times a second, and each reading asks the kernel.
std::optional<CpuTime> canGive(const RendererProcess& process, const RendererPool::Ask& ask, unsigned threads,
                               const RendererWatch& watch) {
    if (!suits(process, ask, threads)) return std::nullopt;
    auto used = process.cpuTimeAtRest();
    if (!used) used = process.cpuTime(watch);
    if (!used) return std::nullopt;
    return documentBudget(ask.budget, *used, process.allowance().lifetimeCpuSeconds, process.documents() == 0);
}

// How many times the process was forked, as the copy a fork made sees it: the renderers of the
// process it was forked from are not its own. Counted at each fork, so that the kernel is not asked
// for the process's id at each renderer taken and given back (an animation's frames).
std::atomic<std::uint64_t> forks{0};

}  // namespace

RendererPool& RendererPool::shared() {
    static RendererPool* const pool = [] {
        auto* made = new RendererPool;
        Dispatch::atBackgroundWorkEnd([made] {
            {
                const std::lock_guard lock(made->mutex_);
                made->closed_ = true;
            }
            made->endIdle();
        });
        return made;
    }();
    return *pool;
}

RendererPool::RendererPool() : owner_(getpid()), watch_(RendererWatch::system()) {
    static const bool counted = pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1); }) == 0;
    forksCounted_ = counted;
    forks_ = forks.load();
}

std::optional<RendererPool::Taken> RendererPool::take(const Ask& ask, const WaitLimits& limits, Refusal* refusal) {
    const auto refuse = [&](Refusal why) -> std::optional<Taken> {
        if (refusal) *refusal = why;
        return std::nullopt;
    };
    // Woken by the caller's cancellation as well as by a renderer given back. The handler holds the
    // lock while it wakes the waiters, so the wake cannot fall between a check and the wait.
    Dispatch::CancellationRegistration wakes;
    if (limits.cancellation) {
        wakes = limits.cancellation->onCancel([this] {
            const std::lock_guard lock(mutex_);
            changed_.notify_all();
        });
    }
    // Woken, and ended, at the document's longest wait, once it waits (set with the lock held).
    const auto waitedLongest = std::make_shared<bool>(false);
    std::shared_ptr<Dispatch::ScheduledAction> longestWaitEnd;
    const struct CancelAtEnd {
        std::shared_ptr<Dispatch::ScheduledAction>& action;
        ~CancelAtEnd() {
            if (action) action->cancel();
        }
    } cancelAtEnd{longestWaitEnd};
    std::vector<std::unique_ptr<RendererProcess>> ending;  // ended once the lock is let go
    std::unique_ptr<RendererProcess> replaced;
    RendererWatch watch;
    Needs needs = ask.needs;
    const unsigned threads = ask.threads > 0 ? ask.threads : rendererThreads();
    {
        std::unique_lock lock(mutex_);
        forgetIfForked();
        watch = watch_;
        const auto until = Clock::now() + std::max(limits.deadline - watch.now(), Clock::duration::zero());
        for (;;) {
            // The idle renderer that can draw the document, one preferred first, else the one used
            // last (the others then end sooner); one that ended while idle, or cannot give the
            // document its budget, is ended.
            auto chosen = idle_.rend();
            for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
                if (!suits(*it->process, ask, threads)) continue;
                if (chosen == idle_.rend()) chosen = it;
                if (!ask.prefer) break;
                if (ask.prefer(*it->process)) {
                    chosen = it;
                    break;
                }
            }
            if (chosen != idle_.rend()) {
                auto process = std::move(chosen->process);
                idle_.erase(std::next(chosen).base());
                const auto budget = process->endedWhileIdle() ? std::nullopt : canGive(*process, ask, threads, watch);
                if (budget) {
                    ++atWork_[process->program()];
                    lock.unlock();
                    ending.clear();
                    return Taken{std::move(process), *budget};
                }
                ending.push_back(std::move(process));
                continue;
            }
            if (running(ask.program) < kMostRenderers) break;
            const auto unsuited = std::find_if(
                idle_.begin(), idle_.end(), [&](const Idle& idle) { return idle.process->program() == ask.program; });
            if (unsuited != idle_.end()) {
                // One that cannot draw the document makes room; its successor draws what both need.
                replaced = std::move(unsuited->process);
                idle_.erase(unsuited);
                if (replaced->allowance() == ask.allowance) {
                    needs.fonts = needs.fonts || replaced->needs().fonts;
                    needs.pictures = needs.pictures || replaced->needs().pictures;
                }
                break;
            }
            if (limits.cancellation && limits.cancellation->isCancelled()) return refuse(Refusal::stopped);
            if (*waitedLongest) return refuse(Refusal::busy);
            if (ask.longestWait && !longestWaitEnd) {
                if (!scheduler_) scheduler_ = Dispatch::Scheduler::system();
                longestWaitEnd = scheduler_->scheduleAfter(*ask.longestWait, [this, waitedLongest] {
                    const std::lock_guard lock(mutex_);
                    *waitedLongest = true;
                    changed_.notify_all();
                });
            }
            if (changed_.wait_until(lock, until) == std::cv_status::timeout) return refuse(Refusal::stopped);
        }
        ++atWork_[ask.program];
        scheduleIdleEnd();
    }
    ending.clear();
    replaced.reset();
    auto process = RendererProcess::start(ask.program, needs, ask.allowance, threads, ask.rest);
    if (process) tell(RendererEvent::started, process->id());
    if (!process || !process->waitUntilReady(limits, watch)) {
        process.reset();
        ended(ask.program);
        const bool stopped =
            (limits.cancellation && limits.cancellation->isCancelled()) || watch.now() >= limits.deadline;
        return refuse(stopped ? Refusal::stopped : Refusal::unavailable);
    }
    const auto budget = canGive(*process, ask, threads, watch);
    if (!budget) {
        drop(std::move(process));
        return refuse(Refusal::unavailable);
    }
    return Taken{std::move(process), *budget};
}

void RendererPool::giveBack(std::unique_ptr<RendererProcess> process) {
    const auto space = process->addressSpaceAtRest();
    const auto atStart = process->addressSpaceWhenReady();
    // One that grew past the room its hard limit leaves would give the next document less room than
    // a new one.
    const std::int64_t room = process->allowance().mostAddressSpaceBytes - process->allowance().addressSpaceBytes;
    const bool grown = !space || !atStart || *space - *atStart > room;
    {
        const std::lock_guard lock(mutex_);
        forgetIfForked();
        const auto atWork = atWork_.find(process->program());
        if (!closed_ && !grown && atWork != atWork_.end() && atWork->second > 0) {
            --atWork->second;
            idle_.push_back({std::move(process), scheduler_ ? scheduler_->now() : Dispatch::MonotonicClock::now()});
            // One given back after each of many requests (an animation's frames) leaves the step
            // planned for an earlier renderer where it is, unless it is to rest sooner: when the step
            // comes, it plans the next.
            if (!idleEnd_ || idle_.back().next() < idleEndAt_) scheduleIdleEnd();
            changed_.notify_all();
            return;
        }
    }
    drop(std::move(process));
}

void RendererPool::drop(std::unique_ptr<RendererProcess> process) {
    const std::string program = process ? process->program() : std::string();
    process.reset();
    ended(program);
}

void RendererPool::ended(const std::string& program) {
    const std::lock_guard lock(mutex_);
    const auto atWork = atWork_.find(program);
    if (atWork != atWork_.end() && atWork->second > 0) --atWork->second;
    changed_.notify_all();
}

std::size_t RendererPool::running(const std::string& program) const {
    const auto atWork = atWork_.find(program);
    return (atWork != atWork_.end() ? atWork->second : 0) +
           static_cast<std::size_t>(std::count_if(
               idle_.begin(), idle_.end(), [&](const Idle& idle) { return idle.process->program() == program; }));
}

void RendererPool::endIdle() {
    std::vector<Idle> ending;
    {
        const std::lock_guard lock(mutex_);
        forgetIfForked();
        ending.swap(idle_);
        if (idleEnd_) idleEnd_->cancel();
        idleEnd_.reset();
        changed_.notify_all();
    }
}

void RendererPool::endExpired() {
    std::vector<Idle> ending;
    {
        const std::lock_guard lock(mutex_);
        forgetIfForked();
        const auto now = scheduler_ ? scheduler_->now() : Dispatch::MonotonicClock::now();
        const auto expired = std::stable_partition(idle_.begin(), idle_.end(),
                                                   [&](const Idle& idle) { return now - idle.since >= kIdleEnd; });
        ending.assign(std::make_move_iterator(idle_.begin()), std::make_move_iterator(expired));
        idle_.erase(idle_.begin(), expired);
        // Those idle for a moment give back what their documents left, once; one that cannot be
        // asked is ended.
        for (auto it = idle_.begin(); it != idle_.end();) {
            if (it->rested || !it->process->rests() || now - it->since < kIdleRest) {
                ++it;
                continue;
            }
            it->rested = true;
            if (it->process->rest()) {
                ++it;
                continue;
            }
            ending.push_back(std::move(*it));
            it = idle_.erase(it);
        }
        scheduleIdleEnd();
        changed_.notify_all();
    }
}

void RendererPool::scheduleIdleEnd() {
    if (idleEnd_) idleEnd_->cancel();
    idleEnd_.reset();
    if (idle_.empty()) return;
    if (!scheduler_) scheduler_ = Dispatch::Scheduler::system();
    const auto soonest =
        std::min_element(idle_.begin(), idle_.end(), [](const Idle& a, const Idle& b) { return a.next() < b.next(); });
    idleEndAt_ = soonest->next();
    idleEnd_ = scheduler_->schedule(idleEndAt_, [this] { endExpired(); });
}

void RendererPool::forgetIfForked() {
    if (forksCounted_ ? forks_ == forks.load() : owner_ == getpid()) return;
    forks_ = forks.load();
    owner_ = getpid();
    for (Idle& idle : idle_) idle.process->abandon();
    idle_.clear();
    atWork_.clear();
    idleEnd_.reset();
}

void RendererPool::setWatch(std::optional<RendererWatch> watch) {
    const std::lock_guard lock(mutex_);
    watch_ = watch ? std::move(*watch) : RendererWatch::system();
}

RendererWatch RendererPool::watch() const {
    const std::lock_guard lock(mutex_);
    return watch_;
}

void RendererPool::setScheduler(std::shared_ptr<Dispatch::Scheduler> scheduler) {
    const std::lock_guard lock(mutex_);
    if (idleEnd_) idleEnd_->cancel();
    idleEnd_.reset();
    scheduler_ = std::move(scheduler);
    scheduleIdleEnd();
}

void RendererPool::setObserver(std::function<void(RendererEvent, pid_t)> observer) {
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void RendererPool::tell(RendererEvent event, pid_t process) {
    std::function<void(RendererEvent, pid_t)> observer;
    {
        const std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer) observer(event, process);
}

}  // namespace UIKit::image::renderer
