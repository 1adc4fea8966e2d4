// The animated button: a 52-point-high brand-blue button, as wide as its container offers, with a
// text label over which a dark veil sweeps from left to right for `animationDuration` seconds. When
// the sweep has run its time the button reports completion, unless the learner tapped it first. The
// caller starts the sweep by setting `triggerAnimation` to true. The veil is never reset: a second
// start on the same view shows no second sweep but reports completion again after the duration.
// Main thread only; the completion wait runs on the main queue's scheduler.
//   AnimatedButton{"Continue", Color::white(), 3, trigger, std::nullopt, [] { skip(); }, [] { advance(); }}
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "Dispatch/Cancellation.h"

namespace VurizUI {

struct AnimatedButton {
    // Corner radius of the button and of its veil, in points.
    static constexpr CoreGraphics::CGFloat cornerRadius = 16;
    // Padding around the label on all four edges, in points.
    static constexpr CoreGraphics::CGFloat labelPadding = 16;
    // The button's height, in points.
    static constexpr CoreGraphics::CGFloat height = 52;
    // The veil's opacity (black).
    static constexpr double veilOpacity = 0.3;

    // A pending completion: the wait for the sweep's end, cancellable by a tap or the next start.
    class CompletionTask {
    public:
        void cancel() { source_.cancel(); }
        bool isCancelled() const { return source_.isCancelled(); }
        Dispatch::CancellationToken token() const { return source_.token(); }

    private:
        Dispatch::CancellationSource source_;
    };

    // The label, shown as written (not looked up as a key).
    std::string buttonText;
    DeclarativeUI::Color textColor;
    // Length of the sweep and delay of the completion, in seconds.
    double animationDuration = 0;
    // The caller's start signal: a sweep starts when it reads true on appearance or turns true.
    DeclarativeUI::Binding<bool> triggerAnimation = DeclarativeUI::Binding<bool>::constant(false);
    // Set as the button's accessibility identifier when present.
    std::optional<std::string> accessibilityIdentifier;
    // Runs on every tap (main thread).
    std::function<void()> onTap;
    // Runs when a sweep has lasted `animationDuration` without a tap or a new start (main thread).
    std::function<void()> onCompletion;

    // View state: the fraction of the width under the veil (0, then 1 for good once started) and
    // the pending completion task (none at first).
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
