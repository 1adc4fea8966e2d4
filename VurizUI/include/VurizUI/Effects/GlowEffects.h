// Decorative effects that mark AI features and moments of success, in fixed sRGB colours that do
// not follow light or dark mode: a slowly drifting multi-colour glow (`AuroraGlow`, put behind a
// view with `auroraGlow`), a one-shot sweep of a large blurred colour disc across a view
// (`GradientShimmerOverlayView`, `gradientShimmerOverlay`) and a still blurred brand gradient
// (`VurizAIGradientView`), beside the numbers of the kit's frosted bars.
//
// The glow drifts by one repeating animation of its phase (still at 0.5 under Reduce Motion); the
// shimmer plays start → middle → end, each half of `duration`, on the main queue's clock, and a new
// trigger cancels the sweep that runs before starting afresh. Main thread only.
//   button.modifier(...);  ViewExt::auroraGlow(button, AuroraGlowDefaults::colors(), 22);
//   ViewExt::gradientShimmerOverlay(card, celebrate, 2, true)
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"

namespace Dispatch {
class WorkItem;
}

namespace VurizUI {

// The numbers of the kit's frosted bar backgrounds.
namespace FrostedChromeMetrics {
// Opacity of the tint laid over a material blur.
inline constexpr double tintOpacity = 0.6;
// Opacity of the label-colour hairline along a bar.
inline constexpr double hairlineOpacity = 0.05;
// Height of that hairline, in points.
inline constexpr DeclarativeUI::CGFloat hairlineHeight = 0.67;
}  // namespace FrostedChromeMetrics

// The aurora glow's defaults: its colours (11FFE7, 0072FD, 0072FD, B338FF, 11FFE7: equal ends, so the
// drift has no seam) and the four numbers the glow modifier defaults to.
namespace AuroraGlowDefaults {
inline constexpr double opacity = 1.0;
inline constexpr double cycleDuration = 8.0;
inline constexpr DeclarativeUI::CGFloat outset = 0.4;
inline constexpr DeclarativeUI::CGFloat blurRadius = 2.8;
std::vector<DeclarativeUI::Color> colors();
}  // namespace AuroraGlowDefaults

struct AuroraGlow {
    // One change of the glow's phase and the animation it carries (none: without animation).
    struct PhaseChange {
        DeclarativeUI::CGFloat phase = 0;
        std::optional<DeclarativeUI::Animation> animation;
        friend bool operator==(const PhaseChange&, const PhaseChange&) = default;
    };

    std::vector<DeclarativeUI::Color> colors;
    double cycleDuration = AuroraGlowDefaults::cycleDuration;

    explicit AuroraGlow(std::vector<DeclarativeUI::Color> colors = AuroraGlowDefaults::colors(),
                        double cycleDuration = AuroraGlowDefaults::cycleDuration)
        : colors(std::move(colors)), cycleDuration(cycleDuration) {}

    // Returns the width of the drawn gradient for a glow `width` wide: max(2.4 × width, 1).
    static DeclarativeUI::CGFloat gradientWidth(DeclarativeUI::CGFloat width);
    // Returns the gradient's horizontal offset at `phase`: −(gradient width − width) × phase.
    static DeclarativeUI::CGFloat gradientOffset(DeclarativeUI::CGFloat width, DeclarativeUI::CGFloat phase);
    // Returns the phase changes made when the glow appears or its motion settings change: to 0 at
    // once, then to 0.5 at once under Reduce Motion, else to 1 in a linear animation of the cycle
    // that repeats forever, reversing.
    static std::vector<PhaseChange> motion(bool reduceMotion, double cycleDuration);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

struct GradientShimmerOverlayView {
    enum class AnimationPhase {
        start,   // the disc waits beyond the bottom-leading corner
        middle,  // the disc's frame at the top-leading corner, doubled
        end,     // the disc beyond the top-trailing corner
    };

