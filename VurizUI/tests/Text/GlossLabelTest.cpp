/*
 * Checks how words under a gloss are grouped, how far a gloss falls short of its outer words,
 * where its label is placed, and how the label itself is styled. The tests share a text builder
 * and a fixed-metric measurer, so widths can be worked out by hand instead of depending on
 * installed fonts. The numbers build on one another: insets come from character widths, and the
 * layout test then takes insets as plain input.
 */
#include "VurizUI/Text/GlossLabel.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using DeclarativeUI::Font;
using Decoration = DecoratedText::Decoration;

// At the 10-point size used below a regular character is 5 points wide and a bold one 5.6. The
// expected widths in this suite rest on these two numbers.
const DeclarativeUI::FixedMetricTextMeasurer kGlossMetrics;

// The size is fixed at 10 because the expected insets are multiples of the character width at that
// size.
DecoratedText glossText(DecoratedTextTokenizer::Source source, std::vector<DecoratedText::DecoratedSpan> spans) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(10, Font::Weight::regular, Font::Design::standard);
    text.source = std::move(source);
    text.spans = std::move(spans);
    return text;
}

Decoration glossOf(std::string label) { return Decoration::gloss({std::move(label), {}}); }

TEST(GlossSegments, GroupsTheWordsOfOneGlossAndLeavesOthersAlone) {
    // Range ends are exclusive. B, C and E start at 2, 4 and 8, so {2, 5} takes in "B C" and {8,
    // 9} takes in "E". That gives four segments: A, B with C, D, and E.
    const auto text = glossText(DecoratedTextTokenizer::Source::characterRanges("A B C D E"),
                                {{{2, 5}, glossOf("bc")}, {{8, 9}, glossOf("e")}});
    const auto segments = text.glossSegments();
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[0].id, 0);
    EXPECT_FALSE(segments[0].glossIndex);
    EXPECT_EQ(segments[1].id, 1);
    EXPECT_EQ(segments[1].glossIndex, 0);
    ASSERT_EQ(segments[1].tokens.size(), 2u);
    EXPECT_EQ(segments[1].tokens[1].text, "C");
    EXPECT_EQ(segments[2].tokens[0].text, "D");
    EXPECT_EQ(segments[3].glossIndex, 1);
}

// The first word spans characters 0 to 7 and the second 8 to 11. A gloss on {4, 7} leaves four
// characters uncovered in front, 4 * 5 = 20, and one on {0, 10} leaves the final "j", 5 points
// behind.
TEST(GlossInsets, MeasureTheUncoveredPartsOfTheFirstAndLastWord) {
    // Character source, 5 points per character.
    const auto partial = glossText(DecoratedTextTokenizer::Source::characterRanges("abcdefg hij"), {});
    const auto tokens = DecoratedTextTokenizer::tokens(partial.source, {});
    EXPECT_EQ(partial.glossInsets({tokens[0]}, {4, 7}, kGlossMetrics), (DecoratedText::GlossInsets{20, 0}));
    EXPECT_EQ(partial.glossInsets({tokens[0], tokens[1]}, {0, 10}, kGlossMetrics), (DecoratedText::GlossInsets{0, 5}));
    EXPECT_EQ(partial.glossInsets(tokens, {0, 11}, kGlossMetrics), (DecoratedText::GlossInsets{0, 0}));
    // A bold first letter is measured bold.
    const auto bold = glossText(DecoratedTextTokenizer::Source::characterRanges("abcdefg"),
                                {{{0, 1}, Decoration::fontWeight(Font::Weight::bold)}});
    // The uncovered letters are a bold "a" at 5.6 and a regular "b" at 5. The tokens made from the
    // longer text can be reused, since its first word has the same letters and range.
    EXPECT_NEAR(bold.glossInsets({tokens[0]}, {2, 7}, kGlossMetrics).leading, 5.6 + 5, 1e-9);
    // Explicit words are always covered whole.
    const auto words = glossText(DecoratedTextTokenizer::Source::explicitWords({"uno", "dos"}), {});
    EXPECT_EQ(words.glossInsets(DecoratedTextTokenizer::tokens(words.source, {}), {0, 2}, kGlossMetrics),
              (DecoratedText::GlossInsets{0, 0}));
    // With no words to measure, both insets are zero.
    EXPECT_EQ(words.glossInsets({}, {0, 2}, kGlossMetrics), (DecoratedText::GlossInsets{0, 0}));
}

// A layout holds the leading inset, the trailing inset and the gap. The expected geometry is the
// total size, the words' x and the label's centre x. In the third case the covered part runs from
// 30 to 40, so its centre is 35, and a 60-point label reaches from 5 to 65, which widens the total
// to 65. In the fourth the covered part is 0 to 20, so the centre is 10. Height is label plus gap
// plus words, as in 10 + 4 + 12 = 26.
TEST(GlossLabelLayout, CentresTheLabelOverTheCoveredWordsAndGrowsWhereItIsWider) {
    struct Case {
        const char* name;
        GlossLabelLayout layout;
        CGSize label;
        CGSize words;
        GlossLabelLayout::Geometry expected;
    };
    const Case cases[] = {
        {"narrowLabel", {0, 0, 4}, {20, 10}, {40, 12}, {{40, 26}, 0, 20}},
        {"wideLabelSticksOutBothSides", {0, 0, 0}, {100, 10}, {40, 12}, {{100, 22}, 30, 50}},
        {"pastTheTrailingEdge", {30, 0, 0}, {60, 10}, {40, 12}, {{65, 22}, 0, 35}},
        {"trailingInsetMovesTheCentreBack", {0, 20, 0}, {10, 10}, {40, 12}, {{40, 22}, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.layout.geometry(c.label, c.words), c.expected);
    }
}

// The overrides end at character 4, so the label has to split into "Want" and "ed", with the
// second part falling back to the style's weight and colour.
TEST(GlossLabel, RunsTakeTheLabelsOverridesAndIgnoreOtherSpans) {
    using namespace DeclarativeUI;
    DecoratedText::GlossLabelStyle style;
    style.textStyle = VurizDesignTokens::VurizTextStyle(10, Font::Weight::regular, Font::Design::standard);
    style.textColor = TextExt::ForegroundColor::custom(Color(0, 0, 1));
    style.horizontalPadding = 4;
    const Color red(1, 0, 0);
    const View label = DecoratedText::glossLabel("Wanted",
                                                 {{{0, 4}, Decoration::fontWeight(Font::Weight::bold)},
                                                  {{0, 4}, Decoration::colorOverride(red)},
                                                  {{4, 6}, Decoration::highlight(Color(1, 1, 0))}},
                                                 style);
    ViewHost host(label, Testing::fixedMetrics());
    host.update();
    const auto want = host.root().findText("Want");
    const auto rest = host.root().findText("ed");
    ASSERT_TRUE(want && rest);
    EXPECT_EQ(want->environment().font->fontWeight(), Font::Weight::bold);
    EXPECT_EQ(want->environment().foregroundColor, red);
    EXPECT_EQ(rest->environment().font->fontWeight(), Font::Weight::regular);
    EXPECT_EQ(rest->environment().foregroundColor, Color(0, 0, 1));
    // Four bold and two regular characters make 22.4 + 10, and the padding of 4 on both sides adds
    // 8, for 40.4 in all.
    EXPECT_DOUBLE_EQ(host.size().width, 4 * 5.6 + 2 * 5 + 8);
}

}  // namespace
}  // namespace VurizUI
