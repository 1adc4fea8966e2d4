// The notification extension program run as the system runs it, in a child process, on the sample
// pushes of demo/pushes: the avatar comes from a loopback server, the analytics event arrives at a
// loopback collector and the customer-messaging receipt at a loopback tracking endpoint.
#include <gtest/gtest.h>

#include <condition_variable>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "Foundation/JSONSerialization.h"
#include "Foundation/UserDefaults.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/PrivateGroupNameService.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/UsersRoot.h"
#include "TestSupport/MachineFeatures.h"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace {

using Foundation::AnyValue;

struct ProgramRun {
    int exitStatus = -1;  // -1: ended by a signal
    AnyValue answer;
    std::string err;
    double seconds = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the program with `arguments` and the given extra environment (each "NAME=value" replaces the
// variable of that name); the system root is `root`. Standard
// output goes to a file read as the answer, or to `standardOutput` when given ("-": closed). A
// `fileSizeLimit` (bytes) runs it under that limit on the files it writes, as `ulimit -f` does.
// `runAs` is a command that runs the rest as another user.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                      const TestSupport::TemporaryFolder& root, const std::string& standardOutput = {},
                      std::optional<long> fileSizeLimit = std::nullopt, const std::vector<std::string>& runAs = {}) {
    const std::string outPath = root.pathString() + "/answer.json";
    const std::string errPath = root.pathString() + "/err";
    auto environment = TestSupport::currentEnvironmentWithout({"VURIZ_"});
    environment.push_back("VURIZ_SYSTEM_ROOT=" + root.pathString());
    for (const std::string& entry : extraEnvironment) {
        const std::string prefix = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& inherited) { return inherited.starts_with(prefix); });
        environment.push_back(entry);
    }
    std::vector<std::string> words = runAs;
    if (fileSizeLimit)
        words.insert(words.end(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(*fileSizeLimit), "--"});
    words.push_back(VURIZ_NOTIFICATION_EXTENSION_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::string output = standardOutput == "-" ? "" : standardOutput.empty() ? outPath : standardOutput;
    const auto child = TestSupport::runChildProcess(words, environment, {.output = output, .error = errPath});
    ProgramRun run;
    if (!child.startError.empty()) {
        run.err = child.startError;
        return run;
    }
    run.exitStatus = child.exitStatus;
    run.seconds = child.seconds;
    run.err = readFile(errPath);
    try {
        run.answer = Foundation::JSONSerialization::jsonObject(readFile(outPath));
    } catch (const std::exception&) {}
    return run;
}

// The sample push `name` with its avatar address pointing at `avatarBase`, written into `root`.
std::string samplePush(const TestSupport::TemporaryFolder& root, const std::string& name,
                       const std::string& avatarBase) {
    std::string text = readFile(std::string(VURIZ_DEMO_PUSHES) + "/" + name);
    for (auto at = text.find("AVATAR_BASE"); at != std::string::npos; at = text.find("AVATAR_BASE")) {
        text.replace(at, std::strlen("AVATAR_BASE"), avatarBase);
    }
    return root.write(name, text).string();
}

// The avatar the loopback server serves: a PNG file's signature, then a few bytes.
const std::string kAvatar = std::string("\x89PNG\r\n\x1a\n", 8) + "avatar";

// Ends every back-off a run saved under `root` (its wait passed), as a later push would find it, and
// returns how many there were: what a later run does must not depend on how soon it comes.
std::size_t endSavedBackOffs(const std::filesystem::path& root) {
    std::size_t ended = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Library/Caches")) {
        if (entry.path().filename() != "backoff.json") continue;
        auto saved = Foundation::JSONSerialization::jsonObject(readFile(entry.path().string()));
        auto* fields = saved.asDictionary();
        if (!fields) continue;
        (*fields)["retryAt"] = AnyValue(0);
        std::ofstream(entry.path()) << Foundation::JSONSerialization::string(saved);
        ++ended;
    }
    return ended;
}

