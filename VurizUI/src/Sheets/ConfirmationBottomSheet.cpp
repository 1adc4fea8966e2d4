/*
 * Builds a bottom sheet from a view model: an optional image, title and subtitle, then a row for
 * each configured button, with an optional close button laid over the top corner. Button taps and
 * the close button set didTapButton on the shared model before running their action. When the
 * sheet disappears, that flag tells an answered sheet from one that was swiped away. The closures
 * made here hold the model weakly, so they do not keep it alive.
 */
#include "VurizUI/Sheets/ConfirmationBottomSheet.h"

#include <utility>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Tasks.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using Style = BottomSheetButtonConfiguration::Style;

// A missing font is replaced by the regular17 style when the button is built. An empty action is
// accepted: the tap is still recorded on the model, and nothing more runs.
BottomSheetButtonConfiguration::BottomSheetButtonConfiguration(VurizLocalization::VurizLocalizationKey text,
                                                               Style style, std::optional<Font> font,
                                                               std::optional<std::string> accessibilityIdentifier,
                                                               std::function<void()> action)
    : text(std::move(text)),
      style(style),
      font(std::move(font)),
      accessibilityIdentifier(std::move(accessibilityIdentifier)),
      action(std::move(action)) {}

// Optional values and callbacks may be left empty, and the button list may have no entries. The
// sheet tests the image name, texts, analytics and callbacks before using them, and a missing
// image bundle falls back to the main one.
ConfirmationBottomSheetViewModel::ConfirmationBottomSheetViewModel(
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
    std::optional<VurizLocalization::VurizLocalizationKey> titleText,
    std::optional<VurizLocalization::VurizLocalizationKey> subtitleText, std::optional<std::string> centerImageName,
    std::shared_ptr<const Foundation::Bundle> centerImageBundle, std::function<void()> showCloseButtonWithAction,
    std::vector<BottomSheetButtonConfiguration> buttons, std::optional<std::string> analyticsScreenName,
    VurizAnalytics::AnalyticsParameters analyticsParameters, std::optional<std::string> accessibilityIdentifier,
    std::optional<std::string> closeButtonAccessibilityIdentifier, std::function<void()> onAppear,
    std::function<void()> onDidSwipeToDismiss)
    : analytics(std::move(analytics)),
      titleText(std::move(titleText)),
      subtitleText(std::move(subtitleText)),
      centerImageName(std::move(centerImageName)),
      centerImageBundle(std::move(centerImageBundle)),
      showCloseButtonWithAction(std::move(showCloseButtonWithAction)),
      buttons(std::move(buttons)),
      analyticsScreenName(std::move(analyticsScreenName)),
      analyticsParameters(std::move(analyticsParameters)),
      accessibilityIdentifier(std::move(accessibilityIdentifier)),
      closeButtonAccessibilityIdentifier(std::move(closeButtonAccessibilityIdentifier)),
      onAppear(std::move(onAppear)),
      onDidSwipeToDismiss(std::move(onDidSwipeToDismiss)) {}

namespace {

// Order is top, leading, bottom, trailing: 16 points above and below the label and none at the
// sides, since the buttons are stretched to full width anyway.
constexpr EdgeInsets kConfirmationButtonPadding{16, 0, 16, 0};

// The red label of a secondary destructive button, grey while the button is disabled.
struct SecondaryDestructiveLabel {
    VurizLocalization::VurizLocalizationKey text;

