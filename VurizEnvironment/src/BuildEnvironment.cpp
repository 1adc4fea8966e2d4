/*
 * Answers which back end and configuration the program was built for, and derives the app-group
 * identifier from that. The flags are resolved once under a lock and then served from a cached
 * copy. Every build question, from `isDevBuild` to `configuration`, goes through `mainAppValues`,
 * so any of them can be the first read that closes registration. A provider therefore has to be
 * registered before the first such question.
 */
#include "VurizEnvironment/BuildEnvironment.hpp"

#include <atomic>
#include <mutex>

#include "Foundation/Bundle.h"
#include "Foundation/FatalError.h"
#include "Foundation/ProcessInfo.h"

// The test programs' switch, declared for them alone.
#include "../testing/TestRun.hpp"

namespace VurizEnvironment {
namespace {

constexpr Foundation::RawValueEntry<Environment> environmentRawValues[] = {
    {Environment::dev, "dev"},
    {Environment::staging, "staging"},
    {Environment::production, "production"},
};
constexpr Foundation::RawValueEntry<Configuration> configurationRawValues[] = {
    {Configuration::debug, "debug"},
    {Configuration::release, "release"},
};

// Raises only a first letter in a-z and puts the emoji on both sides: "dev" with "💚" gives "💚 Dev
// 💚".
std::string decorated(std::string_view emoji, std::string_view raw) {
    std::string name(raw);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    std::string result;
    result.append(emoji).append(" ").append(name).append(" ").append(emoji);
    return result;
}

// The one-time read of the flags. `ready` lets readers skip the lock once the flags are known.
// `testRun` is what the program said of itself (`registerTestRun`); a reset for a test keeps it.
struct FlagsState {
    std::mutex mutex;
    std::atomic<bool> ready{false};
    VurizMainAppValues values;
    VurizMainAppValuesProviding provider = nullptr;
    std::atomic<bool> testRun{false};
};

// A function-local static is built on first call, so registration also works from another file's
// static initialiser.
FlagsState& flagsState() {
    static FlagsState state;
    return state;
}

std::optional<std::string> mainBundleIdentifier() {
    const auto bundle = Foundation::Bundle::main();
    if (!bundle) return std::nullopt;
    return bundle->bundleIdentifier();
}

}  // namespace

// The argument only selects the overload; its value is not used.
std::span<const Foundation::RawValueEntry<Environment>> rawValueTable(Environment) { return environmentRawValues; }
std::span<const Foundation::RawValueEntry<Configuration>> rawValueTable(Configuration) {
    return configurationRawValues;
}

std::string displayName(Environment environment) {
    switch (environment) {
        case Environment::dev:
            return decorated("💚", "dev");
        case Environment::staging:
            return decorated("💛", "staging");
        case Environment::production:
            return decorated("🛑", "production");
    }
    return {};
}

std::string displayName(Configuration configuration) {
    switch (configuration) {
        case Configuration::debug:
            return decorated("🐞", "debug");
        case Configuration::release:
            return decorated("🦋", "release");
    }
    return {};
}

bool registerMainAppValuesProvider(VurizMainAppValuesProviding provider) {
    auto& state = flagsState();
    // Holding the lock keeps a registration from slipping in while `mainAppValues` is resolving.
    // Until the first read a later registration replaces an earlier one.
    std::lock_guard lock(state.mutex);
    if (state.ready.load(std::memory_order_relaxed)) return false;
    state.provider = provider;
    return true;
}

void registerTestRun() { flagsState().testRun.store(true, std::memory_order_relaxed); }

VurizMainAppValues mainAppValues() {
    auto& state = flagsState();
    // The acquire load pairs with the release store below: a thread that sees `ready` set also
    // sees the finished `values`, which it reads without the lock.
    if (state.ready.load(std::memory_order_acquire)) return state.values;
    std::lock_guard lock(state.mutex);
    // Checked again because two threads can both miss the fast path; the second finds the flags
    // set and does not call the provider again.
    if (!state.ready.load(std::memory_order_relaxed)) {
        // The provider runs while the mutex is held, and the mutex is not recursive. A provider
        // must not ask for the build flags or register another provider.
        state.values = detail::resolveMainAppValues({
            .provider = state.provider,
            .isRunningForPreviews = isRunningForPreviews(),
            .isTestRun = detail::isTestRun(),
        });
        state.ready.store(true, std::memory_order_release);
    }
    return state.values;
}

bool isDevBuild() { return mainAppValues().isDev; }
bool isStagingBuild() { return mainAppValues().isStaging; }
bool isProductionBuild() { return mainAppValues().isProduction; }
bool isDebugBuild() { return mainAppValues().isDebug; }

bool isDebugBehaviourEnabled() { return isDebugBuild() || isDevBuild() || isStagingBuild(); }

bool isRunningForPreviews() {
    return Foundation::ProcessInfo::processInfo().environmentValue("XCODE_RUNNING_FOR_PREVIEWS") == "1";
}

// Dev wins over staging, and production is the fallback: dev and staging both set give dev, no
// flag set gives production. `isProduction` is not consulted.
Environment currentEnvironment() {
    if (isDevBuild()) return Environment::dev;
    if (isStagingBuild()) return Environment::staging;
    return Environment::production;
}

Configuration configuration() { return isDebugBuild() ? Configuration::debug : Configuration::release; }

// Appends ".qa" first and the environment second, so "a.qa.b" in staging gives the base identifier
// plus ".qa.staging". Production adds nothing, and no bundle identifier means no ".qa".
std::string appGroupIdentifier(const std::optional<std::string>& bundleIdentifier, Environment environment) {
    std::string identifier(appGroupBaseIdentifier);
    if (bundleIdentifier) {
        std::string_view rest = *bundleIdentifier;
        bool hasQAPiece = false;
        // Compares whole dot-separated pieces, case-sensitively: "a.qatest.b" has the pieces "a",
        // "qatest" and "b" and does not match.
        while (!hasQAPiece) {
            const auto dot = rest.find('.');
            hasQAPiece = rest.substr(0, dot) == "qa";
            // Leaves after the last piece has been compared. Without this, `npos + 1` would wrap
            // to 0, `rest` would stay the same and the loop would not end.
            if (dot == std::string_view::npos) break;
            rest.remove_prefix(dot + 1);
        }
        if (hasQAPiece) identifier += ".qa";
    }
    switch (environment) {
        case Environment::dev:
            identifier += ".dev";
            break;
        case Environment::staging:
            identifier += ".staging";
            break;
        case Environment::production:
            break;
    }
    return identifier;
}

std::string appGroupIdentifier() { return appGroupIdentifier(mainBundleIdentifier(), currentEnvironment()); }

namespace detail {

// A registered provider wins even in previews and test runs. Without one, those two get all flags
// false, which reads as a production release build; any other program stops with a fatal error.
VurizMainAppValues resolveMainAppValues(const MainAppValuesSources& sources) {
    if (sources.provider != nullptr) return sources.provider();
    if (sources.isRunningForPreviews || sources.isTestRun) return VurizMainAppValues{};
    Foundation::fatalError("Main app values not provided in current target");
}

bool isTestRun() { return flagsState().testRun.load(std::memory_order_relaxed); }

// Clears the provider too, so a new one must be registered after the reset, not before. Readers on
// the lock-free path may still be copying `values`, so no other thread may read the flags
// meanwhile.
void resetMainAppValuesForTesting() {
    auto& state = flagsState();
    std::lock_guard lock(state.mutex);
    state.ready.store(false, std::memory_order_release);
    state.values = {};
    state.provider = nullptr;
}

}  // namespace detail

}  // namespace VurizEnvironment
