// The catalogue page of the voice controls around the voice action button: the audio activity
// visualizer fed by a scripted level source (and its static row), the animated button with a start
// switch, the assessment correction view, and a header that picks the first of its layouts that fits.
#include <string>
#include <utility>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Fitting/FirstPassViewThatFits.h"
#include "VurizUI/Showcase/RefreshableView.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/Voice/AnimatedButton.h"
#include "VurizUI/Voice/AssessmentCorrectionView.h"
#include "VurizUI/Voice/AudioLevelSource.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// Builds one catalogue page from free functions that each return a View: voiceControlsPage gathers
// their samples into titled sections, and the preview struct at the end offers that page to the
// registry. Text samples go through voiceControlsText, so they share one foreground colour and
// differ in style alone. The samples are constant apart from the scripted levels, which play by
// themselves, and the animated button, whose switch lives in a StatefulView. Nothing is listed
// until the registration function at the bottom has been called, as it is the one entry point
// outside the anonymous namespace.
View voiceControlsText(const std::string& text, const VurizTextStyle& style) {
    return Text(text).font(style.font()).foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color());
}

// A level script that sounds like a short phrase with pauses.
std::shared_ptr<AudioLevelSource> voiceControlsSpeech() {
    // The near-silent entries are the pauses: 0.01 and 0.0 in the middle, then 0.0 and 0.0 at the
    // end. Because the script repeats forever, the closing pause runs on into the opening 0.05, so
    // the seam of the loop falls in a quiet stretch and does not show as a jump. The visualizers
    // call this function once each and so do not pass one source around.
    return ScriptedAudioLevelSource::make({0.05, 0.7, 0.35, 0.9, 0.2, 0.01, 0.0, 0.6, 0.8, 0.3, 0.0, 0.0}, 0.25,
                                          ScriptedAudioLevelSource::Repeat::forever);
}

View voiceControlsVisualizers() {
    const Color brand = VurizColor::light1C49FFDark5E7BFF().color();
    const Color quiet = VurizColor::light97A3B8Dark7A879CAlt2().color();
    // Fields left out of the designated initializer keep the view's own defaults, so this sample
    // shows default spacing and ambient level, while the wide one below overrides both.
    View live = View(AudioActivityVisualizerFeed{
                         voiceControlsSpeech(),
                         AudioActivityVisualizerView{.segmentCount = 5, .baseColor = brand, .secondaryColor = quiet}})
                    .frame(90, 48);
    View wide =
        View(AudioActivityVisualizerFeed{voiceControlsSpeech(), AudioActivityVisualizerView{.segmentCount = 9,
                                                                                            .segmentSpacing = 4,
                                                                                            .ambientLevel = 0.2,
                                                                                            .baseColor = brand,
                                                                                            .secondaryColor = quiet}})
            .frame(160, 48);
    // This row is given to the page without a feed, so the ambient level of 0.6 is all it has to
    // draw from. The environment change covers this sample alone: it shows the reduced-motion look
    // whatever the device is set to, and the two samples above keep moving.
    View still = View(AudioActivityVisualizerView{.segmentCount = 7, .ambientLevel = 0.6, .baseColor = brand})
                     .frame(140, 48)
                     .transformEnvironment([](EnvironmentValues& e) { e.accessibilityReduceMotion = true; });
    return Group({
        ShowcaseItem{"Scripted speech, 5 bars", std::nullopt, std::move(live)},
        ShowcaseItem{"9 bars, 4-point gaps, ambient 0.2", std::nullopt, std::move(wide)},
        ShowcaseItem{"Reduced motion: a static row", std::nullopt, std::move(still)},
    });
}

// The switch and the button receive the same binding, which starts as false. Flipping the switch
// is therefore what triggers the button, and a write from either side is seen by the other.
View voiceControlsAnimatedButton() {
    return StatefulView<bool>{
        false, [](Binding<bool> started) {
            // The duration of 3 is also written out in the item title in voiceControlsPage ("A 3 s
            // sweep, then completion"), so the two have to change together.
            return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 12},
                          {Toggle{voiceControlsText("Start the sweep", VurizTextStyle::regular15()), started},
                           AnimatedButton{.buttonText = "Continue",
                                          .textColor = Color::white(),
                                          .animationDuration = 3,
                                          .triggerAnimation = started}});
        }};
}

