// Backdrop blurs: a backdrop of the content behind a view, blurred with a radius of the kit's choosing
// instead of a fixed material, and a progressive form in which blur and darkening grow from nothing at
// one end of the view to full strength towards the other (bars over scrolling content stay legible).
//   ViewExt::backgroundBlur(toolbar, 20, true)
//   ViewExt::progressiveBackdropBlur(header, 12, 0.5, 0.5, BackdropBlurDirection::up, 0.4, 0.6, true, 0)
#pragma once

#include <vector>

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// A view showing, without effects, the content behind it: the layer the blurs work on.
DeclarativeUI::View BackdropView();

// The direction in which blur and darkening grow.
enum class BackdropBlurDirection { down, up, left, right };

// Returns where the gradients of `direction` start and end.
DeclarativeUI::UnitPoint backdropBlurStartPoint(BackdropBlurDirection direction);
DeclarativeUI::UnitPoint backdropBlurEndPoint(BackdropBlurDirection direction);

// The ramp used as a mask: clear at `start`, black at 30 % and 70 % opacity at 30 % and 70 % of
// `length`, opaque black at `start + length`.
DeclarativeUI::Gradient backdropBlurRamp(CoreGraphics::CGFloat start, CoreGraphics::CGFloat length);

struct ProgressiveBackdropBlurModifier {
    CoreGraphics::CGFloat radius = 0;
    CoreGraphics::CGFloat offset = 0;         // where along the direction the blur starts (0...1)
    CoreGraphics::CGFloat interpolation = 1;  // over how much of the direction it rises to full
    BackdropBlurDirection direction = BackdropBlurDirection::down;
    CoreGraphics::CGFloat darkeningStartOffset = 0;
    CoreGraphics::CGFloat darkeningTransitionLength = 1;
    bool ignoresSafeArea = false;
    CoreGraphics::CGFloat blurExtension = 0;  // downward shift of the blur layer, for `down` only

    // The overlay laid over the content: the masked blur layer under the masked darkening.
    DeclarativeUI::View overlay() const;
    DeclarativeUI::View body(const DeclarativeUI::View& content) const;
};

namespace ViewExt {

// Puts a backdrop blurred by `radius` behind `view`, reaching under the safe areas when asked.
DeclarativeUI::View backgroundBlur(const DeclarativeUI::View& view, CoreGraphics::CGFloat radius, bool ignoresSafeArea);

DeclarativeUI::View progressiveBackdropBlur(const DeclarativeUI::View& view, CoreGraphics::CGFloat radius,
                                            CoreGraphics::CGFloat offset, CoreGraphics::CGFloat interpolation,
                                            BackdropBlurDirection direction, CoreGraphics::CGFloat darkeningStartOffset,
                                            CoreGraphics::CGFloat darkeningTransitionLength, bool ignoresSafeArea,
                                            CoreGraphics::CGFloat blurExtension);

}  // namespace ViewExt
}  // namespace VurizUI
