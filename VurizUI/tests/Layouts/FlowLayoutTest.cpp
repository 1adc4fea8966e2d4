/*
 * Runs `FlowLayout` over fake children with scripted sizes and compares the resulting size and
 * frames with worked-out values. Children are wrapped in a list, a cache is built from that list
 * for the layout's axis, and the same cache then serves `sizeThatFits` and `placeSubviews`. Each
 * fake counts its measurements and remembers its last placement, which is how the tests read
 * results back. A table of cases covers the geometry of rows, and single tests cover empty input,
 * odd origins, the vertical axis and the cache's memo.
 */
#include "VurizUI/Layouts/FlowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VurizUI {
namespace {

using DeclarativeUI::HorizontalAlignment;
using DeclarativeUI::VerticalAlignment;

constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();

// A child that is `ideal` wide when nothing is proposed and never narrower than `minWidth` nor wider
// than `maxWidth`; its height is fixed. It counts its measurements and records its placement.
struct FakeChild final : FlowSubview {
    CGSize ideal;
    CGFloat minWidth;
    CGFloat maxWidth;
    double layoutPriority = 0;
    ViewSpacing preferences = ViewSpacing::zero();
    bool gapAllowed = true;

    // These three are mutable because the layout sees its children through const references and
    // the overrides that record into them are const.
    mutable int measurements = 0;
    // Empty until the layout places the child, which lets `frameOf` tell an unplaced child from
    // one placed at zero.
    mutable std::optional<CGRect> placed;
    mutable ProposedViewSize placedProposal;

    double priority() const override { return layoutPriority; }
    ViewSpacing spacing() const override { return preferences; }
    bool leadingSpaceEnabled() const override { return gapAllowed; }
    // Counts size requests only (guides and placement do not go through the memo).
    CGSize sizeThatFits(const ProposedViewSize& p) const override {
        ++measurements;
        return size(p);
    }
    FlowDimensions dimensions(const ProposedViewSize& p) const override {
        const CGSize s = size(p);
        return {s.width, s.height};
    }
    void place(CGPoint position, UnitPoint anchor, const ProposedViewSize& p) const override {
        // Since the anchor is expected to be top-leading, `position` is the frame's origin and can
        // be stored without any offset.
        EXPECT_EQ(anchor, UnitPoint::topLeading());
        placed = CGRect(position, size(p));
        placedProposal = p;
    }
    CGSize size(const ProposedViewSize& p) const {
        // A child with ideal 150, minimum 60 and maximum 150 answers 100 to a proposed 100, 60 to
        // a proposed 20 and 150 when no width is proposed. An infinite proposal gives the maximum.
        // The proposed height is ignored.
        return {p.width ? std::clamp(*p.width, minWidth, maxWidth) : ideal.width, ideal.height};
    }
};

// A rigid child: always exactly w × h.
std::shared_ptr<FakeChild> rigid(CGFloat w, CGFloat h) {
    auto c = std::make_shared<FakeChild>();
    c->ideal = {w, h};
    c->minWidth = w;
    c->maxWidth = w;
    return c;
}

// A text-like child: ideal `w`, shrinks to `min`, never grows.
std::shared_ptr<FakeChild> shrinking(CGFloat w, CGFloat min, CGFloat h) {
    auto c = rigid(w, h);
    c->minWidth = min;
    return c;
}

class Children final : public FlowSubviews {
public:
    // The pointers are shared, not the children copied, so counts and placements end up in the
    // same objects the test case holds.
    explicit Children(std::vector<std::shared_ptr<FakeChild>> c) : children(std::move(c)) {}
    std::size_t size() const override { return children.size(); }
    const FlowSubview& operator[](std::size_t i) const override { return *children[i]; }
    int measurements() const {
        int n = 0;
        for (const auto& c : children) n += c->measurements;
        return n;
    }
    std::vector<std::shared_ptr<FakeChild>> children;
};

// Turns an alignment into the function the layout calls, which reads that guide's position from a
// child's dimensions.
FlowLayout::Guide horizontalGuide(HorizontalAlignment a) {
    return [a](const FlowDimensions& d) { return d[a]; };
}
FlowLayout::Guide verticalGuide(VerticalAlignment a) {
    return [a](const FlowDimensions& d) { return d[a]; };
}

// A missing spacing makes the layout take that gap from the children's own spacing preferences.
// For the horizontal axis `h` lines up whole rows with each other and `v` lines up children within
// a row, so a test that changes the axis has to replace both guides.
FlowLayout flow(std::optional<CGFloat> itemSpacing, std::optional<CGFloat> lineSpacing,
                HorizontalAlignment h = HorizontalAlignment::leading, VerticalAlignment v = VerticalAlignment::top) {
    return {.axis = Axis::horizontal,
            .itemSpacing = itemSpacing,
            .lineSpacing = lineSpacing,
            .alignmentOnBreadth = horizontalGuide(h),
            .alignmentOnDepth = verticalGuide(v)};
}

// Sizes and places the children for `width` × unspecified at `origin`; returns the flow's size.
CGSize layOut(const FlowLayout& layout, Children& children, std::optional<CGFloat> width, CGPoint origin = {}) {
    // A fresh cache for each call keeps measurements of one layout out of the next. Both steps get
    // the same proposal, and the bounds are exactly the size the first step returned, so placing
    // sees the rows that sizing found.
    FlowLayoutCache cache(children, layout.axis);
    const ProposedViewSize p{width, std::nullopt};
    const CGSize size = layout.sizeThatFits(p, children, cache);
    layout.placeSubviews(CGRect(origin, size), p, children, cache);
    return size;
}

CGRect frameOf(const Children& children, std::size_t i) {
    const auto& placed = children.children[i]->placed;
    if (!placed) {
        // A fatal assertion can only be used in a function that returns void, so this records a
        // failure and hands back an empty rectangle for the caller to compare.
        ADD_FAILURE() << "child " << i << " not placed";
        return {};
    }
    return *placed;
}

struct PlacementCase {
    std::string name;
    FlowLayout layout;
    std::vector<std::shared_ptr<FakeChild>> children;
    std::optional<CGFloat> width;
    CGSize expectedSize;
    // One frame for each child, in child order; the test loops over this list and not over the
    // children.
    std::vector<CGRect> expectedFrames;
};

class FlowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FlowPlacementTest, SizesAndPlaces) {
    const PlacementCase& c = GetParam();
    Children children(c.children);
    EXPECT_EQ(layOut(c.layout, children, c.width), c.expectedSize);
    for (std::size_t i = 0; i < c.expectedFrames.size(); ++i) {
        EXPECT_EQ(frameOf(children, i), c.expectedFrames[i]) << "child " << i;
    }
}

