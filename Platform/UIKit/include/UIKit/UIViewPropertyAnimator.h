// UIViewPropertyAnimator: a view animation that can be started, paused, stopped, finished at either
// end and scrubbed, on the main queue's clock.
//
// Its animation blocks run when it starts (the model takes the final values then, as with
// `UIView::animate`), and are recorded as a property-animator view animation with its curve or
// spring. Completions run in the order they were added, with the position the animator ended at:
// at the end when the clock passes the duration, or where `finishAnimation` says after a stop.
// Finishing at the start puts the start values back; at the current point, the values at the
// fraction reached. `stopAnimation(true)` ends it with no completion. Main-thread only; hold it by
// `std::shared_ptr`.
//   auto animator = std::make_shared<UIKit::UIViewPropertyAnimator>(0.3,
//   UIKit::UIViewAnimationCurve::easeOut,
//       [view] { view->setAlpha(0); });
//   animator->addCompletion([](UIKit::UIViewAnimatingPosition p) { ... });
//   animator->startAnimation();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIViewAnimation.h"

namespace UIKit {

namespace detail {
class ViewAnimationGroup;
}

// Where an animator is in its life; raw values as the platform's.
enum class UIViewAnimatingState {
    inactive = 0,  // not started, or finished
    active = 1,    // started (running or paused)
    stopped = 2,   // stopped, waiting for finishAnimation
};

// Where an animation ended; raw values as the platform's.
enum class UIViewAnimatingPosition {
    end = 0,
    start = 1,
    current = 2,
};

// A spring for an animator: damping ratio and the start velocity per axis.
struct UISpringTimingParameters {
    double dampingRatio = 1;
    CoreGraphics::CGVector initialVelocity;
};

class UIViewPropertyAnimator : public std::enable_shared_from_this<UIViewPropertyAnimator> {
public:
    using Animations = std::function<void()>;
    using Completion = std::function<void(UIViewAnimatingPosition)>;

    UIViewPropertyAnimator(double duration, UIViewAnimationCurve curve, Animations animations = {});
    UIViewPropertyAnimator(double duration, double dampingRatio, Animations animations = {});
    UIViewPropertyAnimator(double duration, UISpringTimingParameters timing);
    ~UIViewPropertyAnimator();
    UIViewPropertyAnimator(const UIViewPropertyAnimator&) = delete;
    UIViewPropertyAnimator& operator=(const UIViewPropertyAnimator&) = delete;

    // Makes an animator that starts at once (after `delay`) with the options' curve.
    static std::shared_ptr<UIViewPropertyAnimator> runningPropertyAnimator(double duration, double delay,
                                                                           UIViewAnimationOptions options,
                                                                           Animations animations,
                                                                           Completion completion = {});

    // Adds animations: run at start, or at once (over the time left) when already running.
    void addAnimations(Animations animations);
    void addCompletion(Completion completion);

    // Starts or resumes (after `delay` seconds).
    void startAnimation(double delay = 0);
    // Pauses a running animator where it is (starting it paused when inactive).
    void pauseAnimation();
    // Stops, leaving the views at the values they show now: with `withoutFinishing` the animator
    // becomes inactive and no completion runs; otherwise it waits in the stopped state for
    // `finishAnimation`.
    void stopAnimation(bool withoutFinishing);
    // Ends a stopped animator at `position` and runs the completions.
    void finishAnimation(UIViewAnimatingPosition position);

    UIViewAnimatingState state() const { return state_; }
    bool isRunning() const { return running_; }
    double duration() const { return duration_; }
    const CAMediaTimingFunction& curve() const { return curve_; }
    const std::optional<UISpringParameters>& spring() const { return spring_; }
    // Returns how far the animation has got, 0...1 (time fraction, read from the clock while running).
    double fractionComplete() const;
    // Scrubs a paused animator to `fraction` (ignored while running).
    void setFractionComplete(double fraction);
    bool isReversed() const { return reversed_; }
    void setReversed(bool reversed) { reversed_ = reversed; }

private:
    void run(double delay, double remaining, const std::vector<Animations>& blocks);
    void reached(bool finished);
    void complete(UIViewAnimatingPosition position);
    void applyAt(double fraction);

    double duration_;
    CAMediaTimingFunction curve_;
    std::optional<UISpringParameters> spring_;
    std::vector<Animations> animations_;
    std::vector<Completion> completions_;
    std::vector<UIViewAnimationRecord::Change> changes_;
    std::vector<std::shared_ptr<detail::ViewAnimationGroup>> groups_;
    UIViewAnimatingState state_ = UIViewAnimatingState::inactive;
    bool running_ = false;
    bool reversed_ = false;
    bool started_ = false;
    double fraction_ = 0;  // reached when paused or stopped
    double runStart_ = 0;  // media time the current run began (after its delay)
    double runFrom_ = 0;   // fraction at the start of the current run
};

}  // namespace UIKit
