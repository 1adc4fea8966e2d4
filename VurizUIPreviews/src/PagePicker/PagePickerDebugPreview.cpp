// The catalogue page of the kit's UIKit container screens: the page picker with three tabs, in the
// translucent header of system 26 and in the classic layout, and the closeable loading overlay over
// a screen, drawn by the UIKit renderer.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "PreviewPageList.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStoryboard.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/PagePicker/PagePickerSampleScene.h"
#include "VurizUI/PagePicker/PagePickerTabsHeader.h"
#include "VurizUI/PagePicker/PagePickerVC.h"
#include "VurizUI/UIKitExtensions/UIViewControllerHosting.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// A sample page's rows: 56 points high, 8 apart, the first 16 points below the header, 16 points in from the
// page's sides.
constexpr double kPagePickerRowHeight = 56;
constexpr double kPagePickerRowPitch = 64;
constexpr double kPagePickerRowInset = 16;

// A sample page: a column of rounded rows under the header, 16 points in from its sides.
class PagePickerPreviewPage : public BaseVC {
public:
    PagePickerPreviewPage(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics, std::vector<std::string> rows)
        : BaseVC(std::move(analytics)), rows_(std::move(rows)) {}

    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        view()->setBackgroundColor(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
        for (const auto& text : rows_) {
            auto row = std::make_shared<UIKit::UIView>();
            row->setBackgroundColor(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor());
            row->layer()->setCornerRadius(16);
            auto label = std::make_shared<UIKit::UILabel>();
            label->setText(text);
            label->setTextColor(UIKit::UIColor::label());
            row->addSubview(label);
            view()->addSubview(row);
        }
    }

protected:
    void viewDidLayoutSubviews() override {
        BaseVC::viewDidLayoutSubviews();
        // Rows start below the safe area, which the header extends, and span the page's width.
        const double top = view()->safeAreaInsets().top;
        const double width = std::max(0.0, view()->bounds().size.width - 2 * kPagePickerRowInset);
        double y = top + kPagePickerRowInset;
        for (const auto& row : view()->subviews()) {
            row->setFrame({kPagePickerRowInset, y, width, kPagePickerRowHeight});
            if (!row->subviews().empty()) {
                row->subviews().front()->setFrame({16, 0, std::max(0.0, width - 32), kPagePickerRowHeight});
            }
            y += kPagePickerRowPitch;
        }
    }

private:
    std::vector<std::string> rows_;
};

// The width of the pictures: the showcase's column on a 390-point phone, 16 points in from each side.
constexpr double kPagePickerPreviewWidth = 358;

// The picture's root: it keeps the screen whose view it shows alive while the picture is drawn.
class PagePickerPreviewHolder : public UIKit::UIView {
public:
    PagePickerPreviewHolder(UIKit::CGRect frame, std::shared_ptr<UIKit::UIViewController> screen)
        : UIView(frame), screen_(std::move(screen)) {}

private:
    std::shared_ptr<UIKit::UIViewController> screen_;
};

std::vector<std::string> pagePickerPreviewRows(PagePickerVC::PageContent content) {
    switch (content) {
        case PagePickerVC::PageContent::leagues:
            return {"1  Mira · 1,240 XP", "2  Jonas · 1,180 XP", "3  You · 990 XP", "4  Aiko · 870 XP"};
        case PagePickerVC::PageContent::challenges:
            return {"Seven-day streak", "Speak for 30 minutes", "Finish 5 lessons"};
        case PagePickerVC::PageContent::orgLeaderboard:
            return {"1  Design team", "2  Support", "3  Sales"};
    }
    return {};
}

// The screen's safe-area top: a phone with the Dynamic Island.
constexpr double kPagePickerSafeAreaTop = 59;

