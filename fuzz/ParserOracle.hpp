// What the differential fuzz targets share: a measure of what a parser cost, even when it then gave
// up and freed what it built. A bound on outside input holds only if what the parser really
// allocates and the time it really takes keep to it; most inputs past a bound make the parser give
// up after building, so its tree is never seen. Allocations are seen: while a measure runs, every
// allocation and release (malloc, operator new, and those of C libraries alike) is counted in
// blocks and in bytes, the most bytes held at once is kept, and so are the deepest stack position
// at any of them (the parsers recurse once a level, allocating at each) and the time taken: wall
// time, and CPU time, which a machine loaded by other work does not stretch. A peer parser that
// builds without bound is measured in a child process that ends at the bound.
//
//   const auto cost = VurizFuzz::measureAllocations([&] { parse(bytes); });
//   if (cost.peakLiveBytes > limit) VurizFuzz::fail("the parser built past the bound", describe(cost));
//
// A library that works on threads of its own (a renderer rasterising on a pool) is measured with
// `measureAllocationsOnEveryThread`: every thread's allocations count, and its CPU time is the
// process's, all threads together.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VurizFuzz {

struct AllocationMeasure {
    std::int64_t exitAbove = -1;       // when set, the process ends (`kExitedAboveTheBound`) as soon as
                                       // it holds more bytes at once (see `runWithinBound`)
    std::size_t countedSize = 0;       // the size of the blocks `counted` counts (0: none)
    std::int64_t counted = 0;          // blocks of `countedSize` bytes allocated
    std::int64_t allocations = 0;      // blocks allocated, released or not
    std::int64_t live = 0;             // blocks allocated and not yet released
    std::int64_t peakLive = 0;         // the most blocks held at once
    std::int64_t liveBytes = 0;        // bytes allocated and not yet released
    std::int64_t peakLiveBytes = 0;    // the most bytes held at once
    std::int64_t liveChunkBytes = 0;   // what glibc's malloc takes for the blocks not yet released
                                       // (`glibcChunkBytes`): what they cost the release build
    std::int64_t peakChunkBytes = 0;   // the most of that held at once
    std::uint64_t allocatedBytes = 0;  // every byte allocated, released or not
    double seconds = 0;                // the time the work took
    double cpuSeconds = 0;             // the CPU time it took: the measuring thread's, or the process's
    bool everyThread = false;          // whether every thread's allocations and CPU time count
    std::uintptr_t start = 0;
    std::uintptr_t deepest = 0;  // the lowest stack address seen, the stack growing down
};

// The exit code of a child process `runWithinBound` ended at its bound.
constexpr int kExitedAboveTheBound = 41;

// Per thread: the hooks run on every thread, and only the measuring thread's allocations are its
// work (a logger's own thread frees its blocks while and after a measure runs).
inline thread_local AllocationMeasure* activeMeasure = nullptr;
// Whether the calling thread runs a measure's work: only its stack is measured.
inline thread_local bool onMeasuringThread = false;
// A measure of every thread's allocations, which the hooks of all threads update in turn.
inline std::atomic<AllocationMeasure*> everyThreadMeasure = nullptr;
inline std::atomic_flag everyThreadLock = ATOMIC_FLAG_INIT;

// Runs `update` on the measure the calling thread's allocations belong to, if any.
template <typename Update>
inline void withMeasure(Update&& update) {
    if (AllocationMeasure* measure = activeMeasure) {
        update(*measure);
        return;
    }
    if (!everyThreadMeasure.load(std::memory_order_relaxed)) return;
    // Read again under the lock, which the measure's end takes too: no update outlives it.
    while (everyThreadLock.test_and_set(std::memory_order_acquire)) {}
    if (AllocationMeasure* measure = everyThreadMeasure.load(std::memory_order_relaxed)) update(*measure);
    everyThreadLock.clear(std::memory_order_release);
}

// What glibc's malloc (64-bit), the release build's allocator, takes for a block of `size` bytes: the
// size and an 8-byte header rounded up to 16, at least 32; a block of 128 KiB or more, mapped on
// pages of its own (below malloc's dynamic threshold, the most it can take), rounded up to a page.
// The sanitizers' allocator lays blocks out otherwise; this is the figure a host pays.
inline std::int64_t glibcChunkBytes(std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = std::max<std::size_t>(32, (size + 8 + 15) & ~std::size_t{15});
    return static_cast<std::int64_t>(size < 128 * 1024 ? chunk : (chunk + 8 + 4095) & ~std::size_t{4095});
}

