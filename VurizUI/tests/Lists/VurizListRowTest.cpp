/*
 * Checks the list row from its background rule up to its layout and its response to presses. The
 * background is tested first as a plain value: a table of position and press state is run through
 * fill(), without hosting a view. The later tests host whole rows at a fixed width with the height
 * left open, then read frames, shapes and press results from the element tree. Rows with neither a
 * position nor a press draw no background, which is why several tests look for the absence of a
 * shape.
 */
#include "VurizUI/Lists/VurizListRow.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Lists/VurizListRowParts.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/UIFontExt.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {
using VurizUI::Testing::fixedMetrics;
using VurizUI::Testing::frameOf;
using VurizUI::Testing::literalKey;

using namespace DeclarativeUI;
using VurizLocalization::VurizLocalizationKey;
using Corners = UIKit::UIRectCorner;
using CornerInfo = RoundedCornerRectangle::CornerInfo;

// ---- Background by position and press state -------------------------------------------------------

struct BackgroundCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores.
    std::string name;
    // Empty for a row that stands in no card; such a row has no surface of its own until it is
    // pressed.
    std::optional<VurizListRowPosition> position;
    bool isPressed;
    // nullopt: nothing drawn; a fill without corners: a plain rectangle.
    std::optional<std::optional<CornerInfo>> expectedShape;
    // Picks which colour is compared. It is not read when the expected shape is empty, because the
    // test returns before that point.
    bool expectsPressedGrey;
};

// The same translucent grey is expected in light and dark mode: 0x90 is 144, and 144 / 255 is
// about 0.565 in each channel, at an alpha of 0.2.
const Color::Resolved kListRowPressedGrey{0x90 / 255.0, 0x90 / 255.0, 0x90 / 255.0, 0.2};

class VurizListRowBackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(VurizListRowBackgroundTest, PaintsByPositionAndPressState) {
    const BackgroundCase& c = GetParam();
    const auto fill = lists::VurizListRowBackground{c.position, c.isPressed}.fill();
    // Both sides must agree on whether something is drawn before either is dereferenced. When both
    // are empty the case is complete and the test returns.
    ASSERT_EQ(fill.has_value(), c.expectedShape.has_value());
    if (!fill) return;
    // One level of the nested optional is removed here, so an empty inner value on both sides
    // means a plain rectangle and compares equal.
    EXPECT_EQ(fill->corners, *c.expectedShape);
    if (c.expectsPressedGrey) {
        EXPECT_EQ(fill->color.resolve(ColorScheme::light), kListRowPressedGrey);
        EXPECT_EQ(fill->color.resolve(ColorScheme::dark), kListRowPressedGrey);
    } else {
        // An unpressed surface does follow the colour scheme, unlike the grey: white in light mode
        // and a dark blue-grey in dark mode.
        EXPECT_EQ(fill->color.resolve(ColorScheme::light), (Color::Resolved{1, 1, 1, 1}));
        EXPECT_EQ(fill->color.resolve(ColorScheme::dark), (Color::Resolved{0.129, 0.145, 0.173, 1}));
    }
}

const std::optional<CornerInfo> kSingle = CornerInfo::singleRadius(24, Corners::allCorners());
const std::optional<CornerInfo> kTop = CornerInfo::singleRadius(24, Corners::topLeft() | Corners::topRight());
// A middle row still carries corner info, with radius 0 and no corners. That is a different value
// from kPlainRectangle, though both look square.
const std::optional<CornerInfo> kMiddle = CornerInfo::singleRadius(0, Corners{});
const std::optional<CornerInfo> kBottom = CornerInfo::singleRadius(24, Corners::bottomLeft() | Corners::bottomRight());
// Passed as expectedShape, this typed empty optional fills the outer optional and leaves the inner
// one empty, so a fill is expected. A bare std::nullopt in the same place empties the outer one
// and means no fill at all.
const std::optional<CornerInfo> kPlainRectangle = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    VurizListRow, VurizListRowBackgroundTest,
    ::testing::Values(
        BackgroundCase{"UnpositionedUnpressedDrawsNothing", std::nullopt, false, std::nullopt, false},
        BackgroundCase{"UnpositionedPressedIsAGreyRectangle", std::nullopt, true, kPlainRectangle, true},
        BackgroundCase{"SingleRoundsEveryCorner", VurizListRowPosition::single, false, kSingle, false},
        BackgroundCase{"TopRoundsTheTopCorners", VurizListRowPosition::top, false, kTop, false},
        BackgroundCase{"MiddleIsSquare", VurizListRowPosition::middle, false, kMiddle, false},
        BackgroundCase{"BottomRoundsTheBottomCorners", VurizListRowPosition::bottom, false, kBottom, false},
        BackgroundCase{"PressedSingleKeepsItsCornersInGrey", VurizListRowPosition::single, true, kSingle, true},
        BackgroundCase{"PressedMiddleKeepsItsCornersInGrey", VurizListRowPosition::middle, true, kMiddle, true}),
    [](const auto& info) { return info.param.name; });