// A loopback collector, avatar server and tracking endpoint in one.
class Services {
public:
    Services() {
        server_.server().Get("/mina.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kAvatar, "image/png");
        });
        server_.server().Get("/stalled.png", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return stopping_; });
            response.status = 503;
        });
        server_.server().Post("/v1/batch", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            batches_.push_back(request.body);
            authorizations_.push_back(request.get_header_value("Authorization"));
            response.set_content("{}", "application/json");
        });
        server_.server().Post("/track/push/events",
                              [this](const httplib::Request& request, httplib::Response& response) {
                                  std::lock_guard lock(mutex_);
                                  receipts_.push_back(request.get_header_value("Authorization") + " " + request.body);
                                  response.set_content("{}", "application/json");
                              });
        server_.start();
    }
    ~Services() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    std::vector<std::string> environment() const {
        const std::string host = "127.0.0.1:" + std::to_string(server_.port()) + "/v1";
        const std::string china = "127.0.0.1:" + std::to_string(server_.port());  // "/v1" is added to it
        return {"VURIZ_ANALYTICS_API_HOST=" + host,
                "VURIZ_ANALYTICS_CDN_HOST=" + host,
                "VURIZ_SERVICE_KEY_analyticsCollectorHostDevChina=" + china,
                "VURIZ_SERVICE_KEY_analyticsCollectorHostStagingChina=" + china,
                "VURIZ_SERVICE_KEY_analyticsCollectorHostProductionChina=" + china,
                "VURIZ_CUSTOMER_MESSAGING_TRACK_URL=" + base() + "/track"};
    }
    std::vector<std::string> batchAuthorizations() {
        std::lock_guard lock(mutex_);
        return authorizations_;
    }
    std::vector<std::string> batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<std::string> receipts() {
        std::lock_guard lock(mutex_);
        return receipts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<std::string> batches_;
    std::vector<std::string> authorizations_;
    std::vector<std::string> receipts_;
    HTTP::Testing::TestServer server_;
};

void storeInAppGroup(const TestSupport::TemporarySystemRoot&, const std::string& key, const std::string& value) {
    Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier())
        ->set(key, Foundation::PlistValue::string(value));
}

TEST(NotificationExtensionProgram, ChatPushIsRebuiltWithItsAvatarAndTracked) {
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    storeInAppGroup(root, "cachedLastSignedInUserIdDefaultsKey", "learner-1");
    const std::string avatar = root.pathString() + "/avatar.png";
    const auto run = runProgram(
        {"--request-id", "chat-1", "--avatar-out", avatar, samplePush(root, "chat-message.json", services.base())},
        services.environment(), root);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.answer["deliveredBy"], AnyValue("rebuild"));
    EXPECT_EQ(run.answer["contentHandlerCalls"], AnyValue(1));
    EXPECT_EQ(run.answer["content"]["title"], AnyValue("Mina"));
    EXPECT_EQ(run.answer["content"]["badge"], AnyValue(3));
    EXPECT_EQ(run.answer["content"]["threadIdentifier"], AnyValue("conversation-8841"));
    const auto& communication = run.answer["communication"];
    EXPECT_EQ(communication["senderName"], AnyValue("Mina Park"));
    EXPECT_EQ(communication["senderHandle"], AnyValue("user-5120"));
    EXPECT_EQ(communication["conversationIdentifier"], AnyValue("conversation-8841"));
    EXPECT_EQ(communication["avatar"]["file"], AnyValue(avatar));
    EXPECT_EQ(readFile(avatar), kAvatar);

    const auto batches = services.batches();
    ASSERT_EQ(batches.size(), 1u) << run.err;
    const auto batch = Foundation::JSONSerialization::jsonObject(batches[0]);
    const auto& event = batch["batch"][0];
    EXPECT_EQ(event["event"], AnyValue("Push Notification Received"));
    EXPECT_EQ(event["properties"]["user_id"], AnyValue("learner-1"));
    EXPECT_EQ(event["properties"]["sender_body"], AnyValue("Shall we practise the café dialogue tonight?"));
    EXPECT_EQ(event["properties"]["sender_name"], AnyValue("Mina Park"));
}

