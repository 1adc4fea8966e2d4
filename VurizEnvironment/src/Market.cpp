/*
 * Maps markets and override countries to lower-case raw text, and turns a country into its
 * upper-case code or a readable label. The argument of each rawValueTable overload only selects
 * the table. SessionMarkets ranks three possible markets.
 */
#include "VurizEnvironment/Market.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace VurizEnvironment {
namespace {

constexpr Foundation::RawValueEntry<Market> marketRawValues[] = {
    {Market::global, "global"},
    {Market::china, "china"},
};

constexpr Foundation::RawValueEntry<StorefrontCountryOverride> countryRawValues[] = {
    {StorefrontCountryOverride::us, "us"}, {StorefrontCountryOverride::kr, "kr"}, {StorefrontCountryOverride::tw, "tw"},
    {StorefrontCountryOverride::jp, "jp"}, {StorefrontCountryOverride::gb, "gb"}, {StorefrontCountryOverride::de, "de"},
    {StorefrontCountryOverride::br, "br"}, {StorefrontCountryOverride::in, "in"}, {StorefrontCountryOverride::cn, "cn"},
};

}  // namespace

std::span<const Foundation::RawValueEntry<Market>> rawValueTable(Market) { return marketRawValues; }
std::span<const Foundation::RawValueEntry<StorefrontCountryOverride>> rawValueTable(StorefrontCountryOverride) {
    return countryRawValues;
}

std::string countryCode(StorefrontCountryOverride country) {
    std::string code(Foundation::rawValue(country));
    // The shift has no range check and relies on the table holding only a to z: 'u' - 'a' + 'A'
    // gives 'U'.
    for (char& c : code) c = static_cast<char>(c - 'a' + 'A');
    return code;
}

std::string displayName(StorefrontCountryOverride country) {
    const std::string code = countryCode(country);
    const icu::Locale region(("und_" + code).c_str());
    icu::UnicodeString name;
    region.getDisplayCountry(icu::Locale::getDefault(), name);
    std::string text;
    name.toUTF8String(text);
    // ICU returns the region code when it has no name for it; without this test the label would
    // read "JP (JP)".
    if (text.empty() || text == code) return code;
    return text + " (" + code + ")";
}

std::optional<Market> SessionMarkets::preferredMarket(std::optional<Market> marketOverride) const {
    // The current market outranks the override, and the override outranks the last market.
    if (current) return current;
    if (marketOverride) return marketOverride;
    return last;
}

}  // namespace VurizEnvironment
