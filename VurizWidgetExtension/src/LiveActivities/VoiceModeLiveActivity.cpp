// The voice-mode activity: coding, exit intent, banner and Dynamic Island.
#include "VurizWidgetExtension/LiveActivities/VoiceModeLiveActivity.h"

#include <algorithm>
#include <memory>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Layout.h"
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

// Carries a voice-mode label through its coded form and draws it in two places, the lock-screen
// banner and the expanded island. Both use VoiceModeLiveActivityView, so a change to that layout
// shows in each; only the island wraps it in HeightLimit. The view's exit button holds
// ExitVoiceModeIntent, which does no more than leave a flag in the app group's defaults. The two
// builder functions get the state from the context they are called with and keep nothing between
// calls.
Attributes::ContentState Attributes::ContentState::decode(const Foundation::Decoder& decoder) {
    return ContentState{decoder.container().decode<std::string>("labelText")};
}

// The key has to stay the same as the one decode reads, or a state written here could not be read
// back.
void Attributes::ContentState::encode(Foundation::Encoder& encoder) const {
    encoder.container().encode("labelText", labelText);
}

Attributes Attributes::decode(const Foundation::Decoder&) { return {}; }

// Asks for the container but writes no key, in step with decode, which ignores its input: the
// label travels in ContentState instead.
void Attributes::encode(Foundation::Encoder& encoder) const { encoder.container(); }

AppIntents::IntentResult ExitVoiceModeIntent::perform() const {
    if (const auto suite = Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier())) {
        // The deadline starts counting here, after the suite has been found, not when the button
        // is tapped.
        suite->set(exitTrueVoiceModeKey, Foundation::PlistValue::boolean(true),
                   Foundation::UserDefaults::Deadline::after(timeLimit));
    }
    // Also reached when there is no suite, so the result does not tell whether the flag was
    // written.
    return AppIntents::IntentResult::result();
}

}  // namespace VoiceModeLiveActivity

namespace {

View exitButton() {
    return AppIntents::Button(VoiceModeLiveActivity::ExitVoiceModeIntent{}, WidgetAssets::exit.image())
        .tint(Color::black())
        .padding(8);
}

// The expanded island is at most this high; its content sits inside the system's margins.
constexpr CGFloat kExpandedIslandMaxHeight = 160;

// Offers its one view at most `maxHeight`, also where its own proposal leaves the height open (the
// widget host sizes the island to its content), and takes the view's size within that height: so a
// long label ends in an ellipsis inside the island instead of being sliced by its edge.
struct HeightLimit final : Layout {
    explicit HeightLimit(CGFloat maxHeight) : maxHeight(maxHeight) {}
    CGFloat maxHeight;

    ProposedViewSize limited(const ProposedViewSize& p) const {
        // With a limit of 120, an open height becomes 120, a proposal of 200 becomes 120 and one
        // of 80 stays 80. The width passes through unchanged.
        return {p.width, std::min(p.height.value_or(maxHeight), maxHeight)};
    }
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any&) const override {
        // Guards the read of subviews[0] below.
        if (subviews.empty()) return {0, 0};
        const CGSize size = subviews[0].sizeThatFits(limited(p));
        // A view may answer with more than it was offered, so its height is capped once more
        // before it is reported.
        return {size.width, std::min(size.height, maxHeight)};
    }
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                       std::any&) const override {
        // Uses the same limited proposal as the measuring pass, so that the text is cut at the
        // height it was measured for.
        for (const LayoutSubview& subview : subviews) subview.place(bounds.origin, UnitPoint::topLeading(), limited(p));
    }
};

View logo() {
    // Template rendering drops the picture's own colours, which lets the foreground style tint it;
    // without resizable it would keep its natural size and ignore the caller's frame.
    return WidgetAssets::vurizLogo.image()
        .renderingMode(TemplateRenderingMode::templated)
        .resizable()
        .scaledToFit()
        .foregroundStyle(Color::blue());
}

}  // namespace

View VoiceModeLiveActivityView::body() const {
    // Buttons that run an intent work in live activities from iOS 17 on; before that the label
    // stands alone.
    const bool hasExitButton = Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17);
    std::vector<View> parts;
    // A hidden view still takes its space, so this twin of the exit button balances the real one
    // at the other end and keeps the label centred.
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
    // The margin comes off twice, for top and bottom, so that content and margins together stay
    // within the island's full height.
    return WidgetKit::DynamicIsland(
        {{WidgetKit::DynamicIslandExpandedRegionPosition::bottom, 0,
          CustomLayout(
              std::make_shared<HeightLimit>(kExpandedIslandMaxHeight - 2 * WidgetKit::systemExpandedContentMargin),
              {VoiceModeLiveActivityView{context.state}})}},
        logo(), microphone, logo());
}

WidgetKit::ActivityConfiguration VoiceModeLiveActivityWidget::body() const {
    return WidgetKit::ActivityConfiguration::of<VoiceModeLiveActivity::Attributes>(std::string(kind), &lockScreen,
                                                                                   &dynamicIsland);
}

}  // namespace VurizWidgetExtension
