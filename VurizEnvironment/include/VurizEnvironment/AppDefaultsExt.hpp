// The debug overrides and stored markets kept in the app's typed settings (`AppDefaults`): the
// settings' market override and storefront-country override (`AppDefaultsExt`), and the gated
// readers of the storefront-country override.
//
// The overrides live in the program's standard defaults (scope global); the resolved markets in the
// app-group suite shared with the main app (scope appGroup; a program without that suite reads
// nothing and its writes are dropped). Writing nothing removes the key. Text that is not one of the
// listed raw values reads as no value; nothing is logged or rewritten.
//
//   auto market = VurizEnvironment::AppDefaultsExt::marketOverride(defaults);   // honoured in every build
#pragma once

#include <optional>
#include <string_view>

#include "VurizEnvironment/Market.hpp"
#include "VurizEnvironment/StorefrontCountryCode.hpp"

namespace VurizFoundation {
class AppDefaults;
}

namespace VurizEnvironment {

using VurizFoundation::AppDefaults;

// Keys of the overrides (standard defaults) and of the stored markets (app-group suite).
inline constexpr std::string_view marketOverrideKey = "marketOverrideKey";
inline constexpr std::string_view storefrontCountryOverrideKey = "storefrontCountryOverrideKey";
inline constexpr std::string_view lastResolvedMarketKey = "lastResolvedMarketKey";
inline constexpr std::string_view lastResolvedStorefrontMarketKey = "lastResolvedStorefrontMarketKey";

// Stores the raw value of `market` under `key` in the app-group scope.
void storeResolvedMarket(AppDefaults& defaults, std::string_view key, Market market);

namespace AppDefaultsExt {

// Returns the market override ("marketOverrideKey"); honoured in every build.
std::optional<Market> marketOverride(const AppDefaults& defaults);
// Stores the market override's raw value, or removes the key for none.
void setMarketOverride(AppDefaults& defaults, std::optional<Market> market);

// Returns the storefront-country override ("storefrontCountryOverrideKey") through the store's
// debug-gated read: none while the store's debug gate is closed, whatever is stored.
std::optional<StorefrontCountryOverride> storefrontCountryOverride(const AppDefaults& defaults);
// Stores the storefront-country override's raw value, or removes the key for none. Not gated.
void setStorefrontCountryOverride(AppDefaults& defaults, std::optional<StorefrontCountryOverride> country);

}  // namespace AppDefaultsExt

// Returns `AppDefaultsExt::storefrontCountryOverride(defaults)` (no build gate).
std::optional<StorefrontCountryOverride> selectedStorefrontCountryOverride(const AppDefaults& defaults);

// Returns the storefront-country override as a country code when debug behaviour is open
// (`isDebugBehaviourEnabled()`) and the store's debug gate is open; otherwise none. In other builds
// the store is not read.
std::optional<StorefrontCountryCode> storefrontCountryOverride(const AppDefaults& defaults);

}  // namespace VurizEnvironment
