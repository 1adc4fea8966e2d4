/*
 * Shows a linear gradient as the view's own backing layer, so no separate sublayer has to be kept
 * in size. The setters store their value and push the complete state to the layer through
 * updateGradient, which layoutSubviews also repeats.
 */
#include "VurizUI/UIKitViews/GradientView.h"

#include <algorithm>

namespace VurizUI {

UIKit::CGPoint GradientView::GradientDirection::startPoint() const {
    if (const auto* custom = asCustom()) return custom->start;
    return {0, 0};
}

UIKit::CGPoint GradientView::GradientDirection::endPoint() const {
    if (const auto* custom = asCustom()) return custom->end;
    // Points are in the layer's unit space: horizontal runs from (0, 0) to (1, 0), and the other
    // case from (0, 0) to (0, 1).
    return isHorizontal() ? UIKit::CGPoint{1, 0} : UIKit::CGPoint{0, 1};
}

std::shared_ptr<GradientView> GradientView::make(UIKit::CGRect frame) {
    return std::make_shared<GradientView>(Passkey{}, frame);
}

std::shared_ptr<GradientView> GradientView::make(const UIKit::NSCoder&) { return make(); }

GradientView::GradientView(Passkey, UIKit::CGRect frame) : UIView(frame) {}

std::shared_ptr<UIKit::CALayer> GradientView::makeLayer() const { return std::make_shared<UIKit::CAGradientLayer>(); }

std::shared_ptr<UIKit::CAGradientLayer> GradientView::gradientLayer() const {
    return std::dynamic_pointer_cast<UIKit::CAGradientLayer>(layer());
}

void GradientView::setDirection(GradientDirection direction) {
    direction_ = direction;
    updateGradient();
}

void GradientView::setColorsLocations(std::optional<std::vector<ColorLocation>> colorsLocations) {
    colorsLocations_ = std::move(colorsLocations);
    updateGradient();
}

void GradientView::updateGradient() {
    const auto gradient = gradientLayer();
    if (!gradient) return;
    // Without stops, both lists are cleared so that an earlier gradient does not stay on screen.
    if (!colorsLocations_) {
        gradient->setColors({});
        gradient->setLocations(std::nullopt);
    } else {
        // The layer needs locations in rising order, so a copy is sorted and the stored stops keep
        // the caller's order. Stops given at 1, 0 and 0.5 are passed on as 0, 0.5 and 1. The sort
        // is stable, so two colours at the same location keep their given order and form a hard
        // edge the intended way round.
        auto stops = *colorsLocations_;
        std::stable_sort(stops.begin(), stops.end(),
                         [](const ColorLocation& l, const ColorLocation& r) { return l.location < r.location; });
        std::vector<UIKit::UIColor> colors;
        std::vector<double> locations;
        for (const auto& stop : stops) {
            colors.push_back(stop.color);
            locations.push_back(static_cast<float>(stop.location));
        }
        gradient->setColors(std::move(colors));
        gradient->setLocations(std::move(locations));
    }
    gradient->setStartPoint(direction_.startPoint());
    gradient->setEndPoint(direction_.endPoint());
}

void GradientView::layoutSubviews() {
    UIView::layoutSubviews();
    updateGradient();
}

}  // namespace VurizUI
