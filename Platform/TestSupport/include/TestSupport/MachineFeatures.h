// What the kernel and the machine a test runs on offer, for the tests that need more than the
// ordinary: each question answers with the reason the feature is missing here, or nothing where it
// is present, so that a test skips with that reason where it cannot mean anything and still fails
// where the feature is there and the code is wrong.
//
//   if (const auto missing = TestSupport::missingI386SystemCalls()) GTEST_SKIP() << *missing;
#pragma once

#include <optional>
#include <string>

namespace TestSupport {

// Why the kernel runs no i386 system call from this process, or nothing where it runs them: a child
// started before any filter makes one (getpid through int 0x80). A kernel built without 32-bit
// emulation, booted with it off, or a guest whose host does not offer it ends that child by a
// signal; there a system call of another architecture never reaches a seccomp filter. Asked once
// per process. Throws std::runtime_error when no child can be started.
std::optional<std::string> missingI386SystemCalls();

}  // namespace TestSupport
