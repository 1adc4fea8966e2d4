/*
 * Checks that a trait factory sets its own trait and leaves another unspecified, and that the
 * current traits belong to one thread and last only as long as the call that sets them.
 */
#include "UIKit/UITraitCollection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace UIKit;

TEST(UITraitCollection, FactoriesSetOneTrait) {
    const auto dark = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(dark.userInterfaceStyle, UIUserInterfaceStyle::dark);
    EXPECT_EQ(dark.accessibilityContrast, UIAccessibilityContrast::unspecified);
    EXPECT_EQ(static_cast<int>(dark.userInterfaceStyle), 2);
    EXPECT_EQ(UITraitCollection::withDisplayScale(3).displayScale, 3);
    EXPECT_TRUE(isAccessibilityCategory(UIContentSizeCategory::accessibilityMedium));
    EXPECT_FALSE(isAccessibilityCategory(UIContentSizeCategory::extraExtraExtraLarge));
}

TEST(UITraitCollection, CurrentIsPerThreadAndRestoredAfterAThrow) {
    const auto dark = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_THROW(dark.performAsCurrent([&] {
        // Starts as dark so that the check below passes only if the other thread really stored its
        // own, unspecified, value.
        UIUserInterfaceStyle seenElsewhere = UIUserInterfaceStyle::dark;
        std::thread([&] { seenElsewhere = UITraitCollection::current().userInterfaceStyle; }).join();
        EXPECT_EQ(seenElsewhere, UIUserInterfaceStyle::unspecified);
        EXPECT_EQ(UITraitCollection::current(), dark);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // The exception left the block early, yet the default traits must be current again.
    EXPECT_EQ(UITraitCollection::current(), UITraitCollection{});
}
