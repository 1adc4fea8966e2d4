/*
 * Keeps a stack of child controllers and shows the top one's view in its own. Pushes, pops and
 * replacements first settle any transition still running, then change stack_ and hand the old and
 * new top to transition(), which makes the appearance, parent and delegate calls and finishes them
 * in a completion handler. The edge swipe takes the same path with an interactive context: the
 * stack is popped when the swipe begins and restored if it is cancelled. Controllers given before
 * the object could refer to itself wait in pending_, so the entry points that read the stack call
 * attachPending() first.
 */
#include "UIKit/UINavigationController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIBarAppearance.h"
#include "UIKit/UIGestureRecognizer.h"

#include "transition/PresentationDriver.h"
#include "transition/TransitionContext.h"

namespace UIKit {

namespace {

// The swipe back: a left-edge pan that also asks the navigation controller whether a pop may start.
class NavigationPopGestureRecognizer final : public UIScreenEdgePanGestureRecognizer {
public:
    using Gate = std::function<bool()>;
    NavigationPopGestureRecognizer(Action action, Gate gate)
        : UIScreenEdgePanGestureRecognizer(std::move(action)), gate_(std::move(gate)) {
        setEdges(UIRectEdge::left());
    }

protected:
    bool canBeginAt(CoreGraphics::CGPoint location) const override {
        // The edge test comes first, so the gate, which may ask the pop delegate, is consulted
        // just for touches that could start the swipe. An empty gate refuses.
        return UIScreenEdgePanGestureRecognizer::canBeginAt(location) && gate_ && gate_();
    }

private:
    Gate gate_;
};

}  // namespace

UINavigationController::UINavigationController() = default;
UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root) {
    // Held back instead of attached, because shared_from_this(), which attaching needs, does not
    // work until a shared_ptr owns this object.
    if (root) pending_.push_back(std::move(root));
}
UINavigationController::UINavigationController(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle)
    : UIViewController(std::move(nibName), std::move(bundle)) {}
UINavigationController::UINavigationController(const NSCoder&) {}
UINavigationController::~UINavigationController() = default;

// Moves the waiting controllers out before touching them, so a callback that comes back here finds
// pending_ empty and does not attach them twice. Nulls and controllers already on the stack are
// skipped. The top view is placed here if the view is loaded; otherwise loadView() places it.
void UINavigationController::attachPending() {
    if (pending_.empty()) return;
    auto controllers = std::move(pending_);
    pending_.clear();
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    for (const auto& c : controllers) {
        if (!c || std::find(stack_.begin(), stack_.end(), c) != stack_.end()) continue;
        addChild(c);
        stack_.push_back(c);
        c->didMoveToParentViewController(self);
    }
    if (isViewLoaded() && !stack_.empty()) {
        auto top = stack_.back()->view();
        top->setFrame(view()->bounds());
        view()->addSubview(top);
    }
}

std::shared_ptr<UIView> UINavigationController::loadView() {
    auto view = UIViewController::loadView();
    // A recognizer asked for before the view existed is attached now;
    // interactivePopGestureRecognizer() attaches it itself when the view is already loaded.
    if (popRecognizer_) view->addGestureRecognizer(popRecognizer_);
    attachPending();
    if (!stack_.empty()) {
        auto top = stack_.back()->view();
        top->setFrame(view->bounds());
        view->addSubview(top);
    }
    return view;
}

