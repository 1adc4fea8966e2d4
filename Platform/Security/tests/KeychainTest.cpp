/*
 * Runs the four item functions against real folders under a temporary system root, and checks both
 * the statuses they return and the files they leave on disk. The fixture points the system root at
 * a new folder before each test body, because every call works out its paths from that root. Small
 * helpers build the query dictionaries and turn a lookup into a value plus a status. Several tests
 * look straight at the folder tree, so they depend on the exact file names, modes and temporary
 * prefix that the store uses. One test makes writes fail in a child process that shares the
 * parent's root.
 */
#include "Security/Keychain.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/MachineFeatures.h"

namespace {

using namespace Security;

// The new root for each test also matters to the sweep of stale temporaries: the store remembers
// swept folders by path for the life of the process, so a reused root would not be swept again.
class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A death test's child that re-runs the program for its test (the threadsafe style) works in
        // its parent's root, handed down in the environment: what it does is then what the parent
        // checks, and it leaves no folder of its own (it never reaches TearDown).
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
            // Without the variable the child falls through and makes a root of its own.
            if (const char* inherited = std::getenv(std::string(Foundation::FileManager::systemRootVariable).c_str())) {
                root_ = inherited;
                // The guard stays empty here, since the variable already names the right root.
                return;
            }
        }
        // mkdtemp() writes the final name over the X's, so this must be a writable array, and it
        // is read after the call.
        char pattern[] = "/tmp/vuriz-keychain-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        rootGuard_.emplace(std::string(Foundation::FileManager::systemRootVariable), root_);
    }
    void TearDown() override {
        rootGuard_.reset();
        std::filesystem::remove_all(root_);
    }

    // Taking std::string makes each value the string alternative of the variant; the store treats
    // a service or account held as any other type as a malformed query.
    static SecDictionary item(const std::string& service, const std::string& account) {
        return {{kSecClass, kSecClassGenericPassword}, {kSecAttrService, service}, {kSecAttrAccount, account}};
    }
    // Works on its own copy, so calls can be nested and the caller's dictionary stays as it was. A
    // key already present is replaced, which the malformed queries below use to spoil one field of
    // a good item.
    static SecDictionary with(SecDictionary dictionary, const std::string& key, SecValue value) {
        dictionary[key] = std::move(value);
        return dictionary;
    }
    static SecData bytes(const std::string& text) { return SecData(text.begin(), text.end()); }

    // Keeps two outcomes apart: an item with empty data gives an engaged optional holding an empty
    // vector, while a failed lookup gives none. `status` is written on both paths and must not be
    // null.
    std::optional<SecData> read(const std::string& service, const std::string& account, OSStatus* status) {
        std::optional<SecValue> found;
        *status = SecItemCopyMatching(
            with(with(item(service, account), kSecReturnData, true), kSecMatchLimit, kSecMatchLimitOne), &found);
        if (!found) return std::nullopt;
        return std::get<SecData>(*found);
    }

    std::string root_;
    // Engaged only when this fixture made the root itself, not when it was inherited.
    std::optional<Foundation::ScopedEnvironmentVariable> rootGuard_;
};

TEST_F(KeychainTest, ItemLifecycleStatuses) {
    OSStatus status = 0;
    // Nothing exists under the root yet, so "not found" comes from the missing service folder.
    // After the delete at the end the folder remains, and the same status comes from opening the
    // item file.
    EXPECT_FALSE(read("svc", "key", &status));
    EXPECT_EQ(status, errSecItemNotFound);
    EXPECT_EQ(SecItemUpdate(item("svc", "key"), {{kSecValueData, bytes("x")}}), errSecItemNotFound);
    EXPECT_EQ(SecItemDelete(item("svc", "key")), errSecItemNotFound);

    EXPECT_EQ(SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("one")), nullptr), errSecSuccess);
    EXPECT_EQ(SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("two")), nullptr), errSecDuplicateItem);
    // The refused add must leave the first value alone: its temporary file is never linked over an
    // existing name.
    EXPECT_EQ(read("svc", "key", &status), bytes("one"));
    EXPECT_EQ(SecItemUpdate(item("svc", "key"), {{kSecValueData, bytes("three")}}), errSecSuccess);
    EXPECT_EQ(read("svc", "key", &status), bytes("three"));
    EXPECT_EQ(status, errSecSuccess);
    EXPECT_EQ(SecItemDelete(item("svc", "key")), errSecSuccess);
    EXPECT_FALSE(read("svc", "key", &status));
    EXPECT_EQ(status, errSecItemNotFound);
}

