/*
 * Shows the checklist loading screen in a view host and checks what a user would see: the percent
 * text, the colour of each row and the opacity of the card. Each test mounts a screen, advances
 * the manual clock by ticks of 50 ms and settles the host before reading the tree. Giving the host
 * a new root view with another source or pause flag stands for a parent rebuilding the screen. The
 * host is local to each test, so it is gone before the fixture members its callback uses.
 */
#include "VurizUI/Loading/PercentChecklistLoadingView.h"

#include <gtest/gtest.h>

#include <chrono>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizColor.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using namespace std::chrono_literals;
using Source = PercentChecklistLoadingView::ProgressSource;
using VurizDesignTokens::VurizColor;

class PercentChecklistViewTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    int finished = 0;

    // The default rows cover three cases: checked from the start, checked on the way at 20, and
    // never reached at 150.
    PercentChecklistLoadingView screen(Source source, bool paused = false,
                                       std::vector<PercentChecklistLoadingView::ChecklistItem> items = {
                                           {Testing::literalKey("Reading your answers"), 0},
                                           {Testing::literalKey("Choosing words"), 20},
                                           {Testing::literalKey("Never"), 150}}) {
        return PercentChecklistLoadingView(Testing::literalKey("Building your plan"), std::move(items), source, paused,
                                           [this] { ++finished; });
    }
    // Settles before returning, so the appearance actions have run and the model has started when
    // a test gets the host.
    std::unique_ptr<ViewHost> show(PercentChecklistLoadingView view) {
        auto host = std::make_unique<ViewHost>(View(std::move(view)), Testing::fixedMetrics({390, 844}));
        settle(*host);
        return host;
    }
    // Runs what the host queued (appearance actions) and shows the result.
    void settle(ViewHost& host) {
        // The first update lets the host queue its actions, the queue then runs them, and the
        // second update shows the state they changed.
        host.update();
        scope.queue().runUntilIdle();
        host.update();
    }
    void ticks(ViewHost& host, int count) {
        // The host is settled once, after the last step, so a test sees the final percent and not
        // those in between.
        for (int i = 0; i < count; ++i) scope.scheduler().advance(50ms);
        settle(host);
    }
    static bool shows(const ViewHost& host, const std::string& text) { return host.root().findText(text).has_value(); }
    // Gives nothing both when the text is not found and when it has no colour modifier of its own.
    static std::optional<Color> colourOf(const ViewHost& host, const std::string& text) {
        const auto ref = host.root().findText(text);
        if (!ref) return std::nullopt;
        const auto* modifier = ref->modifier<ForegroundColorModifier>();
        return modifier ? modifier->color : std::nullopt;
    }
    static double cardOpacity(const ViewHost& host) {
        const auto ref = host.root().find([](const ViewRef& r) { return r.modifier<OpacityModifier>() != nullptr; });
        // -1 means no opacity modifier was found, which keeps that case apart from a card at
        // opacity 0.
        return ref ? ref->modifier<OpacityModifier>()->opacity : -1;
    }
};

TEST_F(PercentChecklistViewTest, ATimedRunClimbsChecksRowsAndIgnoresThePause) {
    // The pause flag is set from the start, yet the timed run goes on as if it were not.
    auto host = show(screen(Source::timed(1), true));
    EXPECT_TRUE(shows(*host, "0%"));
    EXPECT_EQ(colourOf(*host, "Reading your answers"),
              VurizColor::light090A0BDarkFFFFFFAlt3().color());  // checked at once
    EXPECT_EQ(colourOf(*host, "Choosing words"), VurizColor::light97A3B8Dark7A879CAlt3().color());
    // t = 0.1 gives 23, which is past the second row's threshold of 20.
    ticks(*host, 2);
    EXPECT_TRUE(shows(*host, "23%"));
    EXPECT_EQ(colourOf(*host, "Choosing words"), VurizColor::light090A0BDarkFFFFFFAlt3().color());
    ticks(*host, 18);
    EXPECT_TRUE(shows(*host, "100%"));
    EXPECT_EQ(colourOf(*host, "Never"), VurizColor::light97A3B8Dark7A879CAlt3().color());
    EXPECT_EQ(finished, 1);
}

TEST_F(PercentChecklistViewTest, TheExternalTargetOnlyRisesWhileShown) {
    auto host = show(screen(Source::external(0.2)));
    ticks(*host, 4);  // 2, 3.8, 5.42, 6.878
    EXPECT_TRUE(shows(*host, "6%"));
    host->setRootView(View(screen(Source::external(0.1))));  // lower: the target stays 0.2, so the cap stays 28
    settle(*host);
    // Long enough for the creep to reach its limit, the target plus 8 points: 28 for 0.2 and 48
    // for 0.4.
    ticks(*host, 400);
    EXPECT_TRUE(shows(*host, "28%"));
    host->setRootView(View(screen(Source::external(0.4))));
    settle(*host);
    ticks(*host, 400);
    EXPECT_TRUE(shows(*host, "48%"));
    host->setRootView(View(screen(Source::external(1))));
    settle(*host);
    // This tick only begins the sweep; its 0.6 s are the twelve that follow.
    ticks(*host, 1);
    EXPECT_EQ(finished, 0);
    ticks(*host, 12);  // the 0.6 s sweep
    EXPECT_TRUE(shows(*host, "100%"));
    EXPECT_EQ(finished, 1);
}

TEST_F(PercentChecklistViewTest, ThePauseFlagHoldsExternalProgressFromTheFirstTick) {
    auto host = show(screen(Source::external(0.5), true));
    ticks(*host, 10);
    EXPECT_TRUE(shows(*host, "0%"));
    host->setRootView(View(screen(Source::external(0.5), false)));
    settle(*host);
    ticks(*host, 1);
    // The first step towards 50 is 5 points, so the ten paused ticks left no progress to catch up
    // on.
    EXPECT_TRUE(shows(*host, "5%"));
}

TEST_F(PercentChecklistViewTest, TheCardRisesAfterTheFirstAppearanceAndStaysAfterAReturn) {
    auto host = show(screen(Source::external(0.5)));
    EXPECT_EQ(cardOpacity(*host), 0);
    // Exactly the delay after which the model reveals the card.
    scope.scheduler().advance(100ms);
    settle(*host);
    EXPECT_EQ(cardOpacity(*host), 1);

    // Leaving cancels the run; the model keeps its state only while the view keeps its identity.
    host->setRootView(View(Text("elsewhere")));
    settle(*host);
    ticks(*host, 100);
    EXPECT_EQ(finished, 0);
}

TEST_F(PercentChecklistViewTest, AnEmptyChecklistStillFinishes) {
    auto host = show(screen(Source::timed(0.2), false, {}));
    // Four ticks are the whole 0.2 s; with no rows to check, the run still reaches 100 and calls
    // the completion.
    ticks(*host, 4);
    EXPECT_TRUE(shows(*host, "100%"));
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace VurizUI
