/*
 * Drives tap and pan recognizers through a small view tree and checks their states and the actions
 * they fire. The fixture's actions append "name:state" strings to a shared log, so one comparison
 * shows which recognizer fired, in what order and in which state. A finished recognizer returns to
 * possible only when the main queue is drained, so a test drains between gestures that must start
 * fresh. The box sits at (50, 50) in the root, so points given in root coordinates differ from box
 * points by 50.
 */
#include "UIKit/UIGestureRecognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIView.h"

using namespace UIKit;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;

namespace {

// Answers from plain flags that a test can flip before the next gesture. The defaults let a
// gesture begin and refuse to run it beside another.
class Delegate : public UIGestureRecognizerDelegate {
public:
    bool begin = true;
    bool simultaneous = false;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
    bool shouldRecognizeSimultaneously(UIGestureRecognizer&, UIGestureRecognizer&) override { return simultaneous; }
};

class GestureTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the queue scope outlives the views and whatever they
    // hold.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRect(0, 0, 200, 200));
    std::shared_ptr<UIView> box = std::make_shared<UIView>(CGRect(50, 50, 100, 100));
    std::vector<std::string> log;
    void SetUp() override { root->addSubview(box); }
    // The logged number is the state's integer value: 1 for began, 2 for changed, 3 for ended, 4
    // for cancelled. Only the pointer to the name is captured, so pass a string literal.
    UIGestureRecognizer::Action note(const char* name) {
        return [this, name](UIGestureRecognizer& r) {
            log.push_back(std::string(name) + ":" + std::to_string(static_cast<int>(r.state())));
        };
    }
};

TEST_F(GestureTest, TapRecognizesAtALocationAndResetsNextTurn) {
    auto tap = std::make_shared<UITapGestureRecognizer>(note("tap"));
    box->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), box);
    EXPECT_EQ(simulateTap(root, {60, 70}), box);
    EXPECT_EQ(log, std::vector<std::string>{"tap:3"});
    // The root point (60, 70) less the box's origin (50, 50) is (10, 20). A null view gives the
    // point in root coordinates.
    EXPECT_EQ(tap->location(box.get()), (CGPoint{10, 20}));
    EXPECT_EQ(tap->location(nullptr), (CGPoint{60, 70}));
    EXPECT_EQ(tap->state(), UIGestureRecognizerState::ended);
    // The action has already run inside simulateTap, but the reset waits on the queue. Draining it
    // brings the state back to possible, while lastState keeps how the gesture finished.
    scope.queue().drain();
    EXPECT_EQ(tap->state(), UIGestureRecognizerState::possible);
    EXPECT_EQ(tap->lastState(), UIGestureRecognizerState::ended);
    // Outside the view, disabled, or refused by the delegate: no action.
    simulateTap(root, {10, 10});
    tap->setEnabled(false);
    simulateTap(root, {60, 70});
    tap->setEnabled(true);
    auto delegate = std::make_shared<Delegate>();
    delegate->begin = false;
    tap->setDelegate(delegate);
    simulateTap(root, {60, 70});
    // The refused tap stays failed because the queue has not been drained since. The log still
    // holds the single entry of the first tap.
    EXPECT_EQ(tap->state(), UIGestureRecognizerState::failed);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto single = std::make_shared<UITapGestureRecognizer>(note("single"));
    auto twice = std::make_shared<UITapGestureRecognizer>(note("double"));
    twice->setNumberOfTapsRequired(2);
    single->require(twice);
    box->addGestureRecognizer(single);
    box->addGestureRecognizer(twice);
    // One tap cannot satisfy the double tap, which fails within this call, so the single tap fires
    // before the queue is drained.
    simulateTap(root, {60, 60}, 1);
    EXPECT_EQ(log, std::vector<std::string>{"single:3"});
    scope.queue().drain();
    log.clear();
    // Here the double tap recognizes, which fails the single tap that required its failure, so one
    // action runs and not two.
    simulateTap(root, {60, 60}, 2);
    EXPECT_EQ(log, std::vector<std::string>{"double:3"});
    EXPECT_EQ(single->state(), UIGestureRecognizerState::failed);
    scope.queue().drain();
    // Decided later by hand: the waiting tap recognizes once the other fails.
    log.clear();
    // False means not recognized yet: the other recognizer is still undecided. Its failure below
    // then fires this action.
    EXPECT_FALSE(single->simulateTap({1, 1}));
    EXPECT_TRUE(log.empty());
    twice->simulateFailure();
    EXPECT_EQ(log, std::vector<std::string>{"single:3"});
}

