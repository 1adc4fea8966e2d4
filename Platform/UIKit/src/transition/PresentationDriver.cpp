/*
 * Runs modal presentations and dismissals from the first check to the final cleanup. present()
 * picks the presenter, refuses bad requests, links the two controllers, puts a container in the
 * window and starts a transition; dismiss() finds what to remove, unwinds anything stacked above
 * it and runs the reverse through dismissOne(). Both fill a TransitionContext whose onComplete
 * closure finishes or rolls back the change. The links and inTransition_ flags on the controllers
 * are the shared state: they are set before a transition starts and settled in that closure.
 */
#include "transition/PresentationDriver.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIPresentationController.h"
#include "UIKit/UISheetPresentationController.h"
#include "UIKit/UIWindow.h"
#include "transition/TransitionContext.h"

namespace UIKit::detail {

namespace {

// Styles listed here get a sheet presentation controller from pendingPresentationController();
// others get the plain one.
bool isSheetStyle(UIModalPresentationStyle style) {
    switch (style) {
        case UIModalPresentationStyle::automatic:
        case UIModalPresentationStyle::pageSheet:
        case UIModalPresentationStyle::formSheet:
        case UIModalPresentationStyle::popover:
            return true;
        default:
            return false;
    }
}

// For these styles the presenter's view leaves the hierarchy once the presentation has completed.
// The remaining styles, overCurrentContext among them, keep it in place behind the presented view.
bool removesPresenter(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::fullScreen || style == UIModalPresentationStyle::currentContext ||
           style == UIModalPresentationStyle::none;
}

bool isContextStyle(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::currentContext || style == UIModalPresentationStyle::overCurrentContext;
}

// Returns the controller that actually presents for `source`: the top of its containment chain, or
// for context styles the first ancestor that defines the presentation context.
std::shared_ptr<UIViewController> presentationContext(UIViewController& source, UIModalPresentationStyle style) {
    auto current = source.shared_from_this();
    if (isContextStyle(style)) {
        for (auto c = current; c; c = c->parent()) {
            if (c->definesPresentationContext()) return c;
        }
    }
    while (auto parent = current->parent()) current = parent;
    // A context style also ends up here when no ancestor defines a context, so it then presents
    // from the top of the chain like the other styles.
    return current;
}

// Returns the controller in `controller`'s parent chain (itself included) that was presented.
std::shared_ptr<UIViewController> presentedAncestor(UIViewController& controller) {
    for (auto c = controller.shared_from_this(); c; c = c->parent()) {
        // Just the top of a containment chain can match, since refusesPresentation() turns away a
        // controller that has a parent. A child deep inside a presented navigation stack thus
        // resolves to the outermost container.
        if (c->presentingViewController() && c->parent() == nullptr) return c;
    }
    return nullptr;
}

struct RemovedView {
    std::weak_ptr<UIView> superview;
};

// The view a presentation happens in: its layout pass runs between the presentation controller's
// two container hooks, as on the platform.
class TransitionContainerView final : public UIView {
public:
    TransitionContainerView(CGRect frame, std::weak_ptr<UIPresentationController> owner)
        : UIView(frame), owner_(std::move(owner)) {}

protected:
    void layoutSubviews() override {
        // The lock is held for the whole pass, so the presentation controller stays alive between
        // its two hooks. Once it is gone the view still lays out, without hooks.
        auto owner = owner_.lock();
        if (owner) owner->containerViewWillLayoutSubviews();
        UIView::layoutSubviews();
        if (owner) owner->containerViewDidLayoutSubviews();
    }

private:
    // Weak because the presentation controller holds this view in container_; a strong pointer
    // back would keep both alive in a cycle.
    std::weak_ptr<UIPresentationController> owner_;
};

}  // namespace

std::string describeController(const UIViewController& controller) {
    // typeid on a reference to a polymorphic object gives the dynamic type, so a subclass is
    // reported under its own name.
    const char* mangled = typeid(controller).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is released here after name has
    // copied it; on failure the pointer is null and free() does nothing.
    std::free(demangled);
    // Only the part after the last "::" is kept, so UIKit::UINavigationController is printed as
    // UINavigationController.
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&controller));
    return "<" + name + ": " + address + ">";
}

