/*
 * Finds renderer programs, forwards pool events to observers and builds the limits of a caller's
 * wait. A lookup takes a test's override first, then the installed places in order, and a path
 * that was found is remembered until a test moves the program. One ProgramState, under one mutex,
 * holds the overrides, found paths and observers; file checks and observer calls run with that
 * mutex released.
 */
#include "image/renderer/RendererPrograms.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

#include "Foundation/HelperProgram.h"

namespace UIKit::image::renderer {
namespace {

// The longest CPU time and wait a caller may ask for: a day.
constexpr double kLongestSeconds = 24.0 * 60 * 60;

struct ProgramState {
    std::mutex mutex;
    // By program name: the path tests start instead, whether its absence was told, and where it was
    // found (a program of the app does not move while it runs; looked for anew once a test moves it).
    std::map<std::string, std::string, std::less<>> overridden;
    std::map<std::string, std::string, std::less<>> found;
    std::uint64_t overrides = 0;  // how often tests moved a program
    std::set<std::string, std::less<>> reportedMissing;
    std::function<void(int)> startObserver;
    std::function<void(int)> documentObserver;
    std::function<void(int)> sentObserver;
};

// Allocated once and not deleted, so a pool event that arrives while the program exits still finds
// a live mutex.
ProgramState& programState() {
    static ProgramState* const state = new ProgramState;
    return *state;
}

// Where each program is looked for, by name: the running program does not move.
const std::vector<std::string>& installedPlaces(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::string>, std::less<>>* const places =
        new std::map<std::string, std::vector<std::string>, std::less<>>;
    const std::lock_guard lock(mutex);
    auto found = places->find(name);
    if (found == places->end()) {
        found = places->emplace(std::string(name), Foundation::helperProgramCandidates(name)).first;
    }
    // The reference outlives the lock: entries are not erased or changed once made, and a std::map
    // does not move its elements when others are added.
    return found->second;
}

// The program to start, or where it was looked for.
struct Lookup {
    std::string found;
    std::vector<std::string> lookedAt;
};

// Copies the override under the lock and checks files after releasing it. An override replaces the
// installed places outright: one that is not executable gives no program rather than falling back,
// and an empty one reports the installed places as those looked at.
Lookup lookUp(std::string_view name) {
    const std::vector<std::string>& installed = installedPlaces(name);
    std::optional<std::string> overridden;
    {
        const std::lock_guard lock(programState().mutex);
        if (const auto found = programState().overridden.find(name); found != programState().overridden.end()) {
            overridden = found->second;
        }
    }
    if (overridden) {
        if (overridden->empty()) return {.lookedAt = installed};
        if (!Foundation::isExecutableFile(*overridden)) return {.lookedAt = {*overridden}};
        return {.found = *overridden, .lookedAt = {*overridden}};
    }
    for (const auto& candidate : installed) {
        if (Foundation::isExecutableFile(candidate)) return {.found = candidate, .lookedAt = installed};
    }
    return {.lookedAt = installed};
}

}  // namespace

std::string rendererProgram(std::string_view name, std::string_view notDrawn) {
    ProgramState& state = programState();
    std::uint64_t overrides = 0;
    {
        const std::lock_guard lock(state.mutex);
        if (const auto found = state.found.find(name); found != state.found.end()) return found->second;
        overrides = state.overrides;
    }
    Lookup lookup = lookUp(name);
    const std::lock_guard lock(state.mutex);
    if (!lookup.found.empty()) {
        // The lookup ran without the lock, so a test may have moved the program meanwhile. If the
        // count was 3 before and is 4 now, this caller still gets the path, but it is not
        // remembered for later calls.
        if (state.overrides == overrides) state.found.insert_or_assign(std::string(name), lookup.found);
        return lookup.found;
    }
    // A miss is not remembered as one, so a program that appears later is found; the set just
    // keeps the message from being printed twice for a name.
    if (state.reportedMissing.emplace(name).second) {
        std::cerr << "UIKit: the renderer program " << name
                  << " is neither beside this program nor in the app's Helpers folder: " << notDrawn
                  << " from outside are not drawn\n";
    }
    return {};
}

RendererPool& rendererPool() {
    static RendererPool& shared = []() -> RendererPool& {
        RendererPool& made = RendererPool::shared();
        made.setObserver([](RendererEvent event, pid_t process) {
            // Copied under the lock and called after it is released: the mutex is not recursive,
            // so an observer that sets another observer would otherwise deadlock.
            std::function<void(int)> observer;
            {
                const std::lock_guard lock(programState().mutex);
                switch (event) {
                    case RendererEvent::started:
                        observer = programState().startObserver;
                        break;
                    case RendererEvent::documentGiven:
                        observer = programState().documentObserver;
                        break;
                    case RendererEvent::documentSent:
                        observer = programState().sentObserver;
                        break;
                }
            }
            if (observer) observer(process);
        });
        return made;
    }();
    return shared;
}

CallerWait::CallerWait(const RendererWatch& watch, double waitSeconds,
                       const Dispatch::CancellationToken* cancellation) {
    limits_ = {.deadline = watch.now() + callerSeconds(waitSeconds), .cancellation = cancellation};
    if (!cancellation || !cancellation->canBeCancelled()) return;
    // The caller's cancellation wakes the waits on a renderer through a descriptor it makes
    // readable; the handler keeps the descriptor open for as long as it may run.
    auto cancelled = std::shared_ptr<int>(new int(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), [](int* fd) {
        if (*fd >= 0) close(*fd);
        delete fd;
    });
    // Without the descriptor no handler is registered and the limits' `cancelled` stays -1, so the
    // caller has to check valid() before it waits.
    if (*cancelled < 0) {
        valid_ = false;
        return;
    }
    registration_ = cancellation->onCancel([cancelled] {
        const std::uint64_t one = 1;
        (void)!write(*cancelled, &one, sizeof one);
    });
    // The limits carry just the descriptor's number; cancelled_ keeps it open, so a copy of the
    // limits must not be waited on after this object is gone.
    limits_.cancelled = *cancelled;
    cancelled_ = std::move(cancelled);
}

// 100000 seconds becomes 86400; capping before the cast keeps a huge value from overflowing the
// nanosecond count.
std::chrono::nanoseconds callerSeconds(double value) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::min(value, kLongestSeconds)));
}

