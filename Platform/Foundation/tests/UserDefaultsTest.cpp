#include "Foundation/UserDefaults.h"

#include "Dispatch/Scheduler.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/HeldDefaultsLock.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/MachineFeatures.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Foundation {
namespace {

using namespace std::string_literals;

// Runs `body(index)` in `count` child processes that start it at the same moment (they wait on a
// pipe the parent closes once all are forked) and returns how many failed. A child stands for
// another program: it opens the store file afresh, sharing nothing with this process's stores.
int failingChildren(int count, const std::function<void(int)>& body) {
    int gate[2];
    if (::pipe(gate) != 0) return count;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            while (::read(gate[0], &byte, 1) > 0) {}
            int status = 0;
            try {
                body(i);
            } catch (...) { status = 1; }
            ::_exit(status);
        }
        if (pid > 0) children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    int failed = count - static_cast<int>(children.size());
    for (const pid_t pid : children) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    return failed;
}

std::string lockPathOf(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

// Checks that the one incident since `before` is a write that failed at the lock, and that the file
// at `path` still holds only what the test wrote there ("kept": 1).
void expectOneLockFailureSince(std::size_t before, const std::string& path) {
    const auto incidents = UserDefaults::incidents();
    ASSERT_EQ(incidents.size(), before + 1);
    EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::writeFailed);
    EXPECT_TRUE(incidents.back().reason.starts_with("cannot lock the file")) << incidents.back().reason;
    EXPECT_EQ(PropertyListSerialization::read(path), PlistValue::dictionary({{"kept", PlistValue::integer(1)}}));
}

// Holds the lock of the store at `path` as another program that stopped while writing would.
using LockHeldElsewhere = TestSupport::HeldDefaultsLock;

// Returns whether `body` ran to its end in a child process within a watchdog's minute (a call that
// waits for ever fails here instead of hanging the tests).
bool finishesInAChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        int status = 0;
        try {
            body();
        } catch (...) { status = 1; }
        ::_exit(status);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesBeside(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The identity of one version of a file: a rewrite (a rename over it) changes the inode.
struct FileVersion {
    ino_t inode = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

FileVersion versionOf(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

class UserDefaultsTest : public ::testing::Test {
protected:
    static std::shared_ptr<Bundle> makeProgram(const TestSupport::TemporaryFolder& root) {
        root.write(
            "Program/Info.plist",
            R"(<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.program</string></dict></plist>)");
        return Bundle::atPath(root.pathString() + "/Program");
    }

    TestSupport::TemporaryFolder root;
    ScopedEnvironmentVariable systemRoot{"VURIZ_SYSTEM_ROOT", root.pathString()};
    ScopedMainBundleOverride mainBundle{makeProgram(root)};
};

TEST_F(UserDefaultsTest, StandardStoreLivesUnderLibraryPreferences) {
    const auto standard = UserDefaults::standard();
    EXPECT_EQ(standard->filePath(), root.pathString() + "/Library/Preferences/com.example.program.plist");
    EXPECT_TRUE(standard->set("k", PlistValue::string("v")));
    EXPECT_TRUE(std::filesystem::exists(standard->filePath()));
    EXPECT_EQ(UserDefaults::standard(), standard);
}

TEST_F(UserDefaultsTest, SuiteLivesInItsAppGroup) {
    const auto suite = UserDefaults::suite("group.com.example");
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->filePath(),
              root.pathString() + "/AppGroups/group.com.example/Library/Preferences/group.com.example.plist");
    EXPECT_EQ(UserDefaults::suite("group.com.example"), suite);
    EXPECT_NE(UserDefaults::suite("group.com.example.qa"), suite);
}

TEST_F(UserDefaultsTest, SuitesThatCannotBeOpenedAreNull) {
    const std::string_view refused[] = {
        "", ".", "..", "../escape", "a/b", "NSGlobalDomain", "com.example.program", std::string_view("a\0b", 3)};
    for (const auto name : refused) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(UserDefaults::suite(name), nullptr);
    }
    root.write("AppGroups/group.blocked", "a file where the folder belongs");
    const std::size_t before = UserDefaults::incidents().size();
    EXPECT_EQ(UserDefaults::suite("group.blocked"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(root.pathString() + "/escape"));
    // Only the folder that could not be created is an incident: a program may have meant to store there.
    const auto incidents = UserDefaults::incidents();
    ASSERT_EQ(incidents.size(), before + 1);
    EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::suiteUnavailable);
    EXPECT_EQ(incidents.back().filePath,
              root.pathString() + "/AppGroups/group.blocked/Library/Preferences/group.blocked.plist");
    EXPECT_NE(incidents.back().reason.find("cannot be created"), std::string::npos) << incidents.back().reason;
}

// A suite, or a store's folder, that others may write is not the user's: the suite is not opened
// (an incident, as for one that cannot be created) and nothing is written there.
TEST_F(UserDefaultsTest, FoldersOthersMayWriteAreNotUsed) {
    ASSERT_EQ(::chmod(root.makeFolder("AppGroups/group.shared").c_str(), 0777), 0);
    const std::size_t before = UserDefaults::incidents().size();
    EXPECT_EQ(UserDefaults::suite("group.shared"), nullptr);
    const auto incidents = UserDefaults::incidents();
    ASSERT_EQ(incidents.size(), before + 1);
    EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::suiteUnavailable);
    EXPECT_FALSE(std::filesystem::exists(root.pathString() + "/AppGroups/group.shared/Library"));

    ASSERT_EQ(::chmod(root.makeFolder("Library/Preferences").c_str(), 0777), 0);
    EXPECT_FALSE(UserDefaults::standard()->set("k", PlistValue::string("v")));
    EXPECT_FALSE(std::filesystem::exists(UserDefaults::standard()->filePath()));
}

// Folders made under umask 002 on a system that gives each user a private group (0775, the group
// the user's alone) are the user's own: the suite is read and written there, its lock file beside
// it. Once the group has a second member, the suite is not used.
TEST_F(UserDefaultsTest, FoldersOfTheUsersPrivateGroupAreUsed) {
    const TestSupport::ScopedUmask mask(002);
    TestSupport::AccountTable accounts;
    accounts.addAccount("learner", ::geteuid(), ::getegid());
    accounts.addGroup(::getegid(), "learner");
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    const std::string path =
        root.pathString() + "/AppGroups/group.com.example/Library/Preferences/group.com.example.plist";
    root.makeFolder("AppGroups/group.com.example/Library/Preferences");
    PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                     PropertyListFormat::binary);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    struct stat info{};
    ASSERT_EQ(::stat((root.pathString() + "/AppGroups/group.com.example").c_str(), &info), 0);
    ASSERT_EQ(info.st_mode & 0777, 0775u);

    const auto suite = UserDefaults::suite("group.com.example");
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->integerForKey("kept"), 1);
    EXPECT_TRUE(suite->set("flag", PlistValue::boolean(true)));
    EXPECT_TRUE(UserDefaults(path).boolForKey("flag"));
    // The files as the user's own run makes them under any umask.
    for (const std::string& file : {path, lockPathOf(path)}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }

    accounts.addGroupMember(::getegid(), "other", ::geteuid() + 1);
    EXPECT_EQ(UserDefaults::suite("group.com.example"), nullptr);
    EXPECT_FALSE(UserDefaults(path).set("flag", PlistValue::boolean(false)));
    EXPECT_FALSE(UserDefaults(path).objectForKey("kept"));  // nothing read from a folder others may write
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossStores) {
    std::string path;
    {
        const auto suite = UserDefaults::suite("group.com.example");
        path = suite->filePath();
        suite->set("flag", PlistValue::boolean(true));
        suite->set("name", PlistValue::string("Zo\xC3\xAB"));
        suite->set("gone", PlistValue::integer(1));
        suite->removeObject("gone");
        suite->set("date", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(1000)));
        suite->set("data", PlistValue::data({1, 2, 3}));
    }
    const auto reopened = UserDefaults::suite("group.com.example");
    EXPECT_EQ(reopened->value<bool>("flag"), true);
    EXPECT_EQ(reopened->stringForKey("name"), "Zo\xC3\xAB");
    EXPECT_EQ(reopened->objectForKey("gone"), std::nullopt);
    EXPECT_EQ(reopened->value<Date>("date"), Date::withTimeIntervalSinceReferenceDate(1000));
    EXPECT_EQ(reopened->dataForKey("data"), (PlistValue::Data{1, 2, 3}));
    EXPECT_EQ(reopened->dictionaryRepresentation().size(), 4u);
    EXPECT_EQ(PropertyListSerialization::read(path).dictionaryValue("flag")->boolValue(), true);
}