TEST(NotificationExtensionProgram, SamplePushesAreEachDeliveredOnce) {
    struct Case {
        const char* push;
        const char* market;
        const char* deliveredBy;
        bool communication;
    };
    const Case cases[] = {
        {"lesson-reminder.json", "global", "rebuildViaPushMessaging", false},
        {"messaging-campaign.json", "global", "customerMessaging", false},
        {"messaging-campaign.json", "china", "rebuild", false},
        {"malformed-chat.json", "china", "rebuild", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.push) + " in " + c.market);
        TestSupport::TemporarySystemRoot root;
        Services services;
        storeInAppGroup(root, "lastResolvedMarketKey", c.market);
        const auto run = runProgram({samplePush(root, c.push, services.base())}, services.environment(), root);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.answer["deliveredBy"], AnyValue(c.deliveredBy));
        EXPECT_EQ(run.answer["contentHandlerCalls"], AnyValue(1));
        EXPECT_EQ(run.answer["communication"].isAbsent(), !c.communication);
        EXPECT_EQ(services.batches().size(), 1u);
        const auto receipts = services.receipts();
        if (std::string(c.deliveredBy) == "customerMessaging") {
            ASSERT_EQ(receipts.size(), 1u);
            EXPECT_NE(receipts[0].find("\"delivery_id\":\"dlv-20261214-0042\""), std::string::npos) << receipts[0];
            EXPECT_TRUE(receipts[0].starts_with("Bearer ")) << receipts[0];
        } else {
            EXPECT_TRUE(receipts.empty());
        }
    }
}

// The learner's events are kept only in folders of the user's own: with a caches folder others may
// write, the push is delivered all the same, its event is dropped (said on standard error), and
// nothing is made in that folder or read from it.
TEST(NotificationExtensionProgram, ACachesFolderOthersMayWriteGetsNoEvents) {
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "global");
    const auto caches = root.makeFolder("Library/Caches");
    std::filesystem::permissions(caches, std::filesystem::perms::all);
    const auto run =
        runProgram({samplePush(root, "lesson-reminder.json", services.base())}, services.environment(), root);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.answer["deliveredBy"], AnyValue("rebuildViaPushMessaging"));
    EXPECT_TRUE(services.batches().empty());
    EXPECT_NE(run.err.find("the events of this push are not recorded"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(caches));
}

// The demo's root as a clone made under umask 002 has it (every folder 0775), where the running user
// has a private group, handles the lesson reminder exactly as the 0755 copy does: delivered, and its
// event queued and sent. A root everyone may write is refused, and the program says so.
TEST(NotificationExtensionProgram, TheDemoRootCopiedUnderUmask002HandlesAPushAsBefore) {
    if (!TestSupport::runningUserHasPrivateGroup()) GTEST_SKIP() << "the running user's group has other members";
    std::vector<AnyValue> answers;
    for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        TestSupport::TemporaryFolder root;
        Services services;
        {
            const TestSupport::ScopedUmask scoped(mask);
            root.copyTree(VURIZ_DEMO_SYSTEM_ROOT, "");
        }
        ASSERT_EQ(::chmod(root.pathString().c_str(), 0777 & ~mask), 0);
        const auto run =
            runProgram({samplePush(root, "lesson-reminder.json", services.base())}, services.environment(), root);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.answer["deliveredBy"], AnyValue("rebuildViaPushMessaging"));
        EXPECT_EQ(services.batches().size(), 1u);
        EXPECT_EQ(run.err.find("not the user's own"), std::string::npos) << run.err;
        answers.push_back(run.answer["content"]);
    }
    EXPECT_EQ(answers[0], answers[1]);

    TestSupport::TemporaryFolder root;
    Services services;
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0777), 0);
    const auto run =
        runProgram({samplePush(root, "lesson-reminder.json", services.base())}, services.environment(), root);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(
        run.err.find("the folder " + root.pathString() + " is not the user's own (mode 0777, writable by everyone)"),
        std::string::npos)
        << run.err;
}