// The pictures' height: the header and, below it, every row of the longest sample page with as much room under
// its last row as above its first. The header is as high in both layouts (pages under it start at its bottom,
// or their containers do).
double pagePickerPreviewHeight() {
    std::size_t rows = 0;
    for (const auto content : {PagePickerVC::PageContent::leagues, PagePickerVC::PageContent::challenges,
                               PagePickerVC::PageContent::orgLeaderboard}) {
        rows = std::max(rows, pagePickerPreviewRows(content).size());
    }
    return kPagePickerSafeAreaTop + PagePickerTabsHeader::headerHeight(kPagePickerSafeAreaTop) + kPagePickerRowInset +
           static_cast<double>(rows) * kPagePickerRowPitch - (kPagePickerRowPitch - kPagePickerRowHeight) +
           kPagePickerRowInset;
}

// A picker of three pages with a 59-point safe-area top, as wide as the page's column (the
// page's margins stay on both sides, as around every other sample).
View pagePickerPreview(int systemMajor) {
    return detail::UIKitViewPicture{[systemMajor](UIKit::UIUserInterfaceStyle) {
        Foundation::ScopedOperatingSystemVersion system(Foundation::OperatingSystemVersion{systemMajor, 0, 0});
        PagePickerSampleScene::registerStoryboard();
        auto analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
        auto picker = PagePickerSampleScene::instantiate(
            analytics,
            [analytics](PagePickerVC::PageContent content, bool) {
                return PagePickerPage{
                    std::make_shared<PagePickerPreviewPage>(analytics, pagePickerPreviewRows(content)), nullptr};
            },
            VurizLocalization::VurizLocalizationKey::challengeTabTitle);
        UIKit::UIStoryboard::unregisterStoryboard("PagePicker", nullptr);
        picker->setUp(PagePickerVC::PageContent::leagues, PagePickerVC::PageContent::challenges,
                      PagePickerVC::PageContent::orgLeaderboard, PagePickerVC::PageOption::first);
        auto root = picker->view();
        const double height = pagePickerPreviewHeight();
        root->setFrame({0, 0, kPagePickerPreviewWidth, height});
        root->setContainerSafeAreaInsets({kPagePickerSafeAreaTop, 0, 0, 0});
        root->layoutIfNeeded();
        auto holder =
            std::make_shared<PagePickerPreviewHolder>(UIKit::CGRect{0, 0, kPagePickerPreviewWidth, height}, picker);
        holder->addSubview(root);
        return std::static_pointer_cast<UIKit::UIView>(holder);
    }};
}

// A screen with the closeable loading overlay, its close button already shown.
View closeableLoadingOverlayPreview() {
    return detail::UIKitViewPicture{[](UIKit::UIUserInterfaceStyle) {
        auto screen = std::make_shared<UIKit::UIViewController>();
        auto root = screen->view();
        root->setFrame({0, 0, kPagePickerPreviewWidth, 300});
        root->setContainerSafeAreaInsets({47, 0, 0, 0});
        root->setBackgroundColor(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
        UIViewControllerExt::showCloseableLoadingOverlay(*screen, 0, [] {});
        root->layoutIfNeeded();
        auto holder =
            std::make_shared<PagePickerPreviewHolder>(UIKit::CGRect{0, 0, kPagePickerPreviewWidth, 300}, screen);
        holder->addSubview(root);
        return std::static_pointer_cast<UIKit::UIView>(holder);
    }};
}

View pagePickerPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "PagePickerVC",
            VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 24},
                   {ShowcaseItem{"Pages under the translucent header", std::string("system 26"), pagePickerPreview(26)},
                    ShowcaseItem{"Pages below the tab row", std::string("earlier systems"), pagePickerPreview(18)}})},
        ShowcaseSection{"Closeable loading overlay",
                        ShowcaseItem{"Large loader with the close button shown", std::string("no delay"),
                                     closeableLoadingOverlayPreview()}},
    })};
}

struct PagePickerDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(pagePickerPage()); }
    static std::string previewName() { return "Navigation - Page Picker"; }
    static std::string sectionName() { return "Navigation"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::PagePickerDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::PagePickerDebugPreviews_DebugScreenPreview>(
        "PagePickerDebugPreviews_DebugScreenPreview");
}
