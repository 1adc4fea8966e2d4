// What root makes in a user's data where file systems or kernels fall short of what the making
// prefers: no unnamed files, no link of one by its descriptor or through /proc, no rename that never
// replaces. Each shortfall is the kernel's own refusal, as such a system gives it, made in a child
// process by a system-call filter; what was made is then checked on disk.
#include "files/NewItems.h"

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/HeldSystemCalls.h"
#include "TestSupport/MachineFeatures.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/UsersRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <seccomp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Foundation::detail {
namespace {

constexpr uid_t kOwner = 4242;
constexpr gid_t kOwnersGroup = 4343;

// One call the kernel refuses with `error`: every call of `syscall`, or those whose argument
// `argument` has every bit of `bits`.
struct Refusal {
    int syscall;
    int error;
    int argument = -1;
    std::uint64_t bits = 0;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// What a system lacks, as the kernel's refusals.
const Refusal kNoUnnamedFiles{SCMP_SYS(openat), EOPNOTSUPP, 2, __O_TMPFILE};
// An older kernel, for root without CAP_DAC_READ_SEARCH.
const Refusal kNoLinkByDescriptor{SCMP_SYS(linkat), ENOENT, 4, AT_EMPTY_PATH};
const Refusal kNoProc{SCMP_SYS(linkat), ENOENT, 4, AT_SYMLINK_FOLLOW};
const Refusal kNoSafeRename{SCMP_SYS(renameat2), EINVAL, 4, RENAME_NOREPLACE};
// Not a shortfall: a probe that fails whatever makes a file under its name at once.
const Refusal kNoNamedFiles{SCMP_SYS(openat), EACCES, 2, O_CREAT};

// Why this machine cannot have what the making is left with once `refusals` are made, or nothing.
// Where a file may not be made under its name, the making needs an unnamed file in `folder` and a
// way to name it that the refusals leave: a file system without unnamed files, or root in a
// container without CAP_DAC_READ_SEARCH and without /proc, cannot hold such a case.
std::optional<std::string> missingFor(const std::vector<Refusal>& refusals, const std::string& folder) {
    const auto refused = [&](const Refusal& refusal) { return std::ranges::find(refusals, refusal) != refusals.end(); };
    if (!refused(kNoNamedFiles)) return std::nullopt;
    if (auto missing = TestSupport::missingUnnamedFilesIn(folder)) return missing;
    std::string why;
    for (const auto& [refusal, missing] : {std::pair{kNoLinkByDescriptor, &TestSupport::missingLinksByDescriptorIn},
                                           std::pair{kNoProc, &TestSupport::missingLinksThroughProcIn}}) {
        if (refused(refusal)) continue;
        const auto cannot = missing(folder);
        if (!cannot) return std::nullopt;
        why += (why.empty() ? "" : "; ") + *cannot;
    }
    return why;
}

// Runs `body` in a child process whose kernel refuses `refusals` (and, without `mayGive`, gives
// root no CAP_CHOWN); returns whether it returned true.
bool holdsInAChild(const std::vector<Refusal>& refusals, bool mayGive, const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!mayGive) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2]{};
            if (::syscall(SYS_capget, &header, data) != 0) ::_exit(2);
            data[0].effective &= ~(1u << CAP_CHOWN);
            if (::syscall(SYS_capset, &header, data) != 0) ::_exit(2);
        }
        scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
        if (filter == nullptr) ::_exit(2);
        for (const Refusal& refusal : refusals) {
            const int added = refusal.argument < 0
                                  ? ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(refusal.error), refusal.syscall, 0)
                                  : ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(refusal.error), refusal.syscall, 1,
                                                       scmp_arg_cmp{static_cast<unsigned>(refusal.argument),
                                                                    SCMP_CMP_MASKED_EQ, refusal.bits, refusal.bits});
            if (added != 0) ::_exit(2);
        }
        if (::seccomp_load(filter) != 0) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Root making the settings folder, the settings file and a lock file in a user's root, where the
