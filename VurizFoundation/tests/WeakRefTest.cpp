/*
 * Tests weak boxes and sets, grouping, comparison by identity, and small helpers for optionals,
 * results, tasks and notifications. The weak reference tests hold the objects in shared_ptrs and
 * reset one to see what remains once its object has died. The task tests use a main queue that
 * moves when the test drains it, so the order of queuing, cancelling and draining decides the
 * outcome.
 */
#include "VurizFoundation/WeakRef.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "Dispatch/MainQueue.h"
#include "VurizFoundation/GenericConveniences.h"
#include "VurizFoundation/Grouping.h"

namespace {

using namespace VurizFoundation;

// Equality is by name, so two separate objects can be equal. The box tests need this to tell
// comparison by content from comparison by pointer.
struct Listener {
    std::string name;
    friend bool operator==(const Listener&, const Listener&) = default;
};

}  // namespace

template <>
struct std::hash<Listener> {
    // Hashes the one field that equality compares, so equal listeners hash alike. A specialisation
    // of std::hash can't be declared inside the unnamed namespace, which is why that namespace is
    // closed before it and reopened after.
    std::size_t operator()(const Listener& listener) const noexcept { return std::hash<std::string>{}(listener.name); }
};

namespace {

TEST(WeakBox, EqualityAndHash) {
    auto a = std::make_shared<Listener>(Listener{"a"});
    auto sameName = std::make_shared<Listener>(Listener{"a"});
    auto b = std::make_shared<Listener>(Listener{"b"});
    const WeakBox<Listener> empty;
    EXPECT_EQ(empty, WeakBox<Listener>());
    EXPECT_FALSE(empty == WeakBox<Listener>(a));
    // a and sameName are different allocations with equal content, so the box compares the objects
    // and not their addresses.
    EXPECT_EQ(WeakBox<Listener>(a), WeakBox<Listener>(sameName));
    EXPECT_FALSE(WeakBox<Listener>(a) == WeakBox<Listener>(b));
    EXPECT_EQ(WeakBox<Listener>(a).hash(), WeakBox<Listener>(sameName).hash());
    WeakBox<Listener> box(b);
    // The box does not keep its object alive. Once expired it equals a box that was never filled,
    // in value and in hash, so a box's hash can change while it sits in a container.
    b.reset();
    EXPECT_EQ(box.value(), nullptr);
    EXPECT_EQ(box, empty);
    EXPECT_EQ(box.hash(), empty.hash());
}

TEST(WeakReferenceSet, ReportsLiveObjectsAndDropsDeadBoxesOnWrite) {
    WeakReferenceSet<Listener> set;
    auto first = std::make_shared<Listener>(Listener{"first"});
    auto second = std::make_shared<Listener>(Listener{"second"});
    set.insert(first);
    set.insert(second);
    // A second insert of the same object must not add an entry.
    set.insert(first);
    EXPECT_EQ(set.objects().size(), 2u);
    second.reset();
    EXPECT_EQ(set.objects(), (std::vector<std::shared_ptr<Listener>>{first}));
    // Reading skips the dead object but leaves its box in storage, hence one object and two boxes.
    // Writing the live objects back is what shrinks storage to one.
    EXPECT_EQ(set.storage().size(), 2u);
    set.setObjects(set.objects());
    EXPECT_EQ(set.storage().size(), 1u);
    set.remove(first);
    EXPECT_TRUE(set.objects().empty());
}

struct Item {
    std::string id;
    int value;
    std::string groupID() const { return id; }
    friend bool operator==(const Item&, const Item&) = default;
};

enum class Section { today, later };
inline constexpr Foundation::RawValueEntry<Section> kSectionRawValues[] = {{Section::today, "today"},
                                                                           {Section::later, "later"}};
// The parameter is unnamed because its type alone selects the overload. Through this table a
// Section, which has no groupID() of its own, is grouped by its raw text.
constexpr std::span<const Foundation::RawValueEntry<Section>> rawValueTable(Section) { return kSectionRawValues; }

TEST(ItemsGroup, GroupsRunsOfEqualIdentifiers) {
    // Only neighbours are joined. The last "a" comes after "b" and starts a third group, so a
    // caller who wants one group per identifier has to sort first.
    const std::vector<Item> items = {{"a", 1}, {"a", 2}, {"b", 3}, {"a", 4}};
    const auto groups = ItemsGroup<Item>::groups(items);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (ItemsGroup<Item>{"a", {{"a", 1}, {"a", 2}}}));
    EXPECT_EQ(groups[1], (ItemsGroup<Item>{"b", {{"b", 3}}}));
    EXPECT_EQ(groups[2], (ItemsGroup<Item>{"a", {{"a", 4}}}));
    EXPECT_TRUE(ItemsGroup<Item>::groups({}).empty());

