// The peer of LocalizationFirstLookup: the first text lookup of a fresh process through GNU gettext,
// as a careful gettext program does it: it takes the user's locale (setlocale with ""), binds its
// domain to its catalogue folder in UTF-8, looks up one key, keeps the text as a std::string (the
// form the library returns; a host is a C++ program either way, so both load the C++ runtime) and
// prints the moment it has the text (CLOCK_MONOTONIC), the CPU time the process has used until
// then (CLOCK_PROCESS_CPUTIME_ID), both in nanoseconds, and the text.
// Usage: GettextFirstLookup LOCALE_FOLDER DOMAIN
#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOCALE_FOLDER DOMAIN\n", argc > 0 ? argv[0] : "GettextFirstLookup");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    bindtextdomain(argv[2], argv[1]);
    bind_textdomain_codeset(argv[2], "UTF-8");
    textdomain(argv[2]);
    const std::string text = gettext("home_tab_title");
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%lld %lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec, text.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
