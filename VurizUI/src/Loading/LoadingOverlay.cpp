/*
 * Covers content with two layers while loading: a dimmed backdrop with a large loader, which
 * fades, and a clear layer that takes the touches without any fade. Both loadingOverlay()
 * functions lead to LoadingOverlayModifier, which builds the layers from a single flag.
 */
#include "VurizUI/Loading/LoadingOverlay.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Loading/Loader.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

View LoadingOverlayModifier::overlayContent(bool isLoading) {
    if (!isLoading) return View();
    // Only the fade-in waits for fadeDelay, so a short load ends without a flash of the dimming;
    // the fade-out starts at once.
    const Transition transition =
        Transition::asymmetric(Transition::opacity().withAnimation(Animation::easeIn(fadeDuration).delayed(fadeDelay)),
                               Transition::opacity().withAnimation(Animation::easeOut(fadeDuration)));
    return ZStack(Alignment::center(),
                  {View(VurizColor::light090A0BA50Dark090A0BA50().color()).opacity(dimmingOpacity).ignoresSafeArea(),
                   Loader{Loader::Size::large, VurizColor::light1C49FFDark5E7BFF().color(), false}})
        .transition(transition);
}

// A clear fill draws nothing, so the content shape gives it an area to hit and the empty tap
// handler swallows the taps.
View LoadingTouchBlocker::body() const {
    View blocker =
        Rectangle()
            .fill(Color::clear())
            .contentShape(Rectangle())
            .onTapGesture([] {})
            .accessibilityElement(AccessibilityChildBehavior::ignore)
            .accessibilityLabel(VurizLocalization::VurizLocalizationKey::loadingOverlayAccessibilityLabel.localized());
    if (accessibilityIdentifier) blocker = blocker.accessibilityIdentifier(*accessibilityIdentifier);
    return blocker;
}

View LoadingOverlayModifier::body(View content) const {
    std::vector<View> blocker;
    if (isLoading) blocker.push_back(View(LoadingTouchBlocker{accessibilityIdentifier}).ignoresSafeArea());
    View covered = isLoading ? content.accessibilityHidden(true) : content;
    // The blocker goes on last, above the dimming, and its transaction drops the animation so that
    // touches are blocked during the fade-in delay too.
    return covered.overlay(overlayContent(isLoading))
        .overlay(ZStack(Alignment::center(), std::move(blocker)).transaction([](Transaction& t) {
            t.animation = std::nullopt;
        }));
}

View loadingOverlay(View content, bool isLoading, std::optional<std::string> accessibilityIdentifier) {
    return content.modifier(LoadingOverlayModifier{isLoading, std::move(accessibilityIdentifier)});
}

// Reads the state once, at the call; a later change shows when the caller builds the view again.
View loadingOverlay(View content, const LoadingState& state, std::optional<std::string> accessibilityIdentifier) {
    return loadingOverlay(std::move(content), state.isLoading(), std::move(accessibilityIdentifier));
}

}  // namespace VurizUI
