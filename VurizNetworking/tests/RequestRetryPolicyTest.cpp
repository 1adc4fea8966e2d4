/*
 * Checks when a failed request is sent again, after what delay and with which log line. Most tests
 * ask the policy directly through decide() with a hand-made RetryRequest; the fixture's tests let
 * a real HTTP session ask it while talking to a loopback server. The decision combines method,
 * status or URL error code, the number of earlier retries and a switch that can turn retrying off.
 * In the session tests a delayed retry waits on a manual clock, so it goes out only once the test
 * advances that clock.
 */
#include "VurizNetworking/RequestRetryPolicy.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/Scheduler.h"
#include "Dispatch/SerialQueue.h"
#include "HTTP/Session.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/Eventually.h"
#include "support/TestErrors.hpp"

namespace VurizNetworking {
namespace {

using Code = Foundation::URLError::Code;
using HTTP::RetryResult;
using testing::ClientFailure;
using testing::urlError;
using ::TestSupport::eventually;

// Collects the log by level: announced retries arrive as infos, and retries stopped by the switch
// arrive as warnings.
struct Lines {
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
};

// Both sinks hold a reference to `lines`, so it must outlive the policy. The default switch leaves
// retrying on.
RequestRetryPolicy makePolicy(std::size_t limit, Lines& lines, std::function<bool()> disabled = [] { return false; }) {
    return RequestRetryPolicy(limit, std::move(disabled),
                              RequestRetryPolicy::LogSink{
                                  [&lines](std::string_view line) { lines.warnings.emplace_back(line); },
                                  [&lines](std::string_view line) { lines.infos.emplace_back(line); },
                              });
}

// Turns the policy's callback into a return value. The callback must run once and before
// policy.decide returns, because it writes to a local vector by reference. The fallback only
// avoids front() on an empty vector; the expectation has already failed by then.
RetryResult decide(const RequestRetryPolicy& policy, const RetryRequest& request, const Foundation::Error& error) {
    std::vector<RetryResult> results;
    policy.decide(request, error, [&results](RetryResult result) { results.push_back(result); });
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? RetryResult::doNotRetry() : results.front();
}

// How the request failed: with a status code (the client's status rejection) or a transport error.
struct DecisionCase {
    std::string name;
    std::string method;
    std::optional<int> status;
    std::optional<Code> urlCode;
    // True hands over a ClientFailure with the URL error inside, false the bare URL error. It has
    // no effect in rows without a URL code.
    bool urlCodeUnderClientFailure;
    // Retries already made, so 0 stands for the first failure.
    std::size_t retryCount;
    std::optional<double> expectedDelay;  // none: not retried
};

std::vector<DecisionCase> decisionCases() {
    // The test uses a limit of 2, so counts 0 and 1 can give delays of 2 and 4 seconds, and count
    // 2 is refused. The method column decides, not the row name: "get502" sends a DELETE. QUERY is
    // refused even with a status and a code that let a GET through. For POST, a host that cannot
    // be reached is retried, but a time-out is not, since the server may already have acted on the
    // request.
    return {
        {"get503First", "GET", 503, std::nullopt, false, 0, 2.0},
        {"get503Second", "GET", 503, std::nullopt, false, 1, 4.0},
        {"get503Third", "GET", 503, std::nullopt, false, 2, std::nullopt},
        {"get408", "GET", 408, std::nullopt, false, 0, 2.0},
        {"get500", "GET", 500, std::nullopt, false, 0, 2.0},
        {"get502", "DELETE", 502, std::nullopt, false, 0, 2.0},
        {"get504", "HEAD", 504, std::nullopt, false, 0, 2.0},
        {"get404", "GET", 404, std::nullopt, false, 0, std::nullopt},
        {"get501", "GET", 501, std::nullopt, false, 0, std::nullopt},
        {"query503", "QUERY", 503, std::nullopt, false, 0, std::nullopt},
        {"queryTimedOut", "QUERY", std::nullopt, Code::timedOut, false, 0, std::nullopt},
        {"getTimedOut", "GET", std::nullopt, Code::timedOut, false, 0, 2.0},
        {"getTimedOutUnderClientFailure", "GET", std::nullopt, Code::timedOut, true, 0, 2.0},
        {"getConnectionLost", "OPTIONS", std::nullopt, Code::networkConnectionLost, true, 1, 4.0},
        {"getCancelled", "GET", std::nullopt, Code::cancelled, false, 0, std::nullopt},
        {"getBadURL", "GET", std::nullopt, Code::badURL, true, 0, std::nullopt},
        {"getUntrustedCertificate", "GET", std::nullopt, Code::serverCertificateUntrusted, true, 0, std::nullopt},
        {"getCertificateExpired", "TRACE", std::nullopt, Code::serverCertificateHasBadDate, true, 0, 2.0},
        {"getNoError", "GET", std::nullopt, std::nullopt, false, 0, std::nullopt},
        // PUT is idempotent: retried like GET.
        {"put500", "PUT", 500, std::nullopt, false, 0, 2.0},
        {"put503Second", "PUT", 503, std::nullopt, false, 1, 4.0},
        {"put503AtLimit", "PUT", 503, std::nullopt, false, 2, std::nullopt},
        {"putBadServerResponse", "PUT", std::nullopt, Code::badServerResponse, true, 0, 2.0},
        {"putTimedOut", "PUT", std::nullopt, Code::timedOut, false, 1, 4.0},
        {"putCannotFindHost", "PUT", std::nullopt, Code::cannotFindHost, true, 1, 4.0},
        // POST and PATCH may change state again: only failures before sending.
        {"post503", "POST", 503, std::nullopt, false, 0, std::nullopt},
        {"patch408", "PATCH", 408, std::nullopt, false, 0, std::nullopt},
        {"postTimedOut", "POST", std::nullopt, Code::timedOut, true, 0, std::nullopt},
        {"postConnectionLost", "POST", std::nullopt, Code::networkConnectionLost, true, 0, std::nullopt},
        {"postBadServerResponse", "POST", std::nullopt, Code::badServerResponse, true, 0, std::nullopt},
        {"postCannotConnect", "POST", std::nullopt, Code::cannotConnectToHost, true, 0, 2.0},
        {"patchCannotFindHost", "PATCH", std::nullopt, Code::cannotFindHost, true, 1, 4.0},
        {"postOffline", "PATCH", std::nullopt, Code::notConnectedToInternet, false, 0, 2.0},
        {"postTLSHandshake", "POST", std::nullopt, Code::secureConnectionFailed, true, 0, 2.0},
        {"postOfflineAtLimit", "POST", std::nullopt, Code::notConnectedToInternet, true, 2, std::nullopt},
    };
}

TEST(RequestRetryPolicy, DecisionTable) {
    for (const DecisionCase& c : decisionCases()) {
        SCOPED_TRACE(c.name);
        Lines lines;
        const auto policy = makePolicy(2, lines);
        const RetryRequest request{.retryCount = c.retryCount,
                                   .method = c.method,
                                   .url = "https://api.example/v1/users/streak?x=1",
                                   .responseStatusCode = c.status};
        // Declared outside the if because `error` may refer to it and it has to live until the
        // decision is made.
        std::optional<Foundation::NSError> transport;
        if (c.urlCode) transport = urlError(*c.urlCode);
        const ClientFailure wrapped(transport);
        // The cast gives both branches a common base type, so the reference binds to the existing
        // object without a copy. The optional is dereferenced only in rows that have a URL code.
        const Foundation::Error& error =
            (c.urlCode && !c.urlCodeUnderClientFailure) ? static_cast<const Foundation::Error&>(*transport) : wrapped;

        const RetryResult result = decide(policy, request, error);
        if (c.expectedDelay) {
            EXPECT_EQ(result, RetryResult::retryWithDelay(*c.expectedDelay));
            // infos[0] below needs exactly one line. Reporting the failure and continuing keeps
            // the remaining rows running, whereas an ASSERT would end the whole table.
            if (lines.infos.size() != 1u) {
                ADD_FAILURE() << lines.infos.size() << " info lines";
                continue;
            }
            // Only the path is logged: the host and the query x=1 must not appear. The delay has
            // one decimal, and the two literals cover both delays used in the table. What follows
            // "domain: " differs by row, so the check stops there.
            EXPECT_EQ(
                lines.infos[0].rfind("\u267B\uFE0F Retrying: /v1/users/streak with delay: " +
                                         std::string(*c.expectedDelay == 2.0 ? "2.0" : "4.0") +
                                         " for retry count: " + std::to_string(c.retryCount) + ", error: domain: ",
                                     0),
                0u)
                << lines.infos[0];
        } else {
            EXPECT_EQ(result, RetryResult::doNotRetry());
            // A refusal is silent, also at the limit; the switch is off here, so no warning is
            // expected either.
            EXPECT_TRUE(lines.infos.empty());
        }
        EXPECT_TRUE(lines.warnings.empty());
    }
}

TEST(RequestRetryPolicy, SwitchStopsEveryRetryAndIsReadAtEachDecision) {
    Lines lines;
    std::atomic<int> reads{0};
    std::atomic<bool> disabled{true};
    // Counts its own calls, so the test can tell whether the policy asks again or remembers an
    // earlier answer.
    const auto policy = makePolicy(2, lines, [&] {
        ++reads;
        return disabled.load();
    });
    const RetryRequest request{
        .retryCount = 0, .method = "GET", .url = "https://api.example/v1/users/streak", .responseStatusCode = 503};
    const ClientFailure error;
    // A GET with 503 and no earlier retries would normally be repeated after 2 seconds, so the
    // refusal can come only from the switch.
    EXPECT_EQ(decide(policy, request, error), RetryResult::doNotRetry());
    ASSERT_EQ(lines.warnings.size(), 1u);
    EXPECT_EQ(lines.warnings[0],
              "Skip retrying: /v1/users/streak for retry count: 0, error: domain: HTTPClient.Failure, code: 9, "
              "description: Error Domain=HTTPClient.Failure Code=9 \"client failure\", localizedDescription: "
              "client failure.");
    EXPECT_TRUE(lines.infos.empty());

    // The same policy object now retries, so the switch works without building a new one. Two
    // decisions must have read it exactly twice.
    disabled = false;
    EXPECT_EQ(decide(policy, request, error), RetryResult::retryWithDelay(2.0));
    EXPECT_EQ(reads.load(), 2);
}

TEST(RequestRetryPolicy, LimitZeroNeverRetriesAndLogsNothing) {
    Lines lines;
    const auto policy = makePolicy(0, lines);
    const RetryRequest request{
        .retryCount = 0, .method = "GET", .url = "https://a.example/x", .responseStatusCode = 503};
    // With a limit of 0 the first failure is already at the limit. The switch is off, so this
    // refusal leaves no warning.
    EXPECT_EQ(decide(policy, request, ClientFailure()), RetryResult::doNotRetry());
    EXPECT_TRUE(lines.infos.empty());
    EXPECT_TRUE(lines.warnings.empty());
}

TEST(RequestRetryPolicy, MissingURLOrMethod) {
    Lines lines;
    const auto policy = makePolicy(2, lines, [] { return true; });
    // The result is ignored because only the log text matters: without a URL the placeholder takes
    // the place of the path.
    decide(policy, RetryRequest{.retryCount = 1, .method = "GET"}, ClientFailure());
    ASSERT_EQ(lines.warnings.size(), 1u);
    EXPECT_EQ(lines.warnings[0].rfind("Skip retrying: !missing! for retry count: 1, error: ", 0), 0u);

    Lines noMethodLines;
    const auto open = makePolicy(2, noMethodLines);
    // The 503 alone would qualify, but without a method the request cannot be matched to a
    // retryable one.
    EXPECT_EQ(decide(open, RetryRequest{.responseStatusCode = 503}, ClientFailure()), RetryResult::doNotRetry());
}

TEST(RequestRetryPolicy, FixedSets) {
    Lines lines;
    const auto policy = makePolicy(2, lines);
    // POST belongs to the set although the table refuses it for a 503: membership is needed but
    // not enough, since the kind of failure is weighed as well.
    EXPECT_EQ(policy.retryableHTTPMethods().size(), 9u);
    EXPECT_FALSE(policy.retryableHTTPMethods().contains(HTTP::HTTPMethod::query()));
    EXPECT_TRUE(policy.retryableHTTPMethods().contains(HTTP::HTTPMethod::post()));
    // The delay is scale times base to the power of the retry count: 2.0 * 2^0 = 2 seconds, then
    // 2.0 * 2^1 = 4 seconds.
    EXPECT_EQ(policy.exponentialBackoffBase(), 2u);
    EXPECT_EQ(policy.exponentialBackoffScale(), 2.0);
    EXPECT_EQ(policy.retryableHTTPStatusCodes(), (std::set<int>{408, 500, 502, 503, 504}));
    EXPECT_EQ(policy.retryableURLErrorCodes(),
              (std::set<std::int64_t>{-996, -997, -1011, -1019, -1004, -1003, -2000, -1020, -1006, -3006, -3007, -1018,
                                      -1005, -1009, -1200, -1201, -1204, -1001}));
    // The number of a time-out in a foreign domain gives no code, while the same number inside a
    // ClientFailure is found.
    EXPECT_EQ(RequestRetryPolicy::decidingURLErrorCode(testing::foreignError(-1001)), std::nullopt);
    EXPECT_EQ(RequestRetryPolicy::decidingURLErrorCode(ClientFailure(urlError(Code::timedOut))), -1001);
}

// The policy as the HTTP client asks it, against a loopback server; delays run on a manual clock.
class RequestRetryPolicySession : public ::testing::Test {
protected:
    // Waits for the final response, after any retries. The promise is shared with the callback, so
    // it stays alive however late that runs. After 30 real seconds the request is cancelled, and
    // get() then relies on the cancellation delivering a response.
    HTTP::DataResponse await(const std::shared_ptr<HTTP::DataRequest>& request) {
        static const auto queue = Dispatch::SerialQueue::create("VurizNetworking.tests.responses");
        auto promise = std::make_shared<std::promise<HTTP::DataResponse>>();
        auto future = promise->get_future();
        request->responseData(queue, {},
                              [promise](HTTP::DataResponse response) { promise->set_value(std::move(response)); });
        if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "no response";
            request->cancel();
        }
        return future.get();
    }

