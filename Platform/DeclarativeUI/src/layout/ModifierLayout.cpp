// Layout of the layout-affecting modifiers, the Layout protocol's defaults and LayoutSubview.
#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Modifiers.h"
#include "layout/LayoutEngine.h"
#include "layout/StackLayout.h"

namespace DeclarativeUI {

namespace {

// A missing dimension stays missing, so an unspecified proposal reaches the content as
// unspecified. A present one stops at 0: 10 less 16 gives 0, not -6.
std::optional<CGFloat> shrink(std::optional<CGFloat> v, CGFloat by) {
    if (!v) return v;
    return std::max<CGFloat>(0, *v - by);
}

// Places `s` inside `bounds` so that its alignment guides meet the bounds' guides (the bounds'
// defaults, or those of `reference` laid out in the bounds). Baseline alignments of a frame fall back
// to the bottom edge.
void placeAligned(const LayoutSubview& s, const CGRect& bounds, const ProposedViewSize& proposal, Alignment a,
                  const LayoutSubview* reference = nullptr, const ProposedViewSize& referenceProposal = {}) {
    const CGSize size = s.sizeThatFits(proposal);
    VerticalAlignment v = a.vertical;
    // The swap happens before either side is looked up, so the target guide and the subview's own
    // guide both use the bottom, also when a reference is given.
    if (v == VerticalAlignment::firstTextBaseline || v == VerticalAlignment::lastTextBaseline)
        v = VerticalAlignment::bottom;
    const ViewDimensions boundsDims{bounds.size.width, bounds.size.height};
    // The reference is asked with its own proposal, because its guides depend on the size it takes
    // for that. Its answer is an offset within itself, so this assumes the reference sits at the
    // bounds' origin.
    const CGFloat bx = reference ? reference->guide(referenceProposal, a.horizontal) : boundsDims[a.horizontal];
    const CGFloat by = reference ? reference->guide(referenceProposal, v) : boundsDims[v];
    const CGFloat x = bounds.origin.x + bx - s.guide(proposal, a.horizontal);
    // Subtracting the subview's own guide turns the meeting point into its top edge. With default
    // guides, bounds at y 10 of height 100 and a centred subview of height 40 give 10 + 50 - 20 =
    // 40.
    const CGFloat y = bounds.origin.y + by - s.guide(proposal, v);
    (void)size;
    s.place({x, y}, UnitPoint::topLeading(), proposal);
}

}  // namespace

// ---- Modifier defaults ------------------------------------------------------------------------

CGSize Modifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    return in.content.sizeThatFits(p);
}

// By default the content gets the modifier's own proposal at the bounds' top-left corner.
// Overrides fall back to this when they have nothing to change.
void Modifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    in.content.place(b.origin, UnitPoint::topLeading(), p);
}

// ---- Frames ----------------------------------------------------------------------------------

CGSize FrameModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    // With both dimensions fixed the answer does not depend on the content, so it is not measured.
    if (width && height) return {*width, *height};
    // A fixed dimension replaces the proposed one, even an unspecified one. With only a width of
    // 100 and a proposal of 300 x 200, the content is offered 100 x 200; if it takes 80 x 20, the
    // frame is 100 x 20.
    const CGSize child = in.content.sizeThatFits({width ? width : p.width, height ? height : p.height});
    return {width.value_or(child.width), height.value_or(child.height)};
}

void FrameModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    // This must be the proposal used in sizeThatFits; otherwise the content could be placed at a
    // size other than the one the frame was computed from.
    placeAligned(in.content, b, {width ? width : p.width, height ? height : p.height}, alignment);
}

// Sizing and placement both take the content's proposal from here, which keeps the two in
// agreement.
ProposedViewSize FlexibleFrameModifier::contentProposal(const ProposedViewSize& p) const {
    auto axis = [](std::optional<CGFloat> proposed, std::optional<CGFloat> min, std::optional<CGFloat> ideal,
                   std::optional<CGFloat> max) -> std::optional<CGFloat> {
        // An unspecified dimension becomes the ideal one without being clamped, or stays
        // unspecified when there is no ideal.
        if (!proposed) return ideal;
        CGFloat v = *proposed;
        if (min) v = std::max(v, *min);
        // The maximum is applied last, so it wins over a larger minimum: a proposal of 30 with
        // minimum 50 and maximum 40 gives 40.
        if (max) v = std::min(v, *max);
        return v;
    };
    return {axis(p.width, frame.minWidth, frame.idealWidth, frame.maxWidth),
            axis(p.height, frame.minHeight, frame.idealHeight, frame.maxHeight)};
}

