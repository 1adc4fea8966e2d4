/*
 * Follows a tap on a decorated word from geometry to callback. A word's selections become
 * horizontal regions inside it, and the tap's x is looked up in them and reported as the selection
 * it hit or else as the word. The later tests run the same path through a real host, where they
 * also check the anchors published for the active and the hint word. Ranges count characters
 * unless the source or the chosen unit says otherwise.
 */
#include "VurizUI/Text/WordInteraction.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Tooltip/TooltipAnchor.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using DeclarativeUI::Font;
using WordTap = DecoratedText::WordTap;
using Region = DecoratedText::VisualTapRegion;

const DeclarativeUI::FixedMetricTextMeasurer kTapMetrics;

// Letters are 5 points wide at this size of 10, as in the offsets below. Active and hint words
// start out unset, and a test that needs them sets them on the result.
DecoratedText tapText(DecoratedTextTokenizer::Source source, std::vector<WordTap> selections,
                      std::function<void(const WordTap&)> onTap = nullptr) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(10, Font::Weight::regular, Font::Design::standard);
    text.source = std::move(source);
    text.wordInteraction =
        DecoratedText::WordInteraction{std::nullopt, std::nullopt, std::move(selections), std::move(onTap)};
    return text;
}

TEST(DecoratedTextTapRegions, ClampSelectionsIntoTheWord) {
    const auto text =
        tapText(DecoratedTextTokenizer::Source::characterRanges("abc defg hij"),
                {{"defg hij", {4, 12}, std::nullopt}, {"fg", {6, 8}, std::nullopt}, {"x", {20, 21}, std::nullopt}});
    const DecoratedTextTokenizer::Token second{1, "defg", {4, 8}, std::nullopt};
    // The first selection covers the whole word and so has no width, while "fg" starts two letters
    // in, at 10, and is 10 wide. The one at 20 misses the word and gives no region. Clamping
    // affects the geometry alone: the reported selection keeps its full range of 4 to 12.
    EXPECT_EQ(text.visualTapRegions(second, {}, kTapMetrics),
              (std::vector<Region>{{{"defg hij", {4, 12}, std::nullopt}, 0, std::nullopt},
                                   {{"fg", {6, 8}, std::nullopt}, 10, 10}}));
    // Bold letters before the selection push it right.
    EXPECT_DOUBLE_EQ(text.visualTapRegions(second, {{{0, 1}, Font::Weight::bold}}, kTapMetrics)[1].xOffset, 5.6 + 5);
    DecoratedText none = text;
    none.wordInteraction.reset();
    EXPECT_TRUE(none.visualTapRegions(second, {}, kTapMetrics).empty());
    const auto words =
        tapText(DecoratedTextTokenizer::Source::explicitWords({"a", "b"}), {{"b", {1, 2}, std::nullopt}});
    // Explicit words are not divided into letters, so the region has no width and stands for the
    // whole word.
    EXPECT_EQ(words.visualTapRegions({1, "b", {1, 2}, std::nullopt}, {}, kTapMetrics)[0].width, std::nullopt);
}

