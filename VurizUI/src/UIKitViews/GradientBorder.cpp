/*
 * Draws a left-to-right gradient along the rounded edge of a view. A gradient layer covers the
 * view's whole bounds, and a stroked shape used as its mask leaves the outline showing. Size and
 * corner radius are read at the time of the call, so the border has to be applied again after
 * either changes.
 */
#include "VurizUI/UIKitViews/GradientBorder.h"

#include "UIKit/UIBezierPath.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

const std::vector<UIKit::UIColor>& GradientBorderProtocol::borderGradientColors() {
    static const std::vector<UIKit::UIColor> colors = {
        UIColorExt::hex("#8B61FD", 1),
        UIColorExt::hex("#2848F5", 1),
        UIColorExt::hex("#0094FF", 1),
        UIColorExt::hex("#4FFFFF", 1),
    };
    return colors;
}

std::vector<UIKit::UIColor> GradientBorderProtocol::borderGradientCGColors() const { return borderGradientColors(); }

void GradientBorderProtocol::applyGradientBorder(const std::vector<UIKit::UIColor>& colors, UIKit::CGFloat lineWidth,
                                                 UIKit::CGFloat opacity) {
    const auto view = gradientBorderView();
    const auto& gradient = gradientBorderLayer();
    if (!view || !gradient) return;
    const UIKit::CGRect bounds = view->bounds();
    const UIKit::CGFloat radius = view->layer()->cornerRadius();
    // Adding again moves the layer to the top: one layer, however often this runs.
    view->layer()->addSublayer(gradient);
    gradient->setFrame({0, 0, bounds.size.width, bounds.size.height});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    gradient->setColors(colors);
    gradient->setOpacity(static_cast<float>(opacity));

    auto mask = std::make_shared<UIKit::CAShapeLayer>();
    // A stroke is centred on its path, so the path is inset by half the line width to keep the
    // whole stroke inside the bounds. With a width of 2, a 100 by 40 view gets a 98 by 38 path at
    // (1, 1), and a radius of 12 becomes 11. A mask works by alpha alone: white here just means
    // opaque.
    mask->setLineWidth(lineWidth);
    mask->setPath(UIKit::UIBezierPath::roundedRect(
                      {lineWidth / 2, lineWidth / 2, bounds.size.width - lineWidth, bounds.size.height - lineWidth},
                      radius - lineWidth / 2)
                      .cgPath());
    mask->setStrokeColor(UIKit::UIColor::white());
    mask->setFillColor(UIKit::UIColor::clear());
    gradient->setMask(std::move(mask));
}

}  // namespace VurizUI
