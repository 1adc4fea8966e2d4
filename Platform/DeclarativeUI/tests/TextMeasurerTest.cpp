#include "DeclarativeUI/TextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "DeclarativeUI/PangoTextMeasurer.h"
#include "support/LayoutSupport.h"
#include "text/PangoFonts.h"
#include "text/PangoMeasure.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Expects two measurements of one text to agree in every figure.
void expectSameMeasurement(const TextMeasurement& actual, const TextMeasurement& expected) {
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.lineCount, expected.lineCount);
    EXPECT_EQ(actual.truncated, expected.truncated);
    EXPECT_EQ(actual.firstBaseline, expected.firstBaseline);
    EXPECT_EQ(actual.lastBaseline, expected.lastBaseline);
}

struct MeasureCase {
    const char* name;
    const char* text;
    std::optional<CGFloat> maxWidth;
    std::optional<int> maxLines;
    CGFloat width;
    int lines;
    bool truncated;
};

// At 10 pt regular every character is 5 points wide.
constexpr MeasureCase kMeasureCases[] = {
    {"Ascii", "Hello", std::nullopt, std::nullopt, 25, 1, false},
    {"CombiningAccentIsOneCharacter", "e\u0301te\u0301", std::nullopt, std::nullopt, 15, 1, false},
    {"EmojiSequenceIsOneCharacter", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7!",
     std::nullopt, std::nullopt, 10, 1, false},
    {"FlagIsOneCharacter", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", std::nullopt, std::nullopt, 5, 1, false},
    {"CrLfBreaksOnce", "ab\r\ncd", std::nullopt, std::nullopt, 10, 2, false},
    {"WrapsAtSpaces", "aaa bbb", 20.0, std::nullopt, 15, 2, false},
    {"LongWordBreaksInsideTheWord", "aaaaaa", 20.0, std::nullopt, 20, 2, false},
    {"AccentedWordWrapsByCharacters", "e\u0301e\u0301e\u0301 e\u0301", 20.0, std::nullopt, 15, 2, false},
    {"LineLimitTruncates", "aaa bbb ccc", 20.0, 2, 15, 2, true},
};

TEST(FixedMetricTextMeasurer, CountsCharactersNotCodePoints) {
    const FixedMetricTextMeasurer m;
    for (const MeasureCase& c : kMeasureCases) {
        SCOPED_TRACE(c.name);
        const TextMeasurement r = m.measure(
            {.text = c.text, .font = UIKit::UIFont::systemFont(10), .maxWidth = c.maxWidth, .maxLines = c.maxLines});
        EXPECT_DOUBLE_EQ(r.size.width, c.width);
        EXPECT_EQ(r.lineCount, c.lines);
        EXPECT_NEAR(r.size.height, c.lines * kLine10, 1e-9);
        EXPECT_EQ(r.truncated, c.truncated);
    }
}

// The renderer's own font configuration (installed by scripts/bootstrap) picks Inter, then Noto,
// whatever other fonts the machine has.
TEST(PangoFonts, SystemFontIsInterThenNoto) {
    const auto font = UIKit::UIFont::systemFont(17);
    EXPECT_EQ(detail::fontFamilyFor(font, "A"), "Inter");
    EXPECT_EQ(detail::fontFamilyFor(UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::bold), "A"), "Inter");
    EXPECT_EQ(detail::fontFamilyFor(font, "\u0905"), "Noto Sans Devanagari");
    if (!std::filesystem::exists("/usr/share/fonts/opentype/noto")) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    EXPECT_EQ(detail::fontFamilyFor(font, "\u6587").rfind("Noto Sans CJK", 0), 0u);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

// A text offered exactly the width it measured must fit on one line: the width handed to pango is
// rounded up to its units, never down, or tracked text loses its last fraction of a point and is
// ellipsized.
TEST(PangoTextMeasurer, TextFitsTheWidthItMeasured) {
    const auto measurer = makePangoTextMeasurer();
    for (const CGFloat tracking : {0.0, 0.3, 0.5, 1.0}) {
        for (const CGFloat size : {11.0, 13.0, 15.0, 17.0}) {
            for (const char* text : {"5m ago", "12:45", "Yesterday", "Buy a subway ticket"}) {
                SCOPED_TRACE(::testing::Message() << text << " at " << size << " pt, tracking " << tracking);
                TextMeasureRequest request{.text = text, .font = UIKit::UIFont::systemFont(size), .tracking = tracking};
                const CGFloat width = measurer->measure(request).size.width;
                request.maxWidth = width;
                request.maxLines = 1;
                const TextMeasurement fitted = measurer->measure(request);
                EXPECT_FALSE(fitted.truncated);
                EXPECT_EQ(fitted.lineCount, 1);
            }
        }
    }
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

// Runs in fonts of their own are measured in them: a text whose every character is in a bold run
// measures as the same text in the bold font, wrapped or not, with either measurer.
TEST(TextMeasurer, RunsAreMeasuredInTheirOwnFonts) {
    const std::string text = "Bold words wrap like any other words here";
    const UIKit::UIFont regular = UIKit::UIFont::systemFont(17);
    const UIKit::UIFont bold = UIKit::UIFont::boldSystemFont(17);
    const TextRunFont all[] = {{0, text.size(), bold, false}};
    const FixedMetricTextMeasurer fixed;
    for (const TextMeasurer* measurer : {static_cast<const TextMeasurer*>(&fixed), makePangoTextMeasurer().get()}) {
        for (const std::optional<CGFloat> width : {std::optional<CGFloat>(), std::optional<CGFloat>(120)}) {
            SCOPED_TRACE(width ? "wrapped" : "one line");
            const TextMeasurement styled =
                measurer->measure({.text = text, .font = regular, .maxWidth = width, .runs = all});
            const TextMeasurement plain = measurer->measure({.text = text, .font = bold, .maxWidth = width});
            EXPECT_DOUBLE_EQ(styled.size.width, plain.size.width);
            EXPECT_EQ(styled.lineCount, plain.lineCount);
        }
    }
    // Half the text bold: wider than all regular.
    const TextRunFont half[] = {{0, text.size() / 2, bold, false}};
    EXPECT_GT(fixed.measure({.text = text, .font = regular, .runs = half}).size.width,
              fixed.measure({.text = text, .font = regular}).size.width);
}

// The width pango gives `text` on one line, in points.
double oneLineWidth(PangoContext* context, const std::string& text, const UIKit::UIFont& font) {
    PangoLayout* layout = detail::newPangoLayout(context, {.text = text, .font = font});
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width / double(PANGO_SCALE);
}

// A text's base direction is its first strong character's, as pango's own (deprecated) finder tells it.
TEST(PangoFonts, TellsATextsBaseDirectionAsPangoDoes) {
    const char* const texts[] = {
        "Keep your streak",
        "\u05e9\u05dc\u05d5\u05dd",
        "27 \u05d9\u05de\u05d9\u05dd",
        "2026-12-14 18:30",
        "",
        "\u0661\u0662 \u0645\u0631\u062d\u0628\u0627",
        "\u202b27 days",
        "(\u00a9) \u00e9t\u00e9",
        "\u65e5\u672c\u8a9e",
        "\U0001F525 27",
        "\xff\xfe not UTF-8 first",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(detail::baseDirection(text), pango_find_base_dir(text, -1));
    }
}

// Pango takes a layout's text only up to a NUL: one in a text from data is laid out as the substitute
// character, byte for byte, so the text after it is still drawn and measured.
TEST(PangoFonts, LaysOutTheTextAfterANul) {
    using namespace std::string_literals;
    const UIKit::UIFont font = UIKit::UIFont::systemFont(17);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"inside", "Lesson\0 title"s},
        {"first", "\0Lesson title"s},
        {"among_han", "\xE6\x97\xA5\xE6\x9C\xAC\0\xE8\xAA\x9E"s},
    };
    PangoContext* context = detail::newPangoContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PangoLayout* layout = detail::newPangoLayout(context, {.text = c.text, .font = font});
        std::string expected = c.text;
        std::replace(expected.begin(), expected.end(), '\0', '\x1A');
        EXPECT_EQ(std::string(pango_layout_get_text(layout)), expected);
        g_object_unref(layout);
        const std::string after = c.text.substr(c.text.find('\0') + 1);
        EXPECT_GT(oneLineWidth(context, c.text, font),
                  oneLineWidth(context, c.text.substr(0, c.text.find('\0')), font));
        EXPECT_GE(oneLineWidth(context, c.text, font), oneLineWidth(context, after, font));
    }
    g_object_unref(context);
}

