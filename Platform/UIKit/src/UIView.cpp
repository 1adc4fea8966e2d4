/*
 * Keeps a tree of views in step with a tree of layers, and turns changes of geometry and
 * appearance into animation records, autoresizing and layout requests. A parent owns its subviews
 * while a subview refers to its parent weakly, so code that calls out holds itself and a copy of
 * its subview list. A layout request travels to the root, which queues one pass on the main queue;
 * the pass then runs down the tree, solves constraints and places subviews. Points are converted
 * between views by going up to the root and down again. Many methods take a shared pointer to the
 * view itself, so views must be owned by one.
 */
#include "UIKit/UIView.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UIWindow.h"
#include "animation/ViewAnimation.h"
#include "autolayout/ViewLayoutState.h"
#include "DescribedNumber.h"

namespace UIKit {

namespace {

// Kept per thread, so switching animations off on one thread does not affect another.
thread_local bool animationsDisabled = false;
// How deep in nested layout passes this thread is (safe areas are rechecked when the outermost ends).
thread_local int layoutPassDepth = 0;

}  // namespace

UIView::UIView() = default;
// No layer is made here; layer() makes it on first use and gives it the frame of that moment.
UIView::UIView(CGRect frame) : frame_(frame) {}
UIView::~UIView() = default;

void UIView::setFrame(const CGRect& frame) {
    const bool resized = frame.size != frame_.size;
    // The old centre and bounds are read before frame_ is overwritten, because the records below
    // need both ends of the change.
    const CGPoint oldCenter = center();
    const CGRect oldBounds = bounds();
    const bool moved = frame.origin != frame_.origin;
    frame_ = frame;
    // Uses layer_ and not layer(), so that setting a frame does not create a layer.
    if (layer_) layer_->setFrame(frame);
    if (resized || moved) constraintLayoutFrameDidChange();
    // Compares centres, not origins: growing (0, 0, 100, 50) to width 200 keeps the origin but
    // moves the centre from x = 50 to x = 100, which must be recorded too.
    if (oldCenter != center()) detail::recordViewChange(*this, "position", oldCenter, center());
    if (resized) {
        detail::recordViewChange(*this, "bounds", oldBounds, bounds());
        // Only a change of size reaches the subviews and asks for layout; a plain move leaves both
        // alone.
        resizeSubviews(oldBounds.size);
        setNeedsLayout();
    }
}

namespace {

// Shares `delta` among the flexible parts of one axis (start margin, length, end margin), in
// proportion to their lengths, or equally when those are all zero. Returns the new start and length.
std::pair<CGFloat, CGFloat> autoresizedSpan(CGFloat start, CGFloat length, CGFloat end, bool flexibleStart,
                                            bool flexibleLength, bool flexibleEnd, CGFloat delta) {
    const int count = int(flexibleStart) + int(flexibleLength) + int(flexibleEnd);
    if (count == 0 || delta == 0) return {start, length};
    // Negative parts count as zero, so a margin on a side where the child overhangs takes no
    // share. With start 10, length 80, end 10, a flexible length and end, and delta 90, the total
    // is 90: the length grows by 80 to 160 and the end margin by 10.
    const CGFloat total = (flexibleStart ? std::max<CGFloat>(start, 0) : 0) +
                          (flexibleLength ? std::max<CGFloat>(length, 0) : 0) +
                          (flexibleEnd ? std::max<CGFloat>(end, 0) : 0);
    const auto share = [&](bool flexible, CGFloat part) -> CGFloat {
        if (!flexible) return 0;
        // The equal split avoids a division by zero: a delta of 30 over two flexible parts of zero
        // length gives 15 to each.
        return total > 0 ? delta * std::max<CGFloat>(part, 0) / total : delta / count;
    };
    const CGFloat newStart = start + share(flexibleStart, start);
    // A shrink larger than the length stops at zero instead of giving a negative size.
    const CGFloat newLength = std::max<CGFloat>(0, length + share(flexibleLength, length));
    return {newStart, newLength};
}

}  // namespace

void UIView::resizeSubviews(CGSize oldSize) {
    if (!autoresizesSubviews_) return;
    // frame_ already holds the new size here, which is why the old one is passed in.
    const CGSize newSize = frame_.size;
    const auto children = subviews_;
    for (const auto& child : children) {
        const UIViewAutoresizing mask = child->autoresizingMask_;
        // Views placed by constraints get their frames from applyConstraintLayout(), so
        // autoresizing must leave them alone.
        if (!child->translatesMask_ || mask == UIViewAutoresizing::none()) continue;
        const CGRect f = child->frame_;
        // The end margin is measured against the old size, the one the child's frame was laid out
        // in.
        const auto [x, width] = autoresizedSpan(
            f.minX(), f.width(), oldSize.width - f.maxX(), mask.contains(UIViewAutoresizing::flexibleLeftMargin()),
            mask.contains(UIViewAutoresizing::flexibleWidth()),
            mask.contains(UIViewAutoresizing::flexibleRightMargin()), newSize.width - oldSize.width);
        const auto [y, height] = autoresizedSpan(
            f.minY(), f.height(), oldSize.height - f.maxY(), mask.contains(UIViewAutoresizing::flexibleTopMargin()),
            mask.contains(UIViewAutoresizing::flexibleHeight()),
            mask.contains(UIViewAutoresizing::flexibleBottomMargin()), newSize.height - oldSize.height);
        // Through setFrame() the child resizes its own subviews in turn, so the change runs down
        // the whole subtree.
        child->setFrame(CGRect(x, y, width, height));
    }
}

void UIView::setHidden(bool hidden) {
    // The parent is told only of a real change, not of a repeated value.
    if (hidden == isHidden()) return;
    layer()->setHidden(hidden);
    if (auto parent = superview()) parent->didChangeHiddenOfSubview(*this);
}

// Made on first use, even from const getters, and not null on return: a plain CALayer stands in
// when makeLayer() gives none.
const std::shared_ptr<CALayer>& UIView::layer() const {
    if (!layer_) {
        layer_ = makeLayer();
        if (!layer_) layer_ = std::make_shared<CALayer>();
        // Picks up a frame that was set before the layer existed.
        layer_->setFrame(frame_);
    }
    return layer_;
}

void UIView::setBackgroundColor(std::optional<UIColor> color) {
    const UIColor old = layer()->backgroundColor().value_or(UIColor::clear());
    // A missing colour is recorded as clear, so the record has a colour at both ends, while the
    // layer itself still gets the empty value. The record comes first because the colour is moved
    // away below.
    detail::recordViewChange(*this, "backgroundColor", old, color.value_or(UIColor::clear()));
    layer()->setBackgroundColor(std::move(color));
}

// Keeps the size, so this is a move: with size 100 by 50, centre (60, 40) gives origin (10, 15).
void UIView::setCenter(CGPoint c) {
    setFrame(CGRect(c.x - frame_.size.width / 2, c.y - frame_.size.height / 2, frame_.size.width, frame_.size.height));
}

void UIView::setAlpha(double alpha) {
    // Recorded first, while the layer still holds the old opacity.
    detail::recordViewChange(*this, "opacity", layer()->opacity(), alpha);
    layer()->setOpacity(alpha);
}

void UIView::setTransform(const CoreGraphics::CGAffineTransform& transform) {
    detail::recordViewChange(*this, "transform", layer()->affineTransform(), transform);
    layer()->setAffineTransform(transform);
}

// The nearest view with a tint of its own wins, starting with this one; a fixed blue is the answer
// when no ancestor has one.
UIColor UIView::tintColor() const {
    for (const UIView* v = this; v; v = v->superview_.lock().get()) {
        if (v->tintColor_) return *v->tintColor_;
    }
    static const UIColor systemBlue(0, 122 / 255.0, 1, 1);
    return systemBlue;
}

// The index lies past the end on purpose; insertSubview() clamps it to the last place.
void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, subviews_.size() + 1); }

