/*
 * Sizes and places children in a line, on top of each other, or in a scrolling line. In the linear
 * stack both sizing and placing run `allocate`, which divides the main axis among the children,
 * and then line the children up across it by their alignment guides. Nothing is remembered between
 * the two calls, so they agree only when given the same proposal. The overlapping stack offers
 * each child the whole proposal and takes the union of the aligned boxes. The scroll layout wraps
 * a linear stack, frees its main axis and shifts it by a clamped offset.
 */
#include "layout/StackLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "DeclarativeUI/Element.h"
#include "layout/LayoutEngine.h"

namespace DeclarativeUI::detail {

namespace {

CGFloat mainOf(CGSize s, Axis a) { return a == Axis::horizontal ? s.width : s.height; }
CGFloat crossOf(CGSize s, Axis a) { return a == Axis::horizontal ? s.height : s.width; }
std::optional<CGFloat> mainOf(const ProposedViewSize& p, Axis a) { return a == Axis::horizontal ? p.width : p.height; }
std::optional<CGFloat> crossOf(const ProposedViewSize& p, Axis a) { return a == Axis::horizontal ? p.height : p.width; }
// Inverse of `mainOf` and `crossOf`: turns a main and cross pair back into width and height.
ProposedViewSize make(Axis a, std::optional<CGFloat> main, std::optional<CGFloat> cross) {
    return a == Axis::horizontal ? ProposedViewSize{main, cross} : ProposedViewSize{cross, main};
}

}  // namespace

CGFloat guideOffset(HorizontalAlignment guide, CGFloat width) {
    switch (guide) {
        case HorizontalAlignment::leading:
            return 0;
        case HorizontalAlignment::center:
            return width / 2;
        case HorizontalAlignment::trailing:
            return width;
    }
    // Reached only if `guide` holds a value outside the enumerators.
    return 0;
}

CGFloat guideOffset(VerticalAlignment guide, const ViewDimensions& d) { return d[guide]; }

// Result of one division of the main axis, with each vector indexed by child. The proposals are
// kept because a child must be placed with the one that produced its size.
struct StackLayout::Allocation {
    std::vector<CGSize> sizes;
    std::vector<ProposedViewSize> proposals;
    std::vector<CGFloat> gaps;  // gap after child i
};

// Fills `out` for each child in child order, whatever order the space was offered in. The sizes
// may add up to more than the proposal, since a child can answer with more than its share.
void StackLayout::allocate(const ProposedViewSize& p, LayoutSubviews subviews, Allocation& out) const {
    const std::size_t n = subviews.size();
    out.sizes.assign(n, {});
    out.proposals.assign(n, {});
    out.gaps.assign(n, 0);
    CGFloat totalGaps = 0;
    // Writing `i + 1 < n` rather than `i < n - 1` keeps an empty stack from wrapping the unsigned
    // count. The last child's gap stays 0, so callers can add size and gap for each child without
    // a special case.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CGFloat gap;
        if (spacing) {
            gap = *spacing;
        } else {
            gap = subviews[i].spacing().distance(subviews[i + 1].spacing(), axis);
        }
        out.gaps[i] = gap;
        totalGaps += gap;
    }
    const std::optional<CGFloat> cross = crossOf(p, axis);
    const std::optional<CGFloat> main = mainOf(p, axis);
    // With no main length there is nothing to divide, so each child is asked for its size with
    // that axis unspecified.
    if (!main) {
        for (std::size_t i = 0; i < n; ++i) {
            out.proposals[i] = make(axis, std::nullopt, cross);
            out.sizes[i] = subviews[i].sizeThatFits(out.proposals[i]);
        }
        return;
    }
    // Children are offered space in rounds: higher layout priority first and, within one priority,
    // every other child before the spacers, which only take what is left. Inside a round the least
    // flexible child (the smallest range between its minimum and its maximum) is offered first, an
    // equal share of what the round may use; the children of later rounds keep their minimum.
    // What the rounds need of each child, in one list rather than one list per quantity.
    struct Child {
        CGFloat minimum = 0;
        CGFloat flexibility = 0;
        double priority = 0;
        bool spacer = false;
    };
    std::vector<Child> children(n);
    for (std::size_t i = 0; i < n; ++i) {
        Child& c = children[i];
        // The answers to a proposal of zero and of infinity bound what the child can take. A fixed
        // child gets flexibility 0 and goes early, while one that fills any space gets infinity
        // and goes last in its round.
        c.minimum = mainOf(subviews[i].sizeThatFits(make(axis, 0.0, cross)), axis);
        const CGFloat maximum = mainOf(subviews[i].sizeThatFits(make(axis, infinity, cross)), axis);
        c.flexibility = maximum - c.minimum;
        c.priority = subviews[i].priority();
        c.spacer = subviews[i].isSpacer();
    }
    auto sameRound = [&](std::size_t a, std::size_t b) {
        return children[a].priority == children[b].priority && children[a].spacer == children[b].spacer;
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The sort puts children of one round next to each other, which the loop below needs to find
    // where a round ends. Being stable, it leaves equally flexible children in child order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Child& l = children[a];
        const Child& r = children[b];
        if (l.priority != r.priority) return l.priority > r.priority;
        if (l.spacer != r.spacer) return !l.spacer;
        return l.flexibility < r.flexibility;
    });
    // Gaps come off before anything is shared out. The result can be negative in a tight stack,
    // which the clamp on `share` absorbs.
    CGFloat remaining = *main - totalGaps;
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && sameRound(order[end], order[start])) ++end;
        // Holds back the minimums of the later rounds. With 300 left and later children needing 20
        // and 30, this round divides 250.
        CGFloat reserved = 0;
        for (std::size_t k = end; k < n; ++k) reserved += children[order[k]].minimum;
        CGFloat groupRemaining = remaining - reserved;
        std::size_t count = end - start;
        for (std::size_t k = start; k < end; ++k) {
            const std::size_t i = order[k];
            // The share is worked out again after each child, so what one leaves unused goes to
            // the rest. With 284 for a fixed child of 50 and two fillers, the first is offered
            // about 94.7 and takes 50, then each filler gets 234 / 2 = 117.
            const CGFloat share = std::max<CGFloat>(0, groupRemaining / static_cast<CGFloat>(count));
            out.proposals[i] = make(axis, share, cross);
            out.sizes[i] = subviews[i].sizeThatFits(out.proposals[i]);
            groupRemaining -= mainOf(out.sizes[i], axis);
            // `remaining` never had the reserve taken off, so the next round starts from the space
            // really left and works out its own reserve.
            remaining -= mainOf(out.sizes[i], axis);
            --count;
        }
        start = end;
    }
}

