/*
 * Looks up service keys by name, from a JSON settings file overlaid with environment variables.
 * The first `serviceKey` call loads both into one map, and later calls read that map, so changes
 * to the file or the environment go unseen until a reset. The named accessors go through `key`,
 * which turns a missing key into empty text; a caller that must tell the two apart uses
 * `serviceKey`.
 */
#include "VurizEnvironment/EnvVal.hpp"

#include <iterator>
#include <map>
#include <vector>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/URL.h"
#include "VurizLocalization/BundleExt.h"

namespace VurizEnvironment::EnvVal {
namespace {

// Names whose variables are looked up even when the file lacks them. A name in neither this list
// nor the file cannot be supplied through the environment.
constexpr std::string_view keyNames[] = {
    "analyticsWriteKeyDev",
    "analyticsWriteKeyStaging",
    "analyticsWriteKeyStagingChina",
    "analyticsWriteKeyProduction",
    "analyticsWriteKeyProductionChina",
    "pushMessagingApiKeyDev",
    "pushMessagingApiKey",
    "analyticsWriteKeyDevChina",
    "analyticsCollectorHostDevChina",
    "analyticsCollectorHostStagingChina",
    "analyticsCollectorHostProductionChina",
};

struct ServiceKeys {
    std::mutex mutex;
    // None means not loaded yet. An empty map is a finished load that found no keys, and it is not
    // retried. `std::less<>` lets `find` take a `string_view` without building a string.
    std::optional<std::map<std::string, std::string, std::less<>>> values;
};

ServiceKeys& serviceKeys() {
    static ServiceKeys keys;
    return keys;
}

// Returns the settings file: in the resource bundle inside the program's own bundle, else (an app
// extension) in the one of the host application, two folders above the ".appex".
std::optional<std::string> serviceKeysPath() {
    const auto main = Foundation::Bundle::main();
    if (!main) return std::nullopt;
    if (auto path = main->pathForResource(serviceKeysFileName, std::nullopt, serviceKeysBundleName)) return path;
    // The host lookup gets the bundle's name without its ending; a name without ".bundle" stays
    // whole, as `rfind` then gives `npos`.
    const std::string_view bundleName = serviceKeysBundleName.substr(0, serviceKeysBundleName.rfind(".bundle"));
    if (const auto host = VurizLocalization::BundleExt::hostAppResourceBundle(bundleName, main->bundleURL())) {
        return host->pathForResource(serviceKeysFileName, std::nullopt);
    }
    return std::nullopt;
}

// The file is read first and the variables are written over it, so a variable wins over the file's
// value for the same name. A missing file leaves the variables as the only source.
std::map<std::string, std::string, std::less<>> load() {
    std::map<std::string, std::string, std::less<>> values;
    {
        const auto path = serviceKeysPath();
        const auto text = path ? Foundation::FileManager::defaultManager().contents(*path) : std::nullopt;
        if (text) values = detail::parseServiceKeys(*text);
    }
    std::vector<std::string> names(std::begin(keyNames), std::end(keyNames));
    // Adds the file's own names so that they can be overridden too. A name in both lists is merely
    // looked up twice.
    for (const auto& entry : values) names.push_back(entry.first);
    const auto& process = Foundation::ProcessInfo::processInfo();
    for (const auto& name : names) {
        if (auto value = process.environmentValue(std::string(serviceKeyVariablePrefix) + name)) {
            values[name] = std::move(*value);
        }
    }
    return values;
}

std::string key(std::string_view name) { return serviceKey(name).value_or(""); }

}  // namespace

std::string analyticsWriteKeyDev() { return key("analyticsWriteKeyDev"); }
std::string analyticsWriteKeyStaging() { return key("analyticsWriteKeyStaging"); }
std::string analyticsWriteKeyStagingChina() { return key("analyticsWriteKeyStagingChina"); }
std::string analyticsWriteKeyProduction() { return key("analyticsWriteKeyProduction"); }
std::string analyticsWriteKeyProductionChina() { return key("analyticsWriteKeyProductionChina"); }
std::string pushMessagingApiKeyDev() { return key("pushMessagingApiKeyDev"); }
std::string pushMessagingApiKey() { return key("pushMessagingApiKey"); }

std::string_view supportEmail(Market market) {
    return market == Market::china ? "china.feedback@vuriz.com" : "support@vuriz.com";
}

std::optional<std::string> serviceKey(std::string_view name) {
    auto& keys = serviceKeys();
    // Held during the load as well, so concurrent first callers wait for one load instead of each
    // starting their own. The value is returned as a copy, so nothing refers into the map once the
    // lock is released.
    std::lock_guard lock(keys.mutex);
    if (!keys.values) keys.values = load();
    const auto found = keys.values->find(name);
    if (found == keys.values->end()) return std::nullopt;
    return found->second;
}

namespace detail {

std::map<std::string, std::string, std::less<>> parseServiceKeys(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    // The `false` turns off exceptions: malformed text gives a discarded value, which is not an
    // object, so the result is an empty map.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_object()) {
        for (const auto& [name, value] : document.items()) {
            // Other kinds of value are skipped without failing the rest: {"a": "x", "b": 3} gives
            // only "a".
            if (value.is_string()) values[name] = value.get<std::string>();
        }
    }
    return values;
}

void reloadServiceKeysForTesting() {
    auto& keys = serviceKeys();
    std::lock_guard lock(keys.mutex);
    // Resets the optional instead of clearing the map, since an empty map would count as loaded;
    // the next `serviceKey` call loads again.
    keys.values.reset();
}

}  // namespace detail

}  // namespace VurizEnvironment::EnvVal
