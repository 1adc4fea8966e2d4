/*
 * Draws animated colour effects: a gradient that drifts back and forth, a blurred disc that sweeps
 * across a view, and a still gradient at a given angle. In the two moving effects, the body turns
 * a phase held in state into an offset, and handlers for appearing and for changed inputs set that
 * phase with or without animation. Both also clean up on disappearing: the glow resets its phase,
 * and the sweep cancels its pending second half.
 */
#include "VurizUI/Effects/GlowEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Splits a 24-bit value into channels from 0 to 1: 0x0072FD gives 0, 114/255 and 253/255. Higher
// bits are ignored.
Color glowHex(unsigned rgb) {
    return Color(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void glowApply(State<CGFloat>& phase, const AuroraGlow::PhaseChange& change) {
    if (change.animation) {
        withAnimation(change.animation, [&] { phase.set(change.phase); });
    } else {
        // A step without animation gets its own transaction, so it jumps and doesn't pick up an
        // animation already under way.
        withTransaction(Transaction{std::nullopt, true}, [&] { phase.set(change.phase); });
    }
}

}  // namespace

// The repeated second colour makes a solid band between two blends, and both ends share one
// colour.
std::vector<Color> AuroraGlowDefaults::colors() {
    return {glowHex(0x11FFE7), glowHex(0x0072FD), glowHex(0x0072FD), glowHex(0xB338FF), glowHex(0x11FFE7)};
}

// The gradient is wider than the view so that it has room to slide. The floor of 1 keeps the width
// positive while the view has none.
CGFloat AuroraGlow::gradientWidth(CGFloat width) { return std::max(2.4 * width, CGFloat(1)); }

// For a width of 100 the gradient is 240 wide, so phase 0 gives 0, phase 0.5 gives -70 and phase 1
// gives -140. At -140 its right end meets the view's right edge, so no gap shows.
CGFloat AuroraGlow::gradientOffset(CGFloat width, CGFloat phase) { return -(gradientWidth(width) - width) * phase; }

// The steps must be applied in order. The jump to 0 comes first because a restart with the phase
// already at 1 would otherwise have no change to animate. With reduced motion the gradient rests
// halfway.
std::vector<AuroraGlow::PhaseChange> AuroraGlow::motion(bool reduceMotion, double cycleDuration) {
    std::vector<PhaseChange> changes{{0, std::nullopt}};
    if (reduceMotion) {
        changes.push_back({0.5, std::nullopt});
    } else {
        changes.push_back({1, Animation::linear(cycleDuration).repeatForever(true)});
    }
    return changes;
}

View AuroraGlow::body(Context& context) const {
    State<CGFloat> phase = context.state(CGFloat(0));
    const bool reduceMotion = context.environment().accessibilityReduceMotion;
    const CGFloat current = phase.get();
    const std::vector<Color> gradientColors = colors;
    const double cycle = cycleDuration;
    auto restart = [phase, cycle](bool reduce) mutable {
        for (const auto& change : motion(reduce, cycle)) glowApply(phase, change);
    };
    return GeometryReader([gradientColors, current](const GeometryProxy& proxy) {
               const CGFloat w = proxy.size().width;
               const CGFloat h = proxy.size().height;
               // Leading alignment in the outer frame makes the offset count from the gradient's
               // left end; centring would shift it by half the extra width.
               return View(LinearGradient{Gradient(gradientColors), UnitPoint::leading(), UnitPoint::trailing()})
                   .frame(gradientWidth(w), h)
                   .offset(gradientOffset(w, current), 0)
                   .frame(w, h, Alignment::leading())
                   .clipped();
           })
        .onAppear([restart, reduceMotion]() mutable { restart(reduceMotion); })
        .onChange<bool>(reduceMotion, [restart](const bool&, const bool& reduce) mutable { restart(reduce); })
        .onChange<double>(cycle,
                          [restart, reduceMotion](const double&, const double&) mutable { restart(reduceMotion); })
        .onDisappear([phase]() mutable { glowApply(phase, {0, std::nullopt}); });
}

// Any earlier sweep is cancelled first, so its late second half can't cut into the new one. With a
// duration of 2, the disc jumps to the start, moves to the middle during the first second, and is
// then sent to the end by the delayed call.
void GradientShimmerOverlayView::Sweep::start(double duration, SetPhase setPhase) {
    cancel();
    const double half = duration * 0.5;
    setPhase(AnimationPhase::start, std::nullopt);
    setPhase(AnimationPhase::middle, Animation::linear(half));
    pending_ = Dispatch::MainQueue::shared()->asyncAfter(
        Dispatch::fromSeconds(half), [setPhase, half] { setPhase(AnimationPhase::end, Animation::linear(half)); });
}

// May be called when nothing is pending. It stops only the second half; a movement already begun
// is left to run.
void GradientShimmerOverlayView::Sweep::cancel() {
    if (pending_) pending_->cancel();
    pending_.reset();
}

// Offsets count from the top left corner. In a 300 by 200 view the disc starts left of and below
// the view at y 200, reaches the corner at (0, 0), and leaves at x 300 above the top edge.
CGPoint GradientShimmerOverlayView::offset(AnimationPhase phase, CGSize size) {
    switch (phase) {
        case AnimationPhase::start:
            return {-discSize, size.height};
        case AnimationPhase::middle:
            return {0, 0};
        case AnimationPhase::end:
            return {size.width, -discSize};
    }
    return {};
}

LinearGradient GradientShimmerOverlayView::discGradient() {
    return LinearGradient{Gradient(std::vector<Gradient::Stop>{
                              {Color(0.31, 1.0, 1.0), 0}, {Color(0, 0.58, 1.0), 0.49}, {Color(0.55, 0.38, 0.99), 1.0}}),
                          UnitPoint{0.94, 0}, UnitPoint{0.11, 0.9}};
}

// The expanding frame pins the disc to the top left, which the offsets depend on.
View GradientShimmerOverlayView::disc(AnimationPhase phase, CGSize size) {
    const CGPoint at = offset(phase, size);
    return View(discGradient())
        .frame(discSize, discSize)
        .clipShape(RoundedRectangle(discSize / 2, RoundedCornerStyle::continuous))
        .blur(60)
        .opacity(0.5)
        .scaleEffect(scale(phase))
        .frame(FlexibleFrame{.maxWidth = std::numeric_limits<CGFloat>::infinity(),
                             .maxHeight = std::numeric_limits<CGFloat>::infinity(),
                             .alignment = Alignment::topLeading()})
        .offset(at.x, at.y);
}

View GradientShimmerOverlayView::body(Context& context) const {
    State<AnimationPhase> phase = context.state(AnimationPhase::start);
    // The sweep is shared through state so that later passes of the body reach the same pending
    // call and can cancel it.
    const auto sweep = context.state(std::make_shared<Sweep>()).get();
    const AnimationPhase current = phase.get();
    const double length = duration;
    auto play = [phase, sweep, length]() mutable {
        sweep->start(length, [phase](AnimationPhase next, std::optional<Animation> animation) mutable {
            if (animation) {
                withAnimation(animation, [&] { phase.set(next); });
            } else {
                withTransaction(Transaction{std::nullopt, true}, [&] { phase.set(next); });
            }
        });
    };
    const bool trigger = shimmerTrigger;
    return GeometryReader([current](const GeometryProxy& proxy) { return disc(current, proxy.size()); })
        .allowsHitTesting(false)
        .onAppear([play, trigger]() mutable {
            // On appearing, the sweep plays only if the trigger is already true. After that every
            // change plays it, from true to false as well.
            if (trigger) play();
        })
        .onChange<bool>(trigger, [play](const bool&, const bool&) mutable { play(); })
        .onDisappear([sweep] { sweep->cancel(); });
}

const std::vector<Color>& aiGradientColors() {
    // Never destroyed, so nothing that runs at exit can find it gone.
    static const auto* colors =
        new std::vector<Color>{glowHex(0x8B61FD), glowHex(0x2848F5), glowHex(0x0094FF), glowHex(0x4FFFFF)};
    return *colors;
}

// The gradient line is one unit long and passes through the centre. Angle 0 runs from (0, 0.5) to
// (1, 0.5), and a quarter turn runs from top to bottom. The colours are reversed, so the last in
// the list comes at the start.
LinearGradient VurizAIGradientView::gradient(Angle angle) {
    std::vector<Color> reversed = colors();
    std::reverse(reversed.begin(), reversed.end());
    const CGFloat c = std::cos(angle.radians) / 2;
    const CGFloat s = std::sin(angle.radians) / 2;
    return LinearGradient{Gradient(reversed), UnitPoint{0.5 - c, 0.5 - s}, UnitPoint{0.5 + c, 0.5 + s}};
}

View VurizAIGradientView::body(Context&) const {
    return Rectangle().fill(ShapeStyle(gradient(angle))).opacity(opacity).blur(blurRadius);
}

namespace ViewExt {

// The negative padding lets the glow reach past the view by the outset on every side. Blur follows
// the clip so that the rounded edge is softened too; as a background, the glow doesn't change the
// view's layout size.
View auroraGlow(const View& view, std::vector<Color> colors, CGFloat cornerRadius, CGFloat outset, CGFloat blurRadius,
                double opacity, double cycleDuration) {
    return view.background(View(AuroraGlow(std::move(colors), cycleDuration))
                               .clipShape(RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous))
                               .padding(-outset)
                               .blur(blurRadius)
                               .opacity(opacity));
}

View gradientShimmerOverlay(const View& view, bool trigger, double duration, bool clipped) {
    // Only the overlay is clipped, to the view's rectangle (the overlay's own): what the view itself
    // draws outside its frame stays.
    View overlay = GradientShimmerOverlayView(trigger, duration);
    return view.overlay(clipped ? overlay.clipped() : overlay);
}

}  // namespace ViewExt

}  // namespace VurizUI
