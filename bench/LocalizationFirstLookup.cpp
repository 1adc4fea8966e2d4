// The first text lookup of a fresh process, as a widget or notification host does it: the program
// starts, resolves one key through the localization library (the library creates its localizer from
// the user's locale, finds its resource bundle beside the host app and reads the table) and prints
// the moment it has the text (CLOCK_MONOTONIC, in nanoseconds) and the text. Installed as the app
// installs a host: "<Host>.app/PlugIns/<Name>.appex/<program>", with the library in
// "<Host>.app/Frameworks" and the resource bundle in "<Host>.app".
// Usage: LocalizationFirstLookup
#include "VurizLocalization/VurizLocalizationKey.h"

#include <cstdio>
#include <ctime>
#include <string>

int main() {
    const std::string text = VurizLocalization::VurizLocalizationKey::homeTabTitle.localized();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, text.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
