// Layout of safeAreaInset and of the preference readers' attached views.
#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/SafeAreaInset.h"
#include "layout/LayoutEngine.h"

namespace DeclarativeUI {

namespace {
// An edge set that holds top or bottom takes the vertical branch even if it also holds a side
// edge, so top and bottom win over leading and trailing.
bool safeAreaIsVerticalEdge(EdgeSet e) { return e.contains(EdgeSet::top()) || e.contains(EdgeSet::bottom()); }
// Takes `by` off a proposed length without going below zero: 100 less 120 gives 0. An unspecified
// or infinite length passes through unchanged, so it keeps its meaning for the content.
std::optional<CGFloat> safeAreaShrink(std::optional<CGFloat> v, CGFloat by) {
    if (!v || !std::isfinite(*v)) return v;
    return std::max<CGFloat>(0, *v - by);
}
}  // namespace

View View::safeAreaInset(EdgeSet edge, View content, Alignment alignment, std::optional<CGFloat> spacing) const {
    return modified(std::make_shared<const SafeAreaInsetModifier>(edge, std::move(content), alignment, spacing));
}

// The inset is measured first with its length across the edge left free, and the content is
// offered what remains. With 300 by 600 proposed, an inset 50 high and a gap of 8, the content is
// offered 542, and if it takes all of that the total is 600 again.
CGSize SafeAreaInsetModifier::sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const {
    const CGFloat gap = spacing.value_or(0);
    if (in.attachments.empty()) return in.content.sizeThatFits(p);
    const LayoutSubview& inset = in.attachments[0];
    if (safeAreaIsVerticalEdge(edge)) {
        const CGSize s = inset.sizeThatFits({p.width, std::nullopt});
        const CGSize c = in.content.sizeThatFits({p.width, safeAreaShrink(p.height, s.height + gap)});
        return {std::max(c.width, s.width), c.height + s.height + gap};
    }
    const CGSize s = inset.sizeThatFits({std::nullopt, p.height});
    const CGSize c = in.content.sizeThatFits({safeAreaShrink(p.width, s.width + gap), p.height});
    return {c.width + s.width + gap, std::max(c.height, s.height)};
}

void SafeAreaInsetModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                          const ModifierLayoutInput& in) const {
    if (in.attachments.empty()) return Modifier::placeSubviews(b, p, in);
    const CGFloat gap = spacing.value_or(0);
    const LayoutSubview& inset = in.attachments[0];
    detail::LayoutEngine& engine = *in.content.engine();
    // The engine hands back the old rectangle on each exchange, so swapping in an empty one and
    // returning it straight away is how the current safe rectangle is read.
    CGRect safe = engine.exchangeSafeRect({});
    engine.exchangeSafeRect(safe);
    CGRect rest = b;
    ProposedViewSize restProposal = p;
    if (safeAreaIsVerticalEdge(edge)) {
        // The inset is proposed the width of the bounds, not `p.width`, which may be unspecified.
        const ProposedViewSize ip{b.size.width, std::nullopt};
        const CGSize s = inset.sizeThatFits(ip);
        // Lines up the inset's guide with the same guide of the bounds: centred in 300, an inset
        // 100 wide starts at 150 - 50 = 100.
        const CGFloat x = b.origin.x + ViewDimensions{b.size.width, 0}[alignment.horizontal] -
                          ViewDimensions{s.width, 0}[alignment.horizontal];
        const CGFloat taken = s.height + gap;
        restProposal.height = safeAreaShrink(p.height, taken);
        if (edge.contains(EdgeSet::top())) {
            inset.place({x, b.origin.y}, UnitPoint::topLeading(), ip);
            rest =
                CGRect({b.origin.x, b.origin.y + taken}, {b.size.width, std::max<CGFloat>(0, b.size.height - taken)});
            // The safe top can only move down. With the bounds at 0 and 58 taken, a safe top of 47
            // becomes 58, while one already at 70 stays. The bottom stays put because the height
            // is recomputed from `maxY`.
            const CGFloat top = std::max(safe.minY(), rest.minY());
            safe = CGRect({safe.origin.x, top}, {safe.size.width, std::max<CGFloat>(0, safe.maxY() - top)});
        } else {
            // The inset sits flush with the bottom edge, so the gap falls between it and the
            // content.
            inset.place({x, b.maxY() - s.height}, UnitPoint::topLeading(), ip);
            rest = CGRect(b.origin, {b.size.width, std::max<CGFloat>(0, b.size.height - taken)});
            const CGFloat bottom = std::min(safe.maxY(), rest.maxY());
            safe = CGRect(safe.origin, {safe.size.width, std::max<CGFloat>(0, bottom - safe.minY())});
        }
    } else {
        const ProposedViewSize ip{std::nullopt, b.size.height};
        const CGSize s = inset.sizeThatFits(ip);
        const CGFloat y = b.origin.y + ViewDimensions{0, b.size.height}[alignment.vertical] -
                          ViewDimensions{0, s.height}[alignment.vertical];
        const CGFloat taken = s.width + gap;
        restProposal.width = safeAreaShrink(p.width, taken);
        // Any horizontal set without leading is laid out as trailing.
        if (edge.contains(EdgeSet::leading())) {
            inset.place({b.origin.x, y}, UnitPoint::topLeading(), ip);
            rest =
                CGRect({b.origin.x + taken, b.origin.y}, {std::max<CGFloat>(0, b.size.width - taken), b.size.height});
            const CGFloat left = std::max(safe.minX(), rest.minX());
            safe = CGRect({left, safe.origin.y}, {std::max<CGFloat>(0, safe.maxX() - left), safe.size.height});
        } else {
            inset.place({b.maxX() - s.width, y}, UnitPoint::topLeading(), ip);
            rest = CGRect(b.origin, {std::max<CGFloat>(0, b.size.width - taken), b.size.height});
            const CGFloat right = std::min(safe.maxX(), rest.maxX());
            safe = CGRect(safe.origin, {std::max<CGFloat>(0, right - safe.minX()), safe.size.height});
        }
    }
    // The narrowed rectangle is in force only while the content is placed. The inset was placed
    // earlier, under the outer one, which is put back so that views placed later don't inherit
    // this inset.
    const CGRect outer = engine.exchangeSafeRect(safe);
    in.content.place(rest.origin, UnitPoint::topLeading(), restProposal);
    engine.exchangeSafeRect(outer);
}

void PreferenceValueModifier::placeSubviews(const CGRect& b, const ProposedViewSize& p,
                                            const ModifierLayoutInput& in) const {
    // A modifier built just for this call does the placing, so the attached view lands exactly
    // where a plain background or overlay with the same content and alignment would.
    if (placement == Placement::background) {
        BackgroundModifier(content, alignment).placeSubviews(b, p, in);
    } else {
        OverlayModifier(content, alignment).placeSubviews(b, p, in);
    }
}

}  // namespace DeclarativeUI
