/*
 * Runs the shared push client against local HTTP servers to check which pushes it takes, what
 * receipt it sends and that the content is delivered once. Each test points the client at a server
 * through the track URL variable, initializes it, then passes a request to didReceive with a
 * handler that counts deliveries. With a receipt the delivery comes from another thread, so tests
 * wait for it; without one it has happened when didReceive returns. The client and its log handler
 * belong to the process, so tests must put both back.
 */
#include "CustomerMessaging/MessagingPush.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "CustomerMessaging/PushMessagingExtensionHelper.h"
#include "Foundation/ProcessInfo.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/Eventually.h"

namespace CustomerMessaging {
namespace {

using Foundation::AnyValue;
using UserNotifications::UNMutableNotificationContent;
using UserNotifications::UNNotificationContent;
using UserNotifications::UNNotificationRequest;

std::shared_ptr<const UNNotificationRequest> request(AnyValue::Dictionary userInfo) {
    auto content = std::make_shared<UNMutableNotificationContent>();
    content->setBody("body");
    content->setUserInfo(std::move(userInfo));
    return std::make_shared<UNNotificationRequest>("r", content);
}

// Counts deliveries and lets a test wait for the first.
struct Deliveries {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::shared_ptr<UNNotificationContent> last;
    // The handler keeps a pointer to this object, so the object must outlive any delivery still to
    // come.
    UserNotifications::ContentHandler handler() {
        return [this](std::shared_ptr<UNNotificationContent> content) {
            std::lock_guard lock(mutex);
            ++count;
            last = std::move(content);
            changed.notify_all();
        };
    }
    int waitForOne() {
        std::unique_lock lock(mutex);
        // The predicate also covers a delivery made before the wait began. After 10 seconds
        // without one the count returned is 0, so a test fails instead of hanging.
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return count > 0; });
        return count;
    }
};

class MessagingPushTest : public ::testing::Test {
protected:
    MessagingPushTest() {
        // Keeps each receipt as its Authorization header, a space and the body. It is stored
        // before the answer goes out, so a test that has seen the delivery after an answered
        // receipt can already read it.
        server.server().Post("/track/push/events", [this](const httplib::Request& r, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                receipts.push_back(r.get_header_value("Authorization") + " " + r.body);
            }
            response.set_content("{}", "application/json");
        });
        server.start();
    }
    // Before the servers stop: the reset ends the client's session and so closes the connections it
    // keeps alive, which a stopping server would otherwise wait out.
    ~MessagingPushTest() override { MessagingPush::resetForTesting(); }

    std::vector<std::string> received() {
        std::lock_guard lock(mutex);
        return receipts;
    }

    HTTP::Testing::TestServer server;
    // A server of other answers, which a test sets up and starts itself.
    HTTP::Testing::TestServer other;
    // Guards the receipts, which a server thread writes and the test thread reads.
    std::mutex mutex;
    std::vector<std::string> receipts;
};

// The least user info that marks a push as the client's: a dictionary under "cio" with a non-empty
// string as its id.
const AnyValue::Dictionary kMarked{{"cio", AnyValue::Dictionary{{"delivery_id", "d-1"}}}};

TEST_F(MessagingPushTest, TakesOnlyItsOwnPushesOnceSetUp) {
    Deliveries deliveries;
    // Holds whatever ran before, because the fixture's destructor clears the shared client's
    // configuration.
    EXPECT_FALSE(MessagingPush::shared().didReceive(request(kMarked), deliveries.handler()));  // not set up

    MessagingPush::initializeForExtension(PushConfigBuilder("key").build());
    // Each entry fails a different step of the marker check: no marker, a marker that is no
    // dictionary, no id, an id that is a number, and an empty id.
    const AnyValue::Dictionary others[] = {
        {},
        {{"cio", "d-1"}},
        {{"cio", AnyValue::Dictionary{}}},
        {{"cio", AnyValue::Dictionary{{"delivery_id", 5}}}},
        {{"cio", AnyValue::Dictionary{{"delivery_id", ""}}}},
    };
    for (const auto& userInfo : others)
        EXPECT_FALSE(MessagingPush::shared().didReceive(request(userInfo), deliveries.handler()));
    EXPECT_EQ(deliveries.count, 0);
}

