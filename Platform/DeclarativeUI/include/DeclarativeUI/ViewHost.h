// ViewHost: evaluates a root view, keeps its state, lays it out and runs its lifecycle actions.
//
// The host expands components (with state kept by structural identity), lays the tree out for a
// proposal and then diffs it with the previous evaluation: `onAppear`, `onDisappear`, `onChange`,
// `task` and `onPreferenceChange` actions are submitted to the main queue. A state change or an
// observed object's change schedules `update()` on the main queue. Main-thread only.
//   ViewHost host(StreakCard{entry}, {.proposal = {158, 158}, .textMeasurer = measurer});
//   Dispatch::MainQueue::shared()->runUntilIdle();
//   host.root().findText("12")->frame();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/ScrollViewReader.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewRef.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"

#include "Dispatch/Scheduler.h"

namespace Dispatch {
class Queue;
}

namespace DeclarativeUI {

namespace detail {
struct HostImpl;
struct LayoutResult;
}  // namespace detail

class ViewHost {
public:
    struct Options {
        ProposedViewSize proposal;
        EnvironmentValues environment;
        // Null: the pango measurer.
        std::shared_ptr<const TextMeasurer> textMeasurer;
        // Where lifecycle actions and re-evaluations run. Null: the main queue.
        std::shared_ptr<Dispatch::Queue> queue;
        // The date timeline views are evaluated for. Null: the clock's date at each evaluation.
        std::optional<Foundation::Date> date;
        // Where the date comes from when `date` is null (null: the system clock). With a clock the
        // host also updates at the next entry of each timeline view it shows.
        std::shared_ptr<const Foundation::Clock> clock;
        // Margins of the host that content avoids (status bar, home indicator): the root view is
        // proposed the size inside them and placed inside them; `size()` includes them.
        EdgeInsets safeAreaInsets;
    };

    explicit ViewHost(View root, Options options = {});
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    void setRootView(View root);
    void setProposal(const ProposedViewSize& proposal);
    void setEnvironment(const EnvironmentValues& environment);
    // Sets the margins content avoids (taken at the next update).
    void setSafeAreaInsets(const EdgeInsets& insets);
    const EnvironmentValues& environment() const;

    // Evaluates, lays out and diffs now.
    void update();
    // Lays the current tree out again (no evaluation, no lifecycle).
    void layout();
    // Returns whether state changed since the last update.
    bool needsUpdate() const;
    // Sets an action that runs after every update, the ones state changes schedule included (hosts
    // that show what the tree presents follow it this way). Null removes it.
    void setUpdateHandler(std::function<void()> handler);

    ViewRef root() const;
    // Returns the root view's size.
    CGSize size() const;

    enum class HitKind {
        button,      // a Button
        link,        // a Link
        tapGesture,  // a view with onTapGesture
    };
    struct HitTarget {
        ViewRef view;
        HitKind kind;
    };
    // Returns the control a tap at `point` would trigger (honouring hidden views, allowsHitTesting
    // and disabled controls), or nullopt.
    std::optional<HitTarget> hitTest(CGPoint point) const;
    // Taps at `point`: runs a button's or tap gesture's action, or records a link's destination.
    // Returns whether something was triggered.
    bool tap(CGPoint point);
    enum class PressEnd {
        activate,  // the press lifts over the button: its action runs
        cancel,    // the press is abandoned: nothing runs
    };
    // Starts a press on the button at `point` (as `hitTest` finds it) and evaluates again, so its
    // button style sees `isPressed` true. Returns whether a button was pressed.
    bool beginPress(CGPoint point);
    // Ends the press `beginPress` started and evaluates again (`isPressed` false); with `activate`
    // the button's action then runs. Returns whether a press was in progress.
    bool endPress(PressEnd end = PressEnd::activate);

    // Returns the destinations of links tapped so far.
    const std::vector<std::string>& openedURLs() const;

    // Returns the animations recorded so far: state changes with their transaction, changed
    // `.animation(_, value)` values, and insertions and removals of views with a transition.
    const std::vector<AnimationRecord>& animations() const;
    void clearAnimations();
    // Sets the date timeline views are evaluated for (takes effect at the next update).
    void setDate(std::optional<Foundation::Date> date);

    // Returns the `ScrollViewProxy::scrollTo` calls received so far.
    const std::vector<ScrollRequest>& scrollRequests() const;
    // Returns how far a scroll view is scrolled (0 along the other axis).
    CGPoint scrollOffset(const ViewRef& scrollView) const;
    // Scrolls a scroll view as a user's drag would (kept within its content) and updates.
    void scroll(const ViewRef& scrollView, CGPoint offset);

    // Shows animations as they are at `instant` on the queue's scheduler (null, the default: as they
    // end). Frames, opacity, scale and rotation of views an animated change moved are interpolated
    // along the change's curve from their values before it; views inserted with a transition come
    // in from it; a view inserted with a matched geometry effect flies from where its match was.
    // Queries and rendering then see that state.
    void setPresentationTime(std::optional<Dispatch::Instant> instant);
    // For the renderer: the presented value of component `component` of an animatable modifier at
    // `layer` of `element`, given its final value.
    double presentedValue(const Element& element, std::size_t layer, std::size_t component, double value) const;
    // For the renderer: how an inserted view's transition changes its drawing at the presentation time.
    struct TransitionEffect {
        double opacity = 1;
        CGFloat scale = 1;
        UnitPoint anchor;
        CGPoint offset;
    };
    std::optional<TransitionEffect> presentedTransition(const Element& element) const;
    // For the renderer: a view removed with a transition under an animation, still leaving at the
    // presentation time. It is drawn in its frames from before its removal, over the content of the
    // nearest ancestor still shown, with its transition run backwards; it takes no touches.
    struct LeavingView {
        const Element* element = nullptr;
        const detail::LayoutResult* frames = nullptr;
        std::string anchorIdentity;
        TransitionEffect effect;
    };
    std::vector<LeavingView> presentedRemovals() const;

    const TextMeasurer& textMeasurer() const;
    // Returns the layout result (for the renderer).
    const detail::LayoutResult& layoutResult() const;

private:
    std::shared_ptr<detail::HostImpl> impl_;
};

}  // namespace DeclarativeUI
