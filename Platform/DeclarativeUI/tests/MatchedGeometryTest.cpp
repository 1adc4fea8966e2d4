/*
 * Lays out a source and a follower that share one matched-geometry id, once per set of matched
 * properties, and checks the follower's frame and the place of a badge overlaid on it.
 */
#include "DeclarativeUI/MatchedGeometry.h"

#include <gtest/gtest.h>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

TEST(MatchedGeometry, FollowersTakeTheSourcesGeometry) {
    const NamespaceID ns = NamespaceID::make();
    struct Case {
        const char* description;
        MatchedGeometryProperties properties;
        CGRect follower;
    };
    // The source spans (10, 0) to (50, 20), so its centre is (30, 10) and a 10 by 10 follower
    // matched by position starts at (25, 5). Matched by size alone, it stays centred on (80, 45),
    // its own offset plus half its size, so 40 by 20 starts at (60, 35).
    const Case cases[] = {
        {"frame", MatchedGeometryProperties::frame, {10, 0, 40, 20}},
        {"position: keeps its size", MatchedGeometryProperties::position, {25, 5, 10, 10}},
        {"size: keeps its centre", MatchedGeometryProperties::size, {60, 35, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ViewHost host(
            ZStack(
                Alignment::topLeading(),
                {matchedGeometryEffect(box("source", 40, 20), "card", ns).offset(10, 0),
                 matchedGeometryEffect(
                     View(Color::blue()).frame(10, 10).overlay(box("badge", 2, 2)).accessibilityIdentifier("follower"),
                     "card", ns, c.properties, UnitPoint::center(), MatchedGeometryRole::follower)
                     .offset(75, 40),
                 View(Color::clear()).frame(120, 120)}),
            fixedOptions({120, 120}));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "follower"), c.follower)) << frameOf(host, "follower");
        const CGRect badge = frameOf(host, "badge");
        EXPECT_NEAR(badge.midX(), c.properties == MatchedGeometryProperties::size ? 80 : c.follower.midX(), 1e-9);
    }
}

}  // namespace
}  // namespace DeclarativeUI
