#include "Sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <malloc.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace VectorRenderer {
namespace {

// The largest block the allocator serves from its heap (the most its own dynamic threshold reaches on
// a 64-bit system); a larger one is mapped for itself and unmapped once freed.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;

bool setLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    return setrlimit(resource, &limit) == 0;
}

// The hard limit the process was started with, which it cannot raise.
rlim_t hardLimit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0) return 0;
    return limit.rlim_max;
}

// Landlock's rights, as the kernel's ABI versions add them (the system's headers may predate some).
constexpr std::uint64_t kFsRightsV1 = (1ULL << 13) - 1;  // execute … make symbolic link
constexpr std::uint64_t kFsReferV2 = 1ULL << 13;
constexpr std::uint64_t kFsTruncateV3 = 1ULL << 14;
constexpr std::uint64_t kFsIoctlDevV5 = 1ULL << 15;
constexpr std::uint64_t kNetBindAndConnectTcpV4 = (1ULL << 0) | (1ULL << 1);
constexpr std::uint64_t kScopeAbstractSocketAndSignalV6 = (1ULL << 0) | (1ULL << 1);
constexpr std::uint64_t kReadFile = 1ULL << 2;
constexpr std::uint64_t kReadDirectory = 1ULL << 3;

struct RulesetAttributes {
    std::uint64_t handledAccessFs = 0;
    std::uint64_t handledAccessNet = 0;
    std::uint64_t scoped = 0;
};

struct PathBeneath {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
} __attribute__((packed));

// The threads of the process; none when they cannot be told.
std::optional<int> threadCount() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return std::nullopt;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(tasks);
    return count;
}

// Waits for the threads the set-up started to end (pango loads fontconfig on one of its own):
// Landlock restricts the thread that asks for it and the threads it starts later, not the others.
// False when another thread is still there after `within`, or the threads cannot be told.
bool aloneInTheProcess(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        const auto threads = threadCount();
        if (!threads) return false;
        if (*threads == 1) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        const timespec millisecond{0, 1'000'000};
        nanosleep(&millisecond, nullptr);
    }
}

enum class FileSystemRestriction { restricted, unavailable, failed };

// Allows reading beneath the folders and nothing else of the file system; unavailable where the
// kernel has no Landlock (the seccomp filter still refuses writing and sockets there), failed where
// it has but the process could not be restricted.
FileSystemRestriction restrictFileSystem(const std::vector<std::string>& readableFolders,
                                         std::chrono::milliseconds threadsEndWithin) {
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return FileSystemRestriction::unavailable;
    if (!aloneInTheProcess(threadsEndWithin)) return FileSystemRestriction::failed;
    RulesetAttributes attributes;
    attributes.handledAccessFs = kFsRightsV1;
    std::size_t size = sizeof attributes.handledAccessFs;
    if (abi >= 2) attributes.handledAccessFs |= kFsReferV2;
    if (abi >= 3) attributes.handledAccessFs |= kFsTruncateV3;
    if (abi >= 4) {
        attributes.handledAccessNet = kNetBindAndConnectTcpV4;
        size = offsetof(RulesetAttributes, scoped);
    }
    if (abi >= 5) attributes.handledAccessFs |= kFsIoctlDevV5;
    if (abi >= 6) {
        attributes.scoped = kScopeAbstractSocketAndSignalV6;
        size = sizeof attributes;
    }
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0) return FileSystemRestriction::failed;
    for (const std::string& folder : readableFolders) {
        const int fd = open(folder.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY);
        if (fd < 0) continue;
        const PathBeneath rule{kReadFile | kReadDirectory, fd};
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        close(fd);
    }
    const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return restricted ? FileSystemRestriction::restricted : FileSystemRestriction::failed;
}

// A condition on a system call's argument (libseccomp's own macros are C compound literals).
scmp_arg_cmp argument(unsigned int index, scmp_compare compare, scmp_datum_t a, scmp_datum_t b = 0) {
    return scmp_arg_cmp{index, compare, a, b};
}

