/*
 * Helpers that animate, shape, mask, snapshot and constrain views. The animating functions share
 * one pattern: Animated::yes hands the work to UIKit or Core Animation, while Animated::no sets
 * the end state directly. Corner and border changes act on the view's layer, which gets its final
 * value first and then an explicit animation that plays over it. Radii and masks are computed from
 * the bounds at the time of the call, so they have to be applied again after the view changes
 * size.
 */
#include "VurizUI/UIKitExtensions/UIViewExt.h"

#include <algorithm>

#include "DeclarativeUI/Render.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/Description.h"
#include "UIKit/CAAnimation.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UILayoutGuide.h"

namespace VurizUI::UIViewExt {

std::string detail::unqualifiedViewTypeName(const std::type_info& type) { return Foundation::detail::typeName(type); }

using UIKit::Animated;
using UIKit::UIView;

// Stands in for a UIKit animation when nothing is to be animated: the changes and the completion
// run back to back, either within this call or later on the main queue. Both functions may be
// empty, and calling an empty std::function would throw, hence the checks.
void runAfterDelay(double delay, Animations animations, Completion completion) {
    // Only a delay greater than zero waits (NaN runs at once); a huge one waits "forever".
    if (!(delay > 0)) {
        if (animations) animations();
        if (completion) completion(true);
        return;
    }
    Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(delay),
                                              [animations = std::move(animations), completion = std::move(completion)] {
                                                  if (animations) animations();
                                                  if (completion) completion(true);
                                              });
}

void animate(Animated animated, double duration, const Animations& animations, Completion completion) {
    if (animated == Animated::yes) {
        UIView::animate(duration, animations, std::move(completion));
        return;
    }
    if (animations) animations();
    if (completion) completion(true);
}

// Without animation the duration and options have no effect but the delay still holds: with a
// delay of 0.3, the changes and completion(true) both come 0.3 seconds later.
void animate(Animated animated, double duration, double delay, UIKit::UIViewAnimationOptions options,
             const Animations& animations, Completion completion) {
    if (animated == Animated::yes) {
        UIView::animate(duration, delay, options, animations, std::move(completion));
        return;
    }
    runAfterDelay(delay, animations, std::move(completion));
}

void animate(Animated animated, double duration, double delay, double dampingRatio, double velocity,
             UIKit::UIViewAnimationOptions options, const Animations& animations, Completion completion) {
    if (animated == Animated::yes) {
        UIView::animate(duration, delay, dampingRatio, velocity, options, animations, std::move(completion));
        return;
    }
    runAfterDelay(delay, animations, std::move(completion));
}

void transition(const std::shared_ptr<UIView>& view, Animated animated, double duration,
                UIKit::UIViewAnimationOptions options, const Animations& animations, Completion completion) {
    if (animated == Animated::yes) {
        // An empty function is replaced by one that does nothing, so the transition still runs and
        // has something to call.
        UIView::transition(view, duration, options, animations ? animations : [] {}, std::move(completion));
        return;
    }
    if (animations) animations();
    if (completion) completion(true);
}

// No type is set on the transition, so it keeps CATransition's default, which is a fade.
void fadeTransition(UIView& view, double duration, std::function<void()> completion) {
    UIKit::CATransaction::begin();
    UIKit::CATransition fadeIn;
    fadeIn.setDuration(duration);
    fadeIn.setTimingFunction(UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeInEaseOut));
    // Must be set before the animation is added, as a transaction's completion block covers the
    // animations added after it.
    UIKit::CATransaction::setCompletionBlock(std::move(completion));
    // The fixed key makes a later call replace a fade that is still running instead of adding a
    // second one.
    view.layer()->add(fadeIn, "fade");
    UIKit::CATransaction::commit();
}

void fade(UIView& view, bool hide, Animated animated, double showDuration, double hideDuration, Completion completion) {
    // Any alpha other than 0 counts as shown. At 0.3, a request to show changes nothing and
    // completes with false, while a request to hide goes on to 0.
    if ((hide && view.alpha() == 0) || (!hide && view.alpha() != 0)) {
        if (completion) completion(false);
        return;
    }
    const double target = hide ? 0 : 1;
    if (animated == Animated::yes) {
        auto self = view.shared_from_this();
        // Starting from the current state lets a fade that reverses a running one continue from
        // the alpha on screen instead of jumping.
        UIView::animate(
            hide ? hideDuration : showDuration, 0, UIKit::UIViewAnimationOptions::beginFromCurrentState(),
            [self, target] { self->setAlpha(target); }, std::move(completion));
        return;
    }
    view.setAlpha(target);
    if (completion) completion(true);
}