namespace {

// The cross-axis offset of each child's alignment guide from its top (or leading) edge.
std::vector<CGFloat> crossGuides(const StackLayout& s, LayoutSubviews subviews, const std::vector<CGSize>& sizes,
                                 const std::vector<ProposedViewSize>& proposals) {
    std::vector<CGFloat> g(subviews.size());
    // A text baseline can't be worked out from a child's size, so the shortcut below is not used
    // for it in a horizontal stack.
    const bool baseline =
        s.vertical == VerticalAlignment::firstTextBaseline || s.vertical == VerticalAlignment::lastTextBaseline;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        // Without explicit guides the offset follows from the size already measured, which saves
        // asking the child again.
        const bool plain = !subviews[i].engine()->hasExplicitGuides(subviews[i].element());
        if (s.axis == Axis::vertical) {
            g[i] = plain ? ViewDimensions{sizes[i].width, sizes[i].height}[s.horizontal]
                         : subviews[i].guide(proposals[i], s.horizontal);
        } else {
            g[i] = plain && !baseline ? ViewDimensions{sizes[i].width, sizes[i].height}[s.vertical]
                                      : subviews[i].guide(proposals[i], s.vertical);
        }
    }
    return g;
}

}  // namespace

CGSize StackLayout::sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any&) const {
    if (subviews.empty()) return {0, 0};
    Allocation a;
    allocate(p, subviews, a);
    CGFloat main = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) main += mainOf(a.sizes[i], axis) + a.gaps[i];
    const auto g = crossGuides(*this, subviews, a.sizes, a.proposals);
    CGFloat lo = 0, hi = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        // All guides sit on a common line at 0, so a child starts at minus its guide. Heights 40
        // and 20 with guides 30 and 5 span -30 to 10 and -5 to 15, making the stack 45 across,
        // more than either child.
        const CGFloat top = -g[i];
        // The first child sets the range instead of 0, because an explicit guide may lie outside
        // its child and leave the line at 0 outside the span.
        lo = i == 0 ? top : std::min(lo, top);
        hi = i == 0 ? top + crossOf(a.sizes[i], axis) : std::max(hi, top + crossOf(a.sizes[i], axis));
    }
    const CGFloat cross = hi - lo;
    return axis == Axis::horizontal ? CGSize{main, cross} : CGSize{cross, main};
}

// Only the origin of `bounds` is used. The lengths come from allocating again with `p`, so a
// proposal other than the one used for sizing can make the children miss the bounds.
void StackLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                                std::any&) const {
    if (subviews.empty()) return;
    Allocation a;
    allocate(p, subviews, a);
    const auto g = crossGuides(*this, subviews, a.sizes, a.proposals);
    CGFloat lo = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) lo = i == 0 ? -g[i] : std::min(lo, -g[i]);
    CGFloat cursor = axis == Axis::horizontal ? bounds.origin.x : bounds.origin.y;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        // Subtracting `lo` moves the outermost child to the edge of the bounds: with guides 30 and
        // 5 the children start at 0 and 25.
        const CGFloat crossPos = (axis == Axis::horizontal ? bounds.origin.y : bounds.origin.x) + (-g[i] - lo);
        const CGPoint at = axis == Axis::horizontal ? CGPoint{cursor, crossPos} : CGPoint{crossPos, cursor};
        subviews[i].place(at, UnitPoint::topLeading(), a.proposals[i]);
        cursor += mainOf(a.sizes[i], axis) + a.gaps[i];
    }
}