void UIView::insertSubview(const std::shared_ptr<UIView>& viewRef, std::size_t index) {
    // A copy: `viewRef` may be an element of the subview list that the removal below changes.
    const std::shared_ptr<UIView> view = viewRef;
    if (!view || isDescendant(*view)) return;  // a view cannot hold itself or an ancestor
    const bool moving = view->superview().get() == this;
    // Taken before the view is detached, for the comparison at the end. The detach itself is told
    // not to report, so a view that goes straight from one window to another hears of one change,
    // not two.
    const std::shared_ptr<UIWindow> oldWindow = moving ? nullptr : view->window();
    // Tells detachFromSuperview() that the view stays with this parent, so its constraints and the
    // removal hook are left out.
    reordering_ = moving;
    view->detachFromSuperview(false);
    reordering_ = false;
    // Clamped after the removal, which may have shortened this list: moving a in [a, b, c] to
    // index 3 leaves [b, c], so it goes in at 2.
    index = std::min(index, subviews_.size());
    // The new layer goes below the layer of the subview now at `index` (other sublayers stay put).
    if (index < subviews_.size()) {
        layer()->insertSublayer(view->layer(), *subviews_[index]->layer(), false);
    } else {
        layer()->addSublayer(view->layer());
    }
    view->superview_ = weak_from_this();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    constraintLayoutDidAddSubview(view);
    setNeedsLayout();
    view->updateTraitsIfNeeded();
    if (moving) return;
    didAddSubview(*view);
    // A move between parents within one window is not reported.
    if (view->window() != oldWindow) view->notifyWindowChange();
}

