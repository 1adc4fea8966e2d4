/*
 * Drives windows, the shared application and a simulated keyboard through a harness, and checks
 * key-window choice, inherited traits, notifications and window moves. The harness supplies the
 * scene, a window and a queue whose time the tests move by hand, so delayed answers and animation
 * ends arrive when a test asks for them. Application state is shared, so each test that uses it
 * creates a harness or an application scope first. A notification log is created after that setup,
 * and therefore records just what the test itself causes.
 */
#include "UIKit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIKeyboard.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIScene.h"
#include "support/ControllerHarness.h"

using namespace UIKit;
using Foundation::Notification;
using Foundation::NotificationCenter;
using UIKitTest::Harness;
using Strings = std::vector<std::string>;

namespace {

// Collects the names of the notifications posted on the default centre while it lives.
struct NotificationLog {
    Strings names;
    // The callback captures this, so a log must stay where it was created and not be copied or
    // moved. Being declared after names, the token is initialised after the list and destroyed
    // before it, so the callback has a list to write to throughout.
    Foundation::ObservationToken token = NotificationCenter::defaultCenter().addObserver(
        std::nullopt, [this](const Notification& n) { names.push_back(n.name.rawValue); });
};

TEST(UIWindow, TheLastWindowMadeKeyIsTheKeyWindowOfItsSceneAndOfTheApplication) {
    Harness h;
    // Creating a window in the scene does not make it key; that takes makeKeyAndVisible().
    auto second = std::make_shared<UIWindow>(h.scene);
    h.window->makeKeyAndVisible();
    EXPECT_TRUE(h.window->isKeyWindow());
    EXPECT_EQ(UIApplication::shared().keyWindow(), h.window);

    second->makeKeyAndVisible();
    // A scene has one key window, so making the second key takes the role from the first without a
    // call on it.
    EXPECT_FALSE(h.window->isKeyWindow());
    EXPECT_EQ(h.scene->keyWindow(), second);
    EXPECT_EQ(UIApplication::shared().keyWindow(), second);
    EXPECT_EQ(h.scene->windows(), (std::vector<std::shared_ptr<UIWindow>>{h.window, second}));
    EXPECT_EQ(second->windowScene(), h.scene);
    // No frame was given: a window made from a scene alone fills the main screen.
    EXPECT_EQ(second->frame(), UIScreen::main().bounds());
}

TEST(UIWindow, ADeadWindowLeavesItsSceneAndNoSceneMeansNoKeyWindow) {
    Harness h;
    {
        auto temporary = std::make_shared<UIWindow>(h.scene);
        temporary->makeKeyAndVisible();
        // One rather than two: the harness's own window has not been shown in this test and is not
        // counted.
        EXPECT_EQ(h.scene->windows().size(), 1u);
    }
    // The block held the last owning pointer, so the scene must not keep its windows alive itself.
    // The key window has to be cleared as well, or both lookups below would return a dead window.
    EXPECT_TRUE(h.scene->windows().empty());
    EXPECT_EQ(h.scene->keyWindow(), nullptr);
    EXPECT_EQ(UIApplication::shared().keyWindow(), nullptr);
    auto loose = std::make_shared<UIWindow>();
    loose->makeKeyAndVisible();  // without a scene it cannot be key
    EXPECT_FALSE(loose->isKeyWindow());
}

TEST(UIWindow, HidingTheWindowMakesItsRootAndWhatItPresentsDisappear) {
    Harness h;
    auto root = std::make_shared<UIViewController>();
    auto modal = std::make_shared<UIViewController>();
    h.show(root);
    // Presented without animation, so the modal is in place before the window is hidden on the
    // next line.
    root->present(modal, Animated::no);
    h.window->setHidden(true);
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(modal->isVisible());
    // Hiding makes the controllers disappear but does not dismiss them, so showing the window
    // brings both back with the presentation intact.
    h.window->setHidden(false);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(h.window->topmostPresentedViewController(), modal);
}

TEST(UIWindow, TheWindowStyleOverridesTheSceneAndTheSystem) {
    Harness h;
    auto view = std::make_shared<UIView>();
    h.window->addSubview(view);
    h.window->makeKeyAndVisible();
    // The starting point for the steps below: nothing is overridden, and the light style comes
    // from the system setting.
    EXPECT_EQ(view->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
    EXPECT_EQ(view->traitCollection().displayScale, 3.0);
    EXPECT_EQ(view->traitCollection().horizontalSizeClass, UIUserInterfaceSizeClass::compact);

    UIApplication::shared().setSystemUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(view->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);
    // The nearest setting wins: the window's light beats the system's dark, and the view's own
    // dark then beats the window's light.
    h.window->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::light);
    EXPECT_EQ(view->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
    view->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(view->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);

    // The size class changes for a view that already exists and has not been touched, so traits
    // must follow the current idiom rather than one remembered from when the view was made.
    UIKit::ScopedUserInterfaceIdiom pad(UIUserInterfaceIdiom::pad);
    EXPECT_EQ(view->traitCollection().horizontalSizeClass, UIUserInterfaceSizeClass::regular);
}

TEST(UIWindow, TraitsSetOnTheWindowReachEveryViewItHolds) {
    Harness h;
    auto view = std::make_shared<UIView>();
    h.window->addSubview(view);
    h.window->makeKeyAndVisible();
    EXPECT_EQ(view->effectiveUserInterfaceLayoutDirection(), UIUserInterfaceLayoutDirection::leftToRight);
    // The override names the layout direction alone; traits it leaves unset still have to come
    // from the scene.
    h.window->setTraitOverrides(UITraitCollection::withLayoutDirection(UITraitEnvironmentLayoutDirection::rightToLeft));
    EXPECT_EQ(h.window->traitCollection().layoutDirection, UITraitEnvironmentLayoutDirection::rightToLeft);
    EXPECT_EQ(view->effectiveUserInterfaceLayoutDirection(), UIUserInterfaceLayoutDirection::rightToLeft);
    EXPECT_EQ(view->traitCollection().displayScale, 3.0);  // the scene's other traits stay
}

TEST(UIApplication, StateChangesPostThePlatformsNotificationsInOrder) {
    Harness h;
    // Created after the harness so that notifications from its setup stay out of the expected
    // list.
    NotificationLog log;
    EXPECT_EQ(UIApplication::shared().applicationState(), UIApplicationState::active);
    EXPECT_EQ(h.scene->activationState(), UISceneActivationState::foregroundActive);
    UIApplication::shared().setApplicationState(UIApplicationState::background);
    EXPECT_EQ(h.scene->activationState(), UISceneActivationState::background);
    UIApplication::shared().setApplicationState(UIApplicationState::active);
    UIApplication::shared().simulateScreenshot();
    // Each change of state posts two notifications, one for leaving the old state and one for
    // reaching the new one: four for the round trip to the background, then one for the
    // screenshot.
    EXPECT_EQ(log.names,
              (Strings{"UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                       "UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification",
                       "UIApplicationUserDidTakeScreenshotNotification"}));
    EXPECT_STREQ(applicationStateName(UIApplicationState::background), "background");
}

TEST(UIApplication, OpenAnswersOnTheNextTurnAndRecordsTheURL) {
    Harness h;
    std::vector<bool> answers;
    auto settings = Foundation::URL::fromString(UIApplication::openSettingsURLString);
    auto web = Foundation::URL::fromString("https://example.invalid/terms");
    ASSERT_TRUE(settings && web);
    // Stands in for the system's decision: https is accepted and any other scheme, such as that of
    // the settings URL, is refused.
    UIApplication::shared().setURLOpenHandler([](const Foundation::URL& url) { return url.scheme() == "https"; });
    UIApplication::shared().open(*settings, {}, [&](bool ok) { answers.push_back(ok); });
    UIApplication::shared().open(*web, {}, [&](bool ok) { answers.push_back(ok); });
    // Both calls have returned but neither completion has run; they wait on the main queue until
    // it is drained. Callers can therefore rely on open() not calling back into them before it
    // returns.
    EXPECT_TRUE(answers.empty());
    h.queue.queue().drain();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // The refused URL is recorded too: the list holds what was asked for, not what was opened.
    EXPECT_EQ(UIApplication::shared().openedURLs(), (Strings{"app-settings:", "https://example.invalid/terms"}));
}

TEST(UIApplication, BackgroundTasksRunUntilEndedOrExpired) {
    UIApplicationTestScope scope;
    auto& app = UIApplication::shared();
    int expired = 0;
    auto first = app.beginBackgroundTask("upload", [&] { ++expired; });
    // The expiry handler is optional; this task has none.
    auto second = app.beginBackgroundTask("flush");
    EXPECT_NE(first, UIBackgroundTaskInvalid);
    EXPECT_NE(first, second);
    EXPECT_EQ(app.runningBackgroundTasks(), (Strings{"upload", "flush"}));
    app.endBackgroundTask(second);
    app.endBackgroundTask(12345);  // unknown: ignored
    app.expireBackgroundTasks();
    // Just the upload counts: the other task had already ended when time ran out.
    EXPECT_EQ(expired, 1);
    // Ending a task after its expiry is still accepted, and the list is empty afterwards.
    app.endBackgroundTask(first);
    EXPECT_TRUE(app.runningBackgroundTasks().empty());
}

TEST(UIKeyboardSimulator, ShowAndHidePostFramesDurationAndCurveAndTheDidNotificationsAfterTheAnimation) {
    Harness h;
    h.window->makeKeyAndVisible();
    NotificationLog log;
    std::vector<Foundation::AnyValue::Dictionary> infos;
    // A second observer beside the log, because the log keeps names and drops the user info. Its
    // token is held in a variable so that the observation lasts through the test.
    auto token = NotificationCenter::defaultCenter().addObserver(
        UIKeyboardWillShowNotification, [&](const Notification& n) { infos.push_back(*n.userInfo); });
    UIKeyboardSimulator keyboard;
    const CGRect frame(0, 516, 393, 336);
    keyboard.show(frame);
    // An assertion that stops the test, since front() on an empty vector is undefined.
    ASSERT_EQ(infos.size(), 1u);
    const auto& info = infos.front();
    EXPECT_EQ(rectValue(info.at(UIKeyboardFrameEndUserInfoKey)), frame);
    // The keyboard starts just below its final place, at the same size: 516 + 336 = 852.
    EXPECT_EQ(rectValue(info.at(UIKeyboardFrameBeginUserInfoKey)), CGRect(0, 852, 393, 336));
    EXPECT_EQ(info.at(UIKeyboardAnimationDurationUserInfoKey).numberValue(), 0.25);
    EXPECT_EQ(*info.at(UIKeyboardAnimationCurveUserInfoKey).asInteger(), 7);
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(log.names, (Strings{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification"}));
    // The animation lasts 0.25 s, so at 249 ms the did-notification must still be missing; one
    // more millisecond completes it.
    h.advance(249);
    EXPECT_EQ(log.names.size(), 2u);
    h.advance(1);
    EXPECT_EQ(log.names.back(), "UIKeyboardDidShowNotification");

    log.names.clear();
    keyboard.hide();
    // The list below holds one set of hide notifications, so the second call must post nothing.
    keyboard.hide();  // already hidden: nothing
    h.settle();
    EXPECT_EQ(log.names, (Strings{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification",
                                  "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidHideNotification"}));
}

TEST(UIKeyboardSimulator, TheKeyWindowsKeyboardFrameMovesItsKeyboardGuides) {
    Harness h;
    h.window->makeKeyAndVisible();
    const CGFloat height = h.window->bounds().height();
    // The view fills the window, so its coordinates and the window's agree and the field's frame
    // can be compared with window heights directly.
    auto view = std::make_shared<UIView>(h.window->bounds());
    h.window->addSubview(view);
    auto guide = view->keyboardLayoutGuide();
    auto field = std::make_shared<UIView>();
    view->addSubview(field);
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The field's bottom sits on the top of the guide, so its maxY shows where the guide currently
    // is.
    NSLayoutConstraint::activate(
        {field->bottomAnchor().constraint(guide->topAnchor()), field->heightAnchor().constraintEqualToConstant(44)});
    h.window->setContainerSafeAreaInsets({.bottom = 34});

    UIKeyboardSimulator keyboard;
    keyboard.showWithHeight();
    // Called without a height, the keyboard is 336 points high, as wide as the window and flush
    // with its bottom edge.
    EXPECT_EQ(keyboard.frame(), CGRect(0, height - 336, h.window->bounds().width(), 336));
    EXPECT_EQ(h.window->keyboardFrame(), keyboard.frame());
    // The guide has moved, but the field's frame follows at the next layout pass, which this
    // forces.
    view->layoutIfNeeded();
    EXPECT_EQ(field->frame().maxY(), height - 336);

    keyboard.hide();
    // The frame is gone as soon as hide() returns, with no time advanced for the animation.
    EXPECT_EQ(h.window->keyboardFrame(), std::nullopt);
    view->layoutIfNeeded();
    EXPECT_EQ(field->frame().maxY(), height - 34);  // back on the safe area
}

TEST(UIKeyboardSimulator, AKeyboardHiddenBeforeItFinishedShowingNeverSaysItShowed) {
    Harness h;
    h.window->makeKeyAndVisible();
    NotificationLog log;
    UIKeyboardSimulator keyboard;
    keyboard.showWithHeight(300);
    h.advance(100);
    keyboard.hide(0.1);
    // Lets everything still pending run, so a completion left over from the interrupted show would
    // turn up in the log.
    h.settle();
    EXPECT_EQ(log.names, (Strings{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification",
                                  "UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification",
                                  "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidHideNotification"}));
}

// Counts the moves into and out of windows.
class WindowMoveCountingView : public UIView {
public:
    std::vector<bool> moves;  // whether it had a window after each move
    void didMoveToWindow() override { moves.push_back(window() != nullptr); }
};

TEST(UIView, DidMoveToWindowComesWhenTheWindowChangesOnly) {
    Harness h;
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto view = std::make_shared<WindowMoveCountingView>();
    auto inner = std::make_shared<WindowMoveCountingView>();
    // The tree is built before it meets a window, so the inner view can learn of the window only
    // through its ancestors.
    view->addSubview(inner);
    a->addSubview(view);
    EXPECT_TRUE(view->moves.empty());  // no window yet
    h.window->addSubview(a);
    h.window->addSubview(b);
    // One entry although the view is two levels below the window: the news travels down the
    // subtree, once per view.
    EXPECT_EQ(view->moves, std::vector<bool>{true});
    EXPECT_EQ(inner->moves, std::vector<bool>{true});
    // The view changes superview but stays in the same window, so no entry may be added; passing
    // through a windowless state would show up as false, true.
    b->addSubview(view);  // another superview in the same window
    a->bringSubviewToFront(*b);
    EXPECT_EQ(view->moves, std::vector<bool>{true});
    // The view now lives under b, so removing b takes it and its inner view out of the window
    // together.
    b->removeFromSuperview();
    EXPECT_EQ(view->moves, (std::vector<bool>{true, false}));
    EXPECT_EQ(inner->moves, (std::vector<bool>{true, false}));
}

TEST(UIKeyboardSimulator, OnlyBoxedRectanglesReadAsRectangles) {
    // Has the four fields of a rectangle but is an ordinary dictionary; being read as one would
    // let unrelated user info pass for a frame. The string form is refused likewise, and only the
    // value made by boxedRect() comes back.
    Foundation::AnyValue::Dictionary lookalike{{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}};
    EXPECT_EQ(rectValue(Foundation::AnyValue(lookalike)), std::nullopt);
    EXPECT_EQ(rectValue(Foundation::AnyValue("{{0, 0}, {1, 1}}")), std::nullopt);
    EXPECT_EQ(rectValue(boxedRect(CGRect(1, 2, 3, 4))), CGRect(1, 2, 3, 4));
}

}  // namespace