TEST(VurizListRowPosition, AllCasesInDeclarationOrder) {
    // The size is part of the std::array type, so adding or removing a position stops this
    // comparison from compiling, and reordering makes it fail.
    EXPECT_EQ(allVurizListRowPositions, (std::array{VurizListRowPosition::single, VurizListRowPosition::top,
                                                    VurizListRowPosition::middle, VurizListRowPosition::bottom}));
}

// ---- Layout ----------------------------------------------------------------------------------------

TEST(VurizListRow, TitleOnlyRowIsAtLeast72TallAndSpansTheWidth) {
    ViewHost host(VurizListRow(literalKey("Title"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr),
                  fixedMetrics({320, std::nullopt}));
    EXPECT_EQ(host.size(), (CGSize{320, 72}));
    const CGRect title = frameOf(host.root().findText("Title"));
    EXPECT_EQ(title.origin.x, 16);
    // A single line is centred vertically in the minimum height: 72 / 2 = 36.
    EXPECT_TRUE(nearlyEqual(title.midY(), 36));
}

TEST(VurizListRow, LongTitleNeverPushesOutTheTimeLabel) {
    const std::string longTitle = "A very long title that will have to wrap over several lines";
    ViewHost host(
        VurizListRow(literalKey(longTitle), std::nullopt, std::nullopt, literalKey("5 min ago"), std::nullopt, nullptr),
        fixedMetrics({240, std::nullopt}));
    // Measures the time text on its own, with no width limit, to learn its natural size. The font
    // and the tracking have to match those of the row's label, or the size comparison below fails.
    FixedMetricTextMeasurer measurer;
    const auto ideal =
        measurer.measure({.text = "5 min ago",
                          .font = VurizDesignTokens::VurizTextStyle::semiboldRounded13Alt2().font().uiFont(),
                          .tracking = 0.4});
    const CGRect time = frameOf(host.root().findText("5 min ago"));
    EXPECT_TRUE(nearlyEqual(time.size, ideal.size)) << host.root().describe();
    EXPECT_TRUE(nearlyEqual(time.maxX(), 240 - 16));
    const CGRect title = frameOf(host.root().findText(longTitle));
    // The title must stop at least 16 points before the time label. The 1e-9 only absorbs
    // floating-point rounding.
    EXPECT_LE(title.maxX(), time.minX() - 16 + 1e-9);
    // Growing past the 72-point minimum shows that the title really wrapped, so the row was under
    // pressure for width when the label kept its size.
    EXPECT_GT(host.size().height, 72);
}

TEST(VurizListRow, SubtitleIconWithoutSubtitleShowsNoSubtitleLine) {
    ViewHost host(VurizListRow(literalKey("Title"), std::nullopt, VurizDesignTokens::VurizIcon::checkmark, std::nullopt,
                               std::nullopt, nullptr),
                  fixedMetrics({320, std::nullopt}));
    // The icon belongs to the subtitle line, so without a subtitle neither the line nor an image
    // may appear.
    EXPECT_FALSE(host.root().find<lists::VurizListRowSubtitle>());
    EXPECT_FALSE(host.root().find("Image"));
}

TEST(VurizListRow, SubtitleIconSitsBesideTheFirstLineOfAWrappedSubtitle) {
    const std::string subtitle = "A subtitle long enough to wrap onto a second line here";
    ViewHost host(VurizListRow(literalKey("Title"), literalKey(subtitle), VurizDesignTokens::VurizIcon::checkmark,
                               std::nullopt, std::nullopt, nullptr),
                  fixedMetrics({240, std::nullopt}));
    const auto line = host.root().find<lists::VurizListRowSubtitle>();
    ASSERT_TRUE(line);
    const CGRect text = frameOf(line->findText(subtitle));
    const auto image = line->find("Image");
    ASSERT_TRUE(image);
    const CGFloat lineHeight = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::regular15()).lineHeight();
    // Guards the test itself: with a one-line subtitle, centring the icon on the whole text and on
    // its first line would give the same frame, and the checks below would prove nothing.
    EXPECT_GT(text.size.height, 1.5 * lineHeight);
    // Framed to one line's height at the top of the text, the 15-point glyph centred in it.
    EXPECT_TRUE(nearlyEqual(frameOf(image), CGRect{text.minX() - 4 - 15, text.minY(), 15, lineHeight}));
    const CGRect glyph = image->frame(2).value_or(CGRect{});
    EXPECT_TRUE(nearlyEqual(glyph.size, CGSize{15, 15})) << line->describe();
    // The glyph is centred on the first line, half a line height below the top of the text,
    // however many lines follow.
    EXPECT_TRUE(nearlyEqual(glyph.midY(), text.minY() + lineHeight / 2));
}

