/*
 * Checks the decision to switch to the China market, which is built from storefront, time zone,
 * language, region and last session. The language rule is tested alone, then the whole decision
 * with one signal changed at a time. Signals are either built directly or read through a Sources
 * struct of functions, filled first with fixed lambdas and then with the platform's own readers,
 * which environment variables drive.
 */
#include "VurizEnvironment/ChinaMarketSwitchSignals.hpp"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"

using namespace VurizEnvironment;

TEST(ChinaMarketSwitchSignals, PreferredLanguageTable) {
    struct Case {
        const char* name;
        std::optional<std::string> language;
        bool expected;
    };
    // Hyphen and underscore count alike, repeated separators collapse and letter case is ignored,
    // so "zh--_CN" reads as zh plus CN. The script outranks the region: "zh-Hant-CN" is refused in
    // spite of its CN, and a bare "zh" is not enough.
    const Case cases[] = {
        {"zhHans", "zh-Hans", true},       {"zhHansCNUnderscore", "zh_Hans_CN", true},
        {"upperCase", "ZH-HANS", true},    {"zhCN", "zh-CN", true},
        {"zhCNUnderscore", "zh_CN", true}, {"doubledSeparators", "zh--_CN", true},
        {"bareZh", "zh", false},           {"traditionalChina", "zh-Hant-CN", false},
        {"taiwan", "zh-TW", false},        {"english", "en-CN", false},
        {"absent", std::nullopt, false},   {"empty", "", false},
        {"separatorsOnly", "-_-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChinaMarketSwitchSignals::isChinesePreferredLanguage(c.language), c.expected);
    }
}

TEST(ChinaMarketSwitchSignals, AnySignalSuffices) {
    // Baseline in which no field points to China, so a true result below comes from the one field
    // that a case changes.
    const ChinaMarketSwitchSignals none{Market::global, "Europe/Berlin", "de-DE", "DE", std::nullopt};
    EXPECT_FALSE(none.shouldSwitchToChina());
    struct Case {
        const char* name;
        ChinaMarketSwitchSignals signals;
        bool expected;
    };
    // Works on a copy of the baseline, so changes do not add up from case to case.
    auto with = [&](auto change) {
        ChinaMarketSwitchSignals signals = none;
        change(signals);
        return signals;
    };
    // Time zone and region are matched with exact case, unlike the language: "PRC" and "CN" count,
    // "prc" and "cn" do not.
    const Case cases[] = {
        {"storefront", with([](auto& s) { s.storefrontMarket = Market::china; }), true},
        {"shanghai", with([](auto& s) { s.timeZoneIdentifier = "Asia/Shanghai"; }), true},
        {"prc", with([](auto& s) { s.timeZoneIdentifier = "PRC"; }), true},
        {"prcLower", with([](auto& s) { s.timeZoneIdentifier = "prc"; }), false},
        {"hongKong", with([](auto& s) { s.timeZoneIdentifier = "Asia/Hong_Kong"; }), false},
        {"taipei", with([](auto& s) { s.timeZoneIdentifier = "Asia/Taipei"; }), false},
        {"language", with([](auto& s) { s.preferredLanguage = "zh_Hans_CN"; }), true},
        {"regionCN", with([](auto& s) { s.regionCode = "CN"; }), true},
        {"regionLower", with([](auto& s) { s.regionCode = "cn"; }), false},
        {"lastSession", with([](auto& s) { s.lastSessionMarket = Market::china; }), true},
        {"lastSessionGlobal", with([](auto& s) { s.lastSessionMarket = Market::global; }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.signals.shouldSwitchToChina(), c.expected);
    }
}

TEST(ChinaMarketSwitchSignals, CurrentReadsTheSources) {
    const ChinaMarketSwitchSignals::Sources sources{
        [] { return std::string("Asia/Urumqi"); },
        [] { return std::optional<std::string>("fr-FR"); },
        [] { return std::optional<std::string>(); },
    };
    const auto signals = ChinaMarketSwitchSignals::current(Market::global, Market::global, sources);
    // The inner parentheses keep the preprocessor from splitting the braced list at its commas
    // into extra macro arguments.
    EXPECT_EQ(signals,
              (ChinaMarketSwitchSignals{Market::global, "Asia/Urumqi", "fr-FR", std::nullopt, Market::global}));
    EXPECT_TRUE(signals.shouldSwitchToChina());
}

TEST(ChinaMarketSwitchSignals, PlatformSourcesFollowTheEnvironment) {
    Foundation::ScopedEnvironmentVariable tz("TZ", "Asia/Shanghai");
    Foundation::ScopedEnvironmentVariable language("LANGUAGE", "zh_CN:en");
    Foundation::ScopedEnvironmentVariable noMessages("LC_MESSAGES", std::nullopt);
    Foundation::ScopedEnvironmentVariable lang("LANG", "de_DE.UTF-8");
    // The sources read the environment when called, not when created: the variables change after
    // this line and the answers follow.
    const auto sources = ChinaMarketSwitchSignals::Sources::platform();
    EXPECT_EQ(sources.timeZoneIdentifier(), "Asia/Shanghai");
    {
        // With LC_ALL unset the LANGUAGE list wins over LANG, and the first entry of "zh_CN:en" is
        // the answer.
        Foundation::ScopedEnvironmentVariable noAll("LC_ALL", std::nullopt);
        EXPECT_EQ(sources.preferredLanguage(), "zh_CN");
    }
    // The "C" locale leaves the list aside, as the message catalogues do.
    Foundation::ScopedEnvironmentVariable all("LC_ALL", "C");
    EXPECT_EQ(sources.preferredLanguage(), "en_US_POSIX");
    Foundation::ScopedEnvironmentVariable noLanguage("LANGUAGE", std::nullopt);
    EXPECT_EQ(sources.preferredLanguage(), "en_US_POSIX");
    // Encoding and modifier are cut off: "ko_KR.UTF-8@x" gives "ko_KR".
    Foundation::ScopedEnvironmentVariable korean("LC_ALL", "ko_KR.UTF-8@x");
    EXPECT_EQ(sources.preferredLanguage(), "ko_KR");
}