// Reports to this view before its subviews. The strong reference and the copied list keep the walk
// valid if didMoveToWindow() changes the tree.
void UIView::notifyWindowChange() {
    auto keep = shared_from_this();
    didMoveToWindow();
    const auto children = subviews_;
    for (const auto& child : children) child->notifyWindowChange();
}

// A sibling that is not a subview here puts the view at the front.
void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView& sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &sibling; });
    if (it == subviews_.end()) return addSubview(view);
    const auto index = static_cast<std::size_t>(it - subviews_.begin());
    // Removing a view that was below the sibling shifts the sibling down by one. In [a, b, c], a
    // above c uses index 2, giving [b, c, a]; c above a uses 0 + 1, giving [a, c, b].
    const bool wasBelow = view && view->superview().get() == this && std::find(subviews_.begin(), it, view) != it;
    insertSubview(view, wasBelow ? index : index + 1);
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView& sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &sibling; });
    // An unknown sibling puts the view at the back.
    if (it == subviews_.end()) return insertSubview(view, 0);
    const auto index = static_cast<std::size_t>(it - subviews_.begin());
    // The same shift applies: in [a, b, c], a below c uses index 2 - 1, giving [b, a, c].
    const bool wasBelow = view && view->superview().get() == this && std::find(subviews_.begin(), it, view) != it;
    insertSubview(view, wasBelow ? index - 1 : index);
}

void UIView::bringSubviewToFront(const UIView& view) {
    for (const auto& v : subviews_) {
        // Returns at once, because the insertion changes the list this loop walks over.
        if (v.get() == &view) return insertSubview(v, subviews_.size());
    }
}

void UIView::sendSubviewToBack(const UIView& view) {
    for (const auto& v : subviews_) {
        if (v.get() == &view) return insertSubview(v, 0);
    }
}

// A view counts as its own descendant; insertSubview() relies on this to refuse a view as its own
// child.
bool UIView::isDescendant(const UIView& view) const {
    for (const UIView* v = this; v; v = v->superview_.lock().get()) {
        if (v == &view) return true;
    }
    return false;
}

// Searches depth first, this view before its subviews, and gives the first match.
std::shared_ptr<UIView> UIView::viewWithTag(int tag) {
    if (tag_ == tag) return shared_from_this();
    for (const auto& v : subviews_) {
        if (auto found = v->viewWithTag(tag)) return found;
    }
    return nullptr;
}

namespace {

// Maps a point from a view's coordinates to its superview's: the transform acts around the centre.
CGPoint toSuperview(const UIView& v, CGPoint p) {
    const CGRect f = v.frame();
    const CGPoint fromCentre{p.x - f.size.width / 2, p.y - f.size.height / 2};
    const CGPoint t = CoreGraphics::apply(fromCentre, v.transform());
    return {t.x + f.midX(), t.y + f.midY()};
}

// Undoes toSuperview() step by step in reverse order.
CGPoint fromSuperview(const UIView& v, CGPoint p) {
    const CGRect f = v.frame();
    const CGPoint t = CoreGraphics::apply(CGPoint{p.x - f.midX(), p.y - f.midY()}, v.transform().inverted());
    return {t.x + f.size.width / 2, t.y + f.size.height / 2};
}

// Stops at the root without applying the root's own frame or transform, so the result is in the
// root's coordinates.
CGPoint toRoot(const UIView& v, CGPoint p) {
    for (const UIView* view = &v; view->superview(); view = view->superview().get()) p = toSuperview(*view, p);
    return p;
}

CGPoint fromRoot(const UIView& v, CGPoint p) {
    std::vector<const UIView*> chain;
    for (const UIView* view = &v; view->superview(); view = view->superview().get()) chain.push_back(view);
    // The chain was collected from the view upwards but is applied from the top down, since each
    // step needs a point in the parent's coordinates.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuperview(**it, p);
    return p;
}

}  // namespace

