/*
 * Builds the paths where a helper program may sit, judged from the running executable's own
 * location, and tests whether a path can be run. The candidates are put together as text without
 * looking at the disk, so a path in the list need not exist.
 */
#include "Foundation/HelperProgram.h"

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {

std::vector<std::string> helperProgramCandidates(std::string_view name) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path silently, so a full buffer counts as
    // failure and gives an empty list.
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer) return {};
    const std::string executable(buffer, static_cast<std::size_t>(length));
    const std::string folder = executable.substr(0, executable.rfind('/'));
    const auto parentOf = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
    std::vector<std::string> candidates{folder + "/" + std::string(name)};
    if (folder.ends_with(".app")) candidates.push_back(folder + "/Helpers/" + std::string(name));
    // From /opt/A.app/PlugIns/B.appex, two steps up give /opt/A.app, which adds
    // /opt/A.app/Helpers/ plus the name.
    if (folder.ends_with(".appex") && parentOf(folder).ends_with("/PlugIns")) {
        candidates.push_back(parentOf(parentOf(folder)) + "/Helpers/" + std::string(name));
    }
    return candidates;
}

bool isExecutableFile(const std::string& path) {
    struct stat info{};
    // Directories can pass the X_OK test as well, hence the regular file check.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace Foundation
