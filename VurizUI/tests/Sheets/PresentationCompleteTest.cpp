/*
 * Tests the modifier that runs an action once the presentation holding its content has finished
 * its transition. The first fixture presents a hosting controller from a root controller in a
 * window; the derived one drives the view framework's own sheets and full-screen covers through a
 * PresentationHost. Both write to one log, "appear" on insertion and the action's name on
 * completion, so its order and counts show when and how often the action ran. Time is simulated:
 * running the queue performs layout, and advancing the scheduler by the transition's duration lets
 * it end.
 */
#include "VurizUI/Sheets/PresentationComplete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/UIHostingController.h"
#include "UIKit/UIColor.h"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

class PresentationCompleteTest : public ::testing::Test {
protected:
    Testing::WindowHarness harness;
    std::shared_ptr<UIKit::UIViewController> root = std::make_shared<UIKit::UIViewController>();
    std::vector<std::string> log;

    // Settling here finishes the root's own appearance before a test presents something from it.
    PresentationCompleteTest() {
        harness.show(root);
        harness.settle();
    }

    // A screen that writes down when it is inserted and when its presentation completed (as `name`).
    View reportingScreen(const std::string& name = "complete") {
        // The name is copied into the action, so an action made earlier keeps its own name when a
        // later screen is given another.
        return ViewExt::onPresentationComplete(View(Color::blue()).onAppear([this] { log.push_back("appear"); }),
                                               [this, name] { log.push_back(name); });
    }
    // Returns with the transition over, so the log already holds "appear" and "complete" when a
    // test goes on.
    std::shared_ptr<UIHostingController> presentedScreen() {
        auto screen = std::make_shared<UIHostingController>(reportingScreen());
        root->present(screen, UIKit::Animated::yes);
        harness.queue.queue().runUntilIdle();  // the first layout pass, while the sheet slides in
        harness.settle();
        return screen;
    }
    // The reporting controller behind the screen's content.
    static std::shared_ptr<UIKit::UIViewController> reporterOf(UIHostingController& screen) {
        // Null when the content has added no child controller, which is why callers assert the
        // result before using it.
        return screen.children().empty() ? nullptr : screen.children().front();
    }
};

TEST_F(PresentationCompleteTest, RunsWhenTheSheetsTransitionHasEndedNotWhenTheContentIsInserted) {
    auto screen = std::make_shared<UIHostingController>(reportingScreen());
    screen->setModalPresentationStyle(UIKit::UIModalPresentationStyle::pageSheet);
    root->present(screen, UIKit::Animated::yes);
    harness.queue.queue().runUntilIdle();
    // The queue has run but the clock has not moved, so the content is inserted while the
    // transition is still under way.
    EXPECT_EQ(log, std::vector<std::string>{"appear"}) << "the sheet is still sliding in";
    const auto reporter = reporterOf(*screen);
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(reporter->appearanceState(), UIKit::UIViewControllerAppearanceState::appearing);

    // Advancing by exactly the default duration ends the transition; the queue must then run for
    // the completion to arrive.
    harness.queue.scheduler().advance(UIKit::UIViewController::kDefaultTransitionDuration);
    harness.queue.queue().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "complete"}));

    // Layout passes and re-evaluations are not appearances.
    screen->view()->setNeedsLayout();
    screen->view()->layoutIfNeeded();
    screen->setRootView(reportingScreen());
    harness.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "complete"}));
    // Still one child: evaluating the content again keeps the existing reporter instead of adding
    // a second.
    EXPECT_EQ(screen->children().size(), 1U);
}

TEST_F(PresentationCompleteTest, AFullScreenCoverDismissedRunsItAgainAPageSheetDoesNot) {
    // One run belongs to the screen's own presentation. A full-screen cover takes the screen's
    // view out of the window, so its dismissal makes the screen appear again and gives the second
    // run; a page sheet leaves the view in place.
    const struct {
        UIKit::UIModalPresentationStyle coverStyle;
        int runs;
    } cases[] = {{UIKit::UIModalPresentationStyle::fullScreen, 2}, {UIKit::UIModalPresentationStyle::pageSheet, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.coverStyle));
        // The cases share the log, so it is emptied to make the count below belong to this case
        // alone.
        log.clear();
        auto screen = presentedScreen();
        auto cover = std::make_shared<UIKit::UIViewController>();
        cover->setModalPresentationStyle(c.coverStyle);
        screen->present(cover, UIKit::Animated::yes);
        harness.settle();
        cover->dismiss(UIKit::Animated::yes);
        harness.settle();
        EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), c.runs);
        // Frees the root for the next case, which presents a new screen from it.
        root->dismiss(UIKit::Animated::no);
        harness.settle();
    }
}

TEST_F(PresentationCompleteTest, TheLatestActionIsTheOneThatRuns) {
    auto screen = presentedScreen();
    // The new content replaces the action without running it. The presentation before had already
    // logged "complete", so "second" appears only after the cover below is dismissed.
    screen->setRootView(reportingScreen("second"));
    harness.settle();
    auto cover = std::make_shared<UIKit::UIViewController>();
    cover->setModalPresentationStyle(UIKit::UIModalPresentationStyle::fullScreen);
    screen->present(cover, UIKit::Animated::no);
    cover->dismiss(UIKit::Animated::no);
    harness.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "complete", "second"}));
}

