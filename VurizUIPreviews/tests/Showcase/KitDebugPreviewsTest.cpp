// The kit's catalogue pages, reached only through the debug catalogue's registry (nothing here refers
// to the pages' files, so this also checks that the kit's build keeps them).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/RemoteImage.h"
#include "ImageCache/Testing/MainLoop.h"
#include "VurizUI/Images/ImageView.h"
#include "VurizUI/Lists/VurizListCard.h"
#include "VurizUI/Lists/VurizListCheckIcon.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using DebugScreenPreviews::DebugScreenPreview;

// The page's remote samples must use this very address: the stub is cached under it, and the test
// compares it with each sample's URL.
constexpr const char* kUnreachable = "https://192.0.2.1/loading.png";

// Finds a page by its exact title. The list is static, so it is built once and the returned
// reference stays valid between tests; a title that is not listed throws with its name instead of
// dereferencing the end iterator.
const DebugScreenPreview& preview(const std::string& title) {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(), [&](const auto& p) { return p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

// Options shared by the page tests. The width of 390 is the number their margin sums start from:
// less 16 on either side, 358 points are left for content. Callers set only what they vary,
// through the environment.
ViewHost::Options pageOptions(EnvironmentValues environment = {}) {
    ViewHost::Options options;
    options.proposal = {390, 4000};
    options.environment = std::move(environment);
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    return options;
}

// Takes the first text inside each matching component as its title, in the order the tree yields
// them. Each match must hold at least one text, because front() is called without a check.
std::vector<std::string> titlesOf(const ViewRef& root, std::string_view component) {
    std::vector<std::string> out;
    for (const auto& ref : root.findAll(component)) out.push_back(ref.texts().front());
    return out;
}

// Other pages may be listed as well: the two pairs of section and title only have to be present,
// in whatever order, while the class name check applies to each listed page.
TEST(KitDebugPreviews, TheRegistryListsBothPagesWithTheirTitlesAndSections) {
    const auto previews = VurizUIPreviews::discoverPreviews();
    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& p : previews) {
        listed.emplace_back(p.sectionName, p.previewName);
        EXPECT_NE(p.className.find("_DebugScreenPreview"), std::string::npos);
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        std::pair<std::string, std::string>{"General", "ImageView - Loading placeholder"}),
              listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        std::pair<std::string, std::string>{"Design System", "Design System - List"}),
              listed.end());
}

// Samples of a set width narrower than the page (stages, pictures, tile grids) stand in the middle of
// the page's width in both directions, not against its leading margin.
TEST(KitDebugPreviews, FixedWidthSamplesStandInTheMiddleOfThePage) {
    // The count is a lower bound, so a page may gain samples without a change here.
    struct Case {
        const char* page;
        const char* component;
        std::size_t count;
    };
    const Case cases[] = {
        {"Design System - Placeholders", "OrbitingGlowBackground", 2},
        {"Design System - Alerts", "AlertsPreviewPicture", 8},
        {"Design System - Sheets", "SheetsPreviewPicture", 4},
        {"Cards and backdrops - Card background and backdrop blur", "BusyTiles", 5},
        {"Design System - UIKit Views", "UIKitViewPicture", 1},
    };
    // The same check serves both directions because it compares the two side gaps: a sample stuck
    // to its leading margin has its small gap on the left in one direction and on the right in the
    // other.
    for (const auto direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.page) + (direction == LayoutDirection::rightToLeft ? ", right to left" : ""));
            Dispatch::MainQueueTestScope scope;
            EnvironmentValues environment;
            environment.layoutDirection = direction;
            ViewHost host(preview(c.page).getView(), pageOptions(environment));
            scope.queue().runUntilIdle();
            const auto samples = host.root().findAll(c.component);
            // Without this, a component name that matches nothing would leave the loop below with
            // nothing to check, and the test would pass.
            ASSERT_GE(samples.size(), c.count);
            for (const auto& sample : samples) {
                const CGRect f = *sample.frame();
                EXPECT_LE(f.width(), 390 - 2 * 16);
                // The left gap must equal the right one to within half a point. A sample 200 wide
                // in the middle runs from 95 to 295, and 390 - 295 is 95 again; against the left
                // margin it would run from 16 to 216, with 174 left over.
                EXPECT_NEAR(f.minX(), 390 - f.maxX(), 0.5) << f.minX() << "..." << f.maxX();
            }
        }
    }
}

