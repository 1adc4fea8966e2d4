/*
 * Hosts one icon tile and checks its size, its circle, the placement of the glyph and that
 * accessibility skips it.
 */
#include "VurizUI/Lists/VurizListIconTile.h"

#include <gtest/gtest.h>

#include <memory>

#include "DeclarativeUI/DeclarativeUI.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {
using VurizUI::Testing::fixedMetrics;

using namespace DeclarativeUI;

TEST(VurizListIconTile, IsAFortyPointHiddenTile) {
    ViewHost host(VurizListIconTile(VurizDesignTokens::VurizIcon::checkmark,
                                    VurizDesignTokens::VurizColor::light168A6ADark29C195()),
                  fixedMetrics());
    EXPECT_EQ(host.size(), (CGSize{40, 40}));
    const auto image = host.root().find("Image");
    ASSERT_TRUE(image);
    // The 20-point glyph is centred in the 40-point tile: (40 - 20) / 2 = 10 on both axes.
    EXPECT_EQ(image->frame(2), (CGRect{10, 10, 20, 20}));
    EXPECT_TRUE(image->modifier<AccessibilityHiddenModifier>()->hidden);
    EXPECT_TRUE(host.root().find("Circle"));
}

}  // namespace
}  // namespace VurizUI
