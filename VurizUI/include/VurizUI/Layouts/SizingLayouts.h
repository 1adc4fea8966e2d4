// Sizing layouts of the kit, where the stock containers fall short.
//
// - `CapWidthLayout` (`ViewExt::capWidth`): its single child is at most `maxWidth` wide and hugs its
//   content, its width rounded up to a whole point (a label of natural width 120.3 gets 121).
// - `EqualHeightHStackLayout`: a row whose children are all offered the height of the tallest one.
//   It ignores the proposal: it reports its natural width even when that is wider than offered and
//   the row then runs past its bounds; placement uses the sizes measured by the last size pass.
// - `FractionalFrameView` (`ViewExt::fractionalFrame`): the content framed to a fraction of the
//   offered width and/or height.
// - `SingleAxisGeometryReader`: takes all space along one axis, hugs its content across it, and builds
//   its content from the length it measured along the axis (0 before the first measurement).
// Main thread only.
//   View row = CustomLayout(std::make_shared<EqualHeightHStackLayout>(8, 160), {first, second});
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

class CapWidthLayout final : public DeclarativeUI::Layout {
public:
    explicit CapWidthLayout(DeclarativeUI::CGFloat maxWidth) : maxWidth(maxWidth) {}

    // Without children (0, 0). Only the first child counts: it is measured at the smaller of
    // `maxWidth` and the proposed width (unspecified: infinite), that width is narrowed to the child's
    // answer rounded up to a whole point, and the child is measured again there for the height.
    DeclarativeUI::CGSize sizeThatFits(const DeclarativeUI::ProposedViewSize& proposal,
                                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    // Places the first child at the bounds' origin, offered the smaller of `maxWidth` and the bounds'
    // width and the bounds' height; further children are not placed.
    void placeSubviews(const DeclarativeUI::CGRect& bounds, const DeclarativeUI::ProposedViewSize& proposal,
                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    std::string_view typeName() const override { return "CapWidthLayout"; }

    DeclarativeUI::CGFloat maxWidth;
};

class EqualHeightHStackLayout final : public DeclarativeUI::Layout {
public:
    // What the size pass measured, kept for placement.
    struct CacheData {
        std::vector<DeclarativeUI::CGSize> sizes;  // per child, in order
        DeclarativeUI::CGFloat maxHeight = 0;
    };

    explicit EqualHeightHStackLayout(DeclarativeUI::CGFloat spacing = 8,
                                     std::optional<DeclarativeUI::CGFloat> maxChildWidth = std::nullopt)
        : spacing(spacing), maxChildWidth(maxChildWidth) {}

    // Without children (0, 0), the cache left as it was. Otherwise each child is measured at its ideal
    // width (capped by `maxChildWidth`) and an unspecified height; the size is the widths plus the
    // gaps, by the tallest height. The proposal is not consulted.
    DeclarativeUI::CGSize sizeThatFits(const DeclarativeUI::ProposedViewSize& proposal,
                                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    // Places the children left to right from the bounds' minimum x, as one band of the tallest height
    // centred vertically on the bounds, each offered its cached width and that height.
    void placeSubviews(const DeclarativeUI::CGRect& bounds, const DeclarativeUI::ProposedViewSize& proposal,
                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    std::any makeCache(DeclarativeUI::LayoutSubviews subviews) const override;
    std::string_view typeName() const override { return "EqualHeightHStackLayout"; }

    DeclarativeUI::CGFloat spacing;
    std::optional<DeclarativeUI::CGFloat> maxChildWidth;
};

struct SingleAxisGeometryReader {
    SingleAxisGeometryReader(DeclarativeUI::Axis axis, DeclarativeUI::Alignment alignment,
                             std::function<DeclarativeUI::View(DeclarativeUI::CGFloat)> content)
        : axis(axis), alignment(alignment), content(std::move(content)) {}

    DeclarativeUI::Axis axis;
    DeclarativeUI::Alignment alignment;
    std::function<DeclarativeUI::View(DeclarativeUI::CGFloat)> content;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

struct FractionalFrameView {
    FractionalFrameView(std::optional<DeclarativeUI::CGFloat> widthFraction,
                        std::optional<DeclarativeUI::CGFloat> heightFraction, DeclarativeUI::Alignment alignment,
                        std::function<DeclarativeUI::View()> content)
        : widthFraction(widthFraction),
          heightFraction(heightFraction),
          alignment(alignment),
          content(std::move(content)) {}

    std::optional<DeclarativeUI::CGFloat> widthFraction;
    std::optional<DeclarativeUI::CGFloat> heightFraction;
    DeclarativeUI::Alignment alignment;
    std::function<DeclarativeUI::View()> content;

    DeclarativeUI::View body() const;
};

namespace ViewExt {

// Returns `view` as the only child of a `CapWidthLayout` of `maxWidth`.
DeclarativeUI::View capWidth(const DeclarativeUI::View& view, DeclarativeUI::CGFloat maxWidth);

// Returns a `FractionalFrameView` around `view`.
DeclarativeUI::View fractionalFrame(const DeclarativeUI::View& view, std::optional<DeclarativeUI::CGFloat> width,
                                    std::optional<DeclarativeUI::CGFloat> height,
                                    DeclarativeUI::Alignment alignment = DeclarativeUI::Alignment::center());

// Returns `view` limited to `regularMaxWidth` and centred when the horizontal size class is regular;
// in compact (or unknown) width it takes the whole offered width.
DeclarativeUI::View restrictToDeviceWidth(const DeclarativeUI::View& view, DeclarativeUI::CGFloat regularMaxWidth);

}  // namespace ViewExt

}  // namespace VurizUI