inline double cpuSeconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Notes the stack position of a hook's frame, which lies as deep for either hook whatever each
// keeps in its own frame.
inline void noteStack(AllocationMeasure& measure, const void* frame) {
    measure.deepest = std::min(measure.deepest, reinterpret_cast<std::uintptr_t>(frame));
}

inline void measuredAllocation(const volatile void*, std::size_t size) {
    const void* frame = __builtin_frame_address(0);
    withMeasure([&](AllocationMeasure& measure) {
        if (measure.countedSize != 0 && size == measure.countedSize) ++measure.counted;
        ++measure.allocations;
        measure.peakLive = std::max(measure.peakLive, ++measure.live);
        measure.liveBytes += static_cast<std::int64_t>(size);
        measure.liveChunkBytes += glibcChunkBytes(size);
        measure.peakChunkBytes = std::max(measure.peakChunkBytes, measure.liveChunkBytes);
        if (measure.exitAbove >= 0 && measure.liveBytes > measure.exitAbove) ::_exit(kExitedAboveTheBound);
        measure.peakLiveBytes = std::max(measure.peakLiveBytes, measure.liveBytes);
        measure.allocatedBytes += size;
        if (onMeasuringThread) noteStack(measure, frame);
    });
}

inline void measuredRelease(const volatile void* block) {
    const void* frame = __builtin_frame_address(0);
    withMeasure([&](AllocationMeasure& measure) {
        --measure.live;
        // The block is still the allocator's to describe while its release is announced. Releasing
        // a block allocated before the measure began makes the live figures undercount.
        if (block) {
            const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(block));
            measure.liveBytes -= static_cast<std::int64_t>(size);
            measure.liveChunkBytes -= glibcChunkBytes(size);
        }
        if (onMeasuringThread) noteStack(measure, frame);
    });
}

inline void installAllocationHooks() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(measuredAllocation, measuredRelease) != 0;
    if (!installed) {
        std::fprintf(stderr, "allocation hooks unavailable\n");
        std::abort();
    }
}

// Waits, at most `longest` seconds, until no thread but the caller uses the CPU for a few
// milliseconds: work a library left running on its own threads once it returned has ended.
inline void waitForOtherThreads(double longest) {
    const auto began = std::chrono::steady_clock::now();
    double others = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() < longest) {
        const timespec pause{0, 3'000'000};
        ::nanosleep(&pause, nullptr);
        const double now = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (now - others < 0.0002) return;
        others = now;
    }
}

// Runs `work` under a measure of the calling thread's allocations and CPU time, or, when
// `everyThread`, of every thread's and the process's (waiting for the other threads to go idle
// before and after, at most 10 s each).
template <typename Work>
AllocationMeasure runMeasured(std::size_t countedSize, bool everyThread, Work&& work) {
    if (everyThread) waitForOtherThreads(10);
    installAllocationHooks();
    AllocationMeasure measure;
    measure.countedSize = countedSize;
    measure.everyThread = everyThread;
    measure.start = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    measure.deepest = measure.start;
    const clockid_t clock = everyThread ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID;
    const auto began = std::chrono::steady_clock::now();
    const double cpuBegan = cpuSeconds(clock);
    // On every thread the calling thread counts through the shared path too, so that its updates
    // and the other threads' never meet.
    if (everyThread) {
        everyThreadMeasure.store(&measure, std::memory_order_release);
    } else {
        activeMeasure = &measure;
    }
    onMeasuringThread = true;
    work();
    if (everyThread) waitForOtherThreads(10);
    onMeasuringThread = false;
    activeMeasure = nullptr;
    while (everyThreadLock.test_and_set(std::memory_order_acquire)) {}
    if (everyThread) everyThreadMeasure.store(nullptr, std::memory_order_relaxed);
    everyThreadLock.clear(std::memory_order_release);
    measure.cpuSeconds = cpuSeconds(clock) - cpuBegan;
    measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return measure;
}

