/*
 * Keeps a temporary folder whose whole tree belongs to a given user and group, and tells what in
 * it does not or what was added. Copies are made under this process's own identity, so copyIn
 * hands the tree over again afterwards. listing() records owner, group and mode by relative path;
 * notTheOwners and madeSince compare such listings. The free functions check whether others can
 * reach a path and build command prefixes that run a program with fewer rights.
 */
#include "TestSupport/UsersRoot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace TestSupport {

UsersRoot::UsersRoot(uid_t owner, gid_t group) : TemporaryFolder("vuriz-users-root"), owner_(owner), group_(group) {
    giveAllToTheOwner();
}

void UsersRoot::copyIn(const std::filesystem::path& from) {
    copyTree(from, "");
    giveAllToTheOwner();
}

void UsersRoot::giveAllToTheOwner() const {
    // lchown changes a symbolic link itself and not what it points to, which may lie outside the
    // tree.
    if (::lchown(pathString().c_str(), owner_, group_) != 0) throw std::runtime_error("cannot give " + pathString());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path())) {
        if (::lchown(entry.path().c_str(), owner_, group_) != 0) {
            throw std::runtime_error("cannot give " + entry.path().string());
        }
    }
}

UsersRoot::Listing UsersRoot::listing() const {
    Listing items;
    const auto add = [&](const std::filesystem::path& path) {
        struct stat info{};
        // An item that vanished after the folder was read is left out.
        if (::lstat(path.c_str(), &info) != 0) return;
        // The root itself is entered under an empty name, which notTheOwners shows as ".".
        items[path == this->path() ? std::string() : std::filesystem::relative(path, this->path()).string()] = {
            info.st_uid, info.st_gid, info.st_mode};
    };
    add(path());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path())) add(entry.path());
    return items;
}

std::vector<std::string> UsersRoot::notTheOwners() const {
    std::vector<std::string> lines;
    for (const auto& [relative, item] : listing()) {
        if (item.owner == owner_ && item.group == group_) continue;
        char mode[8];
        // The mask drops the file type: a regular file's 0100644 is shown as "0644".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(item.mode & 07777));
        lines.push_back((relative.empty() ? std::string(".") : relative) + " (" + std::to_string(item.owner) + ":" +
                        std::to_string(item.group) + " " + mode + ")");
    }
    return lines;
}

UsersRoot::Listing UsersRoot::madeSince(const Listing& before) const {
    Listing made;
    for (auto& [relative, item] : listing()) {
        // Items are compared by path alone, so one whose owner or mode changed does not count as
        // made.
        if (!before.contains(relative)) made.emplace(relative, item);
    }
    return made;
}

bool othersCanRun(const std::filesystem::path& path) {
    for (auto at = path; !at.empty(); at = at.parent_path()) {
        struct stat info{};
        if (::stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
        // The parent of "/" is "/" again, so the walk up has to stop here; a relative path ends
        // when nothing is left of it.
        if (at == at.root_path()) break;
    }
    return true;
}

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

bool hasSetpriv() { return ::access(kSetpriv, X_OK) == 0; }

}  // namespace

std::optional<std::vector<std::string>> asUser(uid_t owner, gid_t group) {
    if (!hasSetpriv()) return std::nullopt;
    // The words go before a command's own. Clearing the supplementary groups keeps the program
    // from retaining those of the caller.
    return std::vector<std::string>{kSetpriv, "--reuid=" + std::to_string(owner), "--regid=" + std::to_string(group),
                                    "--clear-groups"};
}

std::optional<std::vector<std::string>> asRootThatCannotGiveFilesAway() {
    if (!hasSetpriv()) return std::nullopt;
    // The user stays root, but a capability missing from the bounding set is not regained when a
    // program is executed, so chown to another user is refused.
    return std::vector<std::string>{kSetpriv, "--bounding-set=-chown", "--inh-caps=-chown"};
}

}  // namespace TestSupport