// This and the next two helpers change the child they are given and return the same pointer, so
// they can wrap a factory call inside a case's list. The cases below give the spacing as top,
// leading, bottom, trailing.
std::shared_ptr<FakeChild> withSpacing(std::shared_ptr<FakeChild> c, ViewSpacing s) {
    c->preferences = s;
    return c;
}
std::shared_ptr<FakeChild> withoutGap(std::shared_ptr<FakeChild> c) {
    c->gapAllowed = false;
    return c;
}
std::shared_ptr<FakeChild> withPriority(std::shared_ptr<FakeChild> c, double p) {
    c->layoutPriority = p;
    return c;
}
// Ideal and minimum both stay at `w`, so the child is `w` wide when nothing is proposed and grows
// only when offered more. `growing(10, 30, 10)` becomes 30 wide in the case without a proposed
// width, which lays children out at their upper bounds.
std::shared_ptr<FakeChild> growing(CGFloat w, CGFloat max, CGFloat h) {
    auto c = rigid(w, h);
    c->maxWidth = max;
    return c;
}

// Cases are built on demand: the children record their placement, so each run needs fresh ones.
std::vector<PlacementCase> placementCases() {
    // In the first three cases 40 + 8 + 30 = 78 fits into 100, but another 8 + 50 would make 136,
    // so the third child starts a row at 20 + 4 = 24 and the total height is 34. Centred, that row
    // starts at (78 - 50) / 2 = 14, and the first child drops by (20 - 10) / 2 = 5. In the
    // priority case two children of at least 10 leave 40 of 60 spare, and the one with priority 1
    // takes it all, giving 10 and 50.
    return {
        {.name = "WrapsWithFixedGapsTopAligned",
         .layout = flow(8, 4),
         .children = {rigid(40, 10), rigid(30, 20), rigid(50, 10)},
         .width = 100,
         .expectedSize = {78, 34},
         .expectedFrames = {{0, 0, 40, 10}, {48, 0, 30, 20}, {0, 24, 50, 10}}},
        {.name = "CentreGuidesCentreRowsAgainstTheWidestRowAndChildrenInTheirRow",
         .layout = flow(8, 4, HorizontalAlignment::center, VerticalAlignment::center),
         .children = {rigid(40, 10), rigid(30, 20), rigid(50, 10)},
         .width = 100,
         .expectedSize = {78, 34},
         .expectedFrames = {{0, 5, 40, 10}, {48, 0, 30, 20}, {14, 24, 50, 10}}},
        {.name = "TrailingAndBottomGuides",
         .layout = flow(8, 4, HorizontalAlignment::trailing, VerticalAlignment::bottom),
         .children = {rigid(40, 10), rigid(30, 20), rigid(50, 10)},
         .width = 100,
         .expectedSize = {78, 34},
         .expectedFrames = {{0, 10, 40, 10}, {48, 0, 30, 20}, {28, 24, 50, 10}}},
        {.name = "ZeroHeightChildSitsAtTheTopOfItsRow",
         .layout = flow(0, 0, HorizontalAlignment::leading, VerticalAlignment::bottom),
         .children = {rigid(10, 0), rigid(10, 20)},
         .width = 100,
         .expectedSize = {20, 20},
         .expectedFrames = {{0, 0, 10, 0}, {10, 0, 10, 20}}},
        {.name = "NoProposedWidthGivesOneRowAtUpperBounds",
         .layout = flow(5, 5),
         .children = {growing(10, 30, 10), rigid(20, 10), shrinking(40, 10, 10)},
         .width = std::nullopt,
         .expectedSize = {100, 10},
         .expectedFrames = {{0, 0, 30, 10}, {35, 0, 20, 10}, {60, 0, 40, 10}}},
        {.name = "TooWideChildShrinksToTheRow",
         .layout = flow(8, 4),
         .children = {rigid(20, 10), shrinking(150, 60, 10)},
         .width = 100,
         .expectedSize = {100, 24},
         .expectedFrames = {{0, 0, 20, 10}, {0, 14, 100, 10}}},
        {.name = "ChildThatCannotShrinkOverflowsOnARowOfItsOwn",
         .layout = flow(8, 4),
         .children = {rigid(20, 10), rigid(150, 10), rigid(20, 10)},
         .width = 100,
         .expectedSize = {150, 38},
         .expectedFrames = {{0, 0, 20, 10}, {0, 14, 150, 10}, {0, 28, 20, 10}}},
        {.name = "ChildRefusingAGapGetsNone",
         .layout = flow(8, 4),
         .children = {rigid(20, 10), withoutGap(rigid(20, 10)), rigid(20, 10)},
         .width = 100,
         .expectedSize = {68, 10},
         .expectedFrames = {{0, 0, 20, 10}, {20, 0, 20, 10}, {48, 0, 20, 10}}},
        {.name = "GapFromThePreviousChildEvenAcrossARowBreak",
         // B's gap (30) does not fit, so B starts row 2; C's gap comes from B (2), not from A.
         .layout = flow(std::nullopt, 0),
         .children = {withSpacing(rigid(50, 10), {0, 0, 0, 30}), withSpacing(rigid(40, 10), {0, 30, 0, 2}),
                      withSpacing(rigid(20, 10), {0, 10, 0, 10})},
         .width = 100,
         .expectedSize = {62, 20},
         .expectedFrames = {{0, 0, 50, 10}, {0, 10, 40, 10}, {42, 10, 20, 10}}},
        {.name = "RowGapFromTheLaterRowsPreferencesToTheEarlierRows",
         // Rows: {A} then {B, C}. The later row (top 5, bottom 4) is asked for its distance to the
         // earlier one (top 6, bottom 9): min(4, 6) = 4.
         .layout = flow(0, std::nullopt),
         .children = {withSpacing(rigid(60, 10), {6, 0, 9, 0}), withSpacing(rigid(50, 10), {3, 0, 4, 0}),
                      withSpacing(rigid(10, 10), {5, 0, 1, 0})},
         .width = 100,
         .expectedSize = {60, 24},
         .expectedFrames = {{0, 0, 60, 10}, {0, 14, 50, 10}, {50, 14, 10, 10}}},
        {.name = "SpareWidthToTheHigherPriority",
         .layout = flow(0, 0),
         .children = {growing(10, 100, 10), withPriority(growing(10, 100, 10), 1)},
         .width = 60,
         .expectedSize = {60, 10},
         .expectedFrames = {{0, 0, 10, 10}, {10, 0, 50, 10}}},
    };
}