// Pages that draw pictures of presented alerts and sheets draw them at the page's pixels per point,
// so they are as sharp as what surrounds them.
TEST(KitDebugPreviews, PresentationPicturesAreDrawnAtThePagesScale) {
    const std::pair<const char*, const char*> pages[] = {
        {"Design System - Alerts", "AlertsPreviewPicture"},
        {"Design System - Sheets", "SheetsPreviewPicture"},
    };
    for (const auto& [page, component] : pages) {
        // Two scales are tried because a picture drawn at one fixed scale could match one of them
        // but not both.
        for (const double scale : {2.0, 3.0}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(scale));
            Dispatch::MainQueueTestScope scope;
            EnvironmentValues environment;
            environment.displayScale = scale;
            ViewHost host(preview(page).getView(), pageOptions(environment));
            scope.queue().runUntilIdle();
            const auto samples = host.root().findAll(component);
            ASSERT_FALSE(samples.empty());
            for (const auto& sample : samples) {
                // Images without a bitmap are passed over, and exactly one with a bitmap must
                // remain, so the scale compared below is that of the picture itself.
                const auto images =
                    sample.findAll([](const ViewRef& r) { return r.image() != nullptr && r.image()->bitmap; });
                ASSERT_EQ(images.size(), 1u);
                EXPECT_EQ(images.front().image()->bitmap->scale(), scale);
            }
        }
    }
}

// A manager's work queue that runs none of the loads handed to it, only counts them.
class HeldLoads final : public Dispatch::Queue {
public:
    // The fixture hands this queue to the image manager and reads the count when each test ends.
    HeldLoads() : Queue("held loads", nullptr) {}
    // The work is dropped after it is counted, so a load handed over here never finishes. The
    // using line keeps the base class's other async overloads visible, which this override would
    // otherwise hide.
    void async(Work) override { ++handed; }
    using Queue::async;
    // Atomic, so the count stays right whichever thread hands over a load.
    std::atomic<int> handed = 0;

protected:
    // A synchronous caller expects the work to be done on return, so this throws instead of
    // dropping it unnoticed.
    void syncImpl(const Work&) override { throw std::runtime_error("the test runs no image loads"); }
};

// The unreachable sample is served from a stub cache that already holds it: nothing is downloaded.
// A load would be handed to a queue that never runs it (the sample's address is on no network the
// test may reach), and the test fails.
class ImageViewPreviewTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the temporary root, the queue scope
    // and the held queue exist by the time the cache and the manager are made.
    ImageViewPreviewTest() {
        manager = ImageCache::ImageManager::make({.cache = std::make_shared<ImageCache::ImageCache>("previews"),
                                                  .workQueue = loads,
                                                  .callbackQueue = ImageCache::Testing::wakingMainQueue()});
        const auto url = *Foundation::URL::fromString(kUnreachable);
        const UIKit::UIImage stub(UIKit::UIImagePixels::transparent(4, 4), 1);
        // The page shows the address in both content modes, fit and fill, and the processor is
        // made for a given mode. One entry for each mode lets the card find the stub as well as
        // the other samples.
        for (auto mode : {ContentMode::fit, ContentMode::fill}) {
            // An entry is stored under the address together with the processor's identifier. If
            // the arguments here stop matching what the page's image views ask for, the lookup
            // misses and the load goes to the held queue, which fails the test.
            manager->cache()->storeInMemory(stub, url.absoluteString(),
                                            ImageView::processor(url, std::nullopt, 1, mode)->identifier());
        }
        // The snapshot test below puts no manager in its environment, so the shared one is the
        // only stub manager set up for it.
        ImageCache::ImageManager::setSharedForTesting(manager);
    }
    // Runs after each test of the fixture, when the hosts local to the test body are gone, so the
    // count covers the whole life of the page. The shared manager is cleared for the tests that
    // follow.
    ~ImageViewPreviewTest() override {
        EXPECT_EQ(loads->handed, 0) << "the page started a download";
        ImageCache::ImageManager::setSharedForTesting(nullptr);
    }

    ImageCache::Testing::TemporarySystemRoot root;
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<HeldLoads> loads = std::make_shared<HeldLoads>();
    std::shared_ptr<ImageCache::ImageManager> manager;
};

