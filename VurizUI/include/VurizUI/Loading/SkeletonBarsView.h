// SkeletonBarsView: a column of full-width rounded bars standing in for lines still loading. The bars
// pulse one after another from top to bottom while a sheen slides across each pulsing bar. The wave is
// a pure function of the wall clock, so every skeleton on screen is in step.
//   SkeletonBarsView(3, 12, 8, 6, Color::gray())
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"

namespace VurizUI {

struct SkeletonBarsView {
    // How one bar looks at one instant.
    struct Bar {
        double progress = 0;        // through the bar's own 1.2 s pulse, 0...1
        double pulseOpacity = 0.5;  // of the whole bar
        double sheenOpacity = 0;
        double sheenOffset = -300;  // horizontal, in points
    };

    int numberOfBars = 0;
    double barHeight = 0;
    double barSpacing = 0;
    double barCornerRadius = 0;
    DeclarativeUI::Color barColor;

    SkeletonBarsView(int numberOfBars, double barHeight, double barSpacing, double barCornerRadius,
                     DeclarativeUI::Color barColor);

    static constexpr double stagger = 0.3;
    static constexpr double pulseDuration = 1.2;

    // The wave's period: the last bar's pulse ends exactly when it starts again. Negative counts are
    // taken as 0 bars.
    double period() const;
    // Returns bar `index` at `date`. A clock reading that is not finite gives the resting bar.
    Bar bar(int index, Foundation::Date date) const;

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
