// OrbitingGlowBackground: two large, heavily blurred elliptical glows. Orbiting, a green and a blue
// glow circle a point a little above the centre once every 20 s; spotlight, one still disc of a chosen
// colour sits in the middle. Touches pass through; it stands still under Reduce Motion and in
// snapshot tests.
//   OrbitingGlowBackground({390, 844}, OrbitingGlowBackground::Mode::orbiting())
#pragma once

#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

struct OrbitingGlowBackground {
    struct Mode {
        std::optional<VurizDesignTokens::VurizColor> spotlightColor;  // none: orbiting
        static Mode orbiting() { return {}; }
        static Mode spotlight(VurizDesignTokens::VurizColor color) { return {color}; }
        bool isSpotlight() const { return spotlightColor.has_value(); }
    };

    // Where one glow is drawn.
    struct Glow {
        CoreGraphics::CGPoint centre;
        CoreGraphics::CGSize frame;
        double rotationDegrees = 0;
        double opacity = 1;
    };

    CoreGraphics::CGSize size;
    Mode mode;

    OrbitingGlowBackground(CoreGraphics::CGSize size, Mode mode) : size(size), mode(std::move(mode)) {}

    static constexpr double orbitSeconds = 20;

    // The orbit angle after `elapsed` seconds (0 for values that are not finite).
    static double orbitAngle(double elapsed);
    // Glow 1 and glow 2 at orbit angle `theta`.
    Glow glow1(double theta) const;
    Glow glow2(double theta) const;
    double blurRadius() const { return mode.isSpotlight() ? 60 : 120; }
    // Still in the spotlight mode, under Reduce Motion, or while snapshot testing.
    bool isStill(bool reduceMotion) const;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
