/*
 * Tests two protocol-style mixins by giving each a minimal screen that overrides only its hooks.
 * The debug-info mixin asks the screen for its views and its enabled flag, combines the flag with
 * the SNAPSHOT_TESTING environment variable, and hides or shows each view. The gradient mixin
 * takes a root view and a layer owned by the screen, then installs, sizes and masks that layer. It
 * may be applied repeatedly, so the tests also check that a second call updates the same layer.
 */
#include "VurizUI/UIKitViews/DebugInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/ProcessInfo.h"
#include "UIKit/UIBezierPath.h"
#include "UIKitViews/UIKitViewsTestSupport.hpp"
#include "VurizUI/UIKitViews/GradientBorder.h"

namespace VurizUI {
namespace {

// Plain fields stand in for the screen's state, so each case can set the views and the flag before
// asking for an update.
struct DebugInfoTestScreen : DebugInfoProtocol {
    std::vector<std::shared_ptr<UIKit::UIView>> views;
    bool enabled = false;
    std::vector<std::shared_ptr<UIKit::UIView>> debugInfoViews() const override { return views; }
    bool isDebugInfoEnabled() const override { return enabled; }
};

TEST(DebugInfoProtocol, ShowsDebugViewsOnlyWhenEnabledOutsideSnapshotTests) {
    struct Case {
        const char* name;
        bool enabled;
        std::optional<std::string> snapshotTesting;
        bool hidden;
    };
    // Presence of the variable is what counts: even an empty value keeps the views hidden. Only
    // enabled with the variable absent shows them.
    const Case cases[] = {
        {"disabled", false, std::nullopt, true},        {"enabled", true, std::nullopt, false},
        {"enabled_under_snapshots", true, "1", true},   {"enabled_under_empty_snapshot_variable", true, "", true},
        {"disabled_under_snapshots", false, "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Scoped to one iteration, so a case cannot leak its variable into the next.
        Foundation::ScopedEnvironmentVariable snapshot{"SNAPSHOT_TESTING", c.snapshotTesting};
        DebugInfoTestScreen screen;
        auto first = std::make_shared<UIKit::UIView>();
        auto second = std::make_shared<UIKit::UIView>();
        // Both views start in the opposite state, so an update that did nothing would fail in
        // every case.
        first->setHidden(!c.hidden);
        second->setHidden(!c.hidden);
        screen.views = {first, nullptr, second};
        screen.enabled = c.enabled;
        screen.updateDebugInfoVisibility();
        EXPECT_EQ(first->isHidden(), c.hidden);
        EXPECT_EQ(second->isHidden(), c.hidden) << "a missing view is skipped, not the end";
    }
}

struct GradientBorderTestScreen : GradientBorderProtocol {
    std::shared_ptr<UIKit::UIView> root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 300, 200});
    // Held as a member because gradientBorderLayer() returns a reference, which must outlive the
    // call, and because repeated applications have to find the same layer.
    std::shared_ptr<UIKit::CAGradientLayer> border = std::make_shared<UIKit::CAGradientLayer>();
    std::shared_ptr<UIKit::UIView> gradientBorderView() override { return root; }
    const std::shared_ptr<UIKit::CAGradientLayer>& gradientBorderLayer() const override { return border; }
};

TEST(GradientBorderProtocol, MasksTheGradientToABandInsideTheRoundedEdge) {
    GradientBorderTestScreen screen;
    screen.root->layer()->setCornerRadius(20);
    screen.applyGradientBorder(screen.borderGradientCGColors(), 2, 1);
    const auto& border = screen.border;
    EXPECT_EQ(border->superlayer(), screen.root->layer());
    EXPECT_EQ(border->frame(), UIKit::CGRect(0, 0, 300, 200));
    EXPECT_EQ(border->startPoint(), UIKit::CGPoint(0, 0.5));
    EXPECT_EQ(border->endPoint(), UIKit::CGPoint(1, 0.5));
    EXPECT_EQ(border->opacity(), 1);
    auto mask = std::dynamic_pointer_cast<UIKit::CAShapeLayer>(border->mask());
    ASSERT_TRUE(mask);
    // A stroke is centred on its path, so the path is inset by half the width of 2: 300 - 2 = 298,
    // 200 - 2 = 198, and the radius drops from 20 to 19. The band then covers exactly the outer 2
    // points without being cut off.
    EXPECT_EQ(mask->path(), UIKit::UIBezierPath::roundedRect({1, 1, 298, 198}, 19).cgPath());
    EXPECT_EQ(mask->lineWidth(), 2);
    // A mask works by alpha. The opaque stroke lets the gradient through and the clear fill keeps
    // the middle of the view uncovered.
    EXPECT_EQ(mask->strokeColor(), UIKit::UIColor::white());
    EXPECT_EQ(mask->fillColor(), UIKit::UIColor::clear());
}

TEST(GradientBorderProtocol, ApplyingAgainKeepsOneLayerWithANewMask) {
    GradientBorderTestScreen screen;
    auto child = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 10, 10});
    screen.root->addSubview(child);
    screen.applyGradientBorder(screen.borderGradientCGColors(), 2, 1);
    const auto firstMask = screen.border->mask();
    // A subview added after the first application puts its layer above the border, so the second
    // application has to move the border back to the top.
    screen.root->addSubview(std::make_shared<UIKit::UIView>());
    screen.root->setFrame({0, 0, 320, 240});
    screen.applyGradientBorder(screen.borderGradientCGColors(), 2, 0.5);
    const auto& sublayers = screen.root->layer()->sublayers();
    EXPECT_EQ(std::count(sublayers.begin(), sublayers.end(), screen.border), 1);
    EXPECT_EQ(sublayers.back(), screen.border);
    // The old mask was built for 300 by 200 and would draw the band in the wrong place after the
    // resize to 320 by 240.
    EXPECT_NE(screen.border->mask(), firstMask);
    EXPECT_EQ(screen.border->frame(), UIKit::CGRect(0, 0, 320, 240));
    EXPECT_EQ(screen.border->opacity(), 0.5);
}

TEST(GradientBorderProtocol, BorderColoursRunFromVioletToCyan) {
    std::vector<std::string> hexes;
    for (const auto& colour : GradientBorderProtocol::borderGradientColors()) {
        hexes.push_back(Testing::uiColorHex(colour, UIKit::UIUserInterfaceStyle::light));
    }
    // Order matters as well as content: the gradient runs from x 0 to x 1, so the first colour is
    // at the left edge.
    EXPECT_EQ(hexes, (std::vector<std::string>{"8B61FD", "2848F5", "0094FF", "4FFFFF"}));
}

}  // namespace
}  // namespace VurizUI