// Root handling a push on a user's data (an administrator, or sudo keeping HOME) leaves nothing of
// its own there: the caches' folders, the pipeline's identity, back-off and queued batch are the
// user's, with the modes the user's own runs give them. The user's own next push sends the batch
// that root queued.
TEST(NotificationExtensionProgram, RootLeavesNothingOfItsOwnInAUsersRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's, and a program run by root on it, need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder scratch;
    Services services;
    TestSupport::UsersRoot root(kOwner, kOwnersGroup);
    {
        const TestSupport::ScopedUmask mask(022);
        root.copyIn(VURIZ_DEMO_SYSTEM_ROOT);
    }
    ASSERT_FALSE(std::filesystem::exists(root.path() / "Library"));
    const auto before = root.listing();
    const std::string push = samplePush(scratch, "lesson-reminder.json", services.base());

    // The collector does not answer: the event stays queued.
    const auto queued =
        runProgram({push},
                   {"VURIZ_ANALYTICS_API_HOST=127.0.0.1:9/v1", "VURIZ_ANALYTICS_CDN_HOST=127.0.0.1:9/v1",
                    "VURIZ_CUSTOMER_MESSAGING_TRACK_URL=" + services.base() + "/track"},
                   root);
    ASSERT_EQ(queued.exitStatus, 0) << queued.err;

    std::vector<std::string> notTheOwners = root.notTheOwners();
    std::erase_if(notTheOwners, [](const std::string& line) {  // the test's own files
        return line.starts_with("answer.json ") || line.starts_with("err ");
    });
    EXPECT_EQ(notTheOwners, std::vector<std::string>{});
    bool batch = false;
    for (const auto& [relative, item] : root.madeSince(before)) {
        if (relative == "answer.json" || relative == "err") continue;
        SCOPED_TRACE(relative);
        const bool isBatch = relative.ends_with(".batch");
        batch = batch || isBatch;
        // A closed batch is marked synced by its mode.
        EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : isBatch ? 0400u : 0600u);
    }
    EXPECT_TRUE(batch);

    if (!TestSupport::othersCanRun(VURIZ_NOTIFICATION_EXTENSION_PROGRAM)) {
        GTEST_SKIP() << "the test build is not reachable by another user, who would run it on that root";
    }
    const auto asTheOwner = TestSupport::asUser(kOwner, kOwnersGroup);
    if (!asTheOwner) GTEST_SKIP() << "no setpriv to run the program as the root's owner";
    ASSERT_GT(endSavedBackOffs(root.path()), 0u);
    ASSERT_EQ(::chmod(scratch.pathString().c_str(), 0755), 0);  // the push, for the user to read
    const auto sent = runProgram({push}, services.environment(), root, "/dev/null", std::nullopt, *asTheOwner);
    EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    std::size_t events = 0;
    for (const auto& body : services.batches()) {
        const AnyValue batch = Foundation::JSONSerialization::jsonObject(body);
        if (const auto* sentEvents = batch["batch"].asArray()) { events += sentEvents->size(); }
    }
    EXPECT_EQ(events, 2u);  // root's and the user's
}

