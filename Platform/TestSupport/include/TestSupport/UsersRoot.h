// UsersRoot: a system root of another user's, for tests of what a program run by root leaves in a
// user's data: a copy of a tree (or an empty folder) given, with everything in it, to `owner` and
// `group`, with `notTheOwners` listing what in it is not theirs afterwards, and `madeSince` what
// appeared since a listing. Only root can give files away: a test that makes one skips otherwise.
//
//   if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's needs root";
//   TestSupport::UsersRoot root(4242, 4343);
//   const auto before = root.listing();
//   ... run the program as root on root.pathString() ...
//   EXPECT_EQ(root.notTheOwners(), std::vector<std::string>{});
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport/TemporaryFolder.h"

namespace TestSupport {

class UsersRoot : public TemporaryFolder {
public:
    // What a listing says of one file or folder.
    struct Item {
        uid_t owner;
        gid_t group;
        mode_t mode;  // type and permission bits
    };
    // Paths relative to the root ("" for the root itself), links not followed.
    using Listing = std::map<std::string, Item>;

    // An empty root of `owner` and `group`.
    UsersRoot(uid_t owner, gid_t group);

    // Copies the tree `from` into the root (as `TemporaryFolder::copyTree`) and gives the root and
    // everything in it to the owner again.
    void copyIn(const std::filesystem::path& from);
    // Gives the root and everything in it to the owner.
    void giveAllToTheOwner() const;

    // Returns every file and folder in the root, the root included.
    Listing listing() const;
    // Returns, one line each ("<path> (<owner>:<group> <mode>)"), what in the root is not the
    // owner's and the group's; none when everything is.
    std::vector<std::string> notTheOwners() const;
    // Returns what is in the root now and was not in `before`.
    Listing madeSince(const Listing& before) const;

private:
    uid_t owner_;
    gid_t group_;
};

// Returns whether any user can run the program at `path`: every folder above it searchable by
// others, and the file executable by them (a checkout under a private home is not). A test that runs
// a program as the root's owner skips that part otherwise.
bool othersCanRun(const std::filesystem::path& path);

// Returns the words that run the rest of a command as user `owner` of group `group`, without other
// groups (util-linux's setpriv), or none where the system has no setpriv: a test skips that part.
std::optional<std::vector<std::string>> asUser(uid_t owner, gid_t group);
// Returns the words that run the rest of a command as root that may not give files away (without
// CAP_CHOWN), or none where the system has no setpriv. Where root may not drop it, setpriv fails
// with a message that starts "setpriv:".
std::optional<std::vector<std::string>> asRootThatCannotGiveFilesAway();

}  // namespace TestSupport