// The checks go by tree order: views 0 to 2 are the remote samples (no frame, avatar, card) and
// view 3 is the local image. A sample added or moved on the page shifts these indexes.
TEST_F(ImageViewPreviewTest, ThreeRemoteSamplesAndOneLocalImage) {
    EnvironmentValues environment;
    environment.set<ImageCache::ImageManagerKey>(manager);
    ViewHost host(preview("ImageView - Loading placeholder").getView(), pageOptions(environment));
    scope.queue().runUntilIdle();
    const ViewRef page = host.root();
    EXPECT_EQ(titlesOf(page, "ShowcaseSection"), (std::vector<std::string>{"Default placeholder", "Loaded"}));
    EXPECT_EQ(titlesOf(page, "ShowcaseItem"),
              (std::vector<std::string>{"No frame", "40 pt avatar", "Full-width card image", "Local image"}));

    const auto views = page.findAll<ImageView>();
    ASSERT_EQ(views.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const auto& resource =
            views[i].element().nodeAs<DeclarativeUI::detail::ComponentNode<ImageView>>()->component.resource();
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->light().url()->absoluteString(), kUnreachable);
        EXPECT_EQ(resource->dark(), resource->light());
    }
    const auto& local = views[3].element().nodeAs<DeclarativeUI::detail::ComponentNode<ImageView>>()->component;
    EXPECT_TRUE(local.resource()->light().image());
    EXPECT_EQ(local.parameters().contentMode, ContentMode::fit);
    EXPECT_EQ(views[2]
                  .element()
                  .nodeAs<DeclarativeUI::detail::ComponentNode<ImageView>>()
                  ->component.parameters()
                  .contentMode,
              ContentMode::fill);

    // The avatar and the local image are 40 × 40; the card is as wide as the page's content, 160 tall.
    EXPECT_EQ(views[1].frame()->size, (CGSize{40, 40}));
    EXPECT_EQ(views[3].frame()->size, (CGSize{40, 40}));
    // The card is measured at the view that carries the 160-point frame, searched for inside the
    // third item only. Its width is the page's less both margins, 390 - 32 = 358.
    const ViewRef card = *page.findAll("ShowcaseItem")[2].find(
        [](const ViewRef& r) { return r.modifier<FrameModifier>() && r.modifier<FrameModifier>()->height == 160; });
    EXPECT_EQ(card.frame()->size, (CGSize{390 - 32, 160}));
}

TEST_F(ImageViewPreviewTest, UnderSnapshotTestsTheRemoteSamplesLoadNothingAndTheLocalImageStays) {
    // Must be set before the host is built, as the page and its image views are made there. The
    // variable is scoped to this test, so later ones do not see it.
    Foundation::ScopedEnvironmentVariable snapshot("SNAPSHOT_TESTING", "");
    ViewHost host(preview("ImageView - Loading placeholder").getView(), pageOptions());
    scope.queue().runUntilIdle();
    // The image views themselves stay in the tree, all four of them; only the remote loading view
    // inside them is absent.
    EXPECT_FALSE(host.root().find("RemoteImage"));
    const auto views = host.root().findAll<ImageView>();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_TRUE(views[3].find("Image"));
}