const std::vector<std::shared_ptr<UIViewController>>& UINavigationController::viewControllers() {
    attachPending();
    return stack_;
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() {
    attachPending();
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() {
    attachPending();
    // Follows the chain of presentations to its end: if this controller presents A and A presents
    // B, the answer is B, and the stack is looked at just when nothing is presented.
    if (auto c = presented_) {
        while (c->presented_) c = c->presented_;
        return c;
    }
    return topViewController();
}

bool UINavigationController::isInWindow() const { return isViewLoaded() && viewIfLoaded()->window() != nullptr; }

// Settles the running transition in the direction it was already heading: a swipe being animated
// back is completed as cancelled, anything else as done. running_ is emptied before the completion
// runs, so code called from it does not see the old transition as still running.
void UINavigationController::finishRunningTransition() {
    if (auto running = std::move(running_)) running->completeTransition(!running->transitionWasCancelled());
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                Animated animated) {
    attachPending();
    if (!controller) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        detail::warn("Pushing the same view controller instance (" + detail::describeController(*controller) +
                     ") more than once is not supported.");
        return;
    }
    if (std::dynamic_pointer_cast<UINavigationController>(controller)) {
        detail::warn("Pushing a navigation controller is not supported.");
        return;
    }
    finishRunningTransition();
    // Read after the running transition has settled, because a cancelled pop puts its controller
    // back on the stack and so changes the top.
    auto oldTop = stack_.empty() ? nullptr : stack_.back();
    addChild(controller);
    stack_.push_back(controller);
    transition(oldTop, controller, {}, {controller}, animated, false);
}

std::shared_ptr<UIViewController> UINavigationController::popViewController(Animated animated) {
    attachPending();
    finishRunningTransition();
    // The root cannot be popped: with one controller or none the stack stays as it is.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    // The popped controller is off the stack at once but stays a child until the transition
    // completes, which is when removeFromParent() is called.
    transition(popped, stack_.back(), {popped}, {}, animated, false);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewController(Animated animated) {
    attachPending();
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, Animated animated) {
    attachPending();
    finishRunningTransition();
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end()) {
        detail::warn("Tried to pop to a view controller that doesn't exist.");
        return {};
    }
    // With a stack of A, B, C, D and B as the target, C and D are popped and D, the old top, is
    // the one that transitions out. When the target is already the top nothing is popped and no
    // transition starts.
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    stack_.erase(it + 1, stack_.end());
    transition(popped.back(), controller, popped, {}, animated, false);
    return popped;
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                Animated animated) {
    attachPending();
    finishRunningTransition();
    // Nulls are dropped and the first of any duplicates is kept. Setting B, C, C over a stack of
    // A, B gives B, C: A leaves, C arrives, and the transition runs from B to C.
    std::vector<std::shared_ptr<UIViewController>> unique;
    for (auto& c : controllers) {
        if (c && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(std::move(c));
    }
    auto oldTop = stack_.empty() ? nullptr : stack_.back();
    std::vector<std::shared_ptr<UIViewController>> leaving;
    for (const auto& c : stack_) {
        if (std::find(unique.begin(), unique.end(), c) == unique.end()) leaving.push_back(c);
    }
    std::vector<std::shared_ptr<UIViewController>> arriving;
    for (const auto& c : unique) {
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) {
            addChild(c);
            arriving.push_back(c);
        }
    }
    stack_ = unique;
    auto newTop = stack_.empty() ? nullptr : stack_.back();
    // With the same top there is nothing to change on screen, so parents are settled at once,
    // without appearance or delegate calls.
    if (newTop == oldTop) {
        auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
        for (const auto& c : leaving) {
            c->willMoveToParentViewController(nullptr);
            c->removeFromParent();
        }
        for (const auto& c : arriving) c->didMoveToParentViewController(self);
        return;
    }
    transition(oldTop, newTop, leaving, arriving, animated, false);
}

// Expects the caller to have put stack_ in its final state and added the arriving controllers as
// children. Everything up to the start of the animation happens here; what must wait for its end
// is in onComplete.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& oldTop,
                                        const std::shared_ptr<UIViewController>& newTop,
                                        std::vector<std::shared_ptr<UIViewController>> leaving,
                                        std::vector<std::shared_ptr<UIViewController>> arriving, Animated animated,
                                        bool interactive) {
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    // Children get appearance calls just while this controller is itself on screen or coming on.
    // The value is captured for the completion, so each begin is matched by an end even if the
    // state changes in between.
    const bool shown = appearanceState() == UIViewControllerAppearanceState::appeared ||
                       appearanceState() == UIViewControllerAppearanceState::appearing;
    const bool runs = animated == Animated::yes && isInWindow();
    for (const auto& c : leaving) c->willMoveToParentViewController(nullptr);
    if (shown && oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (shown && newTop) newTop->beginAppearanceTransition(true, animated);
    if (auto d = delegate(); d && newTop) d->willShow(*self, newTop, animated);
    if (isViewLoaded() && newTop) {
        auto view = newTop->view();
        view->setFrame(this->view()->bounds());
        this->view()->addSubview(view);
    }

    auto context = std::make_shared<detail::TransitionContext>();
    context->container = viewIfLoaded();
    context->from = oldTop;
    context->to = newTop;
    // Takes the old view just if it is loaded, so that a view is not created merely to be removed.
    context->fromView = oldTop && oldTop->isViewLoaded() ? oldTop->viewIfLoaded() : nullptr;
    context->toView = newTop && newTop->isViewLoaded() ? newTop->viewIfLoaded() : nullptr;
    context->animated = runs;
    context->interactive = interactive;
    context->duration = runs ? kDefaultTransitionDuration.count() / 1000.0 : 0;
    // The context is kept by running_ and owns this handler, so a strong reference to the
    // controller in it would form a cycle.
    std::weak_ptr<UINavigationController> weakSelf = self;
    context->onComplete = [weakSelf, oldTop, newTop, leaving, arriving, shown, animated](bool didComplete) {
        auto self = weakSelf.lock();
        if (!self) return;
        // Cleared before any callback, so a didShow or didMoveToParent handler that pushes or pops
        // does not find this transition still running.
        self->running_ = nullptr;
        self->coordinator_ = nullptr;
        if (!didComplete) {
            // A cancelled pop: the old top goes back on the stack and stays on screen.
            if (shown && newTop) {
                // The new top was told it would appear, so it is now told the reverse, and the old
                // top likewise gets a full appearance to undo its begun disappearance.
                newTop->beginAppearanceTransition(false, animated);
                newTop->endAppearanceTransition();
            }
            if (newTop && newTop->isViewLoaded()) newTop->viewIfLoaded()->removeFromSuperview();
            if (shown && oldTop) {
                oldTop->beginAppearanceTransition(true, animated);
                oldTop->endAppearanceTransition();
            }
            for (const auto& c : leaving) {
                if (std::find(self->stack_.begin(), self->stack_.end(), c) == self->stack_.end()) {
                    self->stack_.push_back(c);
                }
                // Balances the willMoveToParentViewController(nullptr) sent at the start, as the
                // controller stays a child after all.
                c->didMoveToParentViewController(self);
            }
            return;
        }
        // The superview check leaves the old view alone if it has since been moved into some other
        // view.
        if (oldTop && oldTop != newTop && oldTop->isViewLoaded() &&
            oldTop->viewIfLoaded()->superview() == self->viewIfLoaded()) {
            oldTop->viewIfLoaded()->removeFromSuperview();
        }
        if (shown && oldTop) oldTop->endAppearanceTransition();
        for (const auto& c : leaving) c->removeFromParent();
        if (shown && newTop) newTop->endAppearanceTransition();
        for (const auto& c : arriving) c->didMoveToParentViewController(self);
        if (auto d = self->delegate(); d && newTop) d->didShow(*self, newTop, animated);
    };
    // Completed within this call and without setting running_, so an unanimated change is fully
    // settled when push or pop returns.
    if (!runs) {
        context->start();
        context->completeTransition(true);
        return;
    }
    running_ = context;
    coordinator_ = context;
    context->start();
    if (!interactive) {
        // Held weakly, so the timer does nothing once a transition settled early has been let go.
        // An interactive one gets no timer: endInteractivePop() schedules its completion.
        std::weak_ptr<detail::TransitionContext> weakContext = context;
        detail::PresentationDriver::afterDefaultDuration([weakContext] {
            if (auto c = weakContext.lock()) c->completeTransition(true);
        });
    }
}

void UINavigationController::setNavigationBarHidden(bool hidden, Animated) { barHidden_ = hidden; }

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    if (!navigationBar_) navigationBar_ = std::make_shared<UINavigationBar>();
    return navigationBar_;
}

