#include "DeclarativeUI/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "DeclarativeUI/PangoTextMeasurer.h"
#include "support/LayoutSupport.h"
#include "text/PangoFonts.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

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

TEST(PangoFonts, ACutTextIsLaidOutOnlyAsFarAsItsLines) {
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += "word ";
    struct Case {
        const char* name;
        std::string text;
        int maxLines;
        bool whole;  // every character handed to pango
    };
    // 150 points at 14 points: an unbroken word breaks by characters on every line, a cost pango pays for the
    // whole rest of the text on each line it breaks.
    const Case cases[] = {
        {"unbroken_word", std::string(30000, 'W'), 2, false},
        {"unbroken_word_more_lines", std::string(30000, 'W'), 6, false},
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
        if (c.name != std::string("unbroken_word") && c.name != std::string("unbroken_word_more_lines")) {
            PangoLayout* whole = detail::newPangoLayout(context, r);
            ASSERT_EQ(pango_layout_get_line_count(bounded), pango_layout_get_line_count(whole));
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
        } else {
            EXPECT_EQ(pango_layout_get_line_count(bounded), c.maxLines);
        }
        g_object_unref(bounded);
    }
    g_object_unref(context);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

// A text measured without a width first and then within a width (a flow's word: sized, then placed)
// measures as a measurer that never saw it unconstrained lays it out within that width: whether the
// line fits or wraps, is cut by its limit, tracked, in runs of its own fonts, right to left or ends in
// a space.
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
        const TextMeasurement placed = sized->measure(request);
        const TextMeasurement fresh = newPangoTextMeasurer()->measure(request);
        EXPECT_EQ(placed.size, fresh.size);
        EXPECT_EQ(placed.lineCount, fresh.lineCount);
        EXPECT_EQ(placed.truncated, fresh.truncated);
        EXPECT_EQ(placed.firstBaseline, fresh.firstBaseline);
        EXPECT_EQ(placed.lastBaseline, fresh.lastBaseline);
    }
}

}  // namespace
}  // namespace DeclarativeUI