TEST_F(PresentationCompleteTest, TheReporterIsAnInvisibleChildThatTakesNoTouchesAndLeavesWithTheView) {
    auto screen = presentedScreen();
    // This shared pointer keeps the reporter and its view alive after the content drops them, so
    // the last checks can still read their state.
    const auto reporter = reporterOf(*screen);
    ASSERT_NE(reporter, nullptr);
    const auto& reporterView = reporter->view();
    EXPECT_EQ(reporterView->superview(), screen->view());
    EXPECT_EQ(reporterView->window(), harness.window);
    EXPECT_EQ(reporterView->frame(), screen->view()->bounds()) << "it takes the frame of the view it is behind";
    EXPECT_EQ(reporterView->backgroundColor(), UIKit::UIColor::clear());
    // The point lies inside both views, so the hit test would find the reporter's view if it took
    // touches.
    const UIKit::CGPoint middle{reporterView->frame().midX(), reporterView->frame().midY()};
    EXPECT_EQ(screen->view()->hitTest(middle), screen->view()) << "a touch goes to what lies behind";

    // Content without the modifier replaces the old one, so the reporter must leave the controller
    // hierarchy and the view hierarchy and be told that it disappeared.
    screen->setRootView(Text("other"));
    harness.settle();
    EXPECT_TRUE(screen->children().empty());
    EXPECT_EQ(reporterView->superview(), nullptr);
    EXPECT_EQ(reporter->appearanceState(), UIKit::UIViewControllerAppearanceState::disappeared);
}

// The same reporter inside the view framework's own presentations: a screen presents the reporting
// content as a sheet or a full-screen cover, and that content presents another layer over itself.
class PresentationCompleteDeclarativeTest : public PresentationCompleteTest {
protected:
    bool shown = false;
    bool overShown = false;
    PresentationKind kind = PresentationKind::sheet;
    PresentationKind overKind = PresentationKind::fullScreenCover;
    std::string name = "complete";

    static View presenting(View view, PresentationKind k, Binding<bool> binding, std::function<View()> content) {
        return k == PresentationKind::fullScreenCover ? view.fullScreenCover(binding, nullptr, std::move(content))
                                                      : view.sheet(binding, nullptr, std::move(content));
    }
    // The binding refers to the flag itself, so a dismissal by the framework writes to the
    // fixture, and the flag must outlive the views that hold the binding.
    Binding<bool> flag(bool& value) {
        return Binding<bool>([&value] { return value; }, [&value](bool v) { value = v; });
    }
    // The kind is read when this method runs, but overKind and the name are read when the sheet's
    // content is built. A new kind therefore needs a new host, while a new name is picked up by
    // the next update.
    View screenView() {
        return presenting(Color::white(), kind, flag(shown), [this] {
            return presenting(reportingScreen(name), overKind, flag(overShown), [] { return View(Text("over")); });
        });
    }
    // Declared after the flags, kinds and name because screenView() reads or refers to them during
    // initialisation. Members are destroyed in reverse order, so the host also goes before the
    // flags its bindings refer to.
    std::unique_ptr<PresentationHost> host = std::make_unique<PresentationHost>(screenView(), options());
    static ViewHost::Options options() {
        ViewHost::Options o;
        o.proposal = {390, 844};
        return o;
    }
    // The flags are plain booleans that announce nothing, so the root host and then the layers'
    // hosts are updated by hand. The loop reads the size at each step, so it holds when an update
    // changes the list of layers.
    void set(bool& value, bool v) {
        value = v;
        host->update();
        for (std::size_t i = 0; i < host->layers().size(); ++i) host->layers()[i].host->update();
    }
    // Counts under the current name, so runs logged under an earlier name are left out.
    long completions() const { return std::count(log.begin(), log.end(), name); }
};

TEST_F(PresentationCompleteDeclarativeTest, RunsWhenTheLayersTransitionHasEndedNotWhenTheContentIsInserted) {
    for (const PresentationKind k : {PresentationKind::sheet, PresentationKind::fullScreenCover}) {
        SCOPED_TRACE(presentationKindName(k));
        log.clear();
        kind = k;
        // Replaces the host so that the sheet or cover is built with the kind just set.
        host = std::make_unique<PresentationHost>(screenView(), options());
        set(shown, true);
        harness.queue.queue().runUntilIdle();
        EXPECT_EQ(log, std::vector<std::string>{"appear"}) << "the layer is still coming in";
        harness.queue.scheduler().advance(UIKit::UIViewController::kDefaultTransitionDuration);
        harness.queue.queue().runUntilIdle();
        EXPECT_EQ(log, (std::vector<std::string>{"appear", "complete"}));
        set(shown, false);
        harness.settle();
        EXPECT_EQ(completions(), 1) << "dismissing the layer runs nothing";
    }
}

TEST_F(PresentationCompleteDeclarativeTest, AFullScreenCoverOverItDismissedRunsItAgainASheetDoesNot) {
    const struct {
        PresentationKind over;
        long runs;
    } cases[] = {{PresentationKind::fullScreenCover, 2}, {PresentationKind::sheet, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(presentationKindName(c.over));
        log.clear();
        overKind = c.over;
        host = std::make_unique<PresentationHost>(screenView(), options());
        set(shown, true);
        harness.settle();
        set(overShown, true);
        harness.settle();
        // Two layers, the reporting content and the one over it, prove that the second
        // presentation took place before its dismissal is tested.
        ASSERT_EQ(host->layers().size(), 2U);
        EXPECT_EQ(completions(), 1);
        set(overShown, false);
        harness.settle();
        EXPECT_EQ(completions(), c.runs);
        set(shown, false);
        harness.settle();
    }
}

TEST_F(PresentationCompleteDeclarativeTest, TheLatestActionIsTheOneThatRuns) {
    set(shown, true);
    harness.settle();
    // Changed while the first layer is up: the update inside the next set() hands over the new
    // action. The default overKind is a full-screen cover, so dismissing it runs that action and
    // logs "second".
    name = "second";
    set(overShown, true);
    harness.settle();
    set(overShown, false);
    harness.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "complete", "second"}));
}

}  // namespace
}  // namespace VurizUI
