// The catalogue page of the loader: both sizes and white on brand, in the page's scheme and forced
// dark.
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Loading/Loader.h"
#include "VurizUI/Showcase/DesignSystemShowcase.h"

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
                       View(Loader{Loader::Size::small, Color::white(), true}).padding(12).background(Circle().fill(brand))})
            .padding(16);
    }
};

View loaderPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Sizes", ShowcaseItem{"Small (24 pt), large (48 pt), white on brand", std::nullopt, LoaderSizesShowcase{}}},
        ShowcaseSection{"Dark",
                        ShowcaseItem{"Small, large, white on brand", std::nullopt,
                                     View(LoaderSizesShowcase{})
                                         .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                                                         .fill(VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
                                         .transformEnvironment([](EnvironmentValues& e) { e.colorScheme = ColorScheme::dark; })}},
    })};
}

struct LoaderDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(loaderPage()); }
    static std::string previewName() { return "Design System - Loader"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// Registered at start-up; the kit's build keeps this symbol, and so this file, in every program.
extern "C" {
bool vurizDebugPreview_LoaderDebugPreview =
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::LoaderDebugPreviews_DebugScreenPreview>(
        "LoaderDebugPreviews_DebugScreenPreview");
}
