/*
 * Answers questions about the running process: its environment, operating system version and
 * processor counts. Environment access goes through one mutex and the version override through
 * another. A version query looks at the override first, then at an environment variable, then
 * falls back to a default. The two scoped types save the current state when built and put it back
 * when destroyed, so overlapping ones must be destroyed in reverse order of construction.
 */
#include "Foundation/ProcessInfo.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace Foundation {
namespace {

// Guards every read and write of the process environment done through this file.
std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Guards versionOverride(). It is never held together with environmentMutex() here, so the two
// need no locking order.
std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until a ScopedOperatingSystemVersion fills it. It is handed out by reference, so callers
// hold overrideMutex() for as long as they use it.
std::optional<OperatingSystemVersion>& versionOverride() {
    static std::optional<OperatingSystemVersion> value;
    return value;
}

// The caller holds environmentMutex(). The text is copied because a later setenv may invalidate
// the pointer from getenv. An unset variable gives nullopt, a variable set to nothing gives an
// empty string.
std::optional<std::string> readVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The caller holds environmentMutex(). A nullopt removes the variable, so a restore can bring back
// "not set" as distinct from "empty".
void writeVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

std::optional<int> parseComponent(std::string_view text) {
    // Six digits at most keep the value within 999999, which fits an int.
    if (text.empty() || text.size() > 6) return std::nullopt;
    for (const char c : text) {
        // Refuses a sign too: from_chars alone would accept a leading '-'.
        if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ProcessInfo& ProcessInfo::processInfo() {
    static ProcessInfo instance;
    return instance;
}

std::optional<std::string> ProcessInfo::environmentValue(std::string_view name) const {
    std::lock_guard lock(environmentMutex());
    return readVariable(std::string(name));
}

std::map<std::string, std::string> ProcessInfo::environment() const {
    std::lock_guard lock(environmentMutex());
    std::map<std::string, std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        // Splitting at the first '=' turns "A=b=c" into "A" and "b=c". If a name occurs twice,
        // emplace keeps the first entry.
        result.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return result;
}

// Takes one to three dot-separated numbers; fields not given keep their initial values. "14.2"
// sets major 14 and minor 2, while "14." is refused for its empty last component.
std::optional<OperatingSystemVersion> ProcessInfo::parseOperatingSystemVersion(std::string_view text) {
    OperatingSystemVersion version;
    int* fields[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
    std::size_t count = 0;
    while (true) {
        const auto dot = text.find('.');
        if (count == 3) return std::nullopt;
        const auto value = parseComponent(text.substr(0, dot));
        if (!value) return std::nullopt;
        *fields[count++] = *value;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return version;
}

OperatingSystemVersion ProcessInfo::operatingSystemVersion() const {
    {
        // The lock ends with this block, before environmentValue() takes the other mutex.
        std::lock_guard lock(overrideMutex());
        if (versionOverride()) return *versionOverride();
    }
    if (const auto text = environmentValue(operatingSystemVersionVariable)) {
        // Text that does not parse is passed over in favour of the default.
        if (const auto version = parseOperatingSystemVersion(*text)) return *version;
    }
    return defaultOperatingSystemVersion;
}

bool ProcessInfo::isOperatingSystemAtLeast(OperatingSystemVersion version) const {
    return operatingSystemVersion() >= version;
}

std::string ProcessInfo::operatingSystemVersionString() const {
    const auto version = operatingSystemVersion();
    std::string text = std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
    // A zero patch is left out: 14.2.0 prints as "14.2", 14.2.1 as "14.2.1".
    if (version.patchVersion != 0) text += "." + std::to_string(version.patchVersion);
    return text;
}

int ProcessInfo::processorCount() const {
    // Counts configured processors, including ones that are offline. sysconf gives -1 on failure,
    // which becomes 1.
    const long count = ::sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<int>(count) : 1;
}

int ProcessInfo::activeProcessorCount() const {
    // The library returns 0 when the count is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, std::optional<std::string> value)
    : name_(std::move(name)) {
    // One lock covers both the read and the write, so no other user of this mutex can change the
    // variable between them.
    std::lock_guard lock(environmentMutex());
    previous_ = readVariable(name_);
    writeVariable(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    std::lock_guard lock(environmentMutex());
    writeVariable(name_, previous_);
}

ScopedOperatingSystemVersion::ScopedOperatingSystemVersion(OperatingSystemVersion version) {
    std::lock_guard lock(overrideMutex());
    // Saving the earlier override, which may be empty, lets these objects nest.
    previous_ = versionOverride();
    versionOverride() = version;
}

ScopedOperatingSystemVersion::~ScopedOperatingSystemVersion() {
    std::lock_guard lock(overrideMutex());
    versionOverride() = previous_;
}

}  // namespace Foundation