// system lacks what the making prefers: each is made, given to the root's owner and group with the
// permissions asked for, and nothing else is left there. Where the system has what it prefers, no
// file is ever made under its name (where it would be root's for a moment).
TEST(NewItems, RootGivesWhatItMakesWhereTheSystemFallsShort) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    if (const auto missing = TestSupport::missingSeccompFilters()) GTEST_SKIP() << *missing;
    const struct {
        const char* what;
        std::vector<Refusal> refusals;
    } cases[] = {
        {"a system with all it needs", {kNoNamedFiles}},
        {"an older kernel, without CAP_DAC_READ_SEARCH", {kNoLinkByDescriptor, kNoNamedFiles}},
        {"no /proc", {kNoProc, kNoNamedFiles}},
        {"a file system without unnamed files", {kNoUnnamedFiles}},
        {"no /proc on an older kernel", {kNoLinkByDescriptor, kNoProc}},
        {"a file system that cannot rename without replacing", {kNoSafeRename, kNoNamedFiles}},
    };
    std::string notHere;  // the cases this machine cannot hold, one line each
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::UsersRoot root(kOwner, kOwnersGroup);
        if (const auto missing = missingFor(c.refusals, root.pathString())) {
            notHere += std::string(c.what) + ": " + *missing + "\n";
            continue;
        }
        const ScopedEnvironmentVariable variable(std::string(FileManager::systemRootVariable), root.pathString());
        const std::string preferences = root.pathString() + "/AppGroups/group.a/Library/Preferences";
        EXPECT_TRUE(holdsInAChild(c.refusals, true, [&] {
            std::error_code error;
            const DataFolder folder = FileManager::defaultManager().openDataFolder(preferences, true, error);
            if (!folder || FileManager::defaultManager().writeAtomically("settings", folder, "a.plist")) return false;
            const int lock = createFileFor(folder.fd(), ".a.plist.lock", O_RDWR, 0600, folder.newItemsOwner(), error,
                                           [](int fd) { (void)::fchmod(fd, 0640); });
            return lock >= 0 && ::close(lock) == 0;
        }));
        EXPECT_EQ(root.notTheOwners(), std::vector<std::string>{});
        std::vector<std::string> made;
        for (const auto& [relative, item] : root.listing()) {
            if (relative.empty()) continue;
            made.push_back(relative);
            SCOPED_TRACE(relative);
            EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : relative.ends_with(".lock") ? 0640u : 0600u);
        }
        EXPECT_EQ(made, (std::vector<std::string>{"AppGroups", "AppGroups/group.a", "AppGroups/group.a/Library",
                                                  "AppGroups/group.a/Library/Preferences",
                                                  "AppGroups/group.a/Library/Preferences/.a.plist.lock",
                                                  "AppGroups/group.a/Library/Preferences/a.plist"}));
    }
    if (!notHere.empty()) GTEST_SKIP() << notHere;
}