// A program opens a suite at every read (a widget's request does several): each open gives the one
// store of the file, kept while the process runs, which reads the file once, and again only once
// another program changed it.
TEST_F(UserDefaultsTest, EveryOpenOfASuiteIsTheOneStoreOfItsFile) {
    std::weak_ptr<UserDefaults> opened;
    std::string path;
    {
        const auto suite = UserDefaults::suite("group.com.example");
        suite->set("flag", PlistValue::boolean(true));
        opened = suite;
        path = suite->filePath();
    }
    ASSERT_FALSE(opened.expired());
    EXPECT_EQ(UserDefaults::suite("group.com.example"), opened.lock());
    EXPECT_EQ(UserDefaults::suite("group.com.example")->boolForKey("flag"), true);
    PropertyListSerialization::write(PlistValue::dictionary({{"flag", PlistValue::boolean(false)}}), path,
                                     PropertyListFormat::binary);
    EXPECT_EQ(UserDefaults::suite("group.com.example")->boolForKey("flag"), false);
}

TEST_F(UserDefaultsTest, LenientTypedReads) {
    const auto store = UserDefaults::standard();
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        bool asBool;
        std::int64_t asInteger;
        double asDouble;
        std::optional<std::string> asString;
    } cases[] = {
        {"absent", std::nullopt, false, 0, 0, std::nullopt},
        {"true", PlistValue::boolean(true), true, 1, 1, "1"},
        {"false", PlistValue::boolean(false), false, 0, 0, "0"},
        {"integer", PlistValue::integer(42), true, 42, 42, "42"},
        {"zero", PlistValue::integer(0), false, 0, 0, "0"},
        {"real", PlistValue::real(2.5), true, 2, 2.5, "2.5"},
        {"whole_real", PlistValue::real(2.0), true, 2, 2, "2"},
        {"negative_real", PlistValue::real(-2.7), true, -2, -2.7, "-2.7"},
        {"string_yes", PlistValue::string("YES"), true, 0, 0, "YES"},
        {"string_true", PlistValue::string("true"), true, 0, 0, "true"},
        {"string_no", PlistValue::string("no"), false, 0, 0, "no"},
        {"string_one", PlistValue::string("1"), true, 1, 1, "1"},
        {"string_number", PlistValue::string(" 12.75kg"), true, 12, 12.75, " 12.75kg"},
        {"string_word", PlistValue::string("maybe"), false, 0, 0, "maybe"},
        {"data", PlistValue::data({1}), false, 0, 0, std::nullopt},
        {"array", PlistValue::array({PlistValue::integer(1)}), false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->set(c.name, c.stored);
        EXPECT_EQ(store->boolForKey(c.name), c.asBool);
        EXPECT_EQ(store->integerForKey(c.name), c.asInteger);
        EXPECT_DOUBLE_EQ(store->doubleForKey(c.name), c.asDouble);
        EXPECT_EQ(store->stringForKey(c.name), c.asString);
    }
}

TEST_F(UserDefaultsTest, ExactBridgingReads) {
    const auto store = UserDefaults::standard();
    store->set("one", PlistValue::integer(1));
    store->set("two", PlistValue::integer(2));
    store->set("half", PlistValue::real(1.5));
    store->set("text", PlistValue::string("1"));
    store->set("big", PlistValue::integer(std::int64_t{1} << 40));
    EXPECT_EQ(store->value<bool>("one"), true);
    EXPECT_EQ(store->value<bool>("two"), std::nullopt);
    EXPECT_EQ(store->value<int>("half"), std::nullopt);
    EXPECT_EQ(store->value<double>("half"), 1.5);
    EXPECT_EQ(store->value<bool>("text"), std::nullopt);
    EXPECT_EQ(store->value<std::int64_t>("text"), std::nullopt);
    EXPECT_EQ(store->value<int>("big"), std::nullopt);
    EXPECT_EQ(store->value<std::int64_t>("big"), std::int64_t{1} << 40);
    EXPECT_EQ(store->value<std::string>("one"), std::nullopt);
    EXPECT_EQ(store->value<std::string>("missing"), std::nullopt);
}

TEST_F(UserDefaultsTest, ObserversHearTheirKeyUntilReleased) {
    const auto store = UserDefaults::suite("group.com.example");
    std::vector<std::string> first;
    std::vector<std::string> second;
    auto token = store->observe("a", [&](std::string_view key) { first.emplace_back(key); });
    auto other = store->observe("a", [&](std::string_view key) { second.emplace_back(key); });
    store->set("a", PlistValue::integer(1));
    store->set("b", PlistValue::integer(1));
    store->removeObject("a");
    store->removeObject("a");  // already gone: nobody is told
    EXPECT_EQ(first, (std::vector<std::string>{"a", "a"}));
    token.cancel();
    store->set("a", PlistValue::integer(2));
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 3u);
}

TEST_F(UserDefaultsTest, ObserverMayReleaseItsOwnToken) {
    const auto store = UserDefaults::standard();
    int calls = 0;
    ObservationToken token;
    token = store->observe("k", [&](std::string_view) {
        ++calls;
        token.cancel();
    });
    store->set("k", PlistValue::integer(1));
    store->set("k", PlistValue::integer(2));
    EXPECT_EQ(calls, 1);
}

TEST_F(UserDefaultsTest, TokenMayOutliveTheStore) {
    ObservationToken token;
    {
        const auto store = UserDefaults::suite("group.short.lived");
        token = store->observe("k", [](std::string_view) {});
    }
    token.cancel();
    EXPECT_FALSE(token.isActive());
}

TEST_F(UserDefaultsTest, ChangesWrittenByAnotherProgramAreSeenAndAnnounced) {
    const auto store = UserDefaults::suite("group.com.example");
    store->set("shared", PlistValue::string("old"));
    std::vector<std::string> heard;
    auto token = store->observe("shared", [&](std::string_view key) { heard.emplace_back(key); });

    PlistValue::Dictionary written{{"shared", PlistValue::string("new")}, {"added", PlistValue::boolean(true)}};
    PropertyListSerialization::write(PlistValue::dictionary(written), store->filePath(), PropertyListFormat::xml);

    EXPECT_EQ(store->stringForKey("shared"), "new");
    EXPECT_TRUE(store->boolForKey("added"));
    EXPECT_EQ(heard, std::vector<std::string>{"shared"});
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndAFileReader) {
    const auto store = UserDefaults::suite("group.com.example");
    store->set("seed", PlistValue::integer(0));
    std::atomic<bool> done{false};
    std::atomic<int> unreadable{0};
    std::thread reader([&] {
        while (!done.load()) {
            try {
                (void)PropertyListSerialization::read(store->filePath());
            } catch (const PropertyListException&) { unreadable.fetch_add(1); }
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) store->set("w" + std::to_string(w), PlistValue::integer(i));
        });
    }
    for (auto& writer : writers) writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(unreadable.load(), 0);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(store->integerForKey("w" + std::to_string(w)), 49);
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()).asDictionary()->size(), 5u);
}

TEST_F(UserDefaultsTest, WritersInOtherProcessesNeverLoseEachOthersKeys) {
    const std::string path = UserDefaults::suite("group.com.example")->filePath();
    const int failed = failingChildren(2, [&](int writer) {
        UserDefaults store(path);
        for (int i = 0; i < 200; ++i)
            store.set("w" + std::to_string(writer) + "-" + std::to_string(i), PlistValue::integer(i));
    });
    ASSERT_EQ(failed, 0);
    const PlistValue file = PropertyListSerialization::read(path);
    EXPECT_EQ(file.asDictionary()->size(), 400u);
    EXPECT_EQ(file.dictionaryValue("w1-199")->integerValue(), 199);
    EXPECT_EQ(UserDefaults::suite("group.com.example")->dictionaryRepresentation().size(), 400u);
}

