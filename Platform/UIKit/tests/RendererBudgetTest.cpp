// A document's budget in the vector renderer is CPU time, watched from outside: when the kit looks,
// what it lets a renderer give, and what it starts a renderer with under the program's own limits.
#include "image/renderer/RendererBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace UIKit::image::renderer {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The looks at a renderer's CPU time come no sooner than its threads could spend what is left, and
// never let it pass the budget by more than its threads spend in the shortest wait.
TEST(RendererBudget, LooksNoSoonerThanTheThreadsCouldSpendWhatIsLeft) {
    const CpuBudget budget(milliseconds(1500), seconds(10), 5);
    const struct {
        const char* name;
        CpuTime now;
        bool spent;
        std::chrono::nanoseconds next;
    } cases[] = {
        {"as sent", seconds(10), false, milliseconds(300)},
        {"half spent", seconds(10) + milliseconds(750), false, milliseconds(150)},
        {"nearly spent", seconds(10) + milliseconds(1490), false, kShortestLook},
        {"just spent", seconds(10) + milliseconds(1500), false, kShortestLook},
        {"spent", seconds(10) + milliseconds(1501), true, std::chrono::nanoseconds::zero()},
        {"long spent", seconds(60), true, std::chrono::nanoseconds::zero()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(budget.spent(c.now), c.spent);
        EXPECT_EQ(budget.nextLook(c.now), c.next);
    }
    // A renderer of one thread is looked at when it could have spent it all.
    EXPECT_EQ(CpuBudget(seconds(1), CpuTime::zero(), 1).nextLook(CpuTime::zero()), seconds(1));
    EXPECT_EQ(CpuBudget(seconds(1), CpuTime::zero(), 0).nextLook(CpuTime::zero()), seconds(1));
}

// Looking as told, a renderer that spends CPU time on all its threads at once is seen to have spent
// its budget within the shortest wait's worth of its threads' time; whatever share of the machine
// it gets meanwhile changes only how long that takes on the wall clock.
TEST(RendererBudget, ARendererIsSeenToHaveSpentItsBudgetSoonAfter) {
    for (const double share : {1.0, 0.5, 0.1, 0.01}) {
        SCOPED_TRACE(share);
        const unsigned threads = 5;
        const CpuBudget budget(milliseconds(1500), CpuTime::zero(), threads);
        CpuTime used = CpuTime::zero();
        int looks = 0;
        while (!budget.spent(used)) {
            const auto wait = budget.nextLook(used);
            used += std::chrono::duration_cast<CpuTime>(wait * threads * share);
            ++looks;
            ASSERT_LT(looks, 10'000);
        }
        EXPECT_LE(used, milliseconds(1500) + kShortestLook * threads);
        if (share == 1.0) EXPECT_LE(looks, 40);
    }
}

// A renderer gives a document the budget asked for while its own lifetime has that and the margin
// left; a renderer that has drawn documents is replaced when it has not, and a new one gives what it
// has (a program's low CPU limit).
TEST(RendererBudget, ADocumentGetsItsBudgetOrANewRenderer) {
    const CpuTime wanted = milliseconds(1500);
    const struct {
        const char* name;
        CpuTime used;
        long long lifetime;
        bool fresh;
        std::optional<CpuTime> budget;
    } cases[] = {
        {"a new renderer", milliseconds(20), 30, true, wanted},
        {"a renderer with room left", seconds(28), 30, false, wanted},
        {"a renderer nearly spent", milliseconds(28'300), 30, false, std::nullopt},
        {"a new renderer under a 2 s limit", milliseconds(20), 2, true, wanted},
        {"a used renderer under a 2 s limit", milliseconds(300), 2, false, std::nullopt},
        {"a new renderer under a 1 s limit", milliseconds(20), 1, true, milliseconds(730)},
        {"a new renderer that spent its limit starting", milliseconds(900), 1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(documentBudget(wanted, c.used, c.lifetime, c.fresh), c.budget);
    }
}

// The kernel's limit for a document lies past its budget by the margin, in whole seconds, within the
// renderer's lifetime.
TEST(RendererBudget, TheKernelsLimitLiesPastTheBudget) {
    EXPECT_EQ(documentCpuLimitSeconds(milliseconds(20), milliseconds(1500), 30), 2);
    EXPECT_EQ(documentCpuLimitSeconds(milliseconds(300), milliseconds(1500), 30), 3);
    EXPECT_EQ(documentCpuLimitSeconds(seconds(29), milliseconds(1500), 30), 30);
    EXPECT_EQ(documentCpuLimitSeconds(milliseconds(20), milliseconds(1500), 2), 2);
}

// A renderer is started within the program's own hard limits, which it inherits and could not
// raise: a program under a lower address space or CPU limit still has its documents drawn.
TEST(RendererBudget, ARendererIsStartedWithinTheProgramsOwnLimits) {
    constexpr std::int64_t kAsked = 256 * 1024 * 1024;
    constexpr std::int64_t kMost = kAsked + kMostGrowthAtRest;
    const struct {
        const char* name;
        InheritedLimits inherited;
        ProcessAllowance allowance;
    } cases[] = {
        {"unlimited", {}, {kAsked, kMost, kLifetimeCpuSeconds}},
        {"more than asked",
         {.addressSpaceBytes = 4 * kAsked, .cpuSeconds = 3600},
         {kAsked, kMost, kLifetimeCpuSeconds}},
        {"300 MiB of address space", {.addressSpaceBytes = 300 << 20}, {kAsked, 300 << 20, kLifetimeCpuSeconds}},
        {"240 MiB of address space",
         {.addressSpaceBytes = 251'658'240},
         {251'658'240, 251'658'240, kLifetimeCpuSeconds}},
        {"2 s of CPU time", {.cpuSeconds = 2}, {kAsked, kMost, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(processAllowance(kAsked, c.inherited), c.allowance);
    }
}

// Each document gets the room for its drawing a new renderer would give it, above what the documents
// before left mapped, within the renderer's hard limit.
TEST(RendererBudget, ADocumentGetsTheRoomANewRendererWouldGiveIt) {
    constexpr std::int64_t kMiB = 1024 * 1024;
    const ProcessAllowance allowance = processAllowance(256 * kMiB, {});
    EXPECT_EQ(documentAddressSpace(allowance, 74 * kMiB, 74 * kMiB), 256 * kMiB);
    EXPECT_EQ(documentAddressSpace(allowance, 74 * kMiB, 152 * kMiB), 334 * kMiB);
    EXPECT_EQ(documentAddressSpace(allowance, 74 * kMiB, 300 * kMiB), allowance.mostAddressSpaceBytes);
    EXPECT_EQ(documentAddressSpace(allowance, 74 * kMiB, 60 * kMiB), 256 * kMiB);
    // Within a program's lower limit, that limit.
    const ProcessAllowance low = processAllowance(256 * kMiB, {.addressSpaceBytes = 240 * kMiB});
    EXPECT_EQ(documentAddressSpace(low, 74 * kMiB, 80 * kMiB), 240 * kMiB);
}

}  // namespace
}  // namespace UIKit::image::renderer
