/*
 * Checks the layout engine by hosting small views under a fixed proposal and comparing the frames
 * of identified elements with numbers worked out by hand. A table of cases covers stacks, frames,
 * padding, text wrapping and alignment guides, and a second table covers right-to-left mirroring.
 * Separate tests follow what frames alone do not show: which candidates ViewThatFits builds and
 * publishes, how a custom layout's cache lives across updates, and which attached views belong to
 * which modifier. Those tests count calls through shared pointers, because views and layouts are
 * used through const methods.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// One row of the table. The view is a function, so it is built when its test runs and not while
// the table is initialized. Only the identifiers listed in `expected` are checked; other views in
// the tree may lie anywhere.
struct LayoutCase {
    std::string name;
    std::function<View()> view;
    ProposedViewSize proposal;
    std::vector<std::pair<std::string, CGRect>> expected;
};

// The table's tests run under the instantiation prefix, as Cases/LayoutTest, so the plain tests
// named LayoutTest form a separate suite and do not use this fixture.
class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PlacesEveryViewAsThePlatformDoes) {
    const LayoutCase& c = GetParam();
    // The view is laid out by the host under the row's proposal, so the frames can be read
    // straight away.
    ViewHost host(c.view(), fixedOptions(c.proposal));
    for (const auto& [id, rect] : c.expected) {
        SCOPED_TRACE(id);
        const CGRect f = frameOf(host, id);
        EXPECT_TRUE(nearlyEqual(f, rect)) << "got " << f << " want " << rect << "\n" << host.root().describe();
    }
}

// Frames are x, y, width and height, with the root view starting at the origin. Text from text10
// is 5 points wide per character and kLine10 high per line. Stacks without an explicit spacing put
// 8 between their children, so the first row is 10 + 8 + 20 = 38 wide, and its smaller box is
// centred at (20 - 10) / 2 = 5.
const std::vector<LayoutCase> kCases = {
    {"HStackFixedChildrenDefaultSpacing",
     [] { return HStack({box("a", 10, 10), box("b", 20, 20)}).accessibilityIdentifier("s"); },
     {100, 100},
     {{"s", {0, 0, 38, 20}}, {"a", {0, 5, 10, 10}}, {"b", {18, 0, 20, 20}}}},
    {"VStackLeadingExplicitSpacing",
     [] {
         // The explicit 4 replaces the default gap, so b starts at 10 + 4 = 14, and both boxes
         // share the left edge.
         return VStack({.alignment = HorizontalAlignment::leading, .spacing = 4}, {box("a", 10, 10), box("b", 20, 20)});
     },
     {100, 100},
     {{"a", {0, 0, 10, 10}}, {"b", {0, 14, 20, 20}}}},
    {"SpacerTakesTheRestWithoutDefaultSpacingBesideIt",
     [] { return HStack({box("a", 10, 10), Spacer().accessibilityIdentifier("sp"), box("b", 10, 10)}); },
     {100, 50},
     {{"a", {0, 0, 10, 10}}, {"sp", {10, 5, 80, 0}}, {"b", {90, 0, 10, 10}}}},
    {"SpacerKeepsItsMinimumLength",
     [] {
         // The children need 60 + 20 + 30 = 110 in a space of 100. The spacer does not go below
         // its 20, so b starts at 80 and the row runs 10 past the proposal.
         return HStack({.spacing = 0}, {box("a", 60, 10), Spacer(20).accessibilityIdentifier("sp"), box("b", 30, 10)});
     },
     {100, 50},
     {{"a", {0, 0, 60, 10}}, {"sp", {60, 5, 20, 0}}, {"b", {80, 0, 30, 10}}}},
    {"LeastFlexibleChildIsSizedFirst",
     [] {
         // The flexible child comes first in the list but is sized last: the fixed box takes 30,
         // the gap 8, and 62 are left.
         return HStack(
             {View(Color::blue()).frame(std::nullopt, 10).frame({.maxWidth = infinity}).accessibilityIdentifier("flex"),
              box("fixed", 30, 10)});
     },
     {100, 50},
     {{"flex", {0, 0, 62, 10}}, {"fixed", {70, 0, 30, 10}}}},
    {"LayoutPriorityIsServedFirst",
     [] {
         // b is served first and gets the 40 it needs for one line. The 20 left for a hold 4 of
         // its 8 characters, so it takes two lines, and b is centred beside it half a line down.
         return HStack({.spacing = 0}, {text10("aaaaaaaa").accessibilityIdentifier("a"),
                                        text10("bbbbbbbb").layoutPriority(1).accessibilityIdentifier("b")});
     },
     {60, 100},
     {{"a", {0, 0, 20, 2 * kLine10}}, {"b", {20, kLine10 / 2, 40, kLine10}}}},
    {"EqualPriorityShareEvenly",
     [] {
         // Neither text can have its ideal 40, so both get 30, which is 6 characters, and wrap the
         // other two onto a second line.
         return HStack({.spacing = 0}, {text10("aaaaaaaa").accessibilityIdentifier("a"),
                                        text10("bbbbbbbb").accessibilityIdentifier("b")});
     },
     {60, 100},
     {{"a", {0, 0, 30, 2 * kLine10}}, {"b", {30, 0, 30, 2 * kLine10}}}},
    // How a stack shares its width: the least flexible child first, spacers last.
    {"TextBesideASpacerGetsItsIdealWidth",
     [] { return HStack({text10("abcdefghij").accessibilityIdentifier("t"), Spacer().accessibilityIdentifier("sp")}); },
     {100, 50},
     {{"t", {0, 0, 50, kLine10}}, {"sp", {50, kLine10 / 2, 50, 0}}}},
    {"TextBesideASpacerTakesAllButTheSpacersMinimum",
     [] {
         // On one line the text needs 11 × 5 = 55. Wrapped, it reports the width of its longest
         // line, "aa bb cc", which is 40 and not the width it was offered; the spacer takes the 10
         // that remain.
         return HStack({text10("aa bb cc dd").accessibilityIdentifier("t"), Spacer().accessibilityIdentifier("sp")});
     },
     {50, 50},
     {{"t", {0, 0, 40, 2 * kLine10}}, {"sp", {40, kLine10, 10, 0}}}},
    {"FlexibleViewBesideASpacerLeavesItItsMinimum",
     [] {
         // Both children can grow. The spacer is served last but its minimum of 12 is held back
         // first, which leaves 88 for the colour.
         return HStack({View(Color::blue()).accessibilityIdentifier("c"), Spacer(12).accessibilityIdentifier("sp")});
     },
     {100, 20},
     {{"c", {0, 0, 88, 20}}, {"sp", {88, 10, 12, 0}}}},
    {"SpacersShareWhatTheTextLeaves",
     [] {
         // The text takes its ideal 20, and the 80 that remain are split into 40 for each spacer.
         return HStack({Spacer().accessibilityIdentifier("l"), text10("abcd").accessibilityIdentifier("t"),
                        Spacer().accessibilityIdentifier("r")});
     },
     {100, 50},
     {{"l", {0, kLine10 / 2, 40, 0}}, {"t", {40, 0, 20, kLine10}}, {"r", {60, kLine10 / 2, 40, 0}}}},
    {"ShortTextKeepsItsWidthWhenTwoTextsDoNotFit",
     [] {
         // An even share would be 27.5 each. The short text needs just 10, so the long one is
         // offered 45, breaks after "bb bb bb" and reports 40.
         return HStack({.spacing = 0}, {text10("aa").accessibilityIdentifier("short"),
                                        text10("bb bb bb bb").accessibilityIdentifier("long")});
     },
     {55, 100},
     {{"short", {0, kLine10 / 2, 10, kLine10}}, {"long", {10, 0, 40, 2 * kLine10}}}},
    {"FixedFrameTextAndSpacer",
     [] {
         // The box leaves 50 for the text, which wraps to 40 and hands 10 to the spacer. The row
         // is two lines high, so its middle is at kLine10 and the box of height 10 starts 5 above
         // that.
         return HStack({.spacing = 0}, {box("f", 20, 10), text10("aa bb cc dd").accessibilityIdentifier("t"),
                                        Spacer().accessibilityIdentifier("sp")});
     },
     {70, 50},
     {{"f", {0, kLine10 - 5, 20, 10}}, {"t", {20, 0, 40, 2 * kLine10}}, {"sp", {60, kLine10, 10, 0}}}},
    {"LayoutPriorityComesBeforeTheSpacerRound",
     [] {
         // The high text is sized first and wraps to 40. At most 20 are left for the low one,
         // where "aa bb" would need 25, so it puts one word on each of four lines. The spacer is
         // last and gets 60 - 10 - 40 = 10.
         return HStack({.spacing = 0}, {text10("aa bb cc dd").accessibilityIdentifier("low"),
                                        text10("ee ff gg hh").layoutPriority(1).accessibilityIdentifier("high"),
                                        Spacer().accessibilityIdentifier("sp")});
     },
     {60, 100},
     {{"low", {0, 0, 10, 4 * kLine10}}, {"high", {10, kLine10, 40, 2 * kLine10}}, {"sp", {50, 2 * kLine10, 10, 0}}}},
    {"NegativePaddingShrinksTheFrame",
     [] { return box("c", 40, 40).padding(-5).accessibilityIdentifier("p"); },
     {100, 100},
     {{"p", {0, 0, 30, 30}}, {"c", {-5, -5, 40, 40}}}},
    {"PaddingOnEdges",
     [] { return box("c", 10, 10).padding(EdgeSet::leading() | EdgeSet::top(), 8).accessibilityIdentifier("p"); },
     {100, 100},
     {{"p", {0, 0, 18, 18}}, {"c", {8, 8, 10, 10}}}},
    {"TextWrapsAtTheProposedWidth",
     [] { return text10("hello world").accessibilityIdentifier("t"); },
     {30, 100},
     {{"t", {0, 0, 25, 2 * kLine10}}}},
    {"FixedSizeTextIgnoresTheProposedWidth",
     [] { return text10("hello world").fixedSize().accessibilityIdentifier("t"); },
     {30, 100},
     {{"t", {0, 0, 55, kLine10}}}},
    {"FixedSizeHorizontalOnly",
     [] {
         // Freeing the horizontal axis is enough to stop the wrapping: the text takes its ideal 55
         // although 30 were proposed.
         return text10("hello world").fixedSize({.horizontal = true, .vertical = false}).accessibilityIdentifier("t");
     },
     {30, 100},
     {{"t", {0, 0, 55, kLine10}}}},
    {"FixedFrameAlignsItsContent",
     [] { return box("c", 10, 10).frame(50, 30, Alignment::bottomTrailing()).accessibilityIdentifier("f"); },
     {100, 100},
     {{"f", {0, 0, 50, 30}}, {"c", {40, 20, 10, 10}}}},
    {"FlexibleFrameWithMinimumAndInfiniteMaximum",
     [] {
         // The infinite maximum lets the frame take the proposed width of 100, while the minimum
         // height of 44 wins over the proposed 20. The content is then centred vertically at (44 -
         // 10) / 2 = 17.
         return box("c", 10, 10)
             .frame({.minWidth = 0, .maxWidth = infinity, .minHeight = 44, .alignment = Alignment::leading()})
             .accessibilityIdentifier("f");
     },
     {100, 20},
     {{"f", {0, 0, 100, 44}}, {"c", {0, 17, 10, 10}}}},
    {"FlexibleFrameMaximumCapsTheProposal",
     [] { return text10("abcdefghijkl").frame({.maxWidth = 46}).accessibilityIdentifier("f"); },
     {300, 100},
     {{"f", {0, 0, 46, 2 * kLine10}}}},
    {"ZStackTopLeading",
     [] { return ZStack(Alignment::topLeading(), {box("a", 30, 20), box("b", 10, 10)}); },
     {100, 100},
     {{"a", {0, 0, 30, 20}}, {"b", {0, 0, 10, 10}}}},
    {"BackgroundGetsTheContentSize",
     [] { return box("c", 30, 20).background(View(Color::blue()).accessibilityIdentifier("bg")); },
     {100, 100},
     {{"bg", {0, 0, 30, 20}}}},
    {"OverlayAligned",
     [] { return box("c", 30, 20).overlay(box("o", 10, 10), Alignment::topTrailing()); },
     {100, 100},
     {{"o", {20, 0, 10, 10}}}},
    {"OffsetMovesOnlyTheDrawing",
     [] { return HStack({.spacing = 0}, {box("a", 10, 10).offset(5, 3), box("b", 10, 10)}); },
     {100, 100},
     {{"a", {5, 3, 10, 10}}, {"b", {10, 0, 10, 10}}}},
    {"PositionCentresTheContent",
     [] { return box("c", 10, 10).position(50, 40).accessibilityIdentifier("p"); },
     {100, 80},
     {{"p", {0, 0, 100, 80}}, {"c", {45, 35, 10, 10}}}},
    {"AspectRatioFit",
     [] { return View(Color::red()).aspectRatio(2, ContentMode::fit).accessibilityIdentifier("r"); },
     {100, 100},
     {{"r", {0, 0, 100, 50}}}},
    {"AspectRatioFill",
     [] { return View(Color::red()).aspectRatio(2, ContentMode::fill).accessibilityIdentifier("r"); },
     {100, 100},
     {{"r", {0, 0, 200, 100}}}},
    {"FirstTextBaselineAlignment",
     [] {
         // The baselines must meet: the font of 20 points has an ascender of twice kAscender10, so
         // the small text moves down by the difference, one kAscender10.
         return HStack({.alignment = VerticalAlignment::firstTextBaseline, .spacing = 0},
                       {text10("a").accessibilityIdentifier("small"),
                        Text("b").font(Font::system(20)).accessibilityIdentifier("big")});
     },
     {100, 100},
     {{"small", {0, kAscender10, 5, kLine10}}, {"big", {5, 0, 10, 2 * kLine10}}}},
    {"ViewThatFitsTakesTheFirstThatFits",
     [] {
         // The first text is 12 × 5 = 60 wide and does not fit in 40, so the second, 25 wide, is
         // shown.
         return ViewThatFits({text10("a long title").accessibilityIdentifier("long"),
                              text10("short").accessibilityIdentifier("short")});
     },
     {40, 100},
     {{"short", {0, 0, 25, kLine10}}}},
    {"ImageKeepsItsNaturalSizeUnlessResizable",
     [] {
         // The stack is as wide as the resized image, 40, and the fixed one keeps its 20 and is
         // centred at 10. Without `resizable()` the frame would not change the size of the image
         // inside it.
         return VStack(
             {.spacing = 0},
             {Image::named("a").naturalSize({20, 10}).accessibilityIdentifier("fixed"),
              Image::named("b").naturalSize({20, 10}).resizable().frame(40, 40).accessibilityIdentifier("resized")});
     },
     {100, 100},
     {{"fixed", {10, 0, 20, 10}}, {"resized", {0, 10, 40, 40}}}},
    {"AlignmentGuideMovesAChildInAVStack",
     [] {
         // The guide says which point of b lies on the shared line. That point is 10 inside b, so
         // b starts 10 to the left of a; moved to a zero origin, this gives b at 0, a at 10 and a
         // stack 30 wide.
         return VStack({.alignment = HorizontalAlignment::leading},
                       {box("a", 20, 10), box("b", 20, 10)
                                              .alignmentGuide(HorizontalAlignment::leading,
                                                              [](const ViewDimensions& d) {
                                                                  // Asking the dimensions for the same guide gives its
                                                                  // default here, 0 for the leading edge, to which 10
                                                                  // is added.
                                                                  return d[HorizontalAlignment::leading] + 10;
                                                              })})
             .accessibilityIdentifier("s");
     },
     {100, 100},
     {{"s", {0, 0, 30, 28}}, {"a", {10, 0, 20, 10}}, {"b", {0, 18, 20, 10}}}},
    {"AlignmentGuideSeenThroughPadding",
     [] {
         // The padding passes the guide on in its own coordinates: 5 inside the box becomes 10 + 5
         // = 15 inside the padded view. So a starts at 15, and the box keeps its 10 of padding on
         // the left.
         return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                       {box("a", 20, 10),
                        box("b", 20, 10)
                            .alignmentGuide(HorizontalAlignment::leading, [](const ViewDimensions&) { return 5.0; })
                            .padding(EdgeSet::leading(), 10)});
     },
     {100, 100},
     {{"a", {15, 0, 20, 10}}, {"b", {10, 10, 20, 10}}}},
    {"AlignmentGuideCentersInAnHStack",
     [] {
         // A centre guide of 0 puts the top of b on the line through the middle of a, at y = 10. b
         // then ends at 20, so the stack is no higher than a.
         return HStack({box("a", 20, 20),
                        box("b", 10, 10)
                            .alignmentGuide(VerticalAlignment::center, [](const ViewDimensions&) { return 0.0; })})
             .accessibilityIdentifier("s");
     },
     {100, 100},
     {{"s", {0, 0, 38, 20}}, {"a", {0, 0, 20, 20}}, {"b", {28, 10, 10, 10}}}},
    {"AlignmentGuidePlacesAnOverlayBadge",
     [] {
         // The badge's bottom is matched to the top of the box and its middle to the trailing
         // edge: y is 0 - 10 = -10 and x is 40 - 5 = 35. An overlay does not enlarge its content,
         // so the box stays at 40 by 40.
         return box("c", 40, 40)
             .overlay(box("badge", 10, 10)
                          .alignmentGuide(VerticalAlignment::top,
                                          [](const ViewDimensions& d) { return d[VerticalAlignment::bottom]; })
                          .alignmentGuide(HorizontalAlignment::trailing,
                                          [](const ViewDimensions& d) { return d.width / 2; }),
                      Alignment::topTrailing());
     },
     {100, 100},
     {{"c", {0, 0, 40, 40}}, {"badge", {35, -10, 10, 10}}}},
    {"AlignmentGuideInAFrame",
     [] {
         // The frame's bottom, at 30, is matched to a point 4 below the top of the box, so the box
         // starts at 26 and reaches 6 past the frame.
         return box("c", 10, 10)
             .alignmentGuide(VerticalAlignment::bottom, [](const ViewDimensions&) { return 4.0; })
             .frame(30, 30, Alignment::bottomLeading());
     },
     {100, 100},
     {{"c", {0, 26, 10, 10}}}},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits, as GoogleTest requires for parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The sweep starts below the fixed width on purpose: at 0, 10 and 20 nothing is left and the
// flexible boxes must be 0 wide, not negative.
TEST(LayoutTest, HStackSweepOverProposedWidth) {
    // Two flexible boxes and a fixed one: the fixed one keeps 20, the others share the rest.
    for (int width = 0; width <= 100; width += 10) {
        SCOPED_TRACE(width);
        ViewHost host(HStack({.spacing = 0}, {View(Color::red()).accessibilityIdentifier("a"), box("f", 20, 10),
                                              View(Color::red()).accessibilityIdentifier("b")}),
                      fixedOptions({CGFloat(width), 10}));
        // At width 50, for example, 30 are left and each flexible box gets 15.
        const CGFloat share = std::max(0.0, (width - 20) / 2.0);
        EXPECT_TRUE(nearlyEqual(frameOf(host, "a").size.width, share));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "b").size.width, std::max(0.0, width - 20 - share)));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "f").size.width, 20));
    }
}

// Every scale between 0.5 and 0.8 would fit the 50 point text into 40, so a width of 40 shows that
// the largest of them was taken.
TEST(LayoutTest, MinimumScaleFactorChoosesTheLargestSizeThatFits) {
    ViewHost host(text10("abcdefghij").lineLimit(1).minimumScaleFactor(0.5).accessibilityIdentifier("t"),
                  fixedOptions({40, 100}));
    const CGRect f = frameOf(host, "t");
    EXPECT_NEAR(f.size.width, 40, 1e-3);  // 10 characters at 0.8 × 10 pt
    EXPECT_NEAR(f.size.height, kLine10 * 0.8, 1e-3);
}

// Fitting 50 into 20 would need a scale of 0.4, below the limit of 0.5. The scale stops there, so
// the height is half a line while the width is cut to the proposal.
TEST(LayoutTest, MinimumScaleFactorStopsAtItsLimit) {
    ViewHost host(text10("abcdefghij").lineLimit(1).minimumScaleFactor(0.5).accessibilityIdentifier("t"),
                  fixedOptions({20, 100}));
    const CGRect f = frameOf(host, "t");
    EXPECT_NEAR(f.size.width, 20, 1e-9);  // truncated at half size
    EXPECT_NEAR(f.size.height, kLine10 * 0.5, 1e-6);
}

TEST(LayoutTest, AShrunkTextIsDrawnInAllTheLinesItsFrameHolds) {
    struct Case {
        const char* name;
        int lineLimit;
        const char* text;
        int lines;
    };
    // 40 points: 8 characters a line at 10 points; each text needs one line more than its limit there.
    const Case cases[] = {
        {"two_lines", 2, "aaaa bbbb cccc", 2},
        {"three_lines", 3, "aaaa bbbb cccc dddd eeee", 3},
    };
    // Two words with their space are 9 characters, or 45 points, so they share a line once the
    // scale is at most 40 / 45, about 0.89. The words then fall into lines of two: two lines for
    // three words, three lines for five.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(text10(c.text).lineLimit(c.lineLimit).minimumScaleFactor(0.5).accessibilityIdentifier("t"),
                      fixedOptions({40, 100}));
        const auto text = host.root().findIdentifier("t");
        ASSERT_TRUE(text);
        const CGRect f = *text->frame();
        // The frame comes from layout and this from drawing. Comparing the two catches a text that
        // was measured at one scale and drawn at another.
        const auto drawn = host.root().findText(c.text)->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_LT(drawn->scale, 1);
        // Drawn in its frame at the smaller size, the text keeps the lines the frame was made for.
        EXPECT_EQ(drawn->measurement.lineCount, c.lines);
        EXPECT_FALSE(drawn->measurement.truncated);
        // The height is checked with the scale used for drawing, so the frame must have been
        // computed with that same scale.
        EXPECT_NEAR(f.size.height, c.lines * kLine10 * drawn->scale, 1e-3);
    }
}

// The rejected child remains findable in the tree but is not live, and `texts()` leaves it out.
// Code that walks the tree therefore has to ask `isLive()` to know what is shown.
TEST(LayoutTest, ViewThatFitsLeavesOtherChildrenOut) {
    ViewHost host(ViewThatFits({text10("a long title"), text10("short")}), fixedOptions({40, 100}));
    EXPECT_FALSE(host.root().findText("a long title")->isLive());
    EXPECT_TRUE(host.root().findText("short")->isLive());
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"short"});
}

// A text whose body counts its evaluations.
struct CountedText {
    // Shared, so that copies of the view made by the host still count into the counter the test
    // holds.
    std::shared_ptr<int> bodies;
    std::string text;
    View body(Context&) const {
        ++*bodies;
        return text10(text);
    }
};

// The candidates are 60, 30 and 5 wide. They are tried in order and trying stops at the first that
// fits, so the bodies after it must not have been evaluated at all.
TEST(LayoutTest, ViewThatFitsBuildsOnlyTheCandidatesItTries) {
    struct Case {
        CGFloat width;
        const char* shown;
        std::vector<bool> built;
    };
    const Case cases[] = {
        {80, "a long title", {true, false, false}},
        {40, "medium", {true, true, false}},
        {10, "s", {true, true, true}},
        {2, "s", {true, true, true}},  // nothing fits: the last, once every candidate is tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<std::shared_ptr<int>> bodies;
        std::vector<View> candidates;
        for (const char* text : {"a long title", "medium", "s"}) {
            // Each candidate gets its own counter, in the order of the candidates, so that the
            // flags below line up with `built` in the table.
            bodies.push_back(std::make_shared<int>(0));
            candidates.push_back(View(CountedText{bodies.back(), text}));
        }
        ViewHost host(ViewThatFits(std::move(candidates), {.horizontal = true, .vertical = false}),
                      fixedOptions({c.width, 100}));
        EXPECT_EQ(host.root().texts(), std::vector<std::string>{c.shown});
        std::vector<bool> built;
        // Asks whether a body ran and not how often, as measuring and showing a candidate may
        // evaluate it more than once.
        for (const auto& count : bodies) built.push_back(*count > 0);
        EXPECT_EQ(built, c.built);
    }
}

// Padding of 10 on every side leaves 80 by 40 of the 100 by 60. The named space is attached
// outside the padding, so in "card" the reader starts at (10, 10), while in its own local space it
// starts at zero.
TEST(LayoutTest, GeometryReaderSeesItsSizeAndFrames) {
    std::optional<GeometryProxy> seen;
    View v = VStack({GeometryReader([&](const GeometryProxy& p) {
                 // Keeps a copy of the latest proxy, so its size and frames can be asked for after
                 // the host has finished its layout.
                 seen = p;
                 return View(Color::red());
             })})
                 .padding(10)
                 .coordinateSpace("card");
    ViewHost host(v, fixedOptions({100, 60}));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->size(), (CGSize{80, 40}));
    EXPECT_EQ(seen->frame(CoordinateSpace::global()), (CGRect{10, 10, 80, 40}));
    EXPECT_EQ(seen->frame(CoordinateSpace::local()), (CGRect{0, 0, 80, 40}));
    EXPECT_EQ(seen->frame(CoordinateSpace::named("card")), (CGRect{10, 10, 80, 40}));
}

// Puts its subviews side by side along the bottom edge, with each one's Gap value before it. Its
// cache is a shared counter and `makes` counts how often a cache is created, which lets the test
// tell a kept cache from a new one.
struct Columns final : Layout {
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews s, std::any& cache) const override {
        // The cast names the exact type that makeCache returns; with another type in the cache
        // std::any_cast would throw.
        ++*std::any_cast<std::shared_ptr<int>>(cache);
        CGFloat w = 0, h = 0;
        for (const auto& v : s) {
            // Subviews are measured with an empty proposal here and again in placeSubviews, so
            // both passes work with the same widths.
            const CGSize c = v.sizeThatFits({});
            w += c.width;
            h = std::max(h, c.height);
        }
        (void)p;
        return {w, h};
    }
    void placeSubviews(const CGRect& b, const ProposedViewSize&, LayoutSubviews s, std::any&) const override {
        CGFloat x = b.origin.x;
        for (const auto& v : s) {
            const CGFloat gap = v.layoutValue<Gap>();
            // The anchor is the subview's bottom leading corner, so views of different heights all
            // stand on the lower edge of the bounds.
            v.place({x + gap, b.maxY()}, UnitPoint::bottomLeading());
            x += gap + v.sizeThatFits({}).width;
        }
    }
    std::any makeCache(LayoutSubviews) const override {
        // The method is const, so the count is kept behind a pointer.
        ++*makes;
        return std::make_shared<int>(0);
    }
    struct Gap {
        using Value = CGFloat;
        // A subview that sets no gap, like "a" in the test, is placed with 0.
        static Value defaultValue() { return 0; }
    };
    std::shared_ptr<int> makes = std::make_shared<int>(0);
};

// The layout is 20 high. a is 10 high and stands on the bottom, so it starts at y = 10; b comes
// after 10 of width and its gap of 5, at x = 15.
TEST(LayoutTest, CustomLayoutPlacesWithLayoutValuesAndKeepsItsCache) {
    auto layout = std::make_shared<Columns>();
    ViewHost host(CustomLayout(layout, {box("a", 10, 10), box("b", 10, 20).layoutValue<Columns::Gap>(5)}),
                  fixedOptions({100, 100}));
    EXPECT_EQ(frameOf(host, "a"), (CGRect{0, 10, 10, 10}));
    EXPECT_EQ(frameOf(host, "b"), (CGRect{15, 0, 10, 20}));
    // A second round with the same root view must reuse the cache, so `makes` stays at 1.
    host.update();
    host.layout();
    EXPECT_EQ(*layout->makes, 1);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

using namespace testing;

// Changes the direction through the environment, so it holds for v and what lies below it until an
// inner view sets it again.
View rightToLeft(View v) {
    return v.transformEnvironment([](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::rightToLeft; });
}
View leftToRight(View v) {
    return v.transformEnvironment([](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::leftToRight; });
}

// Like LayoutCase but without a proposal: these rows are all laid out in 100 by 100.
struct DirectionCase {
    const char* name;
    std::function<View()> view;
    std::vector<std::pair<std::string, CGRect>> expected;
};

// Mirroring happens within the width of the view that was turned, not within the host's 100: the
// first row is 30 wide, so a, the first child, is at 30 - 10 = 20 and b at 0.
TEST(LayoutTest, RightToLeftMirrorsFramesWithinTheirSubtree) {
    const std::vector<DirectionCase> cases = {
        {"HStackRunsFromTheRight",
         [] { return rightToLeft(HStack({.spacing = 0}, {box("a", 10, 10), box("b", 20, 20)})); },
         {{"a", {20, 5, 10, 10}}, {"b", {0, 0, 20, 20}}}},
        {"LeadingPaddingIsOnTheRight",
         [] { return rightToLeft(box("c", 10, 10).padding(EdgeSet::leading(), 8)); },
         {{"c", {0, 0, 10, 10}}}},
        {"LeadingFrameAlignmentIsTheRightEdge",
         [] { return rightToLeft(box("c", 10, 10).frame(40, 10, Alignment::leading())); },
         {{"c", {30, 0, 10, 10}}}},
        {"InnerLeftToRightSubtreeKeepsItsOrder",
         [] {
             // The outer stack puts a at the right and the inner stack at x = 0. Inside the inner
             // one the order is left to right again, so b comes before c.
             return rightToLeft(
                 HStack({.spacing = 0},
                        {box("a", 10, 10), leftToRight(HStack({.spacing = 0}, {box("b", 10, 10), box("c", 10, 10)}))}));
         },
         {{"a", {20, 0, 10, 10}}, {"b", {0, 0, 10, 10}}, {"c", {10, 0, 10, 10}}}},
        {"OverlaysFollowTheirContent",
         [] { return rightToLeft(box("c", 40, 40).overlay(box("o", 10, 10), Alignment::topLeading())); },
         {{"c", {0, 0, 40, 40}}, {"o", {30, 0, 10, 10}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(c.view(), fixedOptions({100, 100}));
        for (const auto& [id, rect] : c.expected) {
            const CGRect f = frameOf(host, id);
            EXPECT_TRUE(nearlyEqual(f, rect)) << id << " got " << f << " want " << rect;
        }
    }
}

// With the direction set on the host the first button is drawn on the right, at x = 10 to 20. A
// tap at x = 5 must reach the second one, which shows that hit testing uses the mirrored frames
// too.
TEST(LayoutTest, RightToLeftHostEnvironmentMirrorsTheWholeTreeAndHitTesting) {
    EnvironmentValues env;
    env.layoutDirection = LayoutDirection::rightToLeft;
    int tapped = 0;
    ViewHost host(HStack({.spacing = 0}, {Button([&] { tapped = 1; }, box("a", 10, 10)),
                                          Button([&] { tapped = 2; }, box("b", 10, 10))}),
                  fixedOptions({100, 100}, env));
    EXPECT_TRUE(nearlyEqual(frameOf(host, "a"), CGRect(10, 0, 10, 10)));
    ASSERT_TRUE(host.tap({5, 5}));
    EXPECT_EQ(tapped, 2);
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

using namespace testing;

// Both candidates set the preference, so a published list with just the chosen name shows that the
// rejected one adds nothing. At 40 points the long title, 60 wide on one line, breaks into "a
// long" and "title".
TEST(LayoutTest, ViewThatFitsChecksOnlyItsAxesAndOnlyTheChosenChildPublishes) {
    struct Shown {
        using Value = std::vector<std::string>;
        static Value defaultValue() { return {}; }
        // Appends the later values to the earlier ones, so a second publisher would show up as an
        // extra entry and not replace the first.
        static void reduce(Value& v, const std::function<Value()>& next) {
            auto n = next();
            v.insert(v.end(), n.begin(), n.end());
        }
    };
    struct Case {
        const char* description;
        // The first flag is horizontal, the second vertical. A proposal of height 5 is lower than
        // one line, so the horizontal rows pass only if the height is ignored.
        FitAxes axes;
        ProposedViewSize proposal;
        const char* chosen;
    };
    const Case cases[] = {
        {"vertical: the long title wraps to two lines, too tall", {false, true}, {40, 15}, "short"},
        {"vertical: two lines fit", {false, true}, {40, 30}, "a long title"},
        {"horizontal: ideal width too wide; heights are not checked", {true, false}, {40, 5}, "short"},
        {"horizontal: wide enough", {true, false}, {60, 5}, "a long title"},
        {"nothing fits: the last", {true, true}, {10, 5}, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Created before the host, so that work the host puts on the main queue can be run by the
        // test.
        Dispatch::MainQueueTestScope scope;
        std::vector<std::string> published;
        auto item = [](const char* s) { return text10(s).preference<Shown>({s}); };
        ViewHost host(ViewThatFits({item("a long title"), item("short")}, c.axes)
                          .onPreferenceChange<Shown>([&](const Shown::Value& v) { published = v; }),
                      fixedOptions(c.proposal));
        // Runs the queued work to its end before `published` is read, since a preference change
        // may be delivered through the queue.
        scope.queue().runUntilIdle();
        EXPECT_EQ(host.root().texts(), std::vector<std::string>{c.chosen});
        EXPECT_EQ(published, std::vector<std::string>{c.chosen});
    }
}

// Makes the cache visible in the frame: the width is the number held in the cache and the height
// is the current number of subviews. A new cache holds the count, an updated one a hundred times
// the count, so the width tells which of the two methods ran last.
struct CountingCache final : Layout {
    CGSize sizeThatFits(const ProposedViewSize&, LayoutSubviews s, std::any& cache) const override {
        // The cache must hold a std::size_t exactly, or the cast throws; makeCache and updateCache
        // both have to keep to that type.
        return {static_cast<CGFloat>(std::any_cast<std::size_t>(cache)), static_cast<CGFloat>(s.size())};
    }
    void placeSubviews(const CGRect& b, const ProposedViewSize&, LayoutSubviews s, std::any&) const override {
        for (const auto& v : s) v.place(b.origin);
    }
    std::any makeCache(LayoutSubviews s) const override { return s.size(); }
    void updateCache(std::any& cache, LayoutSubviews s) const override {
        ++*updates;
        cache = s.size() * 100;
    }
    std::shared_ptr<int> updates = std::make_shared<int>(0);
};

TEST(LayoutTest, CustomLayoutCacheIsUpdatedWhenItsSubviewsChange) {
    // The subviews by their ids and their side; the cache is made for the first list and updated only
    // when the next one differs (one more, one fewer, one other, the same ones in another order, the
    // same ones evaluated anew with another size).
    struct Case {
        const char* description;
        // In the row with {1, 2} and {12} the digits read the same when joined, so a comparison of
        // joined identifiers without a separator would miss the change.
        std::vector<int> first, next;
        int updates;
        CGFloat nextSide = 1;
    };
    const Case cases[] = {
        {"the same subviews", {0, 1}, {0, 1}, 0},
        {"one more at the end", {0, 1}, {0, 1, 2}, 1},
        {"the last one gone", {0, 1, 2}, {0, 1}, 1},
        {"another last one", {0, 1}, {0, 2}, 1},
        {"the same ones reordered", {0, 1}, {1, 0}, 1},
        {"an id that extends an earlier one", {1, 2}, {12}, 1},
        {"the same subviews with another size", {0, 1}, {0, 1}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto layout = std::make_shared<CountingCache>();
        auto make = [&](const std::vector<int>& ids, CGFloat side) {
            // Both root views share one layout object, so its counter covers the whole case, and
            // the differences come from the subviews alone.
            return CustomLayout(layout, {ForEach(
                                            ids, [](int i) { return ViewID(i); },
                                            [side](int i) { return box(std::to_string(i), side, side); })})
                .accessibilityIdentifier("l");
        };
        ViewHost host(make(c.first, 1), fixedOptions({100, 100}));
        // After the first layout the cache holds the plain count, so width and height are equal.
        EXPECT_EQ(frameOf(host, "l").size,
                  (CGSize{static_cast<CGFloat>(c.first.size()), static_cast<CGFloat>(c.first.size())}));
        host.update();
        // An update with nothing changed must leave the cache alone; without this check a needless
        // call here would be mixed with the one counted below.
        EXPECT_EQ(*layout->updates, 0);
        host.setRootView(make(c.next, c.nextSide));
        host.update();
        EXPECT_EQ(*layout->updates, c.updates);
        // Going from {0, 1} to {0, 1, 2} gives 300 by 3: the width comes from the updated cache.
        // In the row without an update the width is still the first count, 2.
        const auto width = static_cast<CGFloat>(c.updates ? c.next.size() * 100 : c.first.size());
        EXPECT_EQ(frameOf(host, "l").size, (CGSize{width, static_cast<CGFloat>(c.next.size())}));
    }
}

TEST(LayoutTest, AModifiersAttachedViewsAreItsOwnEachTimeTheHostEvaluatesAgain) {
    // The lists of attached views are reused from one tree to the next: each must hold exactly the
    // views of its own modifier, wherever the tree before had more, fewer or none.
    const std::function<View()> trees[] = {
        [] { return box("a", 10, 10).background(Color::red()).overlay(Color::blue()); },
        [] { return HStack({box("a", 10, 10).overlay(box("o", 2, 2)), box("b", 10, 10)}); },
        [] { return box("a", 10, 10).background(VStack({box("x", 1, 1), box("y", 1, 1)})); },
        [] { return box("a", 10, 10).padding(2); },
        [] { return box("a", 10, 10).background(Color::red()).overlay(Color::blue()); },
    };
    ViewHost host(trees[0](), fixedOptions({100, 100}));
    // The first pass sets a tree equal to the one the host was built with, so reuse between equal
    // trees is covered as well as growth, shrinking and the step to a tree without attachments.
    for (const auto& tree : trees) {
        host.setRootView(tree());
        host.update();
        std::size_t attached = 0;
        for (const ViewRef& r : host.root().findAll([](const ViewRef&) { return true; })) {
            for (const AppliedModifier& m : r.element().modifiers()) {
                // Stops at the first mismatch, because a list of the wrong length would make the
                // parent checks below meaningless.
                ASSERT_EQ(m.attachments.size(), m.modifier->attachments().size()) << m.modifier->name();
                // An attached view has the element that carries the modifier as its parent; an
                // entry left from an earlier tree would point elsewhere.
                for (const Element* a : m.attachments) EXPECT_EQ(a->parent(), &r.element());
                attached += m.attachments.size();
            }
        }
        // Guards against a test that passes by checking nothing: each tree must have at least one
        // attached view. The padded box at index 3 has none, so it gets 1 added; the loop variable
        // is a reference, which is what makes the address comparison work.
        EXPECT_GT(attached + (&tree == &trees[3] ? 1 : 0), 0u);
    }
}

}  // namespace
}  // namespace DeclarativeUI