TEST(WordInteractionModifierDispatch, FirstRegionWinsAndAMissReportsTheWord) {
    const WordTap word{"manzanas", {10, 18}, std::nullopt};
    // The regions cover 10 to 20 and 5 to 30, so they overlap. The range of 99 to 100 is a marker
    // that must not survive: a hit replaces it with the range of the tapped word.
    const std::vector<Region> regions = {{{"an", {12, 14}, {{99, 100}}}, 10, 10},
                                         {{"anzan", {11, 16}, std::nullopt}, 5, 25}};
    struct Case {
        const char* name;
        CGFloat x;
        WordTap expected;
    };
    // At 12 both regions match and the order of the list decides, not their size. At 30 the tap is
    // just past 5 + 25, since a region includes its start but not its end. A miss reports the word
    // with no extra range.
    const Case cases[] = {
        {"insideBothFirstWins", 12, {"an", {12, 14}, IntRange{10, 18}}},
        {"onlySecond", 22, {"anzan", {11, 16}, IntRange{10, 18}}},
        {"regionEndIsOutside", 30, {"manzanas", {10, 18}, std::nullopt}},
        {"beforeEveryRegion", 2, {"manzanas", {10, 18}, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WordTap> taps;
        WordInteractionModifier::dispatchTap(word, regions, [&](const WordTap& t) { taps.push_back(t); }, c.x);
        // Comparing the whole list also proves that a tap calls the function exactly once, even
        // where two regions overlap.
        EXPECT_EQ(taps, std::vector<WordTap>{c.expected});
    }
    // Without a tap function nothing is called and nothing fails.
    WordInteractionModifier::dispatchTap(word, regions, nullptr, 12);
}

TEST(WordInteractionModifierAnchor, ActiveBeatsHintAndMatchingNeedsTheExactRange) {
    // Both ranges name the same word, so the first check shows which of the two roles takes
    // precedence.
    DecoratedText::WordInteraction interaction{IntRange{4, 8}, IntRange{4, 8}, {}, nullptr};
    EXPECT_EQ((WordInteractionModifier{{"word", {4, 8}, std::nullopt}, interaction, {}}.anchorID()),
              "decoratedTextActiveWord");
    interaction.activeWord = IntRange{0, 3};
    EXPECT_EQ((WordInteractionModifier{{"word", {4, 8}, std::nullopt}, interaction, {}}.anchorID()),
              "decoratedTextHintWord");
    // The range starts at the hint's 4 but ends one later, at 9, and overlapping is not enough to
    // get an anchor.
    EXPECT_EQ((WordInteractionModifier{{"words", {4, 9}, std::nullopt}, interaction, {}}.anchorID()), std::nullopt);
    EXPECT_EQ((WordInteractionModifier{{"word", {4, 8}, std::nullopt}, std::nullopt, {}}.anchorID()), std::nullopt);
}

TEST(DecoratedTextWordTap, WordsOfAPlainTextInEitherUnit) {
    // The emoji is four bytes in UTF-8, one character and two UTF-16 units, so "ab" starts at 2
    // when counting characters and at 3 when counting units.
    const std::string text = "\xF0\x9F\x98\x80 ab";
    EXPECT_EQ(WordTap::words(text, DecoratedText::DecorationOffsets::character),
              (std::vector<WordTap>{{"\xF0\x9F\x98\x80", {0, 1}, std::nullopt}, {"ab", {2, 4}, std::nullopt}}));
    EXPECT_EQ(WordTap::words(text, DecoratedText::DecorationOffsets::utf16),
              (std::vector<WordTap>{{"\xF0\x9F\x98\x80", {0, 2}, std::nullopt}, {"ab", {3, 5}, std::nullopt}}));
}

// A host of a decorated text on fixed metrics that records taps and the published tooltip anchors.
struct WordTapHost {
    std::vector<WordTap> taps;
    TooltipAnchorPreferenceKey::Value anchors;
    // Declared before host, so the queue is in place when the host is built and is still there
    // when the host is destroyed.
    Dispatch::MainQueueTestScope scope;
    std::unique_ptr<DeclarativeUI::ViewHost> host;

    // The preference callback keeps a pointer to this object, which therefore has to stay where it
    // was constructed.
    explicit WordTapHost(DecoratedText text) {
        host = std::make_unique<DeclarativeUI::ViewHost>(
            DeclarativeUI::View(std::move(text))
                .onPreferenceChange<TooltipAnchorPreferenceKey>(
                    [this](const TooltipAnchorPreferenceKey::Value& v) { anchors = v; }),
            Testing::fixedMetrics({300, std::nullopt}));
        host->update();
        // Drains the main queue after the layout, so that work the layout put there is finished
        // before a test reads the anchors.
        scope.queue().runUntilIdle();
    }
    // Taps the middle of the word's text, `dx` points from its leading edge when given.
    void tapWord(std::string_view word, std::optional<CGFloat> dx = std::nullopt) {
        // Aims at the frame of the text itself, so a gloss or frame drawn around the word does not
        // shift the point.
        const CGRect frame = Testing::frameOf(host->root().findText(word));
        host->tap({dx ? frame.minX() + *dx : frame.midX(), frame.midY()});
    }
};

TEST(DecoratedTextTaps, EveryKindOfWordReportsItsTap) {
    using Decoration = DecoratedText::Decoration;
    std::vector<WordTap> taps;
    // The first selection spans two words and the second starts inside "hoy", so the taps below
    // meet words with no selection, with one reaching past them and with one covering just a part.
    DecoratedText text = tapText(DecoratedTextTokenizer::Source::characterRanges("Yo como manzanas rojas hoy"),
                                 {{"manzanas rojas", {8, 22}, std::nullopt}, {"oy", {24, 26}, std::nullopt}},
                                 [&](const WordTap& t) { taps.push_back(t); });
    text.spans = {{{0, 2}, Decoration::gloss({"I", {}})},
                  {{3, 7}, Decoration::fill(Color(1, 0, 0), 4)},
                  {{17, 22}, Decoration::underline({Color(0, 0, 1), 2, DecoratedText::UnderlineStyle::solid(), 2})}};
    text.insertions = {{{23, 26}, 1}};
    WordTapHost host(text);
    host.tapWord("Yo");        // under a gloss
    host.tapWord("como");      // filled: it carries a frame reader
    host.tapWord("manzanas");  // inside a selection spanning two words
    host.tapWord("rojas");     // underlined, same selection
    // At 2 points the tap lands on the "h", which is 5 points wide; the selection begins after it,
    // so 12 falls inside.
    host.tapWord("hoy", 2);    // revealed by an insertion, before its selection
    host.tapWord("hoy", 12);   // inside the selection over its last letters
    // The two taps on "manzanas rojas" report the same selection and differ in the last range,
    // which tells the receiver which word was touched. It is empty when the word itself is
    // reported.
    EXPECT_EQ(taps, (std::vector<WordTap>{{"Yo", {0, 2}, std::nullopt},
                                          {"como", {3, 7}, std::nullopt},
                                          {"manzanas rojas", {8, 22}, IntRange{8, 16}},
                                          {"manzanas rojas", {8, 22}, IntRange{17, 22}},
                                          {"hoy", {23, 26}, std::nullopt},
                                          {"oy", {24, 26}, IntRange{23, 26}}}));
}

TEST(DecoratedTextTaps, WithoutOnTapTapsDoNothingButAnchorsStillPublish) {
    DecoratedText text = tapText(DecoratedTextTokenizer::Source::characterRanges("uno dos tres"), {});
    // These are the exact ranges of "dos" and "tres", because an anchor is published on an exact
    // match.
    text.wordInteraction->activeWord = IntRange{4, 7};
    text.wordInteraction->hintWord = IntRange{8, 12};
    WordTapHost host(text);
    const CGRect dos = Testing::frameOf(host.host->root().findText("dos"));
    // The host returns false when nothing handles the tap, so a word without a callback does not
    // swallow it.
    EXPECT_FALSE(host.host->tap({dos.midX(), dos.midY()}));
    ASSERT_EQ(host.anchors.size(), 2u);
    EXPECT_EQ(host.anchors.at("decoratedTextActiveWord").frame, dos);
    EXPECT_EQ(host.anchors.at("decoratedTextHintWord").frame, Testing::frameOf(host.host->root().findText("tres")));
    EXPECT_EQ(host.anchors.at("decoratedTextHintWord").generation, 0);

    DecoratedText plain = text;
    // With the interaction removed, the same text publishes no anchors, which shows that they come
    // from the interaction and not from the words.
    plain.wordInteraction.reset();
    WordTapHost without(plain);
    EXPECT_TRUE(without.anchors.empty());
    EXPECT_FALSE(without.host->tap({dos.midX(), dos.midY()}));
}

}  // namespace
}  // namespace VurizUI
