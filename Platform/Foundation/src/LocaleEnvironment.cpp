#include "Foundation/LocaleEnvironment.h"

#include "Foundation/Unicode.h"

#include <cstdio>
#include <cstdlib>

namespace Foundation {

std::vector<std::string> removeLocaleVariablesThatAreNotUTF8() {
    std::vector<std::string> removed;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || Unicode::isValidUTF8(value)) continue;
        ::unsetenv(name);
        std::fprintf(stderr, "warning: ignoring the locale variable %s: its value is not UTF-8\n", name);
        removed.emplace_back(name);
    }
    return removed;
}

}  // namespace Foundation
