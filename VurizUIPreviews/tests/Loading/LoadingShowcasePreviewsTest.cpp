// The loader, loading overlay, progress HUD and progress catalogue pages, reached through the debug
// catalogue's registry: their sections, and what their controls do on the manual main queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/SelectionControls.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "VurizUI/Loading/LoadingOverlay.h"
#include "VurizUI/Loading/ProgressHud.h"
#include "VurizUI/Progress/SegmentedProgressBar.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using namespace std::chrono_literals;

// Hosts catalogue pages and checks them through their view trees, rendered pixels and presented
// layers, while time moves only when a test advances it. Pages come from a list discovered once
// and kept for the process, so the returned reference stays valid; an unknown name throws. The
// base fixture owns the main queue scope and the tap helpers, which drain the queue after a tap so
// that the next read sees its effects. The HUD fixture adds a presenter with its own clock and
// window, so a HUD test has two clocks to advance: the scope's for the page's delays, then the
// HUD's for its fade.
const DebugScreenPreviews::DebugScreenPreview& showcasePreview(const std::string& title) {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(), [&](const auto& p) { return p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

// Phone-sized defaults with top and bottom safe areas. The fixed-metric measurer keeps the layout
// independent of installed fonts. Tests that need another size change the proposal on the returned
// copy.
ViewHost::Options showcaseOptions() {
    ViewHost::Options options;
    options.proposal = {390, 844};
    options.safeAreaInsets = {47, 0, 34, 0};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    return options;
}

// Takes the first text of each match, in the order findAll gives them. The component must be one
// whose instances all show some text, because front() on an empty list is undefined.
std::vector<std::string> showcaseTitles(const ViewRef& root, std::string_view component) {
    std::vector<std::string> out;
    for (const auto& ref : root.findAll(component)) out.push_back(ref.texts().front());
    return out;
}

// The scope is a fixture member, so it exists before a test body creates its host and is still
// there when that host is destroyed. An ASSERT that fails inside a tap helper returns from the
// helper alone; the test body carries on, and the title in the message tells which tap failed.
class ShowcasePreviewTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;

    void settle() { scope.queue().runUntilIdle(); }
    // Moves the scheduler first and drains the queue second, so work that falls due in the
    // interval has run before the caller's next check.
    void advance(std::chrono::milliseconds by) {
        scope.scheduler().advance(by);
        settle();
    }
    // Taps the middle of the first button titled `title`.
    void tapButton(ViewHost& host, const std::string& title) {
        auto ref = host.root().find([&](const ViewRef& r) {
            // The emptiness test must come before front(). A button matches by its first text
            // alone, so one that shows the title after another text is passed over.
            return r.typeName() == "Button" && !r.texts().empty() && r.texts().front() == title;
        });
        ASSERT_TRUE(ref) << title;
        const CGRect f = *ref->frame();
        ASSERT_TRUE(host.tap({f.midX(), f.midY()})) << title;
        settle();
    }
    // Taps the middle of the first view showing `text`.
    void tapText(ViewHost& host, const std::string& text) {
        auto ref = host.root().findText(text);
        ASSERT_TRUE(ref) << text;
        const CGRect f = *ref->frame();
        ASSERT_TRUE(host.tap({f.midX(), f.midY()})) << text;
        settle();
    }
};

TEST_F(ShowcasePreviewTest, AllFourPagesAreInTheDesignSystemSection) {
    for (const char* title : {"Design System - Loader", "Design System - Loading Overlay",
                              "Design System - Progress HUD", "Design System - Progress"}) {
        SCOPED_TRACE(title);
        const auto& p = showcasePreview(title);
        EXPECT_EQ(p.sectionName, "Design System");
        EXPECT_NE(p.className.find("_DebugScreenPreview"), std::string::npos);
    }
}

TEST_F(ShowcasePreviewTest, TheOverlayPagesBarKeepsEveryButtonOnANarrowScreen) {
    // The small device's width: the bar's row does not fit and wraps instead of running off the screen.
    ViewHost::Options options = showcaseOptions();
    options.proposal = {320, 568};
    ViewHost host(showcasePreview("Design System - Loading Overlay").getView(), options);
    settle();
    for (const char* title : {"<Loading>", "<0.1 s>", "<0.2 s>", "<0.5 s>", "<2 s>"}) {
        SCOPED_TRACE(title);
        const auto text = host.root().findText(title);
        ASSERT_TRUE(text);
        // Both edges are checked, since a row that is too wide and centred could overflow on the
        // left as well as on the right.
        EXPECT_GE(text->frame()->minX(), 0);
        EXPECT_LE(text->frame()->maxX(), 320);
    }
}

TEST_F(ShowcasePreviewTest, TheOverlayPageOpensLoadingAndTheNewestPulseDecidesWhenItEnds) {
    ViewHost host(showcasePreview("Design System - Loading Overlay").getView(), showcaseOptions());
    settle();
    // Searches the tree anew on each call, so it reports the overlay as it is after the latest tap
    // or advance.
    const auto loading = [&] { return host.root().find<LoadingTouchBlocker>().has_value(); };
    EXPECT_TRUE(loading());
    EXPECT_EQ(showcaseTitles(host.root(), "Button"),
              (std::vector<std::string>{"<Tap me (0)>", "<Loading>", "<0.1 s>", "<0.2 s>", "<0.5 s>", "<2 s>"}));

    // The page opens with loading on, so this tap turns it off. It also shows that the overlay
    // leaves the button bar open to taps.
    tapText(host, "<Loading>");
    EXPECT_FALSE(loading());

    // A 2 s pulse, then a 0.1 s one a second later: the overlay goes 0.1 s after the second tap.
    tapText(host, "<2 s>");
    EXPECT_TRUE(loading());
    advance(1000ms);
    tapText(host, "<0.1 s>");
    // Counting from the 2 s tap, the second pulse starts at 1000 ms and is due to end at 1100 ms.
    // The checks fall on either side of that, at 1050 ms and 1110 ms.
    advance(50ms);
    EXPECT_TRUE(loading());
    advance(60ms);
    EXPECT_FALSE(loading());
    // Goes on to 3110 ms, past the 2000 ms at which the first pulse would have ended, to show that
    // its late end does not bring the overlay back or change anything.
    advance(2000ms);
    EXPECT_FALSE(loading());

    // Taps reach the sample screen only while it is not covered.
    tapText(host, "<Tap me (0)>");
    ASSERT_TRUE(host.root().findText("<Tap me (1)>"));
    tapText(host, "<Loading>");
    ASSERT_TRUE(loading());
    const auto tapMe = host.root().findText("<Tap me (1)>");
    ASSERT_TRUE(tapMe);
    const CGRect button = *tapMe->frame();
    // The tap's result is ignored because the blocker may well handle it; what counts is that the
    // number in the title stays at 1.
    host.tap({button.midX(), button.midY()});
    settle();
    EXPECT_TRUE(host.root().findText("<Tap me (1)>"));
}

// Swaps in a presenter for the length of a test, with a window whose subviews can be inspected.
class ProgressHudPreviewTest : public ShowcasePreviewTest {
protected:
    ProgressHudPreviewTest() {
        // The member initialisers below run before this body, so the clock and window already
        // exist. The lambda captures the fixture and reads the window when called, which ties the
        // presenter to the fixture's lifetime.
        ProgressHud::setPresenterForTesting(LoadingOverlayPresenter::make(hudClock, [this] { return window; }));
    }
    // Clears the presenter before the members it refers to are destroyed, and keeps it from
    // leaking into the next test.
    ~ProgressHudPreviewTest() override { ProgressHud::setPresenterForTesting(nullptr); }

    // Needs both a current entry in the presenter and a view in the window, so a HUD that is
    // recorded but not on screen does not count.
    bool hudShown() const {
        const auto current = ProgressHud::presenter()->current();
        return current && !window->subviews().empty();
    }
    // Advances the HUD's clock alone; the page's delays on the scope's scheduler stand still. Call
    // it after advance(), once the hide has been requested.
    void fadeOut() {
        hudClock->advance(200ms);
        settle();
    }

    std::shared_ptr<Dispatch::ManualScheduler> hudClock = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<UIKit::UIView> window = std::make_shared<UIKit::UIView>(CGRect{0, 0, 390, 844});
};

TEST_F(ProgressHudPreviewTest, ThePageOpensWithTheHudOverItsScreenForTwoSeconds) {
    PresentationHost host(showcasePreview("Design System - Progress HUD").getView(), showcaseOptions());
    settle();
    ViewHost& page = host.presenter();
    // Looks for the blocker in the page's own tree, not in the fixture's window, which hudShown()
    // covers.
    const auto shown = [&] { return page.root().find<LoadingTouchBlocker>().has_value(); };
    EXPECT_TRUE(shown());
    advance(1900ms);
    EXPECT_TRUE(shown());
    advance(100ms);
    // The tree is brought up to date at exactly 1900 + 100 = 2000 ms, before the last look at it.
    page.update();
    EXPECT_FALSE(shown());
}

TEST_F(ProgressHudPreviewTest, EachPressHidesOnlyItsOwnHudTwoSecondsLater) {
    PresentationHost host(showcasePreview("Design System - Progress HUD").getView(), showcaseOptions());
    settle();
    ViewHost& page = host.presenter();
    tapText(page, "<Show HUD 2 s>");
    EXPECT_TRUE(hudShown());
    advance(1000ms);
    tapText(page, "<Show HUD 2 s>");
    EXPECT_TRUE(hudShown());

    // The first press's hide, two seconds after it, leaves the second press's HUD up.
    advance(1000ms);
    // With the presses at 0 and 1000 ms, this is the first hide's moment, 2000 ms. Running the
    // fade gives a wrongly hidden HUD time to leave the window, so the next check would notice.
    // The second hide is due at 3000 ms.
    fadeOut();
    EXPECT_TRUE(hudShown());
    advance(1000ms);
    fadeOut();
    EXPECT_FALSE(hudShown());
}

TEST_F(ProgressHudPreviewTest, TheSheetOpensAtTheMediumDetentAndShowsTheHudToo) {
    PresentationHost host(showcasePreview("Design System - Progress HUD").getView(), showcaseOptions());
    settle();
    tapText(host.presenter(), "<Open sheet>");
    // An ASSERT, because the next lines index the first layer.
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_EQ(host.layers()[0].kind, PresentationKind::sheet);
    EXPECT_EQ(host.layers()[0].selectedDetent, PresentationDetent::medium());
    // From here on the taps go to the sheet's host, while the HUD is still looked for in the
    // shared window.
    ViewHost& sheet = host.top();
    EXPECT_TRUE(sheet.root().findText("<Sheet>"));
    tapText(sheet, "<Show HUD 2 s>");
    EXPECT_TRUE(hudShown());
    advance(2000ms);
    fadeOut();
    EXPECT_FALSE(hudShown());
}

TEST_F(ShowcasePreviewTest, TheLoaderPagesUIKitLoadersFollowTheirToggles) {
    ViewHost host(showcasePreview("Design System - Loader").getView(), showcaseOptions());
    settle();
    EXPECT_EQ(showcaseTitles(host.root(), "ShowcaseSection"), (std::vector<std::string>{"Sizes", "UIKit", "Dark"}));
    // Whether the brand blue of a loader is drawn inside each UIKit loader's frame (over the page's
    // pale background).
    const auto drawn = [&] {
        // Renders the page once per call and then scans each loader's frame, using point
        // coordinates directly as pixel indices.
        const auto pixels = renderToPixels(host);
        std::vector<bool> out;
        for (const auto& ref : host.root().findAll("LoaderUIViewRepresentable")) {
            const CGRect f = *ref.frame();
            bool any = false;
            for (int y = static_cast<int>(f.minY()); y < static_cast<int>(f.maxY()); ++y) {
                for (int x = static_cast<int>(f.minX()); x < static_cast<int>(f.maxX()); ++x) {
                    const auto c = pixels.colorAt(x, y);
                    // Blue must exceed red by more than 80. The brand blue 1C49FF gives 255 - 28 =
                    // 227 and passes, while a pale, nearly grey background stays far below.
                    any = any || c.blue - c.red > 80;
                }
            }
            out.push_back(any);
        }
        return out;
    };
    EXPECT_EQ(drawn(), (std::vector<bool>{true, true}));
    // Both switches are the kit's: brand blue while on.
    for (const std::string title : {"Animating", "Hides when stopped"}) {
        SCOPED_TRACE(title);
        const auto toggle = host.root().find([&](const ViewRef& r) {
            const auto texts = r.texts();
            return r.typeName() == "Toggle" && std::find(texts.begin(), texts.end(), title) != texts.end();
        });
        ASSERT_TRUE(toggle);
        const auto track = toggle->find("ZStack");
        ASSERT_TRUE(track && track->environment().tint);
        EXPECT_EQ(Testing::lightHex(*track->environment().tint), "1C49FF");
    }
    // Both switches start on. Stopping the animation therefore hides the two loaders, and
    // switching off the hiding next makes them visible again although they are still stopped.
    tapText(host, "Animating");
    EXPECT_EQ(drawn(), (std::vector<bool>{false, false}));
    tapText(host, "Hides when stopped");
    EXPECT_EQ(drawn(), (std::vector<bool>{true, true}));
}

// The glows fade out past the area they are laid out in, as over a screen: no hard edge where that
// area ends, and the spotlight's disc reads as a disc, its pink still showing beside its area.
TEST_F(ShowcasePreviewTest, ThePlaceholderPagesGlowsFadeOutWithoutAnEdge) {
    ViewHost::Options options = showcaseOptions();
    options.proposal = {390, 2400};
    ViewHost host(showcasePreview("Design System - Placeholders").getView(), options);
    settle();
    const auto glows = host.root().findAll("OrbitingGlowBackground");
    // Must stop the test on a mismatch, since the spotlight is read as glows[1] below.
    ASSERT_EQ(glows.size(), 2u);  // orbiting, then spotlight
    const auto pixels = renderToPixels(host);
    for (const auto& glow : glows) {
        const CGRect f = *glow.frame();
        SCOPED_TRACE(f.minY());
        const int y = static_cast<int>(f.midY());
        const int edge = static_cast<int>(f.maxX());
        // Across the area's edge the colour changes no more than over as many pixels just inside it.
        const auto change = [&](int from, int to) {
            const auto a = pixels.colorAt(from, y), b = pixels.colorAt(to, y);
            const auto step = [](int u, int v) { return u > v ? u - v : v - u; };
            return step(a.red, b.red) + step(a.green, b.green) + step(a.blue, b.blue);
        };
        // Compares two spans of four pixels along the middle row. With the edge at 300, the change
        // from 298 to 302 may exceed the one from 294 to 298 by at most 3, summed over red, green
        // and blue. A hard edge would show up as a jump in the first span.
        EXPECT_LE(change(edge - 2, edge + 2), change(edge - 6, edge - 2) + 3);
    }
    const CGRect spot = *glows[1].frame();
    const auto beside = pixels.colorAt(static_cast<int>(spot.maxX()) + 8, static_cast<int>(spot.midY()));
    EXPECT_GT(beside.red, beside.blue + 8);  // pink over the page's blue-grey
}

TEST_F(ShowcasePreviewTest, TheProgressPageHasFourSectionsAndTheSegmentedBarAdvances) {
    ViewHost host(showcasePreview("Design System - Progress").getView(), showcaseOptions());
    settle();
    EXPECT_EQ(showcaseTitles(host.root(), "ShowcaseSection"),
              (std::vector<std::string>{"Linear", "Segmented", "Circular", "Edge cases"}));
    const auto items = showcaseTitles(host.root(), "ShowcaseItem");
    // Compares the first seven items only, so the page must have at least that many for the
    // iterator range to be valid.
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 7),
              (std::vector<std::string>{"0%", "1%", "10%", "50%", "100%", "Compact (6)", "Colour override"}));
    EXPECT_EQ(host.root().findAll("ProgressRing").size(), 6u);

    // Finds the bar again on each call and copies out the values its component currently holds, so
    // no reference into an older tree is kept.
    const auto advanceBar = [&] {
        const auto bar = host.root().find<SegmentedProgressBar>();
        const auto& c = bar->element().nodeAs<DeclarativeUI::detail::ComponentNode<SegmentedProgressBar>>()->component;
        return std::pair{c.currentSegment, c.currentSegmentProgress};
    };
    EXPECT_EQ(advanceBar(), (std::pair{0, 0.3}));
    // Each press adds 0.25 up to a limit of 1: 0.3, 0.55, 0.8, then 1.05 is held at 1.0, and a
    // further press leaves it there. The comparison tolerates the rounding of repeated addition.
    for (double expected : {0.55, 0.8, 1.0, 1.0}) {
        tapButton(host, "Advance");
        EXPECT_DOUBLE_EQ(advanceBar().second, expected);
    }
    // Each press moves one segment on and resets the progress to 0.2, even from the full bar left
    // by the loop above. After index 4 it wraps to 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        tapButton(host, "Next segment");
        EXPECT_EQ(advanceBar(), (std::pair{expected, 0.2}));
    }
}

}  // namespace
}  // namespace VurizUI
