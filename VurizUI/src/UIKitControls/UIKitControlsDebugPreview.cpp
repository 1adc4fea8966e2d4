// The catalogue page of the UIKit controls: the showcase trees of buttons, list rows and text views.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Showcase/DesignSystemShowcase.h"
#include "VurizUI/UIKitControls/UIKitControlsShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Shows the UIKit view tree a closure builds, made once.
struct ControlsPreviewHost : UIViewRepresentable<ControlsPreviewHost, UIKit::UIView> {
    std::function<std::shared_ptr<UIKit::UIView>()> build;

    std::shared_ptr<UIKit::UIView> makeUIView(const Context&) const { return build(); }
    void updateUIView(UIKit::UIView&, const Context&) const {}
};

View controlsPreviewHost(double width, double height, std::function<std::shared_ptr<UIKit::UIView>()> build) {
    return View(ControlsPreviewHost{.build = std::move(build)}).frame(width, height);
}

View controlsPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Buttons",
                        ShowcaseItem{"ResponsiveButton resting, pressed, disabled; LoginButton; SeparatorView", std::nullopt,
                                     controlsPreviewHost(320, 290, UIKitControlsShowcase::buttons)}},
        ShowcaseSection{"List rows", ShowcaseItem{"Corners and separators by place, highlight", std::nullopt,
                                                  controlsPreviewHost(320, 262, UIKitControlsShowcase::listRows)}},
        ShowcaseSection{"Text", ShowcaseItem{"InsetLabel; PlaceholderTextView empty, filled, centred", std::nullopt,
                                             controlsPreviewHost(320, 330, UIKitControlsShowcase::text)}},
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
