// ChinaMarketSwitchSignals: five signals that point a user to the China market; any one suffices.
//
// The signals are the storefront's market, the device's time zone (one of six China zones), the first
// preferred language (simplified Chinese or Chinese for China), the locale's region ("CN") and the
// previous session's market. `current` reads the three device signals through `Sources`, whose
// `platform()` reads the process's time zone (TZ or /etc/localtime), the user's first language for
// messages (the first of LANGUAGE's list unless the locale is "C", else LC_ALL / LC_MESSAGES / LANG;
// Foundation/LocaleEnvironment.h), and the default locale's region. Plain value; thread-safe.
//
//   auto signals = ChinaMarketSwitchSignals::current(Market::global, std::nullopt);
//   if (signals.shouldSwitchToChina()) { ... }
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "VurizEnvironment/Market.hpp"

namespace VurizEnvironment {

struct ChinaMarketSwitchSignals {
    Market storefrontMarket = Market::global;
    std::string timeZoneIdentifier;
    std::optional<std::string> preferredLanguage;
    std::optional<std::string> regionCode;
    std::optional<Market> lastSessionMarket;

    // Where the device signals come from.
    struct Sources {
        std::function<std::string()> timeZoneIdentifier;
        std::function<std::optional<std::string>()> preferredLanguage;
        std::function<std::optional<std::string>()> regionCode;

        // Returns the sources of the running process (see the file comment).
        static Sources platform();
    };

    // Returns the signals with the device's three signals read now from `sources`.
    static ChinaMarketSwitchSignals current(Market storefrontMarket, std::optional<Market> lastSessionMarket,
                                            const Sources& sources = Sources::platform());

    // Returns true when any signal points to China (storefront, time zone, language, region "CN",
    // previous session), checked in that order.
    bool shouldSwitchToChina() const;

    // Returns whether a locale identifier names simplified Chinese or Chinese for China: split at "-"
    // and "_" (empty pieces dropped, lower-cased), the first piece is "zh" and the second "hans" or "cn".
    static bool isChinesePreferredLanguage(const std::optional<std::string>& language);

    // Returns whether `identifier` is one of the China time zones (exact match).
    static bool isChinaTimeZone(std::string_view identifier);

    friend bool operator==(const ChinaMarketSwitchSignals&, const ChinaMarketSwitchSignals&) = default;
};

}  // namespace VurizEnvironment