// ---- Interaction -----------------------------------------------------------------------------------

TEST(VurizListRow, WithoutActionIgnoresTapsAndDrawsNothingBehindItself) {
    ViewHost host(VurizListRow(literalKey("Title"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr),
                  fixedMetrics({320, std::nullopt}));
    EXPECT_FALSE(host.hitTest({160, 36}));
    EXPECT_FALSE(host.beginPress({160, 36}));
    // The background can be either kind of shape, a plain rectangle for an unpositioned row or a
    // rounded one for a positioned row, so both are ruled out.
    EXPECT_FALSE(host.root().find("Rectangle"));
    EXPECT_FALSE(host.root().find("RoundedCornerRectangle"));
}

TEST(VurizListRow, PressShowsTheGreyHighlightAndReleaseRunsTheActionOnce) {
    // The counter is shared, so the test sees the count even if the row keeps its own copy of the
    // closure.
    auto taps = std::make_shared<int>(0);
    ViewHost host(
        VurizListRow(literalKey("Title"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, [taps] { ++*taps; }),
        fixedMetrics({320, std::nullopt}));
    EXPECT_FALSE(host.root().find("Rectangle"));
    // The padding is part of the button: a press near the edge counts.
    ASSERT_TRUE(host.beginPress({4, 4}));
    const auto highlight = host.root().find("Rectangle");
    ASSERT_TRUE(highlight);
    // The highlight covers the full row, padding included, not just the title.
    EXPECT_EQ(frameOf(highlight), (CGRect{0, 0, 320, 72}));
    // Pressing down only highlights. The action waits for the press to end in activation.
    EXPECT_EQ(*taps, 0);
    ASSERT_TRUE(host.endPress(ViewHost::PressEnd::activate));
    EXPECT_EQ(*taps, 1);
    EXPECT_FALSE(host.root().find("Rectangle"));
}

TEST(VurizListRow, PositionedRowsPaintTheirOwnSurface) {
    // Even without an action these rows have a surface, because the position alone is enough to
    // paint one. Zero spacing lets the three surfaces meet.
    ViewHost host(VStack({.spacing = 0}, {VurizListRow(literalKey("One"), std::nullopt, std::nullopt, std::nullopt,
                                                       VurizListRowPosition::top, nullptr),
                                          VurizListRow(literalKey("Two"), std::nullopt, std::nullopt, std::nullopt,
                                                       VurizListRowPosition::middle, nullptr),
                                          VurizListRow(literalKey("Three"), std::nullopt, std::nullopt, std::nullopt,
                                                       VurizListRowPosition::bottom, nullptr)}),
                  fixedMetrics({320, std::nullopt}));
    const auto surfaces = host.root().findAll("RoundedCornerRectangle");
    ASSERT_EQ(surfaces.size(), 3u);
    // The second surface starts where the first ends, at 72, and three rows of 72 make up the
    // total height of 216.
    EXPECT_EQ(frameOf(surfaces[1]), (CGRect{0, 72, 320, 72}));
    EXPECT_EQ(host.size(), (CGSize{320, 216}));
}

}  // namespace
}  // namespace VurizUI
