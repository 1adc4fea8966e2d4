// The catalogue pages of the loading overlay and of the progress HUD over a small lesson screen. On
// the overlay page a bar switches loading and starts pulses of a few lengths; it lies outside the
// overlay, so it stays usable while the overlay is up, and the screen's tap counter shows whether
// taps reach it. On the HUD page a button shows the HUD over the key window for two seconds, from the
// page or from a sheet over it.
#include <chrono>
#include <memory>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/SafeAreaInset.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUI/Loading/LoadingOverlay.h"
#include "VurizUI/Loading/ProgressHud.h"
#include "VurizUI/Modifiers/Backport.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;

View placeholderText(const std::string& text, const VurizTextStyle& style, const VurizColor& color) {
    return VurizLocalization::TextExt::text(VurizLocalizationKey::unlocalizedPlaceholder(text))
        .font(style.font())
        .foregroundColor(color.color());
}

// A small lesson screen: a title, a button that counts the taps that reach it, and four lesson rows.
struct LoadingOverlaySampleScreen {
    Binding<int> tapCount;
    View body() const {
        std::vector<View> rows{
            placeholderText("Today's lesson", VurizTextStyle::semibold28(), VurizColor::light090A0BDarkFFFFFFAlt3()),
            View(Button([count = tapCount] { count.set(count.get() + 1); },
                        VurizLocalization::TextExt::text(VurizLocalizationKey::unlocalizedPlaceholder(
                            "Tap me (" + std::to_string(tapCount.get()) + ")"))))
                .buttonStyle(PrimaryButtonStyle{.pill = false,
                                                .font = VurizTextStyle::semibold17().font(),
                                                .padding = EdgeInsets{16, 16, 16, 16},
                                                .fillWidth = false})};
        const std::pair<const char*, const char*> lessons[] = {{"sun.max.fill", "Morning routine"},
                                                               {"airplane", "At the airport"},
                                                               {"fork.knife", "Ordering food"},
                                                               {"cart.fill", "Shopping"}};
        for (const auto& [symbol, title] : lessons) {
            rows.push_back(
                HStack(
                    HStackOptions{.alignment = VerticalAlignment::center, .spacing = 16},
                    {View(Image::systemName(symbol))
                         .font(Font::system(36))
                         .foregroundColor(VurizColor::light090A0BDarkFFFFFF().color())
                         .frame(72, 72)
                         .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                                         .fill(VurizColor::lightE6EBF2Dark21252C().color())),
                     VStack(
                         VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 4},
                         {placeholderText(title, VurizTextStyle::semibold17(), VurizColor::light090A0BDarkFFFFFFAlt3()),
                          placeholderText("Practice speaking with your tutor and review new phrases.",
                                          VurizTextStyle::regular17(), VurizColor::light363C4ADarkD1D8E4Alt3())})})
                    .padding(12)
                    .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
                    .background(RoundedRectangle(20, RoundedCornerStyle::continuous)
                                    .fill(VurizColor::lightFFFFFFDark21252C().color())));
        }
        return ScrollView(
                   VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 16}, std::move(rows))
                       .padding(20),
                   Axis::vertical, ScrollIndicators::visible)
            .background(View(VurizColor::lightF4F6F9Dark090A0BAlt2().color()).ignoresSafeArea());
    }
};

