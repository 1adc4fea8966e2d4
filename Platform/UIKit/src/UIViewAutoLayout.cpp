// The Auto Layout members of UIView and the hooks by which the view tree keeps its engine current.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "autolayout/LayoutEngine.h"
#include "autolayout/ViewLayoutState.h"

namespace UIKit {

namespace detail {

ViewLayoutState::ViewLayoutState() = default;
ViewLayoutState::~ViewLayoutState() = default;

// The layout engine is kept on the root, so the members below come here first to find it. A view
// without a superview is its own root.
UIView& rootOf(UIView& view) {
    UIView* root = &view;
    while (auto parent = root->superview()) root = parent.get();
    return *root;
}

// Does not create anything. Null means that this tree has no engine, which lets callers skip
// layout work for views that do not use constraints.
LayoutEngine* engineOf(UIView& view) {
    ViewLayoutState* state = AutoLayoutAccess::existingState(rootOf(view));
    return state ? state->engine.get() : nullptr;
}

// Creates the root's state and engine when they are missing, so call it only where constraints are
// really needed.
LayoutEngine& ensureEngine(UIView& view) {
    UIView& root = rootOf(view);
    auto& engine = AutoLayoutAccess::state(root).engine;
    if (!engine) engine = std::make_unique<LayoutEngine>(root, LayoutEngine::Mode::tree);
    return *engine;
}

namespace {

// Marks every view that has a subview placed by constraints, so that the pass gives it its frame.
void markConstrainedParents(UIView& view) {
    bool hasConstrainedChild = false;
    for (const auto& child : view.subviews()) {
        if (!child->translatesAutoresizingMaskIntoConstraints()) hasConstrainedChild = true;
        markConstrainedParents(*child);
    }
    // The parent is marked and not the child, because applyConstraintLayout() on the parent is
    // what sets the child's frame.
    if (hasConstrainedChild) AutoLayoutAccess::markNeedsLayout(view);
}

// Stops at the first view that waits, and looks without creating layout state.
bool anyNeedsUpdateConstraints(const UIView& view) {
    const ViewLayoutState* state = AutoLayoutAccess::existingState(view);
    if (state && state->needsUpdateConstraints) return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& child) { return anyNeedsUpdateConstraints(*child); });
}

}  // namespace

// Called both before a pass and again from each view's layout, so constraint changes made during
// the pass are picked up as well.
void refreshEngine(UIView& root, LayoutEngine& engine) {
    if (engine.update()) markConstrainedParents(root);
}

}  // namespace detail

using detail::AutoLayoutAccess;
using detail::engineOf;
using detail::ensureEngine;
using detail::rootOf;

// Made on first use, so views that have nothing to do with constraints carry no state. Getters
// test layout_ themselves and answer with defaults instead of calling this.
detail::ViewLayoutState& UIView::layoutState() const {
    if (!layout_) layout_ = std::make_unique<detail::ViewLayoutState>();
    return *layout_;
}

const std::vector<std::shared_ptr<NSLayoutConstraint>>& UIView::constraints() const {
    // A shared empty list, needed because the result is a reference and there may be no state to
    // refer to.
    static const std::vector<std::shared_ptr<NSLayoutConstraint>> none;
    return layout_ ? layout_->constraints : none;
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint) return;
    // An active constraint is switched off before it is installed here, even if this view already
    // holds it.
    if (constraint->isActive()) constraint->setActive(false);
    layoutState().constraints.push_back(constraint);
    constraint->installedOn_ = weak_from_this();
    // The engine is told only after the constraint is listed and knows its view.
    ensureEngine(*this).activated(*constraint);
    // The root is marked because a constraint can move views anywhere in the tree.
    rootOf(*this).setNeedsLayout();
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) addConstraint(c);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    // A null constraint, or one installed on another view, is ignored.
    if (constraint && constraint->installedOn().get() == this) constraint->setActive(false);
}

