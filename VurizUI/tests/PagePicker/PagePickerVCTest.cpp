/*
 * Puts a tabbed page picker in a test window and checks what it shows, how its header is laid out
 * and what it reports. The fixture's factory hands the picker fake pages and notes each one it
 * makes, so a test can tell a new page from a reused one. Pages and selection are set before the
 * picker goes on screen. Tests then tap tab buttons, change the safe area or move a fake header
 * band, and read back the picker, its header and the mock analytics. The system version is
 * overridden where the layout depends on it.
 */
#include "VurizUI/PagePicker/PagePickerVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/ProcessInfo.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIStoryboard.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/PagePicker/PagePickerSampleScene.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/UIKitControls/ListScrolling.h"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using Content = PagePickerVC::PageContent;
using Option = PagePickerVC::PageOption;

// A page that scrolls and counts the requests to scroll to its top.
class PickerTestPage : public BaseVC, public ContentScrollViewProvidable<> {
public:
    // The parameter hides the field of the same name, so content(content) fills the field from the
    // argument.
    PickerTestPage(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics, Content content)
        : BaseVC(std::move(analytics)), content(content) {}
    std::shared_ptr<UIKit::UIScrollView> contentScrollView() const override { return scroll; }
    // Only counts and leaves the scroll view alone, so tests compare this count and not a content
    // offset.
    void scrollToTop() override { ++scrolledToTop; }

    Content content;
    int scrolledToTop = 0;
    // Made once per page, so contentScrollView() gives the same object on each call.
    std::shared_ptr<UIKit::UIScrollView> scroll = std::make_shared<UIKit::UIScrollView>();
};

// A header band whose progress the test moves.
class PickerTestBand : public PagePickerHeaderBandProviding {
public:
    double bandProgress() const override { return progress; }
    const ProgressChange& onBandProgressChange() const override { return change; }
    // There is one slot: a new listener replaces the earlier one, and an empty one detaches it.
    void setOnBandProgressChange(ProgressChange c) override { change = std::move(c); }
    // Stores the progress before calling the listener, so a listener that reads bandProgress()
    // gets the new value. Without a listener the value is still kept for whoever reads it later,
    // which the last step of the hairline test relies on.
    void move(double p) {
        progress = p;
        if (change) change(p);
    }
    double progress = 0;
    ProgressChange change;
};

// Each test gets its own harness, analytics, band and page log, so nothing recorded in one test is
// seen by the next.
class PagePickerVCTest : public ::testing::Test {
protected:
    // The storyboard is registered by name outside the fixture, so it has to be there before a
    // picker is instantiated and is removed again in TearDown.
    void SetUp() override { PagePickerSampleScene::registerStoryboard(); }
    void TearDown() override { UIKit::UIStoryboard::unregisterStoryboard("PagePicker", nullptr); }

    // Makes a picker with the pages given; loads it in the window when asked.
    std::shared_ptr<PagePickerVC> makePicker(Content first, std::optional<Content> second, std::optional<Content> third,
                                             Option selected = Option::first, bool show = true) {
        // The factory reaches the fixture through this, so pages can be made only while the
        // fixture is alive.
        auto picker = PagePickerSampleScene::instantiate(
            analytics,
            [this](Content content, bool underHeader) {
                // Logged in the order the picker asks, with the flag it passed. Tests read the
                // flag to see whether the page was told it lies under the header.
                madePages.emplace_back(content, underHeader);
                auto page = std::make_shared<PickerTestPage>(analytics, content);
                std::shared_ptr<PagePickerHeaderBandProviding> band;
                // Challenges pages all share the fixture's one band; other pages get a null band,
                // which stands for a page without one.
                if (content == Content::challenges) band = challengesBand;
                return PagePickerPage{page, band};
            },
            VurizLocalization::VurizLocalizationKey::challengeTabTitle);
        // The slots and the selection are given before the view is shown, so the first load
        // already has the right tabs and page.
        picker->setUp(first, second, third, selected);
        if (show) {
            // The insets are in place before the picker appears, so its first layout uses them.
            // The final layout pass, after the harness has settled, brings the frames up to date
            // before a test reads them.
            harness.window->setContainerSafeAreaInsets({safeTop, 0, 34, 0});
            harness.show(picker);
            harness.settle();
            picker->view()->layoutIfNeeded();
        }
        return picker;
    }
    // The controller must not be null. One of another type makes the reference cast throw
    // std::bad_cast, which fails the test.
    static PickerTestPage& pageOf(const std::shared_ptr<UIKit::UIViewController>& controller) {
        return dynamic_cast<PickerTestPage&>(*controller);
    }

