// The page picker as the catalogue draws it: a UIKit view laid out and drawn into a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/UIKitTextSizing.h"
#include "DeclarativeUI/ViewHost.h"
#include "UIKit/UIStoryboard.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/PagePicker/PagePickerSampleScene.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/PagePicker/PagePickerVC.h"
#include "VurizUIPreviews/PreviewPages.h"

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

// Whether two colours are within a few steps of each other in every channel.
bool near(UIKit::UIImagePixels::RGBA8 a, UIKit::UIImagePixels::RGBA8 b) {
    const auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

TEST(PagePickerCataloguePage, BothPicturesShowEveryRowOfTheLeaguesPageWhole) {
    // Down a column right of the rows' texts, below the header: the leagues page's four rows, each as high as
    // a row, with the page's background between them and below the last, in both layouts and appearances.
    const auto previews = VurizUIPreviews::discoverPreviews();
    const auto page = std::find_if(previews.begin(), previews.end(),
                                   [](const auto& p) { return p.previewName == "Navigation - Page Picker"; });
    ASSERT_NE(page, previews.end());
    for (const auto scheme : {DeclarativeUI::ColorScheme::light, DeclarativeUI::ColorScheme::dark}) {
        SCOPED_TRACE(scheme == DeclarativeUI::ColorScheme::dark ? "dark" : "light");
        Dispatch::MainQueueTestScope mainQueue;
        DeclarativeUI::ViewHost::Options options;
        options.proposal = {390, 4000};
        options.environment.colorScheme = scheme;
        const DeclarativeUI::ViewHost host(page->getView(), options);
        const auto pictures = host.root().findAll("UIKitViewPicture");
        ASSERT_GE(pictures.size(), 2u);
        const auto resolve = [&](const VurizDesignTokens::VurizColor& token) {
            const auto c = token.color().resolve(scheme);
            const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
            return UIKit::UIImagePixels::RGBA8{byte(c.red), byte(c.green), byte(c.blue), 255};
        };
        const auto rowColor = resolve(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C());
        const auto pageColor = resolve(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2());
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "under the header" : "below the tab row");
            const auto image = pictures[i].find(
                [](const DeclarativeUI::ViewRef& r) { return r.image() != nullptr && r.image()->bitmap.has_value(); });
            ASSERT_TRUE(image);
            const UIKit::UIImage& bitmap = *image->image()->bitmap;
            const UIKit::UIImagePixels& pixels = *bitmap.pixels();
            const double scale = bitmap.scale();
            // The header is 59 + 122 points high; the rows end 16 points from the pictures' right edge.
            const int x = static_cast<int>((358 - 60) * scale);
            std::vector<int> runs;  // heights in pixels of the rows met going down
            bool inRow = false;
            for (int y = static_cast<int>(181 * scale); y < pixels.height; ++y) {
                const auto color = pixels.colorAt(x, y);
                const bool row = near(color, rowColor);
                if (!row) EXPECT_TRUE(near(color, pageColor)) << "at " << y / scale;
                if (row && !inRow) runs.push_back(0);
                if (row) ++runs.back();
                inRow = row;
            }
            EXPECT_FALSE(inRow) << "the last row reaches the picture's bottom edge";
            ASSERT_EQ(runs.size(), 4u);
            for (const int run : runs) EXPECT_NEAR(run / scale, 56, 1);
        }
    }
}

}  // namespace
}  // namespace VurizUI
