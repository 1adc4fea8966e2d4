// The parts of UIView that depend on windows and controllers: the window a view is in, and the
// traits the view inherits and the change callbacks that follow them.
#include "UIKit/UIView.h"

#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"
#include "window/ScreenTraits.h"

namespace UIKit {

// Climbs to the topmost view and gives it back if it is a window, so a window returns itself and a
// detached tree returns null.
std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* root = this;
    // Owns the ancestor that the raw pointer refers to while the climb goes on.
    std::shared_ptr<UIView> holder;
    while (auto parent = root->superview()) {
        holder = parent;
        root = holder.get();
    }
    if (auto window = dynamic_cast<const UIWindow*>(root)) {
        return std::const_pointer_cast<UIWindow>(std::static_pointer_cast<const UIWindow>(window->shared_from_this()));
    }
    return nullptr;
}

void UIView::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
    overrideStyle_ = style;
    updateTraitsIfNeeded();
}

// Builds the traits from the weakest source to the strongest: what the superview passes down, the
// parent controller's override for this child, the controller's own style, the view's style, and
// last the view's trait overrides. With a dark superview and a controller set to light, the view
// is light unless it sets a style or override itself.
UITraitCollection UIView::traitCollection() const {
    UITraitCollection traits;
    auto controller = owningController_.lock();
    if (auto parent = superview()) {
        traits = parent->traitCollection();
        if (controller) {
            if (auto parentController = controller->parent()) {
                if (auto extra = parentController->overrideTraitCollection(controller)) {
                    traits = UITraitCollection::fromCollections({traits, *extra});
                }
            }
        }
    } else if (controller) {
        // A controller's view without a superview has nothing to inherit from, so the controller
        // supplies the surroundings instead.
        traits = controller->environmentTraits();
    } else {
        traits = detail::screenTraits();
    }
    if (controller && controller->overrideUserInterfaceStyle() != UIUserInterfaceStyle::unspecified) {
        traits.userInterfaceStyle = controller->overrideUserInterfaceStyle();
    }
    if (overrideStyle_ != UIUserInterfaceStyle::unspecified) traits.userInterfaceStyle = overrideStyle_;
    if (traitOverrides_ != UITraitCollection{}) traits = UITraitCollection::fromCollections({traits, traitOverrides_});
    return traits;
}

void UIView::setTraitOverrides(const UITraitCollection& overrides) {
    if (overrides == traitOverrides_) return;
    // Must be compared before the assignment below, which overwrites the old direction.
    const bool directionChanged = overrides.layoutDirection != traitOverrides_.layoutDirection;
    traitOverrides_ = overrides;
    if (directionChanged) layoutDirectionMayHaveChanged();
    updateTraitsIfNeeded();
}

void UIView::setSemanticContentAttribute(UISemanticContentAttribute attribute) {
    if (attribute == semanticContent_) return;
    semanticContent_ = attribute;
    layoutDirectionMayHaveChanged();
}

// Only the unspecified attribute follows the given direction. Playback and spatial content stays
// left to right even in a right-to-left tree.
UIUserInterfaceLayoutDirection UIView::userInterfaceLayoutDirection(UISemanticContentAttribute attribute,
                                                                    UITraitEnvironmentLayoutDirection direction) {
    switch (attribute) {
        case UISemanticContentAttribute::unspecified:
            return direction == UITraitEnvironmentLayoutDirection::rightToLeft
                       ? UIUserInterfaceLayoutDirection::rightToLeft
                       : UIUserInterfaceLayoutDirection::leftToRight;
        case UISemanticContentAttribute::forceRightToLeft:
            return UIUserInterfaceLayoutDirection::rightToLeft;
        case UISemanticContentAttribute::playback:
        case UISemanticContentAttribute::spatial:
        case UISemanticContentAttribute::forceLeftToRight:
            break;
    }
    return UIUserInterfaceLayoutDirection::leftToRight;
}

UIUserInterfaceLayoutDirection UIView::effectiveUserInterfaceLayoutDirection() const {
    if (semanticContent_ != UISemanticContentAttribute::unspecified) {
        // The attribute settles the result here, so the direction passed in has no effect and the
        // traits need not be gathered.
        return userInterfaceLayoutDirection(semanticContent_, UITraitEnvironmentLayoutDirection::unspecified);
    }
    // The direction of the tree, even for a view that keeps traits of its own for its content.
    return userInterfaceLayoutDirection(semanticContent_, UIView::traitCollection().layoutDirection);
}

void UIView::traitCollectionDidChange(const std::optional<UITraitCollection>&) {}

// Compares the traits with those last seen, reports a difference, then goes on to the subviews.
// Outside a window it does nothing and keeps the traits last seen, so a view that returns to a
// window with other traits is told of a change.
void UIView::updateTraitsIfNeeded() {
    if (!window()) return;
    // A callback below may drop the last other reference to this view, which must survive until
    // the loop over its children ends.
    auto keep = shared_from_this();
    const auto now = traitCollection();
    if (!seenTraits_) {
        seenTraits_ = now;  // the first traits a view sees in a window are not a change
    } else if (*seenTraits_ != now) {
        const auto previous = seenTraits_;
        // Stored before the callbacks, so an update started from inside one finds equal traits and
        // does not report the same change again.
        seenTraits_ = now;
        if (auto controller = owningController_.lock()) controller->traitCollectionDidChange(previous);
        traitCollectionDidChange(previous);
    }
    // Works on a copy because callbacks may add or remove subviews. Children are visited even if
    // nothing changed here, since they can have overrides of their own or be new to the window.
    const auto children = subviews_;
    for (const auto& child : children) child->updateTraitsIfNeeded();
}

}  // namespace UIKit
