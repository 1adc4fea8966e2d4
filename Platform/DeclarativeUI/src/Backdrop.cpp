/*
 * Makes a clear colour view and marks it with a BackdropModifier.
 */
#include "DeclarativeUI/Backdrop.h"

#include <memory>

#include "DeclarativeUI/Color.h"

namespace DeclarativeUI {

View Backdrop() { return View(Color::clear()).modified(std::make_shared<BackdropModifier>()); }

}  // namespace DeclarativeUI