std::string pulseTitle(double seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// The bottom bar of the preview pages, inset at the bottom of the page's safe area: one row, wrapped
// into more rows where the screen is too narrow for it (so every button stays on the screen), on the
// bar colour that reaches under the safe area.
View withPreviewBar(const View& page, std::vector<View> items) {
    return page.safeAreaInset(EdgeSet::bottom(),
                              View(HFlow(HorizontalAlignment::center, VerticalAlignment::center, 8, 8,
                                         [items = std::move(items)] { return Group(items); }))
                                  .buttonStyle(BorderedButtonStyle())
                                  .padding(16)
                                  .frame(FlexibleFrame{.maxWidth = infinity})
                                  .background(View(VurizColor::lightFFFFFFDark21252C().color()).ignoresSafeArea()),
                              Alignment::center(), 0);
}

// The sample screen under the overlay, which opens up; pulses turn it on for a while.
struct LoadingOverlayPreview {
    View body(Context& context) const {
        State<bool> isLoading = context.state(true);
        State<int> tapCount = context.state(0);
        // The running pulse, kept across evaluations; a new pulse cancels it.
        auto pulseTask = context.state(std::make_shared<std::shared_ptr<Dispatch::WorkItem>>()).get();
        std::vector<View> bar{
            View(Toggle{VurizLocalization::TextExt::text(VurizLocalizationKey::unlocalizedPlaceholder("Loading")),
                        isLoading.binding()})
                .fixedSize()};
        for (double seconds : {0.1, 0.2, 0.5, 2.0}) {
            bar.push_back(
                View(Button(
                         [isLoading, pulseTask, seconds] {
                             if (*pulseTask) (*pulseTask)->cancel();
                             isLoading.set(true);
                             *pulseTask = Dispatch::MainQueue::shared()->asyncAfter(
                                 std::chrono::duration_cast<Dispatch::Duration>(std::chrono::duration<double>(seconds)),
                                 [isLoading] { isLoading.set(false); });
                         },
                         VurizLocalization::TextExt::text(
                             VurizLocalizationKey::unlocalizedPlaceholder(pulseTitle(seconds)))))
                    .fixedSize()
                    .id(ViewID(pulseTitle(seconds))));
        }
        return withPreviewBar(loadingOverlay(LoadingOverlaySampleScreen{tapCount.binding()}, isLoading.get()),
                              std::move(bar));
    }
};

// Shows the HUD with no host (the key window) and, two seconds later, hides that show's overlay only:
// a later show is not taken down by an earlier one's hide.
void showHudForTwoSeconds() {
    ProgressHud::Token token = ProgressHud::show();
    Dispatch::MainQueue::shared()->asyncAfter(std::chrono::seconds(2), [token] { ProgressHud::hide(token); });
}

View showHudButton() {
    return View(Button(showHudForTwoSeconds,
                       VurizLocalization::TextExt::text(VurizLocalizationKey::unlocalizedPlaceholder("Show HUD 2 s"))))
        .fixedSize();
}

// The sample screen with a bar that shows the HUD for two seconds or opens a sheet that can show it too.
// The page opens with the HUD over the sample screen for two seconds, so the component shows
// without a tap.
struct ProgressHudPreview {
    View body(Context& context) const {
        State<int> tapCount = context.state(0);
        State<bool> isSheetPresented = context.state(false);
        State<bool> showsHud = context.state(true);
        auto hideAfterTwoSeconds = [showsHud] {
            Dispatch::MainQueue::shared()->asyncAfter(std::chrono::seconds(2), [showsHud] { showsHud.set(false); });
        };
        View openSheet =
            View(Button([isSheetPresented] { isSheetPresented.set(true); },
                        VurizLocalization::TextExt::text(VurizLocalizationKey::unlocalizedPlaceholder("Open sheet"))))
                .fixedSize();
        return withPreviewBar(loadingOverlay(LoadingOverlaySampleScreen{tapCount.binding()}, showsHud.get()),
                              {showHudButton(), std::move(openSheet)})
            .onAppear(hideAfterTwoSeconds)
            .sheet(isSheetPresented.binding(), nullptr, [] {
                View content = VStack(
                    VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 16},
                    {placeholderText("Sheet", VurizTextStyle::semibold28(), VurizColor::light090A0BDarkFFFFFFAlt3()),
                     showHudButton().buttonStyle(BorderedButtonStyle())});
                return ViewExt::presentationBackgroundIfAvailable(content,
                                                                  View(VurizColor::lightFFFFFFDark21252C().color()))
                    .presentationDetents({PresentationDetent::medium()});
            });
    }
};

struct ProgressHudDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(ProgressHudPreview{}); }
    static std::string previewName() { return "Design System - Progress HUD"; }
    static std::string sectionName() { return "Design System"; }
};

struct LoadingOverlayDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(LoadingOverlayPreview{}); }
    static std::string previewName() { return "Design System - Loading Overlay"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::LoadingOverlayDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::LoadingOverlayDebugPreviews_DebugScreenPreview>(
        "LoadingOverlayDebugPreviews_DebugScreenPreview");
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::ProgressHudDebugPreviews_DebugScreenPreview>(
        "ProgressHudDebugPreviews_DebugScreenPreview");
}
