/*
 * Lays out small view trees in a ViewHost with fixed text metrics and compares the resulting
 * frames with positions worked out by hand. The tests give each word its own text as accessibility
 * identifier, so a frame can be looked up by that word. They cover row breaking, alignment,
 * spacing and children that change in place. The in-place test has no hand-computed frames: it
 * compares an updated host with a fresh one built from the same content.
 */
#include "VurizUI/Layouts/HFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/CorrectionPairView.h"
#include "VurizUI/Text/DecoratedText.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {
using VurizUI::Testing::fixedMetrics;

using namespace DeclarativeUI;

// Fixed metrics: 10 pt text advances 5 points per character; a line is 10 × 3408 / 2816 high.
constexpr CGFloat kLine = 10.0 * 3408.0 / 2816.0;

// The text doubles as the identifier, so words within one host must differ for a lookup to be
// unambiguous.
View word(const std::string& text) { return Text(text).font(Font::system(10)).accessibilityIdentifier(text); }

// A missing view or frame records a non-fatal failure with the tree description and yields an
// empty rect, so the calling test goes on instead of dereferencing nothing.
CGRect frameOf(const ViewHost& host, const std::string& id) {
    auto ref = host.root().findIdentifier(id);
    if (!ref || !ref->frame()) {
        ADD_FAILURE() << "no frame for " << id << "\n" << host.root().describe();
        return {};
    }
    return *ref->frame();
}

// Compares with a tolerance because kLine is not a whole number, about 12.1, and sums of it pick
// up rounding errors.
void expectFrame(const ViewHost& host, const std::string& id, CGRect expected) {
    EXPECT_TRUE(nearlyEqual(frameOf(host, id), expected)) << id << "\n" << host.root().describe();
}

TEST(HFlow, WrapsWordsIntoRowsCentredAgainstTheWidestRow) {
    // aaaa (20) + 8 + bb (10) = 38 fits 45; cccccc (30) starts a second row, centred in 38.
    ViewHost host(HFlow(HorizontalAlignment::center, VerticalAlignment::center, 8, 4,
                        [] { return Group({word("aaaa"), word("bb"), word("cccccc")}); }),
                  fixedMetrics({45, std::nullopt}));
    // The flow hugs its widest row: it reports 38, not the 45 it was offered, and adds the line
    // spacing of 4 once between the two rows.
    EXPECT_TRUE(nearlyEqual(host.size(), CGSize{38, 2 * kLine + 4}));
    expectFrame(host, "aaaa", {0, 0, 20, kLine});
    expectFrame(host, "bb", {28, 0, 10, kLine});
    // Centring uses the widest row, so x is (38 - 30) / 2 = 4; centring in the offered 45 would
    // give 7.5.
    expectFrame(host, "cccccc", {4, kLine + 4, 30, kLine});
}

TEST(HFlow, WithoutAWidthEverythingStaysOnOneRow) {
    ViewHost host(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4,
                        [] { return Group({word("aaaa"), word("bb"), word("cccccc")}); }),
                  fixedMetrics({}));
    // With no width to break at, the row is 20 + 8 + 10 + 8 + 30 = 76 wide, and the last word
    // starts at 46.
    EXPECT_TRUE(nearlyEqual(host.size(), CGSize{76, kLine}));
    expectFrame(host, "cccccc", {46, 0, 30, kLine});
}

TEST(HFlow, AWordWiderThanTheRowWrapsInsideItsOwnRow) {
    // 12 characters (60) do not fit 45: the text is offered the row and breaks onto two lines.
    ViewHost host(HFlow(HorizontalAlignment::leading, VerticalAlignment::top, 8, 4,
                        [] { return Group({word("aa"), word("bbbbbbbbbbbb")}); }),
                  fixedMetrics({45, std::nullopt}));
    expectFrame(host, "aa", {0, 0, 10, kLine});
    // Nine characters fill the 45 points and the other three go to a second line, so this row is
    // two lines high. It starts one line plus the spacing of 4 below the first row.
    expectFrame(host, "bbbbbbbbbbbb", {0, kLine + 4, 45, 2 * kLine});
}

TEST(HFlow, LeadingSpaceKeyRemovesTheGapBeforeAChild) {
    ViewHost host(
        HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4,
              [] { return Group({word("aa"), word("bb").layoutValue<HFlowLeadingSpaceKey>(false), word("cc")}); }),
        fixedMetrics({100, std::nullopt}));
    // The key is false on bb alone, so bb starts right where aa ends, at 10.
    expectFrame(host, "bb", {10, 0, 10, kLine});
    // The gap before cc is untouched: 10 + 10 + 8 = 28.
    expectFrame(host, "cc", {28, 0, 10, kLine});
}