TEST(PangoFonts, KoreanBreaksBetweenWordsAndInsideOnlyAWordWiderThanTheLine) {
    // At every width a line starts at the start of a word, unless the word before it alone is wider
    // than the line; and no line is wider than the width.
    const UIKit::UIFont font = UIKit::UIFont::systemFont(17);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a sentence", "기록을 지키기 위해 매일 학습하세요. 연속 기록이 되었어요."},
        {"Korean among Latin words", "Streak 기록을 지키기 위해 app에서 매일 학습하세요"},
        {"one long word", "기록을지키기위해매일학습하세요되었어요"},
    };
    PangoContext* context = detail::newPangoContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (double width = 40; width <= 320; width += 7) {
            SCOPED_TRACE(width);
            PangoLayout* layout = detail::newPangoLayout(context, {.text = c.text, .font = font, .maxWidth = width});
            for (int i = 0; i < pango_layout_get_line_count(layout); ++i) {
                const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
                PangoRectangle logical;
                pango_layout_line_get_extents(const_cast<PangoLayoutLine*>(line), nullptr, &logical);
                EXPECT_LE(logical.width / double(PANGO_SCALE), width + 1) << "line " << i;
                const auto start = static_cast<std::size_t>(line->start_index);
                if (start == 0 || c.text[start - 1] == ' ') continue;
                // The line starts inside a word: the word must not fit a line of its own.
                const std::size_t wordStart =
                    c.text.rfind(' ', start) == std::string::npos ? 0 : c.text.rfind(' ', start) + 1;
                const std::size_t wordEnd = std::min(c.text.find(' ', start), c.text.size());
                const std::string word = c.text.substr(wordStart, wordEnd - wordStart);
                EXPECT_GT(oneLineWidth(context, word, font), width)
                    << "line " << i << " starts inside \"" << word << "\"";
            }
            g_object_unref(layout);
        }
    }
    g_object_unref(context);
}

