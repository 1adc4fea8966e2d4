/*
 * Shows up to three pages behind a tab header, building each page's controller the first time its
 * slot is needed. setUp() has to fill the slots before the view loads, because viewDidLoad()
 * builds the header and selects a page. Taps go through tabTapped() to select(), which embeds the
 * page, raises its container, then raises the header again and moves the underline. From system 26
 * on, pages run beneath the header and get its height as an additional top inset, and a page with
 * a header band drives the hairline's alpha.
 */
#include "VurizUI/PagePicker/PagePickerVC.h"

#include "DeclarativeUI/Availability.h"
#include "Foundation/FatalError.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/UIKitControls/ListScrolling.h"
#include "VurizUI/UIKitExtensions/UIButtonExt.h"

namespace VurizUI {

using VurizLocalization::VurizLocalizationKey;

namespace {

// Pages run under the header from system 26 on.
bool pagePickerPagesRunUnderHeader() { return DeclarativeUI::isAvailable(26); }

// Ends the program when a required first page or container is absent; the noreturn mark lets
// callers dereference straight after their check.
[[noreturn]] void pagePickerMissing() {
    Foundation::fatalError("Unexpectedly found nil while unwrapping an Optional value");
}

// Sets the top of a controller's additional safe-area insets, keeping the other three.
void pagePickerSetAdditionalTop(UIKit::UIViewController& controller, double top) {
    auto insets = controller.additionalSafeAreaInsets();
    insets.top = top;
    controller.setAdditionalSafeAreaInsets(insets);
}

}  // namespace

VurizLocalizationKey PagePickerVC::titleKey(PageContent content) {
    switch (content) {
        case PageContent::leagues:
            return VurizLocalizationKey::challengeTabLeaguesTitle;
        case PageContent::challenges:
            return VurizLocalizationKey::challengeTabChallengesTitle;
        case PageContent::orgLeaderboard:
            return VurizLocalizationKey::orgLeaderboardTabTitle;
    }
    return VurizLocalizationKey::challengeTabLeaguesTitle;
}

// Fixed strings rather than localized titles, so the tracked values stay the same when the app's
// language changes.
std::string PagePickerVC::analyticsName(PageContent content) {
    switch (content) {
        case PageContent::leagues:
            return "Leagues";
        case PageContent::challenges:
            return "Challenges";
        case PageContent::orgLeaderboard:
            return "Organization Leaderboard";
    }
    return "Leagues";
}

PagePickerVC::PagePickerVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                           MakePage makePage, VurizLocalizationKey navigationTitleKey)
    : BaseVC(coder, std::move(analytics)),
      makePage_(std::move(makePage)),
      navigationTitleKey_(std::move(navigationTitleKey)) {}

PagePickerVC::PagePickerVC(const UIKit::NSCoder& coder)
    : BaseVC(coder), navigationTitleKey_(VurizLocalizationKey::unlocalizedPlaceholder("")) {}

// The first call wins, and later ones leave the slots and the selection untouched.
void PagePickerVC::setUp(PageContent firstPage, std::optional<PageContent> secondPage,
                         std::optional<PageContent> thirdPage, PageOption selectedOption) {
    if (isSetup_) return;
    firstPage_ = firstPage;
    secondPage_ = secondPage;
    thirdPage_ = thirdPage;
    selectedPageOption_ = selectedOption;
    isSetup_ = true;
}

// Does nothing if the third slot is taken. When the button isn't available yet, the page is still
// stored.
void PagePickerVC::addThirdPage(PageContent content) {
    if (thirdPage_) return;
    thirdPage_ = content;
    if (auto button = thirdButton.lock()) {
        button->setHidden(false);
        UIButtonExt::setTitle(*button, titleKey(content).localized(), UIKit::Animated::no);
    }
    applyTabFont();
}

