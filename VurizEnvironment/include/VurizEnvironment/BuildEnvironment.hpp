// The build environment of the running program: its flags, environment, configuration and app group.
//
// Everything here is derived once per process from the flags the program registers
// (VurizMainAppValues.hpp) and never changes afterwards. When no provider is registered, a design
// preview ("XCODE_RUNNING_FOR_PREVIEWS" = "1") or a test program (one whose main called
// `registerTestRun`, declared for the test programs alone in VurizEnvironment/testing/TestRun.hpp) gets
// all four flags false; any other program stops with "Main app values not provided in current target".
// All functions are thread-safe and callable from any thread.
//
//   if (VurizEnvironment::currentEnvironment() == VurizEnvironment::Environment::dev) { ... }
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/RawValue.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"

namespace VurizEnvironment {

// The back end the build talks to.
enum class Environment {
    dev,         // "dev": the development back end
    staging,     // "staging": the staging back end
    production,  // "production": the production back end
};

// How the build was compiled.
enum class Configuration {
    debug,    // "debug"
    release,  // "release"
};

std::span<const Foundation::RawValueEntry<Environment>> rawValueTable(Environment);
std::span<const Foundation::RawValueEntry<Configuration>> rawValueTable(Configuration);

// Returns the emoji, a blank, the capitalised raw value, a blank and the emoji again ("💚 Dev 💚").
std::string displayName(Environment environment);
// Returns the display name of a configuration ("🐞 Debug 🐞", "🦋 Release 🦋").
std::string displayName(Configuration configuration);

// Returns the flags of the program, read once per process (see the file comment).
VurizMainAppValues mainAppValues();

// Return the four flags, each a copy of the matching field of `mainAppValues()`.
bool isDevBuild();
bool isStagingBuild();
bool isProductionBuild();
bool isDebugBuild();

// Returns whether debug-only behaviour is open: any of `isDevBuild`, `isStagingBuild`,
// `isDebugBuild`.
bool isDebugBehaviourEnabled();

// Returns true when the environment variable "XCODE_RUNNING_FOR_PREVIEWS" is exactly "1" (read afresh).
bool isRunningForPreviews();

// Returns `dev` when `isDevBuild`, else `staging` when `isStagingBuild`, else `production`.
Environment currentEnvironment();
// Returns `debug` when `isDebugBuild`, else `release`.
Configuration configuration();

// The fixed base of the app-group identifier. The shared app-group container is opened with it.
inline constexpr std::string_view appGroupBaseIdentifier = "group.com.vuriz";

// Returns the app-group identifier for a bundle identifier and an environment: the base, then
// ".qa" when a "."-separated piece of `bundleIdentifier` is exactly "qa", then ".dev" / ".staging"
// (nothing for production). This is the suite name of the shared defaults.
std::string appGroupIdentifier(const std::optional<std::string>& bundleIdentifier, Environment environment);

// Returns `appGroupIdentifier(main bundle identifier, currentEnvironment())`: the suite name of the
// shared defaults of this program (computed on every call).
std::string appGroupIdentifier();

namespace detail {

// The inputs of the one-time read of the flags.
struct MainAppValuesSources {
    VurizMainAppValuesProviding provider = nullptr;  // the registered provider, if any
    bool isRunningForPreviews = false;
    bool isTestRun = false;
};

// Returns the flags the sources give: the provider's; else all false for a preview or a test run;
// else stops the process with "Main app values not provided in current target".
VurizMainAppValues resolveMainAppValues(const MainAppValuesSources& sources);

// Returns whether the program registered itself as a test program (`registerTestRun`).
bool isTestRun();

// Forgets the flags read and the registered provider, so a test can read them again. A test
// program stays one.
void resetMainAppValuesForTesting();

}  // namespace detail

}  // namespace VurizEnvironment