TEST_F(UserDefaultsTest, SimultaneousSingleWritesAllLand) {
    const std::string path = UserDefaults::suite("group.com.example")->filePath();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(path);
        ASSERT_EQ(failingChildren(4,
                                  [&](int writer) {
                                      UserDefaults(path).set("k" + std::to_string(writer), PlistValue::boolean(true));
                                  }),
                  0);
        EXPECT_EQ(PropertyListSerialization::read(path).asDictionary()->size(), 4u);
    }
}

// A file that is no property list at all is kept aside at the first change, and the change is
// stored in a fresh file.
TEST_F(UserDefaultsTest, AFileThatIsNoListIsKeptAsideOnceAndTheWriteGoesAhead) {
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"garbage", "not a property list"},
        {"truncated_binary",
         PropertyListSerialization::data(PlistValue::dictionary({{"userId", PlistValue::string("u-1")}}),
                                         PropertyListFormat::binary)
             .substr(0, 20)},
        {"truncated_xml", "<plist version=\"1.0\"><dict><key>userId</key><string>u-1</str"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string suiteName = "group.com.example."s + c.name;
        root.write("AppGroups/" + suiteName + "/Library/Preferences/" + suiteName + ".plist", c.contents);
        const auto store = UserDefaults::suite(suiteName);
        EXPECT_EQ(store->objectForKey("userId"), std::nullopt);
        const std::size_t before = UserDefaults::incidents().size();

        store->set("flag", PlistValue::boolean(true));
        store->set("other", PlistValue::integer(2));

        const auto incidents = UserDefaults::incidents();
        ASSERT_EQ(incidents.size(), before + 1);
        const UserDefaultsIncident& kept = incidents.back();
        EXPECT_EQ(kept.kind, UserDefaultsIncident::Kind::keptUnreadableFile);
        EXPECT_EQ(kept.filePath, store->filePath());
        EXPECT_TRUE(kept.keptAs.starts_with(store->filePath() + ".unreadable-")) << kept.keptAs;
        EXPECT_EQ(fileContents(kept.keptAs), c.contents);
        EXPECT_EQ(PropertyListSerialization::read(store->filePath()),
                  PlistValue::dictionary({{"flag", PlistValue::boolean(true)}, {"other", PlistValue::integer(2)}}));
    }
}

// A property list refused for a limit of reading, or for a value no store holds, is left where it
// is, byte for byte: the store reads as empty, and every change is refused, naming why.
TEST_F(UserDefaultsTest, AListRefusedForALimitOrAValueIsLeftAsItIs) {
    const std::string nested = [] {
        std::string xml = "<plist version=\"1.0\"><dict><key>userId</key><string>u-1</string><key>deep</key>";
        for (int i = 0; i < 300; ++i) xml += "<array>";
        for (int i = 0; i < 300; ++i) xml += "</array>";
        return xml + "</dict></plist>";
    }();
    // A 3.5 MB string referred to 100 times: 350 MB built.
    const std::string shared = [] {
        std::string bytes = "bplist00";
        bytes += "\xD2\x01\x02\x03\x04";                                     // {userId: "u-1", notes: [...]}
        bytes += "\x56userId\x55notes\x53u-1";                               // objects 1, 2, 3
        bytes += "\xAF\x10\x64" + std::string(100, '\x05');                  // object 4: 100 references to 5
        bytes += "\x5F\x12\x00\x35\x67\xE0"s + std::string(3'500'000, 'n');  // object 5
        const std::size_t table = bytes.size();
        for (const std::size_t at : {8u, 13u, 20u, 26u, 30u, 133u}) {
            bytes += static_cast<char>(at >> 24);
            bytes += static_cast<char>(at >> 16);
            bytes += static_cast<char>(at >> 8);
            bytes += static_cast<char>(at);
        }
        std::string trailer(6, '\0');
        trailer += "\x04\x01"s;
        for (const std::uint64_t field : {std::uint64_t{6}, std::uint64_t{0}, std::uint64_t{table}}) {
            for (int shift = 56; shift >= 0; shift -= 8) trailer += static_cast<char>(field >> shift);
        }
        return bytes + trailer;
    }();
    const struct {
        const char* name;
        std::string contents;
        std::string reason;  // what the refused change names
    } cases[] = {
        {"nested_too_deeply", nested, "property list nested deeper than 256 levels"},
        {"past_the_memory_bound", shared, "property list needs more than 96 MiB of memory to read"},
        {"nul_in_a_string", "<plist version=\"1.0\"><dict><key>userId</key><string>u\0-1</string></dict></plist>"s,
         "property list holds a NUL character in a string or key"},
        {"not_a_dictionary", "<plist version=\"1.0\"><array><string>u-1</string></array></plist>",
         "the property list is not a dictionary"},
        {"text_that_is_not_utf8",
         "<plist version=\"1.0\"><dict><key>userId</key><string>u\xFF-1</string></dict></plist>",
         "XML property list that XML does not read"},
        {"integer_past_64_bits",
         "<plist version=\"1.0\"><dict><key>userId</key><integer>12345678901234567890123</integer></dict></plist>",
         "property list holds an integer past 64 bits"},
        {"unknown_element", "<plist version=\"1.0\"><dict><note/><key>userId</key><string>u-1</string></dict></plist>",
         "XML property list holds an unknown element <note>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string suiteName = "group.com.example."s + c.name;
        root.write("AppGroups/" + suiteName + "/Library/Preferences/" + suiteName + ".plist", c.contents);
        // Read as often as a program opens the store, it is read once and told once.
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(UserDefaults::suite(suiteName)->objectForKey("userId"), std::nullopt);
            EXPECT_EQ(UserDefaults::suite(suiteName)->dictionaryRepresentation().size(), 0u);
        }
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        const auto store = UserDefaults::suite(suiteName);
        const std::size_t before = UserDefaults::incidents().size();

        EXPECT_FALSE(store->set("exitTrueVoiceModeKey", PlistValue::boolean(true)));

        const auto incidents = UserDefaults::incidents();
        ASSERT_EQ(incidents.size(), before + 1);
        EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::writeFailed);
        EXPECT_NE(incidents.back().reason.find(c.reason), std::string::npos) << incidents.back().reason;
        EXPECT_EQ(fileContents(store->filePath()), c.contents);
        const std::string name = suiteName + ".plist";
        for (const std::string& file : filesBeside(store->filePath())) {
            EXPECT_TRUE(file == name || file == "." + name + ".lock") << file;
        }
    }
}

TEST_F(UserDefaultsTest, AWriteThatCannotBeStoredIsReportedNotHidden) {
    const auto store = UserDefaults::suite("group.com.example");
    std::filesystem::create_directories(store->filePath());  // a folder where the file belongs
    const std::size_t before = UserDefaults::incidents().size();
    store->set("flag", PlistValue::boolean(true));
    const auto incidents = UserDefaults::incidents();
    ASSERT_EQ(incidents.size(), before + 1);
    EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::writeFailed);
    EXPECT_EQ(incidents.back().filePath, store->filePath());
    EXPECT_TRUE(std::filesystem::is_directory(store->filePath()));
}

TEST_F(UserDefaultsTest, AValueTheFileCannotHoldIsReportedAndTheFileKept) {
    const auto store = UserDefaults::suite("group.com.example");
    store->set("kept", PlistValue::integer(1));
    const std::size_t before = UserDefaults::incidents().size();

    store->set("name", PlistValue::string("\xFF"
                                          "exit"));

    const auto incidents = UserDefaults::incidents();
    ASSERT_EQ(incidents.size(), before + 1);
    EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::writeFailed);
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()),
              PlistValue::dictionary({{"kept", PlistValue::integer(1)}}));
    EXPECT_EQ(store->objectForKey("name"), std::nullopt);  // refused, not held
}

// Returns a dictionary {"blob": data} whose binary encoding is exactly `size` bytes.
PlistValue::Dictionary fileOfSize(std::size_t size) {
    std::size_t blob = size - 64;
    for (int attempt = 0; attempt < 8; ++attempt) {
        PlistValue::Dictionary contents{{"blob", PlistValue::data(PlistValue::Data(blob, 0x5A))}};
        const std::size_t encoded =
            PropertyListSerialization::data(PlistValue::dictionary(contents), PropertyListFormat::binary).size();
        if (encoded == size) return contents;
        blob = blob + size - encoded;
    }
    ADD_FAILURE() << "no blob gives a file of " << size << " bytes";
    return {};
}

