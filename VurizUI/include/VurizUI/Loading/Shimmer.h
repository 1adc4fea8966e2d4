// Shimmer: content rests at a reduced opacity while a soft band of full opacity sweeps across it from
// the leading to the trailing edge, again and again. It masks the content, so only opacity varies.
// The band is a pure function of the date and the instant the sweep started; under Reduce Motion (or
// while inactive) the content shows plainly.
//   ViewExt::shimmer(label, isLoading, 0.4, 0.3, 1.5)
//   ShimmerText(key, VurizTextStyle::semibold17(), Color::black(), 0.4, 0.3, 1.5, false)
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

// The sweep drawn from a given start instant. It applies its band width and cycle as given.
struct ShimmerSweep {
    bool isActive = true;
    bool isPaused = false;
    Foundation::Date sweepStartedAt;
    double restingOpacity = 0.4;
    double bandWidth = 0.3;  // a fraction of the content's width
    double cycle = 1.5;      // seconds per sweep

    // Returns the mask at `date`: opaque black when inactive or under Reduce Motion, else the band.
    DeclarativeUI::LinearGradient maskGradient(Foundation::Date date, bool reduceMotion) const;
    // Returns the band's phase at `date`, in [0, 1); a start later than `date` gives 0.
    double phase(Foundation::Date date) const;

    DeclarativeUI::View body(const DeclarativeUI::View& content, DeclarativeUI::Context& context) const;

    // The clamps the restarting shimmer and the shimmer text apply before they build a sweep.
    static double clampedBandWidth(double bandWidth);
    static double clampedCycle(double cycle);
    static constexpr double minimumBandWidth = 0.01;
    static constexpr double minimumCycle = 0.3;
    static constexpr double minimumInterval = 1.0 / 30;
};

// A sweep that owns its start instant and restarts it each time it is switched on.
struct RestartingShimmer {
    bool isActive = true;
    double restingOpacity = 0.4;
    double bandWidth = 0.3;
    double cycle = 1.5;

    DeclarativeUI::View body(const DeclarativeUI::View& content, DeclarativeUI::Context& context) const;
};

// A localized text in a text style and colour that shimmers; a new key restarts its sweep.
struct ShimmerText {
    VurizLocalization::VurizLocalizationKey text;
    VurizDesignTokens::VurizTextStyle style;
    DeclarativeUI::Color color;
    double restingOpacity;
    double bandWidth;
    double cycle;
    bool isPaused;

    ShimmerText(VurizLocalization::VurizLocalizationKey text, VurizDesignTokens::VurizTextStyle style,
                DeclarativeUI::Color color, double restingOpacity, double bandWidth, double cycle, bool isPaused);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

namespace ViewExt {

// Returns `view` with a restarting shimmer: band width at least 0.01, cycle at least 0.3 s.
DeclarativeUI::View shimmer(const DeclarativeUI::View& view, bool isActive, double restingOpacity, double bandWidth,
                            double cycle);

}  // namespace ViewExt

}  // namespace VurizUI
