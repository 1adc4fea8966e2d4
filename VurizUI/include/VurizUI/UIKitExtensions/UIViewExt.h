// What the kit adds to UIKit views: animation calls that take an animation flag (so one code path
// serves animated and immediate changes), fades and show/hide, animated corner radius and border
// colour, capsule and partial corners, masks, snapshots and constraint shortcuts.
//
// With the flag off the change happens before the call returns (or, for the delayed forms, exactly
// after the delay on the main queue) and completions get true. Main-thread only.
//   UIViewExt::animate(animated, 0.3, [&] { view->setAlpha(1); });
//   UIViewExt::applyCapsuleCornerRadius(*button);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "CoreGraphics/CGPath.h"
#include "UIKit/CALayer.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIRectCorner.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace VurizUI::UIViewExt {

using Animations = std::function<void()>;
using Completion = std::function<void(bool finished)>;

// The duration of the kit's fades, in seconds.
inline constexpr double defaultFadeDuration = 0.2;

namespace detail {
std::string unqualifiedViewTypeName(const std::type_info& type);
}  // namespace detail

// Returns the identifier a view type is registered and reused under: its unqualified type name
// ("SeparatorCell" for `VurizUI::SeparatorCell`).
template <class View>
std::string reuseIdentifier() {
    return detail::unqualifiedViewTypeName(typeid(View));
}

void animate(UIKit::Animated animated, double duration, const Animations& animations, Completion completion = nullptr);
void animate(UIKit::Animated animated, double duration, double delay, UIKit::UIViewAnimationOptions options,
             const Animations& animations, Completion completion = nullptr);
void animate(UIKit::Animated animated, double duration, double delay, double dampingRatio, double velocity,
             UIKit::UIViewAnimationOptions options, const Animations& animations, Completion completion = nullptr);
void transition(const std::shared_ptr<UIKit::UIView>& view, UIKit::Animated animated, double duration,
                UIKit::UIViewAnimationOptions options, const Animations& animations, Completion completion = nullptr);
// Runs `animations` and then `completion(true)` after `delay` seconds on the main queue (at once
// when the delay is not positive).
void runAfterDelay(double delay, Animations animations, Completion completion = nullptr);

// Cross-fades the next change of the view's content over `duration` (a fade transition on its layer);
// `completion` runs when it has ended.
void fadeTransition(UIKit::UIView& view, double duration, std::function<void()> completion = nullptr);
// Fades to alpha 0 (`hide`) or 1 (showing acts only from alpha exactly 0); a view already there gets
// `completion(false)` at once.
void fade(UIKit::UIView& view, bool hide, UIKit::Animated animated, double showDuration = defaultFadeDuration,
          double hideDuration = defaultFadeDuration, Completion completion = nullptr);
// Shows (unhides at once, fades in over the second `duration`) or hides (fades out, then hides).
void setVisible(const std::shared_ptr<UIKit::UIView>& view, bool visible, UIKit::Animated animated,
                double duration = defaultFadeDuration);
// Sets the layer's corner radius, animated from `from` (or the current radius).
void setCornerRadius(UIKit::UIView& view, double radius, UIKit::Animated animated, double duration,
                     std::optional<double> from = std::nullopt);
// Sets the layer's border colour (none: clear), animated from the current one.
void setBorderColor(UIKit::UIView& view, std::optional<UIKit::UIColor> color, UIKit::Animated animated,
                    double duration);
// Rounds the corners by half the shorter side of the current bounds (continuous / circular curve).
void applyCapsuleCornerRadius(UIKit::UIView& view);
void applyCircularCornerRadius(UIKit::UIView& view);
// Returns a rectangle path over `rect` with only `corners` rounded by `radius` (clamped to half the
// shorter side).
CoreGraphics::CGPath roundedRectPath(const CoreGraphics::CGRect& rect, UIKit::UIRectCorner corners, double radius);
// Masks the layer to the bounds with only `corners` rounded; returns the mask.
std::shared_ptr<UIKit::CAShapeLayer> roundCorners(UIKit::UIView& view, UIKit::UIRectCorner corners, double radius);
// Masks the layer to `path` (inverted: everything but the path).
void applyMask(UIKit::UIView& view, const CoreGraphics::CGPath& path, bool inverted);
// Returns a still picture of the view as it shows now, its bounds at `scale` pixels per point (the
// main screen's scale when none or not positive); none when the bounds hold no whole pixel.
std::optional<UIKit::UIImage> snapshotImage(UIKit::UIView& view, std::optional<double> scale = std::nullopt);
bool isInWindow(const UIKit::UIView& view);
// Adds to `view` left, right, top and bottom constraints `first.attr = second.attr + constant`.
void addEdgeConstraints(UIKit::UIView& view, const std::shared_ptr<UIKit::UIView>& first,
                        const std::shared_ptr<UIKit::UIView>& second, double constant = 0);
// Adds to `view` one constraint `first.attribute = second.attribute + constant` and returns it.
std::shared_ptr<UIKit::NSLayoutConstraint> addEqualConstraint(UIKit::UIView& view, UIKit::NSLayoutAttribute attribute,
                                                              const std::shared_ptr<UIKit::UIView>& first,
                                                              const std::shared_ptr<UIKit::UIView>& second,
                                                              double constant = 0);
// Returns the side inset that centres content 400 points wide in the safe area (negative when
// narrower).
double horizontalInsetForMaximumContentWidth(UIKit::UIView& view);

}  // namespace VurizUI::UIViewExt
