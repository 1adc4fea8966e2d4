/*
 * Checks how CorrectionPairView strikes out the learner's text and places the correction beside
 * it. The renderer is first given lines by hand and its strokes compared. Later tests override the
 * operating system version, because from 18 on the view strikes through its own text renderer and
 * before that it does not. The last test draws real pixels and counts the strikes, one for each
 * wrapped line.
 */
#include "VurizUI/Text/CorrectionPairView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/TextRenderer.h"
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
    // Each line starts with its baseline origin and width. The strike sits 4 above the baseline,
    // so baselines 15 and 36 give strikes at 11 and 32, and the second one runs from 2 to 2 +
    // 48.5.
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
        // Each override lives in a block of its own, so the first has ended before the next one
        // begins.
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
        // Without the renderer the colour still adapts, giving a different value for each
        // appearance.
        EXPECT_EQ(Testing::lightHex(style.color), "363C4A");
        EXPECT_EQ(Testing::darkHex(style.color), "D1D8E4");
    }
}

TEST(CorrectionPairView, PairLayout) {
    Foundation::ScopedOperatingSystemVersion os({18, 0, 0});
    // The height is left open, so only the width of 320 limits the layout.
    ViewHost host(CorrectionPairView("I goed", "went"), fixedMetrics({320, std::nullopt}));
    const CGRect correction = frameOf(host.root().findText("went"));
    const CGRect lastWord = frameOf(host.root().findText("I goed"));
    EXPECT_NEAR(correction.minX() - lastWord.maxX(), 8, 1e-9);  // 8 points between the labels
    // The tinted box: the text padded by 6 at the sides, at least 24 high.
    const auto box = host.root().find([](const ViewRef& r) { return r.modifier<ClipShapeModifier>() != nullptr; });
    ASSERT_TRUE(box);
    EXPECT_GE(frameOf(box).height(), 24);
    // Four medium characters of the fixed metrics (0.52 × 16 each) and 6 points on either side.
    EXPECT_NEAR(frameOf(box).width(), 4 * 0.52 * 16 + 12, 1e-9);
}

TEST(CorrectionPairView, WrappedLearnerTextIsStruckByTheRendererOnSystem18) {
    for (const int os : {17, 18}) {
        SCOPED_TRACE(os);
        Foundation::ScopedOperatingSystemVersion version({os, 0, 0});
        ViewHost host(CorrectionPairView("one two three four five six seven", "fixed"),
                      fixedMetrics({120, std::nullopt}));
        const auto struck = host.root().findText("one two three four five six seven");
        ASSERT_TRUE(struck);
        // More than two lines' worth of 16-point type, so the text has wrapped and the check below
        // concerns several lines.
        EXPECT_GT(frameOf(struck).height(), 2 * 16);  // one text over several lines
        const auto renderer = struck->environment().get<TextRendererKey>();
        EXPECT_EQ(renderer != nullptr, os >= 18);
        // The null check skips version 17, where no renderer is expected; on 18 it must be this
        // very type.
        if (renderer) EXPECT_NE(dynamic_cast<const CorrectionStrikethroughRenderer*>(renderer.get()), nullptr);
    }
}

TEST(CorrectionPairView, EachLineIsStruckExactlyAcrossItsLetters) {
    Foundation::ScopedOperatingSystemVersion version({18, 0, 0});
    // Sets no fixed text measurer, as the strikes are compared here with drawn letters.
    ViewHost::Options options;
    options.proposal = {120, std::nullopt};
    ViewHost host(CorrectionPairView("one two three four five six seven", "fixed"), options);
    const CGRect frame = frameOf(host.root().findText("one two three four five six seven"));
    // Two pixels per point, hence the doubled coordinates in the loops; the white background makes
    // a dark strike stand out.
    const auto px = renderToPixels(host, {.scale = 2, .background = Color::white()});
    // Rows where a dark strike runs on across several letters (20 points): one per line.
    int strikes = 0;
    bool inStrike = false;
    for (int y = static_cast<int>(frame.minY() * 2); y < static_cast<int>(frame.maxY() * 2); ++y) {
        int run = 0, longest = 0;
        for (int x = static_cast<int>(frame.minX() * 2); x < static_cast<int>(frame.maxX() * 2); ++x) {
            const auto c = px.colorAt(x, y);
            // Counts neighbouring dark, opaque pixels and starts again at the first one that is
            // not.
            run = c.red < 120 && c.alpha > 200 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const bool strike = longest > 40;
        // A strike 1.5 points thick covers several pixel rows, so only the step from an unstruck
        // row to a struck one is counted.
        if (strike && !inStrike) ++strikes;
        inStrike = strike;
    }
    // Guards against text that fits on one line, where a single strike would satisfy the next
    // check.
    EXPECT_GE(strikes, 2);
    EXPECT_EQ(strikes, static_cast<int>(std::round(frame.height() / UIKit::UIFont::systemFont(16).lineHeight())));
}

}  // namespace
}  // namespace VurizUI