// Root keeping the HOME of an account that has not run the programs yet (sudo -E, su -m) handles a
// push there, the collector down and then up: the whole root, "~/.local" and "~/.local/share"
// included (or below the account's own "~/.local/share"), is the account's, with the modes its own
// runs give; the account's own next push runs on it, and its other programs can still keep their
// data under "~/.local/share". The account has a user private group, as a system that gives each
// user one makes it, and its own folders are made under umask 002 (writable by that group) or 022;
// so are the runs.
TEST(NotificationExtensionProgram, RootOnAFreshAccountLeavesItsHomeTheAccounts) {
    if (::geteuid() != 0) GTEST_SKIP() << "a home of another user's, and a program run by root on it, need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const struct {
        const char* what;
        mode_t umask;
        bool ownShare;
    } cases[] = {
        {"a fresh account, umask 002", 002, false},
        {"a fresh account, umask 022", 022, false},
        {"with the account's own ~/.local/share, umask 002", 002, true},
        {"with the account's own ~/.local/share, umask 022", 022, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::ScopedUmask mask(c.umask);
        const TestSupport::TemporaryFolder scratch;
        Services services;
        TestSupport::UsersRoot home(kOwner, kOwnersGroup);
        home.write(".profile", "# the skeleton's\n");
        if (c.ownShare) home.makeFolder(".local/share");
        home.giveAllToTheOwner();
        const auto before = home.listing();
        const std::string push = samplePush(scratch, "lesson-reminder.json", services.base());
        std::vector<std::string> asTheHomes = {"HOME=" + home.pathString(), "VURIZ_SYSTEM_ROOT="};
        for (auto& entry : TestSupport::privateGroupNameService("learner", kOwner, kOwnersGroup, home.pathString())) {
            asTheHomes.push_back(std::move(entry));
        }
        std::vector<std::string> down = asTheHomes;
        down.insert(down.end(), {"VURIZ_ANALYTICS_API_HOST=127.0.0.1:9/v1", "VURIZ_ANALYTICS_CDN_HOST=127.0.0.1:9/v1",
                                 "VURIZ_CUSTOMER_MESSAGING_TRACK_URL=" + services.base() + "/track"});
        std::vector<std::string> up = asTheHomes;
        for (const std::string& entry : services.environment()) up.push_back(entry);

        const auto queued = runProgram({push}, down, scratch);
        ASSERT_EQ(queued.exitStatus, 0) << queued.err;
        ASSERT_GT(endSavedBackOffs(home.path() / ".local/share/vuriz"), 0u);
        const auto sent = runProgram({push}, up, scratch);
        ASSERT_EQ(sent.exitStatus, 0) << sent.err;
        std::size_t events = 0;
        for (const auto& body : services.batches()) {
            const AnyValue batch = Foundation::JSONSerialization::jsonObject(body);
            if (const auto* sentEvents = batch["batch"].asArray()) events += sentEvents->size();
        }
        EXPECT_EQ(events, 2u);  // the one queued while the collector was down, and the second

        EXPECT_EQ(home.notTheOwners(), std::vector<std::string>{});
        const auto made = home.madeSince(before);
        EXPECT_TRUE(made.contains(".local/share/vuriz/Library/Caches")) << made.size();
        for (const auto& [relative, item] : made) {
            SCOPED_TRACE(relative);
            EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : relative.ends_with(".batch") ? 0400u : 0600u);
        }
        EXPECT_EQ(home.listing().at("").mode, before.at("").mode);

        if (!TestSupport::othersCanRun(VURIZ_NOTIFICATION_EXTENSION_PROGRAM)) {
            GTEST_SKIP() << "the test build is not reachable by another user, who would run it on that root";
        }
        const auto asTheOwner = TestSupport::asUser(kOwner, kOwnersGroup);
        if (!asTheOwner) GTEST_SKIP() << "no setpriv to run the program as the home's owner";
        ASSERT_EQ(::chmod(scratch.pathString().c_str(), 0755), 0);  // the push, for the account to read
        const auto owners = runProgram({push}, up, scratch, "/dev/null", std::nullopt, *asTheOwner);
        EXPECT_EQ(owners.exitStatus, 0) << owners.err;
        std::vector<std::string> makeFolder = *asTheOwner;
        makeFolder.insert(makeFolder.end(), {"/bin/mkdir", "-p", home.pathString() + "/.local/share/applications"});
        const auto applications =
            TestSupport::runChildProcess(makeFolder, {}, {.error = scratch.pathString() + "/mkdir-err"});
        EXPECT_EQ(applications.exitStatus, 0) << readFile(scratch.pathString() + "/mkdir-err");
    }
}

// A program started with SIGCHLD ignored (which a program inherits from the one that started it) still
// sees how the programs it starts end: here the account look-up that tells that a root its group can
// write is the user's own. Where the end of the look-up could not be seen, the root would be refused.
TEST(NotificationExtensionProgram, AProgramStartedWithChildEndsIgnoredStillSeesThem) {
    const auto ignoring = TestSupport::withChildEndsIgnored();
    if (!ignoring) GTEST_SKIP() << "this system's env cannot start a program with a signal ignored";
    const TestSupport::TemporaryFolder root;
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    Services services;
    std::vector<std::string> environment = services.environment();
    for (auto& entry : TestSupport::privateGroupNameService("learner", ::geteuid(), ::getegid(), root.pathString())) {
        environment.push_back(std::move(entry));
    }
    const auto run = runProgram({samplePush(root, "lesson-reminder.json", services.base())}, environment, root, {},
                                std::nullopt, *ignoring);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.find("not the user's own"), std::string::npos) << run.err;
}

TEST(NotificationExtensionProgram, StalledAvatarServerStillDeliversBeforeTheTimeLimit) {
    TestSupport::TemporarySystemRoot root;
    Services services;
    std::string push = readFile(std::string(VURIZ_DEMO_PUSHES) + "/chat-message.json");
    push.replace(push.find("AVATAR_BASE/mina.png"), std::strlen("AVATAR_BASE/mina.png"),
                 services.base() + "/stalled.png");
    const auto run =
        runProgram({"--time-limit", "2.5", root.write("stalled.json", push).string()}, services.environment(), root);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.answer["deliveredBy"], AnyValue("rebuild"));
    EXPECT_EQ(run.answer["expiryCalled"], AnyValue(false));
    EXPECT_LT(*run.answer["deliveredAfterSeconds"].numberValue(), 2.5);
    EXPECT_EQ(run.answer["communication"]["avatar"], AnyValue(AnyValue::null));
    EXPECT_EQ(run.answer["communication"]["senderName"], AnyValue("Mina Park"));
}

