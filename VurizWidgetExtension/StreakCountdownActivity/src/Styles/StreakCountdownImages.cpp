#include "StreakCountdownActivity/StreakCountdownImages.h"

#include <memory>
#include <string>

namespace StreakCountdownActivity {

namespace {
// Any address in this module's code finds the bundle of the program it is linked into.
const char resourceBundleMarker = 0;
}  // namespace

const Foundation::Bundle& streakCountdownResourceBundle() {
    static const std::shared_ptr<Foundation::Bundle> bundle = [] {
        auto found = Foundation::Bundle::containingAddress(&resourceBundleMarker);
        return found ? found : Foundation::Bundle::main();
    }();
    return *bundle;
}

DeclarativeUI::Image streakCountdownImage(std::string_view name) {
    return DeclarativeUI::Image::named(std::string(name), streakCountdownResourceBundle().bundlePath());
}

}  // namespace StreakCountdownActivity
