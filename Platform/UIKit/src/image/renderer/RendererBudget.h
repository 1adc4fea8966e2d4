// What a document may make the vector renderer do (VectorRenderer.h), and how the kit holds it to
// that from outside. A document's budget is work: the renderer's CPU time, its threads' together,
// counted from when the document is sent. On a busy machine the same work only takes longer, so the
// same document gets the same answer on an idle and a busy one. The kit looks at the renderer's CPU
// time no sooner than the renderer could have spent the budget, were all its threads at work, and
// ends it once the budget is spent. The kernel backs the looks up with the renderer's own CPU limit
// (whole seconds, set a little past the budget for each document). A document's address space is
// what a new renderer would give it: the renderer's soft limit is set for each document to what it
// holds then plus the room it had once ready, below a hard limit that leaves room for what earlier
// documents left (fonts mapped, threads' stacks); a renderer that grew past that is replaced. All
// are set within the program's own hard limits, which a child inherits and cannot raise.
// Pure arithmetic on readings it is given, so that it is tested without clocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace UIKit::image::renderer {

using CpuTime = std::chrono::nanoseconds;

// The CPU time one renderer process may take over all the documents it draws, before it is replaced.
inline constexpr long long kLifetimeCpuSeconds = 30;
// The CPU time a renderer may take to start (the dynamic loader, fontconfig's configuration and the
// picture loaders), which no document is charged for.
inline constexpr CpuTime kMostStartCpu = std::chrono::seconds(2);
// How far past a document's budget the renderer's own CPU limit lies: the kit ends the document at
// its budget, the kernel only when the kit could not look in time.
inline constexpr CpuTime kKernelMargin = std::chrono::milliseconds(250);
// The shortest wait between two looks at the renderer's CPU time.
inline constexpr std::chrono::nanoseconds kShortestLook = std::chrono::milliseconds(5);
// How much more address space than it held once ready a renderer may hold between documents: what
// the documents before left of their drawing (the fonts of several scripts mapped, its threads'
// stacks; text in CJK and emoji fonts maps about 80 MB).
inline constexpr std::int64_t kMostGrowthAtRest = 128 * 1024 * 1024;

// The program's own hard limits, which a renderer it starts inherits; none where unlimited.
struct InheritedLimits {
    std::optional<std::int64_t> addressSpaceBytes;
    std::optional<long long> cpuSeconds;
    // Returns the running process's.
    static InheritedLimits ofThisProcess();
};

// What a renderer process is started with.
struct ProcessAllowance {
    std::int64_t addressSpaceBytes = 0;      // what it may hold drawing its first document
    std::int64_t mostAddressSpaceBytes = 0;  // what it may hold at all (its hard limit)
    long long lifetimeCpuSeconds = 0;        // its CPU time over its whole life
    friend bool operator==(const ProcessAllowance&, const ProcessAllowance&) = default;
};

// Returns the allowance of a renderer asked for `addressSpaceBytes`, for `kLifetimeCpuSeconds`,
// each within what the program inherited (a renderer draws within a program's lower limits rather
// than failing to start).
ProcessAllowance processAllowance(std::int64_t addressSpaceBytes, const InheritedLimits& inherited);

// Returns the soft address space limit for a document in a renderer that held `whenReady` once
// ready and holds `now`: the room it had once ready, above what it holds, within its hard limit.
std::int64_t documentAddressSpace(const ProcessAllowance& allowance, std::int64_t whenReady, std::int64_t now);

// Returns the CPU time a document gets in a renderer that has used `used` of `lifetimeCpuSeconds`
// when `wanted` is asked for: `wanted` where the renderer has that and the margin left; in a
// renderer that has drawn no document yet, what it has left (within a program's low CPU limit);
// none otherwise, when the renderer is to be replaced (or, fresh, has nothing left).
std::optional<CpuTime> documentBudget(CpuTime wanted, CpuTime used, long long lifetimeCpuSeconds, bool fresh);

// Returns the soft CPU limit, in whole seconds, that the renderer is given for a document of
// `budget` begun at `used`: past the budget by the margin at least, within its lifetime.
long long documentCpuLimitSeconds(CpuTime used, CpuTime budget, long long lifetimeCpuSeconds);

// One document's CPU time, watched: `budget` from `start` (the renderer's CPU time when the
// document was sent) in a renderer that runs at most `threads` threads at once.
class CpuBudget {
public:
    CpuBudget(CpuTime budget, CpuTime start, unsigned threads);

    // Returns, given the renderer's CPU time `now`, whether the document has spent its budget.
    bool spent(CpuTime now) const { return now - start_ > budget_; }
    // Returns how long to wait before looking again, given the renderer's CPU time `now`: the
    // soonest its threads could spend what is left, at least `kShortestLook`. Zero once spent.
    std::chrono::nanoseconds nextLook(CpuTime now) const;
    CpuTime budget() const { return budget_; }
    // The renderer's CPU time when the document was sent.
    CpuTime start() const { return start_; }

private:
    CpuTime budget_;
    CpuTime start_;
    unsigned threads_;
};

}  // namespace UIKit::image::renderer