// A change that would make the file larger than its readers read is refused: the file and the
// store keep what they had, and the caller learns it. Up to the limit it is stored.
TEST_F(UserDefaultsTest, AChangeThatWouldMakeTheFileTooLargeForItsReadersIsRefused) {
    const std::size_t limit = FileManager::appGroupFileReadLimit;
    const struct {
        const char* name;
        std::size_t fileSize;  // before the change
        std::string key;       // the change sets it to true
        bool stored;
    } cases[] = {
        {"well_within", limit / 2, "exitTrueVoiceModeKey", true},
        {"ending_at_the_limit", 0, "k", true},  // sized below so that the change ends exactly at the limit
        {"just_past_the_limit", 0, "kk", false},
        {"already_near_the_limit", limit - 5, "exitTrueVoiceModeKey", false},
    };
    // The bytes a one-letter key with a Boolean adds to such a file.
    const PlistValue::Dictionary probe = fileOfSize(limit - 100);
    PlistValue::Dictionary probed = probe;
    probed.emplace("k", PlistValue::boolean(true));
    const std::size_t added =
        PropertyListSerialization::data(PlistValue::dictionary(probed), PropertyListFormat::binary).size() -
        (limit - 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = UserDefaults::suite("group.com.example."s + c.name);
        const std::string path = store->filePath();
        const PlistValue::Dictionary contents = fileOfSize(c.fileSize ? c.fileSize : limit - added);
        PropertyListSerialization::write(PlistValue::dictionary(contents), path, PropertyListFormat::binary);
        const FileVersion before = versionOf(path);
        const std::size_t incidentsBefore = UserDefaults::incidents().size();

        EXPECT_EQ(store->set(c.key, PlistValue::boolean(true)), c.stored);

        if (c.stored) {
            EXPECT_LE(std::filesystem::file_size(path), limit);
            EXPECT_EQ(PropertyListSerialization::read(path).dictionaryValue(c.key)->boolValue(), true);
            EXPECT_EQ(UserDefaults::incidents().size(), incidentsBefore);
        } else {
            EXPECT_EQ(versionOf(path), before);
            EXPECT_EQ(store->objectForKey(c.key), std::nullopt);
            const auto incidents = UserDefaults::incidents();
            ASSERT_EQ(incidents.size(), incidentsBefore + 1);
            EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::writeFailed);
            EXPECT_NE(incidents.back().reason.find("its readers accept"), std::string::npos) << incidents.back().reason;
        }
        EXPECT_EQ(store->objectForKey("blob"), contents.at("blob"));
    }
}

// A rewrite, as a new file, is the owner's alone (0600) whatever permissions the file had before.
TEST_F(UserDefaultsTest, ARewriteIsTheOwnersAloneWhateverTheFilesModeWas) {
    const struct {
        const char* name;
        std::optional<std::filesystem::perms> before;  // none: no file yet
    } cases[] = {
        {"new_file", std::nullopt},
        {"readable_by_all", std::filesystem::perms(0644)},
        {"readable_by_the_group", std::filesystem::perms(0640)},
        {"writable_by_all", std::filesystem::perms(0666)},
        {"owner_only", std::filesystem::perms(0600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = UserDefaults::suite("group.com.example."s + c.name);
        if (c.before) {
            PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}),
                                             store->filePath(), PropertyListFormat::binary);
            std::filesystem::permissions(store->filePath(), *c.before);
        }

        EXPECT_TRUE(store->set("flag", PlistValue::boolean(true)));

        EXPECT_EQ(std::filesystem::status(store->filePath()).permissions(), std::filesystem::perms(0600));
        EXPECT_EQ(std::filesystem::status(lockPathOf(store->filePath())).permissions(), std::filesystem::perms(0600));
    }
}

TEST_F(UserDefaultsTest, AStoreWhoseLockCannotBeTakenReportsTheWriteAndKeepsTheFileUntouched) {
    const auto store = UserDefaults::suite("group.com.example.locked");
    PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), store->filePath(),
                                     PropertyListFormat::binary);
    std::filesystem::create_directories(lockPathOf(store->filePath()));  // a folder cannot be opened for writing
    const std::size_t before = UserDefaults::incidents().size();

    EXPECT_FALSE(store->set("flag", PlistValue::boolean(true)));

    expectOneLockFailureSince(before, store->filePath());
    EXPECT_EQ(store->objectForKey("flag"), PlistValue::boolean(true));  // held in this process
    EXPECT_EQ(store->objectForKey("kept"), PlistValue::integer(1));
}

TEST_F(UserDefaultsTest, ValuesOfOtherProgramsSurviveAWrite) {
    const std::string suiteName = "group.com.example";
    // As the main app stores them: a far date, the largest unsigned integer, data, nested containers.
    const std::string written = R"(<plist version="1.0"><dict>
        <key>expires</key><date>2100-01-01T00:00:00Z</date>
        <key>counter</key><integer>18446744073709551615</integer>
        <key>negative</key><integer>-1</integer>
        <key>blob</key><data>AAEC/w==</data>
        <key>nested</key><array><dict><key>when</key><date>1800-06-01T12:00:00Z</date></dict></array>
        </dict></plist>)";
    root.write("AppGroups/" + suiteName + "/Library/Preferences/" + suiteName + ".plist", written);
    const PlistValue before = PropertyListSerialization::propertyList(written);
    EXPECT_EQ(before.dictionaryValue("expires")->asDate()->timeIntervalSince1970(), 4102444800.0);
    EXPECT_EQ(*before.dictionaryValue("counter")->asUnsignedInteger(), std::numeric_limits<std::uint64_t>::max());

    const auto store = UserDefaults::suite(suiteName);
    store->set("flag", PlistValue::boolean(true));

    PlistValue::Dictionary expected = *before.asDictionary();
    expected.emplace("flag", PlistValue::boolean(true));
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()), PlistValue::dictionary(expected));
}

TEST_F(UserDefaultsTest, TemporariesOfCrashedWritersAreRemovedWithoutWaitingForTheLock) {
    const std::string suiteName = "group.com.example";
    const std::string folder = "AppGroups/" + suiteName + "/Library/Preferences/";
    const std::string lock = "." + suiteName + ".plist.lock";
    const std::string live = "." + suiteName + ".plist.tmp." + std::to_string(::getpid()) + ".7";
    const std::vector<std::string> stale = {"." + suiteName + ".plist.tmp.99999999.0",
                                            "." + suiteName + ".plist.tmp.99999999.12"};
    const auto leaveTemporaries = [&] {
        // pid_max is at most 2^22, so no process runs with this pid.
        for (const auto& name : stale) root.write(folder + name, "partial");
        root.write(folder + live, "being written");
        root.write(folder + ".other.plist.tmp.99999999.0", "another store's");
        root.write(folder + "notes.txt", "unrelated");
    };
    const std::vector<std::string> cleaned = {lock, live, ".other.plist.tmp.99999999.0", "notes.txt"};
    std::vector<std::string> untouched = cleaned;
    untouched.insert(untouched.begin() + 1, stale.begin(), stale.end());
    std::sort(untouched.begin(), untouched.end());
    const std::string path = root.pathString() + "/" + folder + suiteName + ".plist";

    // The lock file exists and is free: opening removes them.
    leaveTemporaries();
    root.write(folder + lock, "");
    EXPECT_EQ(filesBeside(UserDefaults(path).filePath()), cleaned);

    // Another program holds the lock: opening neither waits nor removes them.
    leaveTemporaries();
    {
        const LockHeldElsewhere other(path);
        ASSERT_TRUE(other.locked());
        EXPECT_TRUE(finishesInAChild([&] { UserDefaults store(path); }));
        EXPECT_EQ(filesBeside(path), untouched);
    }

    // No lock file: opening creates none and leaves them; the first change removes them.
    std::filesystem::remove(lockPathOf(path));
    UserDefaults store(path);
    untouched.erase(std::find(untouched.begin(), untouched.end(), lock));
    EXPECT_EQ(filesBeside(path), untouched);
    store.set("flag", PlistValue::boolean(true));
    std::vector<std::string> written = cleaned;
    written.push_back(suiteName + ".plist");
    std::sort(written.begin(), written.end());
    EXPECT_EQ(filesBeside(path), written);
}