TEST(PangoFonts, ACutTextIsLaidOutOnlyAsFarAsItsLines) {
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += "word ";
    struct Case {
        const char* name;
        std::string text;
        int maxLines;
        bool whole;  // every character handed to pango
        // How much of the text a whole layout is compared with: laying out all of an unbroken word of
        // 30,000 characters would take minutes, while 3,000 of them fill the same lines.
        std::size_t compared = std::string::npos;
    };
    // 150 points at 14 points: an unbroken word breaks by characters on every line, a cost pango pays for the
    // whole rest of the text on each line it breaks.
    const Case cases[] = {
        {"unbroken_word", std::string(30000, 'W'), 2, false, 3000},
        {"unbroken_word_more_lines", std::string(30000, 'W'), 6, false, 3000},
        {"words", longText, 2, false},
        {"short_text", "Practice now to unfreeze your streak", 2, true},
        // Zero-width characters fill no line: a start of the text does not fill the lines, so all of it is laid out.
        {"zero_width_marks",
         "a" +
             [] {
                 std::string marks;
                 for (int i = 0; i < 3000; ++i) marks += "\u0301";
                 return marks;
             }() +
             " b",
         2, true},
    };
    PangoContext* context = detail::newPangoContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMeasureRequest r{
            .text = c.text, .font = UIKit::UIFont::systemFont(14), .maxWidth = 150.0, .maxLines = c.maxLines};
        PangoLayout* bounded = detail::newBoundedPangoLayout(context, r);
        const auto handed = static_cast<std::size_t>(std::strlen(pango_layout_get_text(bounded)));
        if (c.whole) {
            EXPECT_EQ(handed, c.text.size());
        } else {
            EXPECT_LT(handed, 8u * 1024);
            EXPECT_TRUE(pango_layout_is_ellipsized(bounded));
        }
        // The lines show what they show of the whole text.
        TextMeasureRequest all = r;
        const std::string compared = c.text.substr(0, c.compared);
        all.text = compared;
        PangoLayout* whole = detail::newPangoLayout(context, all);
        ASSERT_EQ(pango_layout_get_line_count(bounded), pango_layout_get_line_count(whole));
        if (!c.whole) EXPECT_EQ(pango_layout_get_line_count(bounded), c.maxLines);
        for (int i = 0; i < pango_layout_get_line_count(whole); ++i) {
            PangoRectangle a, b;
            pango_layout_line_get_extents(pango_layout_get_line_readonly(bounded, i), nullptr, &a);
            pango_layout_line_get_extents(pango_layout_get_line_readonly(whole, i), nullptr, &b);
            EXPECT_EQ(a.width, b.width) << "line " << i;
            EXPECT_EQ(pango_layout_get_line_readonly(bounded, i)->start_index,
                      pango_layout_get_line_readonly(whole, i)->start_index);
        }
        EXPECT_EQ(pango_layout_is_ellipsized(bounded), pango_layout_is_ellipsized(whole));
        g_object_unref(whole);
        g_object_unref(bounded);
    }
    g_object_unref(context);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

