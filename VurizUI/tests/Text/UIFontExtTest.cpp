#include "VurizUI/Text/UIFontExt.h"

#include <gtest/gtest.h>

namespace VurizUI {
namespace {

using VurizDesignTokens::VurizTextStyle;

TEST(UIFontExt, SystemFontOfTheStyleWithItsDesignAndPinnedLineHeight) {
    const UIKit::UIFont regular = UIFontExt::textStyle(VurizTextStyle::regular15());
    EXPECT_EQ(regular, UIKit::UIFont::systemFont(15, UIKit::UIFont::Weight::regular));
    // Line heights come from one fixed metric table: ascender − descender over units per em.
    EXPECT_DOUBLE_EQ(regular.lineHeight(), 15 * 3408.0 / 2816.0);

    const UIKit::UIFont rounded = UIFontExt::textStyle(VurizTextStyle::semiboldRounded13());
    EXPECT_EQ(rounded.design(), UIKit::UIFont::Design::rounded);
    EXPECT_EQ(rounded.weight(), UIKit::UIFont::Weight::semibold);
    EXPECT_EQ(rounded.pointSize(), 13);
    EXPECT_DOUBLE_EQ(rounded.lineHeight(), 13 * 3408.0 / 2816.0);
}

}  // namespace
}  // namespace VurizUI