// A change that leaves the file as it is neither writes it nor takes the lock (a change that takes
// it creates the lock file): it is stored, the file untouched and nobody told.
TEST_F(UserDefaultsTest, AChangeThatChangesNothingWritesNothingAndTakesNoLock) {
    const struct {
        const char* name;
        std::function<void(UserDefaults&)> prepare;  // after the file holds {"k": 1}
        std::string key;
        std::optional<PlistValue> value;
    } cases[] = {
        {"same_value", {}, "k", PlistValue::integer(1)},
        {"absent_key_removed", {}, "missing", std::nullopt},
        {"same_value_read_before", [](UserDefaults& store) { store.objectForKey("k"); }, "k", PlistValue::integer(1)},
        {"same_value_stored_by_this_store", [](UserDefaults& store) { store.set("k", PlistValue::integer(1)); }, "k",
         PlistValue::integer(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string suiteName = "group.com.example."s + c.name;
        const auto store = UserDefaults::suite(suiteName);
        const std::string path = store->filePath();
        PropertyListSerialization::write(PlistValue::dictionary({{"k", PlistValue::integer(1)}}), path,
                                         PropertyListFormat::binary);
        if (c.prepare) c.prepare(*store);
        std::filesystem::remove(lockPathOf(path));
        const FileVersion before = versionOf(path);
        std::vector<std::string> heard;
        auto token = store->observe(c.key, [&](std::string_view key) { heard.emplace_back(key); });
        const std::size_t incidentsBefore = UserDefaults::incidents().size();

        EXPECT_TRUE(c.value ? store->set(c.key, c.value) : store->removeObject(c.key));

        EXPECT_EQ(versionOf(path), before);
        EXPECT_FALSE(std::filesystem::exists(lockPathOf(path)));
        EXPECT_EQ(UserDefaults::incidents().size(), incidentsBefore);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(PropertyListSerialization::read(path), PlistValue::dictionary({{"k", PlistValue::integer(1)}}));
    }
}

// A change the file could not take is tried again by the same change: the value held in this
// process does not count as stored.
TEST_F(UserDefaultsTest, AChangeThatFailedIsWrittenWhenMadeAgain) {
    const auto store = UserDefaults::suite("group.com.example");
    std::filesystem::create_directories(lockPathOf(store->filePath()));  // the lock cannot be taken
    EXPECT_FALSE(store->set("flag", PlistValue::boolean(true)));
    EXPECT_EQ(store->objectForKey("flag"), PlistValue::boolean(true));  // held in this process
    std::filesystem::remove(lockPathOf(store->filePath()));

    EXPECT_TRUE(store->set("flag", PlistValue::boolean(true)));

    EXPECT_EQ(PropertyListSerialization::read(store->filePath()),
              PlistValue::dictionary({{"flag", PlistValue::boolean(true)}}));
}

TEST_F(UserDefaultsTest, AStoreThatOnlyReadsCreatesNoLockFile) {
    const auto store = UserDefaults::suite("group.com.example");
    EXPECT_EQ(store->objectForKey("flag"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(lockPathOf(store->filePath())));
    store->set("flag", PlistValue::boolean(true));
    EXPECT_TRUE(std::filesystem::is_regular_file(lockPathOf(store->filePath())));
}

TEST_F(UserDefaultsTest, ReadersNeverWaitForAWritersLock) {
    const std::string path = UserDefaults::suite("group.com.example")->filePath();
    PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                     PropertyListFormat::binary);
    const LockHeldElsewhere stoppedWriter(path);
    ASSERT_TRUE(stoppedWriter.locked());
    // As another program would: a store of its own, opened and read while the lock is held.
    EXPECT_TRUE(finishesInAChild([&] {
        UserDefaults store(path);
        if (store.objectForKey("kept") != PlistValue::integer(1)) throw std::runtime_error("not read");
    }));
}

// Returns how many threads this process runs.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A change waits for the lock another program holds until its caller's deadline: it is stored once
// the holder lets go before then, and otherwise reported at the deadline with the file left as it
// was. Nothing it started outlives it. (The bound above the deadline only catches a wait that never
// ends.)
TEST_F(UserDefaultsTest, AChangeWaitsForAnotherProgramsLockUntilItsDeadline) {
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        bool holderReleases;  // else time reaches the deadline
        Dispatch::Duration deadline;
        bool stored;
    } cases[] = {
        {"holder_releases_before_the_deadline", true, std::chrono::minutes(10), true},
        {"holder_stuck_past_the_deadline", false, milliseconds(300), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = UserDefaults::suite("group.com.example."s + c.name);
        const std::string path = store->filePath();
        PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                         PropertyListFormat::binary);
        LockHeldElsewhere holder(path);
        ASSERT_TRUE(holder.locked());
        const std::size_t incidentsBefore = UserDefaults::incidents().size();
        const std::size_t threadsBefore = threadCount();
        std::atomic<bool> returned{false};
        bool stored = !c.stored;
        Dispatch::Duration waited{};
        std::atomic<pid_t> changeThread{0};

        std::thread change([&] {
            changeThread = gettid();
            const auto start = Dispatch::MonotonicClock::now();
            stored = store->set("flag", PlistValue::boolean(true), UserDefaults::Deadline::after(c.deadline));
            waited = Dispatch::MonotonicClock::now() - start;
            returned = true;
        });
        if (c.holderReleases) {
            ASSERT_TRUE(TestSupport::eventually([&] { return TestSupport::queuedLockWaits(lockPathOf(path)) == 1; }));
            EXPECT_FALSE(returned.load());
            holder.release();
        }
        change.join();
        // The kernel lets `join` return as it ends the thread, a moment before the thread leaves
        // /proc/self/task (a while, under a tracer): wait for that one thread alone, so that any
        // other still counts.
        const auto changeThreadEntry = "/proc/self/task/" + std::to_string(changeThread.load());
        EXPECT_TRUE(TestSupport::eventually([&] { return !std::filesystem::exists(changeThreadEntry); }));

        EXPECT_EQ(stored, c.stored);
        if (!c.stored) {
            EXPECT_GE(waited, c.deadline);
            EXPECT_LT(waited, c.deadline + std::chrono::seconds(20));
        }
        EXPECT_EQ(threadCount(), threadsBefore);
        const PlistValue file = PropertyListSerialization::read(path);
        EXPECT_EQ(file.dictionaryValue("flag") != nullptr, c.stored);
        EXPECT_EQ(file.dictionaryValue("kept")->integerValue(), 1);
        EXPECT_EQ(store->objectForKey("flag"), PlistValue::boolean(true));  // held in this process at least
        const auto incidents = UserDefaults::incidents();
        if (c.stored) {
            EXPECT_EQ(incidents.size(), incidentsBefore);
        } else {
            ASSERT_EQ(incidents.size(), incidentsBefore + 1);
            EXPECT_EQ(incidents.back().kind, UserDefaultsIncident::Kind::writeFailed);
            EXPECT_EQ(incidents.back().reason,
                      "cannot lock the file: another program held it past the change's deadline");
        }
    }
}

// A deadline already past never waits, and is never reported stored: a change that must wait for
// the lock fails at once, and one that need not wait is given up before the file is replaced.
TEST_F(UserDefaultsTest, ADeadlineAlreadyPastNeverWaits) {
    const auto store = UserDefaults::suite("group.com.example");
    ASSERT_TRUE(store->set("kept", PlistValue::integer(1)));
    const FileVersion before = versionOf(store->filePath());
    const auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    const UserDefaults::Deadline past{scheduler->now(), scheduler};
    const std::size_t incidentsBefore = UserDefaults::incidents().size();
    EXPECT_FALSE(store->set("free", PlistValue::boolean(true), past));
    EXPECT_EQ(versionOf(store->filePath()), before);
    ASSERT_EQ(UserDefaults::incidents().size(), incidentsBefore + 1);
    EXPECT_EQ(UserDefaults::incidents().back().reason,
              "the change's deadline came before the file was written; the file is left as it was");
    EXPECT_EQ(filesBeside(store->filePath()),
              std::vector<std::string>({".group.com.example.plist.lock", "group.com.example.plist"}));
    const LockHeldElsewhere holder(store->filePath());
    ASSERT_TRUE(holder.locked());
    EXPECT_FALSE(store->set("held", PlistValue::boolean(true), past));
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()),
              PlistValue::dictionary({{"kept", PlistValue::integer(1)}}));
}