// A null target means the root's coordinates. Views in different trees are treated as if their
// roots shared one space.
CGPoint UIView::convert(CGPoint point, const UIView* to) const {
    const CGPoint root = toRoot(*this, point);
    return to ? fromRoot(*to, root) : root;
}

CGPoint UIView::convertFrom(CGPoint point, const UIView* from) const {
    return fromRoot(*this, from ? toRoot(*from, point) : point);
}

// Gives the box around the four converted corners, because a rotated rectangle is no longer
// upright; the result can be larger than the rectangle itself.
CGRect UIView::convert(const CGRect& rect, const UIView* to) const {
    const CGPoint corners[4] = {convert(rect.origin, to), convert(CGPoint{rect.maxX(), rect.minY()}, to),
                                convert(CGPoint{rect.minX(), rect.maxY()}, to),
                                convert(CGPoint{rect.maxX(), rect.maxY()}, to)};
    // The null rectangle adds nothing to a union, whereas a zero one would pull the origin into
    // the result.
    CGRect out = CGRect::null();
    for (const auto& c : corners) out = out.unionWith(CGRect(c.x, c.y, 0, 0));
    return out;
}

bool UIView::pointInside(CGPoint point) const { return bounds().contains(point); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    // A refusal covers the whole subtree, so a subview cannot be hit where it sticks out of its
    // parent's bounds.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point)) return nullptr;
    const auto children = subviews_;
    // Later subviews lie on top, so they are asked first; this view is the answer when none of
    // them takes the point.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto hit = (*it)->hitTest(fromSuperview(**it, point))) return hit;
    }
    return shared_from_this();
}

// By default the current size fits, so sizeToFit() changes nothing unless a subclass overrides
// this.
CGSize UIView::sizeThatFits(CGSize) const { return frame_.size; }

void UIView::sizeToFit() {
    const CGSize size = sizeThatFits(frame_.size);
    setFrame(CGRect(frame_.origin, size));
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view at a time, so it leaves its former view before it joins
    // this one.
    if (auto former = recognizer->view(); former && former.get() != this) former->removeGestureRecognizer(*recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end())
        return;
    gestureRecognizers_.push_back(recognizer);
    recognizer->attach(weak_from_this());
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer& recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == &recognizer; });
    if (it == gestureRecognizers_.end()) return;
    // Keeps the recognizer alive after the erase, which may drop the last other reference, so that
    // it can still be detached.
    auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->attach({});
}

void UIView::describeState(std::string& out) const {
    if (isHidden()) out += "; hidden = YES";
    if (alpha() != 1) out += "; alpha = " + detail::describedNumber(alpha());
    if (!transform().isIdentity()) {
        const auto& t = transform();
        out += "; transform = [" + detail::describedNumber(t.a) + ", " + detail::describedNumber(t.b) + ", " +
               detail::describedNumber(t.c) + ", " + detail::describedNumber(t.d) + ", " +
               detail::describedNumber(t.tx) + ", " + detail::describedNumber(t.ty) + "]";
    }
    if (clipsToBounds()) out += "; clipsToBounds = YES";
    if (!userInteractionEnabled_) out += "; userInteractionEnabled = NO";
    if (tag_ != 0) out += "; tag = " + std::to_string(tag_);
    if (!accessibilityIdentifier_.empty()) out += "; identifier = '" + accessibilityIdentifier_ + "'";
    if (!gestureRecognizers_.empty()) out += "; gestureRecognizers = " + std::to_string(gestureRecognizers_.size());
}

std::string UIView::debugDescription() const {
    std::ostringstream address;
    address << static_cast<const void*>(this);
    std::string out = "<" + className() + ": " + address.str() + "; frame = (" +
                      detail::describedNumber(frame_.origin.x) + " " + detail::describedNumber(frame_.origin.y) + "; " +
                      detail::describedNumber(frame_.size.width) + " " + detail::describedNumber(frame_.size.height) +
                      ")";
    describeState(out);
    std::ostringstream layerAddress;
    // layer() makes a layer if there is none yet, so describing a view can create one.
    layerAddress << static_cast<const void*>(layer().get());
    out += "; layer = <" + layer()->className() + ": " + layerAddress.str() + ">>";
    return out;
}