// Looks through the slots in order, so content held by two slots selects the earlier one. Returns
// null and keeps the current selection when no slot holds the content.
std::shared_ptr<BaseVC> PagePickerVC::select(PageContent content) {
    for (auto option : {PageOption::first, PageOption::second, PageOption::third}) {
        if (pageFor(option) == content) {
            select(option);
            return controllerFor(option);
        }
    }
    return nullptr;
}

std::optional<PagePickerVC::PageContent> PagePickerVC::pageFor(PageOption option) const {
    switch (option) {
        case PageOption::first:
            return firstPage_;
        case PageOption::second:
            return secondPage_;
        case PageOption::third:
            return thirdPage_;
    }
    return std::nullopt;
}

std::shared_ptr<UIKit::UIButton> PagePickerVC::buttonFor(PageOption option) const {
    switch (option) {
        case PageOption::first:
            return firstButton.lock();
        case PageOption::second:
            return secondButton.lock();
        case PageOption::third:
            return thirdButton.lock();
    }
    return nullptr;
}

PagePickerVC::PageContent PagePickerVC::requiredFirstPage() const {
    if (!firstPage_) pagePickerMissing();
    return *firstPage_;
}

// Calls the factory and registers the result for later inset and hairline updates. A null
// controller is passed back without being registered.
std::shared_ptr<BaseVC> PagePickerVC::makePageController(PageContent content) {
    const bool underHeader = pagePickerPagesRunUnderHeader();
    auto page = makePage_(content, underHeader);
    auto controller = page.controller;
    if (!controller) return nullptr;
    // Keeps the controller alive, which keeps the raw pointer used as the headerBands_ key valid.
    // viewSafeAreaInsetsDidChange() also walks this list.
    createdControllers_.push_back(controller);
    if (underHeader)
        pagePickerSetAdditionalTop(*controller, PagePickerTabsHeader::headerHeight(view()->safeAreaInsets().top));
    if (page.headerBand) {
        headerBands_[controller.get()] = page.headerBand;
        // The picker holds the band and the band holds this callback, so strong captures here
        // would form an ownership cycle.
        std::weak_ptr<UIKit::UIViewController> weakSelf = weak_from_this();
        std::weak_ptr<BaseVC> weakController = controller;
        page.headerBand->setOnBandProgressChange([weakSelf, weakController](double progress) {
            auto self = std::dynamic_pointer_cast<PagePickerVC>(weakSelf.lock());
            auto shownPage = weakController.lock();
            // A page that isn't the current one can still report progress; ignoring it keeps the
            // hairline in step with the visible page.
            if (!self || !shownPage || self->currentViewController() != shownPage || !self->tabsHeader_) return;
            // Progress 0.25 gives alpha 0.75, and full progress hides the hairline.
            // updateHairline() uses the same formula.
            self->tabsHeader_->setHairlineAlpha(1 - progress);
        });
    }
    return controller;
}

// The evaluated flag, not the pointer, records that the slot was tried, so a factory that returned
// null isn't called again. The other two slots work alike, but an empty page there gives null
// instead of ending the program.
std::shared_ptr<BaseVC> PagePickerVC::firstController() {
    if (!first_.evaluated) {
        first_.controller = makePageController(requiredFirstPage());
        first_.evaluated = true;
    }
    return first_.controller;
}

std::shared_ptr<BaseVC> PagePickerVC::secondController() {
    if (!second_.evaluated) {
        second_.controller = secondPage_ ? makePageController(*secondPage_) : nullptr;
        second_.evaluated = true;
    }
    return second_.controller;
}

std::shared_ptr<BaseVC> PagePickerVC::thirdController() {
    if (!third_.evaluated) {
        third_.controller = thirdPage_ ? makePageController(*thirdPage_) : nullptr;
        third_.evaluated = true;
    }
    return third_.controller;
}

std::shared_ptr<BaseVC> PagePickerVC::controllerFor(PageOption option) {
    switch (option) {
        case PageOption::first:
            return firstController();
        case PageOption::second:
            return secondController();
        case PageOption::third:
            return thirdController();
    }
    return nullptr;
}