// Asks the delegate last, when nothing else forbids the pop. One swipe can ask twice, from the
// gesture's gate and from beginInteractivePop(), so shouldBegin() has to bear repeated calls.
bool UINavigationController::canBeginInteractivePop() {
    attachPending();
    if (stack_.size() < 2 || running_ || !popEnabled_ || !isInWindow()) return false;
    if (auto d = popDelegate_.lock(); d && !d->shouldBegin(*this)) return false;
    return true;
}

std::shared_ptr<UIScreenEdgePanGestureRecognizer> UINavigationController::interactivePopGestureRecognizer() {
    if (popRecognizer_) return popRecognizer_;
    // This controller owns the recognizer, which owns both closures; capturing the controller
    // strongly would keep all of them alive forever.
    std::weak_ptr<UINavigationController> weak = std::static_pointer_cast<UINavigationController>(shared_from_this());
    popRecognizer_ = std::make_shared<NavigationPopGestureRecognizer>(
        [weak](UIGestureRecognizer& r) {
            if (auto self = weak.lock()) self->interactivePopGestureChanged(r);
        },
        [weak] {
            auto self = weak.lock();
            return self && self->canBeginInteractivePop();
        });
    if (auto view = viewIfLoaded()) view->addGestureRecognizer(popRecognizer_);
    return popRecognizer_;
}

