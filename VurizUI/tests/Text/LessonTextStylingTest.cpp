/*
 * Checks how lesson text with inline tags turns into coloured, linked attributed text, and how
 * highlight ranges, tag styles and tag removal treat good and bad input. Most tests reduce the
 * result to a short list of runs with named colours and compare that with a literal. The tests for
 * rejected input open a main queue scope and a log capture before calling the styling, then read
 * back the reports it produced. Rejected text comes back without attributes, while a bad range is
 * dropped and the others still apply.
 */
#include "VurizUI/Text/LessonTextStyling.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Foundation/URL.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Text/TextAttributeKeys.h"
#include "VurizUI/UIColorExt.h"
#include "support/CapturedLog.hpp"

namespace VurizUI {
namespace {

namespace Key = Foundation::NSAttributedStringKey;
using Foundation::NSRange;

// The run reader below recognises "ink" by equality with this colour, so a test that passes
// another colour to the styling would see "other".
const UIKit::UIColor lessonInk = UIKit::UIColor::black();
const UIKit::UIFont lessonFont = UIKit::UIFont::systemFont(17);

// One run of a styled lesson text: its text, colour and link's last path component ("" for none).
struct LessonRun {
    std::string text;
    std::string colour;  // "ink", "highlight", "wildcard" or "other"
    std::string link;
    friend bool operator==(const LessonRun&, const LessonRun&) = default;
};

// GoogleTest uses this to print runs in a failed comparison, and finds it because it sits in the
// same namespace as the type.
std::ostream& operator<<(std::ostream& os, const LessonRun& run) {
    return os << "{" << run.text << ", " << run.colour << ", " << run.link << "}";
}

// Reduces each run to its text, a colour name and the link's last path component, then joins
// neighbours that agree on the last two. Fonts are left out, so a font change inside a sentence
// does not show here, and a test that cares about fonts has to look at the runs itself.
std::vector<LessonRun> lessonRuns(const Foundation::AttributedString& text) {
    std::vector<LessonRun> runs;
    for (const auto& run : text.runs()) {
        // "other" stands for a missing colour as well as an unknown one, so either makes a
        // comparison with the expected runs fail.
        LessonRun r{run.text, "other", ""};
        if (const auto it = run.attributes.find(Key::foregroundColor); it != run.attributes.end()) {
            // The reference form of any_cast throws if the attribute holds another type, which
            // fails the test instead of hiding the mismatch.
            const auto& c = std::any_cast<const UIKit::UIColor&>(it->second);
            if (c == lessonInk) r.colour = "ink";
            if (c == UIColorExt::paletteLight1C49FFDark1C49FFAlias4()) r.colour = "highlight";
            if (c == UIColorExt::paletteLightD5DADFDark5E646F()) r.colour = "wildcard";
        }
        if (const auto it = run.attributes.find(Key::link); it != run.attributes.end()) {
            // The pointer form yields null for a link that is not a URL, and the link then stays
            // "".
            if (const auto* url = std::any_cast<Foundation::URL>(&it->second)) r.link = url->lastPathComponent();
        }
        // Neighbouring runs that read alike are one for the test.
        if (!runs.empty() && runs.back().colour == r.colour && runs.back().link == r.link) {
            runs.back().text += r.text;
        } else {
            runs.push_back(r);
        }
    }
    return runs;
}

struct LessonHTMLCase {
    const char* name;
    const char* input;
    std::vector<LessonRun> runs;
};

class LessonHighlightTest : public testing::TestWithParam<LessonHTMLCase> {};

// The table holds some easily broken rules. "<PR>" is not the highlight tag, so its text keeps the
// caller's ink. An ordinary link whose address ends in "pr" keeps its link without becoming a
// highlight. Runs of spaces and line breaks collapse to one space and the ends are trimmed, while
// "<br>" gives a real line break.
TEST_P(LessonHighlightTest, TagsBecomeColouredLinksAndTheRestStaysText) {
    const auto text = LessonTextStyling::highlightedAttributedString(GetParam().input, lessonInk, lessonFont);
    EXPECT_EQ(lessonRuns(text), GetParam().runs);
    // The font has to be the caller's on each run, even for text inside "<b>". The lookup throws
    // if a run has no font at all.
    for (const auto& run : text.runs()) {
        const auto* font = std::any_cast<UIKit::UIFont>(&run.attributes.at(std::string(Key::font)));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(*font, lessonFont);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LessonTextStyling, LessonHighlightTest,
    testing::ValuesIn(std::vector<LessonHTMLCase>{
        {"Highlight",
         "I <pr>am</pr> here",
         {{"I ", "ink", ""}, {"am", "highlight", "custom-html-tag-link-pr"}, {" here", "ink", ""}}},
        {"Wildcard", "<wc>___</wc> is", {{"___", "wildcard", "custom-html-tag-link-wc"}, {" is", "ink", ""}}},
        {"EntitiesDecodedSpacesCollapse", "  Tom &amp; Jerry\n\n  &lt;3  ", {{"Tom & Jerry <3", "ink", ""}}},
        {"LineBreak", "a<br>b", {{"a\nb", "ink", ""}}},
        {"BoldIsReadButTheFontStaysTheCallers", "x<b>y</b> z", {{"xy z", "ink", ""}}},
        {"ParagraphsStandOnLinesOfTheirOwn", "<p>one</p><p> two </p>", {{"one\ntwo", "ink", ""}}},
        {"UpperCaseTagsAreUnknownElements", "a <PR>b</PR>", {{"a b", "ink", ""}}},
        {"ImagesAreNotFetchedOrShown", "x <img src=\"http://x.invalid/a.png\">y", {{"x y", "ink", ""}}},
        {"LessThanBeforeASpaceIsText", "1 < 2", {{"1 < 2", "ink", ""}}},
        {"OrdinaryLinkKeepsItsLinkInTheCallersColour",
         "<a href=\"https://x.invalid/pr\">pr</a>",
         {{"pr", "ink", "pr"}}},
        {"StyleAndScriptInTextAreNotShown", "<style>a{}</style>hi<script>x()</script>", {{"hi", "ink", ""}}},
        {"TagInsideBoldStillHighlights", "<b><pr>x</pr></b>", {{"x", "highlight", "custom-html-tag-link-pr"}}},
        {"Empty", "", {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LessonTextStyling, InvalidTextIsReportedAndReturnedPlain) {
    // The scope must come first because the log capture is built on it, and the two are torn down
    // in reverse order.
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    // The byte 0xFF cannot occur in UTF-8, so the text is rejected. The 2000 letters after it make
    // the text long enough that the report has to cut it.
    const std::string broken = std::string("bad \xFF") + std::string(2000, 'x');
    const auto text = LessonTextStyling::highlightedAttributedString(broken, lessonInk, lessonFont);
    ASSERT_EQ(text.runs().size(), 1u);
    // No attributes means that neither the caller's ink nor its font was applied.
    EXPECT_TRUE(text.runs()[0].attributes.empty());
    const auto reports = log.errorReports();
    ASSERT_EQ(reports.size(), 1u);
    const auto& html = std::get<std::string>(reports[0].error.userInfo.at("html"));
    // The ellipsis is added after the cut, so the report may exceed the limit by the bytes of that
    // one character.
    EXPECT_LE(html.size(), LessonTextStyling::reportedHTMLLimit + std::string("…").size());
    EXPECT_EQ(log.linesContaining("Failed to convert HTML string to data, falling back to raw string").size(), 1u);
}

// Exactly 1024 bytes pass through unchanged. In the longer text the two bytes of "é" are the
// 1024th and 1025th, so a cut at 1024 would split the character. It is dropped whole and 1023
// letters remain before the ellipsis.
TEST(LessonTextStyling, ReportedHTMLIsCutOnACharacterBoundary) {
    EXPECT_EQ(LessonTextStyling::reportedHTML("short"), "short");
    EXPECT_EQ(LessonTextStyling::reportedHTML(std::string(1024, 'a')), std::string(1024, 'a'));
    const std::string twoByte = LessonTextStyling::reportedHTML(std::string(1023, 'a') + "é" + "tail");
    EXPECT_EQ(twoByte, std::string(1023, 'a') + "…");
}

// The text has 11 characters. {0, 5} and {6, 5} fit, the latter ending exactly at 11. {3, 0} is
// empty, {8, 4} would end at 12, and the not-found location is printed as -1. Reports follow the
// order of the input, and a bad range does not stop the ones after it.
TEST(LessonTextStyling, HighlightRangesReportEachInvalidRangeOnce) {
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    const auto text = LessonTextStyling::drawHighlightRanges(
        "hello world", {{0, 5}, {3, 0}, {Foundation::NSNotFound, 2}, {8, 4}, {6, 5}}, lessonInk, lessonFont);
    EXPECT_EQ(lessonRuns(text),
              (std::vector<LessonRun>{{"hello", "highlight", ""}, {" ", "ink", ""}, {"world", "highlight", ""}}));
    const auto reports = log.errorReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(std::get<std::string>(reports[0].error.userInfo.at("range")), "{3, 0}");
    EXPECT_EQ(std::get<std::string>(reports[1].error.userInfo.at("range")), "{-1, 2}");
    EXPECT_EQ(std::get<std::string>(reports[2].error.userInfo.at("range")), "{8, 4}");
    EXPECT_EQ(std::get<std::string>(reports[2].error.userInfo.at("fullLength")), "11");
}

TEST(LessonTextStyling, TagStylesMarkValidRangesOnly) {
    const Foundation::AttributedString plain("strike and mark");
    // With no styles to apply, the plain text stays a single run.
    EXPECT_EQ(LessonTextStyling::applyingTagStyles({}, plain).runs().size(), 1u);

    // The text has 15 characters: "strike" fills 0 to 6 and "mark" 11 to 15. The last range would
    // end at 23, past the end.
    const auto styled = LessonTextStyling::applyingTagStyles({{LessonTextStyling::TagStyle::strikethrough, {0, 6}},
                                                              {LessonTextStyling::TagStyle::fullHighlight, {11, 4}},
                                                              {LessonTextStyling::TagStyle::fullHighlight, {14, 9}}},
                                                             plain);
    const auto& ns = styled.nsAttributedString();
    const UIKit::UIColor strike = VurizDesignTokens::VurizColor::light626E82DarkB5C0D1Alt2().uiColor();
    EXPECT_EQ(*ns.attribute<UIKit::UIColor>(Key::foregroundColor, 0), strike);
    EXPECT_EQ(*ns.attribute<std::int64_t>(Key::strikethroughStyle, 0), 2);
    EXPECT_EQ(*ns.attribute<UIKit::UIColor>(Key::strikethroughColor, 5), strike);
    EXPECT_EQ(*ns.attribute<TextLineStyle>(TextAttributeKey::strikethrough, 3), TextLineStyle{strike});
    // Index 5 is the last struck letter and 6 the first one past the range, so this checks that
    // the end is exclusive.
    EXPECT_EQ(ns.attribute<TextLineStyle>(TextAttributeKey::strikethrough, 6), nullptr);
    EXPECT_EQ(*ns.attribute<UIKit::UIColor>(Key::backgroundColor, 12), UIColorExt::paletteLightDDE4FFDark12235D());
    // A full highlight paints the background and leaves the text colour unset.
    EXPECT_EQ(ns.attribute<UIKit::UIColor>(Key::foregroundColor, 12), nullptr);
}

TEST(LessonTextStyling, LongTextIsReportedAndReturnedPlain) {
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    // The text is exactly as long as the limit, and that is already rejected, so accepted text has
    // to be shorter.
    const std::string longText(LessonTextStyling::lessonHTMLLimit, 'x');
    const auto text = LessonTextStyling::highlightedAttributedString(longText, lessonInk, lessonFont);
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_TRUE(text.runs()[0].attributes.empty());
    EXPECT_EQ(log.errorReports().size(), 1u);
}

TEST(LessonTextStyling, DeepNestingIsReadWithoutRecursion) {
    std::string nested;
    // Each round opens two elements and closes neither, so the highlight sits 200 levels deep and
    // must still be recognised.
    for (int i = 0; i < 100; ++i) nested += "<span><b>";
    const auto text = LessonTextStyling::highlightedAttributedString(nested + "<pr>x</pr>", lessonInk, lessonFont);
    EXPECT_EQ(lessonRuns(text), (std::vector<LessonRun>{{"x", "highlight", "custom-html-tag-link-pr"}}));
    // Past the parser's own depth limit it stops reading; nothing overflows.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<span><b>";
    const auto kept = LessonTextStyling::highlightedAttributedString(deep + "<pr>x</pr>", lessonInk, lessonFont);
    // The bound is the length of the whole input, as "<pr>x</pr>" has 10 characters. It leaves
    // open how much of the text is kept.
    EXPECT_LE(kept.characters().size(), deep.size() + 10);
}

TEST(LessonTextStyling, RemovingCustomTagsKeepsWhatTheyEnclose) {
    // Spaces are left alone here, unlike in the styled text: the two between the tags and the one
    // before "b" add up to three.
    EXPECT_EQ(LessonTextStyling::removingCustomTags(" <pr>a</pr>  <wc> b </wc><PR>"), " a   b <PR>");
    // A tag that forms once another is removed goes too.
    EXPECT_EQ(LessonTextStyling::removingCustomTags("<<pr>pr>x<</wc>/pr>"), "x");
    // Removal has to repeat until nothing changes: "<<<pr>pr>pr>" becomes "<<pr>pr>", then "<pr>",
    // then nothing.
    EXPECT_EQ(LessonTextStyling::removingCustomTags("<<<pr>pr>pr>"), "");
    EXPECT_EQ(Foundation::fromRawValue<LessonTextStyling::CustomHtmlTag>("pr"),
              LessonTextStyling::CustomHtmlTag::highlight);
    // Tag names are matched by exact case, which is why "<PR>" survives the removal above.
    EXPECT_EQ(Foundation::fromRawValue<LessonTextStyling::CustomHtmlTag>("PR"), std::nullopt);
}

}  // namespace
}  // namespace VurizUI
