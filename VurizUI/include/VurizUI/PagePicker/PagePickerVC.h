// PagePickerVC: the container screen of the challenge area. It shows up to three pages (leagues,
// challenges, organization leaderboard), one at a time, under a header with the screen's title and a
// row of tab buttons. Tapping a tab shows its page, slides the underline under it and reports the tap
// to analytics; tapping the selected tab scrolls its page to the top.
//
// The scene ("PagePicker" storyboard) supplies the tab row, the three buttons and the three page
// containers through the outlets below; the host makes the picker with a creator that calls the one
// constructor, then calls `setUp` before the view loads. Pages are made on first use through the
// host's factory and kept for the picker's life; each slot's container keeps its page once shown. From
// system 26 on, pages run under a translucent header and their safe area grows by its height; before,
// the containers sit below the tab row. Main-thread only.
//   auto picker = std::static_pointer_cast<PagePickerVC>(storyboard->instantiateViewController(
//       "PagePickerVC", [&](const UIKit::NSCoder& coder) { return std::make_shared<PagePickerVC>(coder, analytics, makePage, titleKey); }));
//   picker->setUp(PageContent::leagues, PageContent::challenges, std::nullopt, PageOption::first);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIKit/NSCoder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIView.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/PagePicker/PagePickerTabsHeader.h"
#include "VurizUI/Routing/NavigationController.h"
#include "VurizUI/UIKitExtensions/UIViewControllerVisibility.h"
#include "VurizUI/ViewControllers/BaseVC.h"
#include "VurizUI/ViewControllers/ContentContainerView.h"

namespace VurizUI {

// Part of a page's own content that joins the header as a band: while its page is shown, the header's
// hairline has alpha 1 − `bandProgress`.
class PagePickerHeaderBandProviding {
public:
    using ProgressChange = std::function<void(double progress)>;
    virtual ~PagePickerHeaderBandProviding() = default;
    virtual double bandProgress() const = 0;
    virtual const ProgressChange& onBandProgressChange() const = 0;
    virtual void setOnBandProgressChange(ProgressChange change) = 0;
};

// What the host's page factory returns.
struct PagePickerPage {
    std::shared_ptr<BaseVC> controller;
    std::shared_ptr<PagePickerHeaderBandProviding> headerBand;
};

class PagePickerVC;

// Something that listens to a page picker (the picker itself never calls it).
class PagePickerVCDelegate {
public:
    virtual ~PagePickerVCDelegate() = default;
    virtual void pagePickerDidShowPage(PagePickerVC& picker, const std::shared_ptr<BaseVC>& page) = 0;
};

class PagePickerVC : public BaseVC, public ContainerVC, public TabBarReselectable {
public:
    // Which page a slot shows.
    enum class PageContent {
        leagues,         // "Leagues"
        challenges,      // "Challenges"
        orgLeaderboard,  // "Organization Leaderboard"
    };
    // A tab slot.
    enum class PageOption { first, second, third };

    // Makes the page for a content; the flag is true when pages run under the header (system 26 on).
    using MakePage = std::function<PagePickerPage(PageContent content, bool scrollsContentUnderHeader)>;

    // Returns the tab title key of a content.
    static VurizLocalization::VurizLocalizationKey titleKey(PageContent content);
    // Returns the name analytics reports a content under.
    static std::string analyticsName(PageContent content);

    PagePickerVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                 MakePage makePage, VurizLocalization::VurizLocalizationKey navigationTitleKey);
    // Stops the program with "Use the designated initializer".
    explicit PagePickerVC(const UIKit::NSCoder& coder);
    PagePickerVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol>) = delete;
    PagePickerVC(const UIKit::NSCoder&, std::shared_ptr<VurizAnalytics::AnalyticsProtocol>) = delete;

    // Outlets, connected by the scene.
    std::weak_ptr<UIKit::UIView> pageSwitcherView;
    std::weak_ptr<UIKit::UIButton> firstButton;
    std::weak_ptr<UIKit::UIButton> secondButton;
    std::weak_ptr<UIKit::UIButton> thirdButton;
    std::weak_ptr<ContentContainerView> firstContainerView;
    std::weak_ptr<ContentContainerView> secondContainerView;
    std::weak_ptr<ContentContainerView> thirdContainerView;

    // Stores the pages and the selected slot; only the first call counts. Call before the view loads.
    void setUp(PageContent firstPage, std::optional<PageContent> secondPage, std::optional<PageContent> thirdPage,
               PageOption selectedOption);
    // Fills an empty third slot: shows its tab with the content's title in the 17-point semibold font
    // (all three tabs take that font). Nothing happens when the third slot has a page.
    void addThirdPage(PageContent content);
    // Selects the first slot that shows `content` and returns its page; none (and nothing selected)
    // when no slot shows it.
    std::shared_ptr<BaseVC> select(PageContent content);

    // Tab actions.
    void firstPageButtonTapped();
    void secondPageButtonTapped();
    void thirdPageButtonTapped();

    // The selected slot's page, or the first page when that slot has none.
    std::shared_ptr<UIKit::UIViewController> currentViewController() override;
    // Does nothing.
    void tabBarItemReselected() override {}

    bool isSetup() const { return isSetup_; }
    std::optional<PageContent> firstPage() const { return firstPage_; }
    std::optional<PageContent> secondPage() const { return secondPage_; }
    std::optional<PageContent> thirdPage() const { return thirdPage_; }
    PageOption selectedPageOption() const { return selectedPageOption_; }
    const std::shared_ptr<PagePickerTabsHeader>& tabsHeader() const { return tabsHeader_; }
    // Every page made so far, in making order.
    const std::vector<std::shared_ptr<BaseVC>>& createdControllers() const { return createdControllers_; }
    const VurizLocalization::VurizLocalizationKey& navigationTitleKey() const { return navigationTitleKey_; }

    std::string screenName() const override { return "PagePickerVC"; }
    void viewDidLoad() override;
    void viewWillAppear(UIKit::Animated animated) override;
    void viewSafeAreaInsetsDidChange() override;
    void languageDidChange() override;

private:
    // A lazily made page: made once, kept (also when there was no content to make it from).
    struct LazyPage {
        bool evaluated = false;
        std::shared_ptr<BaseVC> controller;
    };

    std::shared_ptr<BaseVC> firstController();
    std::shared_ptr<BaseVC> secondController();
    std::shared_ptr<BaseVC> thirdController();
    std::shared_ptr<BaseVC> controllerFor(PageOption option);
    std::shared_ptr<BaseVC> makePageController(PageContent content);
    std::optional<PageContent> pageFor(PageOption option) const;
    std::shared_ptr<UIKit::UIButton> buttonFor(PageOption option) const;
    PageContent requiredFirstPage() const;
    void select(PageOption option);
    void setUpHeader();
    void updateHairline();
    void applyTabFont();
    void tabTapped(PageOption option);

    MakePage makePage_;
    VurizLocalization::VurizLocalizationKey navigationTitleKey_;
    bool isSetup_ = false;
    std::optional<PageContent> firstPage_;
    std::optional<PageContent> secondPage_;
    std::optional<PageContent> thirdPage_;
    PageOption selectedPageOption_ = PageOption::first;
    std::shared_ptr<PagePickerTabsHeader> tabsHeader_;
    std::unordered_map<const BaseVC*, std::shared_ptr<PagePickerHeaderBandProviding>> headerBands_;
    std::vector<std::shared_ptr<BaseVC>> createdControllers_;
    LazyPage first_;
    LazyPage second_;
    LazyPage third_;
};

}  // namespace VurizUI
