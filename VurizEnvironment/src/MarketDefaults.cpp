/*
 * Reads and writes the market and country overrides as raw text in the global scope, and reads the
 * resolved markets from the app-group scope. Two small templates convert between text and enum
 * values, so absent and unrecognised text both read as no value.
 */
#include "VurizEnvironment/MarketDefaults.hpp"

#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/StorefrontResolver.hpp"

namespace VurizEnvironment {
namespace {

template <class E>
std::optional<E> parsed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Foundation::fromRawValue<E>(*text);
}

template <class E>
std::optional<std::string> stored(std::optional<E> value) {
    // No value is handed to setString as no text, not as an empty string; this is how an override
    // is cleared.
    if (!value) return std::nullopt;
    return std::string(Foundation::rawValue(*value));
}

}  // namespace

std::optional<Market> marketOverride(const MarketDefaults& defaults) {
    return parsed<Market>(defaults.string(marketOverrideKey, DefaultsScope::global));
}

void setMarketOverride(MarketDefaults& defaults, std::optional<Market> market) {
    defaults.setString(stored(market), marketOverrideKey, DefaultsScope::global);
}

std::optional<StorefrontCountryOverride> selectedStorefrontCountryOverride(const MarketDefaults& defaults) {
    // Goes through debugString, which yields nothing while the store's debug switch is off.
    return parsed<StorefrontCountryOverride>(defaults.debugString(storefrontCountryOverrideKey, DefaultsScope::global));
}

void setStorefrontCountryOverride(MarketDefaults& defaults, std::optional<StorefrontCountryOverride> country) {
    defaults.setString(stored(country), storefrontCountryOverrideKey, DefaultsScope::global);
}

std::optional<StorefrontCountryCode> storefrontCountryOverride(const MarketDefaults& defaults) {
    // The build is checked before the store, so a build without debug behaviour does no read. With
    // both gates open, a stored "jp" becomes the code "JP".
    if (!isDebugBehaviourEnabled()) return std::nullopt;
    const auto country = selectedStorefrontCountryOverride(defaults);
    if (!country) return std::nullopt;
    return StorefrontCountryCode{countryCode(*country)};
}

std::optional<Market> StorefrontResolver::lastResolvedMarket(const MarketDefaults& defaults) {
    return parsed<Market>(defaults.string(lastResolvedMarketKey, DefaultsScope::appGroup));
}

std::optional<Market> StorefrontResolver::lastResolvedStorefrontMarket(const MarketDefaults& defaults) {
    return parsed<Market>(defaults.string(lastResolvedStorefrontMarketKey, DefaultsScope::appGroup));
}

}  // namespace VurizEnvironment