// The deadline bounds reading the file too: a change whose deadline passes while it reads a large
// file is given up there, and the store reads the file as before for the next caller.
TEST_F(UserDefaultsTest, AChangeGivesUpReadingAtItsDeadline) {
    const auto store = UserDefaults::suite("group.com.example");
    const PlistValue::Dictionary contents = {
        {"list", PlistValue::array(PlistValue::Array(20'000, PlistValue::integer(7)))}};
    PropertyListSerialization::write(PlistValue::dictionary(contents), store->filePath(), PropertyListFormat::binary);
    const std::string bytes = fileContents(store->filePath());
    const auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    const std::size_t incidentsBefore = UserDefaults::incidents().size();
    EXPECT_FALSE(store->set("flag", PlistValue::boolean(true), UserDefaults::Deadline{scheduler->now(), scheduler}));
    ASSERT_EQ(UserDefaults::incidents().size(), incidentsBefore + 1);
    EXPECT_EQ(UserDefaults::incidents().back().reason,
              "the change's deadline came before the file was read; the file is left as it was");
    EXPECT_EQ(fileContents(store->filePath()), bytes);
    EXPECT_EQ(store->dictionaryRepresentation(), contents);
    EXPECT_TRUE(store->set("flag", PlistValue::boolean(true)));
    EXPECT_EQ(store->dictionaryRepresentation().size(), 2u);
}

// A file another writer made, its equal values written once, stays within the readers' limit when a
// key is added: every equal value, data included, is written once again.
TEST_F(UserDefaultsTest, AFileOfSharedValuesStaysWithinTheLimitWhenAKeyIsAdded) {
    const auto store = UserDefaults::suite("group.com.example");
    PlistValue::Dictionary contents{{"blob", PlistValue::data(PlistValue::Data(3'400'000, 0x5A))}};
    for (int i = 0; i < 1'000; ++i) {
        contents.emplace("k" + std::to_string(i),
                         PlistValue::data(PlistValue::Data(3'000, static_cast<std::uint8_t>(7))));
    }
    PropertyListSerialization::write(PlistValue::dictionary(contents), store->filePath(), PropertyListFormat::binary);
    EXPECT_TRUE(store->set("exitTrueVoiceModeKey", PlistValue::boolean(true)));
    EXPECT_LT(std::filesystem::file_size(store->filePath()), 3'420'000u);
    contents.emplace("exitTrueVoiceModeKey", PlistValue::boolean(true));
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()), PlistValue::dictionary(contents));
}

// Python's plistlib, libplist and the platform's writer keep a NUL in a string or key of the binary
// form: such a file reads whole, and a change keeps every value exactly as it was.
TEST_F(UserDefaultsTest, ANulInAStringOrKeySurvivesAChange) {
    const auto store = UserDefaults::suite("group.com.example");
    // plistlib.dumps({"userId": "u\0-1", "n\0te": "日\0本"}, fmt=plistlib.FMT_BINARY)
    const std::string written =
        "bplist00\xD2\x01\x02\x03\x04\x54\x6E\x00\x74\x65\x56userId\x63\x65\xE5\x00\x00\x67\x2C\x54u\x00-1\x08\x0D"
        "\x12\x19\x20\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x25"s;
    root.write(std::filesystem::relative(store->filePath(), root.path()).string(), written);
    PlistValue::Dictionary expected = {{"userId", PlistValue::string("u\0-1"s)},
                                       {"n\0te"s, PlistValue::string("\xE6\x97\xA5\0\xE6\x9C\xAC"s)}};
    EXPECT_EQ(store->stringForKey("userId"), "u\0-1"s);
    EXPECT_EQ(store->dictionaryRepresentation(), expected);

    EXPECT_TRUE(store->set("exitTrueVoiceModeKey", PlistValue::boolean(true)));

    expected.emplace("exitTrueVoiceModeKey", PlistValue::boolean(true));
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()), PlistValue::dictionary(expected));
    EXPECT_TRUE(store->set("note", PlistValue::string("x\0"s)));
    expected.emplace("note", PlistValue::string("x\0"s));
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()), PlistValue::dictionary(expected));
}

// libplist writes a carriage return in XML text as it stands: it survives a change, as written, for
// every reader of the rewritten file (libplist's among them).
TEST_F(UserDefaultsTest, ACarriageReturnLibplistWroteSurvivesAChange) {
    const auto store = UserDefaults::suite("group.com.example");
    const std::string text = "line one\rline two\r\nline three";
    plist_t node = plist_new_dict();
    plist_dict_set_item(node, "note", plist_new_string(text.c_str()));
    plist_dict_set_item(node, ("key\r" + text).c_str(), plist_new_bool(1));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    plist_free(node);
    root.write(std::filesystem::relative(store->filePath(), root.path()).string(), std::string(xml, length));
    std::free(xml);
    ASSERT_NE(fileContents(store->filePath()).find("one\rline two\r\n"), std::string::npos);

    EXPECT_TRUE(store->set("exitTrueVoiceModeKey", PlistValue::boolean(true)));

    const PlistValue::Dictionary expected = {{"note", PlistValue::string(text)},
                                             {"key\r" + text, PlistValue::boolean(true)},
                                             {"exitTrueVoiceModeKey", PlistValue::boolean(true)}};
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()), PlistValue::dictionary(expected));
    const std::string rewritten = fileContents(store->filePath());
    plist_t again = nullptr;
    plist_from_memory(rewritten.data(), static_cast<uint32_t>(rewritten.size()), &again);
    ASSERT_NE(again, nullptr);
    char* note = nullptr;
    plist_get_string_val(plist_dict_get_item(again, "note"), &note);
    EXPECT_EQ(std::string(note ? note : ""), text);
    std::free(note);
    plist_free(again);
}

// A writer of an earlier release keeps a change out while it holds its lock: it read the file under
// its lock and writes back what it read with its own key, so a change made meanwhile would be lost.
// The change waits for it instead, and then both are in the file.
TEST_F(UserDefaultsTest, AChangeWaitsForAWriterOfAnEarlierReleaseAndLosesNothing) {
    using Writer = TestSupport::HeldDefaultsLock::Writer;
    const struct {
        const char* name;
        Writer writer;
    } cases[] = {
        {"flock_writer", Writer::flockOnly},
        {"record_lock_writer", Writer::recordLockOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = UserDefaults::suite("group.com.example."s + c.name);
        const std::string path = store->filePath();
        PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                         PropertyListFormat::binary);
        LockHeldElsewhere earlier(path, c.writer);
        ASSERT_TRUE(earlier.locked());
        PlistValue::Dictionary snapshot = *PropertyListSerialization::read(path).asDictionary();
        std::atomic<bool> returned{false};
        bool stored = false;

        std::thread change([&] {
            stored =
                store->set("ours", PlistValue::boolean(true), UserDefaults::Deadline::after(std::chrono::minutes(10)));
            returned = true;
        });
        // The change waits in the kernel's queue; a change the lock did not keep out would return.
        ASSERT_TRUE(TestSupport::eventually(
            [&] { return returned.load() || TestSupport::queuedLockWaits(lockPathOf(path)) == 1; }));
        snapshot.insert_or_assign("theirs", PlistValue::boolean(true));
        ASSERT_FALSE(FileManager::defaultManager().writeAtomically(
            PropertyListSerialization::data(PlistValue::dictionary(snapshot), PropertyListFormat::binary), path));
        earlier.release();
        change.join();

        EXPECT_TRUE(stored);
        EXPECT_EQ(PropertyListSerialization::read(path),
                  PlistValue::dictionary({{"kept", PlistValue::integer(1)},
                                          {"ours", PlistValue::boolean(true)},
                                          {"theirs", PlistValue::boolean(true)}}));
    }
}