std::optional<std::vector<std::string>> missingRendererProgram(std::string_view name) {
    Lookup lookup = lookUp(name);
    if (!lookup.found.empty()) return std::nullopt;
    return std::move(lookup.lookedAt);
}

std::optional<std::string> overrideRendererProgram(std::string_view name, std::optional<std::string> path) {
    const std::lock_guard lock(programState().mutex);
    auto& overridden = programState().overridden;
    std::optional<std::string> previous;
    if (const auto found = overridden.find(name); found != overridden.end()) {
        previous = std::move(found->second);
        overridden.erase(found);
    }
    // The old entry was erased above because emplace does not replace one. Dropping the found path
    // makes later calls look again, and raising the count stops a lookup already under way from
    // storing the earlier place.
    if (path) overridden.emplace(std::string(name), std::move(*path));
    programState().found.erase(std::string(name));
    ++programState().overrides;
    return previous;
}

void setRendererStartObserver(std::function<void(int processId)> observer) {
    (void)rendererPool();
    const std::lock_guard lock(programState().mutex);
    programState().startObserver = std::move(observer);
}

void setRendererRequestObserver(std::function<void(int processId)> observer) {
    (void)rendererPool();
    const std::lock_guard lock(programState().mutex);
    programState().documentObserver = std::move(observer);
}

void setRendererSentObserver(std::function<void(int processId)> observer) {
    (void)rendererPool();
    const std::lock_guard lock(programState().mutex);
    programState().sentObserver = std::move(observer);
}

}  // namespace UIKit::image::renderer
