/*
 * Works out which languages the user wants messages in from the POSIX locale variables, and drops
 * variables whose bytes are not UTF-8. The choice is made on a MessageLocaleVariables value, which
 * ofProcess() fills from the process environment, so it can also be run on made-up values.
 */
#include "Foundation/LocaleEnvironment.h"

#include "Foundation/ProcessInfo.h"
#include "Foundation/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Foundation {

MessageLocaleVariables MessageLocaleVariables::ofProcess() {
    const ProcessInfo& process = ProcessInfo::processInfo();
    return {
        .language = process.environmentValue("LANGUAGE"),
        .lcAll = process.environmentValue("LC_ALL"),
        .lcMessages = process.environmentValue("LC_MESSAGES"),
        .lang = process.environmentValue("LANG"),
    };
}

std::vector<std::string> userMessageLanguages(const MessageLocaleVariables& variables) {
    const std::optional<std::string>* locale = nullptr;
    // The order is the precedence: LC_ALL beats LC_MESSAGES, which beats LANG. An empty variable
    // counts as unset.
    for (const auto* variable : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
        if (*variable && !(*variable)->empty()) {
            locale = variable;
            break;
        }
    }
    // No locale is the "C" locale: its messages are the untranslated ones, whatever LANGUAGE says.
    if (locale == nullptr) return {};
    const std::string& name = **locale;
    std::vector<std::string> languages;
    if (name != "C" && name != "POSIX" && variables.language) {
        const std::string& list = *variables.language;
        std::size_t start = 0;
        // `de:fr::en` gives de, fr and en, since the empty entry is skipped. At the last entry
        // `colon` is capped to the list size, and `start` then moves past it and ends the loop.
        while (start <= list.size()) {
            const std::size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start) languages.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (languages.empty()) languages.push_back(name);
    return languages;
}

// Changes the environment of the whole process, so it must not run while other threads read or
// change it.
std::vector<std::string> removeLocaleVariablesThatAreNotUTF8() {
    std::vector<std::string> removed;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || Unicode::isValidUTF8(value)) continue;
        ::unsetenv(name);
        // Prints the name alone, as the value is not valid text and `value` may dangle after
        // unsetenv.
        std::fprintf(stderr, "warning: ignoring the locale variable %s: its value is not UTF-8\n", name);
        removed.emplace_back(name);
    }
    return removed;
}

}  // namespace Foundation
