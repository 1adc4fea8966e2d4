// UIDotLoadingIndicator: a row of round dots that swell and light up one after the other, drawn with
// one shape layer per dot and animated by Core Animation.
//
// A reference object (make it with `std::make_shared`); main-thread only. The dots rest in the view's
// tint colour and reach `activeTintColor` at the top of their swell. Every layout pass places the dots
// (centred row, the middle dot at the centre) and restarts the cycle from the first dot. Each dot's
// animation group runs under `animationKey`; all groups last the same, so the dots stay in step.
// The indicator owns only its dot layers: changing the count leaves any other sublayer alone.
//   auto dots = std::make_shared<VurizUI::UIDotLoadingIndicator>(UIKit::CGRect(0, 0, 100, 40));
//   dots->setTintColor(grey); dots->setActiveTintColor(brand);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/CALayer.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class UIDotLoadingIndicator : public UIKit::UIView {
public:
    // The key every dot's animation group is added under.
    static constexpr const char* animationKey = "vurizDotLoadingPulse";

    explicit UIDotLoadingIndicator(UIKit::CGRect frame = {});
    explicit UIDotLoadingIndicator(const UIKit::NSCoder& coder);
    std::string className() const override { return "UIDotLoadingIndicator"; }

    // Seconds of a dot's swell (and of its change to the active colour).
    double dotScaleUpDuration = 0.4;
    // Seconds of its shrink (and of its change back).
    double dotScaleDownDuration = 0.3;
    // Seconds between the starts of neighbouring dots.
    double successiveDotAnimationOffset = 0.25;
    // Seconds of pause after the last dot before the next cycle.
    double delayBetweenCycles = 0.25;
    // The scale at the top of the swell.
    double dotsScale = 1.3;

    int dotsCount() const { return dotsCount_; }
    // Replaces the dots by `count` new ones (a negative count gives none); they take their places
    // at the next layout pass.
    void setDotsCount(int count);
    UIKit::CGFloat dotsRadius() const { return dotsRadius_; }
    // Reshapes the existing dots (around their centres) and asks for layout.
    void setDotsRadius(UIKit::CGFloat radius);
    UIKit::CGFloat dotsSpacing() const { return dotsSpacing_; }
    // Asks for layout.
    void setDotsSpacing(UIKit::CGFloat spacing);
    const UIKit::UIColor& activeTintColor() const { return activeTintColor_; }
    // Restarts every dot's animation with the new colour.
    void setActiveTintColor(UIKit::UIColor color);
    // Sets the view's tint colour and fills the resting dots with it at once; running animations
    // keep the colours they were built with.
    void setTintColor(std::optional<UIKit::UIColor> color);

    // The dot layers, left to right.
    const std::vector<std::shared_ptr<UIKit::CAShapeLayer>>& dotLayers() const { return dotLayers_; }

    // Starts every dot's animation group, each `successiveDotAnimationOffset` after the previous.
    void startAnimating();
    // Removes every animation from the dot layers.
    void stopAnimating();

protected:
    void layoutSubviews() override;

private:
    void createDots();
    UIKit::CGRect dotBounds() const;
    UIKit::UIColor restingColor() const;

    int dotsCount_ = 3;
    UIKit::CGFloat dotsRadius_ = 5;
    UIKit::CGFloat dotsSpacing_ = 12;
    UIKit::UIColor activeTintColor_ = UIKit::UIColor::black();
    std::vector<std::shared_ptr<UIKit::CAShapeLayer>> dotLayers_;
};

}  // namespace VurizUI
