// The first text lookup of a fresh process, as a widget or notification host does it: the program
// starts, resolves one key through the localization library (the library creates its localizer from
// the user's locale, finds its resource bundle beside the host app and reads the table) and prints
// the moment it has the text (CLOCK_MONOTONIC), the CPU time the process has used until then
// (CLOCK_PROCESS_CPUTIME_ID), both in nanoseconds, and the text. Installed as the app
// installs a host: "<Host>.app/PlugIns/<Name>.appex/<program>", with the library in
// "<Host>.app/Frameworks" and the resource bundle in "<Host>.app".
// Usage: LocalizationFirstLookup
#include "VurizLocalization/VurizLocalizationKey.h"

#include <cstdio>
#include <ctime>
#include <string>

int main() {
    const std::string text = VurizLocalization::VurizLocalizationKey::homeTabTitle.localized();
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%lld %lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec, text.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