TEST(NotificationExtensionProgram, AClosedStandardOutputNeverReceivesASocketAndAFailedAnswerExitsWithOne) {
    // Started with descriptor 1 closed, the answer must not go into the collector's connection,
    // which would otherwise be the first socket to take that number; the answer then reaches
    // nobody, and an answer that cannot be written is a failure.
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    const auto closed =
        runProgram({samplePush(root, "lesson-reminder.json", services.base())}, services.environment(), root, "-");
    EXPECT_EQ(closed.exitStatus, 1) << closed.err;
    EXPECT_NE(closed.err.find("cannot write the answer to standard output"), std::string::npos) << closed.err;
    const auto batches = services.batches();
    ASSERT_EQ(batches.size(), 1u) << closed.err;
    EXPECT_EQ(Foundation::JSONSerialization::jsonObject(batches[0])["batch"][0]["event"],
              AnyValue("Push Notification Received"));

    const auto full = runProgram({samplePush(root, "lesson-reminder.json", services.base())}, services.environment(),
                                 root, "/dev/full");
    EXPECT_EQ(full.exitStatus, 1) << full.err;
    EXPECT_NE(full.err.find("cannot write the answer to standard output"), std::string::npos) << full.err;
}

TEST(NotificationExtensionProgram, PushesAtOnceNeverLoseEachOthersEvents) {
    // Each push is a process of its own, and all of them share one queue folder.
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    const std::string push = samplePush(root, "lesson-reminder.json", services.base());
    constexpr int kProcesses = 16;
    std::vector<std::thread> runs;
    std::vector<int> statuses(kProcesses, -2);
    for (int i = 0; i < kProcesses; ++i) {
        runs.emplace_back([&, i] {
            TestSupport::TemporaryFolder scratch;  // each run's answer and messages
            statuses[i] = runProgram({"--request-id", "push-" + std::to_string(i), push}, services.environment(), root,
                                     scratch.pathString() + "/answer.json")
                              .exitStatus;
        });
    }
    for (auto& run : runs) run.join();
    EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));
    std::set<std::string> messageIds;
    std::size_t copies = 0;
    for (const auto& body : services.batches()) {
        const auto batch = Foundation::JSONSerialization::jsonObject(body);
        for (const auto& event : *batch["batch"].asArray()) {
            messageIds.insert(*event["messageId"].asString());
            ++copies;
        }
    }
    EXPECT_EQ(messageIds.size(), static_cast<std::size_t>(kProcesses));
    EXPECT_EQ(copies, static_cast<std::size_t>(kProcesses));
}

TEST(NotificationExtensionProgram, EachMarketsEventsLeaveWithItsOwnKeyToItsOwnCollector) {
    // The first push finds the global collector unreachable; its event waits on disk. The market then
    // changes to China and back: each event goes with its own market's key to its own collector.
    TestSupport::TemporarySystemRoot root;
    Services global;
    Services china;
    const auto environment = [&](const std::string& globalHost) {
        auto variables = china.environment();  // the China collector
        std::erase_if(variables, [](const std::string& v) { return v.starts_with("VURIZ_ANALYTICS_"); });
        variables.push_back("VURIZ_ANALYTICS_API_HOST=" + globalHost);
        variables.push_back("VURIZ_ANALYTICS_CDN_HOST=" + globalHost);
        for (const char* name : {"Dev", "Staging", "Production"}) {
            variables.push_back(std::string("VURIZ_SERVICE_KEY_analyticsWriteKey") + name + "=wkGlobal0123456789");
            variables.push_back(std::string("VURIZ_SERVICE_KEY_analyticsWriteKey") + name + "China=wkChina0123456789");
        }
        return variables;
    };
    const std::string globalHost = global.base().substr(std::string("http://").size()) + "/v1";
    const std::string push = samplePush(root, "lesson-reminder.json", global.base());
    storeInAppGroup(root, "lastResolvedMarketKey", "global");
    ASSERT_EQ(runProgram({"--request-id", "global-1", push}, environment("127.0.0.1:1/v1"), root).exitStatus, 0);
    // The failure saved a back-off of up to a second: the later global push comes after it.
    ASSERT_EQ(endSavedBackOffs(root.path()), 1u);
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    ASSERT_EQ(runProgram({"--request-id", "china-1", push}, environment(globalHost), root).exitStatus, 0);
    storeInAppGroup(root, "lastResolvedMarketKey", "global");
    ASSERT_EQ(runProgram({"--request-id", "global-2", push}, environment(globalHost), root).exitStatus, 0);

    const auto eventsOf = [](Services& services) {
        std::size_t events = 0;
        for (const auto& body : services.batches())
            events += Foundation::JSONSerialization::jsonObject(body)["batch"].asArray()->size();
        return events;
    };
    EXPECT_EQ(eventsOf(china), 1u);
    EXPECT_EQ(eventsOf(global), 2u);
    for (const auto& authorization : china.batchAuthorizations())
        EXPECT_EQ(authorization, "Basic d2tDaGluYTAxMjM0NTY3ODk6");
    for (const auto& authorization : global.batchAuthorizations())
        EXPECT_EQ(authorization, "Basic d2tHbG9iYWwwMTIzNDU2Nzg5Og==");
}

