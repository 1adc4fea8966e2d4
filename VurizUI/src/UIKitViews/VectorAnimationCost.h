// Weighs what the renderer does to draw one frame of a vector animation at the size it is drawn
// (private to the kit; the fuzz targets and tests use it too).
//
// The weight is read from the same tree the renderer is handed, by what the renderer builds for the
// frame: every layer drawn at that frame (a precomposition's layers at each place that shows them,
// at the frames it maps them to), every paint in each repeater copy, each at the area it may cover
// at that size (at most the whole frame: the renderer clips to it) and at what its colour or
// gradient costs a pixel, its outline, a gradient's stops, the steps its dashes take (the path's
// length after its transforms over the dash period, nested repeaters multiplying; for a layer
// turned in 3-D, at most so many of the longest lines of its drawing as its outline is made of,
// over the dashes as the stroke's diagonal scales them), pictures at the size their layer draws
// them, masks and mattes, and the bitmaps the renderer holds for them. A layer turned about the x
// or y axis is drawn in perspective: it is weighed by the depth the renderer gives each point of
// the box of what it draws (its own drawing, its children's, what its precomposition shows), each
// turn on its own axis, and without bound where that depth may reach the eye. Where the weight
// cannot tell whether the renderer does some work (a transform it cannot bound, a layer at the edge
// of its frames, a paint over paths it may not reach), it counts the work. The result is in the
// renderer's own currency: CPU time on the machine the costs were measured on, and bytes held.
// A frame that may hand the renderer's rasteriser a line longer than it can walk weighs without
// bound: the renderer would never finish it.
//   auto model = detail::VectorAnimationCostModel::fromTree(tree);
//   if (model.cost(frame, 400, 400).seconds > VectorAnimation::limits.maximumFrameSeconds) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace VurizUI::detail {

// What one frame costs the renderer at one size.
struct VectorAnimationFrameCost {
    double seconds = 0;        // CPU time, all the renderer's threads together, on the measured machine
    double bytes = 0;          // bytes the renderer holds while it draws the frame, and keeps after
    double dashSteps = 0;      // steps the dasher takes (one per dash or gap drawn)
    double coveredPixels = 0;  // pixels painted, each paint counted at the area it may cover
    std::uint64_t layersDrawn = 0;
};

// How far a transform may stretch what it draws, at any frame.
struct VectorAnimationStretch {
    static constexpr double unbounded = std::numeric_limits<double>::infinity();
    double norm = 1;    // lengths grow by at most this, areas by its square
    double aspect = 1;  // the longest stretch over the shortest: 1 for a turn or an even scale
    // Whether it may draw in perspective (a layer turned about the x or y axis): a gradient's or a
    // picture's pixels are then found through a division by each one's depth.
    bool perspective = false;
    // The most a line may grow over a diagonal (a stroke's dashes are scaled by how the diagonal
    // from (0, 0) to (√2, √2) grows) where what it draws keeps that diagonal's direction; at most
    // `aspect`.
    double alignedAspect = 1;
    // Whether it keeps a diagonal's direction (neither turning nor scaling one coordinate more than
    // the other, nor drawing in perspective).
    bool keepsDiagonal = true;
    // The longest straight line it may draw, in the units it draws into: what it draws lies within
    // a box, and so does every line of it once drawn.
    double extent = unbounded;
    // How far the diagonals by which strokes are scaled may grow (at most `norm`): a stroke's width
    // grows so.
    double diagonalNorm = 1;
    // How little those diagonals may grow, while it keeps their direction: a stroke's dashes shrink
    // so.
    double diagonalLeast = 1;
    // The longest line it may draw over how little the diagonals by which strokes are scaled may
    // grow (as `extent` over `diagonalLeast`, or less): a dasher walks each line of a stroke in
    // dashes scaled so, however unevenly a turn in 3-D stretches what lies between.
    double linesOverDiagonal = unbounded;
};

class VectorAnimationCostModel {
public:
    // Builds the weight of the animation `tree` (an animation the kit has read and weighed).
    static VectorAnimationCostModel fromTree(const nlohmann::ordered_json& tree);

    // Returns what drawing `frame` (a whole frame, counted from 0 as the renderer is asked for it)
    // into a bitmap of `pixelWidth` × `pixelHeight` costs.
    VectorAnimationFrameCost cost(std::size_t frame, int pixelWidth, int pixelHeight) const;

    // One paint as the renderer draws it in a shape layer, in that layer's units.
    struct Paint {
        enum class Brush : std::uint8_t { colour, linearGradient, radialGradient };
        Brush brush = Brush::colour;
        double area = 0;       // the most it may cover
        double outline = 0;    // the length of the outlines it rasterises
        double vertices = 0;   // the points of those outlines
        double dashSteps = 0;  // the dasher's steps at any size (infinity when unbounded)
        // Where its groups keep the diagonal's direction: the dasher's steps per unit of path over how
        // its layer scales the diagonal, and how many of the drawing's longest lines its outlines are
        // at most as long as.
        double dashRate = 0;
        double lines = 0;
        double span = 0;            // the longest straight line of those outlines, its stroke's included
        double widthSpan = 0;       // the share of `span` a stroke's width makes
        double gradientValues = 0;  // the numbers of a gradient's stops, at its longest keyframe
        bool aligned = true;        // its groups keep the diagonal's direction into the layer's units
    };
    struct Layer {
        enum class Kind : std::uint8_t { nothing, precomposition, solid, picture, shape };
        Kind kind = Kind::nothing;
        double in = 0;  // the frames it is drawn at, in its composition's time
        double out = 0;
        double start = 0;  // a precomposition's time: (frame - start) / stretch, or its remap
        double stretch = 1;
        bool remapped = false;
        double remapLow = 0;
        double remapHigh = 0;
        VectorAnimationStretch transform;  // its own transform and its parents'
        bool mayBeTranslucent = false;
        bool matte = false;  // drawn through a matte
        std::uint32_t masks = 0;
        double maskSpan = 0;    // the longest straight line of its masks' outlines, in its units
        std::size_t shows = 0;  // the composition a precomposition shows
        double area = 0;        // a solid's or a picture's, in its units
        double outline = 0;     // a solid's, a picture's or a precomposition's clip's, in its units
        std::size_t paintsBegin = 0;
        std::size_t paintsEnd = 0;
    };
    struct Composition {
        std::vector<Layer> layers;
    };

private:
    double width_ = 0;
    double height_ = 0;
    double startFrame_ = 0;
    std::vector<Composition> compositions_;  // the assets', then the animation's own (the last)
    std::vector<Paint> paints_;
    double matteInstances_ = 0;  // layers drawn through a matte, at every place they are shown
};

}  // namespace VurizUI::detail
