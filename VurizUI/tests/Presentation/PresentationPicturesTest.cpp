// Pictures of the custom presentations, mid-transition and at rest, drawn by the UIKit renderer. The
// tests check a few pixels; with VURIZ_PICTURES_DIR set they also leave the PNGs there to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "DeclarativeUI/Render.h"
#include "UIKit/CAAnimation.h"
#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"
#include "support/PresentationFixture.hpp"

namespace {

using UIKit::UIColor;
using VurizUI::BottomPanelPresentationController;

// Moves every view of the tree to the values its running animations show at `time`, so the picture
// is the frame the user sees then.
void showInFlightValues(UIKit::UIView& view, double time) {
    UIKit::UIView::performWithoutAnimation([&] {
        const auto& layer = view.layer();
        if (auto opacity = layer->presentationValue("opacity", time)) view.setAlpha(std::get<double>(*opacity));
        auto position = layer->presentationValue("position", time);
        auto bounds = layer->presentationValue("bounds", time);
        if (position || bounds) {
            const auto size = bounds ? std::get<CoreGraphics::CGRect>(*bounds).size : view.frame().size;
            const auto center = position ? std::get<CoreGraphics::CGPoint>(*position) : view.center();
            view.setFrame({center.x - size.width / 2, center.y - size.height / 2, size.width, size.height});
        }
    });
    for (const auto& subview : view.subviews()) showInFlightValues(*subview, time);
}

// Returns the opaque colour 0xRRGGBB.
UIColor picturesHex(unsigned rgb) {
    return UIColor(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1);
}

struct PicturesFixture {
    VurizUITest::PresentationWindow w{{59, 0, 34, 0}};
    std::shared_ptr<VurizUITest::PresentableScreen> screen = std::make_shared<VurizUITest::PresentableScreen>(320);

    PicturesFixture() {
        w.root->view()->setBackgroundColor(picturesHex(0x3B82F6));
        screen->view()->setBackgroundColor(UIColor::white());
        screen->content->setBackgroundColor(picturesHex(0xF3F4F6));
        auto band = std::make_shared<UIKit::UIView>(CoreGraphics::CGRect{24, 32, 200, 24});
        band->setBackgroundColor(picturesHex(0x111827));
        screen->content->addSubview(band);
    }
    // Draws the window; keeps the PNG when asked to.
    UIKit::UIImagePixels picture(const std::string& name) {
        w.window->layoutIfNeeded();
        if (const char* dir = std::getenv("VURIZ_PICTURES_DIR")) {
            DeclarativeUI::renderToFile(*w.window, std::filesystem::path(dir) / (name + ".png"),
                                        DeclarativeUI::ImageFormat::png, {.scale = 1});
        }
        return DeclarativeUI::renderToPixels(*w.window, {.scale = 1});
    }
};

// Returns how dark a pixel is: 0 white ... 255 black (mean of the components).
int darkness(const UIKit::UIImagePixels::RGBA8& p) { return 255 - (p.red + p.green + p.blue) / 3; }

// Presents `screen` with `present` in a fresh window and draws it `ms` milliseconds into the
// transition (in-flight values shown), or at rest when `ms` is none.
template <class Present>
UIKit::UIImagePixels presentationPicture(const std::string& name, std::optional<int> ms, Present present) {
    PicturesFixture f;
    present(*f.w.root, f.screen);
    if (!ms) {
        f.w.settle();
        return f.picture(name);
    }
    f.w.advance(*ms);
    showInFlightValues(*f.w.window, UIKit::CACurrentMediaTime());
    auto pixels = f.picture(name);
    f.w.settle();  // lets the transition end, so nothing is left holding the screens
    return pixels;
}

TEST(PresentationPictures, BottomPanelRisesOverADimmingBackdrop) {
    auto present = [](UIKit::UIViewController& root, const std::shared_ptr<VurizUITest::PresentableScreen>& screen) {
        VurizUI::UIViewControllerExt::presentBottomPanel(
            root, screen, BottomPanelPresentationController::Configuration{std::nullopt, 0.3, true},
            UIKit::Animated::yes);
    };
    const auto before = PicturesFixture().picture("bottom-panel-0-before");
    const auto mid = presentationPicture("bottom-panel-1-mid-transition", 60, present);
    const auto rest = presentationPicture("bottom-panel-2-at-rest", std::nullopt, present);

    // The backdrop darkens the screen behind: partly mid-way, fully at rest.
    EXPECT_LT(darkness(before.colorAt(200, 120)), darkness(mid.colorAt(200, 120)));
    EXPECT_LT(darkness(mid.colorAt(200, 120)), darkness(rest.colorAt(200, 120)));
    // At rest its content sits at the bottom (852 − 320).
    EXPECT_EQ(rest.colorAt(300, 600), (UIKit::UIImagePixels::RGBA8{0xF3, 0xF4, 0xF6, 0xFF}));
    EXPECT_EQ(rest.colorAt(100, 575), (UIKit::UIImagePixels::RGBA8{0x11, 0x18, 0x27, 0xFF}));
}

TEST(PresentationPictures, FloatingPanelAndRoundedModal) {
    auto floating = [](UIKit::UIViewController& root, const std::shared_ptr<VurizUITest::PresentableScreen>& screen) {
        VurizUI::UIViewControllerExt::presentBottomPanel(
            root, screen,
            BottomPanelPresentationController::Configuration{
                BottomPanelPresentationController::FloatingPanelViewConfiguration::standard(), 0.3, false},
            UIKit::Animated::yes);
    };
    presentationPicture("floating-panel-1-mid-transition", 60, floating);
    const auto panel = presentationPicture("floating-panel-2-at-rest", std::nullopt, floating);
    // Inset by 24 from the sides: the margin shows the dimmed screen.
    EXPECT_GT(darkness(panel.colorAt(10, 700)), darkness(panel.colorAt(40, 700)));

    auto rounded = [](UIKit::UIViewController& root, const std::shared_ptr<VurizUITest::PresentableScreen>& screen) {
        VurizUI::UIViewControllerExt::presentRoundedModal(
            root, screen, VurizUI::RoundedModalPresentationController::Configuration::standard(), UIKit::Animated::yes);
    };
    presentationPicture("rounded-modal-1-mid-transition", 60, rounded);
    const auto modal = presentationPicture("rounded-modal-2-at-rest", std::nullopt, rounded);
    // Centred: (852 − 320) ÷ 2 = 266 from the top.
    EXPECT_EQ(modal.colorAt(300, 500), (UIKit::UIImagePixels::RGBA8{0xF3, 0xF4, 0xF6, 0xFF}));
}

}  // namespace
