#pragma once
// Device, process and file utilities decided the same way everywhere: the screen's size class, the
// device family, the hardware model identifier, whether the process runs under the unit-test runner,
// strict URL creation and a few cache-directory conveniences. Nothing here throws: file-system errors
// are dropped as each function says. The screen and device queries read UIKit's device objects.
//
//     if (VurizFoundation::UIDeviceExt::isSmallScreen()) { ... }
//     auto url = VurizFoundation::URLExt::URL(text);   // none for no text or an invalid one

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"

namespace VurizFoundation {

namespace UIDeviceExt {

// DeviceSize: the size class of the main screen, ordered small < medium < large.
enum class DeviceSize {
    small,   // height up to 667 points
    medium,  // height 668 to 896 points
    large,   // anything taller
};
inline constexpr DeviceSize allDeviceSizes[] = {DeviceSize::small, DeviceSize::medium, DeviceSize::large};

// Returns the size class of a screen `height` points high.
DeviceSize deviceSize(double height);
// Returns the size class of the main screen.
DeviceSize deviceSize();
// Returns whether a screen `height` points high is small (0 to 667 points, both included).
bool isSmallScreen(double height);
// Returns whether the main screen is small.
bool isSmallScreen();
// Returns whether the device's interface idiom is the tablet / phone one.
bool isPad();
bool isPhone();
// Returns the hardware model identifier (the machine field of uname, e.g. "x86_64"), computed once.
const std::string& modelIdentifier();

}  // namespace UIDeviceExt

namespace UnitTestGuard {

// The environment variable whose presence marks a unit-test run.
inline constexpr std::string_view environmentVariable = "XCTestConfigurationFilePath";

// Returns whether the environment has the variable (whatever its value), read afresh on every call.
bool isRunningUnitTests();
// Stops the process with "Fatal error: <message>" under the unit-test runner; returns otherwise.
// `message` is evaluated only when needed.
void failIfRunningUnitTests(const std::function<std::string()>& message);

}  // namespace UnitTestGuard

namespace URLExt {

// Returns the URL of `optionalString`, or none for no text or text that is not a valid URL.
std::optional<Foundation::URL> URL(const std::optional<std::string>& optionalString);
// Returns whether a file or folder exists at the URL's path.
bool fileExists(const Foundation::URL& url);

}  // namespace URLExt

namespace FileManagerExt {

// Returns the user's caches folder: "<system root>/Library/Caches"; none when it, or a folder above it
// up to the root, is there but not the user's own (`FileManager::checkDataFolder`).
std::optional<Foundation::URL> cachesDirectoryURL();

// Returns the folder `named` inside `in`, creating it (with missing parents) when absent and marking
// it excluded from backups unless `includedInBackup`. None without a base, or when `named` is not one
// plain path component (empty, ".", "..", or holding "/" or NUL), so no name can leave the base. When
// creating fails, returns the base itself.
std::optional<Foundation::URL> directory(std::string_view named, const std::optional<Foundation::URL>& in,
                                         bool includedInBackup);

// Marks an existing item as excluded from backups (an extended attribute); failures are ignored.
void excludeFromBackup(const std::optional<Foundation::URL>& url);

// Empties the folder: removes every item below it, keeping the folder; an empty (or unlistable) folder
// is removed itself, as is a plain file at the URL. Symbolic links are removed as links, never
// followed. Failures are ignored. Nothing happens without a URL.
void removeContents(const std::optional<Foundation::URL>& of);

// Removes the item at the URL when something exists there (a link is removed as a link).
void removeItemIfExists(const Foundation::URL& at);

}  // namespace FileManagerExt

}  // namespace VurizFoundation
