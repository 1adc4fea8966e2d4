/*
 * Checks which Markdown is turned into styling and which is shown as typed. A helper renders a
 * text and reduces its runs to short look codes, and one table of cases is compared with those
 * codes. The same table also checks the plain-text stripping, so both readings of Markdown are
 * held to the same visible characters. Two separate tests cover the exact font of bold text and
 * input that is rejected.
 */
#include "VurizUI/Text/MarkdownText.h"

#include <gtest/gtest.h>

#include "VurizUI/Text/TextAttributeKeys.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Font;
using VurizDesignTokens::VurizTextStyle;

// A run as the tests write it: its text and a look, "r" regular, "b" bold, "i" italic, "bi" bold
// italic, with "~" added for a strikethrough.
struct MarkdownLook {
    std::string text;
    std::string look;
    friend bool operator==(const MarkdownLook&, const MarkdownLook&) = default;
};

// Lets GoogleTest print a run in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const MarkdownLook& run) {
    return os << "{\"" << run.text << "\", " << run.look << "}";
}

// Compares each run's font with the style's own font to name its look, then joins neighbours with
// the same look, so the table does not depend on where the parser splits text. The checks inside
// use EXPECT because an ASSERT returns without a value and would not compile in a function that
// returns a vector.
std::vector<MarkdownLook> markdownLooks(const MarkdownText& text) {
    const Font regular = text.style.font();
    std::vector<MarkdownLook> looks;
    for (const auto& run : text.styledText().runs()) {
        // A run without a font keeps "?", which matches no look in the table and so fails the
        // comparison.
        std::string look = "?";
        if (const auto it = run.attributes.find("NSFont"); it != run.attributes.end()) {
            const Font font = std::any_cast<Font>(it->second);
            // Bold is relative to the style: with a style that is bold already, emphasised text
            // would read as "r".
            const bool bold = font.fontWeight() == Font::Weight::bold && regular.fontWeight() != Font::Weight::bold;
            EXPECT_EQ(font.size(), regular.size());
            EXPECT_EQ(font.design(), regular.design());
            // The two letters are joined, so bold italic gives "bi" and plain text gives an empty
            // string, which becomes "r" below.
            look = std::string(bold ? "b" : "") + (font.isItalic() ? "i" : "");
            if (look.empty()) look = "r";
        }
        if (run.attributes.contains(TextAttributeKey::strikethrough)) look += "~";
        // A link keeps its text but must not carry a link attribute.
        EXPECT_FALSE(run.attributes.contains("NSLink"));
        if (!looks.empty() && looks.back().look == look) {
            looks.back().text += run.text;
        } else {
            looks.push_back({run.text, look});
        }
    }
    return looks;
}

struct MarkdownCase {
    const char* name;
    const char* content;
    std::vector<MarkdownLook> runs;
};

class MarkdownTextTest : public testing::TestWithParam<MarkdownCase> {};

TEST_P(MarkdownTextTest, StylesInlineEmphasisOnly) {
    const MarkdownText text(GetParam().content, VurizTextStyle::regular17(), TextExt::ForegroundColor::primary());
    EXPECT_EQ(markdownLooks(text), GetParam().runs);
    // Joining the expected runs gives the text without markers, and stripping has to produce
    // exactly that. A new row therefore sets the expectation for both functions.
    std::string plain;
    for (const auto& run : GetParam().runs) plain += run.text;
    EXPECT_EQ(StringExt::strippingMarkdown(GetParam().content), plain);
}

// Paired markers such as "**" and "~~" style their text and disappear, while unmatched ones and a
// single "~" stay. Block syntax, such as headings, lists, rules and fences, is kept character for
// character, as are spaces and line endings. Backticks vanish without a look of their own,
// entities are decoded, and an escaped asterisk loses its backslash without starting italics.
INSTANTIATE_TEST_SUITE_P(
    MarkdownText, MarkdownTextTest,
    testing::ValuesIn(std::vector<MarkdownCase>{
        {"FirstSampleCard",
         "You should use **rester** here, not ~~être~~. The verb *rester* means ***to stay***.",
         {{"You should use ", "r"},
          {"rester", "b"},
          {" here, not ", "r"},
          {"être", "r~"},
          {". The verb ", "r"},
          {"rester", "i"},
          {" means ", "r"},
          {"to stay", "bi"},
          {".", "r"}}},
        {"UnmatchedMarkersStayLiteral",
         "A lone ** and a single * and unmatched ~~ should render as-is",
         {{"A lone ** and a single * and unmatched ~~ should render as-is", "r"}}},
        {"SingleTildeIsText", "~x~", {{"~x~", "r"}}},
        {"LinkKeepsOnlyItsText", "See [the guide](https://x.invalid) now", {{"See the guide now", "r"}}},
        {"HeadingAndListMarkersStay",
         "# Title\n- item\n1. first\n> quote",
         {{"# Title\n- item\n1. first\n> quote", "r"}}},
        {"RuleAndSetextStay", "Heading\n---\n***\n===", {{"Heading\n---\n***\n===", "r"}}},
        {"WhitespaceKept", "  two  spaces \n\n    indented\ttab  ", {{"  two  spaces \n\n    indented\ttab  ", "r"}}},
        {"FenceAndReferenceStay", "```\ncode\n```\n[a]: /url", {{"```\ncode\n```\n[a]: /url", "r"}}},
        {"BoldAcrossALineBreak", "**a\nb** c", {{"a\nb", "b"}, {" c", "r"}}},
        {"CodeSpanRegular", "use `let` here", {{"use let here", "r"}}},
        {"EntitiesAndEscapes", "a &amp; b \\*not\\*", {{"a & b *not*", "r"}}},
        {"HtmlStaysText", "a <b>c</b>", {{"a <b>c</b>", "r"}}},
        {"TrailingBackslashStays", "a\\\nb", {{"a\\\nb", "r"}}},
        {"CrLfKept", "*a*\r\nb", {{"a", "i"}, {"\r\nb", "r"}}},
        {"Empty", "", {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The base style is semibold, so this shows that bold text goes to weight bold while keeping the
// size of 13 and the rounded design.
TEST(MarkdownTextStyle, BoldUsesTheStylesSizeAndDesignAtWeightBold) {
    const MarkdownText text("**x**", VurizTextStyle::semiboldRounded13(), TextExt::ForegroundColor::primary());
    const auto runs = text.styledText().runs();
    ASSERT_EQ(runs.size(), 1u);
    const Font font = std::any_cast<Font>(runs[0].attributes.at("NSFont"));
    EXPECT_EQ(font, Font::system(13, Font::Weight::bold, Font::Design::rounded));
}

// The byte 0xFF makes the text invalid UTF-8. The asterisks then stay visible, and the single run
// has no font attribute, so the runs are read here directly instead of through the look codes.
TEST(MarkdownTextStyle, RejectedTextIsShownAsWritten) {
    const std::string broken = "**bad \xFF**";
    const MarkdownText text(broken, VurizTextStyle::regular17(), TextExt::ForegroundColor::primary());
    const auto runs = text.styledText().runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].attributes.empty());
    EXPECT_EQ(StringExt::strippingMarkdown(broken), broken);
}

}  // namespace
}  // namespace VurizUI
