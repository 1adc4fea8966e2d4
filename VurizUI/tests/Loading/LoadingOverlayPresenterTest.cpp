/*
 * Drives the overlay presenter through show and hide with a manual clock and a test main queue, so
 * no test waits for real time. A show adds a container to the host at once and turns loading on in
 * the next queue turn. A hide turns loading off at once, moves the presentation to the fading list
 * and removes its container 150 ms later. Tests keep the presentation from current() before
 * hiding, because the presenter drops it from there straight away.
 */
#include "VurizUI/Loading/LoadingOverlayPresenter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "VurizUI/Loading/LoadingOverlay.h"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;
using Presentation = LoadingOverlayPresenter::Presentation;

class LoadingOverlayPresenterTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the queue scope outlives the clock, the views and the
    // presenter below.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<Dispatch::ManualScheduler> clock = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<UIKit::UIView> host = std::make_shared<UIKit::UIView>(CoreGraphics::CGRect{0, 0, 320, 480});
    std::shared_ptr<UIKit::UIView> defaultHost;
    // The closure reads defaultHost when it is called, not when the presenter is made, so a test
    // can supply a default host later. Until then it yields null.
    std::shared_ptr<LoadingOverlayPresenter> presenter =
        LoadingOverlayPresenter::make(clock, [this] { return defaultHost; });

    bool inHost(const std::shared_ptr<Presentation>& p) const { return p && p->container()->superview() == host; }
    // Moves the clock first and drains the main queue second, so that work which the clock hands
    // to the queue has also run by the time this returns.
    void advance(Dispatch::Duration by) {
        clock->advance(by);
        scope.queue().runUntilIdle();
    }
};

TEST_F(LoadingOverlayPresenterTest, HideWithNothingShowingDoesNothing) {
    presenter->hide();
    presenter->hide();
    EXPECT_FALSE(presenter->current());
    EXPECT_TRUE(presenter->fadingOut().empty());
}

TEST_F(LoadingOverlayPresenterTest, ShowsOnTopAndTurnsLoadingOnAtTheNextTurn) {
    host->addSubview(std::make_shared<UIKit::UIView>());
    presenter->show(host);
    auto shown = presenter->current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(host->subviews().back(), shown->container());
    EXPECT_EQ(shown->container()->frame(), host->bounds());
    // Loading is still off in the turn that added the container. The overlay thus exists in its
    // off state before it is switched on.
    EXPECT_FALSE(shown->model()->isLoading.get());
    scope.queue().runUntilIdle();
    EXPECT_TRUE(shown->model()->isLoading.get());
}

TEST_F(LoadingOverlayPresenterTest, HideFadesAndRemovesAfterTheClockMovesOnePointOneFiveSeconds) {
    presenter->show(host);
    scope.queue().runUntilIdle();
    auto shown = presenter->current();
    presenter->hide();
    EXPECT_FALSE(presenter->current());
    EXPECT_FALSE(shown->model()->isLoading.get());
    ASSERT_EQ(presenter->fadingOut().size(), 1u);
    // One millisecond short of the delay the container must still be there; the next step reaches
    // 149 + 1 = 150 and removes it.
    advance(149ms);
    EXPECT_TRUE(inHost(shown));
    EXPECT_EQ(presenter->fadingOut().size(), 1u);
    advance(1ms);
    EXPECT_FALSE(inHost(shown));
    EXPECT_TRUE(presenter->fadingOut().empty());
}

TEST_F(LoadingOverlayPresenterTest, TouchesReachTheHostAsSoonAsTheOverlayHides) {
    auto button = std::make_shared<UIKit::UIView>(CoreGraphics::CGRect{10, 10, 100, 40});
    host->addSubview(button);
    EXPECT_EQ(host->hitTest({20, 20}), button);
    presenter->show(host);
    scope.queue().runUntilIdle();
    auto taken = host->hitTest({20, 20});
    ASSERT_TRUE(taken);
    EXPECT_NE(taken, button);  // the container (or the overlay inside it) takes the touch
    presenter->hide();
    // The container is still a subview of the host at this moment, so it has to let touches
    // through by itself.
    EXPECT_EQ(host->hitTest({20, 20}), button);  // while the overlay is still fading
    EXPECT_EQ(presenter->fadingOut().size(), 1u);
}