TEST_F(GestureTest, PanReportsStatesTranslationAndVelocity) {
    auto pan = std::make_shared<UIPanGestureRecognizer>(note("pan"));
    box->addGestureRecognizer(pan);
    box->setTransform(CoreGraphics::CGAffineTransform::scale(2, 2));
    ASSERT_TRUE(pan->simulateBegan({10, 10}));
    pan->simulateChanged({5, 0}, {100, 0});
    // With a null view the translation comes back in the units passed to simulateChanged.
    EXPECT_EQ(pan->translation(nullptr), (CGPoint{5, 0}));
    EXPECT_EQ(pan->translation(root.get()), (CGPoint{10, 0}));  // the box is drawn twice as large
    EXPECT_EQ(pan->velocity(root.get()), (CGPoint{200, 0}));
    pan->setTranslation({0, 0}, nullptr);
    EXPECT_EQ(pan->translation(nullptr), (CGPoint{0, 0}));
    pan->simulateEnded({0, 0});
    pan->simulateChanged({1, 1}, {0, 0});  // ignored once ended
    EXPECT_EQ(log, (std::vector<std::string>{"pan:1", "pan:2", "pan:3"}));
    scope.queue().drain();
    // Works only after the drain above, which takes the ended pan back to possible. Disabling it
    // in mid-gesture then cancels it and still calls the action.
    ASSERT_TRUE(pan->simulateBegan({10, 10}));
    pan->setEnabled(false);
    EXPECT_EQ(log.back(), "pan:4");
}

TEST_F(GestureTest, ActiveGesturesBlockOthersUnlessADelegateAllowsBoth) {
    auto pan = std::make_shared<UIPanGestureRecognizer>(note("pan"));
    auto other = std::make_shared<UIPanGestureRecognizer>(note("other"));
    box->addGestureRecognizer(pan);
    root->addGestureRecognizer(other);
    ASSERT_TRUE(pan->simulateBegan({0, 0}));
    // The two recognizers sit on different views, yet the active pan on the box blocks this one,
    // since neither has a delegate that permits both.
    EXPECT_FALSE(other->simulateBegan({0, 0}));
    EXPECT_EQ(other->state(), UIGestureRecognizerState::failed);
    // Resets the failed recognizer so that it can try again. The pan has not finished and stays
    // active.
    scope.queue().drain();
    auto delegate = std::make_shared<Delegate>();
    delegate->simultaneous = true;
    // Consent from one side is enough: the pan itself has no delegate.
    other->setDelegate(delegate);
    EXPECT_TRUE(other->simulateBegan({0, 0}));
    pan->simulateCancelled();
    other->simulateEnded({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"pan:1", "other:1", "pan:4", "other:3"}));
}

TEST_F(GestureTest, RecognizedTapsCancelTheControlsTouches) {
    auto control = std::make_shared<UIControl>(CGRect(0, 0, 100, 100));
    box->addSubview(control);
    std::vector<std::string> events;
    control->addTarget(nullptr, [&](UIControl&) { events.push_back("up"); }, UIControlEvents::touchUpInside());
    control->addTarget(nullptr, [&](UIControl&) { events.push_back("cancel"); }, UIControlEvents::touchCancel());
    simulateTap(root, {60, 60});
    auto tap = std::make_shared<UITapGestureRecognizer>(note("tap"));
    // The recognizer sits on the root, two levels above the control, and still takes part in
    // touches that land on the control.
    root->addGestureRecognizer(tap);
    scope.queue().drain();
    simulateTap(root, {60, 60});
    tap->setCancelsTouchesInView(false);
    // Without this the recognizer would still be in its ended state when the third tap arrives.
    scope.queue().drain();
    simulateTap(root, {60, 60});
    EXPECT_EQ(events, (std::vector<std::string>{"up", "cancel", "up"}));
    // The recognizer fired for both taps made after it was attached. Only the effect on the
    // control's touch changed between them.
    EXPECT_EQ(log.size(), 2u);
    // Moving a recognizer to another view takes it off the first.
    box->addGestureRecognizer(tap);
    EXPECT_TRUE(root->gestureRecognizers().empty());
    box->removeGestureRecognizer(*tap);
    EXPECT_EQ(tap->view(), nullptr);
}

}  // namespace
