#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

struct Names {
    using Value = std::vector<std::string>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const std::function<Value()>& next) {
        auto n = next();
        value.insert(value.end(), n.begin(), n.end());
    }
};

struct First {
    using Value = int;
    static Value defaultValue() { return 0; }
    static void reduce(Value&, const std::function<Value()>&) {}
};

TEST(Preference, ReducesInTraversalOrderAndDeliversOnlyChanges) {
    Dispatch::MainQueueTestScope scope;
    std::vector<std::vector<std::string>> delivered;
    auto make = [&](std::string last) {
        return VStack({Text("a").preference<Names>({"a"}),
                       HStack({Text("b").preference<Names>({"b"}), Text("c").preference<Names>({last})})})
            .onPreferenceChange<Names>([&](const Names::Value& v) { delivered.push_back(v); });
    };
    ViewHost host(make("c"), fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    host.update();
    scope.queue().runUntilIdle();
    host.setRootView(make("d"));
    host.update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"a", "b", "d"}}));
}

TEST(Preference, KeepFirstReduceAndDefault) {
    Dispatch::MainQueueTestScope scope;
    std::vector<int> delivered;
    ViewHost host(VStack({Text("a").preference<First>(3), Text("b").preference<First>(4)})
                      .onPreferenceChange<First>([&](const int& v) { delivered.push_back(v); }),
                  fixedOptions({100, 100}));
    ViewHost empty(Text("x").onPreferenceChange<First>([&](const int& v) { delivered.push_back(v); }),
                   fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<int>{3, 0}));
}

}  // namespace
}  // namespace DeclarativeUI
