// FlowLayout: the wrapping layout engine behind `HFlow`, neutral about direction.
//
// It works in breadth (length along the main axis, where children follow one another) and depth
// (across it, where lines stack); the axis maps them to width and height. Children are seen only
// through `FlowSubviews` / `FlowSubview`, which the view framework's layout children satisfy (and
// tests fake). Each request breaks the children into lines (FlowLineBreaking.h), spaces the lines,
// aligns them against the widest line along the main axis and aligns each child inside its line
// across it. Measurements are memoised in a `FlowLayoutCache` per child and exact proposal; at most
// eight distinct proposals are remembered, and a ninth flushes the memo. Main thread only (as the
// framework calls layouts); the cache is not locked.
//   FlowLayout flow{.axis = Axis::horizontal, .itemSpacing = 8, .lineSpacing = 4,
//                   .alignmentOnBreadth = leadingGuide, .alignmentOnDepth = centerGuide};
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Layout.h"

namespace VurizUI {

using DeclarativeUI::Axis;
using DeclarativeUI::CGFloat;
using DeclarativeUI::CGPoint;
using DeclarativeUI::CGRect;
using DeclarativeUI::CGSize;
using DeclarativeUI::ProposedViewSize;
using DeclarativeUI::UnitPoint;
using DeclarativeUI::ViewSpacing;

// A length pair along (breadth) and across (depth) the main axis.
struct FlowSize {
    CGFloat breadth = 0;
    CGFloat depth = 0;
    friend constexpr bool operator==(const FlowSize&, const FlowSize&) = default;
};

// A child's size and alignment guides; the framework's view dimensions serve as they are.
using FlowDimensions = DeclarativeUI::ViewDimensions;

// One child as the engine sees it.
class FlowSubview {
public:
    virtual ~FlowSubview();
    // Returns the child's layout priority.
    virtual double priority() const = 0;
    // Returns the child's spacing preferences.
    virtual ViewSpacing spacing() const = 0;
    // Returns whether the child accepts a gap before it (its `HFlowLeadingSpaceKey` value).
    virtual bool leadingSpaceEnabled() const = 0;
    // Returns the child's size for a proposal.
    virtual CGSize sizeThatFits(const ProposedViewSize& proposal) const = 0;
    // Returns the child's size and guides for a proposal.
    virtual FlowDimensions dimensions(const ProposedViewSize& proposal) const = 0;
    // Places the child with its `anchor` at `position`, sized for `proposal`.
    virtual void place(CGPoint position, UnitPoint anchor, const ProposedViewSize& proposal) const = 0;
};

// The children, in order.
class FlowSubviews {
public:
    virtual ~FlowSubviews();
    virtual std::size_t size() const = 0;
    virtual const FlowSubview& operator[](std::size_t index) const = 0;
};

// What the engine remembers between requests for one set of children.
struct FlowLayoutCache {
    // A proposal as a memo key: each dimension absent in both, or present in both and equal.
    using Proposal = ProposedViewSize;
    struct ProposalHash {
        std::size_t operator()(const Proposal& p) const noexcept;
    };

    // Facts about one child measured once per cache.
    struct SubviewCache {
        double priority = 0;
        ViewSpacing spacing;
        // The size for the unspecified proposal.
        FlowSize ideal;
        // The size for +∞ × +∞.
        FlowSize max;
        bool leadingSpaceEnabled = true;
    };

    // Measures every child's priority, spacing, ideal and maximum size and leading-space flag.
    FlowLayoutCache(const FlowSubviews& subviews, Axis axis);

    // Remembers `proposal` among the recent ones; a ninth distinct proposal first drops every
    // memoised measurement and the list. Repeating a remembered proposal changes nothing.
    void recordProposal(const Proposal& proposal);

    // One entry per child, in child order; fixed after creation.
    std::vector<SubviewCache> subviewsCache;
    // Child index → proposal → measured size.
    std::unordered_map<std::size_t, std::unordered_map<Proposal, FlowSize, ProposalHash>> measurements;
    // Distinct proposals since the last flush, at most `kMaxRecentProposals`.
    std::vector<Proposal> recentLayoutProposals;

    static constexpr std::size_t kMaxRecentProposals = 8;
};

struct FlowLayout {
    // Returns the value of an alignment guide in a child's dimensions.
    using Guide = std::function<CGFloat(const FlowDimensions&)>;

    // The main axis.
    Axis axis = Axis::horizontal;
    // A fixed gap between neighbours on a line; absent: the children's spacing preferences.
    std::optional<CGFloat> itemSpacing;
    // A fixed gap between lines; absent: the spacing preferences of the lines' children.
    std::optional<CGFloat> lineSpacing;
    // Aligns lines with one another along the main axis (against the widest line).
    Guide alignmentOnBreadth;
    // Aligns a child inside its line across the main axis.
    Guide alignmentOnDepth;

    // Returns the size of the lines for `proposal`: the widest line's breadth and the lines' depths
    // plus the gaps between them; 0 × 0 without children. Stops the program when the cache lacks a
    // child (the framework rebuilds the cache whenever the children change).
    CGSize sizeThatFits(const ProposedViewSize& proposal, const FlowSubviews& subviews, FlowLayoutCache& cache) const;
    // Places every child in `bounds`, line by line from the bounds' top-leading corner (a NaN
    // coordinate counts as 0).
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& proposal, const FlowSubviews& subviews,
                       FlowLayoutCache& cache) const;
};

}  // namespace VurizUI
