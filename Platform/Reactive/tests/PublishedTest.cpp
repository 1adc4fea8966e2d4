/*
 * Checks that setting a Published signals the owner, then the value's own subscribers, and only
 * then stores. Callbacks read the property while being told, which makes that order visible in a
 * log.
 */
#include "Reactive/Published.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Counter {
    // Must come before count, which keeps a pointer to it: members are destroyed in reverse order.
    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<int> count{objectWillChange, 0};
};

TEST(Published, AnnouncesBeforeTheValueIsStored) {
    Counter model;
    std::vector<std::string> log;
    // The owner's publisher has no current value to replay, so this sink logs nothing until the
    // set.
    auto willChange = model.objectWillChange.sink(
        [&] { log.push_back("objectWillChange, stored " + std::to_string(model.count.get())); });
    auto values = model.count.sink([&](const int& v) {
        log.push_back("value " + std::to_string(v) + ", stored " + std::to_string(model.count.get()));
    });
    model.count = 1;
    EXPECT_EQ(model.count.get(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "value 0, stored 0",  // the current value on subscription
                       "objectWillChange, stored 0",
                       "value 1, stored 0",
                   }));
}

TEST(Published, EverySetAnnouncesEvenWhenEqual) {
    Counter model;
    int announcements = 0;
    auto token = model.objectWillChange.sink([&] { ++announcements; });
    // set() never compares, so writing 0 over 0 still signals.
    model.count.set(0);
    model.count.set(0);
    EXPECT_EQ(announcements, 2);
}

TEST(Published, WithoutOwnerOnlyItsOwnPublisherAnnounces) {
    Reactive::Published<std::string> name("a");
    std::vector<std::string> seen;
    auto token = name.publisher().sink([&](const std::string& v) { seen.push_back(v); });
    name.set("b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(Published, PublisherOutlivingThePropertyDeliversNothing) {
    std::optional<Reactive::Publisher<int>> publisher;
    {
        Reactive::Published<int> value(3);
        publisher = value.publisher();
    }
    int received = 0;
    // The publisher holds the storage weakly; with the property gone, subscribing returns an empty
    // token and calls nothing.
    auto token = publisher->sink([&](const int&) { ++received; });
    EXPECT_EQ(received, 0);
}

}  // namespace
