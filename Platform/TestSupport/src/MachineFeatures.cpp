/*
 * Finds out by trying whether this machine offers what some tests need, and returns the reason if
 * it does not, or nothing if it does. The i386 and seccomp probes work in a forked child, because
 * they may end the process or restrict it for good, and the parent judges by the wait status. The
 * probes for unnamed files share withAnUnnamedFileIn and differ in how they name the file.
 * missingRootOver tries to give a temporary file to each user and group. When a probe cannot even
 * be set up, as when fork fails, it throws instead of reporting a missing feature.
 */
#include "TestSupport/MachineFeatures.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace TestSupport {
namespace {

// The kernel's own sigaction, which rt_sigaction takes (not the C library's).
struct KernelSigaction {
    // The order and widths of these fields are what the kernel reads, so they must not be
    // rearranged.
    void (*handler)(int) = SIG_DFL;
    unsigned long flags = 0;
    void (*restorer)() = nullptr;
    std::uint64_t mask = 0;
};

pid_t startChild() {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    return child;
}

int statusOf(pid_t child) {
    int status = 0;
    // A signal handled meanwhile can interrupt the wait, which then has to be taken up again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    return status;
}

std::string signalName(int signal) {
    const char* name = sigabbrev_np(signal);
    // sigabbrev_np gives "SEGV" without its "SIG", and null for a number it does not know.
    return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

std::optional<std::string> tryAnI386SystemCall() {
#if defined(__x86_64__)
    const pid_t child = startChild();
    if (child == 0) {
        // Only what is safe in the child of a process with threads: system calls and _exit. The
        // sanitizers' handlers would turn a fault into an exit; the kernel's own action is wanted,
        // so it is set past their wrappers of sigaction.
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) {
            const KernelSigaction byDefault{};
            // The last argument is the size of the mask, 8 bytes, and the kernel refuses the call
            // if it differs from its own.
            syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, sizeof byDefault.mask);
        }
        // This register carries the call's number in and its result out.
        long result = 20;  // i386's getpid
        asm volatile("int $0x80" : "+a"(result) : : "r8", "r9", "r10", "r11", "memory");
        // The result is not looked at: even a call answered with an error shows that the
        // instruction works, and death by a signal is what counts as missing.
        _exit(0);
    }
    const int status = statusOf(child);
    if (WIFSIGNALED(status)) {
        return "this kernel runs no i386 system call: int 0x80 ended a process without any filter by " +
               signalName(WTERMSIG(status));
    }
    return std::nullopt;
#else
    return "i386's system calls are made from x86-64 only";
#endif
}

std::optional<std::string> tryASeccompFilter() {
    const pid_t child = startChild();
    if (child == 0) {
        // A filter of one instruction that allows everything, so that the child can still call
        // _exit once it is installed.
        sock_filter allowEverything = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
        const sock_fprog program{1, &allowEverything};
        // Without this, a process lacking CAP_SYS_ADMIN may not install a filter.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(errno);
        // The exit status carries errno to the parent: a refusal with EINVAL exits with 22, which
        // the parent turns back into its text.
        _exit(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0 ? 0 : errno);
    }
    const int status = statusOf(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    return "this kernel installs no seccomp filter (" +
           (WIFEXITED(status) ? std::string(std::strerror(WEXITSTATUS(status)))
                              : "the trying process ended by " + signalName(WTERMSIG(status))) +
           ")";
}

// Makes an unnamed file in `folder` and has `name` give it a name there (returning whether it did),
// then removes what was named. Returns why either could not be done, or nothing.
std::optional<std::string> withAnUnnamedFileIn(const std::string& folder, const std::string& how,
                                               const std::function<bool(int fd, int at, const char* name)>& name) {
    const int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) throw std::runtime_error("cannot open " + folder + ": " + std::strerror(errno));
    // The file has no name and vanishes with its last descriptor, unless linkat names it first.
    // O_EXCL must stay out, since it would forbid that.
    const int fd = openat(at, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    std::optional<std::string> missing;
    if (fd < 0) {
        missing = "the file system of " + folder + " makes no unnamed file (O_TMPFILE: " + std::strerror(errno) + ")";
    } else {
        const std::string probe = ".machine-feature-probe." + std::to_string(getpid());
        // The callback has to leave errno as its failing call set it, because the message below
        // reads it.
        if (name(fd, at, probe.c_str())) {
            unlinkat(at, probe.c_str(), 0);
        } else {
            missing =
                "this process cannot name an unnamed file in " + folder + " " + how + " (" + std::strerror(errno) + ")";
        }
        close(fd);
    }
    close(at);
    return missing;
}

}  // namespace

std::optional<std::string> missingI386SystemCalls() {
    // The probe runs once in a process and later calls get the kept answer. The probes that take a
    // folder keep none, as theirs depends on the folder.
    static const std::optional<std::string> missing = tryAnI386SystemCall();
    return missing;
}

std::optional<std::string> missingSeccompFilters() {
    static const std::optional<std::string> missing = tryASeccompFilter();
    return missing;
}

std::optional<std::string> missingUnnamedFilesIn(const std::string& folder) {
    // Making the file is the whole test here, so the callback names nothing and the removal that
    // follows finds nothing, which is ignored.
    return withAnUnnamedFileIn(folder, "", [](int, int, const char*) { return true; });
}

std::optional<std::string> missingLinksByDescriptorIn(const std::string& folder) {
    return withAnUnnamedFileIn(
        folder, "by its descriptor (linkat with AT_EMPTY_PATH)",
        [](int fd, int at, const char* name) { return linkat(fd, "", at, name, AT_EMPTY_PATH) == 0; });
}

std::optional<std::string> missingLinksThroughProcIn(const std::string& folder) {
    return withAnUnnamedFileIn(folder, "through /proc/self/fd", [](int fd, int at, const char* name) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // The entry in /proc is a symbolic link; without AT_SYMLINK_FOLLOW the call would try to
        // link that entry itself, on another file system.
        return linkat(AT_FDCWD, self.c_str(), at, name, AT_SYMLINK_FOLLOW) == 0;
    });
}

std::optional<std::string> missingRootOver(std::initializer_list<uid_t> users, std::initializer_list<gid_t> groups) {
    if (geteuid() != 0) return "not running as root";
    std::string path = (std::filesystem::temp_directory_path() / "vuriz-root-probe-XXXXXX").string();
    // mkstemp writes the chosen name into path, which the unlink below relies on.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("cannot make a file in the temporary folder: " + std::string(std::strerror(errno)));
    std::optional<std::string> missing;
    const auto tryToGive = [&](uid_t user, gid_t group, const std::string& whom) {
        // The first refusal is the one reported, and nothing more is tried after it.
        if (!missing && fchown(fd, user, group) != 0) {
            missing = "root here cannot give a file to " + whom + " (" + std::strerror(errno) +
                      "): a user namespace that does not map it, or no CAP_CHOWN";
        }
    };
    // An id of -1 tells fchown to leave that half of the ownership alone, so users and groups are
    // tested separately.
    for (const uid_t user : users) tryToGive(user, static_cast<gid_t>(-1), "user " + std::to_string(user));
    for (const gid_t group : groups) tryToGive(static_cast<uid_t>(-1), group, "group " + std::to_string(group));
    close(fd);
    unlink(path.c_str());
    return missing;
}

}  // namespace TestSupport
