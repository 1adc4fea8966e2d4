// The catalogue page of the UIKit empty state: picture, texts and call to action; a tinted template
// picture without a button; texts alone; and a title that wraps, drawn by the UIKit renderer.
#include <memory>
#include <optional>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/EmptyStates/GeneralEmptyStateView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Key = VurizLocalization::VurizLocalizationKey;

// Shows a UIKit view inside a declarative page by handing a picture wrapper a closure that
// creates, fills and lays out the view. The page function describes each sample as a model plus a
// height, and the helper here turns that pair into a view. Heights are chosen by hand for each
// sample, while the width is the same for them all. The preview struct and the final function pass
// the page to the registry.
View generalEmptyStatePreview(GeneralEmptyStateView::Model model, double height) {
    // Model and height are captured by value, because the closure is kept by the picture and
    // outlives this call.
    return detail::UIKitViewPicture{[model, height](UIKit::UIUserInterfaceStyle) {
        auto view = GeneralEmptyStateView::make({0, 0, 343, height});
        // The content has to be set before the layout pass, or the view would be laid out without
        // its texts and picture.
        view->configure(model);
        view->layoutIfNeeded();
        // The cast makes the closure return a pointer to the base view type while sharing
        // ownership with the original pointer, so the view stays alive after the local one goes.
        return std::static_pointer_cast<UIKit::UIView>(view);
    }};
}

View generalEmptyStatePage() {
    using Model = GeneralEmptyStateView::Model;
    using CTA = GeneralEmptyStateView::CTAButton;
    // Template mode makes UIKit ignore the picture's own colours and paint its opaque parts in the
    // tint, which is what lets the imageTint in the second section show. The robot picture is
    // passed without this mode and without a tint.
    const auto searchIcon =
        ImageResource::searchIcon().uiImage().withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
    // Fields left out of a model keep their defaults, so the title-only sample names just the
    // title. Designated initializers must follow the order in which the fields are declared:
    // image, imageTint, title, subtitle, ctaButton. The call to action closures are empty, so the
    // buttons do nothing.
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "Default",
            ShowcaseItem{"Picture, title, subtitle and call to action", std::nullopt,
                         generalEmptyStatePreview(
                             Model{.image = VIZImageResource(ImageResource::tutorRobotIconGreenToPurple().uiImage()),
                                   .title = "No conversations yet",
                                   .subtitle = "Start a chat with your tutor and it will show up here.",
                                   .ctaButton = CTA{Key::alreadyLocalized("Start a chat"), std::nullopt, [] {}}},
                             380)}},
        ShowcaseSection{
            "States",
            Group({ShowcaseItem{
                       "Tinted template picture, no button", std::nullopt,
                       generalEmptyStatePreview(
                           Model{.image = VIZImageResource(searchIcon),
                                 .imageTint = VurizDesignTokens::VurizColor::light626E82DarkB5C0D1Alt2().uiColor(),
                                 .title = "No results",
                                 .subtitle = "Try another word or check the spelling."},
                           240)},
                   ShowcaseItem{"Title only", std::nullopt,
                                generalEmptyStatePreview(Model{.title = "Nothing here yet"}, 120)}})},
        ShowcaseSection{
            "Edge cases",
            ShowcaseItem{"A long title wraps inside the margins", std::nullopt,
                         generalEmptyStatePreview(
                             Model{.title = "You haven't saved any words from your conversations so far",
                                   .subtitle = "Tap a word in a chat and save it to practise it later.",
                                   .ctaButton = CTA{Key::alreadyLocalized("Open chats"), std::nullopt, [] {}}},
                             300)}},
    })};
}

struct GeneralEmptyStateDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(generalEmptyStatePage()); }
    static std::string previewName() { return "Design System - General empty state"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::GeneralEmptyStateDebugPreview() {
    // The type and the string name the same struct, but only the type is checked by the compiler;
    // a rename has to change both.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::GeneralEmptyStateDebugPreviews_DebugScreenPreview>(
        "GeneralEmptyStateDebugPreviews_DebugScreenPreview");
}
