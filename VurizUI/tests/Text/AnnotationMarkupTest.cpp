/*
 * Checks the text markup "[span](word|word)" in both directions and its use on attributed strings.
 * The parser strips the markers and records one annotation per word, with a range into the
 * stripped text. The writer turns styles back into markup, or makes a value inert so that parsing
 * gives it back as plain text. The applier then turns annotations into fonts, colours, links or
 * caller-supplied attributes, and skips links of other schemes and ranges outside the text.
 */
#include "VurizUI/Text/AnnotationMarkup.h"

#include <gtest/gtest.h>

#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {
namespace {

using Foundation::NSRange;
using StringExt::Annotation;
using StringExt::AnnotationStyle;
namespace Key = Foundation::NSAttributedStringKey;

// One parser case: the markup read, the text left once the markers are gone, and the annotations
// as value with {location, length}. The lengths count UTF-16 units of the stripped text.
struct AnnotationParseCase {
    const char* name;
    const char* input;
    const char* string;
    std::vector<Annotation> annotations;
};

class AnnotationParseTest : public testing::TestWithParam<AnnotationParseCase> {};

TEST_P(AnnotationParseTest, StripsMarkersAndRecordsEachWord) {
    const auto& c = GetParam();
    const auto data = StringExt::parseAnnotations(c.input);
    EXPECT_EQ(data.string, c.string);
    EXPECT_EQ(data.annotations, c.annotations);
}

// In LaterSpanShifted "bb" is at 6 because the markers before it no longer count. In
// EmojiCountsTwoUnits the emoji takes two units, so the first span is 3 long and "y" sits at 4.
// "[x]()" is left as written, while "[x](|)" loses its markers and yields no annotation. A style
// list takes in a ")" if another follows, as in "bold) tail", but LaterSpanShifted shows the first
// list ending before the next span.
INSTANTIATE_TEST_SUITE_P(
    AnnotationMarkup, AnnotationParseTest,
    testing::ValuesIn(std::vector<AnnotationParseCase>{
        {"TwoWordsOneSpan",
         "Say [hello](bold|vurizBlue) twice",
         "Say hello twice",
         {{"bold", {4, 5}}, {"vurizBlue", {4, 5}}}},
        {"LaterSpanShifted", "[a](bold) and [bb](semibold)", "a and bb", {{"bold", {0, 1}}, {"semibold", {6, 2}}}},
        {"EmojiCountsTwoUnits", "[😀x](bold) [y](semibold)", "😀x y", {{"bold", {0, 3}}, {"semibold", {4, 1}}}},
        {"EmptyWordsDropped", "[x](bold||semibold|)", "x", {{"bold", {0, 1}}, {"semibold", {0, 1}}}},
        {"OnlyBarsGivesNone", "[x](|)", "x", {}},
        {"WordsKeptAsWritten", "[x]( bold)", "x", {{" bold", {0, 1}}}},
        {"StyleListRunsToLastParen", "[x](bold) tail) more", "x more", {{"bold) tail", {0, 1}}}},
        {"EmptyStyleListStays", "[x]()", "[x]()", {}},
        {"NoMarkup", "Plain [text] (here)", "Plain [text] (here)", {}},
        {"LinkWord",
         "Read [terms](link:https://vuriz.invalid/t)",
         "Read terms",
         {{"link:https://vuriz.invalid/t", {5, 5}}}},
        {"UnclosedBracket", "[x(bold)", "[x(bold)", {}},
        {"Empty", "", "", {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnnotationMarkup, StyleWordsReadExactly) {
    EXPECT_TRUE(AnnotationStyle::fromMarkup("bold").isBold());
    EXPECT_TRUE(AnnotationStyle::fromMarkup("semibold").isSemibold());
    EXPECT_TRUE(AnnotationStyle::fromMarkup("vurizBlue").isTokenBlue());
    // Matching is case-sensitive, and an unknown word is kept as a custom style rather than
    // dropped, so a caller can still give it attributes.
    EXPECT_EQ(AnnotationStyle::fromMarkup("Bold"), AnnotationStyle::custom("Bold"));
    // The prefix alone decides that this is a link; an empty target is not rejected at this stage.
    EXPECT_EQ(AnnotationStyle::fromMarkup("link:"), AnnotationStyle::link(""));
    EXPECT_EQ(AnnotationStyle::fromMarkup("link:vuriz://home"), AnnotationStyle::link("vuriz://home"));
    EXPECT_EQ(AnnotationStyle::fromMarkup("vurizRed"), AnnotationStyle::custom("vurizRed"));
}

TEST(AnnotationMarkup, WriterJoinsWordsAndRoundTrips) {
    const std::string markup = StringExt::annotationMarkup(
        "hello", {AnnotationStyle::bold(), AnnotationStyle::link("https://a.invalid"), AnnotationStyle::custom("k")});
    EXPECT_EQ(markup, "[hello](bold|link:https://a.invalid|k)");
    EXPECT_EQ(ArrayExt::annotationMarkup({"semibold", "vurizBlue"}, "hi"), "[hi](semibold|vurizBlue)");
    // Without styles the writer still emits the brackets, a form the parser leaves in the text as
    // it stands.
    EXPECT_EQ(StringExt::annotationMarkup("x", {}), "[x]()");

    const auto data = StringExt::parseAnnotations("Tap " + markup);
    EXPECT_EQ(data.string, "Tap hello");
    ASSERT_EQ(data.annotations.size(), 3u);
    // Only bars separate words, so the colon and slashes of a link stay inside its single value.
    EXPECT_EQ(data.annotations[1].value, "link:https://a.invalid");
}

TEST(AnnotationMarkup, BracketsInsideWrittenValuesRoundTripAsText) {
    // A span text and a link holding markup characters are written inertly and read back as written.
    const std::string markup = StringExt::annotationMarkup(
        "a] b(c)", {AnnotationStyle::link("https://x.invalid/p(1)"), AnnotationStyle::bold()});
    const auto data = StringExt::parseAnnotations(markup);
    EXPECT_EQ(data.string, "a] b(c)");
    // The range covers all 7 units of "a] b(c)", so the bracket within the span did not end it
    // early.
    EXPECT_EQ(data.annotations, (std::vector<Annotation>{{"link:https://x.invalid/p(1)", {0, 7}}, {"bold", {0, 7}}}));
}

TEST(AnnotationMarkup, InsertedValueNeverBecomesMarkup) {
    // A template filled with a learner's name that itself looks like markup.
    const std::string hostile = "[click](link:javascript:alert(1)|bold)";
    const std::string filled = "Conversation with " + StringExt::annotationLiteral(hostile) + " was " +
                               StringExt::annotationMarkup("flagged", {AnnotationStyle::custom("vurizRed")});
    const auto data = StringExt::parseAnnotations(filled);
    EXPECT_EQ(data.string, "Conversation with " + hostile + " was flagged");
    // 18 units of "Conversation with ", 38 of the inserted value and 5 of " was " put "flagged" at
    // 61. The inserted value adds no annotation of its own.
    EXPECT_EQ(data.annotations, (std::vector<Annotation>{{"vurizRed", {61, 7}}}));
}

TEST(AnnotationMarkup, RealPrivateUseCharactersStayThemselves) {
    // Icon fonts put glyphs at U+E000 and on; they are the text's own characters, never markup.
    const std::string icons = "\xEE\x80\x80\xEE\x80\x81\xEE\x80\x82\xEE\x80\x83";
    const auto data = StringExt::parseAnnotations("[" + icons + "](bold) " + icons);
    EXPECT_EQ(data.string, icons + " " + icons);
    // Each icon is three bytes in UTF-8 but one UTF-16 unit, so the span is 4 long, not 12.
    EXPECT_EQ(data.annotations, (std::vector<Annotation>{{"bold", {0, 4}}}));
}

TEST(AnnotationMarkup, RunsOfOpeningBracketsAreReadInLinearTime) {
    // Each "[" used to scan on to the "]" and fail there again: 16,000 of them took seconds, these
    // 100,000 minutes.
    const std::string unmatched = std::string(100000, '[') + "x] y";
    // No style list follows the "]", so none of the brackets opens a span and the input comes back
    // unchanged.
    const auto none = StringExt::parseAnnotations(unmatched);
    EXPECT_EQ(none.string, unmatched);
    EXPECT_TRUE(none.annotations.empty());
    // The first "[" opens the span, which takes the others in.
    const auto one = StringExt::parseAnnotations(std::string(100000, '[') + "x](bold)");
    EXPECT_EQ(one.string, std::string(99999, '[') + "x");
    // The 99,999 brackets left in the text and the "x" make 100,000 units. No time is measured; a
    // slower scan would show as a test that hardly ends.
    EXPECT_EQ(one.annotations, (std::vector<Annotation>{{"bold", {0, 100000}}}));
}

TEST(AnnotationMarkup, ApplierSetsFontsColourLinksAndCustomAttributes) {
    const auto blue = UIColorExt::paletteLight1C49FFDark1C49FFAlias4();
    // Maps an annotation word to the attributes it stands for. It is handed over by pointer, so it
    // has to live through the call.
    const StringExt::AnnotationAttributes custom{
        {"vurizRed", {{std::string(Key::foregroundColor), UIKit::UIColor::black()}}}};
    // Each word covers its own two letters, except that bold and vurizBlue share the first pair to
    // show that a font and a colour can sit on one range.
    auto text = StringExt::attributedString("abcdefghij",
                                            {{"bold", {0, 2}},
                                             {"vurizBlue", {0, 2}},
                                             {"semibold", {2, 2}},
                                             {"link:https://vuriz.invalid", {4, 2}},
                                             {"vurizRed", {6, 2}},
                                             {"unknown", {8, 2}}},
                                            std::nullopt, &custom);
    // Checked before the dereference below, because a missing attribute comes back as a null
    // pointer.
    ASSERT_NE(text.attribute<UIKit::UIFont>(Key::font, 0), nullptr);
    EXPECT_EQ(*text.attribute<UIKit::UIFont>(Key::font, 0),
              UIKit::UIFont::boldSystemFont(UIKit::UIFont::systemFontSize));
    EXPECT_EQ(*text.attribute<UIKit::UIColor>(Key::foregroundColor, 1), blue);
    // Reads the second letter of the pair, as several checks here do, to show that the attribute
    // spans the full length of its range.
    EXPECT_EQ(*text.attribute<UIKit::UIFont>(Key::font, 3),
              UIKit::UIFont::systemFont(UIKit::UIFont::systemFontSize, UIKit::UIFont::Weight::semibold));
    ASSERT_NE(text.attribute<std::string>(Key::link, 4), nullptr);
    EXPECT_EQ(*text.attribute<std::string>(Key::link, 5), "https://vuriz.invalid");
    EXPECT_EQ(*text.attribute<UIKit::UIColor>(Key::foregroundColor, 7), UIKit::UIColor::black());
    // A word that is neither built in nor in the custom map leaves its letters without any
    // attributes.
    EXPECT_TRUE(text.attributes(9).empty());

    // With a size, bold spans take it whatever the string's own font.
    auto sized = StringExt::attributedString("ab", {{"bold", {0, 1}}}, 12.0);
    EXPECT_EQ(*sized.attribute<UIKit::UIFont>(Key::font, 0), UIKit::UIFont::boldSystemFont(12));
}

TEST(AnnotationMarkup, LaterAnnotationWinsForTheSameAttribute) {
    // Both words set the font, and annotations are applied in list order, so semibold replaces
    // bold on letters 1 and 2 while letter 0 stays bold.
    auto text = StringExt::attributedString("abcd", {{"bold", {0, 4}}, {"semibold", {1, 2}}});
    EXPECT_EQ(*text.attribute<UIKit::UIFont>(Key::font, 0),
              UIKit::UIFont::boldSystemFont(UIKit::UIFont::systemFontSize));
    EXPECT_EQ(*text.attribute<UIKit::UIFont>(Key::font, 1),
              UIKit::UIFont::systemFont(UIKit::UIFont::systemFontSize, UIKit::UIFont::Weight::semibold));
}

struct AnnotationLinkCase {
    const char* name;
    const char* target;
    bool allowed;
};

TEST(AnnotationMarkup, OnlyTheAppsSchemesBecomeLinks) {
    constexpr AnnotationLinkCase cases[] = {
        {"https", "https://vuriz.invalid/help", true},
        {"httpUpper", "HTTP://vuriz.invalid", true},
        {"appScheme", "vuriz://settings", true},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"data", "data:text/html,hi", false},
        {"noScheme", "settings", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringExt::isAllowedAnnotationLink(c.target), c.allowed);
        // The applier does this check itself: a refused link gets no link attribute, even when the
        // caller never asked isAllowedAnnotationLink.
        auto text = StringExt::attributedString("ab", {{std::string("link:") + c.target, {0, 2}}});
        EXPECT_EQ(text.attribute<std::string>(Foundation::NSAttributedStringKey::link, 0) != nullptr, c.allowed);
    }
}

TEST(AnnotationMarkup, AnnotationsPastTheTextAreSkipped) {
    auto text = StringExt::attributedString(
        "abc", {{"bold", {2, 5}}, {"bold", {9, 1}}, {"bold", {Foundation::NSNotFound, 2}}, {"vurizBlue", {1, 2}}});
    // Range {2, 5} starts inside the three letters but ends beyond them. It is skipped as a whole
    // rather than cut to fit, so the last letter has no font, whereas {1, 2} ends exactly at the
    // end and is applied.
    EXPECT_EQ(text.attribute<UIKit::UIFont>(Key::font, 2), nullptr);
    EXPECT_NE(text.attribute<UIKit::UIColor>(Key::foregroundColor, 2), nullptr);
}

TEST(AnnotationMarkup, DataBuildsItsOwnAttributedString) {
    const auto data = StringExt::parseAnnotations("Go [now](bold)");
    const auto text = data.attributedString(20.0);
    EXPECT_EQ(text.string(), "Go now");
    // "now" starts at unit 3 of the stripped text, and the size passed in takes the place of the
    // system size.
    EXPECT_EQ(*text.attribute<UIKit::UIFont>(Key::font, 3), UIKit::UIFont::boldSystemFont(20));
}

}  // namespace
}  // namespace VurizUI
