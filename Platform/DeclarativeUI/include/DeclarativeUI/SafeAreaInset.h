// safeAreaInset: a view shown along one edge of another's safe area (a pinned header, a bottom bar).
//
// The inset content is proposed the full length of its edge and sits against it, aligned along it;
// the view it modifies is laid out in what remains, `spacing` (0 when absent) away, and its safe area
// shrinks by the inset: geometry readers inside see the inset as a safe-area margin, and content
// that ignores the safe area reaches under it.
//   list.safeAreaInset(EdgeSet::top(), Header{}, Alignment::center(), 0)
#pragma once

#include <optional>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct SafeAreaInsetModifier final : Modifier {
    EdgeSet edge;
    View content;
    Alignment alignment;
    std::optional<CGFloat> spacing;
    SafeAreaInsetModifier(EdgeSet e, View c, Alignment a, std::optional<CGFloat> s)
        : edge(e), content(std::move(c)), alignment(a), spacing(s) {}
    std::string_view name() const override { return "safeAreaInset"; }
    std::span<const View> attachments() const override { return {&content, 1}; }
    bool affectsLayout() const override { return true; }
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

}  // namespace DeclarativeUI
