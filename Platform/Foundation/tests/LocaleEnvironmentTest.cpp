#include "Foundation/LocaleEnvironment.h"

#include "Foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace Foundation {
namespace {

// Each language variable that is not UTF-8 goes, whichever it is; the others stay as they were.
TEST(LocaleEnvironment, OnlyLanguageVariablesThatAreNotUTF8AreRemoved) {
    const std::string notUTF8 = "ko_KR\xFF\xFE.UTF-8";
    const struct {
        const char* name;
        std::optional<std::string> language, all, messages, lang;
        std::vector<std::string> removed;
    } cases[] = {
        {"all_valid", "ko:en", "ko_KR.UTF-8", std::nullopt, "C.UTF-8", {}},
        {"lang", std::nullopt, std::nullopt, std::nullopt, notUTF8, {"LANG"}},
        {"language", notUTF8, std::nullopt, "de_DE.UTF-8", "ko_KR.UTF-8", {"LANGUAGE"}},
        {"lc_all", "ko", notUTF8, std::nullopt, "ko_KR.UTF-8", {"LC_ALL"}},
        {"lc_messages", std::nullopt, std::nullopt, notUTF8, "ko_KR.UTF-8", {"LC_MESSAGES"}},
        {"cut_sequence", "ko:\xED\x95", "ko_KR.UTF-8", notUTF8, "\xED\xA0\x80", {"LANGUAGE", "LC_MESSAGES", "LANG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironmentVariable language("LANGUAGE", c.language);
        const ScopedEnvironmentVariable all("LC_ALL", c.all);
        const ScopedEnvironmentVariable messages("LC_MESSAGES", c.messages);
        const ScopedEnvironmentVariable lang("LANG", c.lang);
        const ScopedEnvironmentVariable collate("LC_COLLATE", notUTF8);  // not a language variable

        EXPECT_EQ(removeLocaleVariablesThatAreNotUTF8(), c.removed);

        const auto value = [](const char* name) -> std::optional<std::string> {
            const char* text = std::getenv(name);
            return text ? std::optional<std::string>(text) : std::nullopt;
        };
        const auto kept = [&](const char* name, const std::optional<std::string>& before) {
            return std::find(c.removed.begin(), c.removed.end(), name) != c.removed.end() ? std::nullopt : before;
        };
        EXPECT_EQ(value("LANGUAGE"), kept("LANGUAGE", c.language));
        EXPECT_EQ(value("LC_ALL"), kept("LC_ALL", c.all));
        EXPECT_EQ(value("LC_MESSAGES"), kept("LC_MESSAGES", c.messages));
        EXPECT_EQ(value("LANG"), kept("LANG", c.lang));
        EXPECT_EQ(value("LC_COLLATE"), notUTF8);
    }
}

}  // namespace
}  // namespace Foundation
