/*
 * Draws the round voice button and the pulse behind it. The button's body derives the glyph, tint
 * and circle colour from the listening flag and the chosen icon, and swaps the glyph for a loader
 * while loading. While listening and not loading, it hands the audio level to the pulse view,
 * which crossfades two rings: one breathes during silence, the other grows with the voice.
 */
#include "VurizUI/Voice/VoiceActionButton.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/UIColorExt.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"
#include "VurizUI/Loading/Loader.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;

VurizIcon iconToken(VoiceActionButtonIcon icon) {
    switch (icon) {
        case VoiceActionButtonIcon::microphone:
            return VurizIcon::microphoneFill;
        case VoiceActionButtonIcon::send:
            return VurizIcon::arrowUp;
        case VoiceActionButtonIcon::pause:
            return VurizIcon::pause;
    }
    return VurizIcon::microphoneFill;
}

CoreGraphics::CGFloat iconSide(VoiceActionButtonIcon icon) { return icon == VoiceActionButtonIcon::pause ? 33 : 40; }

const UIKit::UIColor& VoiceActionButton::listeningSendIconColor() {
    // Never destroyed: exit handlers may still draw.
    static const auto* color = new UIKit::UIColor(VurizDesignTokens::UIColorExt::dynamic(
        UIColorExt::paletteLight1C49FFDark1C49FFAlias4(), UIKit::UIColor(141 / 255.0, 164 / 255.0, 1, 1)));
    return *color;
}

// Listening is tested first, so while it is off the icon has no say in the colour.
Color VoiceActionButton::iconColor() const {
    if (!isListening) return Color(UIColorExt::paletteLightFFFFFFDarkFFFFFFAlt2Alias1());
    if (icon == VoiceActionButtonIcon::send) return Color(listeningSendIconColor());
    return VurizColor::light090A0BDarkFFFFFFAlt3().color();
}

Color VoiceActionButton::circleColor() const {
    return isListening ? VurizColor::lightFFFFFFDark21252C().color()
                       : Color(UIColorExt::paletteLight1C49FFDark1C49FFAlias1());
}

View VoiceActionButton::body() const {
    const Color tint = iconColor();
    View loader =
        View(Loader{Loader::Size::small, tint, true}).frame(loaderSize, loaderSize).transition(Transition::opacity());
    View glyph =
        View(VurizDesignTokens::image(iconToken(icon)).resizable().renderingMode(TemplateRenderingMode::templated))
            .aspectRatio(std::nullopt, ContentMode::fit)
            .foregroundStyle(tint)
            .frame(iconSide(icon), iconSide(icon))
            .transition(Transition::opacity());
    View centre = ifElse(isLoading, std::move(loader), std::move(glyph));
    // Children are stacked back to front: the rings lie behind the circle, and the glyph or loader
    // sits on top of it.
    View label =
        ZStack(Alignment::center(),
               {ifThen(isListening && !isLoading, ActionButtonPulseView{audioLevel}),
                Circle().fill(circleColor()).frame(diameter, diameter),
                ZStack(Alignment::center(), {std::move(centre)}).animation(Animation::easeInOut(0.1), isLoading)});
    std::function<void()> tapAction = action;
    // Calling an empty std::function throws, so a missing action becomes one that does nothing.
    if (!tapAction) tapAction = [] {};
    View button = Button(std::move(tapAction), std::move(label))
                      .buttonStyle(ScalePressedButtonStyle{
                          .scale = 0.9, .brightness = -0.19, .springResponse = 0.2, .springDamping = 0.6})
                      .disabled(isDisabled || isLoading);
    if (accessibilityIdentifier) button = button.accessibilityIdentifier(*accessibilityIdentifier);
    // Dimming follows isInputDisabled alone, while isDisabled and isLoading decide above whether
    // the button is disabled.
    return button.opacity(isInputDisabled ? 0.4 : visibleOpacity).animation(Animation::easeInOut(0.3), isInputDisabled);
}

namespace {

// A level that is not a number counts as silence.
double voiceRingLevel(double audioLevel) { return std::isnan(audioLevel) ? 0 : audioLevel; }

// Both rings start at the diameter of the button's circle, so a ring reaches past its edge only
// when scaled above 1.
View voiceRing() {
    return Circle()
        .fill(Color(UIColorExt::paletteLight1C49FFDark1C49FFAlias4()).opacity(0.5))
        .frame(VoiceActionButton::diameter, VoiceActionButton::diameter);
}

}  // namespace

// Falls three times as fast as the level rises: 0.1 gives 0.7, and from about 0.33 upward the
// breathing ring is gone.
double ActionButtonPulseView::breathingOpacity(double audioLevel) {
    return std::max(1 - 3 * voiceRingLevel(audioLevel), 0.0);
}

// Silence gives 1 and 0.25 gives 1.25; growth stops at 1.4, which level 0.4 reaches.
double ActionButtonPulseView::levelScale(double audioLevel) { return std::min(voiceRingLevel(audioLevel) + 1, 1.4); }

// Also full at level 0.4, where the scale stops growing; 0.2 gives 0.5, and a negative level is
// held at 0.
double ActionButtonPulseView::levelOpacity(double audioLevel) {
    return std::min(std::max(2.5 * voiceRingLevel(audioLevel), 0.0), 1.0);
}

View ActionButtonPulseView::body(Context& context) const {
    const State<bool> isIdleAnimating = context.state(false);
    // Appearing flips the flag, and that change, from scale 1.1 to 1.2, is what sets off the
    // endless back-and-forth animation. Disappearing puts the flag back, so the next appearance is
    // a change again.
    View breathing = voiceRing()
                         .scaleEffect(isIdleAnimating.get() ? 1.2 : 1.1, UnitPoint::center())
                         .animation(Animation::easeInOut(0.6).repeatForever(true), isIdleAnimating.get())
                         .onAppear([isIdleAnimating] { isIdleAnimating.set(true); })
                         .onDisappear([isIdleAnimating] { isIdleAnimating.set(false); })
                         .opacity(breathingOpacity(audioLevel))
                         .animation(Animation::easeInOut(0.22), audioLevel);
    View level = voiceRing()
                     .scaleEffect(levelScale(audioLevel), UnitPoint::center())
                     .animation(Animation::easeOut(0.3), audioLevel)
                     .opacity(levelOpacity(audioLevel))
                     .animation(Animation::easeInOut(0.22), audioLevel);
    return ZStack(Alignment::center(), {std::move(breathing), std::move(level)});
}

}  // namespace VurizUI