    Testing::WindowHarness harness;
    // Read when makePicker shows the picker. Expected positions that start with 59 come from this
    // value.
    double safeTop = 59;
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
    std::shared_ptr<PickerTestBand> challengesBand = std::make_shared<PickerTestBand>();
    std::vector<std::pair<Content, bool>> madePages;
};

TEST(PagePickerTabsHeader, TheHeaderIsTheTitleAndTabRowsBelowAtLeastTwentyPoints) {
    // The rows take 68 + 54 = 122 points and start at least 20 from the top. A safe area of 20 or
    // more adds nothing; with 10 the missing 10 is added for 132, and with 0 the full 20 for 142.
    const std::pair<double, double> cases[] = {{59, 122}, {47, 122}, {20, 122}, {10, 132}, {0, 142}};
    for (auto [top, height] : cases) EXPECT_EQ(PagePickerTabsHeader::headerHeight(top), height) << top;
}

TEST_F(PagePickerVCTest, ASecondSetUpChangesNothing) {
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt, Option::second, false);
    // Every argument differs from the first call, so a value that slipped through would show in
    // one of the getters below. The picker is not shown, so this checks the stored state alone.
    picker->setUp(Content::orgLeaderboard, std::nullopt, Content::leagues, Option::third);
    EXPECT_TRUE(picker->isSetup());
    EXPECT_EQ(picker->firstPage(), Content::leagues);
    EXPECT_EQ(picker->secondPage(), Content::challenges);
    EXPECT_EQ(picker->thirdPage(), std::nullopt);
    EXPECT_EQ(picker->selectedPageOption(), Option::second);
}

