/*
 * Tests an observer that runs handlers when chosen keys of a defaults store change, and the raw
 * texts of some notification names. A change made on the main thread runs the handlers before set
 * returns; one made on another thread puts them on the main queue, where they wait for a drain.
 */
#include "VurizFoundation/DefaultsObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "VurizFoundation/DebugNotificationNames.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace VurizFoundation {
namespace {

using Foundation::PlistValue;

// Members are built in the order declared, so the temporary root and the test main queue exist
// before the store is opened, and outlive the fixture's hold on it.
class DefaultsChangeObserverTest : public ::testing::Test {
protected:
    TestSupport::TemporarySystemRoot root;
    Dispatch::MainQueueTestScope mainQueue;
    std::shared_ptr<Foundation::UserDefaults> store = Foundation::UserDefaults::suite("group.com.example.observer");
};

TEST_F(DefaultsChangeObserverTest, KeyObservedTwiceRunsBothHandlersOnceInOrder) {
    // Declared before the observer, so it outlives the handlers that refer to it.
    std::vector<std::string> calls;
    DefaultsChangeObserver observer(store);
    observer.observe({"a"}, [&] { calls.push_back("first"); });
    observer.observe({"a", "b"}, [&] { calls.push_back("second"); });

    store->set("a", PlistValue::integer(1));  // reported on the main thread: runs before set returns
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    store->set("b", PlistValue::integer(1));
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    calls.clear();
    store->set("c", PlistValue::integer(1));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mainQueue.queue().pendingCount(), 0u);
}

TEST_F(DefaultsChangeObserverTest, ChangeOnAnotherThreadRunsLaterOnTheMainQueue) {
    int calls = 0;
    DefaultsChangeObserver observer(store);
    observer.observe({"a"}, [&] { ++calls; });
    std::thread([&] { store->set("a", PlistValue::integer(2)); }).join();
    EXPECT_EQ(calls, 0);
    mainQueue.queue().drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(DefaultsChangeObserverTest, DestructionUnregistersEveryKey) {
    int calls = 0;
    {
        DefaultsChangeObserver observer(store);
        observer.observe({"a", "b"}, [&] { ++calls; });
    }
    store->set("a", PlistValue::integer(3));
    // Sets from both threads are tried because a handler left behind could run at once or sit in
    // the queue; the two checks below cover both.
    std::thread([&] { store->set("b", PlistValue::integer(3)); }).join();
    EXPECT_EQ(mainQueue.queue().pendingCount(), 0u);
    EXPECT_EQ(calls, 0);
}

TEST_F(DefaultsChangeObserverTest, HandlerMayObserveAgain) {
    int calls = 0;
    DefaultsChangeObserver observer(store);
    observer.observe({"a"}, [&] {
        ++calls;
        // A handler added during a change first runs at the next one. The first set makes calls 1,
        // the second adds 1 and 10, giving 12; running it at once would give 22.
        if (calls == 1) observer.observe({"a"}, [&] { calls += 10; });
    });
    store->set("a", PlistValue::integer(1));
    store->set("a", PlistValue::integer(2));
    EXPECT_EQ(calls, 12);
}

TEST(DebugNotificationNames, Texts) {
    EXPECT_EQ(NotificationNameExt::debugFeaturesDidChange().rawValue, "DebugFeaturesDidChangeNotificationName");
    EXPECT_EQ(NotificationNameExt::debugCustomDateSettingDidChange().rawValue,
              "DebugCustomDateSettingDidChangeNotificationName");
    EXPECT_EQ(NotificationNameExt::debugCustomDateDidChange().rawValue, "DebugCustomDateDidChangeNotificationName");
    EXPECT_EQ(NotificationNameExt::debugBackendSettingDidChange().rawValue,
              "debugBackendSettingDidChangeNotificationName");
}

}  // namespace
}  // namespace VurizFoundation