// Only the red channel is compared, with a tolerance of 1: 0xE6 (230) in light and 0x21 (33) in
// dark are far enough apart to tell the two values of the token from each other.
TEST_F(ImageViewPreviewTest, TheBackgroundsTakeTheTokensDarkValueInTheDarkAppearance) {
    for (auto [scheme, expected] : {std::pair{ColorScheme::light, 0xE6}, std::pair{ColorScheme::dark, 0x21}}) {
        EnvironmentValues environment;
        environment.colorScheme = scheme;
        environment.set<ImageCache::ImageManagerKey>(manager);
        ViewHost host(preview("ImageView - Loading placeholder").getView(), pageOptions(environment));
        scope.queue().runUntilIdle();
        const CGRect avatar = *host.root().findAll<ImageView>()[1].frame();
        // Points are used as pixel coordinates below. In the 40-point avatar a centred 24-point
        // loader starts (40 - 24) / 2 = 8 points down, so a sample 4 points down meets only the
        // background.
        const auto pixels = renderToPixels(host);
        // A point inside the circle, above the 24-point loader in its middle (the stub image is clear).
        const auto colour = pixels.colorAt(static_cast<int>(avatar.midX()), static_cast<int>(avatar.minY() + 4));
        EXPECT_NEAR(colour.red, expected, 1);
    }
}

// Each test gets its own fixture and so its own page, and no tap carries over to the next test.
// The scope is declared before the host, so it exists first and is destroyed last.
class ListPreviewTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    ViewHost host{preview("Design System - List").getView(), pageOptions()};

    // Taps the centre of a text found inside the given part of the page, then drains the queue so
    // that callers see the updated page. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void tapText(const std::string& text, const ViewRef& within) {
        auto ref = within.findText(text);
        ASSERT_TRUE(ref) << text;
        const CGRect f = *ref->frame();
        ASSERT_TRUE(host.tap({f.midX(), f.midY()})) << text;
        scope.queue().runUntilIdle();
    }
    // Reads the checked flag from each icon's component rather than from pixels, in tree order, so
    // position 0 is the first row's icon.
    std::vector<bool> checkIcons(const ViewRef& within) const {
        std::vector<bool> out;
        for (const auto& ref : within.findAll<VurizListCheckIcon>()) {
            out.push_back(
                ref.element().nodeAs<DeclarativeUI::detail::ComponentNode<VurizListCheckIcon>>()->component.isChecked);
        }
        return out;
    }
    // Looks the sample up again at each call, so checks after a tap read the page as it then
    // stands and not a reference taken earlier.
    ViewRef sample(std::string_view name) const { return *host.root().find(name); }
};

TEST_F(ListPreviewTest, SixSectionsInOrder) {
    EXPECT_EQ(
        titlesOf(host.root(), "ShowcaseSection"),
        (std::vector<std::string>{"Cards", "Row variants", "Lazy stack usage", "Check icon", "Interactive", "Dark"}));
    const auto texts = host.root().texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Affect → Effect"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "영향 → 효과"), texts.end());
}

