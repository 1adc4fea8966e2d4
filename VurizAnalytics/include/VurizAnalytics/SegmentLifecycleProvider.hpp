// SegmentLifecycleProvider: the app version and build remembered from the previous launch, and
// whether this launch is an install, an update or neither.
//
// The values live in the global scope of the standard defaults under the keys an earlier analytics
// library used, so installs it tracked are recognised: the version under "SEGVersionKey", the build
// under "SEGBuildKeyV2" (texts), and, read only, an older build under "SEGBuildKey" that counts only
// when it holds a number. Pure functions over an `AppDefaults`; thread-safe when the store is.
//
//   auto state = SegmentLifecycleProvider::loadState(*defaults);
//   if (auto event = SegmentLifecycleProvider::event(state, "3.2", "812")) ...
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "VurizFoundation/AppDefaults.h"

namespace VurizAnalytics::SegmentLifecycleProvider {

inline constexpr const char* versionKey = "SEGVersionKey";
inline constexpr const char* buildKey = "SEGBuildKeyV2";
inline constexpr const char* legacyBuildKey = "SEGBuildKey";

// The version and build remembered from the previous launch.
struct LifecycleState {
    std::optional<std::string> previousVersion;
    std::optional<std::string> previousBuild;

    friend bool operator==(const LifecycleState&, const LifecycleState&) = default;
};

// What a launch is: a first install or an update from another build.
class Event {
public:
    struct Installed {
        std::string version;
        std::string build;
        friend bool operator==(const Installed&, const Installed&) = default;
    };
    struct Updated {
        std::string version;
        std::string build;
        std::string previousVersion;
        std::string previousBuild;
        friend bool operator==(const Updated&, const Updated&) = default;
    };

    static Event installed(std::string version, std::string build) {
        return Event(Installed{std::move(version), std::move(build)});
    }
    static Event updated(std::string version, std::string build, std::string previousVersion,
                         std::string previousBuild) {
        return Event(
            Updated{std::move(version), std::move(build), std::move(previousVersion), std::move(previousBuild)});
    }

    bool isInstalled() const { return std::holds_alternative<Installed>(value_); }
    bool isUpdated() const { return std::holds_alternative<Updated>(value_); }
    const Installed* asInstalled() const { return std::get_if<Installed>(&value_); }
    const Updated* asUpdated() const { return std::get_if<Updated>(&value_); }

    friend bool operator==(const Event&, const Event&) = default;

private:
    explicit Event(std::variant<Installed, Updated> value) : value_(std::move(value)) {}
    std::variant<Installed, Updated> value_;
};

// Returns the remembered version (text under `versionKey`) of a store; none when absent or not text.
std::optional<std::string> lifecycleVersion(const VurizFoundation::AppDefaults& appDefaults);
// Returns the remembered build (text under `buildKey`); none when absent or not text.
std::optional<std::string> lifecycleBuild(const VurizFoundation::AppDefaults& appDefaults);

// Returns the remembered state; without a build under `buildKey`, a number under `legacyBuildKey`
// gives the build as its text ("42").
LifecycleState loadState(const VurizFoundation::AppDefaults& appDefaults);
// Returns `installed` without a previous build, nothing when the build is unchanged, else `updated`
// (previous version "" when none is remembered).
std::optional<Event> event(const LifecycleState& state, const std::string& version, const std::string& build);
// Stores the version, then the build.
void store(const std::string& version, const std::string& build, VurizFoundation::AppDefaults& appDefaults);
// Stores one value; none removes it.
void storeVersion(const std::optional<std::string>& version, VurizFoundation::AppDefaults& appDefaults);
void storeBuild(const std::optional<std::string>& build, VurizFoundation::AppDefaults& appDefaults);

}  // namespace VurizAnalytics::SegmentLifecycleProvider