std::string UIView::recursiveDescription() const {
    std::string out;
    // A std::function because the walk calls itself; each level adds one bar to the indent.
    std::function<void(const UIView&, int)> walk = [&](const UIView& v, int depth) {
        for (int i = 0; i < depth; ++i) out += "   | ";
        out += v.debugDescription() + "\n";
        for (const auto& child : v.subviews_) walk(*child, depth + 1);
    };
    walk(*this, 0);
    return out;
}

void UIView::removeFromSuperview() { detachFromSuperview(true); }

void UIView::detachFromSuperview(bool notifyWindow) {
    auto parent = superview_.lock();
    if (!parent) return;
    auto keep = shared_from_this();  // the parent's list may hold the last strong reference
    // Left empty when the view is in no window, so that a tree outside a window gets no report.
    const std::shared_ptr<UIWindow> oldWindow = notifyWindow ? window() : nullptr;
    // A view moved within its superview keeps its constraints (the order of siblings is not layout).
    if (!parent->reordering_) {
        // Both hooks run while superview_ is still set, because the constraint hook climbs through
        // it to the ancestors' constraints.
        parent->willRemoveSubview(*this);
        constraintLayoutWillRemoveFromSuperview();
    }
    superview_.reset();
    if (layer_) layer_->removeFromSuperlayer();
    std::erase_if(parent->subviews_, [this](const std::shared_ptr<UIView>& v) { return v.get() == this; });
    if (oldWindow) notifyWindowChange();
}

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    queueLayoutPass();
}

void UIView::queueLayoutPass() {
    std::shared_ptr<UIView> root = shared_from_this();
    while (auto parent = root->superview()) root = parent;
    // The flag lives on the root, so many requests in one tree lead to a single queued pass.
    if (root->passQueued_ && *root->passQueued_) return;
    root->passQueued_ = std::make_shared<bool>(true);
    std::weak_ptr<UIView> weakRoot = root;
    // The weak reference lets the tree go away before the pass runs. The shared flag lets a pass
    // that ran earlier cancel this one by clearing it.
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
    // As a layer does: the ancestors that wait for layout go first, from the outermost one down
    // (its pass reaches this view), so a view whose size its superview decides gets it now.
    // Inside a pass the ancestors are already being laid out.
    std::shared_ptr<UIView> outermost;
    if (layoutPassDepth == 0) {
        // Climbs only through an unbroken run of waiting ancestors and stops at the first that is
        // unmarked or already laying out.
        for (auto up = superview(); up && up->needsLayout_ && !up->layingOut_; up = up->superview()) outermost = up;
    }
    if (outermost) {
        outermost->layoutIfNeeded();
        // The ancestor's pass normally clears this view's mark; the work below remains only if it
        // is still set.
        if (!needsLayout_) return;
    }
    // Runs before the mark is tested, because new constraint results may mark this view.
    prepareConstraintLayout();
    for (int round = 0; round < 8 && needsLayout_; ++round) {
        // Cleared before the hooks run, so a request made during them survives and causes another
        // round, up to eight.
        needsLayout_ = false;
        layingOut_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{layingOut_};
        // The controller that owns the view hears each pass, as its hooks around the view's own layout.
        const auto controller = owningController_.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Raised around the subviews so that their calls skip the climb to the ancestors and leave the
    // safe area check to the outermost call.
    ++layoutPassDepth;
    struct Leave {
        ~Leave() { --layoutPassDepth; }
    } leave;
    const auto children = subviews_;
    // Subviews are visited even if this view had no mark, since one deeper down may have.
    for (const auto& child : children) child->layoutIfNeeded();
    // A pass over the root makes the queued one unnecessary.
    if (passQueued_ && !superview()) *passQueued_ = false;
    // Frames moved in this pass may have moved safe areas.
    if (layoutPassDepth == 1) notifySafeAreaChanges();
}

// An override that does not call this skips placing its subviews by constraints.
void UIView::layoutSubviews() { applyConstraintLayout(); }

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    struct Restore {
        // Restores the saved value instead of false, so the end of an inner call does not switch
        // animations on again inside an outer one.
        bool saved = animationsDisabled;
        ~Restore() { animationsDisabled = saved; }
    } restore;
    animationsDisabled = true;
    actions();
}

bool UIView::areAnimationsEnabled() { return !animationsDisabled; }

}  // namespace UIKit
