// The vector renderer processes of a program (RendererProcess.h): started when a document needs one,
// given the next document once they have answered, so that documents coming in numbers pay for one
// start, asked to rest once idle for `kIdleRest` (to give the memory its documents left back to the
// system), and ended once idle for `kIdleEnd`, at the end of the program's background work, or when
// asked. At most `kMostRenderers` of each renderer program run at once, each drawing one document at
// a time: documents of one kind (an animation's frames) never wait behind those of another (SVG
// documents drawn in the background). A document that finds none free waits for one within its
// caller's deadline or cancellation, or within the shorter wait it asks for. A renderer is started
// for what the document needs of the system (fonts, picture loaders), and replaced when it cannot
// give a document its budget, ended while idle, or holds more than `kMostGrowthAtRest` of memory
// beyond what it held at its start (RendererBudget.h).
// Thread-safe.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "image/renderer/RendererProcess.h"

namespace UIKit::image::renderer {

// Renderer processes of one program at once; more documents for it wait for one to be free. Each
// holds at most its allowance's hard limit of address space: two programs (SVG documents and
// animations) at their default limits, 256 MiB and 128 MiB of growth each, may hold 3 GiB at most.
inline constexpr std::size_t kMostRenderers = 4;
// How long a renderer is kept without a document, and how long it is idle before it is asked to rest
// (once, not after each document: documents in numbers find the memory those before left).
inline constexpr std::chrono::seconds kIdleEnd{10};
inline constexpr std::chrono::seconds kIdleRest{1};

// What happens to a renderer, told to an observer (tests).
enum class RendererEvent {
    started,        // the process started, before it is ready
    documentGiven,  // a document is about to be sent to it
    documentSent,   // the whole of a document is on its socket, its answer not yet read
};

class RendererPool {
public:
    // The program's pool (made on first use; its renderers end with the program's background work).
    static RendererPool& shared();

    // What a document asks of a renderer.
    struct Ask {
        std::string program;         // the renderer program's path
        Needs needs;                 // what it needs set up
        ProcessAllowance allowance;  // the renderer's limits
        CpuTime budget;              // the document's CPU time
        // The most threads the program draws on at once besides its own (0: librsvg's, which the
        // pool sizes), by which its CPU time is watched.
        unsigned threads = 0;
        bool fresh = false;  // a new renderer, one that has drawn no document
        // The longest the document waits for a renderer to be free, on the pool's scheduler (none:
        // within the caller's limits only). It does not bound a renderer's start or its answer.
        std::optional<Dispatch::Duration> longestWait;
        // Among the idle renderers that can draw the document, one this holds for is taken first
        // (one that keeps loaded what the document needs). Called with the pool's lock held.
        std::function<bool(const RendererProcess&)> prefer;
        // What asks the renderer, idle, to give the memory its documents left back to the system
        // (none: it is not asked).
        std::span<const std::uint8_t> rest;
    };
    // A renderer taken for one document, and the CPU time it can give it.
    struct Taken {
        std::unique_ptr<RendererProcess> process;
        CpuTime budget;
    };
    // Why none was taken.
    enum class Refusal {
        stopped,      // the caller's deadline or cancellation came first
        unavailable,  // no renderer could be started
        busy,         // none was free within the document's longest wait
    };

    // Returns a renderer free for the document: an idle one that can draw it and give it its
    // budget (unless a fresh one is asked for; a preferred one first, else the one used last), else
    // a new one once fewer than `kMostRenderers` of its program run (an idle one of that program that
    // cannot is ended to make room), waiting for one to be free within `limits` and the document's
    // longest wait.
    std::optional<Taken> take(const Ask& ask, const WaitLimits& limits, Refusal* refusal = nullptr);
    // Keeps a renderer that answered, for the next document (or ends it, see above).
    void giveBack(std::unique_ptr<RendererProcess> process);
    // Ends a renderer that is not to draw again.
    void drop(std::unique_ptr<RendererProcess> process);
    // Ends the idle renderers now.
    void endIdle();

    // For tests: the clocks renderers are watched by, the scheduler that ends idle ones, and an
    // observer of what happens to them (each: none for the real one, or no observer).
    void setWatch(std::optional<RendererWatch> watch);
    // Returns the clocks renderers are watched by.
    RendererWatch watch() const;
    void setScheduler(std::shared_ptr<Dispatch::Scheduler> scheduler);
    void setObserver(std::function<void(RendererEvent, pid_t)> observer);
    // Tells the observer, if any, of `event` on `process`.
    void tell(RendererEvent event, pid_t process);

private:
    RendererPool();
    struct Idle {
        std::unique_ptr<RendererProcess> process;
        Dispatch::Instant since;
        bool rested = false;
        // When it is next to be asked to rest, or ended.
        Dispatch::Instant next() const { return since + (process->rests() && !rested ? kIdleRest : kIdleEnd); }
    };
    // Forgets the renderers of the process this one was forked from (called with the lock held).
    void forgetIfForked();
    // Arranges for the idle renderers to be asked to rest once they have been idle for `kIdleRest`,
    // and ended once idle for `kIdleEnd` (called with the lock held).
    void scheduleIdleEnd();
    // Asks the renderers idle for `kIdleRest` to rest, and ends those idle for `kIdleEnd` or longer.
    void endExpired();
    // Returns the renderers of `program` at work, starting or idle (called with the lock held).
    std::size_t running(const std::string& program) const;
    void ended(const std::string& program);  // one of `program` at work or starting is no longer

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Idle> idle_;
    std::map<std::string, std::size_t, std::less<>> atWork_;  // taken or starting, by program
    bool closed_ = false;                                     // the program's background work has ended
    pid_t owner_;
    // The forks counted when the renderers were last its own (where forks are counted; else by the
    // process's id).
    std::uint64_t forks_ = 0;
    bool forksCounted_ = false;
    RendererWatch watch_;
    std::shared_ptr<Dispatch::Scheduler> scheduler_;
    std::shared_ptr<Dispatch::ScheduledAction> idleEnd_;
    Dispatch::Instant idleEndAt_{};  // when `idleEnd_` comes
    std::function<void(RendererEvent, pid_t)> observer_;
};

}  // namespace UIKit::image::renderer
