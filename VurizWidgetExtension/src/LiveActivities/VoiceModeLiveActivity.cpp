// The voice-mode activity: coding, exit intent, banner and Dynamic Island.
#include "VurizWidgetExtension/LiveActivities/VoiceModeLiveActivity.h"

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/Coding.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizWidgetExtension/ExtensionConstants.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;

namespace VoiceModeLiveActivity {

Attributes::ContentState Attributes::ContentState::decode(const Foundation::Decoder& decoder) {
    return ContentState{decoder.container().decode<std::string>("labelText")};
}

void Attributes::ContentState::encode(Foundation::Encoder& encoder) const {
    encoder.container().encode("labelText", labelText);
}

Attributes Attributes::decode(const Foundation::Decoder&) { return {}; }

void Attributes::encode(Foundation::Encoder& encoder) const { encoder.container(); }

AppIntents::IntentResult ExitVoiceModeIntent::perform() const {
    if (const auto suite = Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier())) {
        suite->set(exitTrueVoiceModeKey, Foundation::PlistValue::boolean(true));
    }
    return AppIntents::IntentResult::result();
}

}  // namespace VoiceModeLiveActivity

namespace {

View exitButton() {
    return AppIntents::Button(VoiceModeLiveActivity::ExitVoiceModeIntent{}, WidgetAssets::exit.image())
        .tint(Color::black())
        .padding(8);
}

View logo() {
    return WidgetAssets::vurizLogo.image()
        .renderingMode(TemplateRenderingMode::templated)
        .resizable()
        .scaledToFit()
        .foregroundStyle(Color::blue());
}

}  // namespace

View VoiceModeLiveActivityView::body() const {
    const bool hasExitButton = Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17);
    std::vector<View> parts;
    if (hasExitButton) parts.push_back(exitButton().hidden());
    parts.push_back(Spacer(0));
    parts.push_back(VStack({logo().frame(48, 58), Text(widgetShownText(state.labelText))
                                                      .font(Font::body())
                                                      .foregroundColor(Color::white())
                                                      .multilineTextAlignment(TextAlignment::center)}));
    parts.push_back(Spacer(0));
    if (hasExitButton) parts.push_back(exitButton());
    return WidgetKit::activityBackgroundTint(HStack(std::move(parts)), Color::black());
}

View VoiceModeLiveActivityWidget::lockScreen(const ViewContext& context) {
    return VoiceModeLiveActivityView{context.state};
}

WidgetKit::DynamicIsland VoiceModeLiveActivityWidget::dynamicIsland(const ViewContext& context) {
    const View microphone =
        WidgetAssets::microphone.image().renderingMode(TemplateRenderingMode::templated).foregroundStyle(Color::blue());
    return WidgetKit::DynamicIsland(
        {{WidgetKit::DynamicIslandExpandedRegionPosition::bottom, 0, VoiceModeLiveActivityView{context.state}}}, logo(),
        microphone, logo());
}

WidgetKit::ActivityConfiguration VoiceModeLiveActivityWidget::body() const {
    return WidgetKit::ActivityConfiguration::of<VoiceModeLiveActivity::Attributes>(std::string(kind), &lockScreen,
                                                                                   &dynamicIsland);
}

}  // namespace VurizWidgetExtension
