/*
 * Keeps market and storefront-country choices in the typed settings store as raw-value text.
 * Writes turn an enum into text through `stored`, reads turn it back through `parsed`, and
 * `textKey` ties each name to its scope. The overrides live in the global scope, the resolved
 * markets in the app-group scope. The storefront-country override is read through the store's
 * debug switch, and `storefrontCountryOverride` puts the build gate in front of that.
 */
#include "VurizEnvironment/AppDefaultsExt.hpp"

#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/StorefrontResolver.hpp"
#include "VurizFoundation/AppDefaults.h"

namespace VurizEnvironment {
namespace {

using VurizFoundation::DefaultsScope;
using TextKey = VurizFoundation::OptionalDefaultsKey<std::string>;

TextKey textKey(std::string_view name, DefaultsScope scope) { return TextKey{std::string(name), scope}; }

template <class E>
std::optional<E> parsed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Foundation::fromRawValue<E>(*text);
}

// None stays none instead of becoming empty text, because the setters rely on it to remove the
// key.
template <class E>
std::optional<std::string> stored(std::optional<E> value) {
    if (!value) return std::nullopt;
    return std::string(Foundation::rawValue(*value));
}

}  // namespace

// Takes a plain `Market`, so it can replace a stored market but not remove it. It writes without
// comparing; a caller that wants to write only on change must check first.
void storeResolvedMarket(AppDefaults& defaults, std::string_view key, Market market) {
    defaults.set(std::optional<std::string>(Foundation::rawValue(market)), textKey(key, DefaultsScope::appGroup));
}

std::optional<Market> AppDefaultsExt::marketOverride(const AppDefaults& defaults) {
    return parsed<Market>(defaults.value(textKey(marketOverrideKey, DefaultsScope::global)));
}

void AppDefaultsExt::setMarketOverride(AppDefaults& defaults, std::optional<Market> market) {
    defaults.set(stored(market), textKey(marketOverrideKey, DefaultsScope::global));
}

std::optional<StorefrontCountryOverride> AppDefaultsExt::storefrontCountryOverride(const AppDefaults& defaults) {
    return parsed<StorefrontCountryOverride>(
        defaults.debugValue(textKey(storefrontCountryOverrideKey, DefaultsScope::global)));
}

void AppDefaultsExt::setStorefrontCountryOverride(AppDefaults& defaults,
                                                  std::optional<StorefrontCountryOverride> country) {
    defaults.set(stored(country), textKey(storefrontCountryOverrideKey, DefaultsScope::global));
}

std::optional<StorefrontCountryOverride> selectedStorefrontCountryOverride(const AppDefaults& defaults) {
    return AppDefaultsExt::storefrontCountryOverride(defaults);
}

std::optional<StorefrontCountryCode> storefrontCountryOverride(const AppDefaults& defaults) {
    // The gate asks for the build flags, so this call can be the one that fixes them for the
    // process. With all flags false it ends here, even when `selectedStorefrontCountryOverride`
    // would return a stored country.
    if (!isDebugBehaviourEnabled()) return std::nullopt;
    const auto country = selectedStorefrontCountryOverride(defaults);
    if (!country) return std::nullopt;
    return StorefrontCountryCode{countryCode(*country)};
}

std::optional<Market> StorefrontResolver::lastResolvedMarket(const AppDefaults& defaults) {
    return parsed<Market>(defaults.value(textKey(lastResolvedMarketKey, DefaultsScope::appGroup)));
}

std::optional<Market> StorefrontResolver::lastResolvedStorefrontMarket(const AppDefaults& defaults) {
    return parsed<Market>(defaults.value(textKey(lastResolvedStorefrontMarketKey, DefaultsScope::appGroup)));
}

}  // namespace VurizEnvironment
