// MarketDefaults: the few operations of the app's typed settings store that this module uses, and
// the debug overrides and stored markets kept in it.
//
// The store is the program's settings store (standard defaults plus the shared app-group suite);
// its owner adapts it to this interface. Reads give text or nothing; writing nothing removes the
// key; a write to the app-group scope is dropped when the program has no app-group store.
// `debugString` answers nothing, without reading, while the store's debug switch is off.
// Text that is not one of the listed raw values reads as no value; nothing is logged or rewritten.
//
//   auto market = VurizEnvironment::marketOverride(defaults);   // honoured in every build
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VurizEnvironment/Market.hpp"
#include "VurizEnvironment/StorefrontCountryCode.hpp"

namespace VurizEnvironment {

// Which store a key lives in.
enum class DefaultsScope {
    global,    // the program's standard defaults
    appGroup,  // the suite shared with the main app, named by `appGroupIdentifier()`
};

class MarketDefaults {
public:
    virtual ~MarketDefaults() = default;

    // Returns the text stored under `key`, or none (absent key, other kind of value, no store).
    virtual std::optional<std::string> string(std::string_view key, DefaultsScope scope) const = 0;
    // Returns `string(key, scope)` while the store's debug switch is on; otherwise none, unread.
    virtual std::optional<std::string> debugString(std::string_view key, DefaultsScope scope) const = 0;
    // Stores `value` under `key`, or removes the key when `value` is none.
    virtual void setString(const std::optional<std::string>& value, std::string_view key, DefaultsScope scope) = 0;
};

// Keys of the overrides (standard defaults) and of the stored markets (app-group suite).
inline constexpr std::string_view marketOverrideKey = "marketOverrideKey";
inline constexpr std::string_view storefrontCountryOverrideKey = "storefrontCountryOverrideKey";
inline constexpr std::string_view lastResolvedMarketKey = "lastResolvedMarketKey";
inline constexpr std::string_view lastResolvedStorefrontMarketKey = "lastResolvedStorefrontMarketKey";

// Returns the market override ("marketOverrideKey"); honoured in every build.
std::optional<Market> marketOverride(const MarketDefaults& defaults);
// Stores the market override's raw value, or removes the key for none.
void setMarketOverride(MarketDefaults& defaults, std::optional<Market> market);

// Returns the stored storefront-country override through the store's debug switch (no build gate).
std::optional<StorefrontCountryOverride> selectedStorefrontCountryOverride(const MarketDefaults& defaults);
// Stores the storefront-country override's raw value, or removes the key for none. Not gated.
void setStorefrontCountryOverride(MarketDefaults& defaults, std::optional<StorefrontCountryOverride> country);

// Returns the storefront-country override as a country code when debug behaviour is open
// (`isDebugBehaviourEnabled()`) and the store's debug switch is on; otherwise none. In other builds
// the store is not read.
std::optional<StorefrontCountryCode> storefrontCountryOverride(const MarketDefaults& defaults);

}  // namespace VurizEnvironment