// The label comes with its style and colour as plain arguments, while the answer, the correction
// and the accessory are passed as builders, in that order. The first two builders have the same
// shape, so swapping them would still compile and show the mistakes as the correction.
View voiceControlsAssessment() {
    return AssessmentCorrectionView(
        VurizLocalization::VurizLocalizationKey::alreadyLocalized("A more natural way to say it"),
        VurizTextStyle::regular15(), TextExt::ForegroundColor::tertiary(),
        [] {
            // The wrong verb forms are the point of the sample and must stay: the next builder
            // turns "goed" into "went" and "buyed" into "bought".
            return voiceControlsText("Yesterday I goed to the market and buyed apples.", VurizTextStyle::regular17());
        },
        [] {
            return voiceControlsText("Yesterday I went to the market and bought some apples.",
                                     VurizTextStyle::regular17());
        },
        [] {
            return View(VurizDesignTokens::ImageExt::iconSized(
                            VurizDesignTokens::image(VurizDesignTokens::VurizIcon::microphoneFill), 20))
                .foregroundColor(VurizColor::light1C49FFDark5E7BFF().color());
        });
}

// A header with a wide layout (title and subtitle side by side) and a compact one (stacked).
enum class VoiceControlsHeaderLayout { wide, compact };

// This is the builder handed to FirstPassViewThatFits in voiceControlsFitting, which needs a view
// for a given layout value. Both layouts use the same two texts, so only the arrangement differs
// between the candidates.
View voiceControlsHeader(VoiceControlsHeaderLayout layout) {
    // fixedSize holds the text at its ideal size. Without it a text could shrink or truncate to
    // the width on offer, and the wide layout would pass as fitting where it does not.
    View title = voiceControlsText("Speaking practice", VurizTextStyle::semibold17()).fixedSize();
    View subtitle = voiceControlsText("3 of 5 done", VurizTextStyle::regular15()).fixedSize();
    if (layout == VoiceControlsHeaderLayout::wide) {
        return HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 12}, {title, subtitle})
            .fixedSize();
    }
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 2}, {title, subtitle});
}

// Shows the same header at two widths. The candidates are listed wide first, and since the first
// one that fits wins, the reverse order would let the narrower compact layout hide the wide one.
View voiceControlsFitting() {
    std::vector<View> samples;
    for (CGFloat width : {320.0, 180.0}) {
        // The one width feeds the caption, the size the candidates are measured against and the
        // frame, so what is labelled is what is tested. The cast to int gives "320 points";
        // to_string on the double would give "320.000000 points". The padding of 8 comes after the
        // frame, so the card behind the 320-point sample is 336 points wide.
        samples.push_back(
            ShowcaseItem{std::to_string(static_cast<int>(width)) + " points", std::nullopt,
                         View(FirstPassViewThatFits<VoiceControlsHeaderLayout>{
                                  {VoiceControlsHeaderLayout::wide, VoiceControlsHeaderLayout::compact},
                                  {width, 80},
                                  voiceControlsHeader})
                             .frame(width, std::nullopt, Alignment::leading())
                             .padding(8)
                             .background(RoundedRectangle(12).fill(VurizColor::lightFFFFFFDark21252C().color()))});
    }
    return Group(std::move(samples));
}

// Sections with a single sample get their ShowcaseItem here, while the visualizer and fitting
// functions return groups whose samples already carry their own titles.
View voiceControlsPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Audio activity visualizer", voiceControlsVisualizers()},
        ShowcaseSection{"Animated button",
                        ShowcaseItem{"A 3 s sweep, then completion", std::nullopt, voiceControlsAnimatedButton()}},
        ShowcaseSection{"Assessment correction", ShowcaseItem{"Answer, label, correction and accessory", std::nullopt,
                                                              voiceControlsAssessment()}},
        ShowcaseSection{"First-pass view that fits", voiceControlsFitting()},
    })};
}

// The registry takes this struct as a template argument and uses its static members, so no
// instance is needed. Each makeView call builds a new page, with the switch off again.
struct VoiceControlsDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(voiceControlsPage()); }
    static std::string previewName() { return "Design System - Voice controls"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VoiceControlsDebugPreview() {
    // The string repeats the type's name as text and the compiler does not compare them, so a
    // rename has to touch both.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VoiceControlsDebugPreviews_DebugScreenPreview>(
        "VoiceControlsDebugPreviews_DebugScreenPreview");
}
