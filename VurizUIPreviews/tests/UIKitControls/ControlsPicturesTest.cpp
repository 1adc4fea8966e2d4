// Draws the showcase trees of the UIKit controls in both appearances (kept as PNGs when
// VURIZ_PICTURES_DIR is set) and checks what the pictures must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/MainQueue.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizUI/UIKitControls/LoginButton.h"
#include "VurizUIPreviews/UIKitControls/UIKitControlsShowcase.h"

namespace VurizUI {
namespace {

using Style = UIKit::UIUserInterfaceStyle;

UIKit::UIImagePixels controlsPicture(UIKit::UIView& view, const std::string& name, Style style) {
    view.layoutIfNeeded();
    const DeclarativeUI::UIKitRenderOptions options{
        .scale = 2,
        .appearance = style,
        .background = style == Style::dark ? UIKit::UIColor::black() : UIKit::UIColor::white()};
    if (const char* dir = std::getenv("VURIZ_PICTURES_DIR")) {
        DeclarativeUI::renderToFile(
            view, std::filesystem::path(dir) / (name + (style == Style::dark ? "-dark" : "-light") + ".png"),
            DeclarativeUI::ImageFormat::png, options);
    }
    return DeclarativeUI::renderToPixels(view, options);
}

TEST(ControlsPicturesTest, EveryShowcaseDrawsInBothAppearances) {
    Dispatch::MainQueueTestScope scope;
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<UIKit::UIView>()>>> trees{
        {"uikit-controls-buttons", UIKitControlsShowcase::buttons},
        {"uikit-controls-list-rows", UIKitControlsShowcase::listRows},
        {"uikit-controls-text", UIKitControlsShowcase::text},
        {"uikit-controls-list-cells", UIKitControlsShowcase::listCells},
        {"uikit-controls-debug-views", UIKitControlsShowcase::debugViews},
    };
    for (const auto& [name, make] : trees) {
        for (auto style : {Style::light, Style::dark}) {
            auto tree = make();
            const auto px = controlsPicture(*tree, name, style);
            EXPECT_EQ(px.width, static_cast<int>(tree->frame().size.width * 2)) << name;
        }
    }
}

TEST(ControlsPicturesTest, RowsAreRoundedOnlyAtTheEndsOfTheirSection) {
    Dispatch::MainQueueTestScope scope;
    auto rows = UIKitControlsShowcase::listRows();
    const auto px = controlsPicture(*rows, "uikit-controls-list-rows-check", Style::light);
    // Cards on the list background; rows start at (16, 16), 52 pt high, 288 wide.
    const auto at = [&](double x, double y) { return px.colorAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
    const auto background = at(1, 1);
    EXPECT_EQ(at(16.5, 16.5), background);    // the first row's top-left corner is cut
    EXPECT_NE(at(16.5, 67.5), background);    // its bottom-left is square
    EXPECT_NE(at(16.5, 68.5), background);    // the middle row is square at the top...
    EXPECT_NE(at(303.5, 119.5), background);  // ...and at the bottom
    EXPECT_EQ(at(16.5, 171.5), background);   // the last row's bottom-left corner is cut
    EXPECT_NE(at(160, 67.9), at(160, 60));    // a hairline ends the first row
}

TEST(ControlsPicturesTest, ARightToLeftPageMirrorsTheButtonsSample) {
    // The sample is 320 wide: 200-point buttons and a 300-point login button placed from the leading
    // edge, whose icon is centred 28 points from its own leading edge.
    struct Case {
        const char* name;
        DeclarativeUI::LayoutDirection direction;
        double buttonMinX;
        double loginMinX;
        double iconMidX;  // in the login button
    };
    const Case cases[] = {
        {"LeftToRight", DeclarativeUI::LayoutDirection::leftToRight, 0, 0, 28},
        {"RightToLeft", DeclarativeUI::LayoutDirection::rightToLeft, 120, 20, 300 - 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        std::shared_ptr<UIKit::UIView> tree;
        const DeclarativeUI::View picture = detail::UIKitViewPicture{[&](Style) {
            tree = UIKitControlsShowcase::buttons();
            return tree;
        }};
        DeclarativeUI::EnvironmentValues environment;
        environment.layoutDirection = c.direction;
        const DeclarativeUI::ViewHost host(picture, {.environment = environment});
        ASSERT_TRUE(tree);
        const auto& samples = tree->subviews();
        const auto login = std::find_if(samples.begin(), samples.end(), [](const auto& view) {
            return std::dynamic_pointer_cast<LoginButton>(view) != nullptr;
        });
        ASSERT_NE(login, samples.end());
        EXPECT_EQ(samples.front()->frame().minX(), c.buttonMinX);
        EXPECT_EQ((*login)->frame().minX(), c.loginMinX);
        EXPECT_DOUBLE_EQ(std::static_pointer_cast<LoginButton>(*login)->contentLayout().imageRect.midX(), c.iconMidX);
    }
}

}  // namespace
}  // namespace VurizUI
