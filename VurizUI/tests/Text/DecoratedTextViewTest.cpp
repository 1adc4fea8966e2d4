#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/InterfaceLanguage.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Text/DecoratedText.h"
#include "VurizUI/Text/GlossLabel.h"
#include "VurizUI/Text/StyledLine.h"
#include "VurizUI/Text/TokenFrames.h"
#include "VurizUI/Text/UIFontExt.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using DeclarativeUI::Font;
using Decoration = DecoratedText::Decoration;

const DeclarativeUI::FixedMetricTextMeasurer kViewMetrics;

DecoratedText viewText(std::string sentence, CGFloat size = 10) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(size, Font::Weight::regular, Font::Design::standard);
    text.source = DecoratedTextTokenizer::Source::characterRanges(std::move(sentence));
    return text;
}

TEST(DecoratedTextScaleCandidates, StepDownToTheMinimumRoundingTheCountUp) {
    struct Case {
        const char* name;
        CGFloat minimum;
        std::size_t count;
        CGFloat last;
        CGFloat beforeLast;
    };
    const Case cases[] = {{"off", 1, 1, 1, 1},
                          {"offAbove", 1.5, 1, 1, 1},
                          {"quarter", 0.75, 6, 0.75, 0.8},
                          {"seventy", 0.7, 8, 0.7, 0.7},
                          {"half", 0.5, 11, 0.5, 0.55},
                          {"zero", 0, 21, 0, 0.05},
                          {"eightyFive", 0.85, 5, 0.85, 0.85},
                          {"ninetyFive", 0.95, 3, 0.95, 0.95}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto values = DecoratedText::scaleCandidates(c.minimum, 0.05);
        ASSERT_EQ(values.size(), c.count);
        EXPECT_EQ(values.front(), 1);
        EXPECT_NEAR(values.back(), c.last, 1e-9);
        if (values.size() > 1) { EXPECT_NEAR(values[values.size() - 2], c.beforeLast, 1e-9); }
    }
}

TEST(DecoratedTextScaled, ScalesSizesSpacingsAndRadiiButNotSpans) {
    DecoratedText text = viewText("hola", 20);
    text.wordSpacing = 10;
    text.glossStyle = {VurizDesignTokens::VurizTextStyle(10, Font::Weight::semibold, Font::Design::rounded),
                       TextExt::ForegroundColor::primary(),
                       Color(1, 1, 1),
                       8,
                       4,
                       5};
    text.highlightCornerRadius = 2;
    text.minimumScaleFactor = 0.5;
    text.lineReveal = 0.3;
    text.spans = {{{0, 4}, Decoration::underline({Color(0, 0, 0), 3, DecoratedText::UnderlineStyle::dotted(6), 2})}};
    const DecoratedText s = text.scaled(0.8);
    EXPECT_DOUBLE_EQ(s.textStyle.size(), 16);
    EXPECT_EQ(s.textStyle.weight(), Font::Weight::regular);
    EXPECT_DOUBLE_EQ(*s.wordSpacing, 8);
    EXPECT_DOUBLE_EQ(s.glossStyle.textStyle.size(), 8);
    EXPECT_EQ(s.glossStyle.textStyle.design(), Font::Design::rounded);
    EXPECT_DOUBLE_EQ(s.glossStyle.cornerRadius, 6.4);
    EXPECT_DOUBLE_EQ(s.glossStyle.horizontalPadding, 3.2);
    EXPECT_DOUBLE_EQ(s.glossStyle.spacing, 4);
    EXPECT_DOUBLE_EQ(s.highlightCornerRadius, 1.6);
    EXPECT_EQ(s.minimumScaleFactor, 1);
    EXPECT_EQ(s.spans, text.spans);
    EXPECT_EQ(s.lineReveal, 0.3);
}

TEST(DecoratedTextSpacing, BarsWidenLinesAndASpaceSeparatesWords) {
    DecoratedText text = viewText("a b", 17);
    const UIKit::UIFont font = UIFontExt::textStyle(text.textStyle);
    EXPECT_EQ(text.resolvedLineSpacing(), font.leading());
    text.spans = {{{0, 1}, Decoration::fontWeight(Font::Weight::bold)}};
    EXPECT_EQ(text.resolvedLineSpacing(), font.leading());
    text.reservesBarSpacing = true;
    EXPECT_DOUBLE_EQ(text.resolvedLineSpacing(), font.lineHeight() - font.capHeight());
    text.reservesBarSpacing = false;
    text.spans.push_back(
        {{2, 3}, Decoration::underline({Color(0, 0, 0), 1, DecoratedText::UnderlineStyle::solid(), 0})});
    EXPECT_DOUBLE_EQ(text.resolvedLineSpacing(), font.lineHeight() - font.capHeight());
    EXPECT_DOUBLE_EQ(text.resolvedWordSpacing(kViewMetrics), 8.5);
    EXPECT_DOUBLE_EQ(text.scaled(0.5).resolvedWordSpacing(kViewMetrics), 4.25);
    text.wordSpacing = 3;
    EXPECT_DOUBLE_EQ(text.resolvedWordSpacing(kViewMetrics), 3);
}

