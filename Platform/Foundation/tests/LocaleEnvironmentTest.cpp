/*
 * Checks how the languages for messages are found from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and
 * how values that are not UTF-8 are removed from the environment. The choice of languages is
 * tested on plain values, without touching the process. The other two tests set real environment
 * variables through scoped objects, which must stay alive while the code under test reads them.
 * Unset and empty are kept apart throughout, as optional strings.
 */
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

// The user's list of languages is LANGUAGE, best first, unless the locale of messages is "C" (or
// "POSIX", or unset); without one it is that locale, the first of LC_ALL, LC_MESSAGES and LANG.
TEST(LocaleEnvironment, UserMessageLanguagesReadLanguageBeforeTheLocaleUnlessItIsC) {
    using Languages = std::vector<std::string>;
    const std::nullopt_t none = std::nullopt;
    // Each row gives its variables in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. In the row
    // where the C locale ignores the list, LC_ALL is "C" and wins over the Korean LANG, so "fr:de"
    // is passed over and the answer is "C" itself. With no locale set the list is passed over too,
    // but the answer is empty. "C.UTF-8" does not count as "C" and leaves the list in force.
    const struct {
        const char* name;
        MessageLocaleVariables variables;
        Languages languages;
    } cases[] = {
        {"list_before_the_locale", {"fr:de:en", none, none, "ko_KR.UTF-8"}, {"fr", "de", "en"}},
        {"list_entries_as_written", {"pt_BR:zh_TW.UTF-8", "ja_JP.UTF-8", none, none}, {"pt_BR", "zh_TW.UTF-8"}},
        {"empty_entries_skipped", {"::fr::de:", none, "it_IT", none}, {"fr", "de"}},
        {"only_empty_entries", {":", none, none, "de_DE.UTF-8"}, {"de_DE.UTF-8"}},
        {"empty_list", {"", none, none, "de_DE.UTF-8"}, {"de_DE.UTF-8"}},
        {"no_list", {none, none, none, "ko_KR.UTF-8"}, {"ko_KR.UTF-8"}},
        {"lc_all_first", {none, "it_IT.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"}, {"it_IT.UTF-8"}},
        {"lc_messages_next", {none, none, "ja_JP.UTF-8", "de_DE.UTF-8"}, {"ja_JP.UTF-8"}},
        {"empty_variables_skipped", {none, "", "", "de_DE.UTF-8"}, {"de_DE.UTF-8"}},
        {"c_locale_ignores_the_list", {"fr:de", "C", none, "ko_KR.UTF-8"}, {"C"}},
        {"posix_locale_ignores_the_list", {"fr:de", none, "POSIX", none}, {"POSIX"}},
        {"no_locale_is_c", {"fr:de", none, none, none}, {}},
        {"empty_locale_is_c", {"fr:de", "", "", ""}, {}},
        {"nothing_set", {none, none, none, none}, {}},
        {"c_utf8_keeps_the_list", {"fr:de", none, none, "C.UTF-8"}, {"fr", "de"}},
        {"c_utf8_alone", {none, none, none, "C.UTF-8"}, {"C.UTF-8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userMessageLanguages(c.variables), c.languages);
    }
}

TEST(LocaleEnvironment, MessageLocaleVariablesOfTheProcessAreItsEnvironment) {
    // All four variables are given a state here, so the settings of the machine running the test
    // cannot leak in. LC_ALL is unset and LC_MESSAGES is empty, and the two must read differently:
    // nullopt for the first, "" for the second.
    const ScopedEnvironmentVariable language("LANGUAGE", "fr:de");
    const ScopedEnvironmentVariable all("LC_ALL", std::nullopt);
    const ScopedEnvironmentVariable messages("LC_MESSAGES", "");
    const ScopedEnvironmentVariable lang("LANG", "ko_KR.UTF-8");
    const MessageLocaleVariables variables = MessageLocaleVariables::ofProcess();
    EXPECT_EQ(variables.language, "fr:de");
    EXPECT_EQ(variables.lcAll, std::nullopt);
    EXPECT_EQ(variables.lcMessages, "");
    EXPECT_EQ(variables.lang, "ko_KR.UTF-8");
}

// Each language variable that is not UTF-8 goes, whichever it is; the others stay as they were.
TEST(LocaleEnvironment, OnlyLanguageVariablesThatAreNotUTF8AreRemoved) {
    // The bytes FF and FE occur nowhere in valid UTF-8, so this value is refused although the rest
    // of it looks like a locale.
    const std::string notUTF8 = "ko_KR\xFF\xFE.UTF-8";
    // The removed names are compared in order: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. The last row
    // has subtler faults: ED 95 lacks its third byte, and ED A0 80 would encode a surrogate, which
    // UTF-8 forbids.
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

        // This changes the environment of the process, so the lookups below must come after it.
        EXPECT_EQ(removeLocaleVariablesThatAreNotUTF8(), c.removed);

        // getenv gives null for an unset variable, and a string cannot be built from null. Turning
        // it into nullopt also keeps a removed variable apart from one left empty.
        const auto value = [](const char* name) -> std::optional<std::string> {
            const char* text = std::getenv(name);
            return text ? std::optional<std::string>(text) : std::nullopt;
        };
        // Works out what a variable should hold afterwards: nothing if the row lists it as
        // removed, otherwise its value from before. In the row "lc_all", LC_ALL should be unset
        // and LANGUAGE still "ko".
        const auto kept = [&](const char* name, const std::optional<std::string>& before) {
            return std::find(c.removed.begin(), c.removed.end(), name) != c.removed.end() ? std::nullopt : before;
        };
        EXPECT_EQ(value("LANGUAGE"), kept("LANGUAGE", c.language));
        EXPECT_EQ(value("LC_ALL"), kept("LC_ALL", c.all));
        EXPECT_EQ(value("LC_MESSAGES"), kept("LC_MESSAGES", c.messages));
        EXPECT_EQ(value("LANG"), kept("LANG", c.lang));
        // LC_COLLATE holds the same bad bytes and must survive, so the removal goes by name as
        // well as by content.
        EXPECT_EQ(value("LC_COLLATE"), notUTF8);
    }
}

}  // namespace
}  // namespace Foundation
