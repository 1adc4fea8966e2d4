/*
 * Reports a layout guide's rectangle in its owning view's coordinates, taken from the constraint
 * engine when that has a current solution and from the view's bounds otherwise.
 */
#include "UIKit/UILayoutGuide.h"

#include "UIKit/UIView.h"
#include "autolayout/LayoutEngine.h"
#include "autolayout/ViewLayoutState.h"

namespace UIKit {

UILayoutGuide::UILayoutGuide() : state_(std::make_unique<detail::GuideLayoutState>()) {}
UILayoutGuide::~UILayoutGuide() = default;

std::shared_ptr<UIView> UILayoutGuide::owningView() const { return state_->owningView.lock(); }

CoreGraphics::CGRect UILayoutGuide::layoutFrame() const {
    auto owner = owningView();
    if (!owner) return {};
    detail::LayoutEngine* engine = detail::engineOf(*owner);
    // A dirty engine still holds frames from before the latest change, so its values are not used.
    if (!engine || engine->isDirty() || !engine->knows(*owner)) {
        // Not laid out by constraints yet: the built-in guides still follow their view's bounds.
        if (state_->kind == detail::GuideKind::user) return {};
        return inset(owner->bounds(), detail::guideInsets(*owner, state_->kind));
    }
    // Both frames share the engine's coordinate space: a guide at x 30 in a view at x 20 is
    // reported at x 10.
    const CGRect own = engine->frameOf(detail::AutoLayoutAccess::state(*owner).variables);
    const CGRect guide = engine->frameOf(state_->variables);
    return CGRect(guide.origin.x - own.origin.x, guide.origin.y - own.origin.y, guide.size.width, guide.size.height);
}

}  // namespace UIKit