struct DecoratedViewHost {
    Dispatch::MainQueueTestScope scope;
    DeclarativeUI::ViewHost host;
    DecoratedViewHost(DecoratedText text, DeclarativeUI::ProposedViewSize proposal)
        : host(DeclarativeUI::View(std::move(text)), Testing::fixedMetrics(proposal)) {
        host.update();
        scope.queue().runUntilIdle();
    }
    CGRect word(std::string_view text) { return Testing::frameOf(host.root().findText(text)); }
};

TEST(DecoratedTextView, FlowsWordsAndPaintsTheirBarsBehindThem) {
    // 10-point text: 5 points a character and a space; lines 12.1 high.
    DecoratedText text = viewText("uno dos tres cuatro");
    text.spans = {{{0, 7}, Decoration::fill(Color(1, 0, 0), 4)},
                  {{13, 15}, Decoration::colorOverride(Color(0, 0, 1))},
                  {{13, 19}, Decoration::highlight(Color(1, 1, 0))}};
    DecoratedViewHost v(text, {62, std::nullopt});
    EXPECT_EQ(v.word("uno").minX(), 0);
    EXPECT_EQ(v.word("dos").minX(), 20);
    EXPECT_EQ(v.word("tres").minX(), 40);
    // "cuatro" wraps and starts a line; it is one text whose first two letters are a run of their own.
    EXPECT_EQ(v.word("cuatro").minX(), 0);
    EXPECT_GT(v.word("cuatro").minY(), v.word("uno").maxY());
    EXPECT_EQ(v.host.root().findText("cuatro")->runColor(1), Color(0, 0, 1));
    EXPECT_NE(v.host.root().findText("cuatro")->runColor(2), Color(0, 0, 1));

    // The fill over "uno dos" is one bar across the gap, 2 points past each end.
    const auto fills = v.host.root().findAll("RoundedRectangle");
    std::vector<CGRect> bars;
    for (const auto& f : fills) {
        if (f.frame(0)) bars.push_back(*f.frame(0));
    }
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_DOUBLE_EQ(bars[0].minX(), -2);
    EXPECT_DOUBLE_EQ(bars[0].width(), 39);
    // The highlight band on "cuatro": 4 points past each end, 0.35 × size high.
    EXPECT_DOUBLE_EQ(bars[1].minX(), -4);
    EXPECT_DOUBLE_EQ(bars[1].width(), 38);
    EXPECT_NEAR(bars[1].height(), 3.5, 1e-9);
}

TEST(DecoratedTextView, SpansOverSeveralWordsReachEachOfThemInSpanOrder) {
    // 10-point text: "uno" 0..<3, "dos" 4..<7, "tres" 8..<12; 5 points a character and a space.
    DecoratedText text = viewText("uno dos tres");
    text.spans = {
        {{5, 6}, Decoration::colorOverride(Color(0, 1, 0))},  {{2, 9}, Decoration::highlight(Color(1, 1, 0))},
        {{0, 12}, Decoration::colorOverride(Color(1, 0, 0))}, {{9, 9}, Decoration::fill(Color(0, 0, 0), 1)},
        {{10, 6}, Decoration::fill(Color(0, 0, 0), 1)},       {{5, 6}, Decoration::colorOverride(Color(0, 0, 1))}};
    DecoratedViewHost v(text, {200, std::nullopt});
    const struct {
        const char* word;
        std::size_t offset;
        Color colour;
    } letters[] = {{"uno", 0, Color(1, 0, 0)},
                   {"dos", 0, Color(1, 0, 0)},
                   {"dos", 1, Color(0, 0, 1)},
                   {"dos", 2, Color(1, 0, 0)},
                   {"tres", 3, Color(1, 0, 0)}};
    for (const auto& l : letters) {
        SCOPED_TRACE(std::string(l.word) + " " + std::to_string(l.offset));
        const auto found = v.host.root().findText(l.word);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->runColor(l.offset).value_or(*found->environment().foregroundColor), l.colour);
    }
    // The highlight covers the end of "uno", all of "dos" and the start of "tres": one band from
    // x 10 to 45, with no bleed at its ends inside words; the empty and reversed fills draw nothing.
    std::vector<CGRect> bars;
    for (const auto& f : v.host.root().findAll("RoundedRectangle")) {
        if (f.frame(0)) bars.push_back(*f.frame(0));
    }
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].minX(), 10);
    EXPECT_DOUBLE_EQ(bars[0].width(), 35);
}

