// The catalogue page of the loader: both sizes and white on brand, the UIKit loader view started,
// stopped and hidden when stopped, and the sizes again in the page's scheme and forced dark.
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Loading/Loader.h"
#include "VurizUI/Loading/LoaderUIView.h"
#include "VurizUI/Toggles/TintToggleStyle.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// A small and a large loader in the brand colour, and a small white one on a brand disc.
struct LoaderSizesShowcase {
    View body() const {
        const Color brand = VurizColor::light1C49FFDark5E7BFF().color();
        return HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 24},
                      {Loader{Loader::Size::small, brand, true}, Loader{Loader::Size::large, brand, true},
                       View(Loader{Loader::Size::small, Color::white(), true})
                           .padding(12)
                           .background(Circle().fill(brand))})
            .padding(16);
    }
};

// Hosts a UIKit loader view; its size counts only when the view is made.
struct LoaderUIViewRepresentable : UIViewRepresentable<LoaderUIViewRepresentable, LoaderUIView> {
    Loader::Size size = Loader::Size::small;
    bool isAnimating = false;
    bool hidesWhenStopped = true;

    std::shared_ptr<LoaderUIView> makeUIView(const Context&) const {
        return LoaderUIView::make(size, VurizColor::light1C49FFDark5E7BFF().uiColor());
    }
    void updateUIView(LoaderUIView& view, const Context&) const {
        view.setHidesWhenStopped(hidesWhenStopped);
        if (isAnimating) {
            view.startAnimating();
        } else {
            view.stopAnimating();
        }
    }
};

// Both UIKit loaders with toggles that start and stop them and choose whether they hide when stopped.
struct LoaderUIViewInteractiveShowcase {
    View body(DeclarativeUI::Context& context) const {
        State<bool> isAnimating = context.state(true);
        State<bool> hidesWhenStopped = context.state(true);
        const auto title = [](const char* text) {
            return View(Text(text))
                .font(VurizDesignTokens::VurizTextStyle::regular17().font())
                .foregroundStyle(VurizColor::light090A0BDarkFFFFFFAlt3().color());
        };
        // The kit's switch: brand blue when on, light grey when off.
        const TintToggleStyle switchStyle{VurizColor::light1C49FFDark1C49FF().color(),
                                          VurizColor::lightD1D8E4DarkD1D8E4().color()};
        std::vector<View> loaders;
        for (auto size : {Loader::Size::small, Loader::Size::large}) {
            const double side = Loader::side(size);
            loaders.push_back(
                View(LoaderUIViewRepresentable{
                         .size = size, .isAnimating = isAnimating.get(), .hidesWhenStopped = hidesWhenStopped.get()})
                    .frame(side, side));
        }
        return VStack(
            VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8},
            {HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 24}, std::move(loaders))
                 .frame(std::nullopt, 48),
             toggleStyle(View(Toggle{title("Animating"), isAnimating.binding()}), switchStyle),
             toggleStyle(View(Toggle{title("Hides when stopped"), hidesWhenStopped.binding()}), switchStyle)});
    }
};

View loaderPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "Sizes", ShowcaseItem{"Small (24 pt), large (48 pt), white on brand", std::nullopt, LoaderSizesShowcase{}}},
        ShowcaseSection{"UIKit", ShowcaseItem{"LoaderUIView: start, stop, hides when stopped", std::nullopt,
                                              LoaderUIViewInteractiveShowcase{}}},
        ShowcaseSection{"Dark", ShowcaseItem{"Small, large, white on brand", std::nullopt,
                                             View(LoaderSizesShowcase{})
                                                 .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                                                                 .fill(VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
                                                 .transformEnvironment(
                                                     [](EnvironmentValues& e) { e.colorScheme = ColorScheme::dark; })}},
    })};
}

struct LoaderDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(loaderPage()); }
    static std::string previewName() { return "Design System - Loader"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::LoaderDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::LoaderDebugPreviews_DebugScreenPreview>(
        "LoaderDebugPreviews_DebugScreenPreview");
}