TEST_F(KeychainTest, ServicesAndAccountsAreSeparateAndAnyTextIsAName) {
    // Names that would be special in a path become plain hex: ".." is stored as "x2e2e", "a/b" as
    // "x612f62", and the empty name as just "x".
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a", "k"}, {"b", "k"}, {"a", "../k"}, {"a/b", ""}, {"", "ü k"}, {".", ".."},
    };
    // All items are added before any is read, so two names sharing a file would show up as a
    // duplicate here or as a wrong value below.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [service, account] = names[i];
        ASSERT_EQ(SecItemAdd(with(item(service, account), kSecValueData, bytes(std::to_string(i))), nullptr),
                  errSecSuccess);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        OSStatus status = 0;
        EXPECT_EQ(read(names[i].first, names[i].second, &status), bytes(std::to_string(i)));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
        EXPECT_TRUE(entry.path().string().rfind(root_ + "/Keychains", 0) == 0) << entry.path();
    }
}

TEST_F(KeychainTest, FoldersAndItemsArePrivateToTheUser) {
    ASSERT_EQ(SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("secret")), nullptr), errSecSuccess);
    struct stat info{};
    // Checked separately because the iterator below yields what is inside this folder, not the
    // folder itself.
    ASSERT_EQ(::stat((root_ + "/Keychains").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ + "/Keychains")) {
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, entry.is_directory() ? 0700u : 0600u) << entry.path();
    }
}

// Root keeping an item in a user's data (root's run of a program on the user's root) leaves the
// keychain's folders and the item the user's, added or updated, and no temporary file behind.
TEST_F(KeychainTest, WhatRootKeepsInAUsersRootIsTheUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's needs root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    // Done before the first keychain call, so that the folders and items are created in a root
    // that already belongs to the other user.
    ASSERT_EQ(::chown(root_.c_str(), kOwner, kOwnersGroup), 0);
    ASSERT_EQ(SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("secret")), nullptr), errSecSuccess);
    ASSERT_EQ(SecItemAdd(with(item("svc", "other"), kSecValueData, bytes("one")), nullptr), errSecSuccess);
    // An add links its temporary file into place and an update renames a new one over the item, so
    // both ways a file gets its final name are covered.
    ASSERT_EQ(SecItemUpdate(item("svc", "other"), {{kSecValueData, bytes("two")}}), errSecSuccess);
    int items = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ + "/Keychains")) {
        SCOPED_TRACE(entry.path());
        struct stat info{};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOwner);
        EXPECT_EQ(info.st_gid, kOwnersGroup);
        EXPECT_EQ(info.st_mode & 0777, S_ISDIR(info.st_mode) ? 0700u : 0600u);
        if (S_ISREG(info.st_mode)) ++items;
    }
    // The items are "key" and "other"; a temporary file left behind would be a regular file too
    // and make this 3.
    EXPECT_EQ(items, 2);
}

// Items are kept only in folders of the user's own, from the system root down: a root and folders
// made under umask 002 with the user's private group are (and the keychain's own are made private);
// where another user can write a folder, nothing is read or written.
TEST_F(KeychainTest, ItemsAreKeptOnlyInFoldersOfTheUsersOwn) {
    // `keychainsMode` is set on the "Keychains" folder, and `added` is the status expected from
    // the add and from the read after it.
    struct Case {
        const char* what;
        bool groupHasAnotherMember;
        mode_t keychainsMode;
        OSStatus added;
    };
    const Case cases[] = {
        {"the user's private group", false, 0775, errSecSuccess},
        {"a group with another member", true, 0775, errSecIO},
        {"everyone", false, 0777, errSecIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the item of the case before, which would otherwise make this add a duplicate.
        std::filesystem::remove_all(root_ + "/Keychains");
        const TestSupport::ScopedUmask mask(002);
        const auto accounts = TestSupport::AccountTable::withPrivateGroupOfRunningUser();
        if (c.groupHasAnotherMember) accounts->addGroupMember(::getegid(), "other", ::geteuid() + 1);
        ASSERT_EQ(::chmod(root_.c_str(), 0775), 0);
        // Under umask 002 the new folders get 0777 & ~002 = 0775. The service folder name is "x"
        // and the hex of 's' (73), 'v' (76) and 'c' (63).
        std::filesystem::create_directories(root_ + "/Keychains/" + "x737663");  // "svc"
        // chmod() ignores the umask, so the 0777 case really is writable by everyone.
        ASSERT_EQ(::chmod((root_ + "/Keychains").c_str(), c.keychainsMode), 0);
        EXPECT_EQ(SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("secret")), nullptr), c.added);
        OSStatus status = 0;
        EXPECT_EQ(read("svc", "key", &status).has_value(), c.added == errSecSuccess);
        EXPECT_EQ(status, c.added);
        struct stat info{};
        ASSERT_EQ(::stat((root_ + "/Keychains/x737663").c_str(), &info), 0);
        // An accepted add tightens the service folder to 0700. A refused one stops at "Keychains",
        // before it reaches the service folder, so that keeps its 0775.
        EXPECT_EQ(info.st_mode & 0777, c.added == errSecSuccess ? 0700u : 0775u);
    }
}

