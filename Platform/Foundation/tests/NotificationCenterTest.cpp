/*
 * Exercises how a notification center matches posts to observers and on which thread their
 * closures run. The tests register closures that write to locals captured by reference, post, then
 * check those locals. A subscription lasts only as long as its token, so each token is kept in a
 * named local even where nothing reads it. Without a queue the closure has run by the time post
 * returns; with one, the test must drain or sync that queue before checking.
 */
#include "Foundation/NotificationCenter.h"

#include <Dispatch/MainQueue.h>
#include <Dispatch/SerialQueue.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unordered_set>

namespace Foundation {
namespace {

const Notification::Name languageChanged("applicationLanguageDidChange");
const Notification::Name other("other");

TEST(NotificationCenter, DeliversByNameFromAnySenderOnThePostingThread) {
    NotificationCenter center;
    std::vector<std::string> heard;
    std::vector<std::string> everything;
    // The result must be kept: an unnamed token would be destroyed at the end of this statement
    // and take the subscription with it.
    auto byName =
        center.addObserver(languageChanged, [&](const Notification& note) { heard.push_back(note.name.rawValue); });
    // A null name matches every post, so this list gets all three names while the one above gets
    // two.
    auto all =
        center.addObserver(std::nullopt, [&](const Notification& note) { everything.push_back(note.name.rawValue); });

    const auto sender = std::make_shared<int>(1);
    center.post(languageChanged, sender, AnyValue::Dictionary{{"language", "es"}});
    center.post(other);
    center.post(languageChanged);

    EXPECT_EQ(heard, (std::vector<std::string>{"applicationLanguageDidChange", "applicationLanguageDidChange"}));
    EXPECT_EQ(everything,
              (std::vector<std::string>{"applicationLanguageDidChange", "other", "applicationLanguageDidChange"}));
}

TEST(NotificationCenter, PassesSenderAndUserInfo) {
    NotificationCenter center;
    std::optional<Notification> received;
    auto token = center.addObserver(languageChanged, [&](const Notification& note) { received = note; });
    const auto sender = std::make_shared<int>(7);
    center.post(languageChanged, sender, AnyValue::Dictionary{{"height", 291.0}});
    ASSERT_TRUE(received);
    EXPECT_EQ(received->object, sender);
    EXPECT_EQ(received->userInfo, (AnyValue::Dictionary{{"height", 291.0}}));

    // The second post overwrites the saved copy, which shows that a missing sender arrives as null
    // and missing user info as nullopt, not as an empty dictionary.
    center.post(languageChanged);
    EXPECT_EQ(received->object, nullptr);
    EXPECT_EQ(received->userInfo, std::nullopt);
}

TEST(NotificationCenter, ReleasedTokensStopDelivery) {
    NotificationCenter center;
    int first = 0;
    int second = 0;
    auto token = center.addObserver(languageChanged, [&](const Notification&) { ++first; });
    {
        auto scoped = center.addObserver(languageChanged, [&](const Notification&) { ++second; });
        center.post(languageChanged);
    }
    // The inner token is gone, so only the first observer hears this post. The one after the
    // cancel reaches neither, which leaves 2 and 1.
    center.post(languageChanged);
    token.cancel();
    center.post(languageChanged);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(NotificationCenter, ObserverMayReleaseItselfWhileRunning) {
    NotificationCenter center;
    int calls = 0;
    // Declared before it is assigned so that the closure can capture it by reference; the closure
    // first runs in post, when the token already holds the registration.
    ObservationToken token;
    token = center.addObserver(languageChanged, [&](const Notification&) {
        ++calls;
        token.cancel();
    });
    center.post(languageChanged);
    center.post(languageChanged);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, MainQueueObserversRunWhenTheMainQueueRuns) {
    // Declared first so that it is destroyed last, after the token and the center.
    Dispatch::MainQueueTestScope scope;
    NotificationCenter center;
    std::vector<bool> onMain;
    auto token = center.addObserver(languageChanged, Dispatch::MainQueue::shared(),
                                    [&](const Notification&) { onMain.push_back(Dispatch::isMainThread()); });

    center.post(languageChanged);  // posted on the main thread: runs at once
    EXPECT_EQ(onMain, std::vector<bool>{true});

    // The join guarantees that the post has returned, so a size still at 1 means the delivery is
    // waiting in the queue. The drain then runs it on this thread.
    std::thread([&] { center.post(languageChanged); }).join();
    EXPECT_EQ(onMain.size(), 1u);
    scope.queue().drain();
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

TEST(NotificationCenter, QueuedDeliveryIsDroppedWhenReleasedFirst) {
    Dispatch::MainQueueTestScope scope;
    NotificationCenter center;
    int calls = 0;
    auto token =
        center.addObserver(languageChanged, Dispatch::MainQueue::shared(), [&](const Notification&) { ++calls; });
    std::thread([&] { center.post(languageChanged); }).join();
    // The delivery is already queued here, so cancelling has to stop pending calls as well as
    // later posts.
    token.cancel();
    scope.queue().drain();
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, SerialQueueObserversRunOnTheirQueue) {
    NotificationCenter center;
    const auto queue = Dispatch::SerialQueue::create("observer");
    // Atomic because the closure counts on the queue while the test's thread owns the variable. A
    // call made off the queue is not counted and would leave the total below 2.
    std::atomic<int> onQueue{0};
    auto token = center.addObserver(languageChanged, queue, [&](const Notification&) {
        if (queue->isCurrent()) onQueue.fetch_add(1);
    });
    center.post(languageChanged);
    center.post(languageChanged);
    queue->sync([] {});  // everything posted before has run
    EXPECT_EQ(onQueue.load(), 2);
}

TEST(NotificationCenter, DefaultCenterIsShared) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    int calls = 0;
    // This center outlives the test, so the token's release at the end of the scope is what drops
    // a closure that refers to a local.
    auto token = NotificationCenter::defaultCenter().addObserver(Notification::Name("fndio.test"),
                                                                 [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().post(Notification::Name("fndio.test"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationName, ComparesAndHashesByText) {
    EXPECT_EQ(Notification::Name("a"), Notification::Name("a"));
    EXPECT_NE(Notification::Name("a"), Notification::Name("A"));
    const std::unordered_set<Notification::Name> names{Notification::Name("a"), Notification::Name("a"),
                                                       Notification::Name("b")};
    EXPECT_EQ(names.size(), 2u);
}

}  // namespace
}  // namespace Foundation
