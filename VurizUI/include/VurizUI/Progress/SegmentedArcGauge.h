// SegmentedArcGauge: progress as a row of separate rounded segments along a circular arc: the first
// `filledCount` filled (one colour or a vertical gradient, optionally with shadows), the rest an
// unfilled track. The shape comes from a `Geometry` in reference units, scaled to `width`; two ship
// with it: a wide arch over the top (`arch`) and a small ring open at the bottom (`ring`).
//   SegmentedArcGauge(5, 2, 173, SegmentedArcGauge::Style::standard(), SegmentedArcGauge::Geometry::arch())
#pragma once

#include <optional>
#include <vector>

#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {

struct SegmentedArcGauge {
    static constexpr int minimumSegmentCount = 1;
    static constexpr int maximumSegmentCount = 20;

    struct Progress {
        int segmentCount = 1;
        int filledCount = 0;
        // Clamps the segment count to 1...20 and the filled count to 0...segmentCount.
        Progress(int segmentCount, int filledCount);
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    enum class CompositingMode { normal, plusDarker };

    struct Style {
        std::vector<DeclarativeUI::Color> filledColors;
        DeclarativeUI::Color unfilledColor;
        std::optional<VurizDesignTokens::VurizShadow> filledShadow;
        CompositingMode compositingMode = CompositingMode::normal;

        Style(std::vector<DeclarativeUI::Color> filledColors, DeclarativeUI::Color unfilledColor,
              std::optional<VurizDesignTokens::VurizShadow> filledShadow = std::nullopt,
              CompositingMode compositingMode = CompositingMode::normal);
        Style(DeclarativeUI::Color filledColor, DeclarativeUI::Color unfilledColor,
              std::optional<VurizDesignTokens::VurizShadow> filledShadow = std::nullopt,
              CompositingMode compositingMode = CompositingMode::normal);

        // White filled segments over the grey token at 25 %, no shadow, normal compositing.
        static const Style& standard();
    };

    struct Geometry {
        double referenceWidth = 0;
        double referenceHeight = 0;
        double centerY = 0;
        double centerlineRadius = 0;
        double filledStrokeWidth = 0;
        double unfilledStrokeWidth = 0;
        double startDegrees = 0;
        double sweepDegrees = 0;
        double segmentGapArcLength = 0;

        static const Geometry& arch();
        static const Geometry& ring();
    };

    enum class Layer { unfilled, filledShadows, filled };

    // One segment's arc, in degrees (increasing angles run clockwise on screen).
    struct SegmentSpan {
        int index = 0;
        double startDegrees = 0;
        double endDegrees = 0;
        double strokeWidth = 0;  // in reference units
        bool filled = false;
    };

    Progress progress;
    double width = 0;
    Style style;
    Geometry geometry;

    SegmentedArcGauge(int segmentCount, int filledCount, double width, Style style, Geometry geometry);

    // Returns the drawn size: `width` wide, `width × referenceHeight / referenceWidth` high (0 × 0 for
    // a width or a reference size that is not positive and finite).
    DeclarativeUI::CGSize drawingSize() const;
    // Returns the segments that are drawn (those whose start lies before their end), in index order.
    std::vector<SegmentSpan> segments() const;
    // Draws one layer of the gauge into `context` at `size`.
    void drawLayer(Layer layer, DeclarativeUI::GraphicsContext& context, DeclarativeUI::CGSize size) const;

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
