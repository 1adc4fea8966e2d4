/*
 * Returns a view that carries the given content transition in a modifier.
 */
#include "DeclarativeUI/ContentTransition.h"

#include <memory>

namespace DeclarativeUI {

View contentTransition(const View& view, ContentTransition transition) {
    return view.modified(std::make_shared<ContentTransitionModifier>(transition));
}

}  // namespace DeclarativeUI