void UIView::removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) removeConstraint(c);
}

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translates == translatesMask_) return;
    translatesMask_ = translates;
    // Without an engine there is nothing to solve again, and the flag alone is enough for later.
    if (auto* engine = engineOf(*this)) {
        engine->invalidate();
        rootOf(*this).setNeedsLayout();
    }
}

void UIView::layoutDirectionMayHaveChanged() {
    // Leading and trailing constraints resolve again, and views that place their content by hand
    // (labels' natural alignment, buttons' images) lay it out again.
    if (auto* engine = engineOf(*this)) engine->invalidate();
    // The lambda receives itself as an argument, which is how it can recurse without a
    // std::function.
    const auto mark = [](auto&& self, UIView& view) -> void {
        view.setNeedsLayout();
        for (const auto& child : view.subviews()) self(self, *child);
    };
    mark(mark, *this);
    // Views outside this subtree may be tied to it by constraints, so the pass has to start at the
    // root.
    rootOf(*this).setNeedsLayout();
}

void UIView::invalidateIntrinsicContentSize() {
    // Without an engine, a change of natural size asks for no layout here.
    if (auto* engine = engineOf(*this)) {
        engine->intrinsicSizeChanged(*this);
        rootOf(*this).setNeedsLayout();
    }
}

UILayoutPriority UIView::contentHuggingPriority(UILayoutConstraintAxis axis) const {
    // The fallback answers for a view without state, so that reading a priority does not create
    // one.
    return layout_ ? layout_->hugging[static_cast<int>(axis)] : UILayoutPriority::defaultLow();
}

void UIView::setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis) {
    layoutState().hugging[static_cast<int>(axis)] = priority;
    // The engine uses this priority together with the natural size, so a change is reported the
    // same way.
    invalidateIntrinsicContentSize();
}

UILayoutPriority UIView::contentCompressionResistancePriority(UILayoutConstraintAxis axis) const {
    return layout_ ? layout_->compression[static_cast<int>(axis)] : UILayoutPriority::defaultHigh();
}

void UIView::setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis) {
    layoutState().compression[static_cast<int>(axis)] = priority;
    invalidateIntrinsicContentSize();
}

CGSize UIView::systemLayoutSizeFitting(CGSize targetSize) {
    // Both target lengths are weak wishes here, so other constraints decide the size where they
    // disagree.
    return systemLayoutSizeFitting(targetSize, UILayoutPriority::fittingSizeLevel(),
                                   UILayoutPriority::fittingSizeLevel());
}

CGSize UIView::systemLayoutSizeFitting(CGSize targetSize, UILayoutPriority horizontalFittingPriority,
                                       UILayoutPriority verticalFittingPriority) {
    // Waiting constraint updates run first, otherwise the size would be measured with outdated
    // constraints.
    updateConstraintsIfNeeded();
    // A separate engine for this call keeps the two extra equations below out of the tree's own
    // engine.
    detail::LayoutEngine engine(*this, detail::LayoutEngine::Mode::fitting);
    engine.update();
    const auto& v = layoutState().variables;
    // The priority is the strength of the equation. With a required horizontal priority and a
    // target width of 320, the width is held at 320 and the height follows from the content.
    engine.addExtra((v.width == targetSize.width) | horizontalFittingPriority.rawValue, "fitting width");
    engine.addExtra((v.height == targetSize.height) | verticalFittingPriority.rawValue, "fitting height");
    const CGRect frame = engine.frameOf(v);
    // Only the size is returned; the view keeps its present frame.
    return frame.size;
}

