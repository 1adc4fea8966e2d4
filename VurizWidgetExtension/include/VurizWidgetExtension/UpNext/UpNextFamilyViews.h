// The up-next widget's layouts: small (header with the next lesson's icon and the logo, then the
// up-next title, the day's title and tagline), medium (header band and two lesson rows) and large
// (header band and three lesson rows on a background), the empty state shown when a day has no
// lessons, and the reader of the widget rendering mode.
//
// The medium and large layouts draw their backgrounds (header gradient, row backgrounds, the large
// background) only when `includeBackgrounds` is true; texts, logo, icons and marks stay in every
// mode. Each lesson row links to its lesson; the layouts attach no whole-widget link. The day's
// title, tagline and lesson titles are shown verbatim. Immutable values; main thread only.
//
//   WidgetRenderingModeReader{[day](WidgetRenderingMode mode) {
//       return View(UpNextMedium{day, mode == WidgetRenderingMode::fullColor}); }}
#pragma once

#include <functional>

#include "DeclarativeUI/View.h"
#include "VurizWidgetExtension/UpNext/CourseDayModel.h"

namespace DeclarativeUI {
class Context;
}

namespace VurizWidgetExtension {

// The text shown in place of the lesson list when the day has none.
struct UpNextLessonsEmptyStateView {
    DeclarativeUI::View body() const;
};

struct UpNextSmall {
    CourseDayModel day;
    DeclarativeUI::View body() const;
};

struct UpNextMedium {
    CourseDayModel day;
    bool includeBackgrounds = true;
    DeclarativeUI::View body() const;
};

struct UpNextLarge {
    CourseDayModel day;
    bool includeBackgrounds = true;
    DeclarativeUI::View body() const;
};

// Builds its content from the widget rendering mode of the environment.
struct WidgetRenderingModeReader {
    std::function<DeclarativeUI::View(DeclarativeUI::WidgetRenderingMode)> content;
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizWidgetExtension
