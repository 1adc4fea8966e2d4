#include "UIKit/UIView.h"

#include <algorithm>

#include "Dispatch/MainQueue.h"
#include "autolayout/ViewLayoutState.h"

namespace UIKit {

namespace {

thread_local bool animationsDisabled = false;
thread_local double animationDuration = 0;

}  // namespace

UIView::UIView() = default;
UIView::UIView(CGRect frame) : frame_(frame) {}
UIView::~UIView() = default;

void UIView::setFrame(const CGRect& frame) {
    const bool resized = frame.size != frame_.size;
    const bool moved = frame.origin != frame_.origin;
    frame_ = frame;
    if (resized || moved) constraintLayoutFrameDidChange();
    if (resized) setNeedsLayout();
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    if (!view || view.get() == this) return;
    view->removeFromSuperview();
    view->superview_ = weak_from_this();
    subviews_.push_back(view);
    constraintLayoutDidAddSubview(view);
    setNeedsLayout();
    view->updateTraitsIfNeeded();
}

void UIView::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    constraintLayoutWillRemoveFromSuperview();
    superview_.reset();
    auto keep = shared_from_this();  // the parent's list may hold the last strong reference
    std::erase_if(parent->subviews_, [this](const std::shared_ptr<UIView>& v) { return v.get() == this; });
}

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    queueLayoutPass();
}

void UIView::queueLayoutPass() {
    std::shared_ptr<UIView> root = shared_from_this();
    while (auto parent = root->superview()) root = parent;
    if (root->passQueued_ && *root->passQueued_) return;
    root->passQueued_ = std::make_shared<bool>(true);
    std::weak_ptr<UIView> weakRoot = root;
    Dispatch::MainQueue::shared()->async([weakRoot, flag = root->passQueued_] {
        if (!*flag) return;
        *flag = false;
        if (auto view = weakRoot.lock()) view->layoutIfNeeded();
    });
}

void UIView::layoutIfNeeded() {
    // A view marked again while it lays out (a scroll started from a delegate call) is laid out
    // again by the pass that is running, after it finishes; a few rounds settle it.
    if (layingOut_) return;
    auto keep = shared_from_this();
    prepareConstraintLayout();
    for (int round = 0; round < 8 && needsLayout_; ++round) {
        needsLayout_ = false;
        layingOut_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{layingOut_};
        layoutSubviews();
    }
    const auto children = subviews_;
    for (const auto& child : children) child->layoutIfNeeded();
    if (passQueued_ && !superview()) *passQueued_ = false;
}

void UIView::layoutSubviews() { applyConstraintLayout(); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    if (hidden_ || !bounds().contains(point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const CGPoint local{point.x - (*it)->frame().minX(), point.y - (*it)->frame().minY()};
        if (auto hit = (*it)->hitTest(local)) return hit;
    }
    return shared_from_this();
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    struct Restore {
        bool saved = animationsDisabled;
        ~Restore() { animationsDisabled = saved; }
    } restore;
    animationsDisabled = true;
    actions();
}

bool UIView::areAnimationsEnabled() { return !animationsDisabled; }

void UIView::animate(double duration, const std::function<void()>& actions, const std::function<void(bool)>& completion) {
    {
        struct Restore {
            double saved = animationDuration;
            ~Restore() { animationDuration = saved; }
        } restore;
        animationDuration = animationsDisabled ? 0 : duration;
        if (actions) actions();
    }
    if (completion) completion(true);
}

double UIView::inheritedAnimationDuration() { return animationDuration; }

}  // namespace UIKit
