// HFlow: the kit's wrapping container — children left to right, wrapped into rows when the proposed
// width runs out.
//
// Each child keeps at least its own width where it can; spare width in a row goes by layout priority;
// gaps between children and rows are fixed or come from the children's spacing preferences; rows
// align with one another (against the widest row) by a horizontal guide and children inside a row by
// a vertical guide. The view reports the width of its widest row, not the proposed width. A child
// given `.layoutValue<HFlowLeadingSpaceKey>(false)` gets no gap before it. Main thread only.
//   HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4,
//         [] { return Group({Text("one"), Text("two"), Text("three")}); })
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Layouts/FlowLayout.h"

namespace VurizUI {

using DeclarativeUI::HorizontalAlignment;
using DeclarativeUI::VerticalAlignment;

// Whether a child of an HFlow accepts a gap before it (true unless set).
struct HFlowLeadingSpaceKey {
    using Value = bool;
    static Value defaultValue() { return true; }
};

// The horizontal flow as a layout of the view framework (its cache is a `FlowLayoutCache`).
class HFlowLayout final : public DeclarativeUI::Layout {
public:
    HFlowLayout(HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                std::optional<CGFloat> itemSpacing, std::optional<CGFloat> lineSpacing);

    CGSize sizeThatFits(const ProposedViewSize& proposal, DeclarativeUI::LayoutSubviews subviews,
                        std::any& cache) const override;
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& proposal, DeclarativeUI::LayoutSubviews subviews,
                       std::any& cache) const override;
    // Returns a FlowLayoutCache of the subviews, horizontal axis.
    std::any makeCache(DeclarativeUI::LayoutSubviews subviews) const override;
    // Returns stack orientation horizontal.
    DeclarativeUI::LayoutProperties layoutProperties() const override;
    std::string_view typeName() const override { return "HFlowLayout"; }

    // The engine: horizontal axis, the spacings as given, lines aligned by the horizontal guide and
    // children in a line by the vertical guide.
    FlowLayout layout;
};

// The container view: the layout applied to the content's views (a Group's or ForEach's children
// each become one child).
struct HFlow {
    // Calls `content` once and keeps its view.
    HFlow(HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
          std::optional<CGFloat> itemSpacing, std::optional<CGFloat> lineSpacing,
          const std::function<DeclarativeUI::View()>& content);

    DeclarativeUI::View body() const;

    std::shared_ptr<const HFlowLayout> layout;
    DeclarativeUI::View content;
};

}  // namespace VurizUI
