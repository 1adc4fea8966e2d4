// The page picker as the catalogue draws it: a UIKit view laid out and drawn into a picture.
#include <gtest/gtest.h>

#include <memory>

#include "DeclarativeUI/UIKitTextSizing.h"
#include "DeclarativeUI/ViewHost.h"
#include "UIKit/UIStoryboard.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/PagePicker/PagePickerSampleScene.h"
#include "VurizUI/PagePicker/PagePickerVC.h"

namespace VurizUI {
namespace {

using Content = PagePickerVC::PageContent;

class PagePickerPictureTest : public ::testing::Test {
protected:
    void SetUp() override { PagePickerSampleScene::registerStoryboard(); }
    void TearDown() override { UIKit::UIStoryboard::unregisterStoryboard("PagePicker", nullptr); }

    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
};

TEST_F(PagePickerPictureTest, EveryTabIsAsWideAsItsTitleIsDrawn) {
    // The tabs' titles are drawn with real fonts, so the tab row must be laid out with them too.
    std::shared_ptr<PagePickerVC> picker;
    const DeclarativeUI::View picture = detail::UIKitViewPicture{[&](UIKit::UIUserInterfaceStyle) {
        picker = PagePickerSampleScene::instantiate(
            analytics, [this](Content, bool) { return PagePickerPage{std::make_shared<BaseVC>(analytics), nullptr}; },
            VurizLocalization::VurizLocalizationKey::challengeTabTitle);
        picker->setUp(Content::leagues, Content::challenges, Content::orgLeaderboard, PagePickerVC::PageOption::first);
        auto root = picker->view();
        root->setFrame({0, 0, 390, 420});
        root->layoutIfNeeded();
        return root;
    }};
    const DeclarativeUI::ViewHost host(picture);
    ASSERT_TRUE(picker);
    for (const auto& weakButton : {picker->firstButton, picker->secondButton, picker->thirdButton}) {
        const auto button = weakButton.lock();
        const std::string title = button->title(UIKit::UIControlState::normal()).value_or("");
        const auto drawn =
            DeclarativeUI::drawingTextSizing()->size({.text = title, .font = button->titleLabel()->font()});
        EXPECT_GE(button->frame().size.width, drawn.size.width) << title;
        EXPECT_GE(button->contentLayout().titleRect.size.width, drawn.size.width) << title;
    }
}

}  // namespace
}  // namespace VurizUI
