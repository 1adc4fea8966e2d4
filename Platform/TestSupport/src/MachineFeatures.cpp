#include "TestSupport/MachineFeatures.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace TestSupport {
namespace {

// The kernel's own sigaction, which rt_sigaction takes (not the C library's).
struct KernelSigaction {
    void (*handler)(int) = SIG_DFL;
    unsigned long flags = 0;
    void (*restorer)() = nullptr;
    std::uint64_t mask = 0;
};

// How a child that tried something ended: nothing when it exited, the signal's name when one ended it.
std::optional<std::string> signalThatEnded(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    if (!WIFSIGNALED(status)) return std::nullopt;
    const char* name = sigabbrev_np(WTERMSIG(status));
    return name ? std::string("SIG") + name : "signal " + std::to_string(WTERMSIG(status));
}

std::optional<std::string> tryAnI386SystemCall() {
#if defined(__x86_64__)
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        // Only what is safe in the child of a process with threads: system calls and _exit. The
        // sanitizers' handlers would turn a fault into an exit; the kernel's own action is wanted,
        // so it is set past their wrappers of sigaction.
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) {
            const KernelSigaction byDefault{};
            syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, sizeof byDefault.mask);
        }
        long result = 20;  // i386's getpid
        asm volatile("int $0x80" : "+a"(result) : : "r8", "r9", "r10", "r11", "memory");
        _exit(0);
    }
    if (const auto signal = signalThatEnded(child)) {
        return "this kernel runs no i386 system call: int 0x80 ended a process without any filter by " + *signal;
    }
    return std::nullopt;
#else
    return "i386's system calls are made from x86-64 only";
#endif
}

}  // namespace

std::optional<std::string> missingI386SystemCalls() {
    static const std::optional<std::string> missing = tryAnI386SystemCall();
    return missing;
}

}  // namespace TestSupport
