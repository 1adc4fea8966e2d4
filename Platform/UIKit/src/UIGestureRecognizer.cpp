/*
 * Drives gesture recognizers through their states from simulated touches. A simulate call passes
 * through tryBegin, which may refuse, fail or hold back the gesture; setState then stores the
 * state, runs the actions, tells dependent recognizers and queues the return to possible. A
 * held-back tap finishes later, when the recognizers it requires to fail have decided. The free
 * simulateTap offers a touch to recognizers up the view tree before the nearest control.
 * Recognizers must be owned by a shared_ptr, because setState calls shared_from_this.
 */
#include "UIKit/UIGestureRecognizer.h"

#include <algorithm>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIView.h"

namespace UIKit {

namespace {

// Recognizers whose continuous gesture is in progress on this thread.
thread_local std::vector<std::weak_ptr<UIGestureRecognizer>> inProgress;

bool isActive(UIGestureRecognizerState s) {
    return s == UIGestureRecognizerState::began || s == UIGestureRecognizerState::changed;
}

// Cancelled is left out: the cancelling calls here start from an active state, whose dependents
// were already told at began.
bool hasRecognized(UIGestureRecognizerState s) { return isActive(s) || s == UIGestureRecognizerState::ended; }

}  // namespace

UIGestureRecognizer::UIGestureRecognizer(Action action) {
    // An empty function is dropped, since calling it in setState would throw.
    if (action) actions_.push_back(std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A gesture in progress is cancelled, which its actions hear about; a held-back one fails,
    // which reaches its dependents but not its actions.
    if (!enabled && isActive(state_)) setState(UIGestureRecognizerState::cancelled);
    if (!enabled && waiting_) {
        waiting_ = false;
        setState(UIGestureRecognizerState::failed);
    }
}

// Links both ways: tryBegin looks through requiredToFail_, while setState notifies dependents_.
// This recognizer must already be owned by a shared_ptr, or weak_from_this gives an empty pointer
// and the notice never arrives.
void UIGestureRecognizer::require(const std::shared_ptr<UIGestureRecognizer>& toFail) {
    if (!toFail || toFail.get() == this) return;
    requiredToFail_.push_back(toFail);
    toFail->dependents_.push_back(weak_from_this());
}

CoreGraphics::CGPoint UIGestureRecognizer::location(const UIView* in) const {
    auto v = view();
    // location_ is held in the coordinates of the recognizer's own view, so without a view there
    // is nothing to convert from.
    if (!v) return location_;
    return v->convert(location_, in);
}

void UIGestureRecognizer::attach(std::weak_ptr<UIView> view) {
    // Cancelled before view_ changes, so that the actions still see the old view.
    if (isActive(state_)) setState(UIGestureRecognizerState::cancelled);
    view_ = std::move(view);
}

void UIGestureRecognizer::simulateFailure() {
    // Cleared first, because the queued reset skips a recognizer that is still waiting and would
    // leave it failed.
    waiting_ = false;
    setState(UIGestureRecognizerState::failed);
}

// Checks against the gestures in progress on this thread. A yes from either delegate is enough for
// a pair, but one pair without a yes refuses the gesture; with no delegates, the answer is no.
bool UIGestureRecognizer::othersAllow() {
    std::erase_if(inProgress, [](const auto& w) { return w.expired(); });
    for (const auto& weak : inProgress) {
        auto other = weak.lock();
        if (!other || other.get() == this || !isActive(other->state_)) continue;
        auto mine = delegate();
        auto theirs = other->delegate();
        const bool allowed = (mine && mine->shouldRecognizeSimultaneously(*this, *other)) ||
                             (theirs && theirs->shouldRecognizeSimultaneously(*other, *this));
        if (!allowed) return false;
    }
    return true;
}

// True means the caller may now set the recognized state. False means one of three things:
// disabled or without a view (state untouched), failed, or held back with waiting_ set.
bool UIGestureRecognizer::tryBegin(CoreGraphics::CGPoint location, bool discrete) {
    if (!enabled_ || !view()) return false;
    location_ = location;
    lastState_ = UIGestureRecognizerState::possible;
    bool mustWait = false;
    for (const auto& weak : requiredToFail_) {
        auto other = weak.lock();
        if (!other || !other->enabled_ || !other->view()) continue;
        // A requirement that has already recognized settles the matter: a single tap that requires
        // a double tap to fail fails here once the double tap has ended.
        if (hasRecognized(other->state_)) {
            setState(UIGestureRecognizerState::failed);
            return false;
        }
        // A discrete gesture can be held back and completed later; a continuous one goes ahead
        // while the requirement is undecided.
        if (other->state_ == UIGestureRecognizerState::possible && discrete) mustWait = true;
    }
    if (mustWait) {
        waiting_ = true;
        return false;
    }
    auto d = delegate();
    if ((d && !d->gestureRecognizerShouldBegin(*this)) || !othersAllow()) {
        setState(UIGestureRecognizerState::failed);
        return false;
    }
    return true;
}

// Called by a requirement that has just decided. Take a tap waiting on two recognizers: when the
// first fails and the second is still possible, it waits on; when the second fails too, it
// recognizes; had the second recognized instead, it would fail.
void UIGestureRecognizer::dependencyDecided(bool failed) {
    if (!waiting_) return;
    // Wait on while another requirement is still undecided.
    for (const auto& weak : requiredToFail_) {
        auto other = weak.lock();
        if (!other || !other->enabled_ || !other->view()) continue;
        if (hasRecognized(other->state_)) failed = false;
        if (other->state_ == UIGestureRecognizerState::possible && failed) return;
    }
    waiting_ = false;
    if (!failed) {
        setState(UIGestureRecognizerState::failed);
        return;
    }
    recognizeAfterWaiting();
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    state_ = state;
    lastState_ = state;
    if (isActive(state)) {
        const bool listed =
            std::any_of(inProgress.begin(), inProgress.end(), [this](const auto& w) { return w.lock().get() == this; });
        // Changed arrives many times during one gesture, so the recognizer is listed once.
        if (!listed) inProgress.push_back(weak_from_this());
    }
    if (state != UIGestureRecognizerState::failed && state != UIGestureRecognizerState::possible) {
        auto keep = shared_from_this();
        // A copy, so an action that adds a target does not disturb the loop; the new target is
        // first called at the next state change.
        const auto actions = actions_;
        for (const auto& a : actions) a(*this);
    }
    const bool decided = state == UIGestureRecognizerState::failed || hasRecognized(state);
    // Changed is left out because dependents were told at began.
    if (decided && state != UIGestureRecognizerState::changed) {
        for (const auto& weak : dependents_) {
            if (auto dependent = weak.lock()) dependent->dependencyDecided(state == UIGestureRecognizerState::failed);
        }
    }
    if (!isActive(state) && state != UIGestureRecognizerState::possible) {
        std::erase_if(inProgress, [this](const auto& w) { return w.expired() || w.lock().get() == this; });
        scheduleReset();
    }
}

void UIGestureRecognizer::scheduleReset() {
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    // Put off to the main queue so that ended or failed stays visible to recognizers handled later
    // in the same turn. The weak pointer keeps the queue from prolonging the recognizer's life.
    Dispatch::MainQueue::shared()->async([weak] {
        auto self = weak.lock();
        // A new gesture may have begun, or started waiting, before this block runs. Writing state_
        // directly runs no actions and leaves lastState_ with the outcome.
        if (self && !isActive(self->state_) && !self->waiting_) self->state_ = UIGestureRecognizerState::possible;
    });
}

// ---- tap

bool UITapGestureRecognizer::simulateTap(CoreGraphics::CGPoint location, int tapCount) {
    if (!isEnabled() || !view()) return false;
    // Too few taps is a failure, which releases waiting dependents: one tap on a two-tap
    // recognizer lets a single tap that requires its failure go ahead. More taps than required
    // still pass.
    if (tapCount < tapsRequired_) {
        simulateFailure();
        return false;
    }
    // False also covers a tap held back, which may still end later through recognizeAfterWaiting.
    if (!tryBegin(location, true)) return false;
    setState(UIGestureRecognizerState::ended);
    return true;
}

void UITapGestureRecognizer::recognizeAfterWaiting() {
    // tryBegin returned before asking the delegate when it held the tap back, so it is asked now.
    auto d = delegate();
    if (d && !d->gestureRecognizerShouldBegin(*this)) {
        setState(UIGestureRecognizerState::failed);
        return;
    }
    setState(UIGestureRecognizerState::ended);
}

// ---- pan

bool UIPanGestureRecognizer::active() const {
    return state() == UIGestureRecognizerState::began || state() == UIGestureRecognizerState::changed;
}

CoreGraphics::CGPoint UIPanGestureRecognizer::translation(const UIView* in) const {
    auto v = view();
    if (!v || !in || in == v.get()) return translation_;
    // A vector: the difference of two converted points.
    const auto a = v->convert(CoreGraphics::CGPoint{0, 0}, in), b = v->convert(translation_, in);
    // Subtracting the converted origin removes the offset between the views: if (0, 0) becomes
    // (100, 50) and (10, 0) becomes (110, 50), the translation stays (10, 0).
    return {b.x - a.x, b.y - a.y};
}

void UIPanGestureRecognizer::setTranslation(CoreGraphics::CGPoint translation, const UIView* in) {
    auto v = view();
    if (!v || !in || in == v.get()) {
        translation_ = translation;
        return;
    }
    // translation_ is held in the own view's coordinates, so this converts the opposite way to the
    // getter.
    const auto a = v->convertFrom(CoreGraphics::CGPoint{0, 0}, in), b = v->convertFrom(translation, in);
    translation_ = {b.x - a.x, b.y - a.y};
}

CoreGraphics::CGPoint UIPanGestureRecognizer::velocity(const UIView* in) const {
    auto v = view();
    if (!v || !in || in == v.get()) return velocity_;
    const auto a = v->convert(CoreGraphics::CGPoint{0, 0}, in), b = v->convert(velocity_, in);
    return {b.x - a.x, b.y - a.y};
}

bool UIPanGestureRecognizer::simulateBegan(CoreGraphics::CGPoint location, CoreGraphics::CGPoint velocity) {
    if (active()) return false;
    translation_ = {};
    velocity_ = velocity;
    // Checked only when enabled and in a view; otherwise tryBegin refuses without marking a
    // failure.
    if (isEnabled() && view() && !canBeginAt(location)) {
        simulateFailure();
        return false;
    }
    if (!tryBegin(location, false)) return false;
    setState(UIGestureRecognizerState::began);
    return true;
}

void UIPanGestureRecognizer::simulateChanged(CoreGraphics::CGPoint translation, CoreGraphics::CGPoint velocity) {
    if (!active()) return;
    translation_ = translation;
    velocity_ = velocity;
    setState(UIGestureRecognizerState::changed);
}

void UIPanGestureRecognizer::simulateEnded(CoreGraphics::CGPoint velocity) {
    if (!active()) return;
    // Stored before setState, so the actions read the final velocity.
    velocity_ = velocity;
    setState(UIGestureRecognizerState::ended);
}

void UIPanGestureRecognizer::simulateCancelled() {
    if (!active()) return;
    setState(UIGestureRecognizerState::cancelled);
}

// ---- screen edge

bool UIScreenEdgePanGestureRecognizer::canBeginAt(CoreGraphics::CGPoint location) const {
    auto v = view();
    if (!v) return false;
    // The topmost ancestor's bounds stand for the screen, so the edges are not those of the
    // recognizer's own view.
    auto root = v;
    while (auto parent = root->superview()) root = parent;
    const auto p = v->convert(location, root.get());
    const auto b = root->bounds();
    // Being near one of the requested edges is enough. A point beyond an edge gives a negative
    // distance and counts too.
    return (edges_.contains(UIRectEdge::left()) && p.x - b.minX() <= kEdgeBand) ||
           (edges_.contains(UIRectEdge::right()) && b.maxX() - p.x <= kEdgeBand) ||
           (edges_.contains(UIRectEdge::top()) && p.y - b.minY() <= kEdgeBand) ||
           (edges_.contains(UIRectEdge::bottom()) && b.maxY() - p.y <= kEdgeBand);
}

// ---- tap delivery

std::shared_ptr<UIView> simulateTap(const std::shared_ptr<UIView>& root, CoreGraphics::CGPoint point, int taps) {
    if (!root) return nullptr;
    auto hit = root->hitTest(point);
    if (!hit) return nullptr;
    bool cancelTouches = false;
    for (auto v = hit; v; v = v->superview()) {
        // Actions run inside this loop and may change the view's recognizers, so it walks a copy.
        const auto recognizers = v->gestureRecognizers();
        for (const auto& r : recognizers) {
            auto* tap = dynamic_cast<UITapGestureRecognizer*>(r.get());
            if (!tap) continue;
            // The point is in root's coordinates, while a recognizer expects those of its own
            // view.
            const auto local = v->convertFrom(point, root.get());
            if (tap->simulateTap(local, taps) && tap->cancelsTouchesInView()) cancelTouches = true;
        }
        if (v == root) break;
    }
    for (auto v = hit; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<UIControl>(v)) {
            // The nearest control gets either a cancel or a tap, never both; controls further up
            // get nothing.
            if (cancelTouches) {
                control->simulateTouchCancel();
            } else {
                control->simulateTap();
            }
            break;
        }
        if (v == root) break;
    }
    return hit;
}

}  // namespace UIKit
