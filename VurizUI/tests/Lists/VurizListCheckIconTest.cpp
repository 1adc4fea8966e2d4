/*
 * Hosts the check icon with and without a label, checked and unchecked, and reads the
 * accessibility modifiers on its image. An unlabelled icon must be hidden from accessibility,
 * while a labelled one must be exposed as a single element, so the two tests assert opposite sets
 * of modifiers.
 */
#include "VurizUI/Lists/VurizListCheckIcon.h"

#include <gtest/gtest.h>

#include <memory>

#include "DeclarativeUI/DeclarativeUI.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {
using VurizUI::Testing::fixedMetrics;

using namespace DeclarativeUI;
using VurizLocalization::VurizLocalizationKey;

TEST(VurizListCheckIcon, WithoutALabelIsHiddenFromAccessibility) {
    for (bool checked : {false, true}) {
        ViewHost host(VurizListCheckIcon(checked, std::nullopt), fixedMetrics());
        EXPECT_EQ(host.size(), (CGSize{24, 24}));
        const auto image = host.root().find("Image");
        ASSERT_TRUE(image);
        // The modifier lookup gives a pointer, so its presence is asserted before the next line
        // reads through it.
        ASSERT_TRUE(image->modifier<AccessibilityHiddenModifier>());
        EXPECT_TRUE(image->modifier<AccessibilityHiddenModifier>()->hidden);
        EXPECT_FALSE(image->modifier<AccessibilityLabelModifier>());
    }
}

TEST(VurizListCheckIcon, WithALabelIsOneElementWithThatLabelInEitherState) {
    for (bool checked : {false, true}) {
        ViewHost host(VurizListCheckIcon(checked, VurizLocalizationKey::alreadyLocalized("Done")), fixedMetrics());
        const auto image = host.root().find("Image");
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->modifier<AccessibilityElementModifier>());
        EXPECT_EQ(image->modifier<AccessibilityElementModifier>()->children, AccessibilityChildBehavior::ignore);
        ASSERT_TRUE(image->modifier<AccessibilityLabelModifier>());
        EXPECT_EQ(image->modifier<AccessibilityLabelModifier>()->label, "Done");
        // A label and a hidden flag together would silence the label, so the hidden modifier has
        // to be absent here.
        EXPECT_FALSE(image->modifier<AccessibilityHiddenModifier>());
    }
}

}  // namespace
}  // namespace VurizUI