// Where root may not give what it makes to the root's owner, nothing is left, whichever way the
// system lets it make the thing, and the error says why.
TEST(NewItems, WhatCannotBeGivenIsNotLeftWhereTheSystemFallsShort) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's needs root";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    if (const auto missing = TestSupport::missingSeccompFilters()) GTEST_SKIP() << *missing;
    const struct {
        const char* what;
        std::vector<Refusal> refusals;
    } cases[] = {
        {"a file system without unnamed files", {kNoUnnamedFiles}},
        {"no /proc on an older kernel", {kNoLinkByDescriptor, kNoProc}},
        {"a file system that cannot rename without replacing", {kNoSafeRename}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::UsersRoot root(kOwner, kOwnersGroup);
        ASSERT_EQ(::mkdir((root.pathString() + "/Preferences").c_str(), 0700), 0);
        root.giveAllToTheOwner();
        const ItemOwner owner{kOwner, kOwnersGroup};
        EXPECT_TRUE(holdsInAChild(c.refusals, false, [&] {
            const int folder = ::open(root.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const int preferences = ::open((root.pathString() + "/Preferences").c_str(), O_RDONLY | O_DIRECTORY);
            const std::error_code folderError = makeFolderFor(folder, "Library", 0700, owner);
            std::error_code fileError;
            const bool noFile = createFileFor(preferences, "a.plist", O_WRONLY, 0600, owner, fileError) < 0;
            return folderError == notGivenError(EPERM) && noFile && fileError == notGivenError(EPERM);
        }));
        EXPECT_EQ(root.listing().size(), 2u);  // the root and its Preferences, as they were
    }
}

// A folder is never made over something already there, on any file system: a folder another
// program has just made (and may be filling) stays that program's.
TEST(NewItems, AFolderIsNeverMadeOverOneAlreadyThere) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving folders to another user needs root";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    if (const auto missing = TestSupport::missingSeccompFilters()) GTEST_SKIP() << *missing;
    for (const bool safeRename : {true, false}) {
        SCOPED_TRACE(safeRename ? "a file system that renames without replacing" : "one that cannot");
        const TestSupport::UsersRoot root(kOwner, kOwnersGroup);
        ASSERT_EQ(::mkdir((root.pathString() + "/Library").c_str(), 0700), 0);
        struct stat before{};
        ASSERT_EQ(::stat((root.pathString() + "/Library").c_str(), &before), 0);
        const std::vector<Refusal> refusals = safeRename ? std::vector<Refusal>{} : std::vector<Refusal>{kNoSafeRename};
        EXPECT_TRUE(holdsInAChild(refusals, true, [&] {
            const int folder = ::open(root.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return makeFolderFor(folder, "Library", 0700, ItemOwner{kOwner, kOwnersGroup}) == std::errc::file_exists;
        }));
        struct stat after{};
        ASSERT_EQ(::stat((root.pathString() + "/Library").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(root.listing().size(), 2u);  // no temporary folder left
    }
}

// The running user's own lock file gets what it must have (here its permissions) before others may
// open it, where the file system holds unnamed files; and is still made where it does not, or where
// the process has no way to name one (no /proc on an older kernel).
TEST(NewItems, AFileIsFinishedBeforeItHasItsName) {
    if (const auto missing = TestSupport::missingSeccompFilters()) GTEST_SKIP() << *missing;
    const struct {
        const char* what;
        std::vector<Refusal> refusals;
    } cases[] = {
        {"a file system with unnamed files", {kNoNamedFiles}},
        {"one without", {kNoUnnamedFiles}},
        {"no /proc on an older kernel", {kNoLinkByDescriptor, kNoProc}},
    };
    std::string notHere;  // the cases this machine cannot hold, one line each
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::TemporaryFolder folder;
        if (const auto missing = missingFor(c.refusals, folder.pathString())) {
            notHere += std::string(c.what) + ": " + *missing + "\n";
            continue;
        }
        EXPECT_TRUE(holdsInAChild(c.refusals, true, [&] {
            const int at = ::open(folder.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            std::error_code error;
            const int fd = createFileFor(at, ".a.plist.lock", O_RDWR, 0600, std::nullopt, error,
                                         [](int made) { ::fchmod(made, 0640); });
            return fd >= 0 && !error && ::close(fd) == 0;
        }));
        struct stat info{};
        ASSERT_EQ(::stat((folder.pathString() + "/.a.plist.lock").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
    if (!notHere.empty()) GTEST_SKIP() << notHere;
}

// Returns the names of the temporary folders made in the folder `watch` (an inotify descriptor watching
// it for IN_CREATE) since it was last read.
std::vector<std::string> temporaryFoldersMade(int watch) {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string_view(event->name).starts_with(".new-folder.tmp.")) {
                names.emplace_back(event->name);
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    return names;
}

// A process whose id an earlier one had, which ended between making a folder and naming it, still
// makes its folders: it passes over the names that earlier process left taken, and leaves them.
TEST(NewItems, AFolderIsMadeWhereAnEarlierProcessOfTheSameIdLeftItsTemporaryFolders) {
    const TestSupport::TemporaryFolder folder;
    const int at = ::open(folder.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.pathString().c_str(), IN_CREATE), 0);
    const ItemOwner self{::geteuid(), ::getegid()};
    // The name the next folder is made under follows the one just seen.
    ASSERT_FALSE(makeFolderFor(at, "first", 0700, self));
    const auto seen = temporaryFoldersMade(watch);
    ASSERT_EQ(seen.size(), 1u);
    const std::string prefix = ".new-folder.tmp." + std::to_string(::getpid()) + ".";
    ASSERT_TRUE(seen[0].starts_with(prefix)) << seen[0];
    const unsigned next = std::stoul(seen[0].substr(prefix.size())) + 1;
    std::vector<std::string> taken;
    for (unsigned number = next; number < next + 3; ++number) {
        taken.push_back(prefix + std::to_string(number));
        folder.makeFolder(taken.back());
    }

    EXPECT_FALSE(makeFolderFor(at, "second", 0700, self));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "second"));
    for (const auto& name : taken) EXPECT_TRUE(std::filesystem::is_directory(folder.path() / name)) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5);
    ::close(watch);
    ::close(at);
}

// A folder whose temporary name is taken away before it is named (removed as left over by a process
// that cannot see this one, in another process namespace) is made again under another. The removal
// comes as the process renames it, from a supervisor the kernel hands that call to.
TEST(NewItems, AFolderIsMadeAgainWhenItsTemporaryFolderGoesBeforeItIsNamed) {
    const TestSupport::TemporaryFolder folder;
    std::atomic<int> removed{0};
    const auto held = TestSupport::runWithHeldSystemCalls(
        {{SYS_renameat2}}, {},
        [&] {
            if (removed != 0) return;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                if (!entry.path().filename().string().starts_with(".new-folder.tmp.")) continue;
                if (::rmdir(entry.path().c_str()) == 0) ++removed;
            }
        },
        [&] {
            const int at = ::open(folder.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const std::error_code error = makeFolderFor(at, "made", 0700, ItemOwner{::geteuid(), ::getegid()});
            return !error && removed == 1;
        });
    if (!held) GTEST_SKIP() << "the kernel hands no system call to a supervisor";
    EXPECT_TRUE(*held);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "made"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Root making a folder in a user's folder never gives away a folder that was there before: the
// user may put one (here root's, left by an earlier run, with something in it) in the place of the
// folder just made, under its temporary name or, where it is made in place, under its own, before
// root opens it to give it. The swap comes as the process opens the folder, from a supervisor the
// kernel hands that call to.
TEST(NewItems, AFolderPutInThePlaceOfOneJustMadeIsNeverGiven) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving folders to another user needs root";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    if (const auto missing = TestSupport::missingSeccompFilters()) GTEST_SKIP() << *missing;
    const struct {
        const char* what;
        bool safeRename;
        std::string onto;  // the name the earlier folder is put under (a prefix of it)
        std::errc made;    // what the making answers
    } cases[] = {
        {"under the temporary name", true, ".new-folder.tmp.", std::errc{}},
        {"under its own name, made in place", false, "made", std::errc::file_exists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::UsersRoot folder(kOwner, kOwnersGroup);
        const auto earlier = folder.makeFolder("earlier");
        folder.write("earlier/kept", "x");
        struct stat before{};
        ASSERT_EQ(::stat(earlier.c_str(), &before), 0);
        ASSERT_EQ(before.st_uid, 0u);
        bool swapped = false;
        std::vector<TestSupport::RefusedSystemCalls> refused;
        if (!c.safeRename) {
            refused.push_back(
                {{kNoSafeRename.syscall, kNoSafeRename.argument, kNoSafeRename.bits}, kNoSafeRename.error});
        }
        const auto held = TestSupport::runWithHeldSystemCalls(
            {{SYS_openat, 2, O_DIRECTORY | O_NOFOLLOW}}, refused,
            [&] {
                for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                    if (swapped || !entry.path().filename().string().starts_with(c.onto)) continue;
                    swapped =
                        ::rmdir(entry.path().c_str()) == 0 && ::rename(earlier.c_str(), entry.path().c_str()) == 0;
                }
            },
            [&] {
                const int at = ::open(folder.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                const std::error_code error = makeFolderFor(at, "made", 0700, ItemOwner{kOwner, kOwnersGroup});
                return c.made == std::errc{} ? !error : error == c.made;
            });
        if (!held) GTEST_SKIP() << "the kernel hands no system call to a supervisor";
        EXPECT_TRUE(*held);
        // The earlier folder, wherever it went, is still root's, with what it held.
        std::optional<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            struct stat info{};
            if (::lstat(entry.path().c_str(), &info) == 0 && info.st_ino == before.st_ino) found = entry.path();
        }
        ASSERT_TRUE(found);
        struct stat after{};
        ASSERT_EQ(::lstat(found->c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(folder.read(std::filesystem::relative(*found, folder.path()).string() + "/kept"), "x");
    }
}

// Returns the id of a process that has ended (until the system gives it to another).
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child ? child : -1;
}

// What follows a temporary's prefix names an ended process only as this program writes it:
// "<process id>.<number>", the id of no live process, in plain decimal.
TEST(NewItems, ATemporaryIsOfAnEndedProcessOnlyAsItsNameSays) {
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string id = std::to_string(ended);
    const struct {
        std::string rest;
        bool ended;
    } cases[] = {
        {id + ".0", true},
        {id + ".18446744073709551615", true},
        {std::to_string(::getpid()) + ".0", false},  // a live process's
        {id, false},
        {id + ".", false},
        {id + ".x", false},
        {id + ".1.2", false},
        {"0" + id + ".1", false},
        {"-" + id + ".1", false},
        {"+" + id + ".1", false},
        {".1", false},
        {"0.1", false},
        {"99999999999999999999.1", false},
        {id + ".123456789012345678901", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOfAnEndedProcess(c.rest), c.ended) << c.rest;
}

// A folder its owner filled with names of the temporaries a making cut short leaves is cleaned a
// bounded number at a time: a pass takes at most 64 such names, and the next one goes on.
TEST(NewItems, LeftoverFoldersAreRemovedABoundedNumberAtATime) {
    const TestSupport::TemporaryFolder folder;
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    for (int number = 0; number < 100; ++number) {
        folder.makeFolder(".new-folder.tmp." + std::to_string(ended) + "." + std::to_string(number));
    }
    const int at = ::open(folder.pathString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    EXPECT_EQ(removeLeftoverFolders(at), 64u);
    EXPECT_EQ(removeLeftoverFolders(at), 36u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    ::close(at);
}

}  // namespace
}  // namespace Foundation::detail