CGSize FlexibleFrameModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    const CGSize child = in.content.sizeThatFits(contentProposal(p));
    // Each bound pulls the child's size towards the proposal: a minimum never below it, a maximum
    // never above it; an unspecified proposal keeps the ideal size (or the child's).
    auto axis = [](std::optional<CGFloat> proposed, std::optional<CGFloat> min, std::optional<CGFloat> ideal,
                   std::optional<CGFloat> max, CGFloat c) {
        if (!proposed && ideal) return *ideal;
        // With neither a proposal nor an ideal, the child's own size stands in for the proposal,
        // so the steps below only clamp it.
        const CGFloat q = proposed.value_or(c);
        CGFloat r = c;
        // With minimum 50, a child of 80 and a proposal of 60, this gives 60: the frame becomes
        // smaller than its content, which then overflows it.
        if (min) r = std::max(*min, std::min(r, q));
        // With only a maximum of 200 and a child of 80, a proposal of 150 gives 150 and one of 300
        // gives 200. When both bounds are set, the child's size drops out and the result is the
        // proposal clamped to them.
        if (max) r = std::min(*max, std::max(r, q));
        return r;
    };
    return {axis(p.width, frame.minWidth, frame.idealWidth, frame.maxWidth, child.width),
            axis(p.height, frame.minHeight, frame.idealHeight, frame.maxHeight, child.height)};
}

void FlexibleFrameModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                          const ModifierLayoutInput& in) const {
    placeAligned(in.content, b, contentProposal(p), frame.alignment);
}

// ---- Padding, offset, position -------------------------------------------------------------------

CGSize PaddingModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    const CGFloat h = insets.leading + insets.trailing;
    const CGFloat v = insets.top + insets.bottom;
    // The content is offered what the insets leave. With 8 on each side, a proposed width of 100
    // becomes 84, and a child that takes 50 makes the padded width 66.
    const CGSize child = in.content.sizeThatFits({shrink(p.width, h), shrink(p.height, v)});
    // Negative insets can exceed the child's size, so the sum is kept from going below 0.
    return {std::max<CGFloat>(0, child.width + h), std::max<CGFloat>(0, child.height + v)};
}

void PaddingModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    const CGFloat h = insets.leading + insets.trailing;
    const CGFloat v = insets.top + insets.bottom;
    // Only the leading and top insets move the content; the other two act through the reduced
    // proposal, which has to match the one in sizeThatFits.
    in.content.place({b.origin.x + insets.leading, b.origin.y + insets.top}, UnitPoint::topLeading(),
                     {shrink(p.width, h), shrink(p.height, v)});
}

void OffsetModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    // Only the content moves. The bounds given to this layer are unchanged, so the content may end
    // up outside them.
    in.content.place({b.origin.x + x, b.origin.y + y}, UnitPoint::topLeading(), p);
}

CGSize PositionModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    in.content.sizeThatFits(p);
    // The size answered comes from the proposal and not from the content, so the modifier takes up
    // the space it is offered.
    return p.replacingUnspecifiedDimensions();
}

void PositionModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    // The coordinates are relative to the bounds' origin and name where the content's centre goes,
    // not its corner.
    in.content.place({b.origin.x + x, b.origin.y + y}, UnitPoint::center(), p);
}

void IgnoresSafeAreaModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                            const ModifierLayoutInput& in) const {
    // Without the container region there is nothing to extend into, so the default placement
    // applies.
    if (!regions.contains(SafeAreaRegions::container())) return Modifier::placeSubviews(b, p, in);
    const detail::LayoutEngine& engine = *in.content.engine();
    // Both rectangles are in root coordinates, like the bounds, so edges can be compared directly.
    // The safe area is the one in force at this point of the placement, since the engine lets it
    // be exchanged along the way.
    const CGRect& safe = engine.safeRect();
    const CGRect& all = engine.containerRect();
    // Rounding can leave an edge just short of the safe area's; this tolerance still counts it as
    // touching.
    constexpr CGFloat slack = 1e-6;
    CGFloat minX = b.minX(), minY = b.minY(), maxX = b.maxX(), maxY = b.maxY();
    // An edge extends only if it already reaches the safe area's edge. With a safe area from y 47
    // in a host area from 0, a top at 47 moves to 0 while a top at 60 stays. Taking the minimum
    // keeps an edge that already lies further out.
    if (edges.contains(EdgeSet::top()) && minY <= safe.minY() + slack) minY = std::min(minY, all.minY());
    if (edges.contains(EdgeSet::leading()) && minX <= safe.minX() + slack) minX = std::min(minX, all.minX());
    if (edges.contains(EdgeSet::bottom()) && maxY >= safe.maxY() - slack) maxY = std::max(maxY, all.maxY());
    if (edges.contains(EdgeSet::trailing()) && maxX >= safe.maxX() - slack) maxX = std::max(maxX, all.maxX());
    // Exact comparison works because an edge that did not extend still holds the value copied from
    // the bounds. Returning here keeps the original proposal, including its unspecified
    // dimensions.
    if (minX == b.minX() && minY == b.minY() && maxX == b.maxX() && maxY == b.maxY()) {
        return Modifier::placeSubviews(b, p, in);
    }
    // The content is offered the enlarged rectangle as a concrete size, so flexible content grows
    // into it instead of merely shifting.
    in.content.place({minX, minY}, UnitPoint::topLeading(), ProposedViewSize::from({maxX - minX, maxY - minY}));
}