// The case name becomes part of the test's name, so names must be unique and made of letters and
// digits, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(FlowLayout, FlowPlacementTest, ::testing::ValuesIn(placementCases()),
                         [](const auto& info) { return info.param.name; });

TEST(FlowLayout, NoChildrenNoSizeNothingPlaced) {
    Children none({});
    FlowLayoutCache cache(none, Axis::horizontal);
    EXPECT_EQ(flow(8, 4).sizeThatFits({100, 100}, none, cache), (CGSize{0, 0}));
    flow(8, 4).placeSubviews({0, 0, 100, 100}, {100, 100}, none, cache);
    // Both calls were given a proposal, yet none is remembered: with no children there is nothing
    // to lay out or to cache.
    EXPECT_TRUE(cache.recentLayoutProposals.empty());
}

TEST(FlowLayout, NaNBoundsOriginCountsAsZero) {
    Children children({rigid(40, 10), rigid(30, 20)});
    const FlowLayout layout = flow(8, 4);
    FlowLayoutCache cache(children, Axis::horizontal);
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    // Placing without sizing first also works: the rows are worked out from the proposal with the
    // same cache. A NaN origin would otherwise spread into every position by addition. Counted as
    // zero, it leaves the second child at 40 + 8 = 48.
    layout.placeSubviews({nan, nan, 78, 20}, {100, std::nullopt}, children, cache);
    EXPECT_EQ(frameOf(children, 0), (CGRect{0, 0, 40, 10}));
    EXPECT_EQ(frameOf(children, 1), (CGRect{48, 0, 30, 20}));
}

