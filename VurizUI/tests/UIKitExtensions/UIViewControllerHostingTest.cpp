/*
 * These tests cover helpers that work on a view controller: a loading overlay with a delayed close
 * button, browser and presentation presets, a close item, and wrapping a controller as a
 * declarative view. The first group runs mostly in a presentation window, whose clock is advanced
 * by hand and which is settled before results are read. The second group hosts the wrapped view,
 * searches the hosted tree for modifiers, and looks at the controllers that were built. Overlay
 * tests keep the value returned by the show call, since the remove call takes it back.
 */
#include "VurizUI/UIKitExtensions/UIViewControllerHosting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "VurizUI/AssetCatalog.h"
#include "support/PresentationFixture.hpp"

namespace {

using UIKit::Animated;
using UIKit::UIViewController;
namespace HostingExt = VurizUI::UIViewControllerExt;

// The delay is given in seconds and the clock moves in milliseconds, so a delay of 2 ends at 2000.
// Checking at 1999 and again one step later pins the moment exactly.
TEST(CloseableLoadingOverlay, RevealsTheCloseButtonAfterTheDelay) {
    VurizUITest::PresentationWindow w({47, 0, 34, 0});
    int closes = 0;
    auto overlay = HostingExt::showCloseableLoadingOverlay(*w.root, 2, [&] { ++closes; });
    w.root->view()->layoutIfNeeded();
    EXPECT_EQ(overlay.hostingController->parent(), w.root);
    EXPECT_EQ(overlay.hostingController->view()->frame(), w.root->view()->bounds());
    EXPECT_EQ(overlay.closeButton->alpha(), 0);
    EXPECT_EQ(overlay.closeButton->frame(), (CoreGraphics::CGRect{8, 55, 44, 44}));  // 47 + 8
    w.advance(1999);
    EXPECT_EQ(overlay.closeButton->alpha(), 0);
    w.advance(1);
    EXPECT_EQ(overlay.closeButton->alpha(), 1);
    overlay.closeButton->simulateTap();
    EXPECT_EQ(closes, 1);
    HostingExt::removeCloseableLoadingOverlay(*w.root, overlay);
    EXPECT_EQ(overlay.hostingController->parent(), nullptr);
    EXPECT_EQ(overlay.closeButton->superview(), nullptr);
    // Removing takes an optional overlay, so a caller that has none can make the call without
    // checking first.
    HostingExt::removeCloseableLoadingOverlay(*w.root, std::nullopt);
}

TEST(CloseableLoadingOverlay, ShowsTheButtonAtOnceWithoutDelayAndKeepsItTwentyPointsDown) {
    VurizUITest::PresentationWindow w;
    auto overlay = HostingExt::showCloseableLoadingOverlay(*w.root, 0, [] {});
    w.root->view()->layoutIfNeeded();
    EXPECT_EQ(overlay.closeButton->alpha(), 1);
    // With no insets passed to the window, the button does not move up to the 8-point margin that
    // the test above adds to its inset of 47. It stays 20 points down.
    EXPECT_EQ(overlay.closeButton->frame().origin.y, 20);
}

TEST(CloseableLoadingOverlay, RemovedDuringTheDelayNeverShows) {
    VurizUITest::PresentationWindow w;
    auto overlay = HostingExt::showCloseableLoadingOverlay(*w.root, 2, [] {});
    HostingExt::removeCloseableLoadingOverlay(*w.root, overlay);
    w.settle();
    w.advance(1000);
    // The overlay value still holds the button after the removal, so its superview can be read
    // even though the button has left the screen.
    EXPECT_EQ(overlay.closeButton->superview(), nullptr);
}

TEST(CloseableLoadingOverlay, AnEndlessDelayKeepsTheButtonHidden) {
    // Neither delay fits an integer count of clock ticks, and converting such a floating-point
    // value to an integer is undefined in C++. The expected outcome is a button that stays hidden.
    for (double delay : {1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(delay);
        VurizUITest::PresentationWindow w;
        auto overlay = HostingExt::showCloseableLoadingOverlay(*w.root, delay, [] {});
        w.settle();
        EXPECT_EQ(overlay.closeButton->alpha(), 0);
        HostingExt::removeCloseableLoadingOverlay(*w.root, overlay);
    }
}

TEST(UIViewControllerHosting, OpensOnlyWebLinksInTheBrowser) {
    struct LinkCase {
        const char* name;
        const char* url;
        bool opens;
    };
    // SFSafariViewController accepts only http and https addresses, so links with other schemes
    // must be turned away before one is created.
    const LinkCase cases[] = {
        {"https", "https://example.invalid/help", true},
        {"http", "http://example.invalid/help", true},
        {"mail", "mailto:help@example.invalid", false},
        {"custom", "vuriz://lesson", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each link, so a browser presented for an earlier case cannot be taken
        // for this one's.
        VurizUITest::PresentationWindow w;
        HostingExt::openInSafari(*w.root, *Foundation::URL::fromString(c.url), false);
        w.settle();
        // The cast gives null both when nothing is presented and when something other than the
        // browser is, so the links that must not open need no separate check.
        auto browser = std::dynamic_pointer_cast<UIKit::SFSafariViewController>(w.root->presentedViewController());
        EXPECT_EQ(browser != nullptr, c.opens);
        if (browser) { EXPECT_EQ(browser->modalPresentationStyle(), UIKit::UIModalPresentationStyle::fullScreen); }
    }
}

TEST(UIViewControllerHosting, AppliesPresetsByDevice) {
    Dispatch::MainQueueTestScope queue;
    auto screen = std::make_shared<UIViewController>();
    HostingExt::useFormSheetPresentationOnPad(*screen, {500, 600});
    // The device is not a pad at this point, so the form sheet preset must leave both the style
    // and the preferred size untouched.
    EXPECT_NE(screen->modalPresentationStyle(), UIKit::UIModalPresentationStyle::formSheet);
    EXPECT_EQ(screen->preferredContentSize().width, 0);
    HostingExt::useFullScreenPresentationOnPhone(*screen);
    EXPECT_EQ(screen->modalPresentationStyle(), UIKit::UIModalPresentationStyle::fullScreen);
    {
        // Makes the device a pad until the end of this block only. The same call that did nothing
        // above now sets the style and the width of 500.
        UIKit::ScopedUserInterfaceIdiom pad(UIKit::UIUserInterfaceIdiom::pad);
        HostingExt::useFormSheetPresentationOnPad(*screen, {500, 600});
        EXPECT_EQ(screen->modalPresentationStyle(), UIKit::UIModalPresentationStyle::formSheet);
        EXPECT_EQ(screen->preferredContentSize().width, 500);
    }
    auto cover = std::make_shared<UIViewController>();
    HostingExt::useFullScreenPresentation(*cover);
    // A full-screen controller has no sheet to carry a grabber, so the request has no effect and
    // reads back as false.
    HostingExt::setPrefersGrabberVisible(*cover, true);
    EXPECT_FALSE(HostingExt::prefersGrabberVisible(*cover));
}

TEST(UIViewControllerHosting, AddsACloseItemThatDismisses) {
    VurizUITest::PresentationWindow w;
    auto screen = std::make_shared<UIViewController>();
    // The screen has to be presented before the checks below: its window scene comes from the
    // presenting window, and the close action needs something to dismiss.
    w.root->present(screen, Animated::no);
    HostingExt::addCloseButton(*screen);
    auto item = screen->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->style(), UIKit::UIBarButtonItemStyle::plain);
    ASSERT_TRUE(item->image().has_value());
    EXPECT_EQ(item->image()->size(), VurizUI::ImageResource::closeIcon().uiImage().size());
    EXPECT_EQ(item->title(), std::nullopt);
    EXPECT_EQ(item->tintColor(), UIKit::UIColor::secondaryLabel());
    EXPECT_EQ(HostingExt::windowScene(*screen), w.scene);
    // Calls the action directly instead of tapping the item, so this checks the dismissal and not
    // the wiring of the item to it.
    HostingExt::viz_closeButtonTapped(*screen);
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

}  // namespace

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Returns the modifier `M` anywhere in the hosted tree, or null.
template <class M>
const M* hostedModifier(const ViewHost& host) {
    // The lookup runs twice: once as the test inside find, and once more on the match to get the
    // pointer. The callers keep the host alive while they use the result.
    const auto ref = host.root().find([](const ViewRef& r) { return r.template modifier<M>() != nullptr; });
    return ref ? ref->template modifier<M>() : nullptr;
}

TEST(UIViewControllerAsView, TitlesTheViewAndBuildsTheControllerOnce) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        const char* name;
        std::optional<std::string> title;
        bool large;
        std::string expectedTitle;
        TitleDisplayMode expectedMode;
    };
    // A missing title is expected as an empty title and not as a missing modifier, so both cases
    // find a NavigationTitleModifier.
    const Case cases[] = {
        {"untitledInline", std::nullopt, false, "", TitleDisplayMode::inlineTitle},
        {"titledLarge", std::string("Settings"), true, "Settings", TitleDisplayMode::large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<UIKit::UIViewController>();
        ViewHost host(
            UIViewControllerExt::asView(screen, SafeAreaRegions::container(), EdgeSet::top(), c.title, c.large),
            {.proposal = {320, 480}});
        ASSERT_NE(hostedModifier<NavigationTitleModifier>(host), nullptr);
        EXPECT_EQ(hostedModifier<NavigationTitleModifier>(host)->title, c.expectedTitle);
        EXPECT_EQ(hostedModifier<TitleDisplayModeModifier>(host)->mode, c.expectedMode);
        const auto* ignores = hostedModifier<IgnoresSafeAreaModifier>(host);
        // The pointer is null when the tree has no such modifier, and the next line reads through
        // it.
        ASSERT_NE(ignores, nullptr);
        EXPECT_EQ(ignores->edges, EdgeSet::top());
        // Hosting the view is what loads the controller's own view, as nothing else in the test
        // touches it.
        EXPECT_TRUE(screen->isViewLoaded());
    }
}

TEST(UIViewControllerAsView, ARepresentationBuildsItsControllerOnceAcrossEvaluations) {
    Dispatch::MainQueueTestScope scope;
    // Declared before the host because the build closure holds a reference to it and may run for
    // as long as the host lives.
    int builds = 0;
    auto screen = std::make_shared<UIKit::UIViewController>();
    // Every call gives a new view value with its own closure, while all closures share one counter
    // and one controller.
    const auto make = [&] {
        return View(UIViewControllerRepresentationView{.build = [&builds, screen] {
            ++builds;
            return screen;
        }});
    };
    ViewHost host(make(), {.proposal = {320, 480}});
    // Replaces the root with a second, separately made value of the same kind. The host should
    // keep the controller it already has, so a count of 2 would mean it was built again.
    host.setRootView(make());
    scope.queue().runUntilIdle();
    EXPECT_EQ(builds, 1);
}

TEST(UIViewControllerAsView, ARepresentationWithNoControllerToShowShowsAnEmptyOne) {
    Dispatch::MainQueueTestScope scope;
    const struct {
        const char* name;
        // The two ways of having no controller: an empty function, which would throw if called,
        // and a function that returns null. Both must end in a single child with an empty view
        // that fills the host.
        std::function<std::shared_ptr<UIViewController>()> build;
    } cases[] = {{"no build", nullptr}, {"build gives none", [] { return std::shared_ptr<UIViewController>(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hosting =
            std::make_shared<UIHostingController>(View(UIViewControllerRepresentationView{.build = c.build}));
        // There is no window here to size the view or lay it out, so the test does both itself
        // before it looks for the child.
        hosting->view()->setFrame({0, 0, 320, 480});
        hosting->view()->layoutIfNeeded();
        scope.queue().runUntilIdle();
        ASSERT_EQ(hosting->children().size(), 1u);
        const auto& shown = hosting->children().front()->view();
        EXPECT_TRUE(shown->subviews().empty());
        EXPECT_EQ(shown->superview(), hosting->view());
        EXPECT_EQ(shown->frame(), (CoreGraphics::CGRect{0, 0, 320, 480}));
    }
}

TEST(UIViewControllerAsView, APushedPreviewShowsTheScreenAboveAPlainRoot) {
    Dispatch::MainQueueTestScope scope;
    auto screen = std::make_shared<UIKit::UIViewController>();
    ViewHost pushed(UIViewControllerExt::previewPushedInNavigationController(screen), {.proposal = {320, 480}});
    auto navigation = screen->navigationController();
    ASSERT_NE(navigation, nullptr);
    // One entry for the plain root and one for the screen. The last entry is the top of the stack,
    // so the screen is the one on show.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->viewControllers().back(), screen);
    EXPECT_EQ(hostedModifier<TitleDisplayModeModifier>(pushed)->mode, TitleDisplayMode::large);
    EXPECT_EQ(hostedModifier<NavigationTitleModifier>(pushed)->title, "");

    auto root = std::make_shared<UIKit::UIViewController>();
    // The variant without a push makes the given controller the root itself, so the stack holds
    // one entry instead of two.
    ViewHost rooted(UIViewControllerExt::previewInNavigationController(root), {.proposal = {320, 480}});
    ASSERT_NE(root->navigationController(), nullptr);
    EXPECT_EQ(root->navigationController()->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace VurizUI