namespace {

// The insets a view gets from outside: its container's, else the part of its superview's safe area
// that reaches into it.
UIEdgeInsets inheritedSafeAreaInsets(const UIView& view, const std::optional<UIEdgeInsets>& container) {
    // A container's value replaces what would come from the superview; the two are not added.
    if (container) return *container;
    auto parent = view.superview();
    if (!parent) return {};
    const UIEdgeInsets outer = parent->safeAreaInsets();
    if (outer == UIEdgeInsets{}) return {};
    const CGRect f = view.frame();
    const CGRect b = parent->bounds();
    // Only the overlap counts, and not less than zero. With an outer top of 44, a view at y = 30
    // gets 14 and one at y = 60 gets 0. With an outer bottom of 34, a view that ends 10 above its
    // parent's bottom gets 24.
    return {std::max<CGFloat>(0, outer.top - f.minY()), std::max<CGFloat>(0, outer.left - f.minX()),
            std::max<CGFloat>(0, outer.bottom - (b.height() - f.maxY())),
            std::max<CGFloat>(0, outer.right - (b.width() - f.maxX()))};
}

}  // namespace

// Recomputed on each call by climbing through the superviews until a container value or the root
// ends the climb.
UIEdgeInsets UIView::safeAreaInsets() const {
    UIEdgeInsets insets =
        inheritedSafeAreaInsets(*this, layout_ ? layout_->containerSafeAreaInsets : std::optional<UIEdgeInsets>());
    if (auto controller = owningController_.lock()) {
        const UIEdgeInsets& extra = controller->additionalSafeAreaInsets_;
        // The controller's extra insets are added last, so they apply even where nothing is
        // inherited. Subviews see them too, because they start from this result.
        insets = {insets.top + extra.top, insets.left + extra.left, insets.bottom + extra.bottom,
                  insets.right + extra.right};
    }
    return insets;
}

void UIView::setContainerSafeAreaInsets(UIEdgeInsets insets) {
    layoutState().containerSafeAreaInsets = insets;
    notifySafeAreaChanges();
    // The change is reported at once, but layout is asked for only if constraints may depend on
    // it.
    if (engineOf(*this)) rootOf(*this).setNeedsLayout();
}

void UIView::notifySafeAreaChanges() {
    auto keep = shared_from_this();
    if (auto controller = owningController_.lock()) {
        const UIEdgeInsets now = safeAreaInsets();
        // Compared with the value last reported, so repeated passes do not call the controller
        // again for the same insets.
        if (now != controller->seenSafeAreaInsets_) {
            // Stored before the call, so that a callback which leads back here with the same
            // insets does not report them twice.
            controller->seenSafeAreaInsets_ = now;
            controller->viewSafeAreaInsetsDidChange();
        }
    }
    // A copy, because a controller's callback may change the subviews.
    const auto children = subviews_;
    for (const auto& child : children) child->notifySafeAreaChanges();
}

namespace {

std::shared_ptr<UILayoutGuide> makeGuide(UIView& view, detail::GuideKind kind, const char* identifier) {
    auto guide = std::make_shared<UILayoutGuide>();
    guide->setIdentifier(identifier);
    // The kind is set before the guide joins the view, so an engine refreshed from then on sees
    // the right one.
    AutoLayoutAccess::state(*guide).kind = kind;
    view.addLayoutGuide(guide);
    return guide;
}

}  // namespace

std::shared_ptr<UILayoutGuide> UIView::safeAreaLayoutGuide() {
    // The reference stays valid while the guide is added, because the state lives on the heap and
    // is not replaced.
    auto& state = layoutState();
    if (!state.safeAreaGuide)
        state.safeAreaGuide = makeGuide(*this, detail::GuideKind::safeArea, "UIViewSafeAreaLayoutGuide");
    return state.safeAreaGuide;
}