namespace {
// Each child's offset from the stack's alignment point to its top-leading corner.
std::vector<CGPoint> zOffsets(const Alignment& a, const ProposedViewSize& p, LayoutSubviews subviews) {
    std::vector<CGPoint> out(subviews.size());
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        out[i] = {-subviews[i].guide(p, a.horizontal), -subviews[i].guide(p, a.vertical)};
    }
    return out;
}
}  // namespace

// Returns the union of the children's boxes around the shared alignment point. Centred boxes of
// 100 by 100 and 40 by 20 start at (-50, -50) and (-20, -10), giving 100 by 100.
CGSize ZStackLayout::sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any&) const {
    if (subviews.empty()) return {0, 0};
    const auto offsets = zOffsets(alignment, p, subviews);
    CGFloat minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const CGSize s = subviews[i].sizeThatFits(p);
        const CGFloat x = offsets[i].x, y = offsets[i].y;
        if (i == 0) {
            minX = x;
            maxX = x + s.width;
            minY = y;
            maxY = y + s.height;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + s.width);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y + s.height);
        }
    }
    return {maxX - minX, maxY - minY};
}

void ZStackLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                                 std::any&) const {
    if (subviews.empty()) return;
    const auto offsets = zOffsets(alignment, p, subviews);
    // Finds the same top-leading corner as the union in `sizeThatFits`, so that it lands on the
    // bounds' origin. In that example the smaller box goes to (30, 40).
    CGFloat minX = 0, minY = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        minX = i == 0 ? offsets[i].x : std::min(minX, offsets[i].x);
        minY = i == 0 ? offsets[i].y : std::min(minY, offsets[i].y);
    }
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        subviews[i].place({bounds.origin.x + offsets[i].x - minX, bounds.origin.y + offsets[i].y - minY},
                          UnitPoint::topLeading(), p);
    }
}

// Leaves the scroll axis unspecified so the content takes its own length there. An infinite cross
// length also becomes unspecified, so the content isn't asked to fill endless space.
ProposedViewSize ScrollLayout::contentProposal(const ProposedViewSize& p) const {
    auto finite = [](std::optional<CGFloat> v) { return v && std::isfinite(*v) ? v : std::nullopt; };
    return axis == Axis::vertical ? ProposedViewSize{finite(p.width), std::nullopt}
                                  : ProposedViewSize{std::nullopt, finite(p.height)};
}

// Takes the offered length on both axes, however long the content is, and uses the content's own
// length only where the offer is unspecified or infinite.
CGSize ScrollLayout::sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any& cache) const {
    const CGSize content = stack.sizeThatFits(contentProposal(p), subviews, cache);
    auto side = [](std::optional<CGFloat> proposed, CGFloat fallback) {
        return proposed && std::isfinite(*proposed) ? *proposed : fallback;
    };
    return {side(p.width, content.width), side(p.height, content.height)};
}

void ScrollLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                                 std::any& cache) const {
    // This state is dropped after the call, so the clamped offset and recorded sizes reach only
    // callers of `placeScrolled`.
    ScrollState unscrolled;
    placeScrolled(bounds, p, subviews, cache, unscrolled);
}

void ScrollLayout::placeScrolled(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                                 std::any& cache, ScrollState& state) const {
    const ProposedViewSize cp = contentProposal(p);
    const CGSize content = stack.sizeThatFits(cp, subviews, cache);
    state.content = content;
    state.viewport = bounds.size;
    CGPoint origin = bounds.origin;
    if (axis == Axis::vertical) {
        // Centres the content across the scroll axis. Content wider than the viewport gives a
        // negative shift and overhangs both sides equally.
        origin.x += (bounds.size.width - content.width) / 2;
        // Writes the clamped offset back to the caller: content 1000 high in a 600 viewport turns
        // 450 into 400. The inner `max` keeps the upper limit from dropping below 0 for short
        // content, which `std::clamp` does not allow.
        state.offset = {
            0, std::clamp<CGFloat>(state.offset.y, 0, std::max<CGFloat>(0, content.height - bounds.size.height))};
        origin.y -= state.offset.y;
    } else {
        origin.y += (bounds.size.height - content.height) / 2;
        state.offset = {std::clamp<CGFloat>(state.offset.x, 0, std::max<CGFloat>(0, content.width - bounds.size.width)),
                        0};
        origin.x -= state.offset.x;
    }
    // Uses the proposal the content was measured with, so the stack divides its space the same way
    // again.
    stack.placeSubviews(CGRect(origin, content), cp, subviews, cache);
}

}  // namespace DeclarativeUI::detail