void UINavigationController::interactivePopGestureChanged(UIGestureRecognizer& recognizer) {
    auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
    auto view = viewIfLoaded();
    const double width = view ? view->bounds().width() : 0;
    // On a view 400 wide a drag of 100 gives 0.25. A drag to the left gives 0, as do a missing or
    // zero-width view and a translation that is not finite.
    const auto progress = [&] {
        const double x = pan.translation(view.get()).x;
        return width > 0 && std::isfinite(x) ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    };
    switch (recognizer.state()) {
        case UIGestureRecognizerState::began:
            // The pop can be refused here even though the gate allowed it, so the pan is cancelled
            // instead of going on with no transition to drive.
            if (!beginInteractivePop()) pan.simulateCancelled();
            break;
        case UIGestureRecognizerState::changed:
            updateInteractivePop(progress());
            break;
        case UIGestureRecognizerState::ended: {
            const double velocity = pan.velocity(view.get()).x;
            updateInteractivePop(progress());
            // A fast swipe to the right finishes the pop at any progress and a fast one to the
            // left cancels it. In between, bounds included, the distance decides: 0.6 finishes,
            // exactly 0.5 goes back.
            const bool finish = velocity > kPopCommitVelocity || (velocity >= -kPopCommitVelocity && progress() > 0.5);
            endInteractivePop(finish);
            break;
        }
        case UIGestureRecognizerState::cancelled:
        case UIGestureRecognizerState::failed:
            endInteractivePop(false);
            break;
        case UIGestureRecognizerState::possible:
            break;
    }
}

bool UINavigationController::beginInteractivePop() {
    if (!canBeginInteractivePop()) return false;
    popEnding_ = false;
    auto popped = stack_.back();
    // The stack shrinks as the swipe begins, not when it succeeds; if it is cancelled, the
    // completion handler in transition() pushes the controller back.
    stack_.pop_back();
    transition(popped, stack_.back(), {popped}, {}, Animated::yes, true);
    return true;
}

void UINavigationController::updateInteractivePop(double percent) {
    if (running_ && running_->isInteractive()) running_->updateInteractiveTransition(percent);
}

void UINavigationController::finishInteractivePop() { endInteractivePop(true); }

void UINavigationController::cancelInteractivePop() { endInteractivePop(false); }

void UINavigationController::endInteractivePop(bool finish) {
    // popEnding_ covers the time between letting go and completion, so a second end or cancel
    // cannot reverse the choice or schedule another completion. beginInteractivePop() clears it
    // for the next swipe.
    if (!running_ || !running_->isInteractive() || running_->hasEnded() || popEnding_) return;
    popEnding_ = true;
    // The animation runs on from where the finger left it: to the end, or back to the start.
    const double percent = std::clamp(running_->percentComplete(), 0.0, 1.0);
    // Let go at 0.75, a finishing pop has 0.25 of the default duration left, while a cancelled one
    // takes 0.75 of it to return.
    const double remaining = finish ? 1 - percent : percent;
    if (finish) {
        running_->finishInteractiveTransition();
    } else {
        running_->cancelInteractiveTransition();
    }
    std::weak_ptr<detail::TransitionContext> weakContext = running_;
    const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(kDefaultTransitionDuration * remaining);
    Dispatch::MainQueue::shared()->asyncAfter(delay, [weakContext, finish] {
        // A push or pop made during the run-out may already have settled this transition through
        // finishRunningTransition(), so one that is gone or ended is left alone.
        if (auto c = weakContext.lock(); c && !c->hasEnded()) c->completeTransition(finish);
    });
}

}  // namespace UIKit