UIEdgeInsets UIView::layoutMargins() const {
    // A view without state has margins of 8 on each side.
    const UIEdgeInsets own = layout_ ? layout_->layoutMargins : UIEdgeInsets{8, 8, 8, 8};
    if (!layout_ || !layout_->preservesSuperviewLayoutMargins) return own;
    auto parent = superview();
    if (!parent) return own;
    // Both margin areas measured from the bounds: the safe area plus the margins.
    const UIEdgeInsets outerSafe = parent->safeAreaInsets();
    const UIEdgeInsets outerMargins = parent->layoutMargins();
    const UIEdgeInsets safe = safeAreaInsets();
    const CGRect f = frame();
    const CGRect b = parent->bounds();
    // Gives what is left of the superview's area after the distance between the edges and this
    // view's own safe area. With outer safe area 44 plus margin 16, distance 0 and own safe area
    // 44, 16 remains; counting the safe area twice would give 60.
    const auto reach = [](CGFloat outer, CGFloat distance, CGFloat ownSafe) {
        return std::max<CGFloat>(0, outer - distance - ownSafe);
    };
    const UIEdgeInsets inherited{reach(outerSafe.top + outerMargins.top, f.minY(), safe.top),
                                 reach(outerSafe.left + outerMargins.left, f.minX(), safe.left),
                                 reach(outerSafe.bottom + outerMargins.bottom, b.height() - f.maxY(), safe.bottom),
                                 reach(outerSafe.right + outerMargins.right, b.width() - f.maxX(), safe.right)};
    // Inherited margins can widen the view's own but not narrow them.
    return {std::max(own.top, inherited.top), std::max(own.left, inherited.left),
            std::max(own.bottom, inherited.bottom), std::max(own.right, inherited.right)};
}

void UIView::setLayoutMargins(UIEdgeInsets margins) {
    layoutState().layoutMargins = margins;
    if (engineOf(*this)) rootOf(*this).setNeedsLayout();
}

bool UIView::preservesSuperviewLayoutMargins() const { return layout_ && layout_->preservesSuperviewLayoutMargins; }

void UIView::setPreservesSuperviewLayoutMargins(bool preserves) {
    // Stops an unchanged value from creating state or asking for layout.
    if (preserves == preservesSuperviewLayoutMargins()) return;
    layoutState().preservesSuperviewLayoutMargins = preserves;
    if (engineOf(*this)) rootOf(*this).setNeedsLayout();
}

std::shared_ptr<UILayoutGuide> UIView::layoutMarginsGuide() {
    auto& state = layoutState();
    // Made once and then shared, so constraints from different callers refer to the same guide.
    if (!state.marginsGuide) {
        state.marginsGuide = makeGuide(*this, detail::GuideKind::layoutMargins, "UIViewLayoutMarginsGuide");
    }
    return state.marginsGuide;
}

void UIView::addLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide) {
    if (!guide) return;
    auto& guideState = AutoLayoutAccess::state(*guide);
    if (auto owner = guideState.owningView.lock()) {
        // Adding a guide again to the same view changes nothing; this keeps it from being listed
        // twice.
        if (owner.get() == this) return;
        // A guide has one owner, so it leaves the former one first, and constraints that use it
        // there are switched off.
        owner->removeLayoutGuide(guide);
    }
    guideState.owningView = weak_from_this();
    layoutState().guides.push_back(guide);
    if (auto* engine = engineOf(*this)) {
        engine->invalidate();
        rootOf(*this).setNeedsLayout();
    }
}

void UIView::removeLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide) {
    // Without layout state this view cannot own a guide, so there is nothing to remove.
    if (!guide || !layout_) return;
    auto& guides = layout_->guides;
    if (std::find(guides.begin(), guides.end(), guide) == guides.end()) return;
    // Constraints that use the guide go with it.
    for (UIView* view = this; view; view = view->superview().get()) {
        if (!view->layout_) continue;
        // A copy, because switching a constraint off may take it out of the list being walked. The
        // climb is needed since an ancestor may hold constraints that use this guide.
        const auto installed = view->layout_->constraints;
        for (const auto& c : installed) {
            if (c->firstItem().guide() == guide || c->secondItem().guide() == guide) c->setActive(false);
        }
    }
    std::erase(guides, guide);
    AutoLayoutAccess::state(*guide).owningView.reset();
    if (auto* engine = engineOf(*this)) {
        engine->invalidate();
        rootOf(*this).setNeedsLayout();
    }
}