// Runs `work` and returns what it allocated (blocks and bytes, in all and at most at once), how many
// blocks of `countedSize` bytes it allocated, how deep the stack went below here, and its time.
template <typename Work>
AllocationMeasure measureAllocations(std::size_t countedSize, Work&& work) {
    return runMeasured(countedSize, false, std::forward<Work>(work));
}

// Runs `work` and returns what every thread allocated meanwhile and the CPU time of the whole
// process (all its threads), as well as how deep the calling thread's stack went and the wall
// time. Work that hands its pieces to other threads is measured whole, including what those
// threads still do once `work` returns (the measure ends when they are idle, or after 10 s); work
// of an earlier measure that outlived it is waited for before this one starts. A thread doing other
// work at the same time (a logger writing its lines) counts too.
template <typename Work>
AllocationMeasure measureAllocationsOnEveryThread(Work&& work) {
    return runMeasured(0, true, std::forward<Work>(work));
}

// Runs `work` and returns what it allocated, how deep the stack went and how long it took.
template <typename Work>
AllocationMeasure measureAllocations(Work&& work) {
    return measureAllocations(0, std::forward<Work>(work));
}

inline std::uint64_t stackBytes(const AllocationMeasure& measure) { return measure.start - measure.deepest; }

// What a piece of work run by `runWithinBound` came to.
enum class BoundedRun {
    succeeded,     // it ended, holding at most the bound at once, and said it succeeded
    failed,        // it ended, holding at most the bound at once, and said it failed
    pastTheBound,  // it was ended as soon as it held more than the bound at once
    outOfTime,     // it was ended once it had used its CPU seconds, or had used none for a while
};

// The exit code of a child process `runWithinBound` ended at its CPU limit.
constexpr int kExitedOutOfTime = 42;

namespace detail {

inline void exitOutOfTime(int) { ::_exit(kExitedOutOfTime); }

// The CPU time `clock` (a process's) has counted, in nanoseconds; none once it cannot be read.
inline std::optional<std::int64_t> cpuNanoseconds(clockid_t clock) {
    timespec now{};
    if (::clock_gettime(clock, &now) != 0) return std::nullopt;
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Returns whether `child` ended by itself. One that spends a whole `idleSeconds` of wall time
// without using any CPU (stopped, or blocked for ever) is ended then (SIGKILL) and false returned;
// one that is using CPU is waited for as long as it goes on (its own CPU limit ends it), however
// long a loaded machine makes that in wall time. It is left to be reaped. The wait goes on through
// signals (libFuzzer's timer signals the waiting parent every second or so), on any kernel: it
// watches a descriptor of the child (pidfd) where the kernel gives one, else (before Linux 5.3, or
// where a sandbox refuses pidfd_open) a thread waits for the child's end without reaping it.
inline bool endedInTime(pid_t child, double idleSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto idle = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(idleSeconds));
    clockid_t cpuClock{};
    const bool clocked = ::clock_getcpuclockid(child, &cpuClock) == 0;
    // Waits until the child has ended (true) or `period` has passed in which it used no CPU.
    const auto waitWhileItWorks = [&](const std::function<bool(Clock::time_point)>& endsBy) {
        std::optional<std::int64_t> used = clocked ? cpuNanoseconds(cpuClock) : std::nullopt;
        while (!endsBy(Clock::now() + idle)) {
            const std::optional<std::int64_t> now = clocked ? cpuNanoseconds(cpuClock) : std::nullopt;
            if (!now || !used || *now == *used) return false;
            used = now;
        }
        return true;
    };
    bool ended = true;
    if (const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0)); handle >= 0) {
        ended = waitWhileItWorks([&](Clock::time_point deadline) {
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                pollfd watched{handle, POLLIN, 0};
                const int ready = ::poll(&watched, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
                if (ready >= 0 || errno != EINTR) return ready != 0;
            }
        });
        ::close(handle);
        if (!ended) ::kill(child, SIGKILL);
        return ended;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool gone = false;
    std::thread waiter([&] {
        siginfo_t info{};
        while (::waitid(P_PID, child, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
        const std::lock_guard lock(mutex);
        gone = true;
        changed.notify_all();
    });
    ended = waitWhileItWorks([&](Clock::time_point deadline) {
        std::unique_lock lock(mutex);
        return changed.wait_until(lock, deadline, [&] { return gone; });
    });
    if (!ended) ::kill(child, SIGKILL);  // the waiter returns once the child is gone
    waiter.join();
    return ended;
}

// Reaps `child`, which has ended, and returns its status.
inline int reap(pid_t child) {
    int status = 0;
    pid_t waited = -1;
    do { waited = ::waitpid(child, &status, 0); } while (waited < 0 && errno == EINTR);
    if (waited != child) {
        std::fprintf(stderr, "the measured child could not be waited for (errno %d)\n", errno);
        std::abort();
    }
    return status;
}

// Runs `work` (returning an answer from 0 to 40) in a child process under the measure, as
// `runWithinBound` describes; returns how it ended, with its answer when it answered (`succeeded`).
template <typename Work>
std::pair<BoundedRun, int> runChildWithinBound(std::uint64_t bound, Work&& work, unsigned cpuSeconds) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXCPU, detail::exitOutOfTime);
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        int answer = 0;
        (void)measureAllocations([&] {
            activeMeasure->exitAbove = static_cast<std::int64_t>(bound);
            answer = work();
        });
        ::_exit(answer);
    }
    if (child < 0) {
        std::fprintf(stderr, "the measured child could not be started (errno %d)\n", errno);
        std::abort();
    }
    const bool inTime = detail::endedInTime(child, 2.0 * cpuSeconds);
    const int status = detail::reap(child);
    if (!inTime) return {BoundedRun::outOfTime, 0};
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        return {BoundedRun::outOfTime, 0};
    }
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "the measured child did not end by itself (signal %d)\n", WTERMSIG(status));
        std::abort();
    }
    if (WEXITSTATUS(status) == kExitedOutOfTime) return {BoundedRun::outOfTime, 0};
    if (WEXITSTATUS(status) == kExitedAboveTheBound) return {BoundedRun::pastTheBound, 0};
    return {BoundedRun::succeeded, WEXITSTATUS(status)};
}

}  // namespace detail

