// Gesture recognizers: tap and pan, with states, targets, delegates and failure requirements,
// driven by tests instead of a touch pipeline.
//
// A recognizer is attached to one view (`UIView::addGestureRecognizer`) and held by it. Tests drive
// it: `simulateTap(root, point)` delivers a tap at a point of a view tree to the recognizers of the
// view hit there and of its superviews (and to the control hit, see UIControl.h); a pan is driven
// through its began / changed / ended / cancelled calls. A recognizer begins only when it is
// enabled, attached, its delegate agrees, no other active recognizer objects (unless a delegate
// allows both at once), and every recognizer it requires to fail has failed: a discrete recognizer
// (tap) waits while one of them is still possible and recognizes or fails when that one decides.
// Targets run for began, changed, ended (recognized) and cancelled; a recognizer returns to possible
// at the next main-queue turn after it ended, failed or was cancelled. Main-thread only.
//   auto tap = std::make_shared<UIKit::UITapGestureRecognizer>([](auto& r) { ... });
//   view->addGestureRecognizer(tap);
//   UIKit::simulateTap(root, {20, 20});
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreGraphics/CGGeometry.h"

namespace UIKit {

class UIView;
class UIGestureRecognizer;

// Where a recognizer is in recognising its gesture; raw values as the platform's.
enum class UIGestureRecognizerState {
    possible = 0,   // not (yet) recognized
    began = 1,      // a continuous gesture started
    changed = 2,    // a continuous gesture moved
    ended = 3,      // finished: a discrete gesture was recognized, a continuous one ended
    cancelled = 4,  // a continuous gesture was cancelled
    failed = 5,     // the gesture was not this recognizer's
};

// Optional questions a recognizer asks; the defaults answer as the platform does without a delegate.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    // Returns whether the recognizer may begin (true).
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    // Returns whether both may recognize at the same time (false).
    virtual bool shouldRecognizeSimultaneously(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
};

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;
    explicit UIGestureRecognizer(Action action = {});
    virtual ~UIGestureRecognizer();
    UIGestureRecognizer(const UIGestureRecognizer&) = delete;
    UIGestureRecognizer& operator=(const UIGestureRecognizer&) = delete;

    virtual std::string className() const { return "UIGestureRecognizer"; }
    // Adds a target action, called after the earlier ones.
    void addTarget(Action action);

    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Turning a recognizer off cancels a gesture in progress.
    void setEnabled(bool enabled);
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // Whether a recognized gesture cancels the touches of the view it happened in (controls get
    // a touch-cancel instead of their touch-up).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // Makes this recognizer wait until `other` has failed (held weakly).
    void require(const std::shared_ptr<UIGestureRecognizer>& toFail);
    // Returns the gesture's location in `view`'s coordinates (the root's when null).
    CoreGraphics::CGPoint location(const UIView* in) const;

    // Makes the recognizer fail now (a test saying "this gesture was not yours").
    void simulateFailure();
    // Called by UIView when it is added to or taken from a view.
    void attach(std::weak_ptr<UIView> view);
    // Returns the state after the last gesture, kept until the next one starts (for tests that
    // look after the reset to possible).
    UIGestureRecognizerState lastState() const { return lastState_; }

protected:
    // Tries to start recognizing at `location` (own view's coordinates): returns whether every rule
    // allowed it; on refusal the recognizer has failed. `discrete` recognizers may be left waiting.
    bool tryBegin(CoreGraphics::CGPoint location, bool discrete);
    // Moves to `state` and runs the targets for began, changed, ended and cancelled.
    void setState(UIGestureRecognizerState state);
    // Runs when a discrete recognizer that waited may recognize.
    virtual void recognizeAfterWaiting() {}
    bool isWaiting() const { return waiting_; }

private:
    bool othersAllow();
    void dependencyDecided(bool failed);
    void scheduleReset();

