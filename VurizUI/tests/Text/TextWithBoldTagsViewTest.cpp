/*
 * Follows a text with bold tags from its markup to its pixels: first the attributed string alone,
 * then the view laid out in a host, then rendered pictures. Non-empty text is split into semibold
 * and regular runs that share one colour, while absent or empty text shows a fallback in the
 * caller's font. A host has to be updated before its tree, frames or pixels are read, and again
 * after a new width is proposed. The hosted tests keep a main-queue scope alive for longer than
 * their hosts.
 */
#include "VurizUI/Text/TextWithBoldTagsView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DeclarativeUI/Render.h"

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/Unicode.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// The text of the tagged path as (text, bold) runs.
std::vector<std::pair<std::string, bool>> boldTagRuns(const std::string& html) {
    const auto text = TextWithBoldTagsView::attributedText(html, Color::red());
    std::vector<std::pair<std::string, bool>> out;
    const std::string fontKey(Foundation::NSAttributedStringKey::font);
    for (const auto& run : text.runs()) {
        const auto* font = text.attribute<UIKit::UIFont>(fontKey, run.range.location);
        // A missing font is recorded as a failure and the run is skipped, so the null pointer is
        // not read. ASSERT_TRUE cannot be used here, since it needs a function that returns void.
        EXPECT_TRUE(font) << "a run without a font";
        if (!font) continue;
        EXPECT_EQ(font->pointSize(), 17);
        const bool bold = font->weight() == UIKit::UIFont::Weight::semibold;
        // Rejects a third weight, which the flag above would otherwise pass off as regular.
        EXPECT_TRUE(bold || font->weight() == UIKit::UIFont::Weight::regular);
        // Run ranges count UTF-16 units, so the piece is cut from the UTF-16 text and converted
        // afterwards. The emoji in the table below takes two units there but four bytes in UTF-8,
        // and the same range applied to bytes would split it.
        const std::string piece = Foundation::Unicode::utf8(text.utf16().substr(run.range.location, run.range.length));
        // Neighbours of equal weight are joined, so the result does not depend on how the string
        // divides its runs: "a" and "b" around an empty span compare as one "ab".
        if (!out.empty() && out.back().second == bold) {
            out.back().first += piece;
        } else {
            out.emplace_back(piece, bold);
        }
    }
    return out;
}

// A pair of markers counts when both stand on the same line in lower case, and a span ends at the
// first closing marker. Markers left without a partner stay in the text as ordinary characters. In
// the nested case the outer opening marker pairs with the inner closing one, so the second "<b>"
// and the last "</b>" are shown.
TEST(TextWithBoldTagsView, TaggedSpansAreSemiboldAndTheRestRegularOnOddInput) {
    using Runs = std::vector<std::pair<std::string, bool>>;
    struct Case {
        const char* name;
        const char* html;
        Runs runs;
    };
    const Case cases[] = {
        {"one bold word", "Say <b>hello</b> now", {{"Say ", false}, {"hello", true}, {" now", false}}},
        {"no markers", "plain words", {{"plain words", false}}},
        {"an unclosed marker stays", "a <b>b", {{"a <b>b", false}}},
        {"a stray closing marker stays", "a</b> <b>c</b>", {{"a</b> ", false}, {"c", true}}},
        {"nested markers close at the first closing one", "<b>x <b>y</b> z</b>", {{"x <b>y", true}, {" z</b>", false}}},
        {"an empty span vanishes", "a<b></b>b", {{"ab", false}}},
        {"a span never crosses a line break", "<b>one\ntwo</b>", {{"<b>one\ntwo</b>", false}}},
        {"upper-case markers are text", "<B>x</B>", {{"<B>x</B>", false}}},
        {"text outside the basic plane", "<b>😀</b>é", {{"😀", true}, {"é", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boldTagRuns(c.html), c.runs);
    }
}

TEST(TextWithBoldTagsView, TheWholeTaggedTextTakesTheForegroundColour) {
    const auto text = TextWithBoldTagsView::attributedText("a <b>b</b> c", Color(0, 0, 1));
    const std::string key(Foundation::NSAttributedStringKey::foregroundColor);
    // Visits bold and regular runs alike, since a colour set on the regular part alone would leave
    // the bold word in another one.
    for (const auto& run : text.runs()) {
        const auto* color = text.attribute<UIKit::UIColor>(key, run.range.location);
        ASSERT_TRUE(color);
        EXPECT_EQ(color->rgba(UIKit::UITraitCollection{}).blue, 1);
    }
}

class TextWithBoldTagsHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // The 12-point heavy font differs from the 17-point font of the tagged path in both size and
    // weight, so a test can tell from the font which path produced the text. The host comes back
    // already laid out.
    std::unique_ptr<ViewHost> host(std::optional<std::string> html, TextAlignment alignment = TextAlignment::leading) {
        auto h = std::make_unique<ViewHost>(TextWithBoldTagsView(std::move(html), "Fallback", Font::system(12),
                                                                 Font::Weight::heavy, Color::red(), alignment),
                                            Testing::fixedMetrics({300, 400}));
        h->update();
        return h;
    }
};

TEST_F(TextWithBoldTagsHostTest, AbsentOrEmptyTextShowsTheFallbackInTheCallersFont) {
    // An empty string has to behave like no string; treated as tagged text it would show nothing
    // in place of the fallback.
    for (const auto& html : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        auto h = host(html, TextAlignment::center);
        const auto text = h->root().findText("Fallback");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->environment().font, Font::system(12));
        EXPECT_EQ(text->environment().fontWeight, Font::Weight::heavy);
        EXPECT_EQ(text->environment().foregroundColor, Color::red());
        EXPECT_EQ(text->environment().multilineTextAlignment, TextAlignment::center);
    }
}