void setVisible(const std::shared_ptr<UIView>& view, bool visible, Animated animated, double duration) {
    if (!view) return;
    if (animated == Animated::no) {
        if (visible) {
            view->setHidden(false);
            view->setAlpha(1);
        } else {
            view->setAlpha(0);
            view->setHidden(true);
        }
        return;
    }
    // The animated case is two animations in a row. The second is delayed by the length of the
    // first, so a duration of 0.25 takes 0.5 seconds in all. Showing unhides and then raises the
    // alpha; hiding lowers the alpha and then hides.
    UIView::animate(duration, [view, visible] {
        if (visible) {
            view->setHidden(false);
        } else {
            view->setAlpha(0);
        }
    });
    UIView::animate(duration, duration, UIKit::UIViewAnimationOptions{}, [view, visible] {
        if (visible) {
            view->setAlpha(1);
        } else {
            view->setHidden(true);
        }
    });
}

void setCornerRadius(UIView& view, double radius, Animated animated, double duration, std::optional<double> from) {
    const auto& layer = view.layer();
    if (animated == Animated::yes) {
        UIKit::CABasicAnimation animation("cornerRadius");
        animation.setTimingFunction(UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeInEaseOut));
        // Read before the layer gets its new radius, otherwise the animation would start at its
        // own end value. A caller that knows a better starting point passes it in from.
        animation.setFromValue(from.value_or(layer->cornerRadius()));
        animation.setToValue(radius);
        animation.setDuration(duration);
        // An explicit animation does not change the layer's own value. Without this line the
        // corners would snap back to the old radius when the animation ends.
        layer->setCornerRadius(radius);
        layer->add(animation, "cornerRadius");
        return;
    }
    layer->setCornerRadius(radius);
}

// No colour means clear, so removing a border can fade out as well. The border width is not
// touched, and a layer with zero width shows no border whatever the colour.
void setBorderColor(UIView& view, std::optional<UIKit::UIColor> color, Animated animated, double duration) {
    const auto& layer = view.layer();
    const UIKit::UIColor target = color.value_or(UIKit::UIColor::clear());
    if (animated == Animated::yes) {
        UIKit::CABasicAnimation animation("borderColor");
        animation.setTimingFunction(UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeInEaseOut));
        animation.setFromValue(layer->borderColor());
        animation.setToValue(target);
        animation.setDuration(duration);
        layer->setBorderColor(target);
        layer->add(animation, "borderColor");
        return;
    }
    layer->setBorderColor(target);
}

// Half the shorter side gives fully rounded ends: 120 by 44 gives a radius of 22. The continuous
// curve is what sets this apart from applyCircularCornerRadius.
void applyCapsuleCornerRadius(UIView& view) {
    const auto size = view.bounds().size;
    view.layer()->setCornerRadius(std::min(size.width, size.height) * 0.5);
    view.layer()->setCornerCurve(UIKit::CALayerCornerCurve::continuous);
}

void applyCircularCornerRadius(UIView& view) {
    const auto size = view.bounds().size;
    view.layer()->setCornerRadius(std::min(size.width, size.height) * 0.5);
    view.layer()->setCornerCurve(UIKit::CALayerCornerCurve::circular);
}

// Builds the outline from the top left corner along the top, right, bottom and left edges, curving
// the corners asked for and leaving the others square.
CoreGraphics::CGPath roundedRectPath(const CoreGraphics::CGRect& rect, UIKit::UIRectCorner corners, double radius) {
    // Limited to half of each side so that neighbouring arcs cannot overlap: radius 20 in a 100 by
    // 30 rect becomes 15. A negative radius becomes 0, which gives a plain rectangle.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    auto rounded = [&](UIKit::UIRectCorner c) { return r > 0 && corners.contains(c); };
    CoreGraphics::CGMutablePath path;
    path.move({minX + (rounded(UIKit::UIRectCorner::topLeft()) ? r : 0), minY});
    if (rounded(UIKit::UIRectCorner::topRight())) {
        // The arc takes the corner as its first tangent point and draws the straight edge leading
        // to it as well. In a 100 by 30 rect at the origin with r 15, the path runs from (15, 0)
        // to (85, 0) and curves to (100, 15).
        path.addArc({maxX, minY}, {maxX, minY + r}, r);
    } else {
        path.addLine({maxX, minY});
    }
    if (rounded(UIKit::UIRectCorner::bottomRight())) {
        path.addArc({maxX, maxY}, {maxX - r, maxY}, r);
    } else {
        path.addLine({maxX, maxY});
    }
    if (rounded(UIKit::UIRectCorner::bottomLeft())) {
        path.addArc({minX, maxY}, {minX, maxY - r}, r);
    } else {
        path.addLine({minX, maxY});
    }
    if (rounded(UIKit::UIRectCorner::topLeft())) {
        path.addArc({minX, minY}, {minX + r, minY}, r);
    } else {
        path.addLine({minX, minY});
    }
    path.closeSubpath();
    return path;
}