void warn(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

void PresentationDriver::afterDefaultDuration(std::function<void()> work) {
    Dispatch::MainQueue::shared()->asyncAfter(UIViewController::kDefaultTransitionDuration, std::move(work));
}

std::shared_ptr<UIPresentationController> PresentationDriver::pendingPresentationController(UIViewController& c) {
    // The first call creates the object and later calls return the same one, so settings made on
    // it before presenting are still there when present() asks for it. The modal style is read at
    // that first call.
    if (c.presentationController_) return c.presentationController_;
    auto self = c.shared_from_this();
    const auto style = c.modalPresentationStyle();
    std::shared_ptr<UIPresentationController> pc;
    if (isSheetStyle(style)) {
        // The presenter is not known yet, hence the null; presentationControllerFor() fills it in.
        pc = std::make_shared<UISheetPresentationController>(self, nullptr);
    } else {
        pc = std::make_shared<UIPresentationController>(self, nullptr);
    }
    pc->style_ = style;
    pc->removesPresentersView_ = removesPresenter(style);
    c.presentationController_ = pc;
    return pc;
}

// Runs before present() changes any link or flag, so a refused request leaves no half-made
// presentation behind. Each refusal prints a warning and returns true, and the caller's completion
// is then not run.
bool PresentationDriver::refusesPresentation(UIViewController& source,
                                             const std::shared_ptr<UIViewController>& controller,
                                             const std::shared_ptr<UIViewController>& presenter) {
    if (controller.get() == presenter.get() || controller.get() == &source) {
        warn("Application tried to present modally a view controller " + describeController(*controller) +
             " on itself. Presenting controller is " + describeController(source) + ".");
        return true;
    }
    if (auto already = controller->presentingViewController(); already && controller->presenting_.lock()) {
        warn("Application tried to present modally a view controller " + describeController(*controller) +
             " that is already being presented by " + describeController(*already) + ".");
        return true;
    }
    if (controller->parent()) {
        warn("Application tried to present modally a view controller " + describeController(*controller) +
             " that has a parent view controller " + describeController(*controller->parent()) + ".");
        return true;
    }
    // While a presentation runs, the presenter has both inTransition_ and presented_ set. Testing
    // the flag first makes the warning speak of a presentation in progress rather than a finished
    // one.
    if (presenter->inTransition_) {
        warn("Attempt to present " + describeController(*controller) + " on " + describeController(*presenter) +
             " while a presentation is in progress.");
        return true;
    }
    if (presenter->presented_) {
        warn("Attempt to present " + describeController(*controller) + " on " + describeController(*presenter) +
             " which is already presenting " + describeController(*presenter->presented_) + ".");
        return true;
    }
    // present() puts its container into this window, so a presenter outside any window has nowhere
    // to show the new view.
    if (!presenter->view()->window()) {
        warn("Attempt to present " + describeController(*controller) + " on " + describeController(*presenter) +
             " whose view is not in the window hierarchy.");
        return true;
    }
    return false;
}

std::shared_ptr<UIPresentationController> PresentationDriver::presentationControllerFor(
    UIViewController& source, const std::shared_ptr<UIViewController>& controller,
    const std::shared_ptr<UIViewController>& presenter) {
    const auto style = controller->modalPresentationStyle();
    std::shared_ptr<UIPresentationController> pc;
    if (style == UIModalPresentationStyle::custom) {
        // The delegate's presentation controller for the custom style, else a plain one.
        if (auto delegate = controller->transitioningDelegate()) {
            pc = delegate->presentationController(controller, presenter, source.shared_from_this());
        }
        // A delegate may return null, or there may be none; the custom style then works with a
        // plain presentation controller.
        if (!pc) pc = std::make_shared<UIPresentationController>(controller, presenter);
        pc->style_ = style;
    } else {
        pc = pendingPresentationController(*controller);
    }
    // Set on each path, because a pending controller was made without a presenter and one from a
    // delegate may have been built with other values.
    pc->presented_ = controller;
    pc->presenting_ = presenter;
    return pc;
}

void PresentationDriver::chooseAnimator(const std::shared_ptr<TransitionContext>& context,
                                        std::shared_ptr<UIViewControllerAnimatedTransitioning> animator,
                                        bool interactive, Animated animated) {
    context->animator = std::move(animator);
    context->interactive = interactive;
    const double defaultDuration =
        animated == Animated::yes ? UIViewController::kDefaultTransitionDuration.count() / 1000.0 : 0;
    // The animator is asked last, when the context already carries it and the interactive flag.
    // Without an animator the default count is divided by 1000, so a count of 400 gives 0.4, and
    // an unanimated change gets 0.
    context->duration = context->animator ? context->animator->transitionDuration(context) : defaultDuration;
}

bool PresentationDriver::runAnimator(const std::shared_ptr<TransitionContext>& context,
                                     const std::shared_ptr<UIViewControllerInteractiveTransitioning>& interactor) {
    auto animator = context->animator;
    // False tells the caller to run the default transition. True means the animator or interactor
    // now owns the ending: nothing here calls completeTransition() on that path.
    if (!animator) return false;
    context->start();
    if (interactor) {
        if (auto percent = std::dynamic_pointer_cast<UIPercentDrivenInteractiveTransition>(interactor)) {
            // A percent-driven interactor needs the animator it is to drive. With an interactor
            // present, animateTransition() is not called from here.
            percent->setAnimator(animator);
        }
        interactor->startInteractiveTransition(context);
    } else {
        animator->animateTransition(context);
    }
    return true;
}

void PresentationDriver::runDefaultTransition(const std::shared_ptr<TransitionContext>& context, Animated animated) {
    context->start();
    if (animated == Animated::yes) {
        // Capturing the context by value keeps it, and the completion closure stored in it, alive
        // until the delay has passed.
        afterDefaultDuration([context] { context->completeTransition(true); });
    } else {
        // Without animation the context is completed before this method returns, which is what
        // lets dismiss() take down a stack of controllers in one loop.
        context->completeTransition(true);
    }
}

// Builds the closure that ends a presentation. It owns the presented controller, its presentation
// controller and the container, which the cleanup needs, but holds the presenter weakly and tests
// it before use.
std::function<void(bool)> PresentationDriver::presentationCompletion(
    const std::shared_ptr<UIViewController>& presenter, const std::shared_ptr<UIViewController>& controller,
    const std::shared_ptr<UIPresentationController>& pc, const std::shared_ptr<UIView>& container, bool removes,
    std::function<void()> completion) {
    auto removedFrom = std::make_shared<RemovedView>();
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    return [weakPresenter, controller, pc, container, removes, removedFrom,
            completion = std::move(completion)](bool didComplete) mutable {
        auto presenter = weakPresenter.lock();
        pc->presentationTransitionDidEnd(didComplete);
        controller->beingPresented_ = false;
        controller->inTransition_ = false;
        // The flags are cleared before the end-of-appearance calls and the completion, so code run
        // from those can present or dismiss again without being turned away as in progress.
        if (presenter) presenter->inTransition_ = false;
        controller->coordinator_ = nullptr;
        if (presenter) presenter->coordinator_ = nullptr;
        if (didComplete) {
            if (removes && presenter && presenter->isViewLoaded()) {
                removedFrom->superview = presenter->view()->superview();
                // The presenter's view leaves only now, so it stayed visible behind the incoming
                // view during the transition.
                presenter->view()->removeFromSuperview();
            }
            controller->endAppearanceTransition();
            if (removes && presenter) presenter->endAppearanceTransition();
            if (completion) {
                // Moving the callback into a local empties the closure's hold on it, so whatever
                // it captured is released once it has run.
                auto run = std::move(completion);
                run();
            }
            return;
        }
        // Cancelled: everything goes back as it was.
        controller->beginAppearanceTransition(false, Animated::yes);
        // Ends the reversal begun just above: the controller had been told it was appearing, so it
        // is now told it disappeared. The presenter gets the opposite pair below. The caller's
        // completion is not run on this path.
        controller->endAppearanceTransition();
        if (removes && presenter) {
            presenter->beginAppearanceTransition(true, Animated::yes);
            presenter->endAppearanceTransition();
        }
        if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
        container->removeFromSuperview();
        pc->container_ = nullptr;
        // With the links and the presentation controller cleared, the presenter can present again,
        // and a new attempt with this controller starts from a fresh presentation controller.
        if (presenter) presenter->presented_ = nullptr;
        controller->presenting_.reset();
        controller->presentationController_ = nullptr;
    };
}

void PresentationDriver::present(UIViewController& source, const std::shared_ptr<UIViewController>& controller,
                                 Animated animated, std::function<void()> completion) {
    if (!controller) return;
    auto presenter = presentationContext(source, controller->modalPresentationStyle());
    // Must precede the lines below: from here on the presenter is known to have a window and no
    // other presentation.
    if (refusesPresentation(source, controller, presenter)) return;
    auto pc = presentationControllerFor(source, controller, presenter);

    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->presentationController_ = pc;
    // Links and flags are set before the presented view is loaded and before the animation
    // delegate and hooks run, so a nested present on the same presenter from one of those is
    // refused.
    controller->beingPresented_ = true;
    controller->inTransition_ = true;
    presenter->inTransition_ = true;

    auto window = presenter->view()->window();
    // The container covers the whole window, even for context styles, and is added last so that it
    // lies above the presenter.
    auto container = std::make_shared<TransitionContainerView>(window->bounds(), pc);
    window->addSubview(container);
    pc->container_ = container;
    // Read once and handed to the completion closure, so the begin and end appearance calls for
    // the presenter stay paired.
    const bool removes = pc->shouldRemovePresentersView();

    auto context = std::make_shared<TransitionContext>();
    context->container = container;
    context->from = presenter;
    context->to = controller;
    context->toView = pc->presentedView();
    // The presenter's view takes part only if it is going to be removed. Its first and last frames
    // are equal, so by default it stays where it is.
    if (removes) {
        context->fromView = presenter->view();
        context->initialFrames[presenter.get()] = presenter->view()->frame();
        context->finalFrames[presenter.get()] = presenter->view()->frame();
    }
    context->animated = animated == Animated::yes;
    controller->coordinator_ = context;
    presenter->coordinator_ = context;

    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
    std::shared_ptr<UIViewControllerInteractiveTransitioning> interactor;
    // The delegate is consulted for animated changes only, and an interactor is asked for only
    // when there is an animator to drive.
    if (auto delegate = controller->transitioningDelegate(); animated == Animated::yes && delegate) {
        animator = delegate->animationControllerForPresented(controller, presenter, source.shared_from_this());
        if (animator) interactor = delegate->interactionControllerForPresentation(animator);
    }
    chooseAnimator(context, animator, interactor != nullptr, animated);
    // Has to be in place before the transition starts, because an unanimated one completes before
    // present() returns.
    context->onComplete = presentationCompletion(presenter, controller, pc, container, removes, std::move(completion));

    controller->view();  // loads the view (viewDidLoad) before the appearance calls
    if (removes) presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    pc->presentationTransitionWillBegin();
    // The container is laid out before the final frame is asked for, as that frame can depend on
    // the container's layout.
    pc->layoutContainerView();
    context->finalFrames[controller.get()] = pc->frameOfPresentedViewInContainerView();

    // A custom animator has to add the presented view to the container itself; the lines below do
    // that only for the default transition.
    if (runAnimator(context, interactor)) return;
    // The default transition: the presented view takes its final frame in the container.
    if (auto view = pc->presentedView()) {
        view->setFrame(context->finalFrame(controller));
        container->addSubview(view);
    }
    runDefaultTransition(context, animated);
}

// Say A presents B and B presents C. Called on A, this removes C at once and then B as requested;
// called on B it removes C; called on C, which presents nothing, it removes C itself through its
// presenter B. A child passes the request up its parent chain in the same way.
void PresentationDriver::dismiss(UIViewController& receiver, Animated animated, std::function<void()> completion) {
    std::shared_ptr<UIViewController> presenter;
    std::shared_ptr<UIViewController> target;
    for (auto c = receiver.shared_from_this(); c; c = c->parent()) {
        if (c->presented_) {
            presenter = c;
            target = c->presented_;
            break;
        }
    }
    if (!target) {
        auto presented = presentedAncestor(receiver);
        if (!presented) return;  // nothing presents and nothing was presented: nothing to do
        target = presented;
        presenter = presented->presenting_.lock();
        if (!presenter) return;
    }
    if (presenter->inTransition_ || target->inTransition_) {
        warn("Attempt to dismiss from view controller " + describeController(*presenter) +
             " while a presentation or dismiss is in progress!");
        return;
    }
    // Everything above the target goes first, at once, from the top down.
    std::vector<std::pair<std::shared_ptr<UIViewController>, std::shared_ptr<UIViewController>>> above;
    // If A presents B, B presents C and C presents D, dismissing from A gives the pairs (B, C) and
    // (C, D). Walking them backwards removes D first and C second, so no controller goes while it
    // still presents another.
    for (auto c = target; c->presented_; c = c->presented_) above.emplace_back(c, c->presented_);
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        if (it->second->inTransition_ || it->first->inTransition_) {
            warn("Attempt to dismiss from view controller " + describeController(*it->first) +
                 " while a presentation or dismiss is in progress!");
            return;
        }
        // Unanimated, so no delegate is asked for an animator and the default path completes
        // before the next pair is checked. The caller's completion is kept for the target alone.
        dismissOne(it->first, it->second, Animated::no, nullptr);
    }
    dismissOne(presenter, target, animated, std::move(completion));
}

