/*
 * Covers both subjects, the tokens they hand out and receiveOn. Delivery without a queue happens
 * inside send(), so those tests check their logs straight after it. The receiveOn tests instead
 * drain the main queue by hand, which lets them look at the state between sending and delivery.
 * Callbacks capture locals by reference, so the locals are declared before the tokens and outlive
 * them.
 */
#include "Reactive/Subject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace {

using Reactive::AnyCancellable;
using Reactive::Completion;
using Reactive::CurrentValueSubject;
using Reactive::PassthroughSubject;

TEST(PassthroughSubject, DeliversToSubscribersAttachedAtSendTime) {
    PassthroughSubject<int> subject;
    std::vector<int> early;
    std::vector<int> late;
    auto first = subject.sink([&](const int& v) { early.push_back(v); });
    subject.send(1);
    // Attached after the 1 was sent; a passthrough subject keeps no value, so only the 2 arrives
    // here.
    auto second = subject.sink([&](const int& v) { late.push_back(v); });
    subject.send(2);
    EXPECT_EQ(early, (std::vector<int>{1, 2}));
    EXPECT_EQ(late, (std::vector<int>{2}));
}

TEST(AnyCancellable, CancelsWhenReleasedCancelledOrReplaced) {
    // Each case ends the subscription in its own way; the loop then expects the same outcome from
    // all of them, using a fresh subject and bag each time.
    struct Case {
        const char* name;
        void (*end)(AnyCancellable& token, std::vector<AnyCancellable>& bag);
    };
    const Case cases[] = {
        {"released",
         [](AnyCancellable& token, std::vector<AnyCancellable>&) { AnyCancellable gone(std::move(token)); }},
        {"cancelled", [](AnyCancellable& token, std::vector<AnyCancellable>&) { token.cancel(); }},
        {"replaced", [](AnyCancellable& token, std::vector<AnyCancellable>&) { token = AnyCancellable(); }},
        {"bag_cleared",
         [](AnyCancellable& token, std::vector<AnyCancellable>& bag) {
             // store() is rvalue-qualified, hence the move. The bag then owns the subscription,
             // and clearing it destroys the token.
             std::move(token).store(bag);
             bag.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PassthroughSubject<int> subject;
        int received = 0;
        std::vector<AnyCancellable> bag;
        auto token = subject.sink([&](const int&) { ++received; });
        subject.send(1);
        c.end(token, bag);
        subject.send(2);
        EXPECT_EQ(received, 1);
        // Cancelling must also remove the entry from the subject's list, not merely mute it.
        EXPECT_EQ(subject.subscriberCount(), 0u);
    }
}

TEST(AnyCancellable, StoredTokenKeepsTheSubscription) {
    PassthroughSubject<int> subject;
    int received = 0;
    std::vector<AnyCancellable> bag;
    // The token is a temporary that would cancel at the end of this statement if it were not moved
    // into the bag.
    subject.sink([&](const int&) { ++received; }).store(bag);
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(received, 2);
}

TEST(PassthroughSubject, CompletionIsDeliveredOnceAndEndsTheSubject) {
    PassthroughSubject<std::string> subject;
    std::vector<std::string> log;
    auto token =
        subject.sink([&](Completion) { log.push_back("finished"); }, [&](const std::string& v) { log.push_back(v); });
    subject.send("a");
    subject.sendCompletion();
    subject.sendCompletion();
    subject.send("ignored");
    // The subject has already completed, so this subscriber gets the completion during the sink
    // call and is never added to the list.
    auto late = subject.sink([&](Completion) { log.push_back("late finished"); },
                             [&](const std::string& v) { log.push_back("late " + v); });
    EXPECT_EQ(log, (std::vector<std::string>{"a", "finished", "late finished"}));
}

TEST(PassthroughSubject, CallbacksMaySendAndCancelDuringDelivery) {
    PassthroughSubject<int> subject;
    std::vector<int> log;
    // Declared ahead of the sink so the callback can reach its own token.
    AnyCancellable self;
    self = subject.sink([&](const int& v) {
        log.push_back(v);
        // The nested send delivers 2 before the outer send(1) returns, and that 2 cancels the
        // subscription, so the later 3 finds no one. Sending from a callback works because
        // delivery holds no lock; cancelling does not destroy the running callback because send()
        // iterates over copied entries.
        if (v == 1) subject.send(2);
        if (v == 2) self.cancel();
    });
    subject.send(1);
    subject.send(3);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(PassthroughSubject, SubscriptionMayOutliveTheSubject) {
    AnyCancellable token;
    std::optional<Reactive::Publisher<int>> publisher;
    {
        PassthroughSubject<int> subject;
        token = subject.sink([](const int&) {});
        publisher = subject.publisher();
    }
    // The cancel action holds the subject's core weakly, so it finds the core gone and has nothing
    // to remove.
    token.cancel();
    auto afterwards = publisher->sink([](const int&) {});
    SUCCEED();
}

TEST(PassthroughSubject, ConcurrentSendersReachEverySubscriber) {
    PassthroughSubject<int> subject;
    // Atomic because callbacks run on the sending threads, outside the subject's lock, and can
    // overlap.
    std::atomic<int> total{0};
    auto a = subject.sink([&](const int& v) { total += v; });
    auto b = subject.sink([&](const int& v) { total += v; });
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < 250; ++i) subject.send(1);
        });
    }
    for (auto& sender : senders) sender.join();
    // Two subscribers each see 250 ones from four threads: 2000.
    EXPECT_EQ(total.load(), 2 * 4 * 250);
}

TEST(CurrentValueSubject, NewSubscriberGetsTheCurrentValueAndSendStoresFirst) {
    CurrentValueSubject<int> subject(5);
    std::vector<std::pair<int, int>> seen;  // (delivered, value() while delivering)
    // Calling value() here takes the subject's lock, so this would deadlock if values were
    // delivered under it. The pair (6, 6) shows the store came first, the reverse of Published.
    auto token = subject.sink([&](const int& v) { seen.emplace_back(v, subject.value()); });
    subject.send(6);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}}));
    EXPECT_EQ(subject.value(), 6);
    subject.sendCompletion();
    // After completion send() returns before its store step, so the value stays 6.
    subject.send(7);
    EXPECT_EQ(subject.value(), 6);
}

TEST(Publisher, ReceiveOnDeliversAsQueueWorkInOrder) {
    Dispatch::MainQueueTestScope scope;
    PassthroughSubject<int> subject;
    std::vector<int> log;
    bool completed = false;
    auto token = subject.publisher()
                     .receiveOn(Dispatch::mainQueue())
                     .sink([&](Completion) { completed = true; }, [&](const int& v) { log.push_back(v); });
    subject.send(1);
    subject.send(2);
    subject.sendCompletion();
    EXPECT_TRUE(log.empty());
    // The completion was queued as work behind the two values, so one drain delivers all three in
    // order.
    scope.queue().drain();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_TRUE(completed);
}

TEST(Publisher, ReceiveOnDropsQueuedValuesAfterCancel) {
    Dispatch::MainQueueTestScope scope;
    PassthroughSubject<int> subject;
    int received = 0;
    auto token = subject.publisher().receiveOn(Dispatch::mainQueue()).sink([&](const int&) { ++received; });
    subject.send(1);
    // The work for 1 is already queued; cancelling clears the flag it checks when it runs, and
    // also detaches from the subject.
    token.cancel();
    scope.queue().drain();
    EXPECT_EQ(received, 0);
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

}  // namespace