// Falls back to the first page when the selected slot yields no controller. This can build a page
// as a side effect.
std::shared_ptr<UIKit::UIViewController> PagePickerVC::currentViewController() {
    if (auto controller = controllerFor(selectedPageOption_)) return controller;
    return firstController();
}

// Switches pages in a fixed order: dim the buttons, embed and raise the container, highlight the
// chosen button, then update the header. The first and second pages need their containers, while
// the third tolerates a missing one.
void PagePickerVC::select(PageOption option) {
    const UIKit::UIColor active = UIKit::UIColor::label();
    const UIKit::UIColor inactive = UIColorExt::kitColorNamed("gray-2");
    // Saved before the overwrite, since the scroll-to-top check below compares against it.
    const PageOption previous = selectedPageOption_;
    selectedPageOption_ = option;
    for (auto slot : {PageOption::first, PageOption::second, PageOption::third}) {
        if (auto button = buttonFor(slot)) button->setTitleColor(inactive, UIKit::UIControlState::normal());
    }

    auto self = std::static_pointer_cast<UIKit::UIViewController>(shared_from_this());
    auto root = view();
    switch (option) {
        case PageOption::first: {
            auto container = firstContainerView.lock();
            if (!container) pagePickerMissing();
            container->embed(firstController(), self, std::nullopt);
            root->bringSubviewToFront(*container);
            break;
        }
        case PageOption::second: {
            if (auto controller = secondController()) {
                auto container = secondContainerView.lock();
                if (!container) pagePickerMissing();
                container->embed(controller, self, std::nullopt);
                root->bringSubviewToFront(*container);
            }
            break;
        }
        case PageOption::third: {
            auto container = thirdContainerView.lock();
            if (auto controller = thirdController(); controller && container)
                container->embed(controller, self, std::nullopt);
            if (container) root->bringSubviewToFront(*container);
            break;
        }
    }
    if (auto button = buttonFor(option)) button->setTitleColor(active, UIKit::UIControlState::normal());

    auto shown = currentViewController();
    if (auto scrolling = std::dynamic_pointer_cast<ContentScrollViewProvidable<>>(shown)) {
        setContentScrollView(scrolling->contentScrollView());
        // Choosing the current tab again returns its page to the top. viewDidLoad() passes the
        // option that is already selected, so it takes this path too.
        if (option == previous) scrolling->scrollToTop();
    }
    if (tabsHeader_) {
        // Raising a container has just placed it over the header, so the header must come forward
        // again.
        tabsHeader_->bringToFront();
        updateHairline();
        tabsHeader_->moveUnderline(buttonFor(option), UIKit::Animated::yes);
    }
}

void PagePickerVC::updateHairline() {
    if (!tabsHeader_) return;
    const auto shown = currentViewController();
    // The map is keyed by BaseVC pointers, hence the cast before the lookup. A page without a band
    // gets alpha 1, a fully visible hairline.
    const auto band = headerBands_.find(static_cast<const BaseVC*>(dynamic_cast<BaseVC*>(shown.get())));
    tabsHeader_->setHairlineAlpha(band != headerBands_.end() ? 1 - band->second->bandProgress() : 1.0);
}

void PagePickerVC::applyTabFont() {
    const UIKit::UIFont font = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::semibold17());
    for (auto slot : {PageOption::first, PageOption::second, PageOption::third}) {
        if (auto button = buttonFor(slot)) button->titleLabel()->setFont(font);
    }
}

// Reports the tap even when the tab was already selected; both names are then equal.
void PagePickerVC::tabTapped(PageOption option) {
    // Read before select() replaces the selection. The argument of value_or() is evaluated
    // regardless, so a first page is required whichever slot is selected.
    const PageContent from = pageFor(selectedPageOption_).value_or(requiredFirstPage());
    select(option);
    const PageContent to = pageFor(selectedPageOption_).value_or(requiredFirstPage());
    if (const auto& service = analytics()) {
        service->track(
            VurizAnalytics::VIZAnalyticsEvent::challengeNavigationBarTapped,
            VurizAnalytics::AnalyticsParameters{{"navBar", analyticsName(to)}, {"fromNavBar", analyticsName(from)}});
    }
}

