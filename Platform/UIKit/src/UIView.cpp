#include "UIKit/UIView.h"

#include <algorithm>
#include <array>
#include <map>

#include "Dispatch/MainQueue.h"

namespace UIKit {

namespace {

thread_local bool animationsDisabled = false;

// The edges of a subview that constraints fix, in its superview's coordinates.
struct PinnedEdges {
    std::array<std::optional<CGFloat>, 4> edges;  // indexed by NSLayoutAttribute
};

CGFloat edgeOf(const CGRect& rect, NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::top: return rect.minY();
        case NSLayoutAttribute::leading: return rect.minX();
        case NSLayoutAttribute::trailing: return rect.maxX();
        case NSLayoutAttribute::bottom: return rect.maxY();
    }
    return 0;
}

}  // namespace

NSLayoutConstraint NSLayoutAnchor::constraint(const NSLayoutAnchor& other, CGFloat constant) const {
    return NSLayoutConstraint(*this, other, constant);
}

void NSLayoutConstraint::activate(const std::vector<NSLayoutConstraint>& constraints) {
    for (const auto& c : constraints) {
        auto first = c.first_.view();
        if (!first) continue;
        auto owner = first->superview();
        if (!owner) owner = first;
        owner->addConstraint(c);
    }
}

UIView::UIView() = default;
UIView::UIView(CGRect frame) : frame_(frame) {}
UIView::~UIView() = default;

void UIView::setFrame(const CGRect& frame) {
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized) setNeedsLayout();
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    if (!view || view.get() == this) return;
    view->removeFromSuperview();
    view->superview_ = weak_from_this();
    subviews_.push_back(view);
    setNeedsLayout();
}

void UIView::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    superview_.reset();
    std::erase_if(parent->constraints_, [this](const NSLayoutConstraint& c) {
        return c.firstAnchor().view().get() == this || c.secondAnchor().view().get() == this;
    });
    auto keep = shared_from_this();  // the parent's list may hold the last strong reference
    std::erase_if(parent->subviews_, [this](const std::shared_ptr<UIView>& v) { return v.get() == this; });
}

void UIView::addConstraint(NSLayoutConstraint constraint) {
    constraints_.push_back(std::move(constraint));
    setNeedsLayout();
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

void UIView::layoutSubviews() {
    std::map<UIView*, PinnedEdges> pinned;
    const CGRect own = bounds();
    for (const auto& c : constraints_) {
        auto first = c.firstAnchor().view();
        auto second = c.secondAnchor().view();
        if (!first || !second) continue;
        if (second.get() == this && first->superview().get() == this) {
            pinned[first.get()].edges[static_cast<int>(c.firstAnchor().attribute())] =
                edgeOf(own, c.secondAnchor().attribute()) + c.constant();
        } else if (first.get() == this && second->superview().get() == this) {
            pinned[second.get()].edges[static_cast<int>(c.secondAnchor().attribute())] =
                edgeOf(own, c.firstAnchor().attribute()) - c.constant();
        }
    }
    for (auto& [view, p] : pinned) {
        const CGRect f = view->frame();
        const CGFloat top = p.edges[0].value_or(f.minY());
        const CGFloat leading = p.edges[1].value_or(f.minX());
        const CGFloat trailing = p.edges[2].value_or(leading + f.width());
        const CGFloat bottom = p.edges[3].value_or(top + f.height());
        view->setFrame(CGRect(leading, top, trailing - leading, bottom - top));
    }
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

}  // namespace UIKit
