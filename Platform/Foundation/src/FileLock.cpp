#include "Foundation/FileLock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace Foundation {
namespace {

// The byte of a defaults store's lock file that the writers of the release of record locks held
// while they wrote (byte 0 was their waiting writers' gate).
constexpr off_t kStoreRecordByte = 1;

// Interrupted, the timer's signal only ends the blocking call it came to.
void endTheWait(int) {}

// Returns the signal the waiting threads' timers send: the highest real-time signal still handled
// the default way at the first call, given to `endTheWait` from then on; 0 when none is free.
int wakeSignal() {
    static const int chosen = [] {
        for (int candidate = SIGRTMAX; candidate >= SIGRTMIN; --candidate) {
            struct sigaction current{};
            if (::sigaction(candidate, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction handler{};
            handler.sa_handler = endTheWait;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = 0;  // no SA_RESTART: the interrupted call returns EINTR
            if (::sigaction(candidate, &handler, nullptr) == 0) return candidate;
        }
        return 0;
    }();
    return chosen;
}

timespec timespecOf(Dispatch::Instant instant) {
    const auto since = instant.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((since - seconds).count())};
}

// Runs `call` (a blocking call that returns 0 or an errno, EINTR when a signal interrupts it) until
// it returns anything but EINTR, or `deadline` passes: a timer of this thread's own (on the clock of
// `Dispatch::MonotonicClock`) interrupts it then. Returns what `call` returned, or ETIMEDOUT.
template <typename Call>
int untilDeadline(Dispatch::Instant deadline, const Call& call) {
    if (Dispatch::MonotonicClock::now() >= deadline) return ETIMEDOUT;
    const int signal = wakeSignal();
    if (signal == 0) return ENOTSUP;
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, signal);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &wake, &before);
    sigset_t waiting = before;
    sigdelset(&waiting, signal);

    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = ::gettid();
    timer_t timer{};
    if (::timer_create(CLOCK_BOOTTIME, &event, &timer) != 0) {
        const int failure = errno;
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return failure;
    }
    // At the deadline, then every millisecond until the call returns: a signal that came between the
    // unblocking and the call's start ended no wait, and the next one ends it.
    itimerspec when{};
    when.it_value = timespecOf(deadline);
    when.it_interval.tv_nsec = 1'000'000;
    int result = 0;
    if (::timer_settime(timer, TIMER_ABSTIME, &when, nullptr) != 0) {
        result = errno;
    } else {
        for (;;) {
            ::pthread_sigmask(SIG_SETMASK, &waiting, nullptr);
            result = call();
            ::pthread_sigmask(SIG_BLOCK, &wake, nullptr);
            if (result != EINTR) break;
            if (Dispatch::MonotonicClock::now() >= deadline) {
                result = ETIMEDOUT;
                break;
            }
        }
    }
    ::timer_delete(timer);
    // A signal sent after the call returned is still pending: take it while it is blocked, so it ends
    // no later call of this thread.
    const timespec none{};
    while (::sigtimedwait(&wake, nullptr, &none) == signal) {}
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
}

int flockOf(int fd, int operation) { return ::flock(fd, operation) == 0 ? 0 : errno; }

int storeRecordLock(int fd, int command) {
    struct flock range{};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kStoreRecordByte;
    range.l_len = 1;
    return ::fcntl(fd, command, &range) == 0 ? 0 : errno;
}

// Whether a failed attempt that does not wait met another holder (record locks answer EACCES or
// EAGAIN; `flock` EWOULDBLOCK, the same as EAGAIN here).
bool isHeldElsewhere(int failure) { return failure == EWOULDBLOCK || failure == EAGAIN || failure == EACCES; }

std::error_code lockErrorOf(int failure) {
    if (failure == 0) return {};
    if (failure == ETIMEDOUT) return std::make_error_code(std::errc::timed_out);
    if (isHeldElsewhere(failure)) return std::make_error_code(std::errc::operation_would_block);
    return {failure, std::generic_category()};
}

// Takes the `flock`, then the record lock when `extent` asks for it, each first without waiting and
// then, when `deadline` is given, waiting for it; lets the `flock` go when the record lock fails.
int takeLock(int fd, FileLockExtent extent, const Dispatch::Instant* deadline) {
    int failure = 0;
    while ((failure = flockOf(fd, LOCK_EX | LOCK_NB)) == EINTR) {}
    if (deadline && isHeldElsewhere(failure)) {
        failure = untilDeadline(*deadline, [fd] { return flockOf(fd, LOCK_EX); });
    }
    if (failure != 0 || extent == FileLockExtent::flockOnly) return failure;
    while ((failure = storeRecordLock(fd, F_OFD_SETLK)) == EINTR) {}
    if (deadline && isHeldElsewhere(failure)) {
        failure = untilDeadline(*deadline, [fd] { return storeRecordLock(fd, F_OFD_SETLKW); });
    }
    if (failure != 0) flockOf(fd, LOCK_UN);
    return failure;
}

}  // namespace

std::error_code tryLockFile(int fd, FileLockExtent extent) { return lockErrorOf(takeLock(fd, extent, nullptr)); }

std::error_code lockFile(int fd, Dispatch::Instant deadline, FileLockExtent extent) {
    return lockErrorOf(takeLock(fd, extent, &deadline));
}

}  // namespace Foundation
