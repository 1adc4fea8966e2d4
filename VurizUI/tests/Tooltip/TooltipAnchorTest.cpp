/*
 * Hosts small view trees, collects the tooltip anchors they publish through a preference, and
 * checks what is left when an id repeats or is absent.
 */
#include "VurizUI/Tooltip/TooltipAnchor.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Returns an empty map if the preference callback never runs. The callback writes to a local by
// reference, so the host is declared after it and destroyed first.
TooltipAnchorPreferenceKey::Value publishedAnchors(View content, int generation = 0) {
    Dispatch::MainQueueTestScope scope;
    TooltipAnchorPreferenceKey::Value anchors;
    ViewHost host(content.environment<TooltipAnchorGenerationKey>(generation)
                      .onPreferenceChange<TooltipAnchorPreferenceKey>([&](const auto& v) { anchors = v; }),
                  Testing::fixedMetrics());
    host.update();
    scope.queue().runUntilIdle();
    return anchors;
}

TEST(TooltipAnchorModifier, LaterAnchorOfOneIdWinsAndNoIdPublishesNothing) {
    const auto anchors =
        publishedAnchors(VStack(VStackOptions{.spacing = 0},
                                {View(Color::red()).frame(10, 10).modifier(TooltipAnchorModifier{"a"}),
                                 View(Color::blue()).frame(20, 20).modifier(TooltipAnchorModifier{"a"}),
                                 View(Color::green()).frame(30, 30).modifier(TooltipAnchorModifier{std::nullopt})}),
                         3);
    ASSERT_EQ(anchors.size(), 1u);
    // The stack is 30 wide, its widest child, so the 20-wide blue view starts at (30 - 20) / 2 =
    // 5, and at y 10 below the red one.
    EXPECT_EQ(anchors.at("a").frame, CGRect(5, 10, 20, 20));
    EXPECT_EQ(anchors.at("a").generation, 3);
    EXPECT_TRUE(
        publishedAnchors(View(Color::red()).frame(10, 10).modifier(TooltipAnchorModifier{std::nullopt})).empty());
}

}  // namespace
}  // namespace VurizUI