TEST(DecoratedTextView, AWordWithoutSpacesBreaksWhereItsLanguageAllowsAndItsBarsFollowTheLines) {
    // Japanese, Chinese and Thai are written without spaces, so a sentence is one word to the
    // tokenizer. At 10 points (5 a character) in 62 points the flow breaks it between ideographs or
    // at Thai word boundaries, and a highlight over most of it becomes one band per line, each on
    // its line's letters, instead of one band as long as the sentence along the first line.
    struct Case {
        const char* name;
        const char* sentence;
        IntRange highlighted;
    };
    const Case cases[] = {
        {"Japanese", "日本語の文章は単語の間に空白を入れずに書きます", {2, 20}},
        {"Chinese", "中文句子里的词语之间没有空格所以很长", {1, 16}},
        {"Thai", "ภาษาไทยเขียนคำต่อกันโดยไม่เว้นวรรค", {4, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecoratedText text = viewText(c.sentence);
        text.spans = {{c.highlighted, Decoration::highlight(Color(1, 1, 0))}};
        DecoratedViewHost v(text, {62, std::nullopt});
        EXPECT_LE(v.host.size().width, 62);
        double lowest = 0;
        for (const auto& piece : v.host.root().findAll("Text")) {
            const CGRect f = Testing::frameOf(piece);
            EXPECT_LE(f.maxX(), 62 + 1e-9) << *piece.text();
            lowest = std::max(lowest, f.maxY());
        }
        std::vector<CGRect> bars;
        for (const auto& f : v.host.root().findAll("RoundedRectangle")) {
            if (f.frame(0)) bars.push_back(*f.frame(0));
        }
        ASSERT_GE(bars.size(), 2u);
        CGFloat covered = 0;
        for (const CGRect& bar : bars) {
            EXPECT_GE(bar.minX(), -4 - 1e-9);
            EXPECT_LE(bar.maxX(), 62 + 4 + 1e-9);
            EXPECT_LE(bar.maxY(), lowest + 1e-9);
            covered += bar.width();
        }
        // Every highlighted character is under a band; a band bleeds at most 4 points at each end.
        EXPECT_GE(covered, 5.0 * c.highlighted.count() - 1e-9);
        EXPECT_LE(covered, 5.0 * c.highlighted.count() + 8.0 * bars.size() + 1e-9);
    }
}

TEST(DecoratedTextView, ALeftToRightTextKeepsItsWordOrderAndBreaksInARightToLeftLayout) {
    // Like a plain text, "a multi-word" reads left to right in either layout: "a" before "multi-",
    // which may wrap after its hyphen, then "word"; right to left, its lines stand at the right.
    for (const auto direction :
         {DeclarativeUI::LayoutDirection::leftToRight, DeclarativeUI::LayoutDirection::rightToLeft}) {
        const bool rightToLeft = direction == DeclarativeUI::LayoutDirection::rightToLeft;
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        Dispatch::MainQueueTestScope scope;
        DecoratedText text = viewText("a multi-word");
        text.spans = {{{2, 12}, Decoration::highlight(Color(1, 1, 0))}};
        auto options = Testing::fixedMetrics({200, std::nullopt});
        options.environment.layoutDirection = direction;
        DeclarativeUI::ViewHost host(
            DeclarativeUI::View(DeclarativeUI::VStack(
                DeclarativeUI::VStackOptions{.alignment = DeclarativeUI::HorizontalAlignment::leading},
                {DeclarativeUI::View(text), DeclarativeUI::View(DeclarativeUI::Color::clear()).frame(200, 1)})),
            options);
        host.update();
        scope.queue().runUntilIdle();
        const auto a = Testing::frameOf(host.root().findText("a"));
        const auto multi = Testing::frameOf(host.root().findText("multi-"));
        const auto word = Testing::frameOf(host.root().findText("word"));
        EXPECT_LT(a.maxX(), multi.minX());
        EXPECT_EQ(word.minX(), multi.maxX());  // no gap between the pieces of one word
        if (rightToLeft) {
            EXPECT_NEAR(word.maxX(), 200, 0.5);
        } else {
            EXPECT_NEAR(a.minX(), 0, 0.5);
        }
    }
}

TEST(DecoratedTextView, AWordsRunsAreOneTextDrawnInTheirColoursInBothLayoutDirections) {
    // "recolor" with its first three letters recoloured reads "rec" then "olor" in either layout
    // direction, not "olorrec", and as wide as the word in one colour: the letters on either side of
    // the new colour stay kerned. Measured and drawn with pango, 40 points.
    for (const auto direction :
         {DeclarativeUI::LayoutDirection::leftToRight, DeclarativeUI::LayoutDirection::rightToLeft}) {
        SCOPED_TRACE(direction == DeclarativeUI::LayoutDirection::rightToLeft ? "right to left" : "left to right");
        Dispatch::MainQueueTestScope scope;
        CGFloat width[2] = {};
        for (const bool recoloured : {false, true}) {
            DecoratedText text = viewText("recolor", 40);
            if (recoloured) text.spans = {{{0, 3}, Decoration::colorOverride(Color(0, 0, 1))}};
            DeclarativeUI::ViewHost::Options options;
            options.proposal = {300, std::nullopt};
            options.environment.layoutDirection = direction;
            DeclarativeUI::ViewHost host(DeclarativeUI::View(text), options);
            host.update();
            scope.queue().runUntilIdle();
            ASSERT_EQ(host.root().findAll("Text").size(), 1u);
            const CGRect frame = Testing::frameOf(host.root().findText("recolor"));
            width[recoloured] = frame.width();
            if (!recoloured) continue;
            // Blue ink only in the first three letters' part of the word, dark ink only after it.
            const auto px = DeclarativeUI::renderToPixels(host, {.background = Color::white()});
            int blueRight = -1, darkLeft = px.width;
            for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y) {
                for (int x = 0; x < px.width; ++x) {
                    const auto c = px.colorAt(x, y);
                    if (c.blue > 200 && c.red < 100) blueRight = std::max(blueRight, x);
                    if (c.blue < 100 && c.red < 100) darkLeft = std::min(darkLeft, x);
                }
            }
            ASSERT_GE(blueRight, 0);
            EXPECT_LT(blueRight, darkLeft);
            EXPECT_LT(blueRight, frame.minX() + frame.width() / 2);
        }
        EXPECT_EQ(width[true], width[false]);
    }
}

TEST(DecoratedTextView, LinesKeepOnePitchWhetherTheyBreakAtASpaceOrInsideAWord) {
    // Measured as drawn (pango): a Thai or Japanese sentence with one space, underlined, at 17 points
    // in 150 points wraps over several lines, some at the space, the others inside a word; every
    // line stands the same distance below the one before.
    const char* sentences[] = {"ภาษาไทยเขียนคำต่อกันโดยไม่เว้นวรรค ฉันไปตลาดกับพี่สาวเมื่อวานนี้",
                               "日本語の文章は単語の間に空白を入れずに書きます。 今日は友達と市場へ行きました。"};
    for (const char* sentence : sentences) {
        SCOPED_TRACE(sentence);
        Dispatch::MainQueueTestScope scope;
        DecoratedText text = viewText(sentence, 17);
        text.spans = {{{0, 4}, Decoration::underline({Color(1, 0, 0), 2, DecoratedText::UnderlineStyle::solid(), 2})}};
        DeclarativeUI::ViewHost::Options options;
        options.proposal = {150, std::nullopt};
        DeclarativeUI::ViewHost host(DeclarativeUI::View(text), options);
        host.update();
        scope.queue().runUntilIdle();
        std::vector<CGFloat> tops;
        for (const auto& piece : host.root().findAll("Text")) {
            const CGFloat top = Testing::frameOf(piece).minY();
            if (std::none_of(tops.begin(), tops.end(), [&](CGFloat t) { return std::abs(t - top) < 1; }))
                tops.push_back(top);
        }
        std::sort(tops.begin(), tops.end());
        ASSERT_GE(tops.size(), 4u);
        for (std::size_t i = 2; i < tops.size(); ++i) EXPECT_NEAR(tops[i] - tops[i - 1], tops[1] - tops[0], 0.5);
    }
}

TEST(DecoratedTextView, GlossedWordsStayTogetherUnderTheirLabel) {
    DecoratedText text = viewText("ab cd ef");
    text.glossStyle.spacing = 2;
    text.spans = {{{3, 8}, Decoration::gloss({"xxxxxxxxxxxx", {}})}};
    text.glossStyle.textStyle = VurizDesignTokens::VurizTextStyle(10, Font::Weight::regular, Font::Design::standard);
    DecoratedViewHost v(text, {40, std::nullopt});
    // "cd ef" (25 wide) goes under a 60-point label as one item: it wraps whole to the next line.
    const CGRect label = v.word("xxxxxxxxxxxx");
    EXPECT_DOUBLE_EQ(label.width(), 60);
    EXPECT_EQ(v.word("cd").minY(), v.word("ef").minY());
    EXPECT_DOUBLE_EQ(v.word("ef").minX() - v.word("cd").minX(), 15);
    EXPECT_DOUBLE_EQ(v.word("cd").minX() - label.minX(), 17.5);
    EXPECT_DOUBLE_EQ(v.word("cd").minY() - label.maxY(), 2);
}

TEST(DecoratedTextView, ASegmentViewDrawsItsBarsAfterTheSegmentItWasMadeFromIsGone) {
    // The words' frame readers run at layout, long after the list of segments the view was made
    // from was dropped: what they read must be kept by the view itself.
    DecoratedText text = viewText("uno dos");
    text.spans = {{{0, 7}, Decoration::gloss({"one two", {}})}, {{4, 7}, Decoration::fill(Color(1, 0, 0), 4)}};
    const DeclarativeUI::View view = [&] {
        const std::vector<GlossSegment> segments = text.glossSegments();
        return text.segmentView(segments.front(), std::make_shared<const DeclarativeUI::FixedMetricTextMeasurer>());
    }();
    std::vector<TokenFrame> frames;
    Dispatch::MainQueueTestScope scope;
    DeclarativeUI::ViewHost host(
        view.onPreferenceChange<TokenFrameKey>([&](const std::vector<TokenFrame>& value) { frames = value; }),
        Testing::fixedMetrics({100, std::nullopt}));
    scope.queue().runUntilIdle();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, "1-fill-0");
    EXPECT_EQ(frames[0].range, (IntRange{4, 7}));
    EXPECT_DOUBLE_EQ(frames[0].rect.width(), 15);
}