    // Must stay above the session: members are initialised in declaration order, and the session
    // is created with this clock.
    std::shared_ptr<Dispatch::ManualScheduler> clock = std::make_shared<Dispatch::ManualScheduler>();
    HTTP::Testing::TestServer server;
    std::shared_ptr<HTTP::Session> session = HTTP::Session::create({.timeoutIntervalForRequest = 30}, clock);
    Lines lines;
    // The sinks write to the fixture's `lines` through `this`. Limit 2 matches the decision table.
    std::shared_ptr<RequestRetryPolicy> policy = std::make_shared<RequestRetryPolicy>(
        2, [] { return false; },
        RequestRetryPolicy::LogSink{[this](std::string_view line) { lines.warnings.emplace_back(line); },
                                    [this](std::string_view line) { lines.infos.emplace_back(line); }});
};

TEST_F(RequestRetryPolicySession, RetriesAGetTwiceAfterTwoAndFourSeconds) {
    std::atomic<int> hits{0};
    server.server().Get("/v1/users/streak", [&](const httplib::Request&, httplib::Response& r) {
        // The increment comes first, so requests 1 and 2 get 503 and request 3 gets 200. The
        // counter is atomic because the handler runs on a server thread.
        r.status = ++hits < 3 ? 503 : 200;
        r.set_content("ok", "text/plain");
    });
    server.start();
    auto request = session->request(server.url("/v1/users/streak"), HTTP::HTTPMethod::get(), std::nullopt,
                                    HTTP::URLEncoding(), std::nullopt, policy);
    // Makes the 503 count as a failure, which is what brings the policy into play.
    request->validate();
    // await blocks, so it runs on another thread while this one moves the clock. If an assertion
    // below returns early, the future's destructor waits for that thread, which ends through
    // await's own time-out and cancellation.
    auto pending = std::async(std::launch::async, [&] { return await(request); });
    for (const double delay : {2.0, 4.0}) {
        // The retry must be scheduled before the clock moves. Advancing sooner would pass the time
        // before the delay was queued, and its deadline would then count from the later time.
        ASSERT_TRUE(eventually([&] { return clock->pendingCount() == 1; }));
        EXPECT_EQ(*clock->nextDeadline() - clock->now(), Dispatch::fromSeconds(delay));
        clock->advance(Dispatch::fromSeconds(delay));
    }
    const auto response = pending.get();
    EXPECT_TRUE(response.result.isSuccess());
    // One original request plus two retries.
    EXPECT_EQ(hits.load(), 3);
    ASSERT_EQ(lines.infos.size(), 2u);
    EXPECT_EQ(
        lines.infos[1].rfind("\u267B\uFE0F Retrying: /v1/users/streak with delay: 4.0 for retry count: 1, error: ", 0),
        0u);
}

TEST_F(RequestRetryPolicySession, NeverRepeatsAPostTheServerAnswered) {
    std::atomic<int> hits{0};
    server.server().Post("/v1/users/streak", [&](const httplib::Request&, httplib::Response& r) {
        ++hits;
        r.status = 503;
    });
    server.start();
    auto request = session->request(server.url("/v1/users/streak"), HTTP::HTTPMethod::post(), std::nullopt,
                                    HTTP::JSONEncoding(), std::nullopt, policy);
    request->validate();
    // Called directly, without touching the clock, because no retry is expected. A wrongly
    // scheduled one would wait on that clock and show up as "no response".
    const auto response = await(request);
    EXPECT_TRUE(response.result.isFailure());
    EXPECT_EQ(hits.load(), 1);
    EXPECT_TRUE(lines.infos.empty());
}

}  // namespace
}  // namespace VurizNetworking
