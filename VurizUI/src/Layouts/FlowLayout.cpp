/*
 * Arranges children in lines that wrap, along either axis, by working in breadth (along a line)
 * and depth (across lines). Sizing and placing both run computeLines, which turns children into
 * breadth ranges, lets breakLines split them, measures the results, then adds line gaps and
 * alignment shifts. The cache holds what was read from the children up front plus sizes measured
 * per proposal, so a placing pass with the same proposal can reuse the sizing pass's measurements.
 * It must be built for the same children, in the same order and for the same axis.
 */
#include "VurizUI/Layouts/FlowLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Foundation/FatalError.h"
#include "VurizUI/Layouts/FlowLineBreaking.h"

namespace VurizUI {
namespace {

constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();

// For a vertical axis the two sides swap: 30 wide and 50 high becomes breadth 50, depth 30. cgSize
// is the inverse.
FlowSize flowSize(CGSize size, Axis axis) {
    return axis == Axis::horizontal ? FlowSize{size.width, size.height} : FlowSize{size.height, size.width};
}

CGSize cgSize(FlowSize size, Axis axis) {
    return axis == Axis::horizontal ? CGSize{size.breadth, size.depth} : CGSize{size.depth, size.breadth};
}

ProposedViewSize proposal(FlowSize size, Axis axis) { return ProposedViewSize::from(cgSize(size, axis)); }

CGPoint point(CGFloat breadth, CGFloat depth, Axis axis) {
    return axis == Axis::horizontal ? CGPoint{breadth, depth} : CGPoint{depth, breadth};
}

Axis crossAxis(Axis axis) { return axis == Axis::horizontal ? Axis::vertical : Axis::horizontal; }

CGFloat zeroIfNaN(CGFloat value) { return std::isnan(value) ? 0 : value; }

// One child on a line: its breadth and depth there and the gap before it.
struct LineItem {
    // Both pointers borrow from the request's subviews and cache, so a line must not outlive them.
    const FlowSubview* subview;
    const FlowLayoutCache::SubviewCache* cache;
    FlowSize size;
    CGFloat leadingSpace;
};

struct Line {
    std::vector<LineItem> items;
    // Set in makeLine before alignment, so the breadth leaves out the shift that alignLines later
    // adds to the first item.
    FlowSize size;
    CGFloat leadingSpace = 0;
};

// The items' breadths plus their leading spaces.
CGFloat occupiedBreadth(const Line& line) {
    CGFloat breadths = 0;
    CGFloat spaces = 0;
    for (const LineItem& item : line.items) {
        breadths += item.size.breadth;
        spaces += item.leadingSpace;
    }
    return breadths + spaces;
}

// One request's view of the engine: the layout, its children and their cache.
class LineBuilder {
public:
    LineBuilder(const FlowLayout& layout, const FlowSubviews& subviews, FlowLayoutCache& cache)
        : layout_(layout), subviews_(subviews), cache_(cache) {
        // Children are looked up in the cache by index, so a shorter cache would be read past its
        // end. Its size is also the index of the first child without an entry.
        if (cache_.subviewsCache.size() < subviews_.size()) {
            Foundation::fatalError("flow layout cache has no entry for child " +
                                   std::to_string(cache_.subviewsCache.size()));
        }
    }

    std::vector<Line> computeLines(const ProposedViewSize& p) {
        // This may empty the measurement memo, so it comes before the measurements of this pass.
        cache_.recordProposal(p);
        const Axis axis = layout_.axis;
        // Without a proposed breadth the space is infinite, so children of finite breadth share
        // one line.
        const CGFloat proposedBreadth = (axis == Axis::horizontal ? p.width : p.height).value_or(kInfinity);

        std::vector<FlowLineItemInput> inputs;
        inputs.reserve(subviews_.size());
        for (std::size_t i = 0; i < subviews_.size(); ++i) {
            const FlowLayoutCache::SubviewCache& c = cache_.subviewsCache[i];
            CGFloat breadth = c.ideal.breadth;
            // A child is measured again when its ideal does not fit: with 100 proposed, an ideal
            // of 80 stays, while one of 140 is asked for its size under the proposal. The negated
            // test also catches NaN, which a plain greater-than would let through.
            if (!(breadth <= proposedBreadth)) breadth = measure(i, p).breadth;
            // A range needs ordered bounds; a breadth that is not a number counts as 0.
            breadth = zeroIfNaN(breadth);
            const CGFloat maxBreadth = zeroIfNaN(c.max.breadth);
            inputs.push_back({.size = {std::min(breadth, maxBreadth), std::max(breadth, maxBreadth)},
                              .spacing = spacingBefore(i),
                              .priority = c.priority});
        }

        std::vector<Line> lines;
        for (const FlowLine& outputs : breakLines(inputs, proposedBreadth)) lines.push_back(makeLine(outputs));
        applyLineSpacing(lines);
        alignLines(lines);
        return lines;
    }

private:
    // Returns the remembered size for this child and proposal, or asks the child once and stores
    // the answer in breadth and depth.
    FlowSize measure(std::size_t index, const ProposedViewSize& p) {
        auto& memo = cache_.measurements[index];
        if (auto it = memo.find(p); it != memo.end()) return it->second;
        const FlowSize size = flowSize(subviews_[index].sizeThatFits(p), layout_.axis);
        memo.emplace(p, size);
        return size;
    }

