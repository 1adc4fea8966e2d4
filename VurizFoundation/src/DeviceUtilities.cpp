/*
 * Answers questions about the device and the process, and manages folders and files on disk.
 * Screen height maps to a size class, the model name is read once, and an environment variable
 * marks a unit test run. The folder helpers chain: the caches URL can be the parent given to
 * directory(), which may mark the folder as excluded from backup. The removal helpers act on a
 * link itself and report no errors.
 */
#include "VurizFoundation/DeviceUtilities.h"

#include <sys/utsname.h>
#include <sys/xattr.h>

#include <filesystem>
#include <vector>

#include "Foundation/FatalError.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIDevice.h"

namespace VurizFoundation {

namespace fs = std::filesystem;

namespace UIDeviceExt {

// The upper limits are inclusive: 667 is small, 668 and 896 are medium, 897 is large.
DeviceSize deviceSize(double height) {
    if (height >= 0 && height <= 667) return DeviceSize::small;
    if (height >= 668 && height <= 896) return DeviceSize::medium;
    return DeviceSize::large;
}

DeviceSize deviceSize() { return deviceSize(UIKit::UIScreen::main().bounds().size.height); }

bool isSmallScreen(double height) { return height >= 0 && height <= 667; }

bool isSmallScreen() { return isSmallScreen(UIKit::UIScreen::main().bounds().size.height); }

bool isPad() { return UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::pad; }

bool isPhone() { return UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::phone; }

const std::string& modelIdentifier() {
    static const std::string identifier = [] {
        utsname info{};
        // A failed uname is kept as the empty string for the life of the process, since the static
        // is initialised once.
        if (::uname(&info) != 0) return std::string();
        return std::string(info.machine);  // up to the first zero byte
    }();
    return identifier;
}

}  // namespace UIDeviceExt

namespace UnitTestGuard {

bool isRunningUnitTests() {
    // Tests only that the variable is present, not what it holds.
    return Foundation::ProcessInfo::processInfo().environmentValue(environmentVariable).has_value();
}

void failIfRunningUnitTests(const std::function<std::string()>& message) {
    // The message is a callable, so its text is built only when the process is about to stop.
    if (isRunningUnitTests()) Foundation::fatalError(message ? message() : std::string());
}

}  // namespace UnitTestGuard

namespace URLExt {

std::optional<Foundation::URL> URL(const std::optional<std::string>& optionalString) {
    if (!optionalString) return std::nullopt;
    return Foundation::URL::fromString(*optionalString);
}

bool fileExists(const Foundation::URL& url) { return Foundation::FileManager::defaultManager().fileExists(url.path()); }

}  // namespace URLExt

namespace FileManagerExt {

namespace {
// Limits a name to one path step, so the result stays directly inside the parent: "logs" passes,
// while "..", "a/b" and the empty name do not.
bool isPlainComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}
}  // namespace

std::optional<Foundation::URL> cachesDirectoryURL() {
    auto& files = Foundation::FileManager::defaultManager();
    const std::string path = files.systemRoot() + "/Library/Caches";
    // A caches folder that is not the user's own is none of the user's: what is in it is not trusted.
    if (files.checkDataFolder(path) == Foundation::FileManager::notUsersOwnFolderError()) return std::nullopt;
    return Foundation::URL::fileURLWithPath(path + "/");
}

std::optional<Foundation::URL> directory(std::string_view named, const std::optional<Foundation::URL>& in,
                                         bool includedInBackup) {
    if (!in || !isPlainComponent(named)) return std::nullopt;
    const Foundation::URL folder = in->appendingPathComponent(named);
    auto& files = Foundation::FileManager::defaultManager();
    if (!files.fileExists(folder.path())) {
        if (files.createDirectory(folder.path())) return in;
    }
    // Applied to a folder that already existed too, not just to a new one.
    if (!includedInBackup) excludeFromBackup(folder);
    return folder;
}

void excludeFromBackup(const std::optional<Foundation::URL>& url) {
    if (!url) return;
    const std::string path = url->path();
    if (!Foundation::FileManager::defaultManager().fileExists(path)) return;
    static constexpr char kValue[] = "1";
    (void)::setxattr(path.c_str(), "user.vuriz.excluded-from-backup", kValue, sizeof kValue - 1, 0);
}

void removeItemIfExists(const Foundation::URL& at) {
    std::error_code error;
    const fs::path path(at.path());
    // The link itself is examined, so a link whose target is gone is still found and removed.
    if (fs::symlink_status(path, error).type() == fs::file_type::not_found || error) return;
    fs::remove_all(path, error);  // removes a link itself, never its target
}

void removeContents(const std::optional<Foundation::URL>& of) {
    if (!of) return;
    const fs::path folder(of->path());
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(folder, error))) {  // never empty a folder through a link
        removeItemIfExists(*of);
        return;
    }
    std::vector<fs::path> subpaths;
    // The default options do not follow links to folders, so the walk never leaves the folder.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Paths are gathered first because deleting during the walk would change the tree under
        // the iterator.
        subpaths.push_back(it->path());
    }
    // An empty folder, or one that could not be walked to the end, is removed as a whole.
    if (error || subpaths.empty()) {
        removeItemIfExists(*of);
        return;
    }
    for (const auto& path : subpaths) {
        std::error_code ignored;
        // A folder is listed before what it holds, so once "a" is removed the entry "a/b" no
        // longer exists and is skipped.
        if (fs::symlink_status(path, ignored).type() == fs::file_type::not_found) continue;
        fs::remove_all(path, ignored);
    }
}

}  // namespace FileManagerExt

}  // namespace VurizFoundation
