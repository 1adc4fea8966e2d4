/*
 * Checks the default device and screen values and their scoped overrides. Each override lives in
 * its own block, because the earlier value returns when the object is destroyed at the closing
 * brace.
 */
#include "UIKit/UIDevice.h"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"

namespace {

TEST(UIDevice, DefaultsAndOverrides) {
    auto& device = UIKit::UIDevice::current();
    EXPECT_EQ(device.systemName(), "Linux");
    {
        Foundation::ScopedOperatingSystemVersion version({17, 4, 0});
        // A patch number of zero is left out of the string: 17, 4, 0 reads "17.4".
        EXPECT_EQ(device.systemVersion(), "17.4");
    }
    EXPECT_EQ(device.userInterfaceIdiom(), UIKit::UIUserInterfaceIdiom::phone);
    {
        UIKit::ScopedUserInterfaceIdiom pad(UIKit::UIUserInterfaceIdiom::pad);
        EXPECT_EQ(device.userInterfaceIdiom(), UIKit::UIUserInterfaceIdiom::pad);
    }
    EXPECT_EQ(device.userInterfaceIdiom(), UIKit::UIUserInterfaceIdiom::phone);
}

TEST(UIScreen, BoundsOverride) {
    EXPECT_EQ(UIKit::UIScreen::main().bounds().size.height, 852);
    {
        UIKit::ScopedMainScreenBounds small(CoreGraphics::CGRect(0, 0, 320, 568));
        EXPECT_EQ(UIKit::UIScreen::main().bounds().size.height, 568);
    }
    EXPECT_EQ(UIKit::UIScreen::main().bounds().size.width, 393);
}

}  // namespace
