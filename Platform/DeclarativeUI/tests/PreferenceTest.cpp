/*
 * Checks how values attached to views are folded together for an ancestor, and how anchors among
 * those values turn back into geometry. A preference key supplies a default and a reduce step,
 * which may call next to fetch the following value and fold it into the running one. Tests of
 * change callbacks drain the main queue before they read what was delivered, while the point
 * anchor test reads its results straight after the host is built or updated. Containers that
 * closures fill by reference are declared before the host, so they outlive it.
 */
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

struct Names {
    using Value = std::vector<std::string>;
    static Value defaultValue() { return {}; }
    // Appends, so the result keeps the order in which values are folded: {"a"}, then {"b"}, then
    // {"c"} gives {"a", "b", "c"}.
    static void reduce(Value& value, const std::function<Value()>& next) {
        auto n = next();
        value.insert(value.end(), n.begin(), n.end());
    }
};

struct First {
    using Value = int;
    static Value defaultValue() { return 0; }
    // Does not call next, so the value already held stays: 3 followed by 4 gives 3.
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
    // Nothing has changed since the first delivery, so this pass must add no entry. The new root
    // ending in "d" adds the second one.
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
    // No view here sets First, so the reader gets the default 0. Both hosts push into the same
    // vector, which then holds {3, 0}.
    ViewHost empty(Text("x").onPreferenceChange<First>([&](const int& v) { delivered.push_back(v); }),
                   fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<int>{3, 0}));
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

using namespace testing;

struct Marked {
    using Value = std::optional<Anchor<CGRect>>;
    static Value defaultValue() { return std::nullopt; }
    static void reduce(Value& value, const std::function<Value()>& next) {
        // An empty next value leaves the held anchor in place, so it cannot erase one found
        // earlier. Of several anchors the last one wins.
        if (auto n = next()) value = n;
    }
};

TEST(AnchorPreference, OverlayResolvesTheAnchorInItsOwnCoordinates) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(VStack({.spacing = 0}, {box("a", 20, 10), box("b", 40, 10)
                                                                .anchorPreference<Marked>(AnchorSource::bounds(),
                                                                                          [](const Anchor<CGRect>& a) {
                                                                                              return Marked::Value(a);
                                                                                          })})
                      .overlayPreferenceValue<Marked>([](const Marked::Value& anchor) -> View {
                          // Guards the dereference below, since the default is nullopt. The lambda
                          // names View as its return type because its two returns have different
                          // types.
                          if (!anchor) return EmptyView();
                          return GeometryReader([anchor](const GeometryProxy& g) {
                              const CGRect r = g[*anchor];
                              return View(Color::blue())
                                  .frame(r.size.width, r.size.height)
                                  .accessibilityIdentifier("marker")
                                  .offset(r.origin.x, r.origin.y);
                          });
                      }),
                  fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(nearlyEqual(frameOf(host, "marker"), frameOf(host, "b")));
    // Without spacing, b starts below the 10 points of a. It is the widest child, so its x is 0.
    EXPECT_TRUE(nearlyEqual(frameOf(host, "b"), CGRect(0, 10, 40, 10)));
}

TEST(AnchorPreference, PointAnchorsAndBackgroundReadersFollowTheValue) {
    Dispatch::MainQueueTestScope scope;
    struct Point {
        using Value = std::vector<Anchor<CGPoint>>;
        static Value defaultValue() { return {}; }
        static void reduce(Value& value, const std::function<Value()>& next) {
            auto n = next();
            value.insert(value.end(), n.begin(), n.end());
        }
    };
    std::vector<CGPoint> seen;
    auto make = [&](CGFloat width) {
        return HStack({.spacing = 0},
                      {box("x", width, 10)
                           .anchorPreference<Point>(AnchorSource::point(UnitPoint::trailing()),
                                                    [](const Anchor<CGPoint>& a) { return Point::Value{a}; }),
                       box("y", 10, 10)
                           .anchorPreference<Point>(AnchorSource::point(UnitPoint::topLeading()),
                                                    [](const Anchor<CGPoint>& a) { return Point::Value{a}; })})
            .backgroundPreferenceValue<Point>([&](const Point::Value& anchors) {
                return GeometryReader([&seen, anchors](const GeometryProxy& g) {
                    // Starts afresh, so evaluating the reader again replaces the points instead of
                    // doubling them.
                    seen.clear();
                    for (const auto& a : anchors) seen.push_back(g[a]);
                    return EmptyView();
                });
            });
    };
    ViewHost host(make(20), fixedOptions({100, 100}));
    // x is 20 by 10, so its trailing point is (20, 5). y starts where x ends, so its top leading
    // point is (20, 0).
    EXPECT_EQ(seen, (std::vector<CGPoint>{{20, 5}, {20, 0}}));
    host.setRootView(make(30));
    host.update();
    EXPECT_EQ(seen, (std::vector<CGPoint>{{30, 5}, {30, 0}}));
}

}  // namespace
}  // namespace DeclarativeUI
