// The voice-mode live activity: its attributes and content state, the exit intent, the banner view
// and the widget the bundle declares.
//
// The main app starts, updates and ends the activity; the extension only draws it and runs the
// intent of its exit button. The attributes have no fields: they encode as an empty JSON object and
// decode from any JSON value without reading it. The content state is {"labelText": text}; other
// keys are ignored, a missing or non-text label fails to decode. The banner shows the product logo
// over the label, centred, white on black; from system 17 on an exit button sits at the trailing
// side, balanced by an invisible copy at the leading side. The Dynamic Island shows the banner when
// expanded, the logo and a microphone when compact, and the logo when minimal. The intent's only
// effect is the flag "exitTrueVoiceModeKey" = true in the app group's defaults (nothing when the
// suite cannot be opened); it runs in the extension and does not open the app.
//   AppIntents::AnyAppIntent(VoiceModeLiveActivity::ExitVoiceModeIntent{}).performAndWait();
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "AppIntents/AppIntent.h"
#include "DeclarativeUI/View.h"
#include "WidgetKit/ActivityConfiguration.h"

namespace Foundation {
class Decoder;
class Encoder;
}  // namespace Foundation

namespace VurizWidgetExtension {

namespace VoiceModeLiveActivity {

// The app-group defaults key the exit intent sets.
inline constexpr std::string_view exitTrueVoiceModeKey = "exitTrueVoiceModeKey";

struct Attributes {
    struct ContentState {
        std::string labelText;  // shown verbatim under the logo

        static ContentState decode(const Foundation::Decoder& decoder);
        void encode(Foundation::Encoder& encoder) const;
        friend bool operator==(const ContentState&, const ContentState&) = default;
    };

    static Attributes decode(const Foundation::Decoder& decoder);
    void encode(Foundation::Encoder& encoder) const;
    friend bool operator==(const Attributes&, const Attributes&) = default;
};

// Asks the main app to leave voice mode.
struct ExitVoiceModeIntent {
    static constexpr std::string_view title = "Exit Voice Mode";
    // How long the intent may take: its change of the app group's defaults (reading the file, waiting
    // for another program's lock, writing) gives up by then, the file left as it was (the flag is then
    // not stored, which the defaults' incidents tell).
    static constexpr std::chrono::seconds timeLimit{5};
    // Sets the flag in the app group's suite when it opens; always returns the empty result.
    AppIntents::IntentResult perform() const;
};

}  // namespace VoiceModeLiveActivity

}  // namespace VurizWidgetExtension

template <>
struct std::hash<VurizWidgetExtension::VoiceModeLiveActivity::Attributes::ContentState> {
    std::size_t operator()(
        const VurizWidgetExtension::VoiceModeLiveActivity::Attributes::ContentState& state) const noexcept {
        return std::hash<std::string>{}(state.labelText);
    }
};

namespace VurizWidgetExtension {

// The banner: logo over label between the (iOS 17+) invisible and visible exit buttons, on black.
struct VoiceModeLiveActivityView {
    VoiceModeLiveActivity::Attributes::ContentState state;
    DeclarativeUI::View body() const;
};

struct VoiceModeLiveActivityWidget {
    using ViewContext = WidgetKit::ActivityViewContext<VoiceModeLiveActivity::Attributes>;

    // The kind the widget host finds the activity by.
    static constexpr std::string_view kind = "voiceMode";

    WidgetKit::ActivityConfiguration body() const;

    static DeclarativeUI::View lockScreen(const ViewContext& context);
    static WidgetKit::DynamicIsland dynamicIsland(const ViewContext& context);
};

}  // namespace VurizWidgetExtension