CGFloat UIView::keyboardHeight() const {
    // A height set by the container ends the climb, even when it is 0.
    if (layout_ && layout_->containerKeyboardHeight) return *layout_->containerKeyboardHeight;
    auto parent = superview();
    if (!parent) return 0;
    // The part of the superview's keyboard that reaches above this view's bottom edge.
    const CGFloat outer = parent->keyboardHeight();
    if (outer <= 0) return 0;
    const CGFloat below = parent->bounds().height() - frame_.maxY();
    // With a keyboard of 300 and a view that ends 100 above its parent's bottom, 200 reaches into
    // the view. A view only 150 high gets 150, and one that ends above the keyboard gets 0.
    return std::clamp<CGFloat>(outer - below, 0, frame_.height());
}

void UIView::setContainerKeyboardHeight(CGFloat height) {
    // A negative height is stored as 0.
    layoutState().containerKeyboardHeight = std::max<CGFloat>(0, height);
    if (engineOf(*this)) rootOf(*this).setNeedsLayout();
}

std::shared_ptr<UILayoutGuide> UIView::keyboardLayoutGuide() {
    auto& state = layoutState();
    if (!state.keyboardGuide)
        state.keyboardGuide = makeGuide(*this, detail::GuideKind::keyboard, "UIKeyboardLayoutGuide");
    return state.keyboardGuide;
}

const std::vector<std::shared_ptr<UILayoutGuide>>& UIView::layoutGuides() const {
    static const std::vector<std::shared_ptr<UILayoutGuide>> none;
    return layout_ ? layout_->guides : none;
}

void UIView::setNeedsUpdateConstraints() {
    layoutState().needsUpdateConstraints = true;
    // A hint for the whole tree, so prepareConstraintLayout() searches for waiting views only when
    // one has asked. This creates an engine even in a tree that has no constraints yet.
    ensureEngine(*this).constraintUpdatesPending = true;
    rootOf(*this).setNeedsLayout();
}

bool UIView::needsUpdateConstraints() const { return layout_ && layout_->needsUpdateConstraints; }

// Subviews go first, so a parent's updateConstraints() can build on what they have already set up.
void UIView::updateConstraintsIfNeeded() {
    const auto children = subviews_;
    for (const auto& child : children) child->updateConstraintsIfNeeded();
    if (layout_ && layout_->needsUpdateConstraints) {
        // Cleared before the call, so a request made from inside it is kept for a later update.
        layout_->needsUpdateConstraints = false;
        updateConstraints();
    }
}

// ---- Hooks ----------------------------------------------------------------------------------------

void UIView::constraintLayoutFrameDidChange() {
    // For a view placed by constraints the frame is a result of the engine; feeding it back would
    // make each layout ask for another.
    if (!translatesMask_) return;
    if (auto* engine = engineOf(*this)) {
        engine->frameChanged(*this);
        UIView& root = rootOf(*this);
        // A root that changes size is already marked by setFrame(), so only other views need to
        // pass the request up.
        if (&root != this) root.setNeedsLayout();
    }
}

void UIView::constraintLayoutDidAddSubview(const std::shared_ptr<UIView>& view) {
    std::unique_ptr<detail::LayoutEngine> childEngine;
    // A tree has one engine, on its root. The added view stops being a root, so its engine is
    // taken away and dropped on return, while its constraints stay in the views' own lists.
    if (view->layout_) childEngine = std::move(view->layout_->engine);
    // This tree gets an engine if the added one had one, even if it had none itself.
    if (childEngine || engineOf(*this)) ensureEngine(*this).invalidate();
}