TEST_F(PagePickerVCTest, TabsWithoutAPageAreHiddenFromLoadOnAndEveryTabIsTitledFromItsPage) {
    struct Case {
        const char* name;
        std::optional<Content> second;
        std::optional<Content> third;
        bool secondHidden;
        bool thirdHidden;
    };
    const Case cases[] = {
        {"onePage", std::nullopt, std::nullopt, true, true},
        {"twoPages", Content::challenges, std::nullopt, false, true},
        {"threePages", Content::challenges, Content::orgLeaderboard, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds and shows a new picker, so the hidden flags come from loading and not
        // from a change to a picker already on screen.
        auto picker = makePicker(Content::leagues, c.second, c.third);
        EXPECT_FALSE(picker->firstButton.lock()->isHidden());
        EXPECT_EQ(picker->secondButton.lock()->isHidden(), c.secondHidden);
        EXPECT_EQ(picker->thirdButton.lock()->isHidden(), c.thirdHidden);
        EXPECT_EQ(picker->firstButton.lock()->title(UIKit::UIControlState::normal()),
                  PagePickerVC::titleKey(Content::leagues).localized());
        // A tab without a page must have an empty title, not merely be hidden.
        EXPECT_EQ(picker->thirdButton.lock()->title(UIKit::UIControlState::normal()),
                  c.third ? PagePickerVC::titleKey(*c.third).localized() : std::string());
    }
}

TEST_F(PagePickerVCTest, TheSelectedTabIsInTheLabelColourAndCarriesTheUnderline) {
    auto picker = makePicker(Content::leagues, Content::challenges, Content::orgLeaderboard, Option::second);
    for (auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        const auto traits = UIKit::UITraitCollection::withUserInterfaceStyle(style);
        // Adaptive colours are compared after resolving them for one style. This checks both looks
        // on the same picker without changing the window's style.
        const auto colour = [&](const std::weak_ptr<UIKit::UIButton>& button) {
            return button.lock()->titleColor(UIKit::UIControlState::normal()).resolvedColor(traits);
        };
        const auto gray = UIColorExt::kitColorNamed("gray-2").resolvedColor(traits);
        EXPECT_EQ(colour(picker->firstButton), gray);
        EXPECT_EQ(colour(picker->secondButton), UIKit::UIColor::label().resolvedColor(traits));
        EXPECT_EQ(colour(picker->thirdButton), gray);
    }
    harness.settle();
    picker->view()->layoutIfNeeded();
    const auto second = picker->secondButton.lock();
    const auto underline = picker->tabsHeader()->underlineView();
    // The two frames can be compared directly only while the underline and the button have the
    // same horizontal origin to measure from.
    EXPECT_EQ(underline->frame().origin.x, second->frame().origin.x);
    EXPECT_EQ(underline->frame().size.width, second->frame().size.width);
    EXPECT_EQ(underline->frame().size.height, 4);
    // With a height of 4 the underline covers 50 to 54, the bottom edge of the 54-point tab row.
    EXPECT_EQ(underline->frame().maxY(), 54);
    // The second page is the one on top, the header above it.
    EXPECT_EQ(picker->currentViewController()->view()->superview(), picker->secondContainerView.lock());
    // Later subviews are drawn over earlier ones, so being last puts the header in front of every
    // page container.
    EXPECT_EQ(picker->view()->subviews().back(), picker->pageSwitcherView.lock());
}

// Right to left the tab row starts at the right: the first tab is the rightmost, 16 points in from
// the view's right side, and the underline follows it.
TEST_F(PagePickerVCTest, RightToLeftTheTabsRunFromTheRightSide) {
    using Direction = UIKit::UITraitEnvironmentLayoutDirection;
    for (auto direction : {Direction::leftToRight, Direction::rightToLeft}) {
        const bool rightToLeft = direction == Direction::rightToLeft;
        SCOPED_TRACE(rightToLeft ? "rightToLeft" : "leftToRight");
        // Set on the window before the picker is made, so its first layout already runs in this
        // direction.
        harness.window->setTraitOverrides(UIKit::UITraitCollection::withLayoutDirection(direction));
        auto picker = makePicker(Content::leagues, Content::challenges, Content::orgLeaderboard);
        const auto root = picker->view();
        // Converts to the root view's coordinates, so buttons and underline can be compared with
        // each other and with the root's width whatever views they sit in.
        const auto frameOf = [&](const std::shared_ptr<UIKit::UIView>& v) {
            return v->convert(v->bounds(), root.get());
        };
        const auto first = frameOf(picker->firstButton.lock());
        const auto second = frameOf(picker->secondButton.lock());
        const auto third = frameOf(picker->thirdButton.lock());
        if (rightToLeft) {
            EXPECT_EQ(first.maxX(), root->bounds().size.width - 16);
            EXPECT_GT(first.minX(), second.maxX());
            EXPECT_GT(second.minX(), third.maxX());
        } else {
            EXPECT_EQ(first.minX(), 16);
            EXPECT_LT(first.maxX(), second.minX());
            EXPECT_LT(second.maxX(), third.minX());
        }
        const auto underline = frameOf(picker->tabsHeader()->underlineView());
        // makePicker selects the first tab by default, so the underline belongs under that one in
        // both directions.
        EXPECT_EQ(underline.minX(), first.minX());
        EXPECT_EQ(underline.width(), first.width());
    }
}

// Relative luminance of an opaque sRGB colour, for contrast ratios.
double pickerLuminance(const UIKit::UIColor::RGBA& c) {
    // The sRGB transfer curve: a straight line near black and a power curve above it. Components
    // are expected from 0 to 1, and alpha is not looked at.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The titles of the tabs not shown stay readable (3:1 at least) on the picker's background, which
// is also the tint of the header's backdrop, in either look.
TEST_F(PagePickerVCTest, InactiveTabTitlesReadOnThePickersBackgroundInBothLooks) {
    auto picker = makePicker(Content::leagues, Content::challenges, Content::orgLeaderboard, Option::second);
    for (auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        SCOPED_TRACE(style == UIKit::UIUserInterfaceStyle::dark ? "dark" : "light");
        const auto traits = UIKit::UITraitCollection::withUserInterfaceStyle(style);
        const auto title = picker->firstButton.lock()->titleColor(UIKit::UIControlState::normal()).rgba(traits);
        const auto page = picker->view()->backgroundColor()->rgba(traits);
        // The contrast formula adds 0.05 to both luminances, which also keeps the divisor above
        // zero. White on black gives 1.05 / 0.05 = 21.
        const double a = pickerLuminance(title) + 0.05;
        const double b = pickerLuminance(page) + 0.05;
        // Dividing the larger by the smaller lets one check serve both looks, whether the title is
        // darker or lighter than the background.
        EXPECT_GE(std::max(a, b) / std::min(a, b), 3.0);
    }
}

TEST_F(PagePickerVCTest, TappingATabShowsItsPageAndReportsWhereTheTapCameFrom) {
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt);
    picker->secondButton.lock()->simulateTap();
    EXPECT_EQ(picker->selectedPageOption(), Option::second);
    EXPECT_EQ(pageOf(picker->currentViewController()).content, Content::challenges);
    // The event is optional, so the assertion below stops the test before an empty one is read.
    const auto event = analytics->lastTrackedEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->event,
              VurizAnalytics::AnalyticsEvent(VurizAnalytics::VIZAnalyticsEvent::challengeNavigationBarTapped));
    // fromNavBar must name the tab that was selected before the tap, so it cannot be taken from
    // the selection after the switch.
    EXPECT_EQ(event->parameters,
              (VurizAnalytics::AnalyticsParameters{{"navBar", "Challenges"}, {"fromNavBar", "Leagues"}}));
}

