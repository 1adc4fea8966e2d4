// The catalogue page of the voice action button: its looks in three rows (idle, listening with a
// level, paused, dimmed, loading) and two buttons that show the loader for 0.2 s or 1 s when tapped.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Tasks.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Showcase/RefreshableView.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/Voice/VoiceActionButton.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// Captions are given as finished text, not as keys to look up, and wrapped so that they still pass
// through the localization type.
View voicePreviewCaption(const std::string& text) {
    return Text(VurizLocalization::VurizLocalizationKey::alreadyLocalized(text).localized())
        .font(VurizDesignTokens::VurizTextStyle::regular17().font())
        .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color());
}

// Takes both buttons by value, so a caller can pass a named one such as dimmed and keep its own
// copy.
View voicePreviewRow(VoiceActionButton left, VoiceActionButton right) {
    return HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 24},
                  {std::move(left), std::move(right)});
}

// A button that loads for `seconds` after each tap, then shows its icon again.
View voicePreviewLoadingDemo(VoiceActionButton button, double seconds, std::string caption) {
    // The state starts as false, so the demo first shows the plain icon. The button, time and
    // caption are captured by value because the builder runs again whenever the state changes.
    return StatefulView<bool>{false, [button, seconds, caption](Binding<bool> isLoading) {
                                  // The captured button is constant inside the lambda, so each
                                  // build changes a copy of it.
                                  VoiceActionButton shown = button;
                                  const bool loading = isLoading.get();
                                  shown.isLoading = loading;
                                  // Replaces the empty action of the sample button. A tap only
                                  // switches loading on; the task below switches it off.
                                  shown.action = [isLoading] { isLoading.set(true); };
                                  // The task is keyed by the loading state, so a change of state
                                  // cancels the old task and starts a new one. In the 0.2 s demo,
                                  // a tap changes the key from false to true, the new task waits
                                  // 0.2 s and sets false, and the task started by that change ends
                                  // at once.
                                  return VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 12},
                                                {std::move(shown), voicePreviewCaption(caption)})
                                      .task(ViewID(loading), TaskPriority::userInitiated,
                                            [loading, seconds, isLoading](const Dispatch::CancellationToken& token) {
                                                // The task also runs when the view first appears and
                                                // after each loading period; there is nothing to
                                                // wait for then.
                                                if (!loading) return;
                                                // The rest of the work is in the callback, which
                                                // needs its own copies of the token and the binding.
                                                DeclarativeUI::sleep(
                                                    Dispatch::fromSeconds(seconds), token,
                                                    [token, isLoading](SleepResult result) {
                                                        // Both checks matter: the wait may end early, or the
                                                        // task may be cancelled after the time has elapsed.
                                                        // In either case an outdated wait must not switch
                                                        // off the loader.
                                                        if (result == SleepResult::elapsed && !token.isCancelled())
                                                            isLoading.set(false);
                                                    });
                                            });
                              }};
}

View voiceActionButtonShowcase() {
    using Icon = VoiceActionButtonIcon;
    // Covers the three values that differ between most samples; the disabled and loading flags are
    // set afterwards on named copies. The action is empty because these buttons only show a look.
    const auto button = [](bool listening, Icon icon, double level) {
        return VoiceActionButton{.isListening = listening, .audioLevel = level, .icon = icon, .action = [] {}};
    };
    VoiceActionButton dimmed = button(false, Icon::microphone, 0);
    dimmed.isInputDisabled = true;
    VoiceActionButton loadingIdle = button(false, Icon::microphone, 0);
    loadingIdle.isLoading = true;
    VoiceActionButton loadingListening = button(true, Icon::send, 0);
    loadingListening.isLoading = true;
    // The paused look is a listening button with the pause icon, at the same 0.6 level as the one
    // with the send icon. The third row sets the loader on an idle and on a listening button, to
    // compare the two.
    return VStack(
               VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 24},
               {voicePreviewRow(button(false, Icon::microphone, 0), button(true, Icon::send, 0.6)),
                voicePreviewRow(button(true, Icon::pause, 0.6), dimmed), voicePreviewRow(loadingIdle, loadingListening),
                VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 16},
                       {voicePreviewCaption("Tap to simulate loading"),
                        HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 24},
                               {voicePreviewLoadingDemo(button(false, Icon::microphone, 0), 0.2, "0.2s response"),
                                voicePreviewLoadingDemo(button(true, Icon::send, 0), 1, "1s response")})})})
        .padding(24)
        .background(Color(UIColorExt::paletteLightF5F8FEDark090C18()));
}

// Only its static functions are used, by way of the template argument in the registration below.
struct VoiceActionButton_Previews_DebugScreenPreview {
    static View makeView() { return AnyView(voiceActionButtonShowcase()); }
    static std::string previewName() { return "Voice Action Button"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VoiceActionButtonDebugPreview() {
    // The struct is visible only in this file, so it must be registered from here. The string
    // repeats its name and has to be changed along with it.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VoiceActionButton_Previews_DebugScreenPreview>(
        "VoiceActionButton_Previews_DebugScreenPreview");
}