// Must run while the view is still linked to its superview: the old engine and the ancestors'
// constraints are found by climbing from here.
void UIView::constraintLayoutWillRemoveFromSuperview() {
    auto parent = superview();
    detail::LayoutEngine* engine = engineOf(*this);
    if (!engine) return;
    engine->invalidate();
    // Constraints held above this view that reach into its subtree cannot outlive the move.
    std::unordered_set<const UIView*> subtree;
    // An explicit stack walks the subtree without recursion, and the set makes the later
    // membership tests cheap.
    std::vector<const UIView*> stack{this};
    while (!stack.empty()) {
        const UIView* view = stack.back();
        stack.pop_back();
        subtree.insert(view);
        for (const auto& child : view->subviews()) stack.push_back(child.get());
    }
    const auto inSubtree = [&](const NSLayoutItem& item) {
        auto view = item.hierarchyView();
        // An item without a view does not count as part of the subtree.
        return view && subtree.contains(view.get());
    };
    // Starts at the parent, so constraints held inside the subtree stay active and move with it.
    for (UIView* ancestor = parent.get(); ancestor; ancestor = ancestor->superview().get()) {
        if (!ancestor->layout_) continue;
        const auto installed = ancestor->layout_->constraints;
        for (const auto& c : installed) {
            if (inSubtree(c->firstItem()) || inSubtree(c->secondItem())) c->setActive(false);
        }
    }
    // This still reaches the old root, which has to lay out what remains.
    rootOf(*this).setNeedsLayout();
    // The subtree becomes a tree of its own, with an engine for the constraints it keeps.
    layoutState().engine = std::make_unique<detail::LayoutEngine>(*this, detail::LayoutEngine::Mode::tree);
}

void UIView::prepareConstraintLayout() {
    UIView& root = rootOf(*this);
    detail::ViewLayoutState* state = AutoLayoutAccess::existingState(root);
    if (!state || !state->engine) return;
    if (state->engine->constraintUpdatesPending) {
        // Cleared before the updates run, so that a request made during them sets it again.
        state->engine->constraintUpdatesPending = false;
        // Updates cover the whole tree from the root, whichever view started the pass, because all
        // of it is solved together.
        if (detail::anyNeedsUpdateConstraints(root)) root.updateConstraintsIfNeeded();
    }
    // Comes after the updates, which may have added or removed constraints.
    detail::refreshEngine(root, *state->engine);
}

void UIView::applyConstraintLayout() {
    UIView& root = rootOf(*this);
    detail::ViewLayoutState* rootState = AutoLayoutAccess::existingState(root);
    if (!rootState || !rootState->engine) return;
    detail::LayoutEngine& engine = *rootState->engine;
    detail::refreshEngine(root, engine);
    // A view the engine does not know has no solved frame to measure its subviews against.
    if (!engine.knows(*this)) return;
    // Solved frames share one coordinate space, so this view's origin is subtracted below to get
    // frames in its own coordinates.
    const CGRect own = engine.frameOf(layoutState().variables);
    const auto children = subviews_;
    for (const auto& child : children) {
        // Subviews that follow their autoresizing mask keep the frames they have.
        if (child->translatesMask_ || !engine.knows(*child)) continue;
        const CGRect solved = engine.frameOf(child->layoutState().variables);
        const auto relative = [](double a, double b) {
            const double d = a - b;
            // Removes the noise of subtraction: 100.3 - 100 gives about 0.29999999999999716 and
            // becomes 0.3. A third differs from its rounded value by about 3.3e-7, more than the
            // limit, and is kept exactly. Adding 0.0 turns a negative zero into a plain one.
            const double rounded = std::round(d * 1.0e6) / 1.0e6;
            return std::fabs(rounded - d) < 1.0e-9 ? rounded + 0.0 : d;
        };
        // A subview whose size changes marks itself here, and layoutIfNeeded() then reaches it
        // when it goes through the subviews.
        child->setFrame(CGRect(relative(solved.origin.x, own.origin.x), relative(solved.origin.y, own.origin.y),
                               solved.size.width, solved.size.height));
    }
}

}  // namespace UIKit
