// View animation options and the record each view animation leaves for tests.
//
// `UIView::animate…` and `UIView::transition` apply the new values at once (the model is final as soon
// as the block returns) and add one layer animation per changed property to the view's layer, under
// the property's layer key ("opacity", "position", "bounds", "backgroundColor", "transform"), so the
// in-flight value is `layer()->presentationValue(key, time)`. The completion runs on the main queue
// when the clock passes delay + duration (`finished` false when the animations were removed or
// replaced first), in deadline order. Every call is also appended to this thread's record list
// (`UIView::recordedAnimations()`), with its options, curve, spring and the values it changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/CAAnimation.h"

namespace UIKit {

class UIView;

// The curve of a view animation; raw values as the platform numbers them.
enum class UIViewAnimationCurve {
    easeInOut = 0,  // slow start and end
    easeIn = 1,     // slow start
    easeOut = 2,    // slow end
    linear = 3,     // constant speed
};

// Returns the timing function of a curve.
CAMediaTimingFunction timingFunction(UIViewAnimationCurve curve);

// Option bits of view animations; values as the platform's (the curve sits at bit 16, the
// transition at bit 20).
struct UIViewAnimationOptions {
    unsigned long rawValue = 0;

    static constexpr UIViewAnimationOptions layoutSubviews() { return {1ul << 0}; }
    static constexpr UIViewAnimationOptions allowUserInteraction() { return {1ul << 1}; }
    static constexpr UIViewAnimationOptions beginFromCurrentState() { return {1ul << 2}; }
    static constexpr UIViewAnimationOptions repeat() { return {1ul << 3}; }
    static constexpr UIViewAnimationOptions autoreverse() { return {1ul << 4}; }
    static constexpr UIViewAnimationOptions curveEaseInOut() { return {0ul << 16}; }
    static constexpr UIViewAnimationOptions curveEaseIn() { return {1ul << 16}; }
    static constexpr UIViewAnimationOptions curveEaseOut() { return {2ul << 16}; }
    static constexpr UIViewAnimationOptions curveLinear() { return {3ul << 16}; }
    static constexpr UIViewAnimationOptions transitionFlipFromLeft() { return {1ul << 20}; }
    static constexpr UIViewAnimationOptions transitionFlipFromRight() { return {2ul << 20}; }
    static constexpr UIViewAnimationOptions transitionCurlUp() { return {3ul << 20}; }
    static constexpr UIViewAnimationOptions transitionCurlDown() { return {4ul << 20}; }
    static constexpr UIViewAnimationOptions transitionCrossDissolve() { return {5ul << 20}; }
    static constexpr UIViewAnimationOptions transitionFlipFromTop() { return {6ul << 20}; }
    static constexpr UIViewAnimationOptions transitionFlipFromBottom() { return {7ul << 20}; }

    // Returns the curve the options ask for.
    constexpr UIViewAnimationCurve curve() const { return static_cast<UIViewAnimationCurve>((rawValue >> 16) & 0xF); }
    // Returns whether every bit of `other` is set (the curve and transition fields compare whole).
    constexpr bool contains(UIViewAnimationOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr UIViewAnimationOptions operator|(UIViewAnimationOptions other) const {
        return {rawValue | other.rawValue};
    }
    friend constexpr bool operator==(const UIViewAnimationOptions&, const UIViewAnimationOptions&) = default;
};

// The spring of a spring animation.
struct UISpringParameters {
    double dampingRatio = 1;
    double initialVelocity = 0;  // in units of the whole change per second
    friend bool operator==(const UISpringParameters&, const UISpringParameters&) = default;
};

// One view animation as it was asked for and what it changed.
struct UIViewAnimationRecord {
    // Which call made it.
    enum class Kind {
        standard,          // UIView::animate with a curve
        spring,            // UIView::animate with a spring
        transition,        // UIView::transition
        propertyAnimator,  // UIViewPropertyAnimator
    };
    // One changed property.
    struct Change {
        std::weak_ptr<UIView> view;
        std::string keyPath;
        AnimatableValue from;
        AnimatableValue to;
    };

    Kind kind = Kind::standard;
    double duration = 0;
    double delay = 0;
    UIViewAnimationOptions options;
    CAMediaTimingFunction curve;
    std::optional<UISpringParameters> spring;
    // Media time the animation starts (after the delay).
    double beginTime = 0;
    // False when animations were disabled (the values changed without animating).
    bool animated = true;
    std::vector<Change> changes;
};

}  // namespace UIKit