    // The enabled state is read from the context this body receives. confirmationButton has no
    // context, so it could not pick the colour itself.
    View body(Context& context) const {
        const Color colour = context.environment().isEnabled ? Color(UIColorExt::paletteLightE3496CDarkE65B7B())
                                                             : VurizColor::light97A3B8Dark626E82().color();
        return Text(text.localized()).foregroundColor(colour);
    }
};

// Turns one configuration into a styled button. The styles differ in how they reach full width and
// show the disabled state, but share the same tap handler, padding and identifier step.
View confirmationButton(const BottomSheetButtonConfiguration& configuration,
                        const std::shared_ptr<ConfirmationBottomSheetViewModel>& model) {
    const Font font = configuration.font.value_or(VurizTextStyle::regular17().font());
    std::weak_ptr<ConfirmationBottomSheetViewModel> weak = model;
    auto action = configuration.action;
    std::function<void()> tap = [weak, action] {
        // The flag is set before the action, because the action may dismiss the sheet and the
        // disappear handler must already see the answer. If the model is gone the flag is skipped,
        // yet the action still runs.
        if (auto m = weak.lock()) m->didTapButton = true;
        if (action) action();
    };
    const std::string label = configuration.text.localized();
    // Used for the text and destructive styles, where the label itself has to be stretched. The
    // primary and secondary styles are told to fill the width through their own option.
    const auto fullWidth = [](View v) { return v.frame(FlexibleFrame{.maxWidth = infinity}); };
    View button;
    switch (configuration.style) {
        case Style::primary:
            button = Button(tap, Text(label))
                         .buttonStyle(PrimaryButtonStyle{
                             .pill = false, .font = font, .padding = kConfirmationButtonPadding, .fillWidth = true});
            break;
        case Style::secondary:
        case Style::secondaryDestructive: {
            // Both secondary styles share one button style and differ in the label. The
            // destructive one is given the text key, not the localized string, because its view
            // localizes the text in its own body.
            View text = configuration.style == Style::secondary ? View(Text(label))
                                                                : View(SecondaryDestructiveLabel{configuration.text});
            button = Button(tap, std::move(text))
                         .buttonStyle(SecondaryButtonStyle{.font = font,
                                                           .padding = kConfirmationButtonPadding,
                                                           .pill = false,
                                                           .discreteInDarkMode = false,
                                                           .fillWidth = true,
                                                           .cornerRadius = 16});
            break;
        }
        case Style::text:
            button = Button(tap, fullWidth(Text(label)))
                         .buttonStyle(TextButtonStyle{
                             .font = font,
                             .defaultTextColor = Color(UIColorExt::paletteLight1C49FFDark5E7BFFAlias1()),
                             .disabledTextColor = Color::adaptive(Color(0, 0, 0, 0.3), Color(1, 1, 1, 0.3)),
                             .padding = kConfirmationButtonPadding});
            break;
        case Style::destructive: {
            const Color red(UIColorExt::paletteLightE3496CDarkE65B7B());
            button = Button(tap, fullWidth(Text(label)))
                         .buttonStyle(TextButtonStyle{.font = font,
                                                      .defaultTextColor = red,
                                                      .disabledTextColor = red.opacity(0.4),
                                                      .padding = kConfirmationButtonPadding});
            break;
        }
    }
    return ViewExt::accessibilityIdentifier(button, configuration.accessibilityIdentifier);
}

View confirmationCloseButton(const std::shared_ptr<ConfirmationBottomSheetViewModel>& model) {
    // No close action means no close button. From system version 26 on, this button is left out
    // even when an action is set.
    if (!model->showCloseButtonWithAction || Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(26)) {
        return EmptyView();
    }
    std::weak_ptr<ConfirmationBottomSheetViewModel> weak = model;
    // The copy is known to hold a callable, since an empty one returned above, so the handler
    // calls it without a test.
    auto close = model->showCloseButtonWithAction;
    View label = Image::systemName(model->xMarkIconName)
                     .font(VurizTextStyle::regular17().font())
                     .foregroundColor(VurizColor::light090A0BDarkFFFFFF().color())
                     .frame(model->closeButtonSize, model->closeButtonSize)
                     .background(VurizColor::lightF4F6F9Dark090A0BAlt2().color())
                     .clipShape(Circle());
    View button = Button(
        [weak, close] {
            // Closing counts as an answer, so the disappear handler will not also report a swipe.
            if (auto m = weak.lock()) m->didTapButton = true;
            close();
        },
        std::move(label));
    // The padding goes on last and stays outside the button, moving it 24 points in from the top
    // and leading edges of the sheet.
    return ViewExt::accessibilityIdentifier(button, model->closeButtonAccessibilityIdentifier)
        .padding(EdgeInsets{24, 24, 0, 0});
}

}  // namespace