// A text measured within a width measures as a layout of it within that width, whether it was measured
// without a width first (a flow's word: sized, then placed) or not (a text that shrinks, at a size of its
// own): whether the line fits or wraps, is cut by its limit, tracked, in runs of its own fonts, right to
// left or ends in a space.
TEST(PangoTextMeasurer, AWidthAfterTheUnconstrainedMeasurementMeasuresAsAFreshLayout) {
    struct Case {
        const char* name;
        const char* text;
        CGFloat tracking;
        CGFloat extraWidth;  // added to the unconstrained width to make the width offered
        std::optional<int> maxLines;
        bool boldRun;
    };
    const Case cases[] = {
        {"ExactWidth", "mercado", 0, 0, std::nullopt, false},
        {"WiderWithALineLimit", "compramos", 0, 20, 1, false},
        {"TrackedAtItsWidth", "tomates", 0.5, 0, 1, false},
        {"BoldRun", "abuela", 0, 0, 2, true},
        {"RightToLeft", "\u05E9\u05DC\u05D5\u05DD", 0, 0, 1, false},
        {"TrailingSpace", "rojos ", 0, 0, std::nullopt, false},
        {"NarrowerWraps", "Ayer fuimos", 0, -10, std::nullopt, false},
        {"NarrowerIsCut", "Ayer fuimos", 0, -10, 1, false},
        {"TwoParagraphs", "al\nmercado", 0, 0, 2, false},
        {"Empty", "", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextRunFont bold[] = {{0, 3, UIKit::UIFont::boldSystemFont(17), false}};
        TextMeasureRequest request{.text = c.text, .font = UIKit::UIFont::systemFont(17), .tracking = c.tracking};
        if (c.boldRun) request.runs = bold;
        const auto sized = newPangoTextMeasurer();
        request.maxWidth = sized->measure(request).size.width + c.extraWidth;
        request.maxLines = c.maxLines;
        PangoContext* context = detail::newPangoContext();
        const TextMeasurement layout = detail::measureWithLayout(context, request);
        g_object_unref(context);
        expectSameMeasurement(sized->measure(request), layout);
        expectSameMeasurement(newPangoTextMeasurer()->measure(request), layout);
    }
}

// The fonts a layout loads outside its text's runs (the ellipsis of a cut line, a run's base font) are
// loaded for the context's language; it is the language the text is itemized in, so they come from the
// fonts its runs were set in (a font set loaded for another language is another fontconfig search at each
// size). Latin, Hangul, Han, Thai and digits alike, in the language of any interface or none.
TEST(PangoFonts, FontsOutsideTheRunsAreLoadedInTheTextsLanguage) {
    PangoContext* context = detail::newPangoContext();
    const std::string text = "10000 Tage \uc5f0\uc18d \u9023\u7d9a \u0e15\u0e48\u0e2d";
    for (const char* language : {"", "ja-JP", "ko-KR", "zh-TW", "th-TH", "hi-IN", "en-US"}) {
        SCOPED_TRACE(language);
        pango_context_set_language(context, detail::shapingLanguage(language));
        PangoAttrList* attributes = pango_attr_list_new();
        GList* items = pango_itemize(context, text.c_str(), 0, static_cast<int>(text.size()), attributes, nullptr);
        ASSERT_NE(items, nullptr);
        for (GList* item = items; item != nullptr; item = item->next) {
            EXPECT_EQ(static_cast<PangoItem*>(item->data)->analysis.language, pango_context_get_language(context));
        }
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
        pango_attr_list_unref(attributes);
    }
    g_object_unref(context);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

// A text of one line measured from its shaped glyphs measures exactly as a pango layout of it, in every
// script, font and size a flow meets (fallback fonts, right to left, emoji); the texts a layout treats
// otherwise (several runs, breaks, nothing) are left to the layout, and the measurer's answers are the
// layout's either way.
TEST(PangoTextMeasurer, OneLineMeasuresAsALayout) {
    struct Case {
        const char* name;
        const char* text;
        bool oneLine;  // measured without a layout (one run)
    };
    const Case cases[] = {
        {"Latin", "mercado", true},
        {"Capital", "Ayer", true},
        {"Letter", "m", true},
        {"Kerned", "AVAWAY To", true},
        {"Accents", "caf\u00E9 na\u00EFve \u00C5ngstr\u00F6m", true},
        {"CombiningMarks", "e\u0301te\u0301", true},
        {"Digits", "12:45", true},
        {"Punctuation", "\u00BFQu\u00E9? \u2014 \u00AB\u00A1s\u00ED!\u00BB", true},
        {"Space", " ", true},
        {"Spaces", "  ", true},
        {"SpacesAround", " rojos ", true},
        {"NoBreakSpace", "10\u00A0km", true},
        {"ZeroWidthSpace", "a\u200Bb", true},
        {"SoftHyphen", "co\u00ADop", true},
        // Ending in a hyphenation point: a layout ends its line there as at a hyphenating break and shapes the
        // point as a hyphen.
        {"EndsInHyphenationPoint", "co\u2027", false},
        {"EndsInSoftHyphen", "co\u00AD", true},
        {"EndsInHyphen", "co-", true},
        {"Words", "Yesterday we went", true},
        {"Chinese", "\u6211\u4eec\u53bb\u4e86\u5e02\u573a", true},
        {"Japanese", "\u3072\u3089\u304c\u306a\u30ab\u30bf\u30ab\u30ca\u6f22\u5b57", false},
        {"Korean", "\uC2DC\uC7A5\uC5D0", true},
        {"Arabic", "\u0633\u0648\u0642", true},
        {"ArabicWords", "\u0630\u0647\u0628\u0646\u0627 \u0625\u0644\u0649 \u0627\u0644\u0633\u0648\u0642", true},
        {"Hebrew", "\u05E9\u05DC\u05D5\u05DD", true},
        {"Hindi", "\u092c\u093e\u091c\u093c\u093e\u0930", true},
        {"Thai", "\u0e15\u0e25\u0e32\u0e14", true},
        {"Emoji", "\xF0\x9F\x8D\x85", true},
        {"EmojiSequence", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", true},
        {"Flag", "\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8", true},
        {"TextPresentation", "\u2764\uFE0E \u2764\uFE0F", false},
        {"LatinAndEmoji", "tomates \xF0\x9F\x8D\x85!", false},
        {"LatinAndChinese", "mercado \u5e02\u573a market", false},
        {"LatinInArabic", "\u0633\u0648\u0642 mercado \u0633\u0648\u0642", false},
        {"ArabicInLatin", "el \u0633\u0648\u0642 grande", false},
        {"HindiAndLatin", "\u092c\u093e\u091c\u093c\u093e\u0930 bazaar", false},
        {"Symbols", "\u00A9 \u20AC", true},
        {"FallbackFont", "\u2713\u2713", true},
        // Several runs: a run in another font is shifted to the baseline both fonts give (in italic Latin and
        // Chinese).
        {"ShiftedBaseline", "&\u5e02a", false},
        {"Empty", "", false},
        {"Tab", "a\tb", false},
        {"NewLine", "al\nmercado", false},
        {"CarriageReturn", "al\rmercado", false},
        {"LineSeparator", "al\u2028mercado", false},
        {"ParagraphSeparator", "al\u2029mercado", false},
        {"NextLine", "al\u0085mercado", false},
    };
    using W = UIKit::UIFont::Weight;
    using D = UIKit::UIFont::Design;
    struct Font {
        W weight;
        D design;
        bool italic;
    };
    const Font fonts[] = {{W::regular, D::standard, false},
                          {W::bold, D::standard, false},
                          {W::semibold, D::standard, true},
                          {W::regular, D::serif, false},
                          {W::regular, D::monospaced, false}};
    PangoContext* context = detail::newPangoContext();
    detail::OneLineMeasurer oneLine(context);
    PangoContext* layoutContext = detail::newPangoContext();
    const auto measurer = newPangoTextMeasurer();
    for (const Case& c : cases) {
        for (const Font& f : fonts) {
            for (const CGFloat size : {8.5, 11.0, 12.75, 13.6, 16.15, 17.0, 22.0, 34.0}) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << " at " << size << " pt, weight " << static_cast<int>(f.weight) << ", design "
                             << static_cast<int>(f.design) << (f.italic ? ", italic" : ""));
                const TextMeasureRequest request{
                    .text = c.text, .font = UIKit::UIFont::systemFont(size, f.weight, f.design), .italic = f.italic};
                const TextMeasurement laidOut = detail::measureWithLayout(layoutContext, request);
                const std::optional<TextMeasurement> shaped = oneLine.measure(request.text, request.font, f.italic);
                EXPECT_EQ(shaped.has_value(), c.oneLine);
                expectSameMeasurement(shaped.value_or(laidOut), laidOut);
                expectSameMeasurement(measurer->measure(request), laidOut);
            }
        }
    }
    // Not valid UTF-8 (a layout replaces what is not).
    EXPECT_FALSE(oneLine.measure("al\xC3(mercado", UIKit::UIFont::systemFont(17), false));
    g_object_unref(layoutContext);
    g_object_unref(context);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

// A one-line text measured at another size of its font, told from its glyphs shaped once at the request's
// size, is what measuring it there finds: its width (each advance rounded at the new size, as shaping
// there rounds it), its height and its baseline, in every script the widget texts are in and right to left,
// at the sizes a fit tries.
TEST(PangoTextMeasurer, EstimatesAtOtherSizesAreTheMeasurementsThere) {
    const char* const texts[] = {
        "27 days in a row",
        "10000 Tage in Serie",
        "Chu\u1ed7i 10000 ng\u00e0y",
        "\uc5f0\uc18d 27\uc77c",
        "\u8fde\u7eed27\u5929",
        "\u0e15\u0e48\u0e2d\u0e40\u0e19\u0e37\u0e48\u0e2d\u0e07 27 \u0e27\u0e31\u0e19",
        "27 \u0926\u093f\u0928 \u0915\u0940 \u0938\u094d\u091f\u094d\u0930\u0940\u0915",
        "AVAWAY To",
        "5:30:00",
        "\u0633\u0648\u0642 \u0627\u0644\u0645\u062f\u064a\u0646\u0629 27",
    };
    using W = UIKit::UIFont::Weight;
    using D = UIKit::UIFont::Design;
    const UIKit::UIFont fonts[] = {UIKit::UIFont::systemFont(22, W::semibold),
                                   UIKit::UIFont::systemFont(26, W::heavy, D::rounded)};
    const auto measurer = newPangoTextMeasurer();
    int estimated = 0;
    for (const char* text : texts) {
        for (const UIKit::UIFont& font : fonts) {
            const TextMeasureRequest request{.text = text, .font = font};
            for (int step = 0; step <= 8; ++step) {
                const double scale = 0.5 + step * 0.0617;
                SCOPED_TRACE(::testing::Message() << text << " at " << font.pointSize() << " pt, weight "
                                                  << static_cast<int>(font.weight()) << ", scale " << scale);
                const std::optional<TextMeasurement> estimate = measurer->estimateScaled(request, scale);
                if (!estimate) continue;
                ++estimated;
                TextMeasureRequest scaled = request;
                scaled.font = font.withSize(font.pointSize() * scale);
                expectSameMeasurement(*estimate, measurer->measure(scaled));
            }
        }
    }
    // Every one is estimated, those of several runs (Latin digits among Korean, Chinese, Thai or Hindi
    // letters, or after Arabic) too.
    EXPECT_EQ(estimated, static_cast<int>(std::size(texts) * std::size(fonts)) * 9);
}

// Only what a one-line estimate can tell is estimated: a text cut at a one-line limit is told cut, one that
// would wrap onto more lines, one with tracking or in runs of other fonts is not estimated.
TEST(PangoTextMeasurer, EstimatesOnlyOneLineOfOneFont) {
    const auto measurer = newPangoTextMeasurer();
    const TextMeasureRequest natural{.text = "10000 Tage in Serie", .font = UIKit::UIFont::systemFont(22)};
    const CGFloat width = measurer->measure(natural).size.width;
    TextMeasureRequest cut = natural;
    cut.maxWidth = width * 0.6;
    cut.maxLines = 1;
    const std::optional<TextMeasurement> cutEstimate = measurer->estimateScaled(cut, 0.7);
    ASSERT_TRUE(cutEstimate);
    EXPECT_TRUE(cutEstimate->truncated);
    EXPECT_FALSE(measurer->estimateScaled(cut, 0.55)->truncated);
    TextMeasureRequest wrapping = cut;
    wrapping.maxLines = 2;
    EXPECT_FALSE(measurer->estimateScaled(wrapping, 0.7));
    EXPECT_TRUE(measurer->estimateScaled(wrapping, 0.55));
    TextMeasureRequest tracked = natural;
    tracked.tracking = 0.5;
    EXPECT_FALSE(measurer->estimateScaled(tracked, 0.7));
    const TextRunFont bold[] = {{0, 5, UIKit::UIFont::boldSystemFont(22), false}};
    TextMeasureRequest runs = natural;
    runs.runs = bold;
    EXPECT_FALSE(measurer->estimateScaled(runs, 0.7));
    EXPECT_FALSE(FixedMetricTextMeasurer().estimateScaled(natural, 0.7));
}

}  // namespace
}  // namespace DeclarativeUI