    std::vector<Action> actions_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
    UIGestureRecognizerState lastState_ = UIGestureRecognizerState::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool waiting_ = false;
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> requiredToFail_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> dependents_;
    CoreGraphics::CGPoint location_;
};

// Recognizes taps (a discrete gesture).
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    std::string className() const override { return "UITapGestureRecognizer"; }
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }

    // Delivers a tap of `tapCount` taps at `location` (the view's coordinates): fewer taps than
    // required fail; otherwise the recognizer recognizes (or waits, see above). Returns whether it
    // recognized now.
    bool simulateTap(CoreGraphics::CGPoint location, int tapCount = 1);

protected:
    void recognizeAfterWaiting() override;

private:
    int tapsRequired_ = 1;
};

// Recognizes drags (a continuous gesture) with their translation and velocity.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    std::string className() const override { return "UIPanGestureRecognizer"; }

    // Returns the translation since the gesture began (or since it was last set), in `view`'s
    // coordinate scale (the recognizer's view's when null).
    CoreGraphics::CGPoint translation(const UIView* in) const;
    void setTranslation(CoreGraphics::CGPoint translation, const UIView* in);
    // Returns the velocity in points per second.
    CoreGraphics::CGPoint velocity(const UIView* in) const;

    // Test drivers. Began at `location` (own view's coordinates), with the velocity of the movement
    // that starts it (what the delegate sees when asked whether it may begin), returns whether the
    // pan began; the others do nothing unless it did.
    bool simulateBegan(CoreGraphics::CGPoint location, CoreGraphics::CGPoint velocity = {});
    void simulateChanged(CoreGraphics::CGPoint translation, CoreGraphics::CGPoint velocity);
    void simulateEnded(CoreGraphics::CGPoint velocity);
    void simulateCancelled();

protected:
    // Returns whether a pan may start at `location` (own view's coordinates); a refused start fails.
    virtual bool canBeginAt(CoreGraphics::CGPoint /*location*/) const { return true; }

private:
    bool active() const;
    CoreGraphics::CGPoint translation_;
    CoreGraphics::CGPoint velocity_;
};

// Edges of a rectangle, as a set (raw values as the platform's).
struct UIRectEdge {
    unsigned rawValue = 0;

    static constexpr UIRectEdge none() { return {0}; }
    static constexpr UIRectEdge top() { return {1}; }
    static constexpr UIRectEdge left() { return {2}; }
    static constexpr UIRectEdge bottom() { return {4}; }
    static constexpr UIRectEdge right() { return {8}; }
    static constexpr UIRectEdge all() { return {15}; }

    constexpr bool contains(UIRectEdge edge) const { return (rawValue & edge.rawValue) != 0; }
    constexpr UIRectEdge operator|(UIRectEdge other) const { return {rawValue | other.rawValue}; }
    friend constexpr bool operator==(const UIRectEdge&, const UIRectEdge&) = default;
};

// Recognizes a pan that starts at an edge of the screen: it begins only at a point within
// `kEdgeBand` points of one of its `edges` of the root of its view's tree (the window).
class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    static constexpr double kEdgeBand = 20;
    using UIPanGestureRecognizer::UIPanGestureRecognizer;
    std::string className() const override { return "UIScreenEdgePanGestureRecognizer"; }
    UIRectEdge edges() const { return edges_; }
    void setEdges(UIRectEdge edges) { edges_ = edges; }

protected:
    bool canBeginAt(CoreGraphics::CGPoint location) const override;

private:
    UIRectEdge edges_;
};

// Delivers `taps` quick taps at `point` (in `root`'s coordinates) as a finger would: finds the view
// hit there, then offers them to the tap recognizers of that view and its superviews (innermost
// first, each view's in the order they were added) and to the control hit (touch down, then touch
// up inside, or touch cancel when a recognizer that cancels touches recognized). Returns the view
// hit, or null.
std::shared_ptr<UIView> simulateTap(const std::shared_ptr<UIView>& root, CoreGraphics::CGPoint point, int taps = 1);

}  // namespace UIKit
