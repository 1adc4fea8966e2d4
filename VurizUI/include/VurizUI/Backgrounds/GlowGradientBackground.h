// GlowGradientBackground: a decorative background — a large, soft-edged blob of a two-colour linear
// gradient, centred horizontally near the top of the space it is given and spilling beyond it.
//
// It takes the size of its container and has no state. The blob is a square of 2.25 × the width
// (whatever the height), faded out towards its rim by an elliptical mask, centred at half the width
// and 28/213 of the height; it reaches past the container's sides and is clipped only if the host
// clips. Build on the main thread.
//   content.background(GlowGradientBackground::blueTint())
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct GlowGradientBackground {
    GlowGradientBackground(DeclarativeUI::Color startColor, DeclarativeUI::Color endColor)
        : startColor(std::move(startColor)), endColor(std::move(endColor)) {}

    // The streak-progress glow: the kit's asset colours "streak-progress-gradient-background-orange"
    // and "…-red" (made anew on each call).
    static GlowGradientBackground streakProgress();
    // A faint blue glow: light 5FADFE / dark 0F7AFE and light 1C49FF / dark 0036D6, each at opacity 0.2.
    static GlowGradientBackground blueTint();

    // A geometry reader whose content is the masked, positioned gradient square.
    DeclarativeUI::View body() const;

    DeclarativeUI::Color startColor;
    DeclarativeUI::Color endColor;
};

}  // namespace VurizUI
