#include "VurizUI/Text/CorrectionPairView.h"

#include <gtest/gtest.h>

#include <set>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Foundation/ProcessInfo.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/UIFontExt.h"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;
using Testing::frameOf;

TEST(CorrectionStrikethroughRenderer, OneStrikePerLineAtTheOffsetAboveItsBaseline) {
    const CorrectionStrikethroughRenderer renderer{Color::black(), 4};
    const auto strokes = renderer.strokes({{{0, 15}, 120, 15, 4}, {{2, 36}, 48.5, 15, 4}});
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0], (CorrectionStrikethroughRenderer::Stroke{{0, 11}, {120, 11}, 1.5, Color::black()}));
    EXPECT_EQ(strokes[1], (CorrectionStrikethroughRenderer::Stroke{{2, 32}, {50.5, 32}, 1.5, Color::black()}));
}

TEST(CorrectionPairView, StrikeFollowsTheSystemVersionAndAppearance) {
    const double halfXHeight = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::medium16()).xHeight() / 2;
    EnvironmentValues dark;
    dark.colorScheme = ColorScheme::dark;
    {
        Foundation::ScopedOperatingSystemVersion os({18, 0, 0});
        const auto style = CorrectionPairView::strikeStyle(dark);
        EXPECT_TRUE(style.usesRenderer);
        EXPECT_EQ(style.lineWidth, 1.5);
        EXPECT_DOUBLE_EQ(style.baselineOffset, halfXHeight);
        // Fixed when built: the dark variant stays even where the light one would be asked for.
        EXPECT_EQ(Testing::lightHex(style.color), "D1D8E4");
    }
    {
        Foundation::ScopedOperatingSystemVersion os({17, 4, 0});
        const auto style = CorrectionPairView::strikeStyle(dark);
        EXPECT_FALSE(style.usesRenderer);
        EXPECT_EQ(Testing::lightHex(style.color), "363C4A");
        EXPECT_EQ(Testing::darkHex(style.color), "D1D8E4");
    }
}

TEST(CorrectionPairView, PairLayout) {
    Foundation::ScopedOperatingSystemVersion os({18, 0, 0});
    ViewHost host(CorrectionPairView("I goed", "went"), fixedMetrics({320, std::nullopt}));
    const CGRect correction = frameOf(host.root().findText("went"));
    const CGRect lastWord = frameOf(host.root().findText("goed"));
    EXPECT_NEAR(correction.minX() - lastWord.maxX(), 8, 1e-9);  // 8 points between the labels
    // The tinted box: the text padded by 6 at the sides, at least 24 high.
    const auto box = host.root().find([](const ViewRef& r) { return r.modifier<ClipShapeModifier>() != nullptr; });
    ASSERT_TRUE(box);
    EXPECT_GE(frameOf(box).height(), 24);
    // Four medium characters of the fixed metrics (0.52 × 16 each) and 6 points on either side.
    EXPECT_NEAR(frameOf(box).width(), 4 * 0.52 * 16 + 12, 1e-9);
}

TEST(CorrectionPairView, WrappedLearnerTextGetsAStrikeOnEachLine) {
    Foundation::ScopedOperatingSystemVersion os({18, 0, 0});
    ViewHost host(CorrectionPairView("one two three four five six seven", "fixed"), fixedMetrics({120, std::nullopt}));
    std::set<double> lineTops;
    for (const auto& canvas : host.root().findAll("Canvas")) {
        lineTops.insert(frameOf(canvas).minY());
        const auto commands = recordCanvas(canvas);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].strokeStyle.lineWidth, 1.5);
    }
    EXPECT_GE(lineTops.size(), 2u);
}

}  // namespace
}  // namespace VurizUI
