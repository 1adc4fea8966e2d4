// View animations: UIView::animate and UIView::transition over layer animations on the main clock.
#include "animation/ViewAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIView.h"

namespace UIKit {

namespace {

// The changes collected while one animation block runs.
struct BlockContext {
    std::vector<UIViewAnimationRecord::Change> changes;
};

// Used as a stack: nested blocks push their context last, and a change goes to the innermost one.
// Each thread has its own, so blocks on different threads do not mix.
thread_local std::vector<BlockContext*> blockContexts;
// The duration of the animation block running on this thread (0 outside one).
thread_local double blockDuration = 0;
// Grows with each animation run on this thread until clearRecordedAnimations().
thread_local std::vector<UIViewAnimationRecord> records;

// Puts a context on the stack for one scope and takes it off again even if the block throws. The
// stack holds its address, so the scope must not be copied or moved.
struct ContextScope {
    BlockContext context;
    ContextScope() { blockContexts.push_back(&context); }
    ~ContextScope() { blockContexts.pop_back(); }
};

// Reads the transition from bits 20 to 23 of the options: 0x200000 shifted right by 20 gives 2, a
// flip from the right. The subtype is written for flips alone and keeps the caller's value
// otherwise; numbers without a case become a fade.
std::string transitionType(UIViewAnimationOptions options, std::string* subtype) {
    switch ((options.rawValue >> 20) & 0xF) {
        case 1:
            *subtype = "fromLeft";
            return "flip";
        case 2:
            *subtype = "fromRight";
            return "flip";
        case 3:
            return "pageCurl";
        case 4:
            return "pageUnCurl";
        case 6:
            *subtype = "fromTop";
            return "flip";
        case 7:
            *subtype = "fromBottom";
            return "flip";
        default:
            return "fade";
    }
}

}  // namespace

CAMediaTimingFunction timingFunction(UIViewAnimationCurve curve) {
    using Name = CAMediaTimingFunction::Name;
    switch (curve) {
        case UIViewAnimationCurve::easeIn:
            return CAMediaTimingFunction(Name::easeIn);
        case UIViewAnimationCurve::easeOut:
            return CAMediaTimingFunction(Name::easeOut);
        case UIViewAnimationCurve::linear:
            return CAMediaTimingFunction(Name::linear);
        case UIViewAnimationCurve::easeInOut:
            // Shares the return below with values outside the enum.
            break;
    }
    return CAMediaTimingFunction(Name::easeInEaseOut);
}

namespace detail {

void ViewAnimationGroup::add(const std::shared_ptr<CALayer>& layer, CAAnimation& animation, const std::string& key) {
    // Counted before the layer gets the animation, so a stop reported during the add still finds
    // its own count.
    ++pending_;
    // The layer's copy of the animation keeps the group alive until it stops.
    animation.setDidStop([group = shared_from_this()](bool finished) { group->stopped(finished); });
    // The key is kept with a weak layer reference so that cancel() can remove exactly this
    // animation.
    entries_.emplace_back(layer, key);
    layer->add(animation, key);
}

void ViewAnimationGroup::start() {
    // With animations pending, the last call to stopped() delivers the completion instead.
    if (pending_ > 0) return;
    // Nothing to animate: the completion still comes, at the next turn.
    auto self = shared_from_this();
    Dispatch::MainQueue::shared()->async([self] {
        // The group may have been cancelled between queueing and this turn.
        if (self->cancelled_ || !self->completion_) return;
        auto completion = std::move(self->completion_);
        completion(true);
    });
}

void ViewAnimationGroup::cancel() {
    // Set before the removals, because removing an animation can report a stop, and stopped() must
    // then not call the completion.
    cancelled_ = true;
    for (auto& [weakLayer, key] : entries_) {
        if (auto layer = weakLayer.lock()) layer->removeAnimation(key);
    }
}

void ViewAnimationGroup::stopped(bool finished) {
    // One interrupted animation makes the whole group unfinished.
    allFinished_ = allFinished_ && finished;
    // The last stop reports for all: with three animations, the first two leave 2 and 1 pending
    // and return here.
    if (--pending_ > 0 || cancelled_ || !completion_) return;
    // The callback that led here may hold the last reference to the group, and the completion may
    // drop it.
    auto keep = shared_from_this();
    auto completion = std::move(completion_);
    completion(allFinished_);
}

// Notes a property change for the innermost running block; outside a block, or with animations
// off, nothing is kept. Setting alpha from 1 to 0.5 and then to 0 in one block leaves a single
// change from 1 to 0.
void recordViewChange(UIView& view, const char* keyPath, const AnimatableValue& from, const AnimatableValue& to) {
    if (blockContexts.empty() || !UIView::areAnimationsEnabled()) return;
    auto& changes = blockContexts.back()->changes;
    for (auto& c : changes) {
        if (c.view.lock().get() == &view && c.keyPath == keyPath) {
            c.to = to;  // a second change in the same block keeps the first start value
            return;
        }
    }
    changes.push_back({view.weak_from_this(), keyPath, from, to});
}

// Runs the block at once, collecting the changes it makes, then adds one layer animation for each
// change, or a single one for a transition. The record is stored last, and the returned group
// reports the end and can be cancelled.
std::shared_ptr<ViewAnimationGroup> runViewAnimation(const ViewAnimationSpec& spec,
                                                     const std::function<void()>& animations,
                                                     std::function<void(bool)> completion) {
    auto group = std::make_shared<ViewAnimationGroup>(std::move(completion));
    // With animations off or no duration the block still runs and its changes take effect, but no
    // layer animation is added, and start() sends the completion at the next turn.
    const bool animated = UIView::areAnimationsEnabled() && spec.duration > 0;
    UIViewAnimationRecord record{.kind = spec.kind,
                                 .duration = spec.duration,
                                 .delay = spec.delay,
                                 .options = spec.options,
                                 .curve = spec.curve,
                                 .spring = spec.spring,
                                 .beginTime = CACurrentMediaTime() + std::max(0.0, spec.delay),
                                 .animated = animated};
    {
        ContextScope scope;
        // Brings back the outer duration when the block ends: a 1 second block nested in a 0.3
        // second one sees 1, and the rest of the outer block sees 0.3 again.
        struct DurationScope {
            double saved = blockDuration;
            ~DurationScope() { blockDuration = saved; }
        } durationScope;
        blockDuration = animated ? spec.duration : 0;
        if (animations) {
            if (animated) {
                animations();
            } else {
                UIView::performWithoutAnimation(animations);
            }
        }
        // Taken out before the scope closes, since the collected changes are destroyed with it.
        record.changes = std::move(scope.context.changes);
    }
    if (animated) {
        const bool repeats = spec.options.contains(UIViewAnimationOptions::repeat());
        const bool reverses = spec.options.contains(UIViewAnimationOptions::autoreverse());
        auto configure = [&](CAAnimation& a) {
            a.setDuration(spec.duration);
            // All animations of the group share the begin time from the record, so they start in
            // step.
            a.setBeginTime(record.beginTime);
            a.setTimingFunction(spec.curve);
            // The properties already hold their end values, so during a delay the layer has to
            // show the start value, or the view would jump ahead and back.
            a.setFillMode(CAMediaTimingFillMode::backwards);
            // An endless repeat does not end by itself, so the completion waits until the
            // animation is removed.
            if (repeats) a.setRepeatCount(std::numeric_limits<double>::infinity());
            a.setAutoreverses(reverses);
        };
        // A transition animates the container's layer as a whole; the changes from the block are
        // recorded but get no animations of their own.
        if (spec.transitionView) {
            CATransition t;
            std::string subtype;
            t.setType(transitionType(spec.options, &subtype));
            t.setSubtype(subtype);
            configure(t);
            group->add(spec.transitionView->layer(), t, "transition");
        } else {
            const double now = CACurrentMediaTime();
            for (const auto& change : record.changes) {
                auto view = change.view.lock();
                // A view destroyed since the block ran has nothing left to animate.
                if (!view) continue;
                const auto& layer = view->layer();
                AnimatableValue from = change.from;
                // Starts from what is on screen now, so a change made during another animation
                // continues without a jump. Without a shown value the recorded start is kept.
                if (spec.options.contains(UIViewAnimationOptions::beginFromCurrentState())) {
                    if (auto current = layer->presentationValue(change.keyPath, now)) from = *current;
                }
                std::unique_ptr<CABasicAnimation> a;
                if (spec.spring) {
                    auto s = std::make_unique<CASpringAnimation>(change.keyPath);
                    s->setDampingRatio(spec.spring->dampingRatio);
                    s->setInitialVelocity(spec.spring->initialVelocity);
                    a = std::move(s);
                } else {
                    a = std::make_unique<CABasicAnimation>(change.keyPath);
                }
                a->setFromValue(from);
                a->setToValue(change.to);
                configure(*a);
                // The key path is also the animation's key, the name cancel() uses to remove it.
                group->add(layer, *a, change.keyPath);
            }
        }
    }
    // Must happen before returning, because the property animator reads the last record right
    // after this call.
    records.push_back(std::move(record));
    // Has an effect when nothing was added, such as a block that changed no recorded property.
    group->start();
    return group;
}

}  // namespace detail

void UIView::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, UIViewAnimationOptions{}, animations, std::move(completion));
}