    // The gap before child `i`: none when it refuses one, else the fixed item spacing, else the
    // distance from the previous child in child order (whichever line that child ends on).
    CGFloat spacingBefore(std::size_t i) const {
        const FlowLayoutCache::SubviewCache& c = cache_.subviewsCache[i];
        if (!c.leadingSpaceEnabled) return 0;
        // This also applies to child 0, without effect there, because breakLines gives the first
        // item of a line no leading space.
        if (layout_.itemSpacing) return *layout_.itemSpacing;
        if (i == 0) return 0;
        return cache_.subviewsCache[i - 1].spacing.distance(c.spacing, layout_.axis);
    }

    Line makeLine(const FlowLine& outputs) {
        Line line;
        line.items.reserve(outputs.size());
        CGFloat depth = 0;
        for (const FlowLineItemOutput& o : outputs) {
            // The child is offered its granted breadth with unlimited depth, and its answer is
            // what counts. A child granted 120 that answers 90 takes up 90 on the line.
            const FlowSize size = measure(o.index, proposal({o.size, kInfinity}, layout_.axis));
            line.items.push_back({&subviews_[o.index], &cache_.subviewsCache[o.index], size, o.leadingSpace});
            depth = std::max(depth, size.depth);
        }
        line.size = {occupiedBreadth(line), depth};
        return line;
    }

    void applyLineSpacing(std::vector<Line>& lines) const {
        if (lines.size() < 2) return;
        if (layout_.lineSpacing) {
            for (std::size_t i = 1; i < lines.size(); ++i) lines[i].leadingSpace = *layout_.lineSpacing;
            return;
        }
        // A line's spacing is the union of its items' spacings, so the gap between two lines takes
        // account of every item on both.
        std::vector<ViewSpacing> unions;
        unions.reserve(lines.size());
        for (const Line& line : lines) {
            ViewSpacing u = ViewSpacing::zero();
            for (const LineItem& item : line.items) u.formUnion(item.cache->spacing);
            unions.push_back(u);
        }
        // The later line is asked for its distance to the earlier one.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            lines[i].leadingSpace = unions[i].distance(unions[i - 1], crossAxis(layout_.axis));
        }
    }

    // Shifts each line's first item so the lines align with one another against the widest line.
    void alignLines(std::vector<Line>& lines) const {
        CGFloat widest = 0;
        // The widest line is found before any shift, because a shift is added to a leading space
        // and would count as occupied breadth.
        for (const Line& line : lines) widest = std::max(widest, occupiedBreadth(line));
        for (Line& line : lines) {
            if (line.items.empty()) continue;
            line.items.front().leadingSpace += lineAlignmentOffset(line, widest);
        }
    }

    CGFloat lineAlignmentOffset(const Line& line, CGFloat widest) const {
        // The ideal breadth is a divisor below, so items with a zero or NaN ideal are passed over;
        // a line without a usable item is not shifted.
        auto guideItem = std::find_if(line.items.begin(), line.items.end(),
                                      [](const LineItem& item) { return item.cache->ideal.breadth > 0; });
        if (guideItem == line.items.end()) return 0;
        // The guide is read under the unspecified proposal, the same one that produced the cached
        // ideal breadth, so their ratio is consistent. With a widest line of 300, a line of 200
        // and a guide at 25 of 50, the shift is 100 * 0.5 = 50.
        const CGFloat guide =
            layout_.alignmentOnBreadth(guideItem->subview->dimensions(ProposedViewSize::unspecified()));
        return (widest - occupiedBreadth(line)) * (guide / guideItem->cache->ideal.breadth);
    }

