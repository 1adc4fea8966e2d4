#pragma once
// AppStaticData: facts about the running build and device that do not change while the process lives:
// bundle identifier, marketing version, build number, system name and version, the source-control
// commit of the build and the hardware model. Built on the main thread by `current()` (calling it from
// another thread stops the process); the value is immutable and may go to any thread.
//
//     auto data = VurizFoundation::AppStaticData::current();
//     data.versionAndBuild;   // "v5.2 (1034)"

#include <optional>
#include <string>

namespace VurizFoundation {

struct AppStaticData {
    // The identifier used when the main bundle has none: the main app's own identifier.
    static constexpr const char* fallbackBundleId = "com.vuriz.app";

    std::string bundleId;
    std::optional<std::string> versionString;    // "CFBundleShortVersionString" when a string
    std::optional<std::string> buildString;      // "CFBundleVersion" when a string
    std::optional<std::string> versionAndBuild;  // "v<version> (<build>)" when both are present
    std::string systemName;
    std::string systemVersion;
    std::string systemNameAndVersion;           // "<name> <version>"
    std::optional<std::string> buildCommitSHA;  // "BuildCommitSHA" cut to its first 7 characters
    std::string deviceModelIdentifier;

    // Returns the facts of the running process. Must be called on the main thread.
    static AppStaticData current();

    friend bool operator==(const AppStaticData&, const AppStaticData&) = default;
};

}  // namespace VurizFoundation
