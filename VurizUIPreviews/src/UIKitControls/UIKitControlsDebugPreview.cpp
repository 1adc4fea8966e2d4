// The catalogue page of the UIKit controls: the showcase trees of buttons, list rows, text views, list
// cells and debug views, drawn by the UIKit renderer in the page's colour scheme.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"
#include "VurizUIPreviews/UIKitControls/UIKitControlsShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Adapts a builder of a UIKit tree to a declarative view. The builder is stored and not called
// here, so the tree is made when the picture asks for it. The picture passes an interface style,
// which is dropped: the builders take no argument, and their views get their colours from tokens
// that cover light and dark.
View controlsPreviewHost(std::function<std::shared_ptr<UIKit::UIView>()> make) {
    return View(
        detail::UIKitViewPicture{.make = [make = std::move(make)](UIKit::UIUserInterfaceStyle) { return make(); }});
}

// The sections hand over the showcase functions themselves, not their results. The item titles
// describe the samples in the order in which those functions add them, so a change to a showcase,
// such as a new cell or another state, needs its title here changed as well.
View controlsPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Buttons",
                        ShowcaseItem{"ResponsiveButton resting, pressed, disabled; LoginButton; SeparatorView",
                                     std::nullopt, controlsPreviewHost(UIKitControlsShowcase::buttons)}},
        ShowcaseSection{"List rows", ShowcaseItem{"Corners and separators by place, highlight", std::nullopt,
                                                  controlsPreviewHost(UIKitControlsShowcase::listRows)}},
        ShowcaseSection{"Text", ShowcaseItem{"InsetLabel; PlaceholderTextView empty, filled, centred", std::nullopt,
                                             controlsPreviewHost(UIKitControlsShowcase::text)}},
        ShowcaseSection{"List cells",
                        ShowcaseItem{"ListSectionTitleCell; SettingsItemCell: first row with subtitle and tag, "
                                     "highlighted, selected without icon, then a single row given a long title and "
                                     "tag after no model; EmptySpaceCell; SeparatorCell from the nib and recoloured; "
                                     "SUIHostingSectionListCell, the second highlighted",
                                     std::nullopt, controlsPreviewHost(UIKitControlsShowcase::listCells)}},
        ShowcaseSection{"Debug views",
                        ShowcaseItem{"DebugLabel; ContentContainerView after embedding a second page", std::nullopt,
                                     controlsPreviewHost(UIKitControlsShowcase::debugViews)}},
    })};
}

// The type's name ends in a plural, unlike the page function that registers it. The string given
// at registration follows the type and not the function.
struct UIKitControlsDebugPreviews_DebugScreenPreview {
    // Each call assembles the whole page again; no view is kept between calls.
    static View makeView() { return AnyView(controlsPage()); }
    static std::string previewName() { return "Design System - UIKit Controls"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::UIKitControlsDebugPreview() {
    // Registration passes the type alone, so no page or UIKit view has to be built by this
    // function.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::UIKitControlsDebugPreviews_DebugScreenPreview>(
        "UIKitControlsDebugPreviews_DebugScreenPreview");
}
