/*
 * Hosts small declarative screens off the device and checks a horizontal paging carousel and its
 * row of page dots. Each carousel screen owns the bound index and hands it down as a binding. The
 * main queue has to run until idle before the tree is read, because the carousel's first scroll
 * happens there. Pages are followed through shared logs and counters, which outlive the view
 * values that are rebuilt on each render. The dots are checked by count, by size and by rendered
 * pixels.
 */
#include "VurizUI/Paging/HorizontalPagingView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Paging/PagingIndicatorView.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Text is measured with fixed metrics, so sizes do not depend on installed fonts. An empty
// proposal lets a view take its own size, which the dot tests compare.
ViewHost::Options fixedOptions(ProposedViewSize proposal, ColorScheme scheme = ColorScheme::light) {
    ViewHost::Options options;
    options.proposal = proposal;
    options.environment.colorScheme = scheme;
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    return options;
}

// A screen that owns the bound index and shows it beside the carousel.
struct Carousel {
    // Empty means that an element takes the space the carousel is given.
    std::optional<CGSize> elementSize;
    std::shared_ptr<std::vector<std::string>> built;
    View body(Context& ctx) const {
        // Starts at 2 so that the first scroll has somewhere to go; with 0 a missing scroll would
        // go unnoticed.
        State<int> page = ctx.state(2);
        const std::vector<std::string> titles{"A", "B", "C", "D"};
        // The closure keeps its own shared pointer to the log, since this view value may be gone
        // when an element is built.
        auto log = built;
        return VStack({
            Text("page " + std::to_string(page.get())),
            View(HorizontalPagingView<std::string>(titles, elementSize, 10, HorizontalPagingContentMode::lazy,
                                                   page.binding(),
                                                   [log](const std::string& title, int index) {
                                                       // Joins title and index, so "C2" shows that the
                                                       // element was built with its matching position.
                                                       log->push_back(title + std::to_string(index));
                                                       return View(Text(title));
                                                   }))
                .frame(300, 100),
        });
    }
};

TEST(HorizontalPagingView, ShowsTheBoundElementThroughTheCollectionViewWithAndWithoutAFixedSize) {
    for (const std::optional<CGSize>& size : {std::optional<CGSize>(CGSize{100, 100}), std::optional<CGSize>()}) {
        SCOPED_TRACE(size ? "fixed size" : "the space given");
        // A new queue for each size, so work left over from one case cannot run in the next.
        Dispatch::MainQueueTestScope scope;
        auto built = std::make_shared<std::vector<std::string>>();
        ViewHost host(Carousel{size, built}, fixedOptions({300, 200}));
        scope.queue().runUntilIdle();
        ASSERT_TRUE(host.root().find("CollectionViewWrapper")) << host.root().describe();
        // The representable reads its own size; without a fixed size the paging view reads it too.
        EXPECT_EQ(host.root().findAll("GeometryReader").size(), size ? 1u : 2u);
        // The initial scroll centred element 2 (C); its neighbours are visible too.
        EXPECT_NE(std::find(built->begin(), built->end(), "C2"), built->end());
        EXPECT_TRUE(host.root().findText("page 2"));
    }
}

TEST(PagingIndicatorView, DotsPerPageWithTheCurrentOneActive) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        const char* name;
        int current;
        int total;
        std::size_t dots;
    };
    // A current page outside the range still draws every dot, and a total of zero or less draws
    // none.
    const Case cases[] = {{"third_of_five", 2, 5, 5}, {"outside", 7, 5, 5}, {"none", 0, 0, 0}, {"negative", 0, -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(PagingIndicatorView{c.current, c.total}, fixedOptions({}));
        EXPECT_EQ(host.root().findAll("Circle").size(), c.dots);
        // Dots are 8 wide with gaps of 8, so five take 40 + 32 = 72. The guard matters because
        // dots is unsigned and 0 - 1 would wrap to a huge number.
        if (c.dots) { EXPECT_EQ(host.size(), (CGSize{8.0 * c.dots + 8.0 * (c.dots - 1), 8})); }
    }
}

// Token components are kept to three decimals, so a byte may differ by one.
bool near(UIKit::UIImagePixels::RGBA8 a, UIKit::UIImagePixels::RGBA8 b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
    // Alpha has to match exactly; the tolerance is for the colour channels alone.
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue) && a.alpha == b.alpha;
}