TEST_F(PagePickerVCTest, TappingTheSelectedTabScrollsItsPageToTheTopWithoutANewPage) {
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt);
    auto& first = pageOf(picker->currentViewController());
    // Loading may already have scrolled the page, so the tap is measured against this count and
    // not against zero.
    const int scrolledOnLoad = first.scrolledToTop;
    const auto made = madePages.size();
    picker->firstButton.lock()->simulateTap();
    EXPECT_EQ(first.scrolledToTop, scrolledOnLoad + 1);
    EXPECT_EQ(madePages.size(), made);
    EXPECT_EQ(picker->children().size(), 2u);  // the title row and the one page
    // The tap is reported although the page stays the same, with one name as both source and
    // target.
    EXPECT_EQ(analytics->lastTrackedEvent()->parameters,
              (VurizAnalytics::AnalyticsParameters{{"navBar", "Leagues"}, {"fromNavBar", "Leagues"}}));
}

TEST_F(PagePickerVCTest, SelectingAContentPicksItsFirstSlotOrNothing) {
    // Challenges fills slots two and three, so the selection made below shows which of the two
    // wins.
    auto picker = makePicker(Content::leagues, Content::challenges, Content::challenges);
    auto page = picker->select(Content::challenges);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(picker->selectedPageOption(), Option::second);
    EXPECT_EQ(page, picker->currentViewController());

    // No slot holds this content: the result is null and the earlier selection stays.
    EXPECT_EQ(picker->select(Content::orgLeaderboard), nullptr);
    EXPECT_EQ(picker->selectedPageOption(), Option::second);
}

TEST_F(PagePickerVCTest, AThirdPageAddedLaterShowsItsTabInTheSemiboldFont) {
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt);
    picker->addThirdPage(Content::orgLeaderboard);
    const auto third = picker->thirdButton.lock();
    EXPECT_FALSE(third->isHidden());
    EXPECT_EQ(third->title(UIKit::UIControlState::normal()),
              PagePickerVC::titleKey(Content::orgLeaderboard).localized());
    const auto font = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::semibold17());
    // The first tab is checked too, because a tab that arrives later has to match those already
    // there.
    EXPECT_EQ(picker->firstButton.lock()->titleLabel()->font(), font);
    EXPECT_EQ(third->titleLabel()->font(), font);

    // The third slot is taken by now, so this call is ignored. The tap that follows confirms that
    // the page shown is also still the first one added.
    picker->addThirdPage(Content::leagues);
    EXPECT_EQ(picker->thirdPage(), Content::orgLeaderboard);
    third->simulateTap();
    EXPECT_EQ(pageOf(picker->currentViewController()).content, Content::orgLeaderboard);
}

TEST_F(PagePickerVCTest, AThirdSlotSelectedWhileEmptyStaysEmptyAfterItsPageArrives) {
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt, Option::third);
    // The empty third container is in front; the shown controller falls back to the first page.
    EXPECT_EQ(pageOf(picker->currentViewController()).content, Content::leagues);
    picker->addThirdPage(Content::orgLeaderboard);
    // The third slot is already the selected one, so this tap changes no selection and no page is
    // made for it.
    picker->thirdButton.lock()->simulateTap();
    EXPECT_EQ(picker->thirdContainerView.lock()->currentController(), nullptr);
    const auto light = UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light);
    EXPECT_EQ(picker->thirdButton.lock()->titleColor(UIKit::UIControlState::normal()).resolvedColor(light),
              UIKit::UIColor::label().resolvedColor(light));
    const auto& subviews = picker->view()->subviews();
    // Position in the subview list is the drawing order, so a later iterator means the third
    // container lies in front of the first.
    const auto containerAt = std::find(subviews.begin(), subviews.end(), picker->thirdContainerView.lock());
    const auto firstAt = std::find(subviews.begin(), subviews.end(), picker->firstContainerView.lock());
    EXPECT_GT(containerAt, firstAt);
    // The factory was never asked for the added content, so the page is not merely hidden but was
    // not created.
    for (const auto& [content, underHeader] : madePages) EXPECT_NE(content, Content::orgLeaderboard);
}

