// EnvVal: the values that differ between the development, staging and production back ends and
// between the global and the China market.
//
// Addresses are constants (absolute https URLs of a host, no path). Service keys are credentials: they
// are not in the code but in the settings file "ServiceKeys.json" of the resource bundle
// "VurizEnvironment_VurizEnvironment.bundle" in the main bundle, read once on first use; an
// environment variable "VURIZ_SERVICE_KEY_<name>" overrides a single key. A key missing from both is
// the empty text. Keys must never be logged. Thread-safe.
//
//   auto key = EnvVal::analyticsWriteKeyProduction();
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "VurizEnvironment/Market.hpp"

namespace VurizEnvironment::EnvVal {

// API hosts, by environment and market.
inline constexpr std::string_view apiBaseURLDev = "https://api.dev.vuriz.com";
inline constexpr std::string_view apiBaseURLDevChina = "https://api.dev.vuriz.cn";
inline constexpr std::string_view apiBaseURLStaging = "https://api.staging.vuriz.com";
inline constexpr std::string_view apiBaseURLStagingChina = "https://api.staging.vuriz.cn";
inline constexpr std::string_view apiBaseURLProduction = "https://api.vuriz.com";
inline constexpr std::string_view apiBaseURLProductionChina = "https://api.vuriz.cn";

// Hosts of the embedded web pages, by environment and market.
inline constexpr std::string_view embeddedBaseURLDev = "https://embed.dev.vuriz.com";
inline constexpr std::string_view embeddedBaseURLDevChina = "https://embed.dev.vuriz.cn";
inline constexpr std::string_view embeddedBaseURLStaging = "https://embed.staging.vuriz.com";
inline constexpr std::string_view embeddedBaseURLStagingChina = "https://embed.staging.vuriz.cn";
inline constexpr std::string_view embeddedBaseURLProduction = "https://embed.vuriz.com";
inline constexpr std::string_view embeddedBaseURLProductionChina = "https://embed.vuriz.cn";

// Analytics write keys (there is none for dev in the China market; staging China's is empty).
std::string analyticsWriteKeyDev();
std::string analyticsWriteKeyStaging();
std::string analyticsWriteKeyStagingChina();
std::string analyticsWriteKeyProduction();
std::string analyticsWriteKeyProductionChina();

// Push-messaging keys: dev, and the one shared by staging and production.
std::string pushMessagingApiKeyDev();
std::string pushMessagingApiKey();

// Returns the support address of a market.
std::string_view supportEmail(Market market);

// Values only the main app reads. Its credential-like values (messaging site ids, social-login ids
// and secrets, SDK keys and identifiers, hexadecimal, numeric and letter keys, shared UUIDs, long keys,
// the publishable key, the opaque signing values) are service keys: read them with `serviceKey`.
inline constexpr std::string_view webAppBaseURLDev = "https://app.dev.vuriz.com";
inline constexpr std::string_view webAppBaseURLStaging = "https://app.staging.vuriz.com";
inline constexpr std::string_view webAppBaseURLProduction = "https://app.vuriz.com";
inline constexpr std::string_view developmentTunnelURL = "https://vuriz-dev.tunnelhub.io";
inline constexpr std::string_view socialLoginCallbackSchemeDev = "navertovikdev";
inline constexpr std::string_view socialLoginCallbackSchemeStaging = "navertovikstaging";
inline constexpr std::string_view socialLoginCallbackSchemeProduction = "navertovikprod";
inline constexpr std::string_view emptyConfigurationValue = "";

// Returns the service key `name` (its environment variable, else the settings file), or none.
std::optional<std::string> serviceKey(std::string_view name);

// The resource bundle and file that hold the service keys.
inline constexpr std::string_view serviceKeysBundleName = "VurizEnvironment_VurizEnvironment.bundle";
inline constexpr std::string_view serviceKeysFileName = "ServiceKeys.json";
// The prefix of the environment variables that override one key each.
inline constexpr std::string_view serviceKeyVariablePrefix = "VURIZ_SERVICE_KEY_";

namespace detail {

// Forgets the keys read, so the next read loads them again.
void reloadServiceKeysForTesting();

// Returns the keys of the settings file's text: the members of a JSON object whose values are text;
// nothing for any other text.
std::map<std::string, std::string, std::less<>> parseServiceKeys(std::string_view text);

}  // namespace detail

}  // namespace VurizEnvironment::EnvVal