// Runs `work` (returning whether it succeeded) in a child process under the measure, which ends the
// child as soon as the work holds more than `bound` bytes at once: so a parser that would build
// without bound (another reader, as an oracle) is measured against a bound without being let build.
// The child is also ended once it has used `cpuSeconds` of CPU, or has used none in twice as many
// seconds of wall time (stopped, or blocked): such a parser may take minutes on a small input (libplist does,
// copying shared objects again and again within the bound), which the caller takes for work it cannot
// compare, so that the fuzzer's time goes to the code under test. It leaves no core file.
template <typename Work>
BoundedRun runWithinBound(std::uint64_t bound, Work&& work, unsigned cpuSeconds = 30) {
    const auto [run, answer] = detail::runChildWithinBound(bound, [&] { return work() ? 0 : 1; }, cpuSeconds);
    return run == BoundedRun::succeeded && answer != 0 ? BoundedRun::failed : run;
}

// Runs `work` (returning an answer from 0 to 40) in a child process within `bound` and `cpuSeconds`
// as `runWithinBound` does; returns its answer, or none when the child was ended at a limit: work
// whose answer the caller cannot have at the cost it allows.
template <typename Work>
std::optional<int> answerWithinBound(std::uint64_t bound, Work&& work, unsigned cpuSeconds) {
    const auto [run, answer] = detail::runChildWithinBound(bound, std::forward<Work>(work), cpuSeconds);
    if (run != BoundedRun::succeeded) return std::nullopt;
    return answer;
}

// Returns a one-line account of `measure` for a finding's report.
inline std::string describe(const AllocationMeasure& measure) {
    return "allocated " + std::to_string(measure.allocatedBytes) + " bytes in all, at most " +
           std::to_string(measure.peakLiveBytes) + " bytes (" + std::to_string(measure.peakLive) + " blocks, " +
           std::to_string(measure.peakChunkBytes) + " bytes as glibc lays them out) at once, " +
           std::to_string(measure.allocations) + " blocks allocated, " + std::to_string(stackBytes(measure)) +
           " bytes of stack, in " + std::to_string(measure.seconds) + " s (" + std::to_string(measure.cpuSeconds) +
           " s of CPU" + (measure.everyThread ? ", every thread" : "") + ")";
}

}  // namespace VurizFuzz