// Mirror of presentationCompletion(): on success it removes the views and cuts the links, on
// cancellation it puts the presented controller back on show. The presenter is again held weakly.
std::function<void(bool)> PresentationDriver::dismissalCompletion(const std::shared_ptr<UIViewController>& presenter,
                                                                  const std::shared_ptr<UIViewController>& presented,
                                                                  const std::shared_ptr<UIPresentationController>& pc,
                                                                  const std::shared_ptr<UIView>& container,
                                                                  bool removes, std::function<void()> completion) {
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    return [weakPresenter, presented, pc, container, removes,
            completion = std::move(completion)](bool didComplete) mutable {
        auto presenter = weakPresenter.lock();
        pc->dismissalTransitionDidEnd(didComplete);
        presented->coordinator_ = nullptr;
        if (presenter) presenter->coordinator_ = nullptr;
        presented->inTransition_ = false;
        // As with presenting, the flags are cleared first so that callbacks below can start
        // another transition.
        if (presenter) presenter->inTransition_ = false;
        if (didComplete) {
            if (presented->isViewLoaded()) presented->view()->removeFromSuperview();
            if (container) container->removeFromSuperview();
            pc->container_ = nullptr;
            if (presenter) presenter->presented_ = nullptr;
            // beingDismissed_ is still true during this call and is reset afterwards, so the
            // controller can tell a dismissal from another kind of disappearance.
            presented->endAppearanceTransition();
            if (removes && presenter) presenter->endAppearanceTransition();
            presented->beingDismissed_ = false;
            presented->presenting_.reset();
            // Cleared only if it is still the one being dismissed, since the callbacks above may
            // have put another in its place.
            if (presented->presentationController_ == pc) presented->presentationController_ = nullptr;
            if (completion) {
                auto run = std::move(completion);
                run();
            }
            return;
        }
        // Cancelled: the presented controller stays and appears again.
        presented->beingDismissed_ = false;
        // The controller was told it was disappearing, so this pair brings it back to appeared.
        // The links, the container and the presentation controller stay, and the caller's
        // completion is not run.
        presented->beginAppearanceTransition(true, Animated::yes);
        presented->endAppearanceTransition();
        if (removes && presenter) {
            presenter->beginAppearanceTransition(false, Animated::yes);
            presenter->endAppearanceTransition();
            // restorePresenterView() had put this view back for the transition, so it is taken out
            // again while the presented controller remains.
            if (presenter->isViewLoaded()) presenter->view()->removeFromSuperview();
        }
    };
}