TEST(FlowLayout, PlacesFromTheBoundsOriginAndProposesTheRowHeight) {
    Children children({rigid(40, 10), rigid(30, 20)});
    layOut(flow(8, 4), children, 100, {7, 9});
    EXPECT_EQ(frameOf(children, 0), (CGRect{7, 9, 40, 10}));
    // The child is offered its own width and the height of its row, 20 from its taller neighbour,
    // although it stays 10 high. The bounds origin moves its frame but has no part in the
    // proposal.
    EXPECT_EQ(children.children[0]->placedProposal, (ProposedViewSize{40, 20}));
}

TEST(FlowLayout, VerticalAxisStacksChildrenDownThenWrapsIntoColumns) {
    Children children({rigid(10, 40), rigid(20, 30), rigid(10, 50)});
    FlowLayout layout = flow(8, 4);
    layout.axis = Axis::vertical;
    // Along the vertical axis the breadth runs down and the depth runs across, so the vertical
    // guide now goes to the breadth and the horizontal one to the depth.
    layout.alignmentOnBreadth = verticalGuide(VerticalAlignment::top);
    layout.alignmentOnDepth = horizontalGuide(HorizontalAlignment::leading);
    FlowLayoutCache cache(children, Axis::vertical);
    const ProposedViewSize p{std::nullopt, 100};
    // The first column holds 40 + 8 + 30 = 78. Another 8 + 50 would pass 100, so the third child
    // opens a column at 20 + 4 = 24, and the total width is 24 + 10 = 34.
    EXPECT_EQ(layout.sizeThatFits(p, children, cache), (CGSize{34, 78}));
    layout.placeSubviews({0, 0, 34, 78}, p, children, cache);
    EXPECT_EQ(frameOf(children, 1), (CGRect{0, 48, 20, 30}));
    EXPECT_EQ(frameOf(children, 2), (CGRect{24, 0, 10, 50}));
}