// The icons start as off, on. Tapping the first gives on, on and tapping the second gives on, off;
// after each tap the other one must keep its value.
TEST_F(ListPreviewTest, TappingACheckIconTogglesOnlyItsOwn) {
    EXPECT_EQ(checkIcons(sample("VurizListCheckIconToggleShowcase")), (std::vector<bool>{false, true}));
    auto buttons = sample("VurizListCheckIconToggleShowcase").findAll("Button");
    ASSERT_EQ(buttons.size(), 2u);
    CGRect first = *buttons[0].frame();
    ASSERT_TRUE(host.tap({first.midX(), first.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(checkIcons(sample("VurizListCheckIconToggleShowcase")), (std::vector<bool>{true, true}));
    CGRect second = *sample("VurizListCheckIconToggleShowcase").findAll("Button")[1].frame();
    ASSERT_TRUE(host.tap({second.midX(), second.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(checkIcons(sample("VurizListCheckIconToggleShowcase")), (std::vector<bool>{true, false}));
}

// Follows the count down and up: the first row starts done (1 of 3), a tap clears it (0 of 3), and
// then one tap on each row completes them all (3 of 3).
TEST_F(ListPreviewTest, TheChecklistCountsWhatIsDone) {
    const auto checklist = [&] { return sample("VurizListChecklistShowcase"); };
    EXPECT_TRUE(checklist().findText("1 of 3 done"));
    EXPECT_EQ(checkIcons(checklist()), (std::vector<bool>{true, false, false}));

    tapText("Ordering coffee", checklist());
    EXPECT_TRUE(checklist().findText("0 of 3 done"));
    EXPECT_EQ(checkIcons(checklist()), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checklist().texts(),
              (std::vector<std::string>{"0 of 3 done", "Ordering coffee", "Tap to complete", "Asking for directions",
                                        "Tap to complete", "Small talk at work", "Tap to complete"}));

    // This relies on the first row having been cleared above. Were it still done, its tap would
    // clear it and the count would end at 2 of 3.
    for (const char* title : {"Ordering coffee", "Asking for directions", "Small talk at work"})
        tapText(title, checklist());
    EXPECT_TRUE(checklist().findText("3 of 3 done"));
    EXPECT_EQ(checkIcons(checklist()), (std::vector<bool>{true, true, true}));
    const auto texts = checklist().texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Completed"), 3);
}

// Section 5 is the one titled Dark. The last check reads a card of the first section, which shows
// that the dark scheme is limited to its own section and does not come from the host.
TEST_F(ListPreviewTest, TheDarkSampleStaysDarkUnderTheLightAppearance) {
    const auto sections = host.root().findAll("ShowcaseSection");
    ASSERT_EQ(sections.size(), 6u);
    const auto cards = sections[5].findAll<VurizListCard>();
    ASSERT_EQ(cards.size(), 2u);
    for (const auto& card : cards) EXPECT_EQ(card.environment().colorScheme, ColorScheme::dark);
    EXPECT_EQ(sections[0].findAll<VurizListCard>()[0].environment().colorScheme, ColorScheme::light);
}

TEST_F(ListPreviewTest, RowsWithAnEmptyActionHighlightWhilePressedAndChangeNothing) {
    const auto texts = host.root().texts();
    const auto row = host.root().findText("Pronunciation drill");
    ASSERT_TRUE(row);
    const CGRect f = *row->frame();
    // Counted before the press and compared as a difference, so the check does not depend on how
    // many rectangles the page draws by itself.
    const auto rectanglesBefore = host.root().findAll("Rectangle").size();
    ASSERT_TRUE(host.beginPress({f.midX(), f.midY()}));
    EXPECT_EQ(host.root().findAll("Rectangle").size(), rectanglesBefore + 1);  // the grey highlight
    ASSERT_TRUE(host.endPress(ViewHost::PressEnd::activate));
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().findAll("Rectangle").size(), rectanglesBefore);
    EXPECT_EQ(host.root().texts(), texts);
}

// The tap leaves the fixture's page at 0 of 3. The second host asks the same stored preview for
// its view again, and must start at 1 of 3, so no state is shared between the two pages.
TEST_F(ListPreviewTest, EachRequestMakesAFreshPage) {
    tapText("Ordering coffee", sample("VurizListChecklistShowcase"));
    ViewHost fresh(preview("Design System - List").getView(), pageOptions());
    EXPECT_TRUE(fresh.root().find("VurizListChecklistShowcase")->findText("1 of 3 done"));
}

}  // namespace
}  // namespace VurizUI
