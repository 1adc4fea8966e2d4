/*
 * Checks that a UILabel takes its intrinsic size from the text measurer it is given. The
 * fixed-metric measurer must reproduce the label's default size, and the Pango one must give a
 * wrapped size within the preferred width.
 */
#include "DeclarativeUI/UIKitTextSizing.h"

#include <gtest/gtest.h>

#include "UIKit/UILabel.h"

namespace DeclarativeUI {
namespace {

TEST(UIKitTextSizing, LabelsMeasureWithTheGivenMeasurer) {
    auto label = std::make_shared<UIKit::UILabel>();
    label->setText("Hello world, again");
    label->setFont(UIKit::UIFont::systemFont(10));
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(50);
    const CGSize fixedDefault = label->intrinsicContentSize();
    label->setTextSizing(uiTextSizing(std::make_shared<FixedMetricTextMeasurer>()));
    EXPECT_EQ(label->intrinsicContentSize(), fixedDefault);
    // Real fonts: narrower than the fixed metric's wide advance, still wrapped to three lines.
    label->setTextSizing(uiTextSizing(makePangoTextMeasurer()));
    const CGSize real = label->intrinsicContentSize();
    EXPECT_GT(real.width, 0);
    EXPECT_LE(real.width, 50);
    // Two line heights prove that wrapping happened; the point taken off leaves room for rounding.
    EXPECT_GE(real.height, 2 * UIKit::UIFont::systemFont(10).lineHeight() - 1);
}

}  // namespace
}  // namespace DeclarativeUI
