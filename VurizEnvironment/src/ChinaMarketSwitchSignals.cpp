/*
 * Collects hints that the user belongs to the China market and decides whether they point there.
 * `current` calls the three given sources once each and puts their answers beside the two markets
 * passed in. `shouldSwitchToChina` then works on that snapshot alone, so a later change of time
 * zone or language needs a new one.
 */
#include "VurizEnvironment/ChinaMarketSwitchSignals.hpp"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <vector>

#include "Foundation/LocaleEnvironment.h"

namespace VurizEnvironment {
namespace {

constexpr std::array<std::string_view, 6> chinaTimeZones{
    "Asia/Shanghai", "Asia/Urumqi", "Asia/Chongqing", "Asia/Harbin", "Asia/Kashgar", "PRC",
};

std::string platformTimeZoneIdentifier() {
    // Asks afresh each time, so a change of TZ is seen.
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString identifier;
    zone->getID(identifier);
    std::string text;
    identifier.toUTF8String(text);
    return text;
}

// The user's first language for messages (LocaleEnvironment.h), without codeset and modifier.
std::optional<std::string> platformPreferredLanguage() {
    const auto languages = Foundation::userMessageLanguages(Foundation::MessageLocaleVariables::ofProcess());
    if (languages.empty()) return std::nullopt;
    // Cut before the comparison below, so "C.UTF-8" is recognised as "C", and "zh_CN.UTF-8"
    // becomes "zh_CN". Text with neither sign stays whole.
    std::string language = languages.front().substr(0, languages.front().find_first_of(".@"));
    if (language == "C" || language == "POSIX") return std::string("en_US_POSIX");
    return language;
}

std::optional<std::string> platformRegionCode() {
    const std::string region = icu::Locale::getDefault().getCountry();
    if (region.empty()) return std::nullopt;
    return region;
}

// Changes only A-Z, so the result does not depend on the process locale.
std::string lowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

}  // namespace

// Hands over the functions, not their results; the platform is asked only when `current` calls
// them.
ChinaMarketSwitchSignals::Sources ChinaMarketSwitchSignals::Sources::platform() {
    return {platformTimeZoneIdentifier, platformPreferredLanguage, platformRegionCode};
}

ChinaMarketSwitchSignals ChinaMarketSwitchSignals::current(Market storefrontMarket,
                                                           std::optional<Market> lastSessionMarket,
                                                           const Sources& sources) {
    return {storefrontMarket, sources.timeZoneIdentifier(), sources.preferredLanguage(), sources.regionCode(),
            lastSessionMarket};
}

// One signal is enough: a global storefront with the time zone "Asia/Shanghai" gives true. A
// missing region or last market counts as no signal.
bool ChinaMarketSwitchSignals::shouldSwitchToChina() const {
    return storefrontMarket == Market::china || isChinaTimeZone(timeZoneIdentifier) ||
           isChinesePreferredLanguage(preferredLanguage) || regionCode == "CN" || lastSessionMarket == Market::china;
}

// Only the first two pieces count, in any case and with either separator. "zh-Hans-US" and "zh_CN"
// give true; "zh-Hant-CN" gives false because its second piece is "hant", and a bare "zh" is too
// short.
bool ChinaMarketSwitchSignals::isChinesePreferredLanguage(const std::optional<std::string>& language) {
    if (!language) return false;
    std::vector<std::string> pieces;
    std::string_view rest = *language;
    while (!rest.empty()) {
        const auto separator = rest.find_first_of("-_");
        const auto piece = rest.substr(0, separator);
        // Empty pieces are dropped, so "zh--Hans" reads like "zh-Hans".
        if (!piece.empty()) pieces.push_back(lowercased(piece));
        if (separator == std::string_view::npos) break;
        rest.remove_prefix(separator + 1);
    }
    if (pieces.size() < 2 || pieces[0] != "zh") return false;
    return pieces[1] == "hans" || pieces[1] == "cn";
}

// An exact, case-sensitive match against the list; "Asia/Hong_Kong" is not in it and gives false.
bool ChinaMarketSwitchSignals::isChinaTimeZone(std::string_view identifier) {
    for (const auto zone : chinaTimeZones) {
        if (zone == identifier) return true;
    }
    return false;
}

}  // namespace VurizEnvironment