TEST_F(PagePickerVCTest, FromSystem26PagesRunUnderTheHeaderWithTheirSafeAreaExtended) {
    // Must be in force before the picker is made, since the factory's flag and the header's
    // backdrop depend on it. It lasts to the end of the test's scope.
    Foundation::ScopedOperatingSystemVersion system(Foundation::OperatingSystemVersion{26, 0, 0});
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt);
    ASSERT_FALSE(madePages.empty());
    EXPECT_TRUE(madePages.front().second);
    // The page starts at the top of the window, so it gets the height of both rows, 68 + 54 = 122,
    // on top of the window's own 59.
    EXPECT_EQ(picker->currentViewController()->additionalSafeAreaInsets().top, 122);
    ASSERT_NE(picker->tabsHeader()->backdropView(), nullptr);
    EXPECT_EQ(picker->tabsHeader()->hairlineAlpha(), 1.0);
    // The title row ends 68 below the safe area; the tab row and backdrop reach 54 further.
    EXPECT_EQ(picker->pageSwitcherView.lock()->frame().origin.y, 59 + 68);
    EXPECT_EQ(picker->tabsHeader()->backdropView()->frame().maxY(), 59 + 68 + 54);

    harness.window->setContainerSafeAreaInsets({0, 0, 0, 0});
    picker->view()->layoutIfNeeded();
    // With no safe area the rows start at the 20-point minimum: the title row ends at 20 + 68 =
    // 88, and the page's inset is 88 + 54 = 142.
    EXPECT_EQ(picker->currentViewController()->additionalSafeAreaInsets().top, 142);
    EXPECT_EQ(picker->pageSwitcherView.lock()->frame().origin.y, 88);
}

TEST_F(PagePickerVCTest, BeforeSystem26ContainersSitBelowTheTabRowAndPagesKeepTheirSafeArea) {
    Foundation::ScopedOperatingSystemVersion system(Foundation::OperatingSystemVersion{18, 4, 0});
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt);
    EXPECT_FALSE(madePages.front().second);
    // The container itself starts below the tab row here, so an extra inset would count the header
    // twice.
    EXPECT_EQ(picker->currentViewController()->additionalSafeAreaInsets().top, 0);
    EXPECT_EQ(picker->tabsHeader()->backdropView(), nullptr);
    EXPECT_EQ(picker->tabsHeader()->hairlineAlpha(), std::nullopt);
    const auto container = picker->firstContainerView.lock();
    EXPECT_EQ(container->frame().origin.y, 59 + 68 + 54);
    EXPECT_TRUE(container->clipsToBounds());
}

TEST_F(PagePickerVCTest, APagesBandMovesTheHairlineOnlyWhileThatPageIsShown) {
    Foundation::ScopedOperatingSystemVersion system(Foundation::OperatingSystemVersion{26, 0, 0});
    auto picker = makePicker(Content::leagues, Content::challenges, std::nullopt);
    picker->secondButton.lock()->simulateTap();
    challengesBand->move(0.25);
    // The hairline's alpha is one minus the band's progress: 1 - 0.25 = 0.75.
    EXPECT_EQ(picker->tabsHeader()->hairlineAlpha(), 0.75);

    picker->firstButton.lock()->simulateTap();
    // The leagues page has no band, so the hairline goes back to full strength.
    EXPECT_EQ(picker->tabsHeader()->hairlineAlpha(), 1.0);
    // The hidden page's band must not reach the header, but it keeps 0.5. Showing that page again
    // has to read the stored progress, since no new change is sent, and gives 1 - 0.5.
    challengesBand->move(0.5);
    EXPECT_EQ(picker->tabsHeader()->hairlineAlpha(), 1.0);

    picker->secondButton.lock()->simulateTap();
    EXPECT_EQ(picker->tabsHeader()->hairlineAlpha(), 0.5);
}

TEST_F(PagePickerVCTest, AppearingHidesTheNavigationBar) {
    // Built by hand because makePicker would show the picker directly in the window, and here it
    // has to be the root of a navigation controller.
    auto picker = PagePickerSampleScene::instantiate(
        analytics,
        [this](Content c, bool) { return PagePickerPage{std::make_shared<PickerTestPage>(analytics, c), nullptr}; },
        VurizLocalization::VurizLocalizationKey::challengeTabTitle);
    picker->setUp(Content::leagues, std::nullopt, std::nullopt, Option::first);
    auto navigation = std::make_shared<UIKit::UINavigationController>(picker);
    harness.show(navigation);
    harness.settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(picker->navigationItem()->backButtonDisplayMode(), UIKit::UINavigationItemBackButtonDisplayMode::minimal);
}

TEST(PagePickerVCDeathTest, TheCoderOnlyInitializerStops) {
    // The statement runs in a child process, so stopping does not end the test run. The text must
    // match what that process writes to standard error.
    EXPECT_DEATH(PagePickerVC(UIKit::NSCoder{}), "Use the designated initializer");
}

}  // namespace
}  // namespace VurizUI
