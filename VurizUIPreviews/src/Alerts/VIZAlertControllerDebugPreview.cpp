// The catalogue page of the kit's action sheet: rows with pictures, a destructive row and the cancel
// row below the card; a header above the rows; only a cancel action.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Alerts/VIZAlertController.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Presentation/PresentationFitting.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using AlertSheetStyle = VIZAlertAction::Style;

// An aggregate filled with designated initializers, which C++ wants in declaration order: actions
// stays ahead of header, as the page's calls write them. A sample that leaves header out gets
// false and so no header view.
struct AlertPreviewSample {
    std::vector<VIZAlertAction> actions;
    bool header = false;
};

// Builds the alert's view outside any presentation and sizes it to its content. The closure copies
// the sample, so it owns its actions after this function has returned, and each run makes a new
// controller. The interface style argument is left unnamed because nothing in the closure depends
// on it.
View alertControllerPreview(AlertPreviewSample sample) {
    return detail::UIKitViewPicture{[sample](UIKit::UIUserInterfaceStyle) {
        auto alert = std::make_shared<VIZAlertController>();
        alert->setActions(sample.actions);
        if (sample.header) {
            auto header = std::make_shared<UIKit::UILabel>();
            header->setText("Choose what to do with this lesson");
            header->setFont(UIKit::UIFont::systemFont(15, UIKit::UIFont::Weight::medium));
            header->setTextColor(VurizDesignTokens::VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
            header->setTextAlignment(UIKit::NSTextAlignment::center);
            // Zero lifts UILabel's line limit, so a long text wraps and makes the header taller
            // instead of being cut off.
            header->setNumberOfLines(0);
            auto box = std::make_shared<UIKit::UIView>();
            box->addSubview(header);
            // A view placed in code turns its autoresizing mask into constraints by default. Those
            // would conflict with the anchors below.
            header->setTranslatesAutoresizingMaskIntoConstraints(false);
            // The label must already be inside the box, since constraints need a common ancestor
            // when they are activated. The trailing and bottom pairs start from the box so that 16
            // stays a positive inset on all four sides: in a box 345 wide the label gets 345 - 16
            // - 16 = 313.
            UIKit::NSLayoutConstraint::activate({
                header->leadingAnchor().constraint(box->leadingAnchor(), 16),
                box->trailingAnchor().constraint(header->trailingAnchor(), 16),
                header->topAnchor().constraint(box->topAnchor(), 16),
                box->bottomAnchor().constraint(header->bottomAnchor(), 16),
            });
            alert->setHeaderView(box);
        }
        // Actions and header are set before the view is taken, so the measurement below includes
        // both.
        const auto view = alert->view();
        // The height of 800 is provisional, while 345 is already the final width. This first
        // layout pass gives the content its real width, on which the wrapping of text and so the
        // height depends.
        view->setFrame({0, 0, 345, 800});
        view->layoutIfNeeded();
        // The stack is measured instead of the root view, whose height at this point is just the
        // 800 assigned above. The width passed must match the one in both frames, or the text
        // would be measured with other line breaks than it is drawn with.
        const double fitting = detail::presentationFittingHeight(*alert->mainStackView(), 345);
        // The root view shrinks from 800 to the measured height, which calls for a second layout
        // pass. Without it the subviews would keep the positions worked out for the provisional
        // frame.
        view->setFrame({0, 0, 345, fitting});
        view->layoutIfNeeded();
        return view;
    }};
}

View alertControllerPage() {
    // Wraps the picture in an optional, the same form in which the rows without a picture pass
    // std::nullopt.
    const auto image = [](const ImageResource& resource) { return std::optional(resource.uiImage()); };
    // Three samples share one builder and differ in data alone: four actions, two of them with
    // pictures; three actions under a header; and a single cancel action, which leaves no ordinary
    // rows.
    return DesignSystemShowcase{
        Group(
            {
                ShowcaseSection{
                    "Default",
                    ShowcaseItem{
                        "Rows with pictures, a destructive row and the cancel row", std::nullopt,
                        alertControllerPreview(
                            {.actions =
                                 {
                                     VIZAlertAction(image(ImageResource::saveIconEmptyFinal()), "Save lesson",
                                                    AlertSheetStyle::defaultStyle),
                                     VIZAlertAction(image(ImageResource::editSquareIcon()), "Rename",
                                                    AlertSheetStyle::defaultStyle),
                                     VIZAlertAction(std::nullopt, "Delete lesson", AlertSheetStyle::destructive),
                                     VIZAlertAction(std::nullopt, "Cancel", AlertSheetStyle::cancel),
                                 }})}},
                ShowcaseSection{"States", Group(
                                              {ShowcaseItem{"A header above the rows", std::nullopt,
                                                            alertControllerPreview({.actions =
                                                                                        {
                                                                                            VIZAlertAction(std::nullopt,
                                                                                                           "Practise again", AlertSheetStyle::defaultStyle),
                                                                                            VIZAlertAction(
                                                                                                std::
                                                                                                    nullopt,
                                                                                                "Reset progress", AlertSheetStyle::destructive),
                                                                                            VIZAlertAction(
                                                                                                std::
                                                                                                    nullopt,
                                                                                                "Cancel", AlertSheetStyle::cancel),
                                                                                        },
                                                                                    .header = true})},
                                               ShowcaseItem{"Only a cancel action", std::nullopt,
                                                            alertControllerPreview({.actions = {VIZAlertAction(
                                                                                        std::nullopt, "Close",
                                                                                        AlertSheetStyle::cancel)}})}})},
            })};
}

// Passed as a template argument to the registration below and never instantiated here, so its
// members are static. The page is built when makeView is called, not when it is registered.
struct VIZAlertControllerDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(alertControllerPage()); }
    static std::string previewName() { return "Design System - Alert controller"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VIZAlertControllerDebugPreview() {
    // The string repeats the type's name without its namespace. Rename the two together to keep
    // that match.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VIZAlertControllerDebugPreviews_DebugScreenPreview>(
        "VIZAlertControllerDebugPreviews_DebugScreenPreview");
}
