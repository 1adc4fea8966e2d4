// What the kernel and the machine a test runs on offer, for the tests that need more than the
// ordinary: each question answers with the reason the feature is missing here, or nothing where it
// is present, so that a test skips with that reason where it cannot mean anything and still fails
// where the feature is there and the code is wrong. Each is learnt by trying it (in a child
// process where trying leaves a mark), never from version numbers.
//
//   if (const auto missing = TestSupport::missingI386SystemCalls()) GTEST_SKIP() << *missing;
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace TestSupport {

// Why the kernel runs no i386 system call from this process, or nothing where it runs them: a child
// started before any filter makes one (getpid through int 0x80). A kernel built without 32-bit
// emulation, booted with it off, or a guest whose host does not offer it ends that child by a
// signal; there a system call of another architecture never reaches a seccomp filter. Asked once
// per process. Throws std::runtime_error when no child can be started.
std::optional<std::string> missingI386SystemCalls();

// Why a process here cannot install a seccomp filter, or nothing where it can: a child installs
// one that allows everything. Asked once per process. Throws std::runtime_error when no child can
// be started.
std::optional<std::string> missingSeccompFilters();

// Why this process cannot make an unnamed file (O_TMPFILE) in `folder`, or nothing where it can:
// file systems without them refuse (as overlayfs did before Linux 6.6, and NFS).
std::optional<std::string> missingUnnamedFilesIn(const std::string& folder);

// Why this process cannot give an unnamed file in `folder` its name by the file's descriptor
// (linkat with AT_EMPTY_PATH), or nothing where it can: before Linux 6.10 only a process with
// CAP_DAC_READ_SEARCH may, which root in a container often lacks.
std::optional<std::string> missingLinksByDescriptorIn(const std::string& folder);

// Why this process cannot give an unnamed file in `folder` its name through its entry in
// /proc/self/fd, or nothing where it can (where /proc is mounted).
std::optional<std::string> missingLinksThroughProcIn(const std::string& folder);

// Why this process cannot act as root over the accounts of `users` and `groups` (give them files and
// folders, run children as them), or nothing where it can: a process that is not root cannot; nor
// can root of a user namespace that maps not all of them (`unshare -r` maps root alone, a rootless
// container the first 65536 ids), or root without CAP_CHOWN. Tried by giving a file made for the
// purpose to each of them in turn.
std::optional<std::string> missingRootOver(std::initializer_list<uid_t> users, std::initializer_list<gid_t> groups);

}  // namespace TestSupport