// Replaces any mask the layer had. The returned layer lets the caller set a new frame and path
// when the bounds change.
std::shared_ptr<UIKit::CAShapeLayer> roundCorners(UIView& view, UIKit::UIRectCorner corners, double radius) {
    auto mask = std::make_shared<UIKit::CAShapeLayer>();
    mask->setFrame(view.bounds());
    mask->setPath(roundedRectPath(view.bounds(), corners, radius));
    view.layer()->setMask(mask);
    return mask;
}

void applyMask(UIView& view, const CoreGraphics::CGPath& path, bool inverted) {
    CoreGraphics::CGMutablePath combined;
    // Under the even-odd rule a point outside the path is enclosed once, by this rect, and stays
    // visible, while a point inside is enclosed twice and is cut out.
    if (inverted) combined.addRect(view.bounds());
    combined.addPath(path);
    auto mask = std::make_shared<UIKit::CAShapeLayer>();
    mask->setFrame(view.bounds());
    mask->setPath(combined);
    // Applies without inversion too, so areas where parts of the path overlap an even number of
    // times are left out of the mask.
    mask->setFillRule(UIKit::CAShapeLayerFillRule::evenOdd);
    view.layer()->setMask(mask);
}

std::optional<UIKit::UIImage> snapshotImage(UIView& view, std::optional<double> scale) {
    const auto size = view.bounds().size;
    // A missing, zero, negative or NaN scale falls back to the main screen's.
    const double factor = scale.value_or(0) > 0 ? *scale : UIKit::UIScreen::main().scale();
    // A size without a whole pixel makes no image context, and so no image.
    UIKit::UIGraphicsBeginImageContext({size.width * factor, size.height * factor});
    const bool hasContext = UIKit::UIGraphicsGetCurrentContext() != nullptr;
    // The context only tests whether the size is usable; the pixels come from renderToPixels. It
    // is ended before either return so that the context stack stays balanced.
    UIKit::UIGraphicsEndImageContext();
    if (!hasContext) return std::nullopt;
    // The picture of the view's layers as the view shows them, in its own appearance.
    DeclarativeUI::UIKitRenderOptions options{.scale = factor, .appearance = view.traitCollection().userInterfaceStyle};
    return UIKit::UIImage(DeclarativeUI::renderToPixels(view, options), factor);
}

bool isInWindow(const UIView& view) { return view.window() != nullptr; }

// The same constant is added on all four edges, so 8 shifts first by 8 points right and down at
// the same size. The view holding the constraints has to be an ancestor of both views or one of
// them.
void addEdgeConstraints(UIView& view, const std::shared_ptr<UIView>& first, const std::shared_ptr<UIView>& second,
                        double constant) {
    using UIKit::NSLayoutAttribute;
    std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> constraints;
    for (auto attribute :
         {NSLayoutAttribute::left, NSLayoutAttribute::right, NSLayoutAttribute::top, NSLayoutAttribute::bottom}) {
        constraints.push_back(UIKit::NSLayoutConstraint::make(first, attribute, UIKit::NSLayoutRelation::equal, second,
                                                              attribute, 1, constant));
    }
    view.addConstraints(constraints);
}

// Returns the constraint so that the caller can change or deactivate it later.
std::shared_ptr<UIKit::NSLayoutConstraint> addEqualConstraint(UIView& view, UIKit::NSLayoutAttribute attribute,
                                                              const std::shared_ptr<UIView>& first,
                                                              const std::shared_ptr<UIView>& second, double constant) {
    auto constraint = UIKit::NSLayoutConstraint::make(first, attribute, UIKit::NSLayoutRelation::equal, second,
                                                      attribute, 1, constant);
    view.addConstraints({constraint});
    return constraint;
}

// Splits what is left beside 400 points of content over the two sides: a safe area 1000 wide gives
// 300. Below 400 the result is negative, for example -40 at 320.
double horizontalInsetForMaximumContentWidth(UIView& view) {
    return (view.safeAreaLayoutGuide()->layoutFrame().width() - 400) * 0.5;
}

}  // namespace VurizUI::UIViewExt
