// ConfirmationBottomSheet: the content of a bottom sheet that asks the learner to confirm or choose —
// an optional picture, title and subtitle, a column of full-width buttons in five looks, and (before
// system 26) a close button in the top-leading corner — all described by its view model.
//
// Each appearance tracks the screen (when it has a name), then runs `onAppear`. Any button tap, the
// close button's included, marks the sheet as answered; when the sheet disappears unanswered it runs
// `onDidSwipeToDismiss` itself, however the host presents it. Main-thread only.
//   screen.sheet(showConfirm.binding(), nullptr, [=] { return View(ConfirmationBottomSheet{viewModel}); })
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Bundle.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

// One button of a confirmation sheet.
struct BottomSheetButtonConfiguration {
    // The button's look.
    enum class Style {
        primary,               // the filled primary button
        secondary,             // the filled secondary button
        secondaryDestructive,  // the secondary button with a red label
        text,                  // a blue text button
        destructive,           // a red text button
    };

    BottomSheetButtonConfiguration(VurizLocalization::VurizLocalizationKey text, Style style,
                                   std::optional<DeclarativeUI::Font> font = std::nullopt,
                                   std::optional<std::string> accessibilityIdentifier = std::nullopt,
                                   std::function<void()> action = nullptr);

    VurizLocalization::VurizLocalizationKey text;
    Style style;
    // None: the regular 17-point text style.
    std::optional<DeclarativeUI::Font> font;
    std::optional<std::string> accessibilityIdentifier;
    std::function<void()> action;
};

// What a confirmation sheet shows and does.
class ConfirmationBottomSheetViewModel final : public DeclarativeUI::ObservableObject {
public:
    ConfirmationBottomSheetViewModel(
        std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
        std::optional<VurizLocalization::VurizLocalizationKey> titleText,
        std::optional<VurizLocalization::VurizLocalizationKey> subtitleText, std::optional<std::string> centerImageName,
        std::shared_ptr<const Foundation::Bundle> centerImageBundle, std::function<void()> showCloseButtonWithAction,
        std::vector<BottomSheetButtonConfiguration> buttons, std::optional<std::string> analyticsScreenName,
        VurizAnalytics::AnalyticsParameters analyticsParameters, std::optional<std::string> accessibilityIdentifier,
        std::optional<std::string> closeButtonAccessibilityIdentifier, std::function<void()> onAppear,
        std::function<void()> onDidSwipeToDismiss);

    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics;
    std::optional<VurizLocalization::VurizLocalizationKey> titleText;
    std::optional<VurizLocalization::VurizLocalizationKey> subtitleText;
    std::optional<std::string> centerImageName;
    // None: the main bundle.
    std::shared_ptr<const Foundation::Bundle> centerImageBundle;
    // When set, the close button is offered (before system 26) and runs it.
    std::function<void()> showCloseButtonWithAction;
    std::vector<BottomSheetButtonConfiguration> buttons;
    // None: no screen is tracked.
    std::optional<std::string> analyticsScreenName;
    VurizAnalytics::AnalyticsParameters analyticsParameters;
    std::optional<std::string> accessibilityIdentifier;
    std::optional<std::string> closeButtonAccessibilityIdentifier;
    std::function<void()> onAppear;
    std::function<void()> onDidSwipeToDismiss;

    // Set by the first tap on any button of the sheet; never reset by the sheet.
    bool didTapButton = false;
    const DeclarativeUI::CGFloat closeButtonSize = 36;
    const std::string xMarkIconName = "xmark";
    DeclarativeUI::CGFloat contentBottomPadding = 12;
};

struct ConfirmationBottomSheet {
    std::shared_ptr<ConfirmationBottomSheetViewModel> viewModel;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