    const FlowLayout& layout_;
    const FlowSubviews& subviews_;
    FlowLayoutCache& cache_;
};

std::size_t hashDimension(const std::optional<CGFloat>& value) {
    if (!value) return 0x9e3779b9u;
    // +0 and −0 are equal proposals, so they must hash alike.
    return std::hash<CGFloat>{}(*value == 0 ? 0.0 : *value);
}

}  // namespace

FlowSubview::~FlowSubview() = default;
FlowSubviews::~FlowSubviews() = default;

std::size_t FlowLayoutCache::ProposalHash::operator()(const Proposal& p) const noexcept {
    // The factor makes the order count, so 10 by 20 and 20 by 10 do not simply collide.
    return hashDimension(p.width) * 31 + hashDimension(p.height);
}

// Asks the children for their ideal size (unspecified proposal) and their maximum (infinite
// proposal). Both are stored as breadth and depth, so the axis has to match that of the layout
// using the cache.
FlowLayoutCache::FlowLayoutCache(const FlowSubviews& subviews, Axis axis) {
    subviewsCache.reserve(subviews.size());
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const FlowSubview& s = subviews[i];
        subviewsCache.push_back({.priority = s.priority(),
                                 .spacing = s.spacing(),
                                 .ideal = flowSize(s.sizeThatFits(ProposedViewSize::unspecified()), axis),
                                 .max = flowSize(s.sizeThatFits(ProposedViewSize::infinity()), axis),
                                 .leadingSpaceEnabled = s.leadingSpaceEnabled()});
    }
}

void FlowLayoutCache::recordProposal(const Proposal& proposal) {
    if (std::find(recentLayoutProposals.begin(), recentLayoutProposals.end(), proposal) !=
        recentLayoutProposals.end()) {
        return;
    }
    // Memo and list are emptied together, which limits how many proposals the memo can build up
    // sizes for. A proposal already listed returns above and keeps its measurements.
    if (recentLayoutProposals.size() >= kMaxRecentProposals) {
        measurements.clear();
        recentLayoutProposals.clear();
    }
    recentLayoutProposals.push_back(proposal);
}

CGSize FlowLayout::sizeThatFits(const ProposedViewSize& p, const FlowSubviews& subviews, FlowLayoutCache& cache) const {
    if (subviews.size() == 0) return {0, 0};
    const std::vector<Line> lines = LineBuilder(*this, subviews, cache).computeLines(p);
    CGFloat breadth = 0;
    CGFloat depths = 0;
    CGFloat gaps = 0;
    for (const Line& line : lines) {
        breadth = std::max(breadth, line.size.breadth);
        depths += line.size.depth;
        gaps += line.leadingSpace;
    }
    return cgSize({breadth, depths + gaps}, axis);
}

void FlowLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize& p, const FlowSubviews& subviews,
                               FlowLayoutCache& cache) const {
    if (subviews.size() == 0) return;
    // Lines are broken against the proposal, not the bounds, so the breaks agree with sizeThatFits
    // when both get the same proposal.
    const std::vector<Line> lines = LineBuilder(*this, subviews, cache).computeLines(p);
    if (lines.empty()) return;

    const CGPoint origin{zeroIfNaN(bounds.origin.x), zeroIfNaN(bounds.origin.y)};
    const CGFloat breadthStart = zeroIfNaN(axis == Axis::horizontal ? bounds.minX() : bounds.minY());
    CGFloat depthCursor = axis == Axis::horizontal ? origin.y : origin.x;
    for (const Line& line : lines) {
        CGFloat breadthCursor = breadthStart;
        depthCursor += line.leadingSpace;
        for (const LineItem& item : line.items) {
            const ProposedViewSize itemProposal = proposal({item.size.breadth, line.size.depth}, axis);
            CGFloat depthPosition = depthCursor;
            // An item without depth stays at the line's start, since its depth is the divisor
            // below.
            if (item.size.depth > 0) {
                const CGFloat guide = alignmentOnDepth(item.subview->dimensions(itemProposal));
                depthPosition = depthCursor + (line.size.depth - item.size.depth) * (guide / item.size.depth);
                // An infinitely deep item on its line yields infinity minus infinity, which is
                // NaN.
                if (std::isnan(depthPosition)) depthPosition = kInfinity;
            }
            const CGFloat breadthPosition = breadthCursor + item.leadingSpace;
            item.subview->place(point(breadthPosition, depthPosition, axis), UnitPoint::topLeading(), itemProposal);
            breadthCursor = breadthPosition + item.size.breadth;
        }
        depthCursor += line.size.depth;
    }
}

}  // namespace VurizUI
