// View animations (private): the context that collects the changes an animation block makes, and
// the group that turns them into layer animations and delivers the completion.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UIKit/CALayer.h"
#include "UIKit/UIViewAnimation.h"

namespace UIKit {
class UIView;
}

namespace UIKit::detail {

// What an animation block is run with.
struct ViewAnimationSpec {
    UIViewAnimationRecord::Kind kind = UIViewAnimationRecord::Kind::standard;
    double duration = 0;
    double delay = 0;
    UIViewAnimationOptions options;
    CAMediaTimingFunction curve;
    std::optional<UISpringParameters> spring;
    // For transitions: the view whose content transitions.
    std::shared_ptr<UIView> transitionView;
};

// The layer animations one block made; the completion runs once all of them stopped.
class ViewAnimationGroup : public std::enable_shared_from_this<ViewAnimationGroup> {
public:
    explicit ViewAnimationGroup(std::function<void(bool)> completion) : completion_(std::move(completion)) {}
    // Adds `animation` to the group and to `layer` under `key`.
    void add(const std::shared_ptr<CALayer>& layer, CAAnimation& animation, const std::string& key);
    // Runs the completion at the next turn when nothing was added.
    void start();
    // Takes the group's animations off their layers without running the completion.
    void cancel();
    // Returns whether the group still has running animations.
    bool isRunning() const { return pending_ > 0; }

private:
    void stopped(bool finished);
    std::function<void(bool)> completion_;
    std::vector<std::pair<std::weak_ptr<CALayer>, std::string>> entries_;
    int pending_ = 0;
    bool allFinished_ = true;
    bool cancelled_ = false;
};

// Runs `animations` and animates what it changed as `spec` says; returns the group (already
// started), whose completion is `completion`.
std::shared_ptr<ViewAnimationGroup> runViewAnimation(const ViewAnimationSpec& spec,
                                                     const std::function<void()>& animations,
                                                     std::function<void(bool)> completion);

// Notes that `view`'s animatable property `keyPath` changes from `from` to `to` (called by setters;
// does nothing outside an animation block).
void recordViewChange(UIView& view, const char* keyPath, const AnimatableValue& from, const AnimatableValue& to);

}  // namespace UIKit::detail
