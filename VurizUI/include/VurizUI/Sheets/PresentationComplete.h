// onPresentationComplete: runs an action when the screen that shows a view has finished appearing.
// For the content of a newly presented sheet or cover that is once the presentation's transition has
// ended, later than `onAppear`, which runs when the view is inserted.
//
// An invisible view controller sits behind the view as a child of the hosting controller that shows
// it and runs the action from its viewDidAppear: after the first appearance and again after every
// later one the hosting controller hears (a full-screen cover over it dismissed, navigation back to
// it). A page or form sheet over it causes no disappearance, so its dismissal runs nothing. There is
// no first-time guard; the latest action given is the one that runs. It takes no touches. Main-thread
// only.
//   ViewExt::onPresentationComplete(content, [model] { model->focusField(); })
#pragma once

#include <functional>

#include "DeclarativeUI/View.h"

namespace VurizUI::ViewExt {

DeclarativeUI::View onPresentationComplete(const DeclarativeUI::View& view, std::function<void()> action);

}  // namespace VurizUI::ViewExt
