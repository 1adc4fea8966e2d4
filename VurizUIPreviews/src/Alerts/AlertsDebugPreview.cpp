// The catalogue page of the kit's alerts: configurations (OK first with the app's name as title, a
// destructive choice, no buttons at all), the microphone permission alert and error alerts online,
// offline and with Retry, each drawn over a small sample screen in the page's appearance. UIKit
// alerts built from a configuration look the same as these.
#include <functional>
#include <memory>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Alerts/AlertModifiers.h"
#include "VurizUI/Alerts/SystemAlerts.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Key = VurizLocalization::VurizLocalizationKey;
using Action = AlertConfiguration::Action;
using Style = AlertConfiguration::Action::Style;
using VurizDesignTokens::VurizColor;

// High enough that the lesson's two lines stand above the tallest alert (three actions, or a two-line
// message), rather than half under it.
constexpr CGSize kAlertsPreviewScreen{320, 380};

// The screen an alert is drawn over: a lesson card on the page background.
View alertsPreviewScreen() {
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8},
                  {Text("Lesson 3")
                       .font(VurizDesignTokens::VurizTextStyle::semibold22().font())
                       .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color()),
                   Text("Ordering food at a café").foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color())})
        .padding(20)
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()})
        .background(VurizColor::lightF4F6F9Dark090A0BAlt2().color());
}

// Draws `present` applied to the sample screen, with everything it presents, in the page's appearance,
// layout direction and pixels per point, so the picture is as sharp as the page around it.
UIKit::UIImage alertsPreviewPicture(const std::function<View(View)>& present, const EnvironmentValues& page) {
    ViewHost::Options options;
    options.proposal = ProposedViewSize::from(kAlertsPreviewScreen);
    options.environment.colorScheme = page.colorScheme;
    options.environment.layoutDirection = page.layoutDirection;
    options.environment.displayScale = page.displayScale;
    PresentationHost host(present(alertsPreviewScreen()), options);
    host.update();
    return UIKit::UIImage(renderToPixels(host, {.scale = page.displayScale}), page.displayScale);
}

// One alert over the sample screen, drawn in the page's appearance and layout direction, centred in
// the page. The screen has the page's background, so a hairline marks its edge (in dark, dimmed by the
// alert, it would otherwise not be seen at all).
struct AlertsPreviewPicture {
    std::function<View(View)> present;

    View body(Context& context) const {
        const EnvironmentValues& environment = context.environment();
        return centredInPage(
            Image::uiImage(alertsPreviewPicture(present, environment))
                .clipShape(RoundedRectangle(12))
                .overlay(RoundedRectangle(12).strokeBorder(VurizColor::lightD1D8E4Dark363C4AAlt5().color(), 1)));
    }
};

View configurationPicture(AlertConfiguration configuration) {
    return AlertsPreviewPicture{[configuration](View screen) {
        return ViewExt::alert(std::move(screen), Binding<std::optional<AlertConfiguration>>::constant(configuration));
    }};
}

// An error of the page's samples: offline or not, with fixed online texts.
class AlertsPreviewError final : public VurizFoundation::DisplayableError {
public:
    explicit AlertsPreviewError(bool offline) : offline_(offline) {}
    bool isOffline() const override { return offline_; }
    bool isCancellation() const override { return false; }
    VurizFoundation::DisplayableErrorText onlineText() const override {
        return {Key::alreadyLocalized("Lesson unavailable"),
                Key::alreadyLocalized("This lesson could not be loaded. Please try again in a moment.")};
    }

private:
    bool offline_;
};

View errorPicture(bool offline, bool retry) {
    return AlertsPreviewPicture{[offline, retry](View screen) {
        // No analytics: the catalogue program runs without the app's logging set up.
        DisplayableErrorState state(std::make_shared<AlertsPreviewError>(offline), std::nullopt, "Alerts preview",
                                    nullptr, std::nullopt, nullptr, retry ? std::function<void()>([] {}) : nullptr);
        return ViewExt::errorAlert(std::move(screen), Binding<std::optional<DisplayableErrorState>>::constant(state));
    }};
}

struct AlertsDebugPreview_DebugScreenPreview {
    static View makeView() {
        const AlertConfiguration saved(AlertConfiguration::WithOk{
            .message = Key::alreadyLocalized("Your notes were saved."),
        });
        const AlertConfiguration remove(
            Key::alreadyLocalized("Delete this lesson?"), Key::alreadyLocalized("Your progress in it will be lost."),
            {Action(Key::alreadyLocalized("Delete"), Style::destructive), Action::cancel()});
        const AlertConfiguration choice(Key::alreadyLocalized("Keep practising?"), std::nullopt,
                                        {Action(Key::alreadyLocalized("Continue"), Style::bold),
                                         Action(Key::alreadyLocalized("Review mistakes")), Action::cancel()});
        const AlertConfiguration bare(Key::alreadyLocalized("Nothing to choose"), std::nullopt, {});
        const AlertConfiguration microphone = RequiredPermissionsAlert::microphone(
            Key::alreadyLocalized("Voice mode"), std::make_shared<SharedApplicationOpener>(), nullptr, nullptr);
        return DesignSystemShowcase{Group({
            ShowcaseSection{"Configurations",
                            Group({
                                ShowcaseItem{"OK first, app name as title", std::nullopt, configurationPicture(saved)},
                                ShowcaseItem{"Destructive and cancel", std::nullopt, configurationPicture(remove)},
                                ShowcaseItem{"Bold default among three", std::nullopt, configurationPicture(choice)},
                                ShowcaseItem{"No actions", "An OK button is added so the alert can close",
                                             configurationPicture(bare)},
                                ShowcaseItem{"Microphone permission", std::nullopt, configurationPicture(microphone)},
                            })},
            ShowcaseSection{
                "Error alerts",
                Group({
                    ShowcaseItem{"Online", std::nullopt, errorPicture(false, false)},
                    ShowcaseItem{"Online with Retry", std::nullopt, errorPicture(false, true)},
                    ShowcaseItem{"Offline", "The offline message replaces the error's own", errorPicture(true, false)},
                })},
        })};
    }
    static std::string previewName() { return "Design System - Alerts"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::AlertsDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::AlertsDebugPreview_DebugScreenPreview>(
        "AlertsDebugPreview_DebugScreenPreview");
}