TEST_F(KeychainTest, EmptyDataAndReadsWithoutReturnData) {
    // With no value data the item is stored with its headers and zero data bytes.
    ASSERT_EQ(SecItemAdd(item("svc", "empty"), nullptr), errSecSuccess);
    OSStatus status = 0;
    EXPECT_EQ(read("svc", "empty", &status), SecData{});
    std::optional<SecValue> found;
    // Without return-data the call only reports that the item exists, and `found` stays empty.
    // Leaving out the match limit is allowed as well.
    EXPECT_EQ(SecItemCopyMatching(item("svc", "empty"), &found), errSecSuccess);
    EXPECT_FALSE(found);
}

TEST_F(KeychainTest, MalformedQueriesAreRefused) {
    // Each query breaks one rule: nothing given, no class, another class, an account that is not a
    // string, and a match limit other than one.
    const SecDictionary cases[] = {
        {},
        {{kSecAttrService, std::string("s")}, {kSecAttrAccount, std::string("a")}},
        with(item("s", "a"), kSecClass, std::string("internetPassword")),
        with(item("s", "a"), kSecAttrAccount, true),
        with(item("s", "a"), kSecMatchLimit, std::string("all")),
    };
    for (const auto& query : cases) {
        std::optional<SecValue> found;
        EXPECT_EQ(SecItemCopyMatching(query, &found), errSecParam);
        // The result pointer is null because a non-null one is refused with the same status, which
        // would hide whether the query was judged.
        EXPECT_EQ(SecItemAdd(query, nullptr), errSecParam);
        EXPECT_EQ(SecItemDelete(query), errSecParam);
    }
}

TEST_F(KeychainTest, RacingAddsLetExactlyOneWin) {
    constexpr int kThreads = 8;
    std::atomic<int> added{0};
    std::atomic<int> duplicates{0};
    // Holds the threads until all eight have arrived, so the adds overlap. They also race to
    // create the folders, and one sweeps the service folder while others may be writing
    // temporaries there.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while threads run.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            const OSStatus status =
                SecItemAdd(with(item("svc", "race"), kSecValueData, bytes(std::to_string(t))), nullptr);
            if (status == errSecSuccess) ++added;
            if (status == errSecDuplicateItem) ++duplicates;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(added.load(), 1);
    // One success and seven duplicates account for all eight threads, so any other status, such as
    // an I/O error, fails one of these checks.
    EXPECT_EQ(duplicates.load(), kThreads - 1);
}

