// The voice action button: the 92-point circle with which the learner opens the microphone, sends
// what was said or pauses voice input. It shows one of three icons, swaps the icon for a small loader
// while the caller processes the last action, and while listening draws two translucent rings behind
// the circle: a slow breathing ring and a ring that grows with the audio level. It keeps no state:
// the caller passes every input again on each update. Main thread only.
//   VoiceActionButton{.isListening = true, .audioLevel = level, .icon = VoiceActionButtonIcon::send,
//                     .action = [] { send(); }}
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIColor.h"
#include "VurizDesignTokens/VurizIcon.h"

namespace VurizUI {

// Which icon the voice action button draws.
enum class VoiceActionButtonIcon {
    microphone,  // opens the microphone (40-point icon)
    send,        // sends what was said (40-point icon)
    pause,       // pauses voice input (33-point icon)
};

// Returns the design-token icon a case draws.
VurizDesignTokens::VurizIcon iconToken(VoiceActionButtonIcon icon);
// Returns the side of the square frame the icon is fitted into, in points.
CoreGraphics::CGFloat iconSide(VoiceActionButtonIcon icon);

struct VoiceActionButton {
    // The side of the loader's square frame, in points.
    static constexpr CoreGraphics::CGFloat loaderSize = 32;
    // The diameter of the circle and of both rings, in points (also the button's layout size).
    static constexpr CoreGraphics::CGFloat diameter = 92;
    // The send arrow's colour while listening: brand blue in the light appearance, #8DA4FF in the
    // dark one. Made once, on first use.
    static const UIKit::UIColor& listeningSendIconColor();

    // The microphone is open: listening colours, and the rings unless loading.
    bool isListening = false;
    // The current input level, nominally 0 to 1, handed to the rings unchanged.
    double audioLevel = 0;
    // The button ignores taps (its opacity is unaffected).
    bool isDisabled = false;
    // The button is dimmed to 0.4 but still takes taps.
    bool isInputDisabled = false;
    // The loader replaces the icon, the rings go and the button ignores taps.
    bool isLoading = false;
    VoiceActionButtonIcon icon = VoiceActionButtonIcon::microphone;
    // The opacity whenever the input is not disabled.
    double visibleOpacity = 1;
    // Set as the button's accessibility identifier when present.
    std::optional<std::string> accessibilityIdentifier;
    // Runs when the button is tapped.
    std::function<void()> action;

    // Returns the colour of the icon and the loader for the current inputs.
    DeclarativeUI::Color iconColor() const;
    // Returns the circle's fill for the current inputs.
    DeclarativeUI::Color circleColor() const;

    DeclarativeUI::View body() const;
};

// The two rings behind a listening button: a breathing ring, swelling between 1.1 and 1.2 times the
// circle every 0.6 s each way from its appearance and fading out as the level reaches 1/3, and a
// level ring that grows to 1.4 times the circle and becomes opaque as the level reaches 0.4.
struct ActionButtonPulseView {
    double audioLevel = 0;

    // Returns the breathing ring's opacity for a level: 1 in silence, 0 from 1/3 up.
    static double breathingOpacity(double audioLevel);
    // Returns the level ring's scale for a level: 1 in silence, 1.4 from 0.4 up.
    static double levelScale(double audioLevel);
    // Returns the level ring's opacity for a level: 0 in silence, 1 from 0.4 up.
    static double levelOpacity(double audioLevel);

    // Keeps one value of view state, whether the breathing animation runs (false until appearance).
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
