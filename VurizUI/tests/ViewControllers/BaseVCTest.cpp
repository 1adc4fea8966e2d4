/*
 * Puts small BaseVC subclasses through loading, showing, covering, hiding and release, and checks
 * what they log and report. A window harness drives the screens, while a shared mock collects
 * lifecycle starts, leaves and screenshot events, and a shared string log collects the hooks in
 * call order. Tests act first, let the harness settle, then read the mock or the log. Application
 * state, notifications and screenshots go through process-wide shared objects, so the tests set or
 * trigger them explicitly before checking.
 */
#include "VurizUI/ViewControllers/BaseVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "UIKit/UIApplication.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizLocalization/NotificationNameExt.h"
#include "support/CapturedLog.hpp"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using Foundation::AnyValue;
using UIKit::Animated;
using UIKit::UIStatusBarStyle;

// A screen that records its hooks in the order they run, in a log the test may share between screens.
class RecordingScreen : public BaseVC {
public:
    RecordingScreen(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                    std::shared_ptr<std::vector<std::string>> log)
        : BaseVC(std::move(analytics)), log_(std::move(log)) {}

    // The entry is written before the base call, so whatever BaseVC calls from its own viewDidLoad
    // lands after "load" in the log.
    void viewDidLoad() override {
        log_->push_back("load");
        BaseVC::viewDidLoad();
    }
    // This hook and the three below do not call the base versions. The log therefore shows when
    // BaseVC calls them, not what its defaults do.
    void languageDidChange() override { log_->push_back("language"); }
    void viewWillAppearForFirstTime(Animated) override { log_->push_back("firstWillAppear"); }
    void viewDidLayoutSubviewsForFirstTime() override { log_->push_back("firstLayout"); }
    void viewDidAppearForFirstTime(Animated) override { log_->push_back("firstDidAppear"); }

private:
    std::shared_ptr<std::vector<std::string>> log_;
};

// A screen reported under a fixed analytics name.
class NamedScreen : public BaseVC {
public:
    using BaseVC::BaseVC;
    // The name differs from the class name, so a test can tell which of the two reached analytics.
    std::string screenName() const override { return "Info Message"; }
};

// A subclass of a screen, inheriting its constructor.
class ChildScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
};

class BaseVCTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the mock and the log and destroyed after them.
    Testing::WindowHarness harness;
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

    // Gives one name per recorded start, in order and with repeats kept, so a screen shown twice
    // appears twice.
    std::vector<std::string> lifecycleNames() const {
        std::vector<std::string> names;
        for (const auto& screen : analytics->trackedLifecycleScreens()) names.push_back(screen.name);
        return names;
    }
    // Besides collecting names, this fails the running test if an event other than a screenshot
    // was tracked. An event without parameters becomes "?", which keeps one entry per event and
    // makes the later comparison fail readably.
    std::vector<std::string> screenshotScreens() const {
        std::vector<std::string> names;
        for (const auto& event : analytics->trackedEvents()) {
            EXPECT_EQ(event.event.name(), "Screenshot Captured");
            const auto* name = event.parameters ? event.parameters->at("screenName").asString() : nullptr;
            names.push_back(name ? *name : "?");
        }
        return names;
    }
    // Settling here means callers can read the mock straight after the call.
    void screenshot() {
        UIKit::UIApplication::shared().simulateScreenshot();
        harness.settle();
    }
};

TEST_F(BaseVCTest, FirstDisplayRunsLoadLanguageAndTheFirstTimeHooksInOrder) {
    auto screen = std::make_shared<RecordingScreen>(analytics, log);
    // The window is made visible before it has a root, so setting the root is what starts the
    // whole first display.
    harness.window->makeKeyAndVisible();
    harness.window->setRootViewController(screen);
    harness.settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"load", "language", "firstWillAppear", "firstLayout", "firstDidAppear"}));
    // The two flags have opposite senses: viewFirstAppearance turns false once the first
    // appearance is over, while firstLayoutFinished turns true.
    EXPECT_FALSE(screen->viewFirstAppearance());
    EXPECT_TRUE(screen->firstLayoutFinished());
}

TEST_F(BaseVCTest, ShowHideShowReportsTwoStartsOneLeaveAndRunsTheFirstTimeHooksOnce) {
    auto screen = std::make_shared<RecordingScreen>(analytics, log);
    harness.show(screen);
    harness.settle();
    auto cover = std::make_shared<UIKit::UIViewController>();
    // A full-screen cover takes the presenting view off screen, so the screen below really
    // disappears and later reappears. A sheet would leave it in place and give no leave to count.
    cover->setModalPresentationStyle(UIKit::UIModalPresentationStyle::fullScreen);
    screen->present(cover, Animated::no);
    harness.settle();
    // Called on the presenter, this dismisses the cover and brings the screen back, which gives
    // the second start.
    screen->dismiss(Animated::no);
    harness.settle();

    EXPECT_EQ(lifecycleNames(), (std::vector<std::string>{"RecordingScreen", "RecordingScreen"}));
    EXPECT_EQ(analytics->leftLifecycleScreens(), std::vector<std::string>{"RecordingScreen"});
    EXPECT_EQ(std::count(log->begin(), log->end(), "firstWillAppear"), 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "firstDidAppear"), 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "firstLayout"), 1);
}