TEST_F(MessagingPushTest, RecordsTheDeliveryThenDeliversOnce) {
    // The slash at the end is deliberate: the client strips it before adding its path, so
    // "/track/" still reaches "/track/push/events".
    Foundation::ScopedEnvironmentVariable url(std::string(trackURLVariable), server.url("/track/"));
    MessagingPush::initializeForExtension(PushConfigBuilder("k3y").autoTrackPushEvents(true).build());
    Deliveries deliveries;
    ASSERT_TRUE(MessagingPush::shared().didReceive(request(kMarked), deliveries.handler()));
    ASSERT_EQ(deliveries.waitForOne(), 1);
    EXPECT_EQ(deliveries.last->body(), "body");
    const auto receipts = received();
    ASSERT_EQ(receipts.size(), 1u);
    // The stored text is header, space, body, so the brace is the start of the JSON object.
    EXPECT_TRUE(receipts[0].starts_with("Bearer k3y {")) << receipts[0];
    EXPECT_NE(receipts[0].find("\"delivery_id\":\"d-1\""), std::string::npos);
    EXPECT_NE(receipts[0].find("\"event\":\"delivered\""), std::string::npos);
    // The push left the pending list before its handler ran, so the expiry finds nothing to
    // deliver again.
    MessagingPush::shared().serviceExtensionTimeWillExpire();
    EXPECT_EQ(deliveries.count, 1);
}

TEST_F(MessagingPushTest, UnsafeTrackURLOrTrackingOffDeliversWithoutAReceipt) {
    const std::string port = std::to_string(server.port());
    const std::string urls[] = {"http://track.example.invalid/v1",
                                "file:///tmp/track",
                                "not a url",
                                "https://0.0.0.0:" + port + "/track",
                                "http://127.0.0.1:1@127.0.0.2:" + port + "/track",
                                "http://user@127.0.0.1:" + port + "/track"};
    for (const auto& text : urls) {
        SCOPED_TRACE(text);
        Foundation::ScopedEnvironmentVariable url(std::string(trackURLVariable), text);
        MessagingPush::initializeForExtension(PushConfigBuilder("k").autoTrackPushEvents(true).build());
        Deliveries deliveries;
        ASSERT_TRUE(MessagingPush::shared().didReceive(request(kMarked), deliveries.handler()));
        EXPECT_EQ(deliveries.count, 1);  // at once, on the caller's thread
    }
    // This URL is usable, so only the tracking switch can keep the receipt from being sent.
    Foundation::ScopedEnvironmentVariable url(std::string(trackURLVariable), server.url("/track"));
    MessagingPush::initializeForExtension(PushConfigBuilder("k").autoTrackPushEvents(false).build());
    Deliveries deliveries;
    ASSERT_TRUE(MessagingPush::shared().didReceive(request(kMarked), deliveries.handler()));
    EXPECT_EQ(deliveries.count, 1);
    // Covers the whole test, the loop above included.
    EXPECT_TRUE(received().empty());
}