TEST_F(LoadingOverlayPresenterTest, ANewShowClearsTheShowingAndFadingOverlaysAtOnce) {
    presenter->show(host);
    scope.queue().runUntilIdle();
    auto first = presenter->current();
    presenter->hide();
    // Stops 50 ms into the 150 ms fade, so the first overlay's removal is still pending when the
    // next show arrives.
    advance(50ms);
    presenter->show(host);
    auto second = presenter->current();
    EXPECT_FALSE(inHost(first));
    EXPECT_TRUE(presenter->fadingOut().empty());
    presenter->show(host);  // replaces the showing one without a fade
    EXPECT_FALSE(inHost(second));
    auto third = presenter->current();
    // One second is well past the pending delay. The third overlay must survive it, and the queue
    // turn also switches its loading on.
    advance(1s);  // the cancelled removal finds nothing to do
    EXPECT_TRUE(inHost(third));
    EXPECT_EQ(host->subviews().size(), 1u);
    EXPECT_FALSE(second->model()->isLoading.get());  // replaced before its turn came
    EXPECT_TRUE(third->model()->isLoading.get());
}

TEST_F(LoadingOverlayPresenterTest, WithoutAHostItStillClearsWhatWasShown) {
    presenter->show(host);
    auto shown = presenter->current();
    // With no argument the presenter asks for the default host, which is still null here. The old
    // overlay is cleared even so, and nothing replaces it.
    presenter->show();
    EXPECT_FALSE(presenter->current());
    EXPECT_FALSE(inHost(shown));
    EXPECT_TRUE(host->subviews().empty());

    defaultHost = host;
    presenter->show();
    EXPECT_TRUE(inHost(presenter->current()));
}

TEST_F(LoadingOverlayPresenterTest, AHideInTheSameTurnNeverBringsTheBlockerBack) {
    presenter->show(host);
    auto shown = presenter->current();
    presenter->hide();
    // The activation queued by show comes due after the hide. It must leave loading off, or an
    // overlay that is on its way out would block touches again.
    scope.queue().runUntilIdle();  // the activation's turn
    EXPECT_FALSE(shown->model()->isLoading.get());
    advance(150ms);
    EXPECT_FALSE(inHost(shown));
}

TEST_F(LoadingOverlayPresenterTest, TheOverlayCoversTheHostAfterAResize) {
    presenter->show(host);
    scope.queue().runUntilIdle();
    auto shown = presenter->current();
    host->setFrame({0, 0, 480, 320});
    // The container and the hosted view pick up the new bounds in this layout pass; the queue is
    // drained afterwards for work that the layout leaves there.
    host->layoutIfNeeded();
    scope.queue().runUntilIdle();
    EXPECT_EQ(shown->container()->frame(), host->bounds());
    EXPECT_EQ(shown->hosting()->view()->frame(), host->bounds());
    auto* overlayHost = shown->hosting()->host();
    ASSERT_TRUE(overlayHost);
    // The declarative content must be laid out again as well, not just the UIKit views around it,
    // or the touch blocker would cover the old area.
    EXPECT_EQ(overlayHost->size(), (CoreGraphics::CGSize{480, 320}));
    EXPECT_TRUE(overlayHost->root().find<LoadingTouchBlocker>());
}

TEST_F(LoadingOverlayPresenterTest, ARemovalAfterThePresenterIsGoneStillTakesTheContainerAway) {
    presenter->show(host);
    auto shown = presenter->current();
    presenter->hide();
    // Drops the fixture's reference during the fade. The pending removal must not depend on the
    // presenter, or the container would stay in the host for good.
    presenter.reset();
    advance(150ms);
    EXPECT_FALSE(inHost(shown));
}

}  // namespace
}  // namespace VurizUI