TEST(PagingIndicatorView, TheActiveDotIsDrawnInItsAdaptiveColour) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        ColorScheme scheme;
        UIKit::UIImagePixels::RGBA8 active;
        UIKit::UIImagePixels::RGBA8 inactive;
    };
    const Case cases[] = {
        {ColorScheme::light, {0x09, 0x0A, 0x0B, 255}, {0xD5, 0xDA, 0xDF, 255}},
        {ColorScheme::dark, {0x5E, 0x64, 0x6F, 255}, {0x36, 0x3C, 0x4A, 255}},
    };
    for (const auto& c : cases) {
        ViewHost host(PagingIndicatorView{2, 5}, fixedOptions({}, c.scheme));
        const auto pixels = renderToPixels(host);
        // Dots start every 16 points and are 8 wide, so dot i has its centre at 16 * i + 4, here 2
        // * 16 + 4 = 36.
        EXPECT_TRUE(near(pixels.colorAt(36, 4), c.active));   // the third dot's centre
        EXPECT_TRUE(near(pixels.colorAt(4, 4), c.inactive));  // the first
        EXPECT_EQ(pixels.colorAt(12, 4).alpha, 0);            // the gap

        ViewHost outside(PagingIndicatorView{7, 5}, fixedOptions({}, c.scheme));
        const auto none = renderToPixels(outside);
        // With page 7 of 5 no dot may look active, so each one is compared with the inactive
        // colour.
        for (int dot = 0; dot < 5; ++dot) EXPECT_TRUE(near(none.colorAt(16 * dot + 4, 4), c.inactive)) << dot;
    }
}

// An element view that counts how often its view state is made.
struct Tracker final : ObservableObject {};
struct TrackedPage {
    std::string title;
    std::shared_ptr<int> makes;
    View body(Context& ctx) const {
        // The factory runs when this view's state is first made and not on later renders that keep
        // it. A rising count therefore means a hosted page was thrown away and built again.
        ctx.stateObject<Tracker>([this] {
            ++*makes;
            return std::make_shared<Tracker>();
        });
        return Text(title);
    }
};

struct RerenderingCarousel {
    std::optional<CGSize> elementSize;
    std::shared_ptr<int> makes;
    View body(Context& ctx) const {
        State<int> page = ctx.state(0);
        // Setting this re-renders the owner without touching the page index, which separates a
        // plain render from a page change.
        State<int> renders = ctx.state(0);
        auto counter = makes;
        return VStack({
            Button([renders] { renders.set(renders.get() + 1); }, Text("render " + std::to_string(renders.get())))
                .frame(300, 40)
                .accessibilityIdentifier("render"),
            View(HorizontalPagingView<std::string>(
                     {"A", "B", "C"}, elementSize, 0, HorizontalPagingContentMode::lazy, page.binding(),
                     [counter](const std::string& title, int) { return View(TrackedPage{title, counter}); }))
                .frame(300, 100),
        });
    }
};

TEST(HorizontalPagingView, TheCollectionViewAndItsHostedPagesSurviveTheOwnersRenders) {
    for (const std::optional<CGSize>& size : {std::optional<CGSize>(CGSize{100, 100}), std::optional<CGSize>()}) {
        SCOPED_TRACE(size ? "fixed size" : "the space given");
        Dispatch::MainQueueTestScope scope;
        auto makes = std::make_shared<int>(0);
        ViewHost host(RerenderingCarousel{size, makes}, fixedOptions({300, 200}));
        scope.queue().runUntilIdle();
        // How many pages are built at first depends on the element size, so the count is taken as
        // a baseline and only has to be above zero.
        const int first = *makes;
        EXPECT_GT(first, 0);
        for (int i = 0; i < 3; ++i) {
            // The button is looked up again for each tap because the tree may have changed with
            // the last render. It must exist, as neither the lookup nor its frame is checked
            // before use.
            const CGRect button = *host.root().findIdentifier("render")->frame();
            ASSERT_TRUE(host.tap({button.midX(), button.midY()}));
            scope.queue().runUntilIdle();
        }
        // Confirms that all three renders took place; without it an unchanged count would prove
        // nothing.
        EXPECT_TRUE(host.root().findText("render 3"));
        EXPECT_EQ(*makes, first);
    }
}

}  // namespace
}  // namespace VurizUI