TEST_F(BaseVCTest, ScreenPropertiesCarryTheApplicationStateAndTheScreenName) {
    struct Case {
        const char* name;
        UIKit::UIApplicationState state;
        const char* expected;
    };
    const Case cases[] = {{"active", UIKit::UIApplicationState::active, "active"},
                          {"inactive", UIKit::UIApplicationState::inactive, "inactive"},
                          {"background", UIKit::UIApplicationState::background, "background"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIKit::UIApplication::shared().setApplicationState(c.state);
        EXPECT_EQ(makeScreenAnalyticsProperties("Home"),
                  (VurizAnalytics::AnalyticsParameters{{"applicationState", AnyValue(c.expected)},
                                                       {"screen", AnyValue("Home")}}));
    }
    // The table already ends on background; setting it again keeps this half independent of the
    // order of the cases. It must precede the show, because the first start report is the one
    // compared.
    UIKit::UIApplication::shared().setApplicationState(UIKit::UIApplicationState::background);
    auto screen = std::make_shared<NamedScreen>(analytics);
    harness.show(screen);
    harness.settle();
    // Stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(analytics->trackedLifecycleScreens().empty());
    EXPECT_EQ(analytics->trackedLifecycleScreens().front().parameters,
              (VurizAnalytics::AnalyticsParameters{{"applicationState", AnyValue("background")},
                                                   {"screen", AnyValue("Info Message")}}));
}

TEST_F(BaseVCTest, AnOverriddenScreenNameIsUsedOnAppearDisappearAndScreenshot) {
    auto screen = std::make_shared<NamedScreen>(analytics);
    // controllerName still gives the class name, so the override of screenName changes the
    // reported name alone.
    EXPECT_EQ(screen->controllerName(), "NamedScreen");
    harness.show(screen);
    harness.settle();
    screenshot();
    // Replacing the root takes the screen out of the window and produces the leave. It comes after
    // the screenshot, which needs the screen to be showing.
    harness.window->setRootViewController(std::make_shared<UIKit::UIViewController>());
    harness.settle();
    EXPECT_EQ(lifecycleNames(), std::vector<std::string>{"Info Message"});
    EXPECT_EQ(analytics->leftLifecycleScreens(), std::vector<std::string>{"Info Message"});
    EXPECT_EQ(screenshotScreens(), std::vector<std::string>{"Info Message"});
}

TEST_F(BaseVCTest, AScreenshotIsReportedOnlyByThePresentedScreen) {
    auto below = std::make_shared<NamedScreen>(analytics);
    // Both screens report to the same mock, so a report from the lower one would add "Info
    // Message" to the list and fail the comparison.
    auto above = std::make_shared<RecordingScreen>(analytics, log);
    harness.show(below);
    harness.settle();
    below->present(above, Animated::no);
    harness.settle();
    screenshot();
    EXPECT_EQ(screenshotScreens(), std::vector<std::string>{"RecordingScreen"});
}

TEST_F(BaseVCTest, AScreenshotOfALoadedScreenOutsideAWindowReportsNothing) {
    auto screen = std::make_shared<NamedScreen>(analytics);
    // Loads the view without a window, so the screen is set up but not showing when the screenshot
    // arrives.
    screen->loadViewIfNeeded();
    screenshot();
    EXPECT_TRUE(analytics->trackedEvents().empty());
}

TEST_F(BaseVCTest, ALanguageChangeReachesEachLoadedScreenOnce) {
    auto loaded = std::make_shared<RecordingScreen>(analytics, log);
    // Its own log keeps this screen out of the comparison below. What is checked for it is that
    // the notification does not force its view to load.
    auto notLoaded = std::make_shared<RecordingScreen>(analytics, std::make_shared<std::vector<std::string>>());
    loaded->loadViewIfNeeded();
    // Loading has already written entries, so they are dropped to leave just those caused by the
    // notification.
    log->clear();
    Foundation::NotificationCenter::defaultCenter().post(
        VurizLocalization::NotificationNameExt::applicationLanguageDidChange());
    // Read directly after the post with no settling between, so the hook has to run synchronously.
    EXPECT_EQ(*log, std::vector<std::string>{"language"});
    EXPECT_FALSE(notLoaded->isViewLoaded());
}

TEST_F(BaseVCTest, TheStatusBarIsAskedForOnlyWhenInAWindowAndTheStyleDiffers) {
    auto screen = std::make_shared<NamedScreen>(analytics);
    const auto& bar = harness.scene->statusBarManager();
    screen->setStatusBarStyle(UIStatusBarStyle::lightContent);  // not loaded: nothing asked
    EXPECT_EQ(screen->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    harness.show(screen);
    harness.settle();
    EXPECT_EQ(bar.statusBarStyle(), UIStatusBarStyle::lightContent);  // the first will-appear asked

    // Showing the screen has already moved the counter, so the checks compare against a baseline
    // instead of a fixed number.
    int before = bar.updateCount();
    screen->setStatusBarStyle(UIStatusBarStyle::lightContent);  // the bar shows it already
    EXPECT_EQ(bar.updateCount(), before);
    screen->setStatusBarStyle(UIStatusBarStyle::darkContent);
    EXPECT_EQ(bar.updateCount(), before + 1);
    EXPECT_EQ(bar.statusBarStyle(), UIStatusBarStyle::darkContent);

    auto outside = std::make_shared<NamedScreen>(analytics);
    outside->loadViewIfNeeded();
    // The baseline is read again because the change to dark content raised the counter by one.
    before = bar.updateCount();
    // The bar shows dark content at this point, so the styles do differ and the missing window is
    // the one thing that can hold the request back.
    outside->setStatusBarStyle(UIStatusBarStyle::lightContent);  // loaded, in no window
    EXPECT_EQ(bar.updateCount(), before);
}

TEST_F(BaseVCTest, MemoryWarningsAndDeallocationAreLogged) {
    VurizUITest::CapturedLog captured(harness.queue);
    auto screen = std::make_shared<NamedScreen>(analytics);
    screen->loadViewIfNeeded();
    screen->didReceiveMemoryWarning();
    EXPECT_EQ(captured.linesContaining("😱 didReceiveMemoryWarning: NamedScreen").size(), 1u);
    // Releases the sole reference, so the destructor runs here, while the log is still being
    // captured.
    screen.reset();
    // The searched text stops at "0x" because the address after it changes from run to run.
    const auto deinit = captured.linesContaining("🗑 deinit: <VurizUI.NamedScreen: 0x");
    EXPECT_EQ(deinit.size(), 1u);
}

TEST_F(BaseVCTest, DeallocationNamesTheScreensOwnClassLoadedOrNot) {
    struct Case {
        const char* name;
        // The closures read the fixture's mock and log through this, and each case builds a fresh
        // screen when called.
        std::function<std::shared_ptr<BaseVC>()> make;
        bool load;
        const char* logged;
    };
    const Case cases[] = {
        {"neverLoaded", [this] { return std::make_shared<RecordingScreen>(analytics, log); }, false,
         "🗑 deinit: <VurizUI.RecordingScreen: 0x"},
        {"loaded", [this] { return std::make_shared<RecordingScreen>(analytics, log); }, true,
         "🗑 deinit: <VurizUI.RecordingScreen: 0x"},
        {"subclassLoaded", [this] { return std::make_shared<ChildScreen>(analytics, log); }, true,
         "🗑 deinit: <VurizUI.ChildScreen: 0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case keeps the count at one; a shared one would add up the lines of
        // earlier cases.
        VurizUITest::CapturedLog captured(harness.queue);
        auto screen = c.make();
        if (c.load) screen->loadViewIfNeeded();
        screen.reset();
        EXPECT_EQ(captured.linesContaining(c.logged).size(), 1u);
        // While a base-class destructor runs, the object's dynamic type is already the base, so a
        // class name looked up there would read BaseVC. This check rules that out.
        EXPECT_TRUE(captured.linesContaining("VurizUI.BaseVC").empty());
    }
}

TEST_F(BaseVCTest, AScreenWithoutAnAnalyticsServiceShowsAndHidesWithoutReporting) {
    // A null service has to survive appearing, a screenshot and disappearing, the three moments at
    // which a screen reports.
    auto screen = std::make_shared<NamedScreen>(nullptr);
    harness.show(screen);
    screenshot();
    harness.window->setRootViewController(nullptr);
    harness.settle();
    EXPECT_TRUE(analytics->trackedLifecycleScreens().empty());
}

TEST(BaseVCDeathTest, MakingAScreenFromACoderAloneStops) {
    // The statement runs in a child process, and the text is matched against what that process
    // writes to its error output before it dies.
    EXPECT_DEATH(BaseVC{UIKit::NSCoder{}}, "Use the designated initializer");
}

}  // namespace
}  // namespace VurizUI
