// runWithHeldSystemCalls: runs part of a test in a child process whose kernel stops chosen system
// calls and hands each to a supervisor before it runs (a seccomp filter's user notification), so that
// a test acts at exactly that moment: another program's whole write while this one has judged a
// file, a folder swapped for another just before it is opened. The child may also have the kernel
// refuse calls as a system that lacks something would.
//
//   const auto held = TestSupport::runWithHeldSystemCalls(
//       {{SYS_flock}}, {}, [&] { anotherProgramWrites(); }, [&] { return thisProgramWrites(); });
//   if (!held) GTEST_SKIP() << "the kernel hands no system call to a supervisor";
//   EXPECT_TRUE(*held);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TestSupport {

// Calls of `syscall` (the native number, as <sys/syscall.h> gives it), or only those whose argument
// `argument` (counted from 0) has every bit of `bits`.
struct SystemCalls {
    int syscall;
    int argument = -1;
    std::uint64_t bits = 0;
};

// Calls the kernel refuses with `error`, as a system without what they ask for does.
struct RefusedSystemCalls {
    SystemCalls calls;
    int error;
};

// Runs `body` in a child process whose calling thread the kernel stops at each call that `held`
// names and refuses the calls `refused` names. For each stopped call, `atHeldCall` runs on a thread
// of the child that nothing stops or refuses (it may start processes of its own), and then the call
// goes on. Returns whether `body` returned true (false when the child ended otherwise, or did not end
// within 60 seconds); none where the kernel hands no system call to a supervisor.
std::optional<bool> runWithHeldSystemCalls(const std::vector<SystemCalls>& held,
                                           const std::vector<RefusedSystemCalls>& refused,
                                           const std::function<void()>& atHeldCall, const std::function<bool()>& body);

}  // namespace TestSupport
