// CALayer and CAAnimation: a view's layer as far as keyed animations go. Nothing is interpolated:
// an added animation is recorded under its key (with its key path, values, path, duration and
// timing) until it is removed, so tests can inspect what would run.
//   view->layer().add(CAAnimation::basic("transform.scale", 2, 1), "grow");
//   view->layer().animationKeys();   // {"grow"}
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CoreGraphics/CGPath.h"

namespace UIKit {

// The pacing of an animation.
enum class CAMediaTimingFunctionName {
    linear,
    easeIn,
    easeOut,
    easeInEaseOut,
    defaultTiming,
};

struct CAAnimation {
    enum class Kind {
        basic,     // `keyPath` from `fromValue` to `toValue`
        keyframe,  // `keyPath` along `path`
        group,     // `animations` together
    };
    Kind kind = Kind::basic;
    std::string keyPath;
    std::optional<double> fromValue;
    std::optional<double> toValue;
    std::optional<CoreGraphics::CGPath> path;
    std::vector<CAAnimation> animations;
    double duration = 0.25;
    CAMediaTimingFunctionName timingFunction = CAMediaTimingFunctionName::defaultTiming;

    static CAAnimation basic(std::string keyPath, double from, double to);
    static CAAnimation keyframe(std::string keyPath, CoreGraphics::CGPath path);
    static CAAnimation group(std::vector<CAAnimation> animations, double duration, CAMediaTimingFunctionName timing);
};

class CALayer {
public:
    // Adds `animation` under `key`, replacing one already under that key.
    void add(CAAnimation animation, std::string key);
    void removeAllAnimations() { animations_.clear(); }
    // Returns the keys of the running animations, in the order they were added.
    std::vector<std::string> animationKeys() const;
    // Returns the animation under `key`, or null.
    const CAAnimation* animation(const std::string& key) const;

private:
    std::vector<std::pair<std::string, CAAnimation>> animations_;
};

}  // namespace UIKit