// A change waiting in another program that was then stopped (a shell's ^Z, a debugger) holds nothing
// while it waits: once the holder lets go, a change here takes the lock at once.
TEST_F(UserDefaultsTest, AStoppedWaiterKeepsNoChangeOut) {
    const auto store = UserDefaults::suite("group.com.example");
    const std::string path = store->filePath();
    // The waiter starts once the lock is held, which it must not share: it is forked before.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const pid_t waiter = ::fork();
    if (waiter == 0) {
        ::alarm(60);
        ::close(start[1]);
        char byte;
        while (::read(start[0], &byte, 1) > 0) {}
        UserDefaults(path).set("stopped", PlistValue::boolean(true),
                               UserDefaults::Deadline::after(std::chrono::minutes(10)));
        ::_exit(0);
    }
    ::close(start[0]);
    LockHeldElsewhere holder(path);
    ::close(start[1]);
    ASSERT_GT(waiter, 0);
    ASSERT_TRUE(holder.locked());
    ASSERT_TRUE(TestSupport::eventually([&] { return TestSupport::queuedLockWaits(lockPathOf(path)) == 1; }));
    ::kill(waiter, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(waiter, &status, WUNTRACED), waiter);
    ASSERT_TRUE(WIFSTOPPED(status));
    holder.release();

    // Ten seconds only bound a failure: the lock is free, so the change takes it without waiting.
    EXPECT_TRUE(store->set("flag", PlistValue::boolean(true), UserDefaults::Deadline::after(std::chrono::seconds(10))));

    ::kill(waiter, SIGKILL);
    ::waitpid(waiter, &status, 0);
    EXPECT_EQ(PropertyListSerialization::read(path), PlistValue::dictionary({{"flag", PlistValue::boolean(true)}}));
}

// The waiting thread measures the deadline itself: a change made from an action of the system's
// scheduler, or while another action keeps that scheduler's one thread busy, ends at its deadline
// beside a holder that never lets go. (The watchdog only catches a wait that never ends.)
TEST_F(UserDefaultsTest, AChangeEndsAtItsDeadlineWhateverTheSchedulerRuns) {
    const struct {
        const char* name;
        bool fromAnAction;  // else made on a thread of its own while an action keeps the scheduler busy
    } cases[] = {
        {"made_from_a_scheduler_action", true},
        {"made_while_an_action_keeps_the_scheduler_busy", false},
    };
    static constexpr auto kDeadline = std::chrono::milliseconds(300);
    const auto scheduler = Dispatch::Scheduler::system();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = UserDefaults::suite("group.com.example."s + c.name);
        const LockHeldElsewhere holder(store->filePath());
        ASSERT_TRUE(holder.locked());
        auto result = std::make_shared<std::promise<bool>>();
        const auto change = [store, result] {
            result->set_value(store->set("flag", PlistValue::boolean(true), UserDefaults::Deadline::after(kDeadline)));
        };
        auto busy = std::make_shared<std::promise<void>>();
        std::thread elsewhere;
        if (c.fromAnAction) {
            scheduler->schedule(scheduler->now(), change);
        } else {
            auto started = std::make_shared<std::promise<void>>();
            scheduler->schedule(scheduler->now(), [started, done = busy->get_future().share()] {
                started->set_value();
                done.wait();
            });
            started->get_future().wait();
            elsewhere = std::thread(change);
        }
        auto stored = result->get_future();

        const bool ended = stored.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        EXPECT_TRUE(ended);
        if (ended) EXPECT_FALSE(stored.get());
        busy->set_value();
        if (elsewhere.joinable()) elsewhere.join();
    }
}

// Another user, for the tests of a store's owner: no account needs to exist for these numbers.
constexpr uid_t kOwner = 4242;
constexpr gid_t kOwnersGroup = 4343;

// Returns whether `body` ran to its end in a child process running as `kOwner` (group `kOwnersGroup`
// and no other), as the store's owner running the program; only root can run it so.
bool finishesAsTheOwner(const std::function<void()>& body) {
    return finishesInAChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOwnersGroup) != 0 || ::setuid(kOwner) != 0) {
            throw std::runtime_error("cannot become the owner");
        }
        body();
    });
}

// Gives the folders from the temporary root down to the store's, and the store's file, to the owner,
// as in the owner's own home.
void giveToTheOwner(const std::filesystem::path& root, const std::string& path) {
    for (auto folder = std::filesystem::path(path).parent_path(); folder != root.parent_path();
         folder = folder.parent_path()) {
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kOwnersGroup), 0) << folder;
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    if (std::filesystem::exists(path)) ASSERT_EQ(::chown(path.c_str(), kOwner, kOwnersGroup), 0);
}

// A writer running as root creates the lock file as the owner's own run does, whatever the store's
// file is like: the owner's and their group's, 0600; the owner can open it.
TEST_F(UserDefaultsTest, TheLockFileIsTheOwnersWhateverTheStoresFileIsLike) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const struct {
        const char* name;
        std::optional<std::filesystem::perms> store;  // none: no file yet
    } cases[] = {
        {"private_store", std::filesystem::perms(0600)},
        {"store_read_by_the_group", std::filesystem::perms(0640)},
        {"read_only_store", std::filesystem::perms(0444)},
        {"store_writable_by_all", std::filesystem::perms(0666)},
        {"no_store_yet", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UserDefaults::suite("group.com.example."s + c.name)->filePath();
        if (c.store) {
            PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                             PropertyListFormat::binary);
        }
        giveToTheOwner(root.path(), path);
        if (c.store) std::filesystem::permissions(path, *c.store);

        EXPECT_TRUE(UserDefaults(path).set("flag", PlistValue::boolean(true)));

        for (const std::string& file : {path, lockPathOf(path)}) {
            SCOPED_TRACE(file);
            struct stat info{};
            ASSERT_EQ(::stat(file.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, kOwner);
            EXPECT_EQ(info.st_gid, kOwnersGroup);
            EXPECT_EQ(info.st_mode & 07777, 0600u);
        }
    }
}