TEST_F(TextWithBoldTagsHostTest, AnyOtherTextTakesTheTaggedPathWithoutItsMarkers) {
    auto h = host("Say <b>hello</b> now");
    EXPECT_FALSE(h->root().findText("Fallback"));
    // One text, markers removed, in the 17-point regular font and the caller's colour; the bold run
    // keeps its own font (attributedText, above).
    const auto text = h->root().findText("Say hello now");
    ASSERT_TRUE(text);
    // The caller's 12-point font is ignored on this path, though its colour is kept.
    EXPECT_EQ(text->environment().font, Font::system(17));
    EXPECT_EQ(text->environment().foregroundColor, Color::red());
    for (const auto& t : h->root().texts()) EXPECT_EQ(t.find("<b>"), std::string::npos) << t;
    // The bold run is measured bold: wider than the same text all regular.
    auto plain = host("Say hello now");
    EXPECT_GT(Testing::frameOf(text).width(), Testing::frameOf(plain->root().findText("Say hello now")).width());
}

TEST_F(TextWithBoldTagsHostTest, WrappedLinesFollowTheAlignment) {
    const std::string html = "A <b>long</b> sentence that wraps over more than one line in a narrow column";
    for (auto alignment : {TextAlignment::leading, TextAlignment::center, TextAlignment::trailing}) {
        auto h = host(html, alignment);
        h->setProposal({120, 400});
        // The first layout used the fixture's 300-point width, so the text has to be laid out
        // again before its frame reflects the 120 points proposed here.
        h->update();
        const auto text = h->root().findText("A long sentence that wraps over more than one line in a narrow column");
        ASSERT_TRUE(text);
        // More than twice the point size proves that the text wrapped; the alignment shows nothing
        // on a single line.
        EXPECT_GT(Testing::frameOf(text).height(), 2 * 17);
        EXPECT_EQ(text->environment().multilineTextAlignment, alignment);
    }
}

TEST_F(TextWithBoldTagsHostTest, RightToLeftAlignsALatinTextRight) {
    const std::string html = "Tap <b>Start</b> when you are ready to begin the lesson today";
    for (auto direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
        const bool rtl = direction == LayoutDirection::rightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        ViewHost::Options options;
        // At 200 points the sentence wraps and leaves a last line too short to reach both edges,
        // which the edge checks below depend on.
        options.proposal = {200, 400};
        options.environment.layoutDirection = direction;
        // The alignment is leading in both passes, so the side the text lands on comes from the
        // layout direction alone and not from the Latin script.
        ViewHost h(
            TextWithBoldTagsView(html, "", Font::body(), Font::Weight::regular, Color::black(), TextAlignment::leading),
            options);
        h.update();
        const CGRect frame =
            Testing::frameOf(h.root().findText("Tap Start when you are ready to begin the lesson today"));
        const auto px = renderToPixels(h, {.background = Color::white()});
        // The short last line sits at the leading edge: the right one in a right-to-left layout.
        int left = px.width, right = -1;
        // Scans the bottom 16 rows of the frame, where the last line lies; the full lines above
        // would touch both edges. Frame points serve directly as pixel indexes.
        for (int y = static_cast<int>(frame.maxY()) - 16; y < static_cast<int>(frame.maxY()); ++y) {
            for (int x = 0; x < px.width; ++x) {
                // The text is black on white, so a low red value marks ink, and the threshold
                // leaves out the paler pixels at the letters' edges.
                if (px.colorAt(x, y).red < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0);
        // Both checks compare with the direction, so the ink has to reach the leading edge within
        // 4 points and also stay clear of the opposite one.
        EXPECT_EQ(right > frame.maxX() - 4, rtl);
        EXPECT_EQ(left < frame.minX() + 4, !rtl);
    }
}

TEST(TextWithBoldTagsViewPictures, BoldWordInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        // The view draws in the colour it is handed and not in one taken from the look, so the
        // test picks white for the dark look and near-black for the others.
        const Color ink = look == Testing::PictureLook::dark ? Color::white() : Color(0.035, 0.04, 0.043);
        auto h = Testing::pictureHost(
            View(TextWithBoldTagsView("Tap <b>Start</b> when you are ready to begin the lesson", "", Font::body(),
                                      Font::Weight::regular, ink, TextAlignment::center))
                .padding(8),
            look, {220, 200});
        const auto px = Testing::controlPicture(*h, "bold-tag-text", look);
        EXPECT_GT(px.width, 0);
    }
}

}  // namespace
}  // namespace VurizUI
