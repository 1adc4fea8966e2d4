// The layout protocol: how a container sizes and places its subviews.
//
// Layout runs in two phases. `sizeThatFits` answers a proposal with a size (children answer their
// parent); `placeSubviews` gets the bounds the parent chose and places every subview (parents decide
// children's frames). Stacks are layouts too; custom layouts (flow, tag rows) derive from `Layout`:
//   struct Flow : Layout {
//       CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews s, std::any&) const override;
//       void placeSubviews(const CGRect& b, const ProposedViewSize& p, LayoutSubviews s, std::any&) const override;
//   };
//   View v = CustomLayout(std::make_shared<Flow>(), {Text("a"), Text("b")});
// A cache made by `makeCache` lives as long as the container keeps the same subviews.
#pragma once

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

class Element;

namespace detail {
class LayoutEngine;
}

// Preferred spacing around a view, per edge. The distance between two views is the larger of the
// two facing edges.
struct ViewSpacing {
    CGFloat top = 8;
    CGFloat leading = 8;
    CGFloat bottom = 8;
    CGFloat trailing = 8;

    // Returns spacing with 0 on every edge.
    static constexpr ViewSpacing zero() { return {0, 0, 0, 0}; }
    // Returns the distance from this view to `next`, which follows it along `axis`.
    CGFloat distance(const ViewSpacing& next, Axis axis) const;
    // Grows each edge to the larger of the two.
    void formUnion(const ViewSpacing& other);
    friend constexpr bool operator==(const ViewSpacing&, const ViewSpacing&) = default;
};

// The platform's default spacing between adjacent views.
inline constexpr CGFloat defaultSpacing = 8;

// A view's size plus its alignment guides.
struct ViewDimensions {
    CGFloat width = 0;
    CGFloat height = 0;
    std::optional<CGFloat> firstBaseline;
    std::optional<CGFloat> lastBaseline;
    // Guides moved by `.alignmentGuide` (leading, center, trailing / top, center, bottom); nullopt
    // keeps the default position.
    std::array<std::optional<CGFloat>, 3> horizontalGuides{};
    std::array<std::optional<CGFloat>, 3> verticalGuides{};

    // Returns the position of a guide, measured from the view's top-leading corner.
    CGFloat operator[](HorizontalAlignment guide) const;
    CGFloat operator[](VerticalAlignment guide) const;
};

// A handle to one subview of a container during layout.
class LayoutSubview {
public:
    LayoutSubview(detail::LayoutEngine* engine, const Element* element, int layer)
        : engine_(engine), element_(element), layer_(layer) {}

    // Returns the subview's size for a proposal.
    CGSize sizeThatFits(const ProposedViewSize& proposal) const;
    // Returns the subview's size and alignment guides for a proposal.
    ViewDimensions dimensions(const ProposedViewSize& proposal) const;
    // Returns the position of one alignment guide for a proposal, from the subview's top-leading
    // corner (cheaper than `dimensions` when only one guide matters).
    CGFloat guide(const ProposedViewSize& proposal, HorizontalAlignment guide) const;
    CGFloat guide(const ProposedViewSize& proposal, VerticalAlignment guide) const;
    // Places the subview with its `anchor` at `position`, sized for `proposal`.
    void place(CGPoint position, UnitPoint anchor = UnitPoint::topLeading(),
               const ProposedViewSize& proposal = {}) const;
    // Returns the layout priority (0 unless `.layoutPriority` says otherwise).
    double priority() const;
    // Returns the subview's preferred spacing.
    ViewSpacing spacing() const;
    // Returns whether the subview is a spacer.
    bool isSpacer() const;
    // Returns the value the subview set with `.layoutValue<Key>(...)`, or the key's default.
    template <class Key>
    typename Key::Value layoutValue() const {
        if (const std::any* v = findLayoutValue(std::type_index(typeid(Key)))) {
            return std::any_cast<typename Key::Value>(*v);
        }
        return Key::defaultValue();
    }

    const Element& element() const { return *element_; }
    int layer() const { return layer_; }
    detail::LayoutEngine* engine() const { return engine_; }

private:
    const std::any* findLayoutValue(std::type_index key) const;
    detail::LayoutEngine* engine_;
    const Element* element_;
    int layer_;
};

using LayoutSubviews = std::span<const LayoutSubview>;

struct LayoutProperties {
    // The axis a stack lays out along (spacers inside it stretch along that axis).
    std::optional<Axis> stackOrientation;
};

class Layout {
public:
    virtual ~Layout();
    // Returns the container's size for a proposal.
    virtual CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutSubviews subviews, std::any& cache) const = 0;
    // Places every subview inside `bounds`.
    virtual void placeSubviews(const CGRect& bounds, const ProposedViewSize& proposal, LayoutSubviews subviews,
                               std::any& cache) const = 0;
    // Returns a new cache for these subviews (empty by default).
    virtual std::any makeCache(LayoutSubviews subviews) const;
    // Refreshes the cache when the subviews change (default: a new cache).
    virtual void updateCache(std::any& cache, LayoutSubviews subviews) const;
    // Returns the container's preferred spacing (default: the union of its subviews').
    virtual ViewSpacing spacing(LayoutSubviews subviews, std::any& cache) const;
    virtual LayoutProperties layoutProperties() const { return {}; }
    // Returns the name of the container view ("HStack" and so on; "Layout" by default).
    virtual std::string_view typeName() const { return "Layout"; }
};

// Returns a view that lays out `children` with `layout`.
View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children);

// Sets a layout value that the enclosing custom layout reads through `LayoutSubview::layoutValue`.
View layoutValueErased(const View& view, std::type_index key, std::any value);

template <class Key>
View View::layoutValue(typename Key::Value value) const {
    return layoutValueErased(*this, std::type_index(typeid(Key)), std::any(std::move(value)));
}

}  // namespace DeclarativeUI