// Names of any length work, from both sides of the length where names switch to their hash, and a
// missing item of a long name is not found rather than an error.
TEST_F(KeychainTest, LongServiceAndAccountNames) {
    struct Case {
        const char* description;
        std::size_t serviceLength;
        std::size_t accountLength;
    };
    // A 127-byte name takes 1 + 2 * 127 = 255 characters in hex, just within the file system's
    // limit. At 128 bytes it would take 257, so the hash form is used, with 1 + 64 = 65
    // characters.
    const Case cases[] = {
        {"both 127 bytes", 127, 127}, {"account 128 bytes", 3, 128},   {"service 128 bytes", 128, 3},
        {"both 200 bytes", 200, 200}, {"account 4000 bytes", 5, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string service(c.serviceLength, 's');
        const std::string account(c.accountLength, 'a');
        OSStatus status = 0;
        EXPECT_FALSE(read(service, account, &status));
        EXPECT_EQ(status, errSecItemNotFound);
        EXPECT_EQ(SecItemDelete(item(service, account)), errSecItemNotFound);
        EXPECT_EQ(SecItemUpdate(item(service, account), {{kSecValueData, bytes("x")}}), errSecItemNotFound);
        ASSERT_EQ(SecItemAdd(with(item(service, account), kSecValueData, bytes("one")), nullptr), errSecSuccess);
        EXPECT_EQ(SecItemAdd(with(item(service, account), kSecValueData, bytes("two")), nullptr), errSecDuplicateItem);
        EXPECT_EQ(SecItemUpdate(item(service, account), {{kSecValueData, bytes("three")}}), errSecSuccess);
        EXPECT_EQ(read(service, account, &status), bytes("three"));
        // A name one byte longer or shorter is another item.
        EXPECT_FALSE(read(service, account + "a", &status));
        // With a 128-byte account this asks for 127 bytes, crossing from the hash form back to
        // hex; the longer name above crosses the other way from 127.
        EXPECT_FALSE(read(service, account.substr(1), &status));
        EXPECT_EQ(SecItemDelete(item(service, account)), errSecSuccess);
        EXPECT_FALSE(read(service, account, &status));
    }
}

// Items stored under the hex form of their names stay readable: short names keep that form.
TEST_F(KeychainTest, ShortNamesKeepTheirHexFileNames) {
    const std::string account(127, 'a');
    ASSERT_EQ(SecItemAdd(with(item("svc", account), kSecValueData, bytes("v")), nullptr), errSecSuccess);
    // The expected name is spelled out by hand, so a change to the stored form fails here even if
    // adds and reads still agree with each other.
    std::string hex = "x";
    for (std::size_t i = 0; i < account.size(); ++i) hex += "61";  // 'a'
    EXPECT_TRUE(std::filesystem::is_regular_file(root_ + "/Keychains/x737663/" + hex));
}

// A writer that died mid-write left its temporary file (with part of a secret); the next process
// to use the folder removes it. A temporary file whose writer still holds it stays.
TEST_F(KeychainTest, StaleTemporaryFilesAreRemovedWhenTheFolderIsFirstUsed) {
    const std::string folder = root_ + "/Keychains/x737663";  // "svc"
    std::filesystem::create_directories(folder);
    // Of these three, the first has the temporary prefix and no lock, the second has the prefix
    // and a lock, and the third lacks the prefix.
    const std::string stale = folder + "/.tmp-123";
    const std::string held = folder + "/.tmp-456";
    const std::string other = folder + "/.hidden-but-not-ours";
    for (const auto& path : {stale, held, other}) std::ofstream(path) << "vuriz-keychain-item 1\npart";
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock() lock belongs to the open file description, so another open of the same file
    // conflicts with it even within this process. It must be held until the add has swept the
    // folder.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    ASSERT_EQ(SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("secret")), nullptr), errSecSuccess);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::exists(other));
    ::close(holder);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before comparing. "x6b6579" is the
    // item "key"; the add's own temporary file must be gone too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden-but-not-ours", ".tmp-456", "x6b6579"}));
}

// A write that cannot finish leaves no temporary file behind: here the file-size limit stops the
// write of a large value in a child process.
TEST_F(KeychainTest, AFailedWriteRemovesItsTemporaryFile) {
    // A death test's child that re-runs this test finds the item its parent stored.
    const OSStatus added = SecItemAdd(with(item("svc", "key"), kSecValueData, bytes("old")), nullptr);
    ASSERT_TRUE(added == errSecSuccess ||
                (added == errSecDuplicateItem && !GTEST_FLAG_GET(internal_run_death_test).empty()));
    // 65536 bytes against a limit of 4096: the first write can store at most 4096 bytes, the next
    // one fails, and the destructor of the temporary item unlinks the partial file.
    const SecData large(64 * 1024, 0x5a);
    // The limit is lowered in a child so that it does not affect later tests. SIGXFSZ is ignored
    // because its default action would kill the child before write() could return an error.
    // Leaving through _Exit() skips TearDown(), which would delete the root the parent still
    // checks.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const bool failed = SecItemUpdate(item("svc", "key"), {{kSecValueData, large}}) == errSecIO &&
                                SecItemAdd(with(item("svc", "new"), kSecValueData, large), nullptr) == errSecIO;
            std::_Exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/Keychains/x737663")) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"x6b6579"}));
    OSStatus status = 0;
    // The failed update stopped before its rename, so the item file still holds the old value in
    // full.
    EXPECT_EQ(read("svc", "key", &status), bytes("old"));
}

}  // namespace
