#include "Dispatch/MainQueue.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/WorkItem.h"

namespace {

using namespace std::chrono_literals;
using Dispatch::MainQueue;
using Dispatch::MainQueueTestScope;

TEST(MainQueue, DrainRunsOnlyWhatWasReady) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    std::vector<std::string> log;
    main.async([&] {
        log.push_back("first");
        main.async([&] { log.push_back("enqueued while draining"); });
    });
    main.async([&] { log.push_back("second"); });
    EXPECT_EQ(main.drain(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(main.pendingCount(), 1u);
    EXPECT_EQ(main.drain(), 1u);
    EXPECT_EQ(log.back(), "enqueued while draining");
    EXPECT_EQ(main.drain(), 0u);
}

TEST(MainQueue, RunUntilIdleRunsNestedAndDueDelayedWork) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    std::vector<std::string> log;
    main.async([&] {
        log.push_back("a");
        main.async([&] { log.push_back("b"); });
        (void)main.asyncAfter(0ms, [&] { log.push_back("due now"); });
        (void)main.asyncAfter(1ms, [&] { log.push_back("later"); });
    });
    EXPECT_EQ(main.runUntilIdle(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "due now"}));
    EXPECT_EQ(scope.scheduler().pendingCount(), 1u);
}

TEST(MainQueue, AdvancingTheSchedulerRunsDelayedWorkAtItsTime) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    auto& clock = scope.scheduler();
    std::vector<std::string> log;
    auto stamp = [&](const char* what) {
        log.push_back(std::string(what) + "@" + std::to_string((clock.now().time_since_epoch() / 1ms)));
    };
    (void)main.asyncAfter(20ms, [&] { stamp("b"); });
    (void)main.asyncAfter(10ms, [&] {
        stamp("a");
        (void)main.asyncAfter(5ms, [&] { stamp("c"); });
    });
    clock.advance(30ms);
    EXPECT_EQ(log, (std::vector<std::string>{"a@10", "c@15", "b@20"}));
    EXPECT_EQ(main.pendingCount(), 0u);
}

TEST(MainQueue, CancelledWorkItemNeverRuns) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    int runs = 0;
    auto item = main.asyncAfter(10ms, [&] { ++runs; });
    item->cancel();
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);
    scope.scheduler().advance(1s);
    main.runUntilIdle();
    EXPECT_EQ(runs, 0);

    auto queued = std::make_shared<Dispatch::WorkItem>([&] { ++runs; });
    main.async(queued);
    queued->cancel();  // submitted but not yet run
    main.drain();
    EXPECT_EQ(runs, 0);
}

TEST(MainQueue, TestScopeDropsLeftoverWork) {
    int runs = 0;
    {
        MainQueueTestScope scope;
        scope.queue().async([&] { ++runs; });
    }
    MainQueueTestScope scope;
    EXPECT_EQ(scope.queue().pendingCount(), 0u);
    scope.queue().runUntilIdle();
    EXPECT_EQ(runs, 0);
}

TEST(MainQueue, SyncFromAnotherThreadRunsOnTheMainLoop) {
    MainQueueTestScope scope;
    auto main = MainQueue::shared();
    bool ranOnMain = false;
    int value = 0;
    std::thread worker([&] {
        value = main->sync([&] {
            ranOnMain = Dispatch::isMainThread() && main->isCurrent();
            return 7;
        });
        main->stop();
    });
    main->run();
    worker.join();
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(ranOnMain);
}

