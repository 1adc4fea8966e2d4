/*
 * Shows a centred row of circles that swell and light up one after another in an endless loop.
 * Each circle is a shape layer, and the setters for count, radius, spacing and colours update
 * these layers or ask for a new layout. The layout pass positions the circles and then restarts
 * the loop, whose animations hold the colours resolved at that moment.
 */
#include "VurizUI/Indicators/UIDotLoadingIndicator.h"

#include <algorithm>
#include <cmath>

#include "UIKit/CAAnimation.h"
#include "UIKit/UIBezierPath.h"

namespace VurizUI {
namespace {

UIKit::CABasicAnimation dotPulseStep(const char* keyPath, UIKit::AnimatableValue from, UIKit::AnimatableValue to,
                                     double beginTime, double duration) {
    UIKit::CABasicAnimation step(keyPath);
    step.setFromValue(std::move(from));
    step.setToValue(std::move(to));
    step.setBeginTime(beginTime);
    step.setDuration(duration);
    step.setTimingFunction(UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeOut));
    return step;
}

}  // namespace

UIDotLoadingIndicator::UIDotLoadingIndicator(UIKit::CGRect frame) : UIView(frame) { createDots(); }

UIDotLoadingIndicator::UIDotLoadingIndicator(const UIKit::NSCoder&) { createDots(); }

UIKit::CGRect UIDotLoadingIndicator::dotBounds() const { return {0, 0, 2 * dotsRadius_, 2 * dotsRadius_}; }

// A layer keeps a fixed colour, so the tint is resolved for the view's current traits before it is
// handed over.
UIKit::UIColor UIDotLoadingIndicator::restingColor() const { return tintColor().resolvedColor(traitCollection()); }

void UIDotLoadingIndicator::createDots() {
    const UIKit::CGRect bounds = dotBounds();
    for (int i = 0; i < dotsCount_; ++i) {
        auto dot = std::make_shared<UIKit::CAShapeLayer>();
        dot->setFrame(bounds);
        dot->setPath(UIKit::UIBezierPath::roundedRect(bounds, dotsRadius_).cgPath());
        dot->setFillColor(restingColor());
        dotLayers_.push_back(dot);
        layer()->addSublayer(dot);
    }
}

void UIDotLoadingIndicator::setDotsCount(int count) {
    dotsCount_ = std::max(count, 0);
    // Only the dots go: layers others added to the view (a subview's, a border) stay.
    for (const auto& dot : dotLayers_) dot->removeFromSuperlayer();
    dotLayers_.clear();
    createDots();
}

void UIDotLoadingIndicator::setDotsRadius(UIKit::CGFloat radius) {
    // Set before dotBounds is called, which reads it.
    dotsRadius_ = radius;
    const UIKit::CGRect bounds = dotBounds();
    for (const auto& dot : dotLayers_) {
        const UIKit::CGRect old = dot->frame();
        // Each dot grows or shrinks around its own centre: a dot centred at x 20 that goes from
        // radius 4 to 6 moves its left edge from 16 to 14 and becomes 12 wide.
        dot->setFrame({old.midX() - radius, old.midY() - radius, bounds.width(), bounds.height()});
        dot->setPath(UIKit::UIBezierPath::roundedRect(bounds, radius).cgPath());
    }
    setNeedsLayout();
}

void UIDotLoadingIndicator::setDotsSpacing(UIKit::CGFloat spacing) {
    dotsSpacing_ = spacing;
    setNeedsLayout();
}

void UIDotLoadingIndicator::setActiveTintColor(UIKit::UIColor color) {
    activeTintColor_ = std::move(color);
    // Running animations carry the old active colour, so they are removed and built again. The
    // dots pulse after this call whether or not they did before.
    stopAnimating();
    startAnimating();
}

void UIDotLoadingIndicator::setTintColor(std::optional<UIKit::UIColor> color) {
    // The base class must store the tint first, because restingColor reads it back.
    UIView::setTintColor(std::move(color));
    const UIKit::UIColor resting = restingColor();
    for (const auto& dot : dotLayers_) dot->setFillColor(resting);
}

void UIDotLoadingIndicator::startAnimating() {
    const UIKit::UIColor resting = restingColor();
    const UIKit::UIColor active = activeTintColor_.resolvedColor(traitCollection());
    // All dots share one cycle length, which keeps them in step on every repeat. With three dots
    // the last one starts two offsets late and finishes shrinking exactly delayBetweenCycles
    // before the cycle ends.
    const double cycle = dotScaleUpDuration + dotScaleDownDuration +
                         successiveDotAnimationOffset * (static_cast<double>(dotsCount_) - 1) + delayBetweenCycles;
    double offset = 0;
    for (const auto& dot : dotLayers_) {
        dot->removeAllAnimations();
        const auto swell = dotPulseStep("transform.scale", 1.0, dotsScale, offset, dotScaleUpDuration);
        const auto lightUp = dotPulseStep("fillColor", resting, active, offset, dotScaleUpDuration);
        // Shrinking and dimming begin at the moment swelling and lighting up end, so each dot
        // peaks once per cycle.
        const auto shrink =
            dotPulseStep("transform.scale", dotsScale, 1.0, offset + dotScaleUpDuration, dotScaleDownDuration);
        const auto dim = dotPulseStep("fillColor", active, resting, offset + dotScaleUpDuration, dotScaleDownDuration);
        UIKit::CAAnimationGroup group;
        group.setAnimations({&swell, &lightUp, &shrink, &dim});
        group.setDuration(cycle);
        group.setRepeatCount(INFINITY);
        dot->add(group, animationKey);
        offset += successiveDotAnimationOffset;
    }
}

void UIDotLoadingIndicator::stopAnimating() {
    // The animations never change the layers' own values, so the dots fall back to normal size and
    // resting colour.
    for (const auto& dot : dotLayers_) dot->removeAllAnimations();
}

void UIDotLoadingIndicator::layoutSubviews() {
    UIView::layoutSubviews();
    const UIKit::CGRect frame = this->frame();
    const int half = dotsCount_ / 2;
    const UIKit::CGFloat step = 2 * dotsRadius_ + dotsSpacing_;
    for (std::size_t i = 0; i < dotLayers_.size(); ++i) {
        // With three dots, half is 1 and the middle dot sits at the centre: radius 4, spacing 4
        // and a width of 100 give centres at 38, 50 and 62.
        const UIKit::CGFloat x = frame.width() / 2 + step * (static_cast<double>(i) - half);
        const UIKit::CGFloat y = frame.height() / 2;
        dotLayers_[i]->setFrame({x - dotsRadius_, y - dotsRadius_, 2 * dotsRadius_, 2 * dotsRadius_});
    }
    startAnimating();
}

}  // namespace VurizUI