TEST(FlowLayout, MemoisesMeasurementsForEightProposalsAndFlushesOnTheNinth) {
    // The wide child does not fit any of these widths, so each new width measures it.
    Children children({shrinking(500, 10, 10), rigid(10, 10)});
    const FlowLayout layout = flow(8, 4);
    FlowLayoutCache cache(children, Axis::horizontal);
    // Sizes and places under one proposal, as a real layout pass would. The two steps together add
    // a single entry to the list of recent proposals.
    auto request = [&](CGFloat width) {
        const ProposedViewSize p{width, 100};
        const CGSize size = layout.sizeThatFits(p, children, cache);
        layout.placeSubviews(CGRect({0, 0}, size), p, children, cache);
    };

    // Building the cache already measures each child, so that count is taken as the baseline and
    // subtracted below.
    const int afterCache = children.measurements();
    request(100);
    const int perFirstRequest = children.measurements() - afterCache;
    EXPECT_GT(perFirstRequest, 0);
    // Seven more widths, 101 to 107, fill the list to exactly eight, still without a flush.
    for (int w = 101; w < 108; ++w) request(w);
    ASSERT_EQ(cache.recentLayoutProposals.size(), 8u);

    // Repeating a remembered proposal measures nothing.
    int before = children.measurements();
    (void)layout.sizeThatFits({100, 100}, children, cache);
    EXPECT_EQ(children.measurements(), before);
    EXPECT_EQ(cache.recentLayoutProposals.size(), 8u);

    // A ninth distinct proposal drops every memo entry and starts the list again.
    (void)layout.sizeThatFits({150, 100}, children, cache);
    EXPECT_EQ(cache.recentLayoutProposals, (std::vector<ProposedViewSize>{{150, 100}}));
    // The memo is kept by child index and then by proposal. Widths from 100 to 107 can only stem
    // from the first eight requests, so finding one here means the flush missed it. Entries
    // without a width are passed over.
    for (const auto& [index, memo] : cache.measurements) {
        for (const auto& [proposal, size] : memo) {
            EXPECT_FALSE(proposal.width && *proposal.width >= 100 && *proposal.width < 108)
                << "stale measurement kept for child " << index;
        }
    }
    before = children.measurements();
    (void)layout.sizeThatFits({100, 100}, children, cache);
    // Width 100 was remembered before the flush, so asking for it again has to measure again.
    EXPECT_GT(children.measurements(), before);
}

TEST(FlowLayout, MeasuresIdealAndMaximumOncePerCache) {
    Children children({rigid(10, 10), rigid(20, 10)});
    FlowLayoutCache cache(children, Axis::horizontal);
    // Building the cache asks each child twice, once for its ideal size and once for its maximum.
    // For a rigid child both answers are the same.
    EXPECT_EQ(children.children[0]->measurements, 2);
    EXPECT_EQ(cache.subviewsCache[1].ideal, (FlowSize{20, 10}));
    EXPECT_EQ(cache.subviewsCache[1].max, (FlowSize{20, 10}));
    // Both fit their ideal width: no child is measured for the container's proposal.
    (void)flow(8, 4).sizeThatFits({100, 100}, children, cache);
    (void)flow(8, 4).sizeThatFits({100, 100}, children, cache);
    // The two identical requests add one measurement between them, 2 + 1 = 3, because the second
    // is answered from the memo.
    EXPECT_EQ(children.children[0]->measurements, 3);  // once more, as a line item
}

TEST(FlowLayout, EqualProposalsShareAMemoEntry) {
    FlowLayoutCache::ProposalHash hash;
    // Zero and negative zero compare equal but differ in their bits. Equal keys must hash alike,
    // or a hash map could miss an entry it already has.
    EXPECT_EQ(hash({0.0, std::nullopt}), hash({-0.0, std::nullopt}));
    EXPECT_NE(ProposedViewSize({std::nullopt, 5.0}), ProposedViewSize({5.0, std::nullopt}));
}

TEST(FlowLayoutDeathTest, CacheWithoutAnEntryForAChildStops) {
    Children one({rigid(10, 10)});
    // The cache has an entry for child 0 only, while the list passed below has two children. The
    // layout must stop with a message naming child 1 instead of reading an entry that does not
    // exist.
    FlowLayoutCache cache(one, Axis::horizontal);
    Children two({rigid(10, 10), rigid(10, 10)});
    EXPECT_DEATH((void)flow(8, 4).sizeThatFits({100, 100}, two, cache), "flow layout cache has no entry for child 1");
}

}  // namespace
}  // namespace VurizUI
