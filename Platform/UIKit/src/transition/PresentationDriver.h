// The presentation driver: presents and dismisses controllers with the platform's rules, building
// the container view, calling the presentation controller's hooks and the appearance callbacks in
// the platform's order, and running the transitioning delegate's animator or interaction controller
// (or the default transition on the main queue's scheduler).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIKit/UIViewController.h"

namespace UIKit::detail {

// Returns "<ClassName: 0x…>" for messages, with the class's runtime name.
std::string describeController(const UIViewController& controller);
// Prints a presentation warning on standard error.
void warn(const std::string& message);

struct PresentationDriver {
    static void present(UIViewController& source, const std::shared_ptr<UIViewController>& controller,
                        Animated animated, std::function<void()> completion);
    static void dismiss(UIViewController& receiver, Animated animated, std::function<void()> completion);
    // Dismisses `presented` (presented by `presenter`, presenting nothing itself); `completion` runs
    // when the dismissal completed (not when it was cancelled).
    static void dismissOne(const std::shared_ptr<UIViewController>& presenter,
                           const std::shared_ptr<UIViewController>& presented, Animated animated,
                           std::function<void()> completion);
    // Returns (making it on first use) the presentation controller `controller`'s next
    // presentation uses, for its current style.
    static std::shared_ptr<UIPresentationController> pendingPresentationController(UIViewController& controller);
    // Makes the main queue run `work` after the default transition duration.
    static void afterDefaultDuration(std::function<void()> work);
};

}  // namespace UIKit::detail
