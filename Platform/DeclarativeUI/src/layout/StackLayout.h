// Stack layouts (private): HStack, VStack and ZStack as Layout implementations.
#pragma once

#include <optional>

#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Views.h"
#include "core/HostCore.h"

namespace DeclarativeUI::detail {

// Marks the built-in layouts, which keep no cache between passes.
class BuiltinLayout : public Layout {};

class StackLayout final : public BuiltinLayout {
public:
    StackLayout(Axis axis, HorizontalAlignment h, VerticalAlignment v, std::optional<CGFloat> spacing)
        : axis(axis), horizontal(h), vertical(v), spacing(spacing) {}
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any& cache) const override;
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                       std::any& cache) const override;
    LayoutProperties layoutProperties() const override { return {axis}; }
    std::string_view typeName() const override { return axis == Axis::horizontal ? "HStack" : "VStack"; }

    Axis axis;
    HorizontalAlignment horizontal;  // VStack
    VerticalAlignment vertical;      // HStack
    std::optional<CGFloat> spacing;

private:
    struct Allocation;
    void allocate(const ProposedViewSize& p, LayoutSubviews subviews, Allocation& out) const;
};

class ZStackLayout final : public BuiltinLayout {
public:
    explicit ZStackLayout(Alignment alignment) : alignment(alignment) {}
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any& cache) const override;
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                       std::any& cache) const override;
    std::string_view typeName() const override { return "ZStack"; }
    Alignment alignment;
};

// A scroll view's layout: its content is a stack along the scroll axis, unconstrained along it.
class ScrollLayout final : public BuiltinLayout {
public:
    ScrollLayout(Axis axis, ScrollIndicators indicators)
        : axis(axis),
          indicators(indicators),
          stack(axis, HorizontalAlignment::center, VerticalAlignment::center, std::nullopt) {}
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any& cache) const override;
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                       std::any& cache) const override;
    LayoutProperties layoutProperties() const override { return {axis}; }
    std::string_view typeName() const override { return "ScrollView"; }
    // Places the content scrolled to `state.offset` (kept within the content) and records the
    // content and visible sizes in `state`.
    void placeScrolled(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews, std::any& cache,
                       ScrollState& state) const;
    Axis axis;
    ScrollIndicators indicators;

private:
    ProposedViewSize contentProposal(const ProposedViewSize& p) const;
    StackLayout stack;
};

// Returns the offset of a guide inside a box of `size` (baselines fall back to the bottom).
CGFloat guideOffset(HorizontalAlignment guide, CGFloat width);
CGFloat guideOffset(VerticalAlignment guide, const ViewDimensions& d);

}  // namespace DeclarativeUI::detail