TEST(MainQueue, SyncRethrowsTheWorksException) {
    MainQueueTestScope scope;
    auto main = MainQueue::shared();
    bool threw = false;
    std::thread worker([&] {
        try {
            main->sync([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error& error) { threw = std::string(error.what()) == "boom"; }
        main->stop();
    });
    main->run();
    worker.join();
    EXPECT_TRUE(threw);
}

// An idle waiter as an event loop would be one: it waits on the main queue's wake-up with poll (beside
// descriptors of its own, here none) until the loop has work.
class PollingWaiter final : public Dispatch::MainQueueWaiter {
public:
    explicit PollingWaiter(bool accepts) : accepts_(accepts) {}

    bool waitWhileIdle(int wakeFd, const std::function<bool()>& stop) override {
        ++calls;
        onLoopThread = onLoopThread && Dispatch::isMainThread();
        this->wakeFd = wakeFd;
        if (!accepts_) return false;
        if (auto enter = std::move(onEnter)) enter();
        entered = true;
        while (!stop()) {
            pollfd fd{wakeFd, POLLIN, 0};
            if (poll(&fd, 1, 20'000) <= 0) {
                ADD_FAILURE() << "the waiter was never woken";
                return true;
            }
            std::uint64_t count = 0;
            EXPECT_EQ(read(wakeFd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
            ++wakeUps;
        }
        return true;
    }

    std::atomic<int> calls{0};
    int wakeUps = 0, wakeFd = -1;
    bool onLoopThread = true;
    std::function<void()> onEnter;
    std::atomic<bool> entered{false};

private:
    bool accepts_;
};

// Whether the wake-up was left readable, which would wake the next wait for nothing.
bool signalled(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(MainQueue, RunWaitsInTheOfferedIdleWaiterUntilWorkArrives) {
    struct Case {
        const char* name;
        bool accepts;
        bool submitFromWaiter;  // else from another thread
        int wakeUps;
    };
    const Case cases[] = {
        {"declines: the loop sleeps as usual", false, false, 0},
        {"work from another thread wakes it", true, false, 1},
        {"work it submits ends its wait without a wake-up", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainQueueTestScope scope;
        auto main = MainQueue::shared();
        auto waiter = std::make_shared<PollingWaiter>(c.accepts);
        main->offerIdleWaiter(waiter);
        int ran = 0;
        auto work = [&] {
            ++ran;
            main->stop();
        };
        std::thread worker;
        if (c.submitFromWaiter) {
            waiter->onEnter = [&] { main->async(work); };
        } else {
            worker = std::thread([&] {
                // Once the loop has nothing to run (and, for a waiter that accepts, waits in it).
                while (c.accepts ? !waiter->entered : waiter->calls == 0) std::this_thread::yield();
                main->async(work);
            });
        }
        main->run();
        if (worker.joinable()) worker.join();
        EXPECT_EQ(ran, 1);
        EXPECT_GE(waiter->calls.load(), 1);
        EXPECT_TRUE(waiter->onLoopThread);
        if (c.accepts) {
            EXPECT_EQ(waiter->wakeUps, c.wakeUps);
            EXPECT_FALSE(signalled(waiter->wakeFd));
        }
    }
}

TEST(MainQueue, OnlyRunWaitsInAnIdleWaiter) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    auto waiter = std::make_shared<PollingWaiter>(true);
    main.offerIdleWaiter(waiter);
    int ran = 0;
    main.async([&] { ++ran; });
    EXPECT_EQ(main.runUntilIdle(), 1u);
    EXPECT_EQ(main.drain(), 0u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(waiter->calls.load(), 0);

    // A waiter that went away is not waited on.
    waiter.reset();
    std::thread worker([&] { main.async([&] { main.stop(); }); });
    main.run();
    worker.join();
}

TEST(MainQueue, IsMainThreadOnlyOnTheInitialThread) {
    EXPECT_TRUE(Dispatch::isMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = Dispatch::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(MainQueueDeathTest, SyncFromTheMainThreadAborts) {
    EXPECT_DEATH(MainQueue::shared()->sync([] {}),
                 "Dispatch: sync onto the main queue from the main thread would deadlock");
}

TEST(MainQueueDeathTest, ExceptionEscapingAsyncWorkAborts) {
    EXPECT_DEATH(
        {
            MainQueueTestScope scope;
            scope.queue().async([] { throw std::runtime_error("lost"); });
            scope.queue().drain();
        },
        "Dispatch: uncaught exception in work on queue 'main': lost");
}

}  // namespace