View ConfirmationBottomSheet::body(Context& context) const {
    context.observe(viewModel);
    // The model is dereferenced without a test, so the sheet must be created with one.
    const auto& m = *viewModel;
    std::vector<View> parts;
    if (m.centerImageName) {
        const std::string bundlePath =
            (m.centerImageBundle ? m.centerImageBundle : Foundation::Bundle::main())->bundlePath();
        // The picture keeps its proportions inside a 120-point square: a 200 by 100 image is drawn
        // at 120 by 60.
        parts.push_back(Image::named(*m.centerImageName, bundlePath)
                            .resizable()
                            .scaledToFit()
                            .frame(120, 120)
                            .padding(EdgeInsets{24, 0, 0, 0}));
    }
    // Below an image the title adds no top padding and relies on the stack's 16-point spacing.
    // Without one it adds 32 to the sheet's own 24, which puts the text 56 points from the top.
    if (m.titleText) {
        parts.push_back(Text(m.titleText->localized())
                            .font(VurizTextStyle::semibold28().font())
                            .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color())
                            .multilineTextAlignment(TextAlignment::center)
                            .fixedSize({.horizontal = false, .vertical = true})
                            .padding(EdgeInsets{m.centerImageName ? 0.0 : 32.0, 24, 24, 24}));
    }
    if (m.subtitleText) {
        // The top padding depends on what stands above. After a title it is 0, as the title's 24
        // below plus the stack's 16 already leave 40 points. After an image alone, 16 plus 16
        // leaves 32. With neither, 32 plus the sheet's 24 leaves 56.
        const CGFloat top = m.titleText ? 0 : m.centerImageName ? 16 : 32;
        parts.push_back(Text(m.subtitleText->localized())
                            .font(VurizTextStyle::regular17().font())
                            .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color())
                            .multilineTextAlignment(TextAlignment::center)
                            .fixedSize({.horizontal = false, .vertical = true})
                            .padding(EdgeInsets{top, 24, 0, 24}));
    }
    // Rows follow the order of the model's list, and an empty list adds none.
    for (std::size_t i = 0; i < m.buttons.size(); ++i) {
        // Rows are told apart by position, so two buttons with one text stay two rows.
        parts.push_back(
            confirmationButton(m.buttons[i], viewModel).padding(EdgeInsets{0, 24, 0, 24}).id(static_cast<int>(i)));
    }
    // The first padding is the fixed 24 points at the top; the second takes its bottom value from
    // the model.
    View sheet = VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 16}, std::move(parts))
                     .padding(EdgeInsets{24, 0, 0, 0})
                     .padding(EdgeInsets{0, 0, m.contentBottomPadding, 0});
    sheet = ViewExt::automationStateMarker(sheet, m.accessibilityIdentifier);
    // Added after the paddings, the close button is placed from the sheet's outer edge and takes
    // no room in the column, so the rows sit the same with or without it.
    sheet = sheet.overlay(confirmationCloseButton(viewModel), Alignment::topLeading());
    std::weak_ptr<ConfirmationBottomSheetViewModel> weak = viewModel;
    return sheet
        .task(TaskPriority::userInitiated,
              [weak](const Dispatch::CancellationToken&) {
                  // The task may run after the model has been released, in which case nothing is
                  // tracked or called.
                  auto model = weak.lock();
                  if (!model) return;
                  // Tracking needs both a screen name and an analytics object. The appear callback
                  // does not depend on either and runs after the tracking call.
                  if (model->analyticsScreenName && model->analytics) {
                      model->analytics->track(*model->analyticsScreenName, model->analyticsParameters);
                  }
                  if (model->onAppear) model->onAppear();
              })
        .onDisappear([weak] {
            // Gone without an answer: the learner swiped the sheet away.
            auto model = weak.lock();
            // Once didTapButton is true, a later disappearance of a sheet with the same model
            // reports no swipe.
            if (model && !model->didTapButton && model->onDidSwipeToDismiss) model->onDidSwipeToDismiss();
        });
}

}  // namespace VurizUI