// After a program ran as root, the store's owner changes the store: root's writer left the lock file
// to the owner, and hands over the lock file that root made its own before (as earlier releases did).
TEST_F(UserDefaultsTest, TheOwnerChangesTheStoreAfterRootDid) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a child as another user";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const struct {
        const char* name;
        bool rootsLockFileBefore;
    } cases[] = {
        {"lock_file_made_by_root", false},
        {"lock_file_root_made_its_own_before", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UserDefaults::suite("group.com.example."s + c.name)->filePath();
        PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                         PropertyListFormat::binary);
        giveToTheOwner(root.path(), path);
        if (c.rootsLockFileBefore) {
            const int fd = ::open(lockPathOf(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }

        EXPECT_TRUE(UserDefaults(path).set("root", PlistValue::boolean(true)));
        EXPECT_TRUE(finishesAsTheOwner([&] {
            if (!UserDefaults(path).set("owner", PlistValue::boolean(true))) throw std::runtime_error("not stored");
        }));

        EXPECT_EQ(PropertyListSerialization::read(path), PlistValue::dictionary({{"kept", PlistValue::integer(1)},
                                                                                 {"owner", PlistValue::boolean(true)},
                                                                                 {"root", PlistValue::boolean(true)}}));
    }
}

// Only root's own lock file is handed to the store's owner: another file of root's that the owner
// linked in its place stays root's, with its mode and contents.
TEST_F(UserDefaultsTest, RootGivesAwayNoFileLinkedInPlaceOfTheLockFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const std::string path = UserDefaults::suite("group.com.example")->filePath();
    PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                     PropertyListFormat::binary);
    giveToTheOwner(root.path(), path);
    const std::filesystem::path secret = root.path() / "secret";
    root.write("secret", "root's own");
    std::filesystem::permissions(secret, std::filesystem::perms(0600));
    std::filesystem::create_hard_link(secret, lockPathOf(path));

    UserDefaults(path).set("flag", PlistValue::boolean(true));

    struct stat info{};
    ASSERT_EQ(::stat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(root.read("secret"), "root's own");
}

// A third user, whose file that everyone may write the store's owner links into the store's folder
// (as `fs.protected_hardlinks` allows).
constexpr uid_t kOtherUser = 4545;
constexpr gid_t kOthersGroup = 4546;

// Root changing a user's store where the user linked another user's file in the place of the store's
// file or of its lock file gives that user nothing: what root makes there is the owner's, 0600, as
// the owner's own run makes it, and the other user's file stays as it was. A linked file that is no
// property list is set aside; one that is has its name taken by the owner's new file, which keeps
// its values; a linked lock file is locked as it is. A lock file that root made its own before (as
// earlier releases did) is handed to the owner, never to the owner of the store's file. The owner
// then goes on changing the store.
TEST_F(UserDefaultsTest, RootGivesNothingToTheOwnerOfAFileLinkedInTheStoresPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root";
    if (const auto missing = TestSupport::missingRootOver({kOwner, kOtherUser}, {kOwnersGroup, kOthersGroup})) {
        GTEST_SKIP() << *missing;
    }
    const struct {
        const char* name;
        bool linkedAsTheLockFile;  // else as the store's file
        bool propertyList;         // the other user's file is one
        bool rootsLockFileBefore;  // an empty lock file of root's, as earlier releases left it
    } cases[] = {
        {"store_linked_to_a_file_of_another_user", false, false, false},
        {"store_linked_to_a_property_list_of_another_user", false, true, false},
        {"store_linked_beside_roots_lock_file_of_an_earlier_release", false, true, true},
        {"lock_file_linked_to_a_file_of_another_user", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestSupport::TemporaryFolder elsewhere;
        const std::string theirContents =
            c.propertyList ? PropertyListSerialization::data(
                                 PlistValue::dictionary({{"theirs", PlistValue::integer(1)}}), PropertyListFormat::xml)
                           : "the other user's notes";
        const std::filesystem::path theirs = elsewhere.write("theirs", theirContents);
        ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOthersGroup), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
        struct stat theirsBefore{};
        ASSERT_EQ(::stat(theirs.c_str(), &theirsBefore), 0);
        const std::string path = UserDefaults::suite("group.com.example."s + c.name)->filePath();
        giveToTheOwner(root.path(), path);
        std::filesystem::create_hard_link(theirs, c.linkedAsTheLockFile ? lockPathOf(path) : path);
        if (c.rootsLockFileBefore) {
            const int fd = ::open(lockPathOf(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }

        EXPECT_TRUE(UserDefaults(path).set("root", PlistValue::boolean(true)));

        struct stat info{};
        ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOtherUser);
        EXPECT_EQ(info.st_gid, kOthersGroup);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(info.st_size, theirsBefore.st_size);
        EXPECT_EQ(elsewhere.read("theirs"), theirContents);
        // In the user's data, everything but the linked file (the user's doing) is the owner's alone.
        std::vector<std::string> linked;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
            ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
            const std::string name = std::filesystem::relative(entry.path(), root.path()).string();
            if (info.st_ino == theirsBefore.st_ino && info.st_dev == theirsBefore.st_dev) {
                linked.push_back(entry.path().filename().string());
                continue;
            }
            if (!name.starts_with("AppGroups/group.com.example."s + c.name)) continue;  // the other cases'
            SCOPED_TRACE(name);
            EXPECT_EQ(info.st_uid, kOwner);
            EXPECT_EQ(info.st_gid, kOwnersGroup);
            EXPECT_EQ(info.st_mode & 07777, S_ISDIR(info.st_mode) ? 0755u : 0600u);
        }
        const std::string storeName = std::filesystem::path(path).filename().string();
        if (c.linkedAsTheLockFile) {
            EXPECT_EQ(linked, std::vector<std::string>{"." + storeName + ".lock"});
        } else if (c.propertyList) {
            EXPECT_EQ(linked, std::vector<std::string>{});  // its name in the store's place went to the new file
        } else {
            ASSERT_EQ(linked.size(), 1u);
            EXPECT_TRUE(linked.front().starts_with(storeName + ".unreadable-")) << linked.front();
        }

        EXPECT_TRUE(finishesAsTheOwner([&] {
            if (!UserDefaults(path).set("owner", PlistValue::boolean(true))) throw std::runtime_error("not stored");
        }));
        PlistValue::Dictionary expected = {{"owner", PlistValue::boolean(true)}, {"root", PlistValue::boolean(true)}};
        if (c.propertyList) expected.insert_or_assign("theirs", PlistValue::integer(1));
        EXPECT_EQ(PropertyListSerialization::read(path), PlistValue::dictionary(expected));
    }
}

// A lock file the writer cannot open fails the change with a message that names it; the file stays
// as it was.
TEST_F(UserDefaultsTest, ALockFileTheWriterCannotOpenIsNamed) {
    const std::string path = UserDefaults::suite("group.com.example")->filePath();
    PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), path,
                                     PropertyListFormat::binary);
    root.write(std::filesystem::relative(lockPathOf(path), root.path()).string(), "");
    std::filesystem::permissions(lockPathOf(path), std::filesystem::perms::none);
    const auto change = [path] {
        const std::size_t before = UserDefaults::incidents().size();
        const bool stored = UserDefaults(path).set("flag", PlistValue::boolean(true));
        const auto incidents = UserDefaults::incidents();
        if (stored || incidents.size() != before + 1 ||
            incidents.back().reason != "cannot lock the file: " + lockPathOf(path) + ": Permission denied") {
            throw std::runtime_error("not refused as expected");
        }
    };
    if (::geteuid() == 0) {
        // Root opens any file: the owner of the store tries, with root's lock file of mode 0.
        if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
        giveToTheOwner(root.path(), path);
        EXPECT_TRUE(finishesAsTheOwner(change));
    } else {
        EXPECT_NO_THROW(change());
    }
    EXPECT_EQ(PropertyListSerialization::read(path), PlistValue::dictionary({{"kept", PlistValue::integer(1)}}));
}

// Root changing a user's store never follows the user's link among the store's folders into a
// folder of root's: neither the store nor its lock file is written there.
TEST_F(UserDefaultsTest, RootKeepsNothingInAFolderOfRootsThatTheUserLinkedIn) {
    if (::geteuid() != 0) GTEST_SKIP() << "links and folders of another user need root";
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    TestSupport::AccountTable accounts;  // the user's folders may be made under umask 002
    accounts.addUserWithPrivateGroup("owner", kOwner, kOwnersGroup);
    const TestSupport::TemporaryFolder rootsOwn;
    rootsOwn.makeFolder("Preferences");
    const std::string path =
        root.pathString() + "/AppGroups/group.com.example/Library/Preferences/group.com.example.plist";
    root.makeFolder("AppGroups/group.com.example");
    const std::filesystem::path link = root.path() / "AppGroups/group.com.example/Library";
    std::filesystem::create_symlink(rootsOwn.path(), link);
    for (const auto& folder : {root.path(), root.path() / "AppGroups", root.path() / "AppGroups/group.com.example"}) {
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kOwnersGroup), 0);
    }
    ASSERT_EQ(::lchown(link.c_str(), kOwner, kOwnersGroup), 0);

    const std::size_t before = UserDefaults::incidents().size();
    EXPECT_EQ(UserDefaults::suite("group.com.example"), nullptr);
    EXPECT_FALSE(UserDefaults(path).set("flag", PlistValue::boolean(true)));
    EXPECT_GT(UserDefaults::incidents().size(), before);
    EXPECT_TRUE(std::filesystem::is_empty(rootsOwn.path() / "Preferences"));
}

TEST_F(UserDefaultsTest, ALinkInPlaceOfTheLockFileIsNeverFollowed) {
    const auto store = UserDefaults::suite("group.com.example");
    PropertyListSerialization::write(PlistValue::dictionary({{"kept", PlistValue::integer(1)}}), store->filePath(),
                                     PropertyListFormat::binary);
    const std::filesystem::path target = root.path() / "elsewhere";
    std::filesystem::create_symlink(target, lockPathOf(store->filePath()));
    const std::size_t before = UserDefaults::incidents().size();

    UserDefaults(store->filePath()).objectForKey("kept");  // another program that opens and reads
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(store->set("flag", PlistValue::boolean(true)));  // the caller learns the file lacks it
    EXPECT_FALSE(std::filesystem::exists(target));

    expectOneLockFailureSince(before, store->filePath());
}

}  // namespace
}  // namespace Foundation
