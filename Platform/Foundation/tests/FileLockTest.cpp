#include "Foundation/FileLock.h"

#include "TestSupport/Eventually.h"
#include "TestSupport/HeldDefaultsLock.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace Foundation {
namespace {

using namespace std::chrono_literals;

// How another program holds the file.
enum class Holding {
    nothing,
    flock,        // an exclusive `flock`
    storeRecord,  // an open-file-description write lock on byte 1
};

// Another program's open file description of the file at `path`, holding what `holding` says until
// released.
class OtherProgram {
public:
    OtherProgram(const std::string& path, Holding holding) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock range{};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = 1;
        range.l_len = 1;
        held_ = fd_ >= 0 &&
                (holding == Holding::nothing || (holding == Holding::flock ? ::flock(fd_, LOCK_EX | LOCK_NB) == 0
                                                                           : ::fcntl(fd_, F_OFD_SETLK, &range) == 0));
    }
    ~OtherProgram() { release(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool held() const { return held_; }
    // Returns whether it can take the `flock` of the file now (no other description holds it).
    bool canFlock() const { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && ::flock(fd_, LOCK_UN) == 0; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A file to lock, in a folder of the test's own.
class FileLockTest : public ::testing::Test {
protected:
    TestSupport::TemporaryFolder folder;
    const std::string path = folder.write("file.lock", "").string();
};

// The signals of the calling thread: those it blocks and those waiting for it.
struct ThreadSignals {
    sigset_t blocked;
    sigset_t pending;

    static ThreadSignals now() {
        ThreadSignals signals{};
        ::pthread_sigmask(SIG_BLOCK, nullptr, &signals.blocked);
        ::sigpending(&signals.pending);
        return signals;
    }
    friend bool operator==(const ThreadSignals& a, const ThreadSignals& b) {
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            if (sigismember(&a.blocked, signal) != sigismember(&b.blocked, signal) ||
                sigismember(&a.pending, signal) != sigismember(&b.pending, signal))
                return false;
        }
        return true;
    }
};

// Returns how many POSIX timers this process has; none where the kernel does not list them (built
// without checkpoint and restore, which /proc/self/timers belongs to).
std::optional<std::size_t> timerCount() {
    std::ifstream timers("/proc/self/timers");
    if (!timers) return std::nullopt;
    std::size_t count = 0;
    for (std::string line; std::getline(timers, line);) count += line.starts_with("ID:") ? 1 : 0;
    return count;
}

Dispatch::Instant after(Dispatch::Duration span) { return Dispatch::MonotonicClock::now() + span; }

// The lock excludes every other holder of the `flock`, and with the store's record lock also every
// holder of that record; a lock half taken is let go.
TEST_F(FileLockTest, ALockIsTakenOnlyWhenNoOtherProgramHoldsIt) {
    const struct {
        const char* name;
        Holding other;
        FileLockExtent extent;
        bool taken;
    } cases[] = {
        {"free", Holding::nothing, FileLockExtent::flockOnly, true},
        {"flock_held", Holding::flock, FileLockExtent::flockOnly, false},
        {"record_held_is_no_flock", Holding::storeRecord, FileLockExtent::flockOnly, true},
        {"free_with_record", Holding::nothing, FileLockExtent::flockAndStoreRecord, true},
        {"flock_held_with_record", Holding::flock, FileLockExtent::flockAndStoreRecord, false},
        {"record_held_with_record", Holding::storeRecord, FileLockExtent::flockAndStoreRecord, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherProgram other(path, c.other);
        ASSERT_TRUE(other.held());
        const int mine = ::open(path.c_str(), O_RDWR | O_CLOEXEC);

        const std::error_code tried = tryLockFile(mine, c.extent);
        const std::error_code waited = c.taken ? std::error_code{} : lockFile(mine, after(0s), c.extent);

        EXPECT_EQ(tried, c.taken ? std::error_code{} : std::make_error_code(std::errc::operation_would_block));
        EXPECT_EQ(waited, c.taken ? std::error_code{} : std::make_error_code(std::errc::timed_out));
        if (c.other != Holding::flock) EXPECT_EQ(other.canFlock(), !c.taken);  // nothing half taken
        ::close(mine);
    }
}

// A waiter queues in the kernel and takes the lock when the holder lets go, also with a deadline
// that never comes; beside a holder that never lets go, it ends at its deadline, measured by the
// waiting thread alone, also in a thread that blocks every signal, and then holds nothing. Either
// way the wait leaves no timer behind and the thread's signals as they were. (The bound above the
// deadline only catches a wait that never ends.)
TEST_F(FileLockTest, AWaitEndsWhenTheHolderLetsGoOrAtItsDeadline) {
    const struct {
        const char* name;
        Holding other;
        FileLockExtent extent;
        std::optional<Dispatch::Duration> deadline;  // none: never; the holder lets go
        bool blockEverySignal;
    } cases[] = {
        {"flock_let_go", Holding::flock, FileLockExtent::flockOnly, std::nullopt, false},
        {"flock_let_go_with_record", Holding::flock, FileLockExtent::flockAndStoreRecord, std::nullopt, false},
        {"record_let_go", Holding::storeRecord, FileLockExtent::flockAndStoreRecord, std::nullopt, false},
        {"flock_past_the_deadline", Holding::flock, FileLockExtent::flockOnly, 200ms, false},
        {"record_past_the_deadline", Holding::storeRecord, FileLockExtent::flockAndStoreRecord, 200ms, false},
        {"flock_past_the_deadline_blocking_every_signal", Holding::flock, FileLockExtent::flockOnly, 200ms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherProgram other(path, c.other);
        ASSERT_TRUE(other.held());
        const int mine = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        const std::optional<std::size_t> timers = timerCount();
        std::atomic<bool> returned{false};
        std::error_code result = std::make_error_code(std::errc::io_error);
        Dispatch::Duration waited{};
        bool signalsKept = false;

        std::thread waiter([&] {
            if (c.blockEverySignal) {
                sigset_t every;
                sigfillset(&every);
                ::pthread_sigmask(SIG_BLOCK, &every, nullptr);
            }
            const ThreadSignals before = ThreadSignals::now();
            const auto start = Dispatch::MonotonicClock::now();
            result = lockFile(mine, c.deadline ? start + *c.deadline : Dispatch::Instant::max(), c.extent);
            waited = Dispatch::MonotonicClock::now() - start;
            signalsKept = ThreadSignals::now() == before;
            returned = true;
        });
        if (!c.deadline) {
            ASSERT_TRUE(TestSupport::eventually([&] { return TestSupport::queuedLockWaits(path) == 1; }));
            EXPECT_FALSE(returned.load());
            other.release();
        }
        waiter.join();

        if (c.deadline) {
            EXPECT_EQ(result, std::make_error_code(std::errc::timed_out));
            EXPECT_GE(waited, *c.deadline);
            EXPECT_LT(waited, *c.deadline + 20s);
            if (c.other == Holding::storeRecord) EXPECT_TRUE(other.canFlock());  // its `flock` let go
        } else {
            EXPECT_EQ(result, std::error_code{});
        }
        EXPECT_TRUE(signalsKept);
        EXPECT_EQ(timerCount(), timers);
        EXPECT_EQ(TestSupport::queuedLockWaits(path), 0u);
        ::close(mine);
    }
    if (!timerCount())
        GTEST_SKIP() << "this kernel lists no process's timers (/proc/self/timers): a wait that leaves "
                        "one behind is not caught";
}

}  // namespace
}  // namespace Foundation