    // One sweep at a time: starting one cancels the sweep that runs.
    class Sweep {
    public:
        using SetPhase = std::function<void(AnimationPhase, std::optional<DeclarativeUI::Animation>)>;
        // Sets `start` without animation, animates to `middle` over half of `duration`, then, half
        // of `duration` later on the main queue, animates to `end` over the other half.
        void start(double duration, SetPhase setPhase);
        // Cancels the pending step, if any.
        void cancel();
        bool isRunning() const { return pending_ != nullptr; }

    private:
        std::shared_ptr<Dispatch::WorkItem> pending_;
    };

    static constexpr DeclarativeUI::CGFloat discSize = 352;

    bool shimmerTrigger = false;
    double duration = 1;

    GradientShimmerOverlayView(bool shimmerTrigger, double duration)
        : shimmerTrigger(shimmerTrigger), duration(duration) {}

    // Returns where the disc's frame sits in a view of `size` at `phase`.
    static DeclarativeUI::CGPoint offset(AnimationPhase phase, DeclarativeUI::CGSize size);
    // Returns the disc's scale at `phase`.
    static DeclarativeUI::CGFloat scale(AnimationPhase phase) { return phase == AnimationPhase::middle ? 2 : 1; }
    // Returns the disc's gradient.
    static DeclarativeUI::LinearGradient discGradient();
    // Returns the disc placed for `phase` in a view of `size` (what the overlay draws).
    static DeclarativeUI::View disc(AnimationPhase phase, DeclarativeUI::CGSize size);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

// The AI gradient's colour list: 8B61FD, 2848F5, 0094FF, 4FFFFF, opaque sRGB, made once on first use.
// The AI gradient view and the kit's AI card outlines draw from it.
const std::vector<DeclarativeUI::Color>& aiGradientColors();

struct VurizAIGradientView {
    DeclarativeUI::Angle angle;
    double opacity = 1;
    double blurRadius = 0;

    // The brand gradient's colours: `aiGradientColors()`.
    static const std::vector<DeclarativeUI::Color>& colors() { return aiGradientColors(); }
    // The three presets: the core (190°, 1, no blur), an inner glow (190°, 0.5, 100) and an outer
    // glow (190°, 0.15, 200).
    static VurizAIGradientView core() { return {DeclarativeUI::Angle::degrees(190), 1.0, 0}; }
    static VurizAIGradientView innerGlow() { return {DeclarativeUI::Angle::degrees(190), 0.5, 100}; }
    static VurizAIGradientView outerGlow() { return {DeclarativeUI::Angle::degrees(190), 0.15, 200}; }

    // Returns the gradient the view draws for `angle`: the colours reversed, from (0.5 − cos θ / 2,
    // 0.5 − sin θ / 2) to (0.5 + cos θ / 2, 0.5 + sin θ / 2).
    static DeclarativeUI::LinearGradient gradient(DeclarativeUI::Angle angle);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

namespace ViewExt {

// Puts an AuroraGlow behind the view: clipped to a continuous rounded rectangle of `cornerRadius`,
// reaching `outset` points beyond the view on every side, blurred and at `opacity`.
DeclarativeUI::View auroraGlow(const DeclarativeUI::View& view, std::vector<DeclarativeUI::Color> colors,
                               DeclarativeUI::CGFloat cornerRadius,
                               DeclarativeUI::CGFloat outset = AuroraGlowDefaults::outset,
                               DeclarativeUI::CGFloat blurRadius = AuroraGlowDefaults::blurRadius,
                               double opacity = AuroraGlowDefaults::opacity,
                               double cycleDuration = AuroraGlowDefaults::cycleDuration);

// Lays a GradientShimmerOverlayView over the view; when asked, the overlay (not the view) is clipped
// to the view's rectangle.
DeclarativeUI::View gradientShimmerOverlay(const DeclarativeUI::View& view, bool trigger, double duration,
                                           bool clipped);

}  // namespace ViewExt

}  // namespace VurizUI
