/*
 * Plays haptic feedback through UIKit generators, with an optional limit on how often it fires.
 * Both public calls end in use, which picks an impact, selection or notification generator from
 * the kind and creates it on first need. play first asks the repeat gate, while prepare bypasses
 * it and leaves its state alone. Generators are kept between calls, impact ones by style, so a
 * prepared generator is the one that fires next.
 */
#include "VurizUI/Haptics/Haptic.h"

namespace VurizUI {

namespace {

using UIKit::UIImpactFeedbackStyle;

// An empty result means the kind is not an impact, and use then goes on to the selection and
// notification generators.
std::optional<UIImpactFeedbackStyle> impactStyle(Haptic::Case kind) {
    switch (kind) {
        case Haptic::Case::progressTick:
        case Haptic::Case::secondaryAction:
        case Haptic::Case::tick:
            return UIImpactFeedbackStyle::light;
        case Haptic::Case::primaryAction:
            return UIImpactFeedbackStyle::heavy;
        case Haptic::Case::buttonTap:
            return UIImpactFeedbackStyle::medium;
        case Haptic::Case::success:
        case Haptic::Case::error:
        case Haptic::Case::selectionChanged:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool HapticRepeatGate::shouldPlay() {
    // Written as a negated comparison so that zero, negative and NaN intervals all turn the limit
    // off.
    if (!(minimumInterval > Duration::zero())) return true;
    const Duration now = elapsed ? elapsed() : Duration::zero();
    // A refused call leaves lastPlayed as it was, so steady calls cannot block playback forever.
    // With an interval of 0.1 s and a play at 0, a call at 0.06 is refused and one at 0.12 plays.
    if (lastPlayed && now - *lastPlayed < minimumInterval) return false;
    lastPlayed = now;
    return true;
}

HapticPlayer::HapticPlayer(double minimumInterval, const Foundation::Clock& clock) {
    const Foundation::ContinuousInstant start = clock.continuousNow();
    repeatGate.minimumInterval = HapticRepeatGate::Duration(minimumInterval);
    // The clock is held by pointer, so it must outlive the player. Times count from construction.
    repeatGate.elapsed = [clockPointer = &clock, start] {
        return std::chrono::duration_cast<HapticRepeatGate::Duration>(clockPointer->continuousNow() - start);
    };
}

HapticPlayer::HapticPlayer() : HapticPlayer(0, Foundation::Clock::system()) {}

void HapticPlayer::prepare(const Haptic& haptic) { use(haptic, Use::prepareOnly); }

void HapticPlayer::play(const Haptic& haptic) {
    if (!repeatGate.shouldPlay()) return;
    use(haptic, Use::fireAndPrepare);
}

void HapticPlayer::use(const Haptic& haptic, Use use) {
    const bool fire = use == Use::fireAndPrepare;
    if (const auto style = impactStyle(haptic.kind())) {
        auto& generator = impactGenerators[*style];
        if (!generator) generator = std::make_shared<UIKit::UIImpactFeedbackGenerator>(*style);
        if (fire) {
            if (const auto intensity = haptic.intensity()) {
                generator->impactOccurred(*intensity);
            } else {
                generator->impactOccurred();
            }
        }
        // Preparing after a fire readies the generator for the next one.
        generator->prepare();
        return;
    }
    if (haptic.kind() == Haptic::Case::selectionChanged) {
        if (!selectionGenerator) selectionGenerator = std::make_shared<UIKit::UISelectionFeedbackGenerator>();
        if (fire) selectionGenerator->selectionChanged();
        selectionGenerator->prepare();
        return;
    }
    // Only success and error get this far, so the choice below needs no third case.
    if (!notificationGenerator) notificationGenerator = std::make_shared<UIKit::UINotificationFeedbackGenerator>();
    if (fire) {
        notificationGenerator->notificationOccurred(haptic.kind() == Haptic::Case::success
                                                        ? UIKit::UINotificationFeedbackType::success
                                                        : UIKit::UINotificationFeedbackType::error);
    }
    notificationGenerator->prepare();
}

}  // namespace VurizUI
