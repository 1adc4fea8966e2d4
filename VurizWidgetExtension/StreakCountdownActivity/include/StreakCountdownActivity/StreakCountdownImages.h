// The streak-countdown pictures: image views of the extension's asset catalogue.
//
// The pictures ship as the image sets of this module's resources/Assets folder (the CMake variable
// STREAK_COUNTDOWN_ASSETS_DIR names it), to be placed in the asset catalogue of the program that
// links the module: the widget extension's .appex, or a test program's own folder. They are looked
// up by name in that program's bundle; a missing picture draws nothing. Thread-safe.
//   streakCountdownImage("streak-countdown-flame").resizable()
#pragma once

#include <string_view>

#include "DeclarativeUI/Controls.h"
#include "Foundation/Bundle.h"

namespace StreakCountdownActivity {

// Returns the bundle of the code of this module (found once), else the main bundle.
const Foundation::Bundle& streakCountdownResourceBundle();
// Returns the image view of the picture `name`.
DeclarativeUI::Image streakCountdownImage(std::string_view name);

}  // namespace StreakCountdownActivity
