// The catalogue page of the kit's message modals: the info message with and without its button, and
// the action message as the flagged-conversation notice (texts in the current language) and with a
// secondary button, each drawn at a phone's panel width by the UIKit renderer.
#include <memory>
#include <optional>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKit/UIFont.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Modals/GradientIntroModalVC.h"
#include "VurizUI/Modals/InfoMessageVC.h"
#include "VurizUI/Modals/ModalActionMessageVC.h"
#include "VurizUI/Presentation/PresentationFitting.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Builds catalogue samples of three kinds of UIKit modal controller, each drawn as a picture
// inside a declarative page. Each sample function wraps a closure that creates a controller with
// mock analytics, gives it its model and passes it to one shared sizing helper, which returns the
// laid-out view. The model has to be set before the sizing, because the height is measured from
// the content. This width serves both the frame and the height measurement; if the two differed,
// the measured height would belong to differently wrapped text.
constexpr double kMessageModalPreviewWidth = 345;

// Lays the controller's view out at the preview width and the height its content needs, with the
// controller alive so that its layout hooks run.
std::shared_ptr<UIKit::UIView> messageModalPreviewView(UIKit::UIViewController& controller) {
    // UIKit loads a controller's view on first access, so this call may be what builds the view
    // hierarchy.
    const auto view = controller.view();
    // The 800 is only a starting height: the first pass replaces it with a measured one, while the
    // width stays at 345 throughout.
    view->setFrame({0, 0, kMessageModalPreviewWidth, 800});
    // Labels learn their wrapping width from a pass; settle the height over a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        view->layoutIfNeeded();
        // Measured after the layout above, so the label widths from this pass count. If the first
        // pass measured 300, say, the frame would go from 800 to 300 high, and the next pass would
        // lay out and measure again from there.
        view->setFrame(
            {0, 0, kMessageModalPreviewWidth, detail::presentationFittingHeight(*view, kMessageModalPreviewWidth)});
        // Needed when the measured height equals the current one: the frame then keeps its size,
        // which marks no layout as pending, and the call below would do nothing.
        view->setNeedsLayout();
        view->layoutIfNeeded();
    }
    // The radius and the clipping belong together: without clipping, subviews could still draw
    // over the rounded corners.
    view->layer()->setCornerRadius(27);
    view->setClipsToBounds(true);
    return view;
}

// The closure holds its own copy of the model, so it can run after this function has returned, and
// more than once, with a new controller each time. The style argument is unnamed because the view
// is built the same way for either style.
View infoMessagePreview(InfoMessageVC::Model model) {
    return detail::UIKitViewPicture{[model](UIKit::UIUserInterfaceStyle) {
        auto message = InfoMessageVC::instantiate(std::make_shared<VurizAnalytics::MockAnalytics>());
        message->setModel(model);
        // The local pointer keeps the controller alive until the helper returns, so layout that
        // depends on the controller has to be finished inside the helper.
        return messageModalPreviewView(*message);
    }};
}

// Takes a function instead of a finished model, so the model is built each time the picture asks
// for a view and not once when the page is assembled. The function must not be empty, or calling
// it throws.
View actionMessagePreview(std::function<ModalActionMessageVC::Model()> model) {
    return detail::UIKitViewPicture{[model](UIKit::UIUserInterfaceStyle) {
        auto message = ModalActionMessageVC::instantiate(std::make_shared<VurizAnalytics::MockAnalytics>());
        message->setModel(model());
        return messageModalPreviewView(*message);
    }};
}

View gradientIntroPreview(GradientIntroModalVC::Model model) {
    return detail::UIKitViewPicture{[model](UIKit::UIUserInterfaceStyle) {
        auto intro = GradientIntroModalVC::instantiate(std::make_shared<VurizAnalytics::MockAnalytics>());
        intro->setModel(model);
        const auto view = messageModalPreviewView(*intro);
        // Has to come after the helper, which sets a radius of 27 and would overwrite this one.
        // The clipping switched on there applies to the new radius as well.
        view->layer()->setCornerRadius(GradientIntroModalVC::presentableCornerRadius);
        view->layoutIfNeeded();
        return view;
    }};
}

View messageModalsPage() {
    using IntroKind = GradientIntroModalVC::PredefinedModelType;
    // The second info sample passes no button title, and the outage sample names no caption or
    // secondary button, so those are left to their defaults. The outage sample turns its gradient
    // background and close button off explicitly.
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "InfoMessageVC",
            Group({ShowcaseItem{
                       "Title, description and button", std::nullopt,
                       infoMessagePreview(InfoMessageVC::Model::plain(
                           "Lesson saved", "You can find it any time under Saved lessons in your profile.", "OK"))},
                   ShowcaseItem{"Without a button", std::nullopt,
                                infoMessagePreview(InfoMessageVC::Model::plain(
                                    "Almost there", "Finish one more lesson today to keep your streak."))}})},
        ShowcaseSection{
            "ModalActionMessageVC",
            Group({ShowcaseItem{
                       "Flagged conversation", "The terms-of-service words carry the link", actionMessagePreview([] {
                           return ModalActionMessageVC::Model::conversationFlagged("https://vuriz.example/terms");
                       })},
                   ShowcaseItem{"With a secondary button", std::nullopt, actionMessagePreview([] {
                                    // Designated initialisers must follow the order in which the
                                    // model declares its fields, so an added one has to go in at
                                    // its own place. Only the title carries a font attribute; the
                                    // description string is given none.
                                    return ModalActionMessageVC::Model{
                                        .id = "sample",
                                        .image = ImageResource::tutorRobotIconGreenToPurple().uiImage(),
                                        .titleAttributedText = Foundation::NSAttributedString(
                                            "Try voice mode",
                                            {{std::string(Foundation::NSAttributedStringKey::font),
                                              UIKit::UIFont::systemFont(24, UIKit::UIFont::Weight::semibold)}}),
                                        .descriptionAttributedText = Foundation::NSAttributedString(
                                            "Talk with your tutor out loud and get feedback on your pronunciation."),
                                        .primaryButtonTitle = "Start speaking",
                                        .secondaryButtonTitle = "Maybe later"};
                                })}})},
        ShowcaseSection{
            "GradientIntroModalVC",
            Group(
                {ShowcaseItem{"Heavy load: caption, secondary button and close", std::nullopt,
                              gradientIntroPreview(
                                  {.type = IntroKind::aiHeavyLoadPremium,
                                   .image = ImageResource::sparklesV3Icon().uiImage(),
                                   .title = "Lots of learners right now",
                                   .caption = "AI TUTOR",
                                   .description = "Your tutor is busier than usual. Premium keeps your place in line.",
                                   .primaryButtonTitle = "Keep going",
                                   .secondaryButtonTitle = "Try later"})},
                 ShowcaseItem{
                     "Outage without gradients or close button", std::nullopt,
                     gradientIntroPreview({.type = IntroKind::aiOutage,
                                           .image = ImageResource::tutorRobotIconGreenToPurple().uiImage(),
                                           .title = "Your tutor is offline",
                                           .description = "We're working on it. Lessons without the tutor still work.",
                                           .primaryButtonTitle = "OK",
                                           .gradientBackground = false,
                                           .showsCloseButton = false})}})},
    })};
}

// Has static members only: the registration below receives the type itself, not an instance.
struct MessageModalsDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(messageModalsPage()); }
    static std::string previewName() { return "Design System - Message modals"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::MessageModalsDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::MessageModalsDebugPreviews_DebugScreenPreview>(
        "MessageModalsDebugPreviews_DebugScreenPreview");
}
