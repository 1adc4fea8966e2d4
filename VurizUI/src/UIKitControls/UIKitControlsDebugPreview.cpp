// The catalogue page of the UIKit controls: the showcase trees of buttons, list rows and text views,
// drawn by the UIKit renderer in the page's colour scheme.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "UIKitViews/UIKitViewSnapshot.hpp"
#include "VurizUI/Showcase/DesignSystemShowcase.h"
#include "VurizUI/UIKitControls/UIKitControlsShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

View controlsPreviewHost(std::function<std::shared_ptr<UIKit::UIView>()> make) {
    return View(detail::UIKitViewSnapshot{.make = std::move(make)});
}

View controlsPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Buttons",
                        ShowcaseItem{"ResponsiveButton resting, pressed, disabled; LoginButton; SeparatorView", std::nullopt,
                                     controlsPreviewHost(UIKitControlsShowcase::buttons)}},
        ShowcaseSection{"List rows", ShowcaseItem{"Corners and separators by place, highlight", std::nullopt,
                                                  controlsPreviewHost(UIKitControlsShowcase::listRows)}},
        ShowcaseSection{"Text", ShowcaseItem{"InsetLabel; PlaceholderTextView empty, filled, centred", std::nullopt,
                                             controlsPreviewHost(UIKitControlsShowcase::text)}},
    })};
}

struct UIKitControlsDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(controlsPage()); }
    static std::string previewName() { return "Design System - UIKit Controls"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// Registered at start-up; the kit's build keeps this symbol, and so this file, in every program.
extern "C" {
bool vurizDebugPreview_UIKitControlsDebugPreview =
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::UIKitControlsDebugPreviews_DebugScreenPreview>(
        "UIKitControlsDebugPreviews_DebugScreenPreview");
}
