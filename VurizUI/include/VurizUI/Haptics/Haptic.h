// Haptics: semantic haptics (`Haptic`), the interface callers hold (`HapticFeedback`), and the player
// that turns a haptic into one of the three UIKit feedback generators (`HapticPlayer`).
//
// The player creates each generator on first need, keeps it for its own life and prepares it again
// right after every use, so the next haptic of that kind starts without delay. Its repeat gate drops
// haptics that follow the last admitted one by less than a minimum interval (zero: nothing is dropped).
// Main thread only; nothing throws.
//   HapticPlayer player;                 // no minimum interval, the continuous system clock
//   player.play(Haptic::success());
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "Foundation/Clock.h"
#include "UIKit/UIFeedback.h"

namespace VurizUI {

// A semantic haptic. Every case but `progressTick` carries nothing.
class Haptic {
public:
    enum class Case {
        progressTick,      // light impact at the carried intensity
        primaryAction,     // heavy impact
        buttonTap,         // medium impact
        secondaryAction,   // light impact
        tick,              // light impact
        success,           // success notification
        error,             // error notification
        selectionChanged,  // selection change
    };

    static Haptic progressTick(double intensity) { return Haptic(Case::progressTick, intensity); }
    static Haptic primaryAction() { return Haptic(Case::primaryAction); }
    static Haptic buttonTap() { return Haptic(Case::buttonTap); }
    static Haptic secondaryAction() { return Haptic(Case::secondaryAction); }
    static Haptic tick() { return Haptic(Case::tick); }
    static Haptic success() { return Haptic(Case::success); }
    static Haptic error() { return Haptic(Case::error); }
    static Haptic selectionChanged() { return Haptic(Case::selectionChanged); }

    Case kind() const { return case_; }
    // Returns the intensity of a `progressTick`, none for the other cases.
    std::optional<double> intensity() const {
        return case_ == Case::progressTick ? std::optional<double>(intensity_) : std::nullopt;
    }

    // Same case, and for `progressTick` intensities that compare equal as floating-point numbers (so
    // two ticks with a NaN intensity differ).
    friend bool operator==(const Haptic& a, const Haptic& b) {
        return a.case_ == b.case_ && (a.case_ != Case::progressTick || a.intensity_ == b.intensity_);
    }

private:
    explicit Haptic(Case c, double intensity = 0) : case_(c), intensity_(intensity) {}
    Case case_;
    double intensity_;
};

// What callers of the kit hold to give tactile feedback.
class HapticFeedback {
public:
    virtual ~HapticFeedback() = default;
    // Warms the generator `haptic` needs without playing anything.
    virtual void prepare(const Haptic& haptic) = 0;
    // Plays `haptic` (unless the player's gate drops it).
    virtual void play(const Haptic& haptic) = 0;
};

// Admits a haptic only when at least `minimumInterval` passed since the last admitted one.
struct HapticRepeatGate {
    using Duration = std::chrono::duration<double>;

    Duration minimumInterval{0};
    // Returns the time passed since the gate was made, on the gate's clock.
    std::function<Duration()> elapsed;
    // The `elapsed` value at the last admitted haptic; none until one was admitted.
    std::optional<Duration> lastPlayed;

    // Returns whether a haptic may play now, and records it when it may. A non-positive interval
    // admits everything and records nothing; a refused haptic leaves `lastPlayed` unchanged, so it
    // does not extend the quiet period.
    bool shouldPlay();
};

class HapticPlayer final : public HapticFeedback {
public:
    // A player that drops haptics closer than `minimumInterval` seconds, measured on `clock`'s
    // continuous time line from this moment. `clock` must outlive the player.
    HapticPlayer(double minimumInterval, const Foundation::Clock& clock);
    // The default player: no minimum interval, the system's continuous clock.
    HapticPlayer();

    void prepare(const Haptic& haptic) override;
    void play(const Haptic& haptic) override;

    // One generator per impact style actually used, created on first need.
    std::map<UIKit::UIImpactFeedbackStyle, std::shared_ptr<UIKit::UIImpactFeedbackGenerator>> impactGenerators;
    // Created on first need, then kept.
    std::shared_ptr<UIKit::UINotificationFeedbackGenerator> notificationGenerator;
    std::shared_ptr<UIKit::UISelectionFeedbackGenerator> selectionGenerator;
    HapticRepeatGate repeatGate;

private:
    // Finds or creates the generator of `haptic`, fires it when `fire` says so, then prepares it.
    enum class Use { prepareOnly, fireAndPrepare };
    void use(const Haptic& haptic, Use use);
};

}  // namespace VurizUI
