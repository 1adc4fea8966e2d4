// NewTagView: the small capsule label that marks something as new, in a compact feature badge or a
// larger fixed-height announcement pill. It has no state and no behaviour beyond its look.
//   NewTagView(NewTagView::Style::announcement)
#pragma once

#include "DeclarativeUI/View.h"

namespace VurizUI {

struct NewTagView {
    enum class Style { feature, announcement };

    Style style = Style::feature;

    explicit NewTagView(Style style) : style(style) {}

    static constexpr double announcementHeight = 28;
    static constexpr double announcementMinimumWidth = 60;

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