void PagePickerVC::firstPageButtonTapped() { tabTapped(PageOption::first); }
void PagePickerVC::secondPageButtonTapped() { tabTapped(PageOption::second); }
void PagePickerVC::thirdPageButtonTapped() { tabTapped(PageOption::third); }

// Needs the tab row's view and returns without it. An existing header is kept and just asked to
// install again, which has no effect if it already did.
void PagePickerVC::setUpHeader() {
    auto switcher = pageSwitcherView.lock();
    if (!switcher) return;
    view()->setBackgroundColor(UIColorExt::kitColorNamed("default-background"));
    if (tabsHeader_) {
        tabsHeader_->install();
    } else {
        std::vector<std::shared_ptr<UIKit::UIView>> containers;
        // Containers that aren't available are left out, so the header receives no null views.
        for (const auto& weak : {firstContainerView, secondContainerView, thirdContainerView}) {
            if (auto container = weak.lock()) containers.push_back(container);
        }
        tabsHeader_ = std::make_shared<PagePickerTabsHeader>(
            std::static_pointer_cast<UIKit::UIViewController>(shared_from_this()), switcher, std::move(containers),
            navigationTitleKey_, pagePickerPagesRunUnderHeader(), UIColorExt::kitColorNamed("default-background"), 16);
        tabsHeader_->install();
    }
    // Has to follow install(), which creates the hairline and without which moveUnderline()
    // returns early.
    updateHairline();
    tabsHeader_->moveUnderline(buttonFor(selectedPageOption_), UIKit::Animated::no);
}

void PagePickerVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    if (auto button = secondButton.lock()) button->setHidden(!secondPage_);
    if (auto navigation = navigationController()) {
        if (auto top = navigation->topViewController()) {
            // Set on the stack's top controller, which may be a parent of this one; it shapes the
            // back button seen on a screen pushed above it.
            top->navigationItem()->setBackButtonDisplayMode(UIKit::UINavigationItemBackButtonDisplayMode::minimal);
        }
    }
    // The header comes first so that select() finds it and can raise it above the embedded page.
    setUpHeader();
    select(selectedPageOption_);
}

void PagePickerVC::viewWillAppear(UIKit::Animated animated) {
    BaseVC::viewWillAppear(animated);
    // The bar belongs to the navigation controller, where other screens can change it, so it is
    // hidden again on each appearance.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, UIKit::Animated::no);
}

// Insets given at creation used the safe area of that moment. This recomputes them for the pages
// built so far, for instance after a rotation.
void PagePickerVC::viewSafeAreaInsetsDidChange() {
    BaseVC::viewSafeAreaInsetsDidChange();
    if (!pagePickerPagesRunUnderHeader()) return;
    const double height = PagePickerTabsHeader::headerHeight(view()->safeAreaInsets().top);
    for (const auto& controller : createdControllers_) pagePickerSetAdditionalTop(*controller, height);
}

void PagePickerVC::languageDidChange() {
    BaseVC::languageDidChange();
    for (auto slot : {PageOption::first, PageOption::second, PageOption::third}) {
        auto button = buttonFor(slot);
        if (!button) continue;
        // The first slot must be filled; the other two may be empty, and their buttons are hidden
        // below.
        const auto page = slot == PageOption::first ? std::optional<PageContent>(requiredFirstPage()) : pageFor(slot);
        UIButtonExt::setTitle(*button, page ? titleKey(*page).localized() : std::string(), UIKit::Animated::no);
    }
    if (auto button = secondButton.lock()) button->setHidden(!secondPage_);
    if (auto button = thirdButton.lock()) button->setHidden(!thirdPage_);
    if (tabsHeader_) tabsHeader_->updateTitle();
    if (thirdPage_) applyTabFont();
}

}  // namespace VurizUI