TEST(NotificationExtensionProgram, AQueueThatCannotBeWrittenIsReportedAndThePushStillDelivered) {
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    std::filesystem::create_directories(root.pathString() + "/Library");
    std::ofstream(root.pathString() + "/Library/Caches") << "not a folder";
    const auto run =
        runProgram({samplePush(root, "lesson-reminder.json", services.base())}, services.environment(), root);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.answer["deliveredBy"], AnyValue("rebuild"));
    EXPECT_NE(run.err.find("an event is not queued: cannot create a queue file in "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Not a directory"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("does not fit a batch"), std::string::npos) << run.err;
}

TEST(NotificationExtensionProgram, ARecordCutShortByTheFileSizeLimitIsReportedAndThePushStillDelivered) {
    // Under a file-size limit the chat push's event record (over 1 KiB) is written only in part: the
    // write's error is reported and the record cut back, not the program ended by SIGXFSZ with a torn
    // record and no answer.
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    const auto run = runProgram({samplePush(root, "chat-message.json", services.base())}, services.environment(), root,
                                "/dev/null", 1024);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("an event is not queued"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.pathString() + "/Library/Caches")) {
        if (entry.is_regular_file() && entry.path().parent_path().filename() == "queue") {
            EXPECT_EQ(entry.file_size(), 0u) << entry.path();
        }
    }
}

// A number no double holds is out of range like any other: the field holding it is dropped and the
// push is shown, never refused as not JSON.
TEST(NotificationExtensionProgram, ANumberBeyondADoubleIsDroppedAndThePushDelivered) {
    TestSupport::TemporarySystemRoot root;
    Services services;
    storeInAppGroup(root, "lastResolvedMarketKey", "china");
    const std::string push =
        R"({"aps":{"alert":{"title":"Time for Korean","body":"Your lesson is waiting."},"badge":1e400,)"
        R"("mutable-content":1},"type":"reminder","lesson_count":)" +
        std::string(3500, '9') + R"(,"deep_link":"vuriz://home"})";
    const auto run = runProgram({root.write("beyond.json", push).string()}, services.environment(), root);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.answer["deliveredBy"], AnyValue("rebuild"));
    EXPECT_EQ(run.answer["content"]["title"], AnyValue("Time for Korean"));
    EXPECT_EQ(run.answer["content"]["badge"], AnyValue(AnyValue::null));
    EXPECT_TRUE(run.answer["content"]["userInfo"]["lesson_count"].isAbsent());
    EXPECT_EQ(run.answer["content"]["userInfo"]["deep_link"], AnyValue("vuriz://home"));
    EXPECT_EQ(services.batches().size(), 1u);
}

TEST(NotificationExtensionProgram, InputThatIsNotAPushExitsWithTwo) {
    TestSupport::TemporarySystemRoot root;
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"notJSON", "{\"aps\": ", "is not JSON"},
        {"noAps", "{\"type\": \"chat\"}", "has no \"aps\" dictionary"},
        {"apsNotADictionary", "{\"aps\": 3}", "has no \"aps\" dictionary"},
        {"array", "[1]", "is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runProgram({root.write("push.json", c.text).string()}, {}, root);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const auto missing = runProgram({root.pathString() + "/missing.json"}, {}, root);
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(missing.err.find("cannot read the push"), std::string::npos) << missing.err;
}

}  // namespace