void UIView::animate(double duration, double delay, UIViewAnimationOptions options,
                     const std::function<void()>& animations, std::function<void(bool)> completion) {
    detail::runViewAnimation({.kind = UIViewAnimationRecord::Kind::standard,
                              .duration = duration,
                              .delay = delay,
                              .options = options,
                              .curve = timingFunction(options.curve())},
                             animations, std::move(completion));
}

void UIView::animate(double duration, double delay, double dampingRatio, double initialVelocity,
                     UIViewAnimationOptions options, const std::function<void()>& animations,
                     std::function<void(bool)> completion) {
    detail::runViewAnimation({.kind = UIViewAnimationRecord::Kind::spring,
                              .duration = duration,
                              .delay = delay,
                              .options = options,
                              .curve = timingFunction(options.curve()),
                              .spring = UISpringParameters{dampingRatio, initialVelocity}},
                             animations, std::move(completion));
}

void UIView::transition(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
                        const std::function<void()>& animations, std::function<void(bool)> completion) {
    detail::runViewAnimation({.kind = UIViewAnimationRecord::Kind::transition,
                              .duration = duration,
                              .options = options,
                              .curve = timingFunction(options.curve()),
                              .transitionView = view},
                             animations, std::move(completion));
}

void UIView::transition(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to, double duration,
                        UIViewAnimationOptions options, std::function<void(bool)> completion) {
    // The old view's superview hosts the change, so a view outside a hierarchy cannot be swapped.
    auto container = from ? from->superview() : nullptr;
    if (!container || !to) {
        // The failure is still reported later on the main queue and never inside this call, just
        // as an empty animation reports its end.
        if (completion) Dispatch::MainQueue::shared()->async([completion] { completion(false); });
        return;
    }
    // The block captures by reference, which holds because runViewAnimation runs it before
    // returning.
    transition(
        container, duration, options,
        [&] {
            // Inserted first, since the old view marks the position and must still be in the
            // container.
            container->insertSubviewAbove(to, *from);
            from->removeFromSuperview();
        },
        std::move(completion));
}

// Gives the calling thread's own list; a later animation may move its elements, so references to
// single records should not be kept.
const std::vector<UIViewAnimationRecord>& UIView::recordedAnimations() { return records; }

// The duration is zero outside a block and also inside one while animations are turned off.
double UIView::inheritedAnimationDuration() { return UIView::areAnimationsEnabled() ? blockDuration : 0; }

void UIView::clearRecordedAnimations() { records.clear(); }

}  // namespace UIKit
