// VurizGradient: a design-system gradient — a stack of layers, each a linear gradient at an angle or
// an elliptical radial gradient with its own opacity and colour stops — its 12 tokens, and
// `VurizGradientView`, which paints a gradient over the whole area it is offered.
//
// Tokens are static accessors built on first read and kept for the life of the process (any thread);
// a stop holds its colour token's own object. The first layer is painted on top. `gradientPaints`
// computes what the view draws for an area: linear stops renormalised from the first to the last
// stop along the line through the centre; radial layers as ellipses; layers that cannot paint
// (fewer than two ordered stops, an empty ellipse) skipped.
//   View badge = VurizGradientView{VurizGradient::token5()}.body().frame(120, 40);
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizDesignTokens {

class VurizGradient {
public:
    struct Stop {
        VurizColor color;
        // The position along the gradient, nominally 0 to 1 (values outside are allowed).
        CoreGraphics::CGFloat location;
    };

    // How a layer spreads its stops: along a line at an angle, or outwards from a centre.
    class Kind {
    public:
        struct Linear {
            // 0 points up, 90 right, 180 down, 270 left (y grows downwards); the line runs through
            // the centre of the area.
            CoreGraphics::CGFloat angleDegrees;
        };
        struct Radial {
            // The centre and radii as fractions of the area's width (x) and height (y); radii may
            // exceed 1.
            CoreGraphics::CGFloat centerX;
            CoreGraphics::CGFloat centerY;
            CoreGraphics::CGFloat radiusX;
            CoreGraphics::CGFloat radiusY;
        };

        static Kind linear(CoreGraphics::CGFloat angleDegrees) { return Kind(Linear{angleDegrees}); }
        static Kind radial(CoreGraphics::CGFloat centerX, CoreGraphics::CGFloat centerY, CoreGraphics::CGFloat radiusX,
                           CoreGraphics::CGFloat radiusY) {
            return Kind(Radial{centerX, centerY, radiusX, radiusY});
        }

        bool isLinear() const { return std::holds_alternative<Linear>(value_); }
        bool isRadial() const { return std::holds_alternative<Radial>(value_); }
        // Return the case's values, or null when the kind is the other case.
        const Linear* asLinear() const { return std::get_if<Linear>(&value_); }
        const Radial* asRadial() const { return std::get_if<Radial>(&value_); }

    private:
        explicit Kind(std::variant<Linear, Radial> value) : value_(value) {}
        std::variant<Linear, Radial> value_;
    };

    struct Layer {
        Kind kind;
        // The opacity the layer is painted with, 0 to 1.
        CoreGraphics::CGFloat opacity;
        // The stops in the order given (not sorted).
        std::vector<Stop> stops;
    };

    explicit VurizGradient(std::vector<Layer> layers) : layers_(std::move(layers)) {}
    // Returns the layers, first (painted on top) to last.
    const std::vector<Layer>& layers() const { return layers_; }

    // The 12 gradient tokens.
#include "VurizDesignTokens/VurizGradientTokens.inc"

private:
    std::vector<Layer> layers_;
};

// What one layer paints into an area of a given size: the layer's opacity and its shading.
struct GradientPaint {
    // A linear shading from `startPoint` to `endPoint` (area coordinates, y down), padded beyond
    // both ends with the end colours.
    struct Linear {
        CoreGraphics::CGPoint startPoint;
        CoreGraphics::CGPoint endPoint;
    };
    // A circle of `endRadius` about the origin of a space that is first moved by `translation` and
    // then scaled vertically by `verticalScale`, so that it is the layer's ellipse; `fillRect` is the
    // whole area in that space. Padded beyond the radius with the last colour.
    struct Radial {
        CoreGraphics::CGPoint translation;
        CoreGraphics::CGFloat verticalScale;
        CoreGraphics::CGRect fillRect;
        CoreGraphics::CGFloat endRadius;
    };

    // The index of the painted layer in the gradient's layers.
    std::size_t layerIndex;
    CoreGraphics::CGFloat opacity;
    // The stops in list order: colours wrapped as the view framework's colours (still adaptive);
    // linear locations renormalised to (location − first) / (last − first), radial ones as stored.
    DeclarativeUI::Gradient gradient;
    std::variant<Linear, Radial> shading;

    const Linear* asLinear() const { return std::get_if<Linear>(&shading); }
    const Radial* asRadial() const { return std::get_if<Radial>(&shading); }
};

// Returns what `gradient` paints into an area of `size`, in painting order: from the last layer to
// the first, which is painted on top. A linear layer without stops or whose last stop does not lie
// after its first paints nothing; so does a radial layer whose horizontal or vertical radius is not
// positive in this area. A radial layer without stops is still painted (with an empty gradient).
// Call on the main thread.
std::vector<GradientPaint> gradientPaints(const VurizGradient& gradient, CoreGraphics::CGSize size);

// A view that paints its gradient over the whole size it is offered (it takes all of it). Build and
// draw it on the main thread.
struct VurizGradientView {
    VurizGradient gradient;

    DeclarativeUI::View body() const;
};

}  // namespace VurizDesignTokens
