/*
 * Offers the flow engine as a horizontal layout of the declarative framework. HFlow hands its
 * content to a custom layout, and HFlowLayout forwards the sizing and placing calls to the engine.
 * For a call the framework's children are wrapped in short-lived adapters, while the cache travels
 * between calls in a std::any that makeCache must have filled.
 */
#include "VurizUI/Layouts/HFlow.h"

#include <vector>

namespace VurizUI {
namespace {

// The framework's layout children seen through the engine's interfaces.
class LayoutSubviewAdapter final : public FlowSubview {
public:
    // Keeps a pointer, not a copy, so the framework's child must outlive the adapter.
    explicit LayoutSubviewAdapter(const DeclarativeUI::LayoutSubview& subview) : subview_(&subview) {}
    double priority() const override { return subview_->priority(); }
    ViewSpacing spacing() const override { return subview_->spacing(); }
    bool leadingSpaceEnabled() const override { return subview_->layoutValue<HFlowLeadingSpaceKey>(); }
    CGSize sizeThatFits(const ProposedViewSize& p) const override { return subview_->sizeThatFits(p); }
    FlowDimensions dimensions(const ProposedViewSize& p) const override { return subview_->dimensions(p); }
    void place(CGPoint position, UnitPoint anchor, const ProposedViewSize& p) const override {
        subview_->place(position, anchor, p);
    }

private:
    const DeclarativeUI::LayoutSubview* subview_;
};

class LayoutSubviewsAdapter final : public FlowSubviews {
public:
    explicit LayoutSubviewsAdapter(DeclarativeUI::LayoutSubviews subviews) {
        items_.reserve(subviews.size());
        for (const auto& s : subviews) items_.emplace_back(s);
    }
    std::size_t size() const override { return items_.size(); }
    // The index is not checked; callers stay below size().
    const FlowSubview& operator[](std::size_t index) const override { return items_[index]; }

private:
    std::vector<LayoutSubviewAdapter> items_;
};

// The reference form of any_cast throws std::bad_any_cast if the cache holds another type.
FlowLayoutCache& flowCache(std::any& cache) { return std::any_cast<FlowLayoutCache&>(cache); }

}  // namespace

// The alignments become closures that look up a guide in a child's dimensions: the horizontal one
// shifts whole lines, the vertical one places items within their line.
HFlowLayout::HFlowLayout(HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                         std::optional<CGFloat> itemSpacing, std::optional<CGFloat> lineSpacing)
    : layout{.axis = Axis::horizontal,
             .itemSpacing = itemSpacing,
             .lineSpacing = lineSpacing,
             .alignmentOnBreadth = [horizontalAlignment](const FlowDimensions& d) { return d[horizontalAlignment]; },
             .alignmentOnDepth = [verticalAlignment](const FlowDimensions& d) { return d[verticalAlignment]; }} {}

CGSize HFlowLayout::sizeThatFits(const ProposedViewSize& proposal, DeclarativeUI::LayoutSubviews subviews,
                                 std::any& cache) const {
    return layout.sizeThatFits(proposal, LayoutSubviewsAdapter(subviews), flowCache(cache));
}

void HFlowLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize& proposal,
                                DeclarativeUI::LayoutSubviews subviews, std::any& cache) const {
    layout.placeSubviews(bounds, proposal, LayoutSubviewsAdapter(subviews), flowCache(cache));
}

std::any HFlowLayout::makeCache(DeclarativeUI::LayoutSubviews subviews) const {
    // The adapter may be a temporary because the cache keeps the values read from the children,
    // not the adapters. The axis must equal the one set in the constructor.
    return FlowLayoutCache(LayoutSubviewsAdapter(subviews), Axis::horizontal);
}

DeclarativeUI::LayoutProperties HFlowLayout::layoutProperties() const { return {.stackOrientation = Axis::horizontal}; }

// The content closure runs once, here, and body() reuses the resulting view. Inside the
// initializer the name means the parameter, not the member.
HFlow::HFlow(HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
             std::optional<CGFloat> itemSpacing, std::optional<CGFloat> lineSpacing,
             const std::function<DeclarativeUI::View()>& content)
    : layout(std::make_shared<const HFlowLayout>(horizontalAlignment, verticalAlignment, itemSpacing, lineSpacing)),
      content(content()) {}

DeclarativeUI::View HFlow::body() const { return DeclarativeUI::CustomLayout(layout, {content}); }

}  // namespace VurizUI
