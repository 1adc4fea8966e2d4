/*
 * Keeps the last seen app version and build in the global defaults and derives from them whether a
 * launch is an install, an update or neither. loadState reads the old values, event compares them
 * with the current ones, and store writes the current ones, so a caller has to load before it
 * stores.
 */
#include "VurizAnalytics/SegmentLifecycleProvider.hpp"

#include <cmath>

#include "Foundation/Description.h"

namespace VurizAnalytics::SegmentLifecycleProvider {
namespace {

using VurizFoundation::DefaultsScope;

// A stored value of another type counts as missing, which is why loadState reads the legacy build
// separately as a number.
std::optional<std::string> storedText(const VurizFoundation::AppDefaults& appDefaults, const char* key) {
    const auto stored = appDefaults.object(key, DefaultsScope::global);
    if (!stored) return std::nullopt;
    if (const auto* text = stored->asString()) return *text;
    return std::nullopt;
}

void storeText(const std::optional<std::string>& value, const char* key, VurizFoundation::AppDefaults& appDefaults) {
    // An absent value removes the key instead of storing empty text, so the next read reports it
    // as missing.
    if (!value) {
        appDefaults.removeValue(key, DefaultsScope::global);
        return;
    }
    appDefaults.set(Foundation::PlistValue::string(*value), key, DefaultsScope::global);
}

// Returns the text of a stored number (an integer as its digits, a real as its description).
std::optional<std::string> numberText(const Foundation::PlistValue& stored) {
    if (const auto* integer = stored.asInteger()) return std::to_string(*integer);
    if (const auto* real = stored.asReal()) {
        // Whole reals are written like integers, so 42.0 gives "42" and can match a build text,
        // while 4.5 takes the description path. The limit lies just below the largest 64-bit
        // integer, about 9.22e18, so the cast stays in range.
        if (std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.2e18) {
            return std::to_string(static_cast<std::int64_t>(*real));
        }
        return Foundation::description(*real);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> lifecycleVersion(const VurizFoundation::AppDefaults& appDefaults) {
    return storedText(appDefaults, versionKey);
}

std::optional<std::string> lifecycleBuild(const VurizFoundation::AppDefaults& appDefaults) {
    return storedText(appDefaults, buildKey);
}

LifecycleState loadState(const VurizFoundation::AppDefaults& appDefaults) {
    LifecycleState state{lifecycleVersion(appDefaults), lifecycleBuild(appDefaults)};
    // The legacy number is consulted only when no text build is stored. It supplies no version, so
    // the state can hold a build without one.
    if (state.previousBuild) return state;
    if (const auto legacy = appDefaults.object(legacyBuildKey, DefaultsScope::global))
        state.previousBuild = numberText(*legacy);
    return state;
}

// The build alone decides. No previous build means an install; "41" against "42" means an update;
// equal builds give nothing, even if the version differs. An unknown previous version is reported
// as empty text.
std::optional<Event> event(const LifecycleState& state, const std::string& version, const std::string& build) {
    if (!state.previousBuild) return Event::installed(version, build);
    if (*state.previousBuild == build) return std::nullopt;
    return Event::updated(version, build, state.previousVersion.value_or(""), *state.previousBuild);
}

// Both values are always written, even when empty, and an empty stored build still counts as a
// previous build in event().
void store(const std::string& version, const std::string& build, VurizFoundation::AppDefaults& appDefaults) {
    storeVersion(version, appDefaults);
    storeBuild(build, appDefaults);
}

void storeVersion(const std::optional<std::string>& version, VurizFoundation::AppDefaults& appDefaults) {
    storeText(version, versionKey, appDefaults);
}

void storeBuild(const std::optional<std::string>& build, VurizFoundation::AppDefaults& appDefaults) {
    storeText(build, buildKey, appDefaults);
}

}  // namespace VurizAnalytics::SegmentLifecycleProvider