// A learner's sentence stated in its own language is laid out and decorated alike in every interface:
// the gloss and the bars over part of a word are placed by widths measured in the language the words
// are drawn in (kana before a comma are kerned closer in Japanese than in Chinese of Taiwan).
TEST(DecoratedTextView, ASentenceInAStatedLanguageIsDecoratedAlikeInEveryInterface) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(20, Font::Weight::regular, Font::Design::standard);
    text.source = DecoratedTextTokenizer::Source::characterRanges("\u3067\u3059\u3002\u3067\u3059");  // です。です
    text.spans = {{{3, 5}, Decoration::gloss({"desu", {}})}, {{3, 5}, Decoration::highlight(Color(1, 1, 0))}};
    const auto framesIn = [&](std::string_view interface) {
        const std::string previous(DeclarativeUI::interfaceLanguage());
        DeclarativeUI::setInterfaceLanguage(interface);
        Dispatch::MainQueueTestScope scope;
        DeclarativeUI::ViewHost host(DeclarativeUI::View(text).typesettingLanguage("ja-JP"),
                                     {.proposal = {300, std::nullopt}});
        host.update();
        scope.queue().runUntilIdle();
        std::vector<CGRect> frames;
        for (const char* kind : {"Text", "RoundedRectangle"}) {
            for (const auto& view : host.root().findAll(kind)) frames.push_back(Testing::frameOf(view));
        }
        DeclarativeUI::setInterfaceLanguage(previous);
        return frames;
    };
    const std::vector<CGRect> japanese = framesIn("ja-JP");
    ASSERT_EQ(japanese.size(), 4u);  // the word, the gloss, the gloss's background and the highlight
    EXPECT_EQ(framesIn("zh-TW"), japanese);
}

TEST(DecoratedTextView, ShrinksToTheFirstScaleThatFitsTheHeight) {
    DecoratedText text = viewText("uno dos tres cuatro cinco seis", 20);
    text.minimumScaleFactor = 0.5;
    // At full size the text needs three lines of 24.2 points in 100 points; 50 points hold two.
    DecoratedViewHost v(text, {100, 50});
    const auto live = v.host.root().findAll(
        [](const DeclarativeUI::ViewRef& r) { return r.isLive() && r.text() && *r.text() == "uno"; });
    ASSERT_EQ(live.size(), 1u);
    const CGFloat chosen = live[0].environment().font->size();
    EXPECT_LT(chosen, 20);
    EXPECT_GE(chosen, 10);
    EXPECT_LE(v.host.size().height, 50);
    // One step larger would not have fitted.
    DecoratedText larger = text.scaled(chosen / 20 + 0.05);
    DecoratedViewHost check(larger, {100, std::nullopt});
    EXPECT_GT(check.host.size().height, 50);
}

}  // namespace
}  // namespace VurizUI
