// GradientBorderProtocol: a gradient-coloured border of a given width along the rounded outline of a
// screen's root view. The conformer keeps one gradient layer for its life; each call puts that layer
// on top of the root view's layer, sized to the view, and gives it a new mask: a stroke of the line
// width just inside the view's rounded edge. Call it on every layout pass so the border follows the
// size and corners. Main-thread only.
//   void viewDidLayoutSubviews() override {
//       applyGradientBorder(borderGradientCGColors(), 2, 1);
//   }
#pragma once

#include <memory>
#include <vector>

#include "UIKit/CALayer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class GradientBorderProtocol {
public:
    virtual ~GradientBorderProtocol() = default;

    // The view whose outline carries the border (a screen's root view).
    virtual std::shared_ptr<UIKit::UIView> gradientBorderView() = 0;
    // The layer that draws the border, created with the conformer and kept.
    virtual const std::shared_ptr<UIKit::CAGradientLayer>& gradientBorderLayer() const = 0;

    // The kit's four border colours, left to right: #8B61FD, #2848F5, #0094FF, #4FFFFF (made once).
    static const std::vector<UIKit::UIColor>& borderGradientColors();
    // Returns the border colours as layer colours, in order.
    std::vector<UIKit::UIColor> borderGradientCGColors() const;

    // Draws the border: the gradient (left to right, `colors`, `opacity`) over the whole view, masked
    // to a `lineWidth` band inside the view's rounded edge.
    void applyGradientBorder(const std::vector<UIKit::UIColor>& colors, UIKit::CGFloat lineWidth,
                             UIKit::CGFloat opacity);
};

}  // namespace VurizUI
