// ProcessInfo: facts about the running process — environment variables, the operating-system
// version the code believes it runs on, and the processor count.
//
// Environment variables are read afresh on every call (never cached), under a lock shared with
// `ScopedEnvironmentVariable`, so tests can change them for a scope. The operating-system version
// is 26.0.0 unless the environment variable VURIZ_OS_VERSION ("17", "17.4" or "17.4.1") or a test
// override (`ScopedOperatingSystemVersion`) says otherwise, so both sides of version checks can run
// on Linux. All members are thread-safe.
//
//   if (ProcessInfo::processInfo().isOperatingSystemAtLeast(18, 0, 0)) { ... }
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
    friend auto operator<=>(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

class ProcessInfo {
public:
    // The version reported when neither a test override nor VURIZ_OS_VERSION is set.
    static constexpr OperatingSystemVersion defaultOperatingSystemVersion{26, 0, 0};
    // The environment variable that sets the reported operating-system version.
    static constexpr std::string_view operatingSystemVersionVariable = "VURIZ_OS_VERSION";

    // Returns the process-wide instance.
    static ProcessInfo& processInfo();

    // Returns the value of environment variable `name`, or none when it is not set.
    std::optional<std::string> environmentValue(std::string_view name) const;
    // Returns every environment variable, sorted by name.
    std::map<std::string, std::string> environment() const;

    // Returns the test override, else VURIZ_OS_VERSION when it parses as "major[.minor[.patch]]",
    // else 26.0.0 (an unparsable variable falls back to the default).
    OperatingSystemVersion operatingSystemVersion() const;
    // Returns whether the reported version is at least the given one.
    bool isOperatingSystemAtLeast(OperatingSystemVersion version) const;
    bool isOperatingSystemAtLeast(int major, int minor = 0, int patch = 0) const {
        return isOperatingSystemAtLeast(OperatingSystemVersion{major, minor, patch});
    }
    // Returns the reported version as text: "26.0", "17.4.1" (a zero patch is left out).
    std::string operatingSystemVersionString() const;

    // Returns the number of processors configured / usable by this process (at least 1).
    int processorCount() const;
    int activeProcessorCount() const;

    // Parses "major", "major.minor" or "major.minor.patch" (digits only); none otherwise.
    static std::optional<OperatingSystemVersion> parseOperatingSystemVersion(std::string_view text);

private:
    ProcessInfo() = default;
    friend class ScopedOperatingSystemVersion;
    friend class ScopedEnvironmentVariable;
};

// Sets (or, with none, unsets) one environment variable for the guard's lifetime, then restores it.
// Meant for tests; guards must be destroyed in reverse order of creation.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, std::optional<std::string> value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Makes `ProcessInfo` report `version` for the guard's lifetime, then restores the previous override.
class ScopedOperatingSystemVersion {
public:
    explicit ScopedOperatingSystemVersion(OperatingSystemVersion version);
    ~ScopedOperatingSystemVersion();
    ScopedOperatingSystemVersion(const ScopedOperatingSystemVersion&) = delete;
    ScopedOperatingSystemVersion& operator=(const ScopedOperatingSystemVersion&) = delete;

private:
    std::optional<OperatingSystemVersion> previous_;
};

}  // namespace Foundation