    const auto sections = ItemsGroup<Section>::groups({Section::today, Section::today, Section::later});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].groupID, "today");
    EXPECT_EQ(sections[1].items.size(), 1u);
}

// The payload takes no part in comparison: two nodes that both hold 0 are still different.
struct Node : ObjectIdentifierHashable {
    int payload = 0;
};

TEST(ObjectIdentifierHashable, ComparesByIdentity) {
    Node a;
    Node b;
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    EXPECT_NE(a.identityHash(), b.identityHash());
}

TEST(GenericConveniences, OptionalResultAndInterpolate) {
    std::optional<int> empty;
    OptionalExt::replaceIfPresent(empty, 3);
    EXPECT_EQ(empty, std::nullopt);
    std::optional<int> present = 1;
    OptionalExt::replaceIfPresent(present, 3);
    EXPECT_EQ(present, 3);

    using R = Foundation::Result<int, std::string>;
    EXPECT_EQ(ResultExt::successValue(R::success(4)), 4);
    EXPECT_EQ(ResultExt::failureError(R::success(4)), std::nullopt);
    EXPECT_EQ(ResultExt::failureError(R::failure("bad")), "bad");
    EXPECT_EQ(ResultExt::successValue(R::failure("bad")), std::nullopt);

    EXPECT_DOUBLE_EQ(interpolate(10.0, 20.0, 0.25), 12.5);
    // The fraction is not clamped to 1: 10 + (20 - 10) * 1.5 gives 25, beyond the end value.
    EXPECT_DOUBLE_EQ(interpolate(10.0, 20.0, 1.5), 25.0);
    EXPECT_FLOAT_EQ(interpolate(0.0f, 2.0f, 0.5), 1.0f);
}

TEST(GenericConveniences, YieldThenCheckCancellation) {
    Dispatch::MainQueueTestScope scope;
    Dispatch::CancellationSource source;
    std::vector<bool> cancelled;
    // The callback gets a null exception_ptr when the work was not cancelled, so each entry
    // records whether an error arrived.
    auto record = [&](std::exception_ptr error) { cancelled.push_back(error != nullptr); };
    TaskExt::yieldThenCheckCancellation(Dispatch::mainQueue(), source.token(), record);
    scope.queue().drain();
    TaskExt::yieldThenCheckCancellation(Dispatch::mainQueue(), source.token(), record);
    // Cancelled after the call but before the drain. The expected true shows that the token is
    // checked when the queued step runs, not when it is queued.
    source.cancel();
    scope.queue().drain();
    EXPECT_EQ(cancelled, (std::vector<bool>{false, true}));
}

TEST(GenericConveniences, AwaitedValueGivesTheTasksValueOrItsFailure) {
    Dispatch::MainQueueTestScope scope;
    const auto main = Dispatch::mainQueue();
    std::vector<std::string> seen;
    auto record = [&](Foundation::Result<std::string, std::exception_ptr> result) {
        if (const std::string* value = result.asSuccess()) {
            seen.push_back(*value);
            return;
        }
        // An exception_ptr can't be inspected directly, so it is rethrown to reach the message.
        // Just CancellationError is caught here; another type would leave the callback.
        try {
            std::rethrow_exception(*result.asFailure());
        } catch (const CancellationError& error) { seen.push_back(error.what()); }
    };
    TaskExt::awaitedValue(
        Dispatch::Task<std::string>::run(main, [](Dispatch::CancellationToken) { return std::string("done"); }), main,
        record);
    auto cancelled = Dispatch::Task<std::string>::run(main, [](Dispatch::CancellationToken token) {
        if (token.isCancelled()) throw CancellationError();
        return std::string("not cancelled");
    });
    // Nothing has drained the queue yet, so the token is already cancelled if the body gets to
    // run. The awaited result must then be the failure and not the text "not cancelled".
    cancelled.cancel();
    TaskExt::awaitedValue(cancelled, main, record);
    scope.queue().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"done", "CancellationError"}));
}

TEST(GenericConveniences, NotificationPublisher) {
    Foundation::NotificationCenter center;
    const Foundation::Notification::Name name("somethingChanged");
    int received = 0;
    auto token =
        NotificationCenterExt::publisher(name, center).sink([&](const Foundation::Notification&) { ++received; });
    center.post(name);
    center.post(Foundation::Notification::Name("other"));
    token.cancel();
    // Of the three posts one may count: the second has another name, and this one comes after the
    // subscription was cancelled.
    center.post(name);
    EXPECT_EQ(received, 1);
}

}  // namespace