// The system calls drawing a document needs once the process is set up: memory, threads (librsvg
// filters on a pool of them, rlottie rasterises on one), time, reading fonts, and its standard input
// and output; for one that receives descriptors, what comes with a message on its standard input,
// and no file.
bool installFilter(SandboxAccess access) {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(ENOSYS));
    if (!filter) return false;
    // A system call of another architecture (i386's through int 0x80, x32's) ends the process.
    bool ok = seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0 &&
              seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0;
    const auto allow = [&](int call) { ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
    for (const int call : {SCMP_SYS(read),
                           SCMP_SYS(readv),
                           SCMP_SYS(pread64),
                           SCMP_SYS(write),
                           SCMP_SYS(writev),
                           SCMP_SYS(close),
                           SCMP_SYS(restart_syscall),
                           SCMP_SYS(fstat),
                           SCMP_SYS(newfstatat),
                           SCMP_SYS(stat),
                           SCMP_SYS(lstat),
                           SCMP_SYS(statx),
                           SCMP_SYS(lseek),
                           SCMP_SYS(getdents64),
                           SCMP_SYS(access),
                           SCMP_SYS(faccessat),
                           SCMP_SYS(faccessat2),
                           SCMP_SYS(munmap),
                           SCMP_SYS(mremap),
                           SCMP_SYS(brk),
                           SCMP_SYS(madvise),
                           SCMP_SYS(futex),
                           SCMP_SYS(set_robust_list),
                           SCMP_SYS(rseq),
                           SCMP_SYS(exit),
                           SCMP_SYS(exit_group),
                           SCMP_SYS(rt_sigaction),
                           SCMP_SYS(rt_sigprocmask),
                           SCMP_SYS(rt_sigreturn),
                           SCMP_SYS(sigaltstack),
                           SCMP_SYS(getpid),
                           SCMP_SYS(gettid),
                           SCMP_SYS(getuid),
                           SCMP_SYS(geteuid),
                           SCMP_SYS(getgid),
                           SCMP_SYS(getegid),
                           SCMP_SYS(sched_yield),
                           SCMP_SYS(sched_getaffinity),
                           SCMP_SYS(getrandom),
                           SCMP_SYS(clock_gettime),
                           SCMP_SYS(clock_getres),
                           SCMP_SYS(gettimeofday),
                           SCMP_SYS(nanosleep),
                           SCMP_SYS(clock_nanosleep),
                           SCMP_SYS(uname),
                           SCMP_SYS(sysinfo),
                           SCMP_SYS(poll),
                           SCMP_SYS(ppoll),
                           SCMP_SYS(eventfd2)}) {
        allow(call);
    }
    if (access == SandboxAccess::readsFiles) {
        // Files are opened for reading only (Landlock, where the kernel has it, says which).
        const scmp_datum_t writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | __O_TMPFILE;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1,
                                    argument(2, SCMP_CMP_MASKED_EQ, writing, 0)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(open), 1,
                                    argument(1, SCMP_CMP_MASKED_EQ, writing, 0)) == 0;
    } else {
        // None at all, refused as Landlock refuses a file outside its folders: what the C library
        // reads when it can (the processors online, for the count of rlottie's threads) it then
        // finds otherwise, alike on kernels with Landlock and without.
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 0) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 0) == 0;
    }
    // Memory, but no new code.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1,
                                argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1,
                                argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    // Descriptors' flags and copies, but no owner: a descriptor's owner is sent signals.
    for (const int command : {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD, F_DUPFD_CLOEXEC}) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1,
                                    argument(1, SCMP_CMP_EQ, static_cast<scmp_datum_t>(command))) == 0;
    }
    // Threads, not processes, in the process's own namespaces; clone3's flags lie in memory the
    // filter cannot read, so it is refused as unknown and the C library falls back to clone.
    const scmp_datum_t namespaces =
        CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD | namespaces, CLONE_THREAD)) == 0;
    // Signals to itself only (abort), threads naming themselves.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                                argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(getpid()))) == 0;
    for (const int option : {PR_SET_NAME, PR_GET_NAME}) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1,
                                    argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(option))) == 0;
    }
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(socket), 0) == 0;
    if (access == SandboxAccess::receivesDescriptors) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(recvmsg), 1,
                                    argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(STDIN_FILENO))) == 0;
    }
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

}  // namespace

bool limitProcess(long long addressSpaceBytes, int cpuSeconds) {
    // A write past the size limit fails (EFBIG) rather than ending the process by SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t seconds = std::min(static_cast<rlim_t>(cpuSeconds), hardLimit(RLIMIT_CPU));
    const rlim_t bytes = std::min(static_cast<rlim_t>(addressSpaceBytes), hardLimit(RLIMIT_AS));
    return setLimit(RLIMIT_CORE, 0, 0) && setLimit(RLIMIT_FSIZE, 0, 0) && setLimit(RLIMIT_NOFILE, 64, 64) &&
           setLimit(RLIMIT_CPU, seconds, seconds) && setLimit(RLIMIT_AS, bytes, bytes) &&
           prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

void setUpAllocator() {
    mallopt(M_ARENA_MAX, 1);
    // The allocator does no more for a document than it would in a new renderer, whatever the
    // documents before did. By default it maps a large block afresh until one is freed (then
    // raises its threshold), and gives the free top of its heap back to the system whenever it
    // can: which blocks are mapped anew depends on what came before, and every page mapped anew is
    // faulted in and cleared again (a blurred logo, whose filters allocate and free bitmaps again
    // and again, cost twice its CPU time after a large drawing). Blocks up to the most that
    // threshold reaches come from the heap, which keeps what is freed: a document finds the memory
    // the documents before left, and a renderer that holds more than its room at rest is replaced
    // (the kit weighs it after each document). A renderer left idle for a while is asked to rest:
    // it then gives the heap's free memory back, once (the vector renderer's main).
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

bool enterSandbox(const std::vector<std::string>& readableFolders, std::chrono::milliseconds threadsEndWithin,
                  SandboxAccess access) {
    if (restrictFileSystem(readableFolders, threadsEndWithin) == FileSystemRestriction::failed) return false;
    if (installFilter(access)) return true;
    // A kernel without seccomp: the limits and Landlock are what there is.
    return prctl(PR_GET_SECCOMP, 0, 0, 0, 0) < 0 && errno == EINVAL;
}

}  // namespace VectorRenderer