TEST(HFlow, SpacingPreferencesDecideWhenNoSpacingIsGiven) {
    // Text prefers 8 points around it; two rows of text are 8 apart.
    ViewHost host(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, std::nullopt, std::nullopt,
                        [] { return Group({word("aaaa"), word("bbbb"), word("cccc")}); }),
                  fixedMetrics({50, std::nullopt}));
    // Two words take 20 + 8 + 20 = 48 of the 50 points; a third would need 76 and so starts a new
    // row.
    expectFrame(host, "bbbb", {28, 0, 20, kLine});
    expectFrame(host, "cccc", {0, kLine + 8, 20, kLine});
}

// Every text a host shows, with its frame, in tree order.
std::vector<std::pair<std::string, CGRect>> textFrames(const ViewHost& host) {
    std::vector<std::pair<std::string, CGRect>> out;
    // A missing text or frame becomes an empty string or a zero rect rather than being skipped, so
    // entries of two hosts can still be compared index by index.
    for (const ViewRef& r : host.root().findAll("Text"))
        out.emplace_back(r.text().value_or(""), r.frame().value_or(CGRect{}));
    return out;
}

View lessonText(std::string sentence) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(10, Font::Weight::regular, Font::Design::standard);
    text.source = DecoratedTextTokenizer::Source::characterRanges(std::move(sentence));
    return View(std::move(text));
}

// Guards against sizes measured for the old content being reused after the root view is replaced.
TEST(HFlow, ChildrenWhoseContentChangesInPlaceAreMeasuredAnew) {
    // The same children (the same identities) evaluated again with other texts: every text is laid
    // out as in a host that showed the new content from the start.
    struct Case {
        const char* description;
        std::function<View()> first, next;
    };
    const Case cases[] = {
        {"a correction pair switched to a long sentence", [] { return View(CorrectionPairView("I goed", "went")); },
         [] { return View(CorrectionPairView("She goed to the market every morning before work", "went")); }},
        {"a lesson text switched to another sentence of as many words", [] { return lessonText("a bc def ghij"); },
         [] { return lessonText("ceremony receives actual sounds"); }},
        {"a flow's words switched to longer ones",
         [] {
             // Both versions fit one row in 120 points, 10 + 8 + 10 = 28 here and 50 + 8 + 50 =
             // 108 after the switch, so the word widths change while the row count does not.
             return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4, [] {
                 return Group({Text("aa").font(Font::system(10)), Text("bb").font(Font::system(10))});
             }));
         },
         [] {
             return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4, [] {
                 return Group({Text("aaaaaaaaaa").font(Font::system(10)), Text("bbbbbbbbbb").font(Font::system(10))});
             }));
         }},
        {"a flow's words switched to a larger font",
         [] {
             return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4, [] {
                 return Group({Text("aa").font(Font::system(10)), Text("bb").font(Font::system(10))});
             }));
         },
         [] {
             return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4, [] {
                 // The strings stay the same and only the font grows, from 5 to 15 points per
                 // character, so a stale measurement shows up in the frames and not in the texts.
                 return Group({Text("aa").font(Font::system(30)), Text("bb").font(Font::system(30))});
             }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Declared before both hosts so that it is destroyed after them.
        Dispatch::MainQueueTestScope scope;
        ViewHost host(c.first(), fixedMetrics({120, std::nullopt}));
        // Draining the queue here lets the first content settle, so the replacement below updates
        // a host that has already been laid out.
        scope.queue().runUntilIdle();
        host.setRootView(c.next());
        host.update();
        scope.queue().runUntilIdle();
        ViewHost fresh(c.next(), fixedMetrics({120, std::nullopt}));
        scope.queue().runUntilIdle();
        const auto shown = textFrames(host);
        const auto expected = textFrames(fresh);
        // A fatal check, because the loop below indexes both lists by the same i.
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, expected[i].first);
            EXPECT_TRUE(nearlyEqual(shown[i].second, expected[i].second))
                << shown[i].first << " at " << shown[i].second << ", expected " << expected[i].second;
        }
    }
}

TEST(HFlow, IsAHorizontalCustomLayout) {
    const HFlow flow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4, [] { return EmptyView(); });
    EXPECT_EQ(flow.layout->layoutProperties().stackOrientation, Axis::horizontal);
    EXPECT_EQ(flow.layout->layout.itemSpacing, 8);
    EXPECT_EQ(flow.layout->layout.lineSpacing, 4);
    ViewHost host(flow, fixedMetrics({100, 100}));
    // No children means a size of zero, even with 100 × 100 on offer.
    EXPECT_EQ(host.size(), (CGSize{0, 0}));
}

}  // namespace
}  // namespace VurizUI
