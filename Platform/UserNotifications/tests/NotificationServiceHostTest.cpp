#include "UserNotifications/NotificationServiceHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "Dispatch/BackgroundWork.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/StandardOutput.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace UserNotifications {
namespace {

using Foundation::AnyValue;

TEST(NotificationServiceHost, PushBecomesContent) {
    struct Case {
        const char* name;
        const char* push;
        const char* title;
        const char* subtitle;
        const char* body;
        std::optional<std::int64_t> badge;
        std::optional<std::string> sound;
        const char* thread;
    };
    const Case cases[] = {
        {"alertDictionary",
         R"({"aps":{"alert":{"title":"T","subtitle":"S","body":"B"},"badge":2,"sound":"default","thread-id":"t1"},"k":1})",
         "T", "S", "B", 2, "default", "t1"},
        {"alertText", R"({"aps":{"alert":"Just a body","badge":0}})", "", "", "Just a body", 0, std::nullopt, ""},
        {"soundDictionaryAndWholeBadge", R"({"aps":{"sound":{"name":"chime.caf","volume":0.5},"badge":4.0}})", "", "",
         "", 4, "chime.caf", ""},
        {"wrongTypesIgnored", R"({"aps":{"alert":7,"badge":"3","sound":1,"thread-id":2}})", "", "", "", std::nullopt,
         std::nullopt, ""},
        {"badgeOutOfRange", R"({"aps":{"alert":"Hi","badge":1e300}})", "", "", "Hi", std::nullopt, std::nullopt, ""},
        {"badgeBeyondADouble", R"({"aps":{"alert":"Hi","badge":1e400},"k":-1e400})", "", "", "Hi", std::nullopt,
         std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto push = Foundation::JSONSerialization::jsonObject(std::string_view(c.push));
        const auto content = contentFromPush(*push.asDictionary());
        EXPECT_EQ(content->title(), c.title);
        EXPECT_EQ(content->subtitle(), c.subtitle);
        EXPECT_EQ(content->body(), c.body);
        EXPECT_EQ(content->badge(), c.badge);
        EXPECT_EQ(content->sound(), c.sound);
        EXPECT_EQ(content->threadIdentifier(), c.thread);
        EXPECT_EQ(content->userInfo(), *push.asDictionary());  // the whole push, "aps" included
    }
}

// An extension whose behaviour each test chooses.
class ScriptedExtension final : public UNNotificationServiceExtension {
public:
    // The last three fail: the extension cannot be made, `didReceive` throws, the expiry call throws.
    enum class Mode { deliverAtOnce, deliverTwice, deliverOnExpiry, never, failToStart, failToReceive, failOnExpiry };
    explicit ScriptedExtension(Mode mode) : mode_(mode) {}

    void didReceive(std::shared_ptr<const UNNotificationRequest> request, ContentHandler handler) override {
        request_ = request;
        handler_ = std::move(handler);
        if (mode_ == Mode::failToReceive) throw std::runtime_error("cannot receive");
        if (mode_ == Mode::deliverAtOnce || mode_ == Mode::deliverTwice) {
            auto content = asMutable(request->content()->mutableCopy());
            content->setBody("changed");
            noteDeliveryPath(request->identifier(), "scripted");
            handler_(content);
            if (mode_ == Mode::deliverTwice) handler_(content);
        }
    }
    void serviceExtensionTimeWillExpire() override {
        ++expiries;
        if (mode_ == Mode::failOnExpiry) throw std::runtime_error("cannot expire");
        if (mode_ == Mode::deliverOnExpiry) handler_(request_->content()->mutableCopy());
    }
    int expiries = 0;

private:
    Mode mode_;
    std::shared_ptr<const UNNotificationRequest> request_;
    ContentHandler handler_;
};

struct HostRun {
    HostExitStatus status;
    AnyValue answer;
    std::string err;
};

HostRun runHost(ScriptedExtension::Mode mode, std::string push, std::vector<std::string> arguments = {}) {
    std::istringstream in(push);
    std::ostringstream out;
    std::ostringstream err;
    const auto make = [mode] {
        if (mode == ScriptedExtension::Mode::failToStart) throw std::runtime_error("cannot start");
        return std::make_shared<ScriptedExtension>(mode);
    };
    const auto status = runNotificationServiceHost(make, arguments, in, out, err, "host");
    HostRun run{status, AnyValue(), err.str()};
    if (!out.str().empty()) run.answer = Foundation::JSONSerialization::jsonObject(out.str());
    return run;
}

// Runs the host as `runHost` does, with the main queue on a manual clock that a thread of its own moves
// on to each timer the host sets as soon as it is set: the time limit and the grace after the expiry
// pass at once, whatever their length. The host queues the end of the time limit behind the request on
// the main queue, so an extension that delivers in `didReceive` still delivers before it.
HostRun runHostOnManualTime(ScriptedExtension::Mode mode, std::string push, std::vector<std::string> arguments) {
    Dispatch::MainQueueTestScope scope;
    std::stop_source ended;
    std::thread clock([&] {
        auto& scheduler = scope.scheduler();
        while (scheduler.waitForPending(1, ended.get_token())) {
            if (const auto next = scheduler.nextDeadline()) scheduler.advance(std::max(*next, scheduler.now()));
        }
    });
    HostRun run = runHost(mode, std::move(push), std::move(arguments));
    ended.request_stop();
    clock.join();
    return run;
}

constexpr const char* kMutablePush = R"({"aps":{"alert":{"body":"hello"},"mutable-content":1}})";

// The push's analytics and the app group's settings are under the system root: without one of the
// user's own, the host says why and runs nothing (never on a shared folder in its place).
TEST(NotificationServiceHost, WithoutARootOfTheUsersOwnNothingRuns) {
    const TestSupport::UnusableSystemRoots unusable;
    for (const auto& [root, message] : unusable.roots()) {
        SCOPED_TRACE(root);
        const Foundation::ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root);
        const HostRun run = runHost(ScriptedExtension::Mode::deliverAtOnce, kMutablePush);
        EXPECT_EQ(run.status, HostExitStatus::failure);
        EXPECT_FALSE(run.answer.asDictionary());
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

// A root made under umask 002 on a system that gives each user a private group (0775) is the user's.
TEST(NotificationServiceHost, ARootOfTheUsersPrivateGroupIsUsed) {
    const TestSupport::PrivateGroupSystemRoot root;
    root.makeFolder("Library/Preferences");
    const HostRun run = runHost(ScriptedExtension::Mode::deliverAtOnce, kMutablePush);
    EXPECT_EQ(run.status, HostExitStatus::success) << run.err;
    EXPECT_TRUE(run.answer.asDictionary());
}

// A root of the user's that its group can write, with a name service that takes long to answer (the
// look-up of the group, or a walk of every account where only a walk tells the group's members): the
// host refuses it within its own time limit, not two seconds after the look-up began, as a judgement
// without a deadline would.
TEST(NotificationServiceHost, AFoldersJudgementEndsWithinTheTimeLimit) {
    struct Case {
        const char* what;
        std::function<void(TestSupport::AccountTable& accounts)> arrange;
        const char* refusal;
    };
    const Case cases[] = {
        {"the group's look-up",
         [](auto& accounts) {
             accounts.addGroup(::getegid(), "learner");
             accounts.holdLookUps({TestSupport::AccountTable::LookUp::group});
         },
         "which cannot be looked up"},
        {"a walk of every account",
         [](auto& accounts) {
             accounts.addGroup(::getegid(), "users");  // not named as the user: only a walk tells
             accounts.holdWalks();
         },
         "whose members could not be told in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
        TestSupport::PrivateGroupSystemRoot root;
        auto& accounts = root.accounts();
        accounts.useClock(clock);
        c.arrange(accounts);

        const Dispatch::Instant started = clock->now();
        HostRun run{};
        const auto movedTo = TestSupport::moveTimePastHeldLookUps(*clock, accounts, [&] {
            run = runHost(ScriptedExtension::Mode::deliverAtOnce, kMutablePush, {"--time-limit", "1"});
        });
        EXPECT_EQ(movedTo, std::vector{started + std::chrono::seconds(1)});
        EXPECT_EQ(run.status, HostExitStatus::failure);
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
    }
}

TEST(NotificationServiceHost, DeliveryPathsAreReported) {
    struct Case {
        const char* name;
        ScriptedExtension::Mode mode;
        const char* push;
        const char* deliveredBy;
        const char* body;
        int calls;
        bool expiry;
    };
    const Case cases[] = {
        {"extensionDelivers", ScriptedExtension::Mode::deliverAtOnce, kMutablePush, "scripted", "changed", 1, false},
        {"extraCallsAreCounted", ScriptedExtension::Mode::deliverTwice, kMutablePush, "scripted", "changed", 2, false},
        {"deliveredOnExpiry", ScriptedExtension::Mode::deliverOnExpiry, kMutablePush, "expiry", "hello", 1, true},
        {"neverDeliveredIsShownAsReceived", ScriptedExtension::Mode::never, kMutablePush, "system", "hello", 0, true},
        {"notMutableIsShownAsReceived", ScriptedExtension::Mode::deliverAtOnce, R"({"aps":{"alert":"hello"}})",
         "system", "hello", 0, false},
        // An extension that fails has ended, as a crashed one: the push is shown as it came.
        {"failedToStartIsShownAsReceived", ScriptedExtension::Mode::failToStart, kMutablePush, "system", "hello", 0,
         false},
        {"failedToReceiveIsShownAsReceived", ScriptedExtension::Mode::failToReceive, kMutablePush, "system", "hello", 0,
         false},
        {"failedOnExpiryIsShownAsReceived", ScriptedExtension::Mode::failOnExpiry, kMutablePush, "system", "hello", 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runHostOnManualTime(c.mode, c.push, {"--time-limit", "30", "--request-id", "req"});
        ASSERT_EQ(run.status, HostExitStatus::success) << run.err;
        EXPECT_EQ(run.answer["request"], AnyValue("req"));
        EXPECT_EQ(run.answer["deliveredBy"], AnyValue(c.deliveredBy));
        EXPECT_EQ(run.answer["content"]["body"], AnyValue(c.body));
        EXPECT_EQ(run.answer["contentHandlerCalls"], AnyValue(c.calls));
        EXPECT_EQ(run.answer["expiryCalled"], AnyValue(c.expiry));
        const bool fails = c.mode == ScriptedExtension::Mode::failToStart ||
                           c.mode == ScriptedExtension::Mode::failToReceive ||
                           c.mode == ScriptedExtension::Mode::failOnExpiry;
        EXPECT_EQ(run.err.find("cannot ") != std::string::npos, fails) << run.err;
    }
}

TEST(NotificationServiceHost, BadInputExitsWithTwo) {
    struct Case {
        const char* name;
        const char* push;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"notJSON", "{", {}, "host: the push in standard input is not JSON"},
        {"noAps", R"({"type":"chat"})", {}, "has no \"aps\" dictionary"},
        {"unknownOption", kMutablePush, {"--fast"}, "unknown option --fast"},
        {"badTimeLimit", kMutablePush, {"--time-limit", "0"}, "--time-limit needs a number of seconds"},
        {"tooShortATimeLimit", kMutablePush, {"--time-limit", "0.0001"}, "from 0.01 to 3600, not \"0.0001\""},
        {"twoPushes", kMutablePush, {"a.json", "b.json"}, "only one push can be given"},
        {"tooLarge", nullptr, {}, "is too large: a push holds at most 4096 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string push =
            c.push ? c.push : "{\"aps\":{},\"x\":\"" + std::string(maximumPushBytes - 16, 'a') + "\"}";
        const auto run = runHost(ScriptedExtension::Mode::deliverAtOnce, push, c.arguments);
        EXPECT_EQ(run.status, HostExitStatus::usage);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.answer.isAbsent());
    }
}

TEST(NotificationServiceHost, HelpPrintsTheUsageOnStandardOutput) {
    for (const std::string flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const auto status = runNotificationServiceHost(
            [] { return std::make_shared<ScriptedExtension>(ScriptedExtension::Mode::deliverAtOnce); }, {flag}, in, out,
            err, "host");
        EXPECT_EQ(status, HostExitStatus::success);
        EXPECT_EQ(out.str(),
                  "usage: host [--time-limit SECONDS] [--request-id ID] [--avatar-out FILE] [push.json | -]\n");
        EXPECT_EQ(err.str(), "");
    }
}

TEST(NotificationServiceHost, APushOfTheLargestSizeIsAccepted) {
    const std::string push = "{\"aps\":{},\"x\":\"" + std::string(maximumPushBytes - 17, 'a') + "\"}";
    ASSERT_EQ(push.size(), maximumPushBytes);
    EXPECT_EQ(runHost(ScriptedExtension::Mode::deliverAtOnce, push).status, HostExitStatus::success);
}

// An extension whose didReceive takes until after the time limit: the expiry must still come after it.
// The time passes on the main queue's manual clock, moved on by another thread while didReceive
// waits for it, as the system's clock runs on while the main thread is busy. Then didReceive returns
// once the host has queued the end of the limit behind it on the main queue, or once an expiry has
// come meanwhile (which it must not).
class SlowToReceive final : public UNNotificationServiceExtension {
public:
    explicit SlowToReceive(Dispatch::ManualScheduler& clock) : clock_(clock) {}
    void didReceive(std::shared_ptr<const UNNotificationRequest> request, ContentHandler handler) override {
        {
            std::lock_guard lock(mutex_);
            journal_.push_back("didReceive");
            request_ = std::move(request);
            handler_ = std::move(handler);
        }
        std::thread([this] { clock_.advance(*timeLimitDeadline() + std::chrono::milliseconds(5)); }).join();
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10),
                          [this] { return expired_ || Dispatch::MainQueue::shared()->pendingCount() > 0; });
        journal_.push_back("didReceive returns");
    }
    void serviceExtensionTimeWillExpire() override {
        std::unique_lock lock(mutex_);
        journal_.push_back("expiry");
        expired_ = true;
        changed_.notify_all();
        auto handler = handler_;
        auto request = request_;
        lock.unlock();
        handler(request->content()->mutableCopy());
    }
    std::vector<std::string> journal() const {
        std::lock_guard lock(mutex_);
        return journal_;
    }

private:
    Dispatch::ManualScheduler& clock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool expired_ = false;
    std::vector<std::string> journal_;
    std::shared_ptr<const UNNotificationRequest> request_;
    ContentHandler handler_;
};

TEST(NotificationServiceHost, TheRequestReachesTheExtensionBeforeItsExpiryWhateverTheLimit) {
    for (const char* limit : {"0.01", "1"}) {
        SCOPED_TRACE(limit);
        Dispatch::MainQueueTestScope scope;
        auto extension = std::make_shared<SlowToReceive>(scope.scheduler());
        std::istringstream in(kMutablePush);
        std::ostringstream out;
        std::ostringstream err;
        const auto status =
            runNotificationServiceHost([&] { return extension; }, {"--time-limit", limit}, in, out, err, "host");
        ASSERT_EQ(status, HostExitStatus::success) << err.str();
        EXPECT_EQ(extension->journal(), (std::vector<std::string>{"didReceive", "didReceive returns", "expiry"}));
        const auto answer = Foundation::JSONSerialization::jsonObject(out.str());
        EXPECT_EQ(answer["deliveredBy"], AnyValue("expiry"));
        ASSERT_NE(answer["deliveredAfterSeconds"].asDouble(), nullptr);
        EXPECT_NEAR(*answer["deliveredAfterSeconds"].asDouble(), std::stod(limit) + 0.005, 1e-9);
    }
}

// What a run does in the background (its analytics' upload) is cut off at its time limit, measured
// from the run's start on the system's clock: an upload knows when, and holds back what could
// complete only after it. After the run, there is no such limit any more.
TEST(NotificationServiceHost, TheRunsBackgroundWorkIsCutOffAtItsTimeLimit) {
    class NotingExtension final : public UNNotificationServiceExtension {
    public:
        void didReceive(std::shared_ptr<const UNNotificationRequest> request, ContentHandler handler) override {
            cutOff = Dispatch::backgroundWorkDeadline();
            handler(request->content()->mutableCopy());
        }
        void serviceExtensionTimeWillExpire() override {}
        Dispatch::Instant cutOff{};
    };
    auto extension = std::make_shared<NotingExtension>();
    std::istringstream in(kMutablePush);
    std::ostringstream out;
    std::ostringstream err;
    const auto before = Dispatch::MonotonicClock::now();
    const auto status =
        runNotificationServiceHost([&] { return extension; }, {"--time-limit", "5"}, in, out, err, "host");
    const auto after = Dispatch::MonotonicClock::now();
    ASSERT_EQ(status, HostExitStatus::success) << err.str();
    EXPECT_GE(extension->cutOff, before + std::chrono::seconds(5));
    EXPECT_LE(extension->cutOff, after + std::chrono::seconds(5));
    EXPECT_EQ(Dispatch::backgroundWorkDeadline(), Dispatch::Instant::max());
}

// A reader that went away (a pipe whose reading end is closed) is an answer that cannot be written:
// exit status 1 with a message, not the end of the program by SIGPIPE. Run in a child process whose
// standard output is such a pipe.
TEST(NotificationServiceHostDeathTest, AnAnswerIntoAPipeNobodyReadsFailsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string push = ::testing::TempDir() + "notification-host-death-test-push.json";
    std::ofstream(push) << kMutablePush;
    const auto runMain = [&push] {
        std::string program = "host";
        std::vector<char*> argv = {program.data(), push.data()};
        return notificationServiceMain(
            [] { return std::make_shared<ScriptedExtension>(ScriptedExtension::Mode::deliverAtOnce); },
            static_cast<int>(argv.size()), argv.data());
    };
    EXPECT_EXIT(TestSupport::exitWithOutputIntoAPipeNobodyReads(runMain), ::testing::ExitedWithCode(1),
                "host: cannot write the answer to standard output");
    std::remove(push.c_str());
}

}  // namespace
}  // namespace UserNotifications
