// The streak widget's views: the entry view that picks the signed-out view or a layout and sets the
// widget link, the small and medium layouts, the calendar dots and the flame.
//
// All are immutable values whose body is built on the main thread; lengths are points. The entry
// view reads the widget family from the environment; the other views are made by it with the
// constants of `StreakWidgetEntryView` (see the .cpp). Weekday letters above the dots follow the
// model's generated day, or the moment the view is rendered when the model has none.
//
//   ViewHost host(StreakWidgetEntryView{entry}, options);
#pragma once

#include <optional>

#include "DeclarativeUI/View.h"
#include "SharedModels/StreakWidgetViewModel.hpp"
#include "VurizWidgetExtension/StreakWidgetEntry.h"

namespace VurizWidgetExtension {

// The flame of a streak state, with the at-risk badge for `atRisk`.
struct StreakFlameView {
    SharedModels::StreakWidgetState state = SharedModels::StreakWidgetState::noStreak;
    DeclarativeUI::CGFloat atRiskIconSize = 32;
    DeclarativeUI::CGFloat atRiskIconOffsetX = -32;
    DeclarativeUI::View body() const;
};

// Five day dots, oldest on the left, shrunk to fit `availableWidth`, with weekday letters on top.
struct StreakCalendarDotsView {
    SharedModels::StreakWidgetViewModel model;
    std::optional<DeclarativeUI::CGFloat> availableWidth;
    bool showDayLabels = true;
    double dotCount = 5;
    DeclarativeUI::CGFloat preferredDotSize = 32;
    DeclarativeUI::CGFloat preferredSpacing = 16;

    // Returns the factor (at most 1) by which dots and spacing shrink to fit the available width.
    double scale() const;
    // Returns the font size of the weekday letters: 35 % of the dot, at least 10 points.
    DeclarativeUI::CGFloat letterSize() const;
    DeclarativeUI::View body() const;
};

// Count, days text and logo, with a large flame cut off at the lower-right edge.
struct StreakWidgetSmallView {
    SharedModels::StreakWidgetViewModel model;
    DeclarativeUI::CGFloat flameMaxWidth = 128;
    DeclarativeUI::CGFloat flameMaxHeight = 165;
    DeclarativeUI::CGFloat flameOffsetX = 47;
    DeclarativeUI::CGFloat flameOffsetY = 38;
    DeclarativeUI::View body() const;
    // Returns the width the days text may take at a widget size, so that it ends before the flame's tip.
    DeclarativeUI::CGFloat daysTextRoom(DeclarativeUI::CGSize size) const;
};

// Logo, count and days text above the day dots, with the flame at the trailing edge.
struct StreakWidgetMediumView {
    SharedModels::StreakWidgetViewModel model;
    DeclarativeUI::CGFloat flameWidth = 145;
    DeclarativeUI::CGFloat flameTrailingOffset = -55;
    DeclarativeUI::CGFloat flameBottomOffset = -32;
    DeclarativeUI::CGFloat countDaysSpacing = 4;
    DeclarativeUI::View body() const;
    // Returns the width the count and days text may take at a widget size, so that they end before the flame.
    DeclarativeUI::CGFloat countRowRoom(DeclarativeUI::CGSize size) const;
};

// One entry of the streak widget in the environment's family.
struct StreakWidgetEntryView {
    StreakWidgetEntry entry;

    // The model shown when the entry has none: no streak, five incomplete days.
    static const SharedModels::StreakWidgetViewModel& defaultModel();
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizWidgetExtension
