// DotsLoadingIndicatorView: a dot loading indicator that fills the view, with white dots for dark
// backgrounds, faded in when started and out when stopped.
//
// A reference object (make it with `std::make_shared`); main-thread only. The indicator inside is
// made on first use. Start and stop take an animation flag: animated, the fade lasts 0.2 s and the
// completion gets the animation's finished flag; not animated, the change is made at once and the
// completion gets true. The view's alpha is left as it is until the first start or stop.
//   auto dots = std::make_shared<VurizUI::DotsLoadingIndicatorView>(UIKit::CGRect(0, 0, 120, 40));
//   dots->startAnimating(UIKit::Animated::yes, nullptr);
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/Indicators/UIDotLoadingIndicator.h"

namespace VurizUI {

class DotsLoadingIndicatorView : public UIKit::UIView {
public:
    using Completion = std::function<void(bool finished)>;
    // Seconds of the fade in and out.
    static constexpr double fadeDuration = 0.2;

    explicit DotsLoadingIndicatorView(UIKit::CGRect frame = {});
    explicit DotsLoadingIndicatorView(const UIKit::NSCoder& coder);
    std::string className() const override { return "DotsLoadingIndicatorView"; }

    // Returns the indicator, making it on first use: the view's bounds, resting dots white at half
    // alpha, active dots white (which starts them).
    const std::shared_ptr<UIDotLoadingIndicator>& dotsView();

    // Sets the indicator's resting colour, then its active colour.
    void configure(UIKit::UIColor tintColor, UIKit::UIColor activeTintColor);
    // Restarts the dots at once, then shows the view.
    void startAnimating(UIKit::Animated animated, Completion completion);
    // Hides the view, then stops the dots.
    void stopAnimating(UIKit::Animated animated, Completion completion);

protected:
    void layoutSubviews() override;

private:
    // Takes the view to `alpha`, at once or over `fadeDuration`; then stops the dots when asked and
    // calls `completion` (true at once, or the animation's finished flag).
    void fade(double alpha, UIKit::Animated animated, bool thenStopsDots, Completion completion);

    std::shared_ptr<UIDotLoadingIndicator> dotsView_;
};

}  // namespace VurizUI