// Puts back a view that an earlier presentation removed; one that still has a superview is left
// where it is. A presenter that was itself presented returns to its own container, any other to
// the window holding the given container.
void PresentationDriver::restorePresenterView(const std::shared_ptr<UIViewController>& presenter,
                                              const std::shared_ptr<UIView>& container) {
    if (!presenter->isViewLoaded() || presenter->view()->superview()) return;
    std::shared_ptr<UIView> presenterSuperview;
    if (auto presenterOfPresenter = presenter->presentationController_;
        presenterOfPresenter && presenterOfPresenter->container_) {
        presenterSuperview = presenterOfPresenter->container_;
    } else if (auto window = container ? container->window() : nullptr) {
        presenterSuperview = window;
    }
    if (presenterSuperview) presenterSuperview->addSubview(presenter->view());
    if (container && presenterSuperview && container->superview() == presenterSuperview) {
        // Adding a view that is already a subview moves it to the front. This matters in the
        // window case, where the presenter's view was just added above the container; a presenter
        // with its own container does not meet the condition.
        presenterSuperview->addSubview(container);  // keeps the container above
    }
}

void PresentationDriver::dismissOne(const std::shared_ptr<UIViewController>& presenter,
                                    const std::shared_ptr<UIViewController>& presented, Animated animated,
                                    std::function<void()> completion) {
    auto pc = presented->presentationController_;
    if (!pc) return;
    const bool removes = pc->shouldRemovePresentersView();
    // Copied because the completion closure sets pc->container_ to null but still needs the view
    // to remove it.
    auto container = pc->container_;
    presented->beingDismissed_ = true;
    presented->inTransition_ = true;
    presenter->inTransition_ = true;

    // The presenter's view comes back under the container before the transition.
    if (removes) restorePresenterView(presenter, container);

    auto context = std::make_shared<TransitionContext>();
    context->container = container;
    context->from = presented;
    context->to = presenter;
    context->fromView = pc->presentedView();
    if (removes) {
        context->toView = presenter->view();
        // Read after restorePresenterView(), so the frame belongs to a view that is already back
        // in its superview.
        context->initialFrames[presenter.get()] = presenter->view()->frame();
        context->finalFrames[presenter.get()] = presenter->view()->frame();
    }
    const CGRect presentedFrame = pc->frameOfPresentedViewInContainerView();
    // Both frames are the resting position, so an animator that moves the view off screen has to
    // work out the end point itself.
    context->initialFrames[presented.get()] = presentedFrame;
    context->finalFrames[presented.get()] = presentedFrame;
    context->animated = animated == Animated::yes;
    presented->coordinator_ = context;
    presenter->coordinator_ = context;

    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
    std::shared_ptr<UIViewControllerInteractiveTransitioning> interactor;
    if (auto delegate = presented->transitioningDelegate(); animated == Animated::yes && delegate) {
        animator = delegate->animationControllerForDismissed(presented);
        if (animator) interactor = delegate->interactionControllerForDismissal(animator);
    }
    chooseAnimator(context, animator, interactor != nullptr, animated);
    // Set before the appearance calls and the start, since the unanimated path completes inside
    // runDefaultTransition().
    context->onComplete = dismissalCompletion(presenter, presented, pc, container, removes, std::move(completion));

    // These begin calls are matched by the end calls in the completion closure, with the same
    // removes value deciding whether the presenter takes part.
    presented->beginAppearanceTransition(false, animated);
    if (removes) presenter->beginAppearanceTransition(true, animated);
    pc->dismissalTransitionWillBegin();

    if (runAnimator(context, interactor)) return;
    // The default dismissal moves nothing: the view stays in its frame until the delay has passed
    // and the closure removes it.
    runDefaultTransition(context, animated);
}

}  // namespace UIKit::detail