// ---- fixedSize, aspectRatio ------------------------------------------------------------------------

CGSize FixedSizeModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    // Leaving a fixed axis unspecified makes the content answer with its ideal size there, however
    // little was proposed. The other axis passes through.
    return in.content.sizeThatFits({axes.horizontal ? std::nullopt : p.width, axes.vertical ? std::nullopt : p.height});
}

void FixedSizeModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    const ProposedViewSize cp{axes.horizontal ? std::nullopt : p.width, axes.vertical ? std::nullopt : p.height};
    // The content may be larger than the bounds on a fixed axis; centring spreads the overflow
    // over both sides.
    placeAligned(in.content, b, cp, Alignment::center());
}

namespace {
// Turns the proposal into one whose width divided by height is the ratio, filling in dimensions
// that are missing.
ProposedViewSize aspectProposal(std::optional<CGFloat> ratio, ContentMode mode, const ProposedViewSize& p,
                                const LayoutSubview& content) {
    CGFloat r;
    if (ratio && *ratio > 0) {
        r = *ratio;
    } else {
        const CGSize ideal = content.sizeThatFits({});
        // An ideal size without area yields no usable ratio and could lead to a division by zero,
        // so the proposal passes unchanged.
        if (ideal.width <= 0 || ideal.height <= 0) return p;
        r = ideal.width / ideal.height;
    }
    if (!p.width && !p.height) {
        // With nothing proposed, the ideal width is kept and the height follows from the ratio, so
        // an explicit ratio may change the ideal height.
        const CGSize ideal = content.sizeThatFits({});
        return {ideal.width, ideal.width / r};
    }
    if (!p.width) return {*p.height * r, *p.height};
    if (!p.height) return {*p.width, *p.width / r};
    const CGFloat w = *p.width;
    const CGFloat h = *p.height;
    // The left side asks whether the full width fits within the height; fit wants that and fill
    // wants the opposite. For ratio 2 in 100 x 100, the height at full width is 50, so fit gives
    // 100 x 50 and fill gives 200 x 100, which exceeds the proposal.
    const bool widthLimits = (w / r <= h) == (mode == ContentMode::fit);
    if (widthLimits) return {w, w / r};
    return {h * r, h};
}
}  // namespace

CGSize AspectRatioModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    // The ratio shapes only the proposal. The size returned is the content's answer, so content
    // that ignores proposals keeps its own shape.
    return in.content.sizeThatFits(aspectProposal(ratio, contentMode, p, in.content));
}

void AspectRatioModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                        const ModifierLayoutInput& in) const {
    placeAligned(in.content, b, aspectProposal(ratio, contentMode, p, in.content), Alignment::center());
}

// ---- Attachments ----------------------------------------------------------------------------------

namespace {
// Attached views align with the content's guides (an `.alignmentGuide` on the content moves them).
void placeWithAttachment(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in, Alignment a,
                         bool attachmentFirst) {
    auto attach = [&] {
        // Attachments are offered the actual size of the bounds, while the content's guides are
        // looked up with the proposal it is placed with. Each attachment is aligned separately, so
        // several may overlap.
        for (const auto& s : in.attachments) placeAligned(s, b, ProposedViewSize::from(b.size), a, &in.content, p);
    };
    // The flag changes only the order of the place calls. Positions are the same either way,
    // because the content's guides are asked for by proposal and not read from a recorded frame.
    if (attachmentFirst) attach();
    in.content.place(b.origin, UnitPoint::topLeading(), p);
    if (!attachmentFirst) attach();
}
}  // namespace

void BackgroundModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                       const ModifierLayoutInput& in) const {
    placeWithAttachment(b, p, in, alignment, true);
}
void OverlayModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    placeWithAttachment(b, p, in, alignment, false);
}
void MaskModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    placeWithAttachment(b, p, in, alignment, false);
}
void ContainerBackgroundModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                                const ModifierLayoutInput& in) const {
    placeWithAttachment(b, p, in, alignment, true);
}

// ---- Layout protocol ------------------------------------------------------------------------------

Layout::~Layout() = default;
std::any Layout::makeCache(LayoutSubviews) const { return {}; }
// Rebuilds the cache from scratch, so a layout that overrides only makeCache does not keep data
// about earlier subviews.
void Layout::updateCache(std::any& cache, LayoutSubviews subviews) const { cache = makeCache(subviews); }
// The container takes the largest spacing found on each edge among its subviews, or zero when it
// has none.
ViewSpacing Layout::spacing(LayoutSubviews subviews, std::any&) const {
    ViewSpacing s = ViewSpacing::zero();
    for (const auto& sv : subviews) s.formUnion(sv.spacing());
    return s;
}

// Called on the earlier view with the later one as the argument. The smaller of the two facing
// edges wins, so 8 next to 12 gives 8 and 8 next to 0 gives 0.
CGFloat ViewSpacing::distance(const ViewSpacing& next, Axis axis) const {
    // Spacers carry no spacing: nothing is added next to them.
    return axis == Axis::horizontal ? std::min(trailing, next.leading) : std::min(bottom, next.top);
}

void ViewSpacing::formUnion(const ViewSpacing& o) {
    top = std::max(top, o.top);
    leading = std::max(leading, o.leading);
    bottom = std::max(bottom, o.bottom);
    trailing = std::max(trailing, o.trailing);
}

CGFloat ViewDimensions::operator[](HorizontalAlignment guide) const {
    // The enum value is the array index, so the order of the horizontal alignments must match the
    // order in which the guides are stored.
    if (const auto& moved = horizontalGuides[static_cast<std::size_t>(guide)]) return *moved;
    return detail::guideOffset(guide, width);
}

// Only top, center and bottom have slots in the guide array; baselines live in fields of their
// own. A view without a baseline answers with its height, so it lines up by its bottom edge.
CGFloat ViewDimensions::operator[](VerticalAlignment guide) const {
    switch (guide) {
        case VerticalAlignment::top:
            return verticalGuides[0].value_or(0);
        case VerticalAlignment::center:
            return verticalGuides[1].value_or(height / 2);
        case VerticalAlignment::bottom:
            return verticalGuides[2].value_or(height);
        case VerticalAlignment::firstTextBaseline:
            return firstBaseline.value_or(height);
        case VerticalAlignment::lastTextBaseline:
            return lastBaseline.value_or(height);
    }
    return 0;
}

// A subview is a handle on one layer of an element and forwards its questions to the engine, so it
// relies on both outliving it.
CGSize LayoutSubview::sizeThatFits(const ProposedViewSize& p) const {
    return engine_->sizeThatFits(*element_, layer_, p);
}
ViewDimensions LayoutSubview::dimensions(const ProposedViewSize& p) const {
    return engine_->dimensions(*element_, layer_, p);
}
CGFloat LayoutSubview::guide(const ProposedViewSize& p, HorizontalAlignment g) const {
    return engine_->guide(*element_, layer_, p, g);
}
CGFloat LayoutSubview::guide(const ProposedViewSize& p, VerticalAlignment g) const {
    return engine_->guide(*element_, layer_, p, g);
}
void LayoutSubview::place(CGPoint position, UnitPoint anchor, const ProposedViewSize& p) const {
    engine_->placeSubview(*this, position, anchor, p);
}
// Priority and the spacer test take no layer: they are answered for the element as a whole, unlike
// spacing.
double LayoutSubview::priority() const { return engine_->priority(*element_); }
ViewSpacing LayoutSubview::spacing() const { return engine_->spacing(*element_, layer_); }
bool LayoutSubview::isSpacer() const { return engine_->isSpacer(*element_); }
const std::any* LayoutSubview::findLayoutValue(std::type_index key) const {
    const auto& mods = element_->modifiers();
    // Later modifiers wrap earlier ones, so searching backwards lets the outermost value for a key
    // win. The whole list is searched, whatever layer this subview stands for.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
        // The pointer leads into the modifier itself, so it is valid only as long as that modifier
        // is. A key that was not set gives null.
        if (auto* m = detail::as<LayoutValueModifier>(it->modifier.get()); m && m->key == key) return &m->value;
    }
    return nullptr;
}

}  // namespace DeclarativeUI