// At the expiry the push is delivered while its receipt is still held at the server; the receipt's
// answer, when it comes, delivers nothing more (one that fails is still told).
TEST_F(MessagingPushTest, ExpiryDeliversWhatTheReceiptStillHolds) {
    // Guards the two flags and the log lines, which the server's, the client's and the test's
    // threads share.
    std::mutex gate;
    std::condition_variable changed;
    bool arrived = false;
    bool open = false;
    std::vector<std::string> lines;
    MessagingPush::setLogHandler([&](LogLevel, const std::string& line) {
        std::lock_guard lock(gate);
        lines.push_back(line);
    });
    server.stop();
    HTTP::Testing::TestServer slow;
    slow.server().Post("/track/push/events", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(gate);
        arrived = true;
        changed.notify_all();
        // Waiting releases the gate, so the test can go on while the request is held. The limit
        // keeps a failed test from blocking the server for good.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        // A failing status makes the client log a line, which the test uses below to see that the
        // answer came.
        response.status = 500;
    });
    slow.start();
    Foundation::ScopedEnvironmentVariable url(std::string(trackURLVariable), slow.url("/track"));
    MessagingPush::initializeForExtension(PushConfigBuilder("k").autoTrackPushEvents(true).build());
    Deliveries deliveries;
    ASSERT_TRUE(MessagingPush::shared().didReceive(request(kMarked), deliveries.handler()));
    {
        // The expiry must come while the receipt is under way, so the test first waits until the
        // server has the request.
        std::unique_lock lock(gate);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived; }));
    }
    EXPECT_EQ(deliveries.count, 0);
    // Delivers on this thread, so the count can be checked at once.
    MessagingPush::shared().serviceExtensionTimeWillExpire();
    EXPECT_EQ(deliveries.count, 1);
    {
        std::lock_guard lock(gate);
        open = true;
    }
    changed.notify_all();
    // The late answer delivers nothing, so the log line is what shows that the client has handled
    // it.
    EXPECT_TRUE(TestSupport::eventually([&] {
        std::lock_guard lock(gate);
        return !lines.empty();
    }));
    EXPECT_EQ(deliveries.count, 1);
    {
        std::lock_guard lock(gate);
        EXPECT_EQ(lines, std::vector<std::string>{
                             "the delivery receipt failed (status 500); the notification is delivered without it"});
    }
    // The handler refers to locals of this test, so it must be removed before they go out of
    // scope.
    MessagingPush::setLogHandler(nullptr);
    // Ends the client's session, and with it the connection it keeps alive, which `slow` would
    // otherwise wait out as it stops.
    MessagingPush::resetForTesting();
}

// A receipt that fails is told once to the log handler (without the key), nothing on standard error;
// one that arrives is not told.
TEST_F(MessagingPushTest, AFailedReceiptIsLoggedOnce) {
    // A 204 has no body. The client does not count an answer it cannot serialize as a failure, so
    // nothing is logged.
    other.server().Post("/ok/push/events", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
    other.server().Post("/down/push/events", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    other.start();
    struct Case {
        std::string path;
        std::string logged;
    };
    const Case cases[] = {
        {"/ok", ""},
        {"/down", "the delivery receipt failed (status 500); the notification is delivered without it"},
    };
    std::mutex mutex;
    std::vector<std::string> lines;
    MessagingPush::setLogHandler([&](LogLevel level, const std::string& line) {
        std::lock_guard lock(mutex);
        // The prefix makes a line of any other level fail the comparison below.
        lines.push_back(level == LogLevel::warning ? line : "not a warning: " + line);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Foundation::ScopedEnvironmentVariable url(std::string(trackURLVariable), other.url(c.path));
        MessagingPush::initializeForExtension(PushConfigBuilder("s3cret").autoTrackPushEvents(true).build());
        Deliveries deliveries;
        // Starts before the push is handed over, so it also catches output from the client's own
        // threads.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(MessagingPush::shared().didReceive(request(kMarked), deliveries.handler()));
        EXPECT_EQ(deliveries.waitForOne(), 1);  // the line is written before the delivery
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::lock_guard lock(mutex);
        EXPECT_EQ(lines, c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
        // Leaves the next case with only its own lines.
        lines.clear();
    }
    MessagingPush::setLogHandler(nullptr);
}

TEST(PushMessagingExtensionHelper, CallsTheHandlerWithTheContent) {
    auto content = std::make_shared<UNMutableNotificationContent>();
    int calls = 0;
    PushMessaging::ExtensionHelper::populateNotificationContent(content,
                                                                [&](std::shared_ptr<UNNotificationContent> given) {
                                                                    ++calls;
                                                                    // Compares pointers: the handler must get the same
                                                                    // object, not a copy.
                                                                    EXPECT_EQ(given, content);
                                                                });
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace CustomerMessaging
