/*
 * Drives Session end to end against local HTTP servers, from encoding and adapting a request
 * through retries, redirects, limits and time-outs to the response handed back. A typical test
 * registers routes, starts the server, sends through the session and blocks in awaitResponse, then
 * compares the answer with what the handlers recorded. Handlers run on the server's threads, so a
 * test reads their records after the response has come. The retry tests step a clock by hand
 * instead of sleeping, and tests that hold a transfer open share their state with the handler
 * through a shared pointer. The TLS tests make their own servers and sessions.
 */
#include "HTTP/Session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <unistd.h>

#include "Dispatch/Cancellation.h"
#include "Dispatch/MainQueue.h"
#include "HTTP/RequestInterceptor.h"
#include "HTTP/RetryPolicy.h"
#include "Foundation/URLError.h"
#include "TestSupport/RefusingPort.h"
#include "TestSupport/TemporaryFolder.h"
#include "support/SessionFixture.h"

namespace HTTP {
namespace {

using TestSupport::awaitResponse;
using TestSupport::eventually;

// A failure becomes a marker string, so a comparison with the expected body reports a mismatch
// instead of dereferencing null.
std::string text(const DataResponse& response) {
    const auto* body = response.result.asSuccess();
    return body ? std::string(body->begin(), body->end()) : "<failure>";
}

// Underlying errors carry plain integer codes, so the enumerator is converted before the two are
// compared.
std::int64_t code(Foundation::URLError::Code c) { return static_cast<std::int64_t>(c); }

// The reference points into the response when there is a failure, so it must not outlive that
// response; with a temporary response it is good only within the same full expression. For a
// success it refers to a static placeholder, whose kind makes a test that expected another failure
// report a mismatch.
const HTTPClientError& failure(const DataResponse& response) {
    static const HTTPClientError none = HTTPClientError::invalidURL("<success>");
    return response.result.asFailure() ? *response.result.asFailure() : none;
}

// What the server saw of the last request.
struct Seen {
    std::mutex mutex;
    std::string method, target, body, contentType, cacheControl, token;
    int remotePort = 0;

    // Overwrites each field on every request. A header that is absent becomes an empty string, so
    // a value left from the request before can't pass for one that was sent again.
    void record(const httplib::Request& r) {
        std::lock_guard lock(mutex);
        method = r.method;
        target = r.target;
        body = r.body;
        contentType = r.get_header_value("Content-Type");
        cacheControl = r.get_header_value("Cache-Control");
        token = r.get_header_value("x-access-token");
        remotePort = r.remote_port;
    }
};

// Adds nothing to the fixture; it gives the tests below their suite name.
class SessionTest : public TestSupport::SessionFixture {};

// Sends the same parameters with several methods and both encodings, and compares what arrived on
// the wire. GET, DELETE and HEAD must carry the pairs in the target with an empty body; the other
// methods carry them in the body, with a matching content type.
TEST_F(SessionTest, EveryMethodArrivesWithItsEncoding) {
    Seen seen;
    auto echo = [&](const httplib::Request& r, httplib::Response& response) {
        seen.record(r);
        response.set_content("ok", "text/plain");
    };
    auto& s = server.server();
    s.Get("/e", echo).Post("/e", echo).Put("/e", echo).Patch("/e", echo).Delete("/e", echo).Options("/e", echo);
    server.start();
    const Parameters params{{"flag", true}, {"ids", Foundation::AnyValue::Array{1, 2}}, {"q", "a b"}};
    // The boolean becomes 1, the array repeats its escaped "ids[]" key for each element, and the
    // space is written as %20 rather than a plus sign.
    const std::string pairs = "flag=1&ids%5B%5D=1&ids%5B%5D=2&q=a%20b";
    struct Case {
        const char* name;
        HTTPMethod method;
        bool json;
        std::string target, body, contentType;
    };
    const std::string form = "application/x-www-form-urlencoded; charset=utf-8";
    const std::string json = R"({"flag":true,"ids":[1,2],"q":"a b"})";
    const Case cases[] = {
        {"GET_url", HTTPMethod::get(), false, "/e?" + pairs, "", ""},
        {"DELETE_url", HTTPMethod::delete_(), false, "/e?" + pairs, "", ""},
        {"POST_url", HTTPMethod::post(), false, "/e", pairs, form},
        {"POST_json", HTTPMethod::post(), true, "/e", json, "application/json"},
        {"PUT_json", HTTPMethod::put(), true, "/e", json, "application/json"},
        {"PATCH_json", HTTPMethod::patch(), true, "/e", json, "application/json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two encodings are different types, so the choice is made between two whole calls.
        const auto response = c.json
                                  ? awaitResponse(session->request(server.url("/e"), c.method, params, JSONEncoding()))
                                  : awaitResponse(session->request(server.url("/e"), c.method, params, URLEncoding()));
        EXPECT_EQ(text(response), "ok");
        // Held only to the end of this iteration: record() takes the same mutex when the next
        // request arrives, and would block if it were still locked.
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.method, c.method.rawValue);
        EXPECT_EQ(seen.target, c.target);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.contentType, c.contentType);
    }
    // A HEAD answer brings no body, so there is no "ok" to compare. Success with nothing received,
    // and parameters placed in the query as for GET, are what count here.
    const auto head = awaitResponse(session->request(server.url("/e"), HTTPMethod::head(), params));
    EXPECT_TRUE(head.result.isSuccess()) << failure(head).localizedDescription();
    EXPECT_EQ(seen.method, "HEAD");
    EXPECT_EQ(seen.target, "/e?" + pairs);
}

// Transfer handles are reused from request to request on one connection: each request arrives with
// its own method, body and headers only, whatever the request before it on the same handle sent.
TEST_F(SessionTest, EachRequestSendsOnlyItsOwnMethodBodyAndHeaders) {
    Seen seen;
    std::string contentLength;
    auto echo = [&](const httplib::Request& r, httplib::Response& response) {
        seen.record(r);
        contentLength = r.get_header_value("Content-Length");
        response.set_content("ok", "text/plain");
    };
    server.server().Get("/r", echo).Post("/r", echo).Put("/r", echo).Delete("/r", echo);  // HEAD runs the GET handler
    server.start();
    struct Case {
        const char* name;
        HTTPMethod method;
        std::optional<HTTPHeaders> headers;
        std::string body, token, contentLength, received;
    };
    const HTTPHeaders token{{"x-access-token", "t"}};
    // The order of the rows is the test. Each row follows one that could leave something behind on
    // the handle: after the POST with a token, the GET must show no body, no token and no length.
    // Sorting or splitting the rows would lose those transitions. "a=1" is three bytes, hence the
    // length "3"; a DELETE without a body announces "0", while GET and HEAD announce nothing.
    const Case cases[] = {
        {"POST with a token", HTTPMethod::post(), token, "a=1", "t", "3", "ok"},
        {"GET after POST", HTTPMethod::get(), std::nullopt, "", "", "", "ok"},
        {"HEAD", HTTPMethod::head(), token, "", "t", "", ""},
        {"GET after HEAD", HTTPMethod::get(), std::nullopt, "", "", "", "ok"},
        {"HEAD before POST", HTTPMethod::head(), std::nullopt, "", "", "", ""},
        {"POST after HEAD", HTTPMethod::post(), std::nullopt, "a=1", "", "3", "ok"},
        {"HEAD before PUT", HTTPMethod::head(), std::nullopt, "", "", "", ""},
        {"PUT after HEAD", HTTPMethod::put(), std::nullopt, "a=1", "", "3", "ok"},
        {"HEAD before DELETE", HTTPMethod::head(), std::nullopt, "", "", "", ""},
        {"DELETE after HEAD", HTTPMethod::delete_(), std::nullopt, "", "", "0", "ok"},
        {"GET after DELETE", HTTPMethod::get(), token, "", "t", "", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected body stands for a request without parameters; otherwise the single
        // pair a=1 is sent. Allowing empty answers for HEAD lets its bodiless response count as a
        // success with empty text.
        const auto response = awaitResponse(
            session->request(server.url("/r"), c.method,
                             c.body.empty() ? std::nullopt : std::optional<Parameters>(Parameters{{"a", 1}}),
                             URLEncoding(), c.headers),
            DataResponseOptions{.emptyRequestMethods = {HTTPMethod::head()}});
        EXPECT_TRUE(response.result.isSuccess()) << failure(response).localizedDescription();
        EXPECT_EQ(text(response), c.received);
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.method, c.method.rawValue);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.token, c.token);
        EXPECT_EQ(contentLength, c.contentLength);
    }
}

// Proves reuse from the server's side: the client's port belongs to one TCP connection, so three
// requests from the same port travelled over the same connection.
TEST_F(SessionTest, ConnectionsAreKeptAliveAndReused) {
    Seen seen;
    std::vector<int> ports;
    server.server().Get("/k", [&](const httplib::Request& r, httplib::Response& response) {
        ports.push_back(r.remote_port);
        response.set_content("k", "text/plain");
    });
    server.start();
    // Each request is awaited before the next is made, so the earlier connection is idle again and
    // free to be reused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text(awaitResponse(session->request(server.url("/k")))), "k");
    // Must stop the test on a mismatch, since the lines below index the vector.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_EQ(ports[1], ports[2]);
}

// Completions on the main queue, whose loop may take the answers itself: every request completes
// exactly once there, with what the server answered, with or without an interceptor.
TEST_F(SessionTest, ResponsesForTheMainQueueCompleteOnceThroughItsLoop) {
    server.server().Get("/m", [](const httplib::Request&, httplib::Response& r) { r.set_content("m", "text/plain"); });
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    server.start();
    struct Case {
        const char* name;
        const char* path;
        bool intercepted;
        bool succeeds;
    };
    // The first two rows are alike on purpose: the second finds the connection left by the first,
    // which is another way for the answer to reach the loop.
    const Case cases[] = {
        {"answered", "/m", false, true},
        {"answered again on the kept-alive connection", "/m", false, true},
        {"refused by validation", "/missing", false, false},
        {"with an interceptor", "/m", true, true},
    };
    Dispatch::MainQueueTestScope scope;
    auto main = Dispatch::MainQueue::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An interceptor with no adapters and no retriers changes nothing about the request, but
        // still takes it through the interceptor's path.
        auto interceptor = c.intercepted ? std::make_shared<Interceptor>(std::vector<std::shared_ptr<RequestAdapter>>{},
                                                                         std::vector<std::shared_ptr<RequestRetrier>>{})
                                         : nullptr;
        // A vector instead of a single slot, so that a second completion would be counted and not
        // simply overwrite the first.
        std::vector<DataResponse> responses;
        session->request(server.url(c.path), HTTPMethod::get(), std::nullopt, URLEncoding(), std::nullopt, interceptor)
            ->validate()
            ->responseData(Dispatch::mainQueue(), {}, [&](DataResponse response) {
                EXPECT_TRUE(Dispatch::isMainThread());
                responses.push_back(std::move(response));
                // Ends the run() below. The completion uses locals by reference, which holds
                // because run() doesn't return to the test until the loop is stopped here.
                main->stop();
            });
        main->run();
        // Whatever is still queued after the loop has stopped would run now, so a count of zero
        // shows that nothing followed the first completion.
        EXPECT_EQ(main->drain(), 0u);  // no second completion
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0].result.isSuccess(), c.succeeds);
        if (c.succeeds) EXPECT_EQ(text(responses[0]), "m");
    }
}

// Covers both halves of compression: the request offers gzip and deflate by itself, and the
// compressed answer reaches the caller already decoded.
TEST_F(SessionTest, GzipBodiesAreDecoded) {
    static const unsigned char gzipped[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48,
                                            0xcd, 0xc9, 0xc9, 0x57, 0x48, 0xaf, 0xca, 0x2c, 0x50, 0xc8, 0xc0, 0xc6,
                                            0x04, 0x00, 0x88, 0x75, 0x05, 0x10, 0x20, 0x00, 0x00, 0x00};
    std::string acceptEncoding;
    server.server().Get("/z", [&](const httplib::Request& r, httplib::Response& response) {
        acceptEncoding = r.get_header_value("Accept-Encoding");
        response.set_header("Content-Encoding", "gzip");
        // The length is passed explicitly because the data contains zero bytes, at which a C
        // string would end.
        response.set_content(reinterpret_cast<const char*>(gzipped), sizeof gzipped, "text/plain");
    });
    server.start();
    EXPECT_EQ(text(awaitResponse(session->request(server.url("/z")))), "hello gzip hello gzip hello gzip");
    EXPECT_NE(acceptEncoding.find("gzip"), std::string::npos);
    EXPECT_NE(acceptEncoding.find("deflate"), std::string::npos);
}

// validate() without arguments is checked for both of its rules: the status must be acceptable,
// and the content type must match what the request's own Accept header asked for.
TEST_F(SessionTest, ValidationChecksStatusAndContentType) {
    auto& s = server.server();
    s.Get("/404", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content(R"({"code":4})", "application/json");
    });
    s.Get("/html", [](const httplib::Request&, httplib::Response& r) { r.set_content("<p>", "text/html"); });
    server.start();
    const auto notFound = awaitResponse(session->request(server.url("/404"))->validate());
    EXPECT_EQ(failure(notFound).kind(), HTTPClientError::Kind::responseValidationFailed);
    EXPECT_EQ(failure(notFound).responseCode(), 404);
    // A failed validation still hands over the body, so a caller can read the server's error
    // details. The check stops the test here because the next line dereferences the data.
    ASSERT_TRUE(notFound.data);
    EXPECT_EQ(std::string(notFound.data->begin(), notFound.data->end()), R"({"code":4})");
    EXPECT_EQ(notFound.response->statusCode, 404);

    // The status is 200, so only the content type can fail: "text/html" is not the
    // "application/json" that was asked for.
    const auto html = awaitResponse(session
                                        ->request(server.url("/html"), HTTPMethod::get(), std::nullopt, URLEncoding(),
                                                  HTTPHeaders{{"Accept", "application/json"}})
                                        ->validate());
    EXPECT_EQ(failure(html).validationFailure(), HTTPClientError::ValidationFailure::unacceptableContentType);
    const auto wildcard = awaitResponse(session
                                            ->request(server.url("/html"), HTTPMethod::get(), std::nullopt,
                                                      URLEncoding(), HTTPHeaders{{"Accept", "text/*"}})
                                            ->validate());
    EXPECT_EQ(text(wildcard), "<p>");
}

// An empty body is a success for 200, 204 and 205 but a failure for 201.
TEST_F(SessionTest, EmptyBodiesAreAcceptedOnlyWhereAllowed) {
    server.server().Get(R"(/status/(\d+))", [](const httplib::Request& r, httplib::Response& response) {
        // The pattern's first group holds the digits, so "/status/204" answers 204 with no body.
        response.status = std::stoi(r.matches[1]);
    });
    server.start();
    struct Case {
        const char* name;
        int status;
        bool success;
    };
    const Case cases[] = {{"ok", 200, true}, {"created", 201, false}, {"no_content", 204, true}, {"reset", 205, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response =
            awaitResponse(session->request(server.url("/status/" + std::to_string(c.status)))->validate());
        EXPECT_EQ(response.result.isSuccess(), c.success);
        // The 201 gets through validate() and fails only when the body is turned into data, so the
        // kind is a serialization failure and not a validation failure.
        if (!c.success) { EXPECT_EQ(failure(response).kind(), HTTPClientError::Kind::responseSerializationFailed); }
    }
}

// Follows one request through two failures and a success while the test controls the time. The
// waits of 0.5 and 1 second pass on the fixture's clock, so the test never sleeps for them.
TEST_F(SessionTest, RetriesWaitTheBackOffOnTheSchedulerThenSucceed) {
    std::atomic<int> hits{0};
    server.server().Get("/flaky", [&](const httplib::Request&, httplib::Response& r) {
        // Hits 1 and 2 answer 503 and the third falls through to "done". The counter is atomic
        // because the handler increments it on a server thread.
        if (++hits <= 2) {
            r.status = 503;
            return;
        }
        r.set_content("done", "text/plain");
    });
    server.start();
    auto request = session->request(server.url("/flaky"), HTTPMethod::get(), std::nullopt, URLEncoding(), std::nullopt,
                                    std::make_shared<RetryPolicy>());
    // Turns the 503 into a failure. Without validation an answer with such a status counts as a
    // success, and there would be nothing to retry.
    request->validate();
    // awaitResponse blocks until the request has ended, so it waits on another thread while this
    // one moves the clock; doing both here would deadlock.
    auto pending = std::async(std::launch::async, [&] { return awaitResponse(request); });
    for (const double delay : {0.5, 1.0}) {
        // The failed attempt must first reach the scheduler. Advancing earlier would move the time
        // before the retry's deadline is set, and the retry would then wait for an advance that
        // never comes.
        ASSERT_TRUE(eventually([&] { return clock->pendingCount() == 1; }));
        // The wait is compared exactly: half a second before the first retry, doubled to one
        // second before the next.
        EXPECT_EQ(*clock->nextDeadline() - clock->now(), Dispatch::fromSeconds(delay));
        clock->advance(Dispatch::fromSeconds(delay));
    }
    const auto response = pending.get();
    EXPECT_EQ(text(response), "done");
    // Two retries make three requests, because the first attempt is kept in the list but isn't
    // counted as a retry.
    EXPECT_EQ(request->retryCount(), 2u);
    EXPECT_EQ(request->requests().size(), 3u);
}

// With a policy that allows one retry, the second 503 must be handed to the caller as it is, with
// no further wait scheduled.
TEST_F(SessionTest, TheFailureAfterTheLastRetryIsFinal) {
    std::atomic<int> hits{0};
    server.server().Get("/down", [&](const httplib::Request&, httplib::Response& r) {
        ++hits;
        r.status = 503;
    });
    server.start();
    auto request = session->request(server.url("/down"), HTTPMethod::get(), std::nullopt, URLEncoding(), std::nullopt,
                                    std::make_shared<RetryPolicy>(1));
    request->validate();
    auto pending = std::async(std::launch::async, [&] { return awaitResponse(request); });
    ASSERT_TRUE(eventually([&] { return clock->pendingCount() == 1; }));
    clock->advance(Dispatch::fromSeconds(0.5));
    const auto response = pending.get();
    EXPECT_EQ(failure(response).responseCode(), 503);
    // One original attempt and one retry.
    EXPECT_EQ(hits.load(), 2);
    // Nothing left on the clock means that no third attempt is waiting to be sent.
    EXPECT_EQ(clock->pendingCount(), 0u);
}

// Answers each decision from a script and records what it was asked.
class ScriptedRetrier final : public RequestRetrier {
public:
    explicit ScriptedRetrier(std::vector<RetryResult> script) : script_(std::move(script)) {}
    // Calls its completion before returning, so the request learns the decision inside this call.
    // The count is pushed first, which makes the size minus one the index of this call: the first
    // call reads entry 0, the second entry 1. A call beyond the script throws from at() instead of
    // inventing an answer.
    void retry(Request& request, Session&, const HTTPClientError&, RetryCompletion completion) override {
        counts.push_back(request.retryCount());
        completion(script_.at(counts.size() - 1));
    }
    // The request's retry count at each call. Its length also tells how often this retrier was
    // asked.
    std::vector<unsigned> counts;

private:
    std::vector<RetryResult> script_;
};

// Stamps each attempt with a new token, so the token the server saw last tells how many times
// adaptation ran. With `fail` set it refuses the request instead, which lets one adapter serve
// both halves of the test.
class TokenAdapter final : public RequestAdapter {
public:
    void adapt(URLRequest request, Session&, AdaptCompletion completion) override {
        if (fail) {
            completion(Foundation::Result<URLRequest, Foundation::NSError>::failure(Foundation::NSError("Auth", 7)));
            return;
        }
        // Incremented before use, so the first attempt carries "t1" and the second "t2". A refusal
        // returns above and uses up no number.
        request.headers.add("x-access-token", "t" + std::to_string(++calls));
        completion(Foundation::Result<URLRequest, Foundation::NSError>::success(std::move(request)));
    }
    int calls = 0;
    bool fail = false;
};

TEST_F(SessionTest, AdaptersRunBeforeEveryAttemptAndRetriersAreAskedInOrder) {
    Seen seen;
    server.server().Get("/auth", [&](const httplib::Request& r, httplib::Response& response) {
        seen.record(r);
        response.status = 401;
    });
    server.start();
    auto adapter = std::make_shared<TokenAdapter>();
    // On the first failure this retrier says retry, which settles the matter and leaves the second
    // unasked. On the next it declines, and the question passes on to the second, which ends the
    // request with its own error. The order in the interceptor's list is therefore what the
    // recorded counts depend on.
    auto first = std::make_shared<ScriptedRetrier>(std::vector{RetryResult::retry(), RetryResult::doNotRetry()});
    auto second = std::make_shared<ScriptedRetrier>(
        std::vector{RetryResult::doNotRetryWithError(Foundation::NSError("Renewal", 3))});
    auto interceptor = std::make_shared<Interceptor>(std::vector<std::shared_ptr<RequestAdapter>>{adapter},
                                                     std::vector<std::shared_ptr<RequestRetrier>>{first, second});
    auto request = session->request(server.url("/auth"), HTTPMethod::get(), std::nullopt, URLEncoding(), std::nullopt,
                                    interceptor);
    // Validation turns the 401 into the failure that the retriers are asked about.
    const auto response = awaitResponse(request->validate());
    // The first retrier was asked after both attempts, the second only after the retry had failed
    // too.
    EXPECT_EQ(first->counts, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(second->counts, (std::vector<unsigned>{1}));
    // The retry was adapted again and didn't go out with the token of the first attempt.
    EXPECT_EQ(seen.token, "t2");
    EXPECT_EQ(failure(response).kind(), HTTPClientError::Kind::requestRetryFailed);
    // Both errors survive in the final failure: the retrier's as the underlying one, and the
    // validation failure that led to the question as the original one.
    EXPECT_EQ(failure(response).underlyingError()->domain(), "Renewal");
    EXPECT_EQ(failure(response).originalError()->code(),
              static_cast<int>(HTTPClientError::Kind::responseValidationFailed));

    // The adapter is now made to refuse, and no retriers are given, so the adaptation error itself
    // must end the request.
    adapter->fail = true;
    const auto refused = awaitResponse(
        session->request(server.url("/auth"), HTTPMethod::get(), std::nullopt, URLEncoding(), std::nullopt,
                         std::make_shared<Interceptor>(std::vector<std::shared_ptr<RequestAdapter>>{adapter},
                                                       std::vector<std::shared_ptr<RequestRetrier>>{})));
    EXPECT_EQ(failure(refused).kind(), HTTPClientError::Kind::requestAdaptationFailed);
    EXPECT_EQ(failure(refused).underlyingError()->domain(), "Auth");
    EXPECT_FALSE(refused.request);  // nothing was sent
}

TEST_F(SessionTest, TheModifierSetsTimeOutAndCachePolicy) {
    Seen seen;
    server.server().Get("/m", [&](const httplib::Request& r, httplib::Response& response) {
        seen.record(r);
        response.set_content("m", "text/plain");
    });
    server.start();
    const auto plain = awaitResponse(session->request(server.url("/m")));
    // The time-out a request gets when nobody sets one.
    EXPECT_EQ(plain.request->timeoutInterval, 30);
    EXPECT_EQ(seen.cacheControl, "");
    // The modifier is the last argument, so the ones before it are spelled out with neutral
    // values. It edits the request before it is sent: the new time-out shows in the response's
    // request, and the cache policy reaches the server as a header.
    const auto modified = awaitResponse(session->request(
        server.url("/m"), HTTPMethod::get(), std::nullopt, URLEncoding(), std::nullopt, nullptr, [](URLRequest& r) {
            r.timeoutInterval = 5;
            r.cachePolicy = CachePolicy::reloadIgnoringLocalAndRemoteCacheData;
        }));
    EXPECT_EQ(modified.request->timeoutInterval, 5);
    EXPECT_EQ(seen.cacheControl, "no-cache");
}

// The server sends one chunk and then stalls, so the transfer is certain to be under way when it
// is cancelled.
TEST_F(SessionTest, CancellingAbortsADownloadInProgress) {
    // Shared with the server's connection thread, which may still be waking from its wait after the
    // test body has returned.
    struct SlowDownload {
        std::mutex mutex;
        std::condition_variable changed;
        bool firstChunkSent = false, release = false;
    };
    // Captured by value in the handler and in its provider, so the state lives as long as the last
    // of them and not only as long as this test.
    const auto slow = std::make_shared<SlowDownload>();
    server.server().Get("/slow", [slow](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("application/octet-stream", [slow](std::size_t, httplib::DataSink& sink) {
            // Sent before the flag is set, so the test can't cancel ahead of the first chunk's
            // write.
            sink.write(std::string(1024, 'x').data(), 1024);
            std::unique_lock lock(slow->mutex);
            slow->firstChunkSent = true;
            slow->changed.notify_all();
            slow->changed.wait_for(lock, std::chrono::seconds(20), [&] { return slow->release; });
            // Ends the stream without completing it, whether the wait was released or ran out
            // after 20 seconds.
            return false;
        });
    });
    server.start();
    auto request = session->request(server.url("/slow"));
    auto pending = std::async(std::launch::async, [&] { return awaitResponse(request); });
    {
        std::unique_lock lock(slow->mutex);
        // Without this wait the cancellation could come before the request had left, and would
        // test something else.
        ASSERT_TRUE(slow->changed.wait_for(lock, std::chrono::seconds(20), [&] { return slow->firstChunkSent; }));
    }
    request->cancel();
    // The server is still holding the transfer at this point, so the request can end only through
    // its cancellation.
    const auto response = pending.get();
    EXPECT_TRUE(failure(response).isExplicitlyCancelledError());
    EXPECT_TRUE(request->isCancelled());
    {
        std::lock_guard lock(slow->mutex);
        // Set under the mutex before notifying, so the waiting handler can't miss the change
        // between checking the flag and going to sleep.
        slow->release = true;
    }
    slow->changed.notify_all();
}

// The source is cancelled before the request sees its token. cancelWhen must therefore act on a
// token that is already cancelled, and not only on a later change.
TEST_F(SessionTest, ACancelledTokenCancelsTheRequest) {
    server.server().Get("/t", [](const httplib::Request&, httplib::Response& r) { r.set_content("t", "text/plain"); });
    server.start();
    Dispatch::CancellationSource source;
    source.cancel();
    auto request = session->request(server.url("/t"));
    request->cancelWhen(source.token());
    EXPECT_TRUE(failure(awaitResponse(request)).isExplicitlyCancelledError());
}

TEST_F(SessionTest, TenMegabyteDownloadArrivesWhole) {
    std::string body(10'000'000, '\0');
    // The pattern repeats every 251 bytes, a length that doesn't divide the usual power-of-two
    // buffers. A lost, repeated or swapped buffer shifts the pattern and shows in the comparison;
    // a body of equal bytes would hide it.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 251);
    server.server().Get("/big", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(body, "application/octet-stream");
    });
    server.start();
    const auto response = awaitResponse(session->request(server.url("/big"))->validate());
    ASSERT_TRUE(response.result.isSuccess());
    ASSERT_EQ(response.result.asSuccess()->size(), body.size());
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of ten megabytes.
    EXPECT_TRUE(std::string(response.result.asSuccess()->begin(), response.result.asSuccess()->end()) == body);
}

// Uploads a two-byte form and one with a twenty-megabyte file. The parts must arrive intact both
// ways, and the sent request shows which way was taken: it has `httpBody` for a form in memory and
// `httpBodyFile` for one written to disk.
TEST_F(SessionTest, MultipartUploadsGoFromMemoryBelowTheThresholdAndFromAFileAbove) {
    ::TestSupport::TemporaryFolder folder;
    const auto file = folder.path() / "big.bin";
    std::string content(20'000'000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 253);
    // The stream is a temporary that closes with this statement, so the whole file is on disk
    // before the upload reads it.
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));

    std::mutex mutex;
    std::map<std::string, std::pair<std::string, std::string>> received;  // name → (file name, content)
    std::string contentType;
    server.server().Post("/up", [&](const httplib::Request& r, httplib::Response& response) {
        std::lock_guard lock(mutex);
        // Parts of the small form must not remain when the big one is checked.
        received.clear();
        // Keyed by the part's name, which is unique within each of the two forms.
        for (const auto& [name, part] : r.files) received[name] = {part.filename, part.content};
        contentType = r.get_header_value("Content-Type");
        response.set_content("{}", "application/json");
    });
    server.start();

    auto small = session->upload(
        [](MultipartFormData& form) { form.append(std::vector<std::uint8_t>{'h', 'i'}, "note"); }, server.url("/up"));
    const auto smallResponse = awaitResponse(small->validate());
    EXPECT_TRUE(smallResponse.result.isSuccess());
    EXPECT_TRUE(smallResponse.request->httpBody);
    EXPECT_EQ(received.at("note").second, "hi");
    // The boundary is generated, so only its fixed prefix can be compared.
    EXPECT_TRUE(contentType.starts_with("multipart/form-data; boundary=vuriz.boundary."));

    auto big = session->upload(
        [&](MultipartFormData& form) {
            form.append(file, "audio", "big.bin", "application/octet-stream");
            form.append(std::vector<std::uint8_t>{'x'}, "tag");
        },
        server.url("/up"));
    const auto bigResponse = awaitResponse(big->validate());
    ASSERT_TRUE(bigResponse.result.isSuccess()) << failure(bigResponse).localizedDescription();
    // The path stays in the request after the upload. It is checked first because the next line
    // dereferences it.
    ASSERT_TRUE(bigResponse.request->httpBodyFile);
    EXPECT_FALSE(std::filesystem::exists(*bigResponse.request->httpBodyFile));  // removed once finished
    std::lock_guard lock(mutex);
    EXPECT_EQ(received.at("audio").first, "big.bin");
    // Compared as a plain condition, which keeps twenty megabytes out of a failure message.
    EXPECT_TRUE(received.at("audio").second == content);
    EXPECT_EQ(received.at("tag").second, "x");
}

// A large form is written in the user's own folder of the temporary folder, made private, never in
// one that someone else may write (or that another user made first, under a name every user shares).
TEST_F(SessionTest, ALargeFormIsWrittenOnlyInTheUsersOwnTemporaryFolder) {
    ::TestSupport::TemporaryFolder temporary;
    // The returned pointer may stop being valid once the variable is set, so its value is copied
    // on the next line before setenv runs.
    const char* const previous = std::getenv("TMPDIR");
    const std::optional<std::string> kept = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("TMPDIR", temporary.path().c_str(), 1);
    // Puts the variable back, or removes it if there was none, on every way out of the test,
    // including an ASSERT that returns early. It refers to `kept`, which is declared before it and
    // so is destroyed after it. The temporary folder also outlives it, so the variable never names
    // a folder that is already gone.
    struct Restore {
        const std::optional<std::string>& kept;
        ~Restore() { kept ? ::setenv("TMPDIR", kept->c_str(), 1) : ::unsetenv("TMPDIR"); }
    } restore{kept};
    server.server().Post("/up", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    server.start();
    // The final 0 is the size up to which a form stays in memory, so even this one-byte part is
    // written to a file. It is a lambda because the upload runs twice, once before and once after
    // the folder's permissions change.
    const auto uploaded = [&] {
        return awaitResponse(
            session
                ->upload([](MultipartFormData& form) { form.append(std::vector<std::uint8_t>{'x'}, "tag"); },
                         server.url("/up"), HTTPMethod::post(), std::nullopt, nullptr, 0)
                ->validate());
    };
    // The name ends with the effective user id, so users who share a temporary folder get separate
    // form folders.
    const auto folder = temporary.path() / ("vuriz-http-multipart-" + std::to_string(::geteuid()));

    const auto made = uploaded();
    EXPECT_TRUE(made.result.isSuccess()) << failure(made).localizedDescription();
    // Exactly read, write and search for the owner, and nothing for the group or others.
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);

    // Opens the folder to everyone, as if it weren't the user's alone. The next upload must then
    // fail instead of writing into it or quietly tightening it again.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    const auto refused = uploaded();
    ASSERT_FALSE(refused.result.isSuccess());
    // The message has to name the folder, so that a user can tell what to put right.
    EXPECT_NE(failure(refused).localizedDescription().find("vuriz-http-multipart-"), std::string::npos)
        << failure(refused).localizedDescription();
    // The refused form left nothing behind, and the file of the first upload was removed when that
    // ended.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(SessionTest, AServerThatClosesEarlyIsALostConnection) {
    server.server().Get("/cut", [](const httplib::Request&, httplib::Response& r) {
        // Announces 1000 bytes and delivers 10, so the client can tell the answer is incomplete by
        // its length.
        r.set_content_provider(1000, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;  // drops the connection with 990 bytes missing
        });
    });
    server.start();
    const auto response = awaitResponse(session->request(server.url("/cut")));
    // The head arrived with a good status, but the cut still has to end as a transport failure and
    // not as a short success.
    EXPECT_EQ(failure(response).kind(), HTTPClientError::Kind::sessionTaskFailed);
    EXPECT_EQ(failure(response).underlyingError()->code(), code(Foundation::URLError::Code::networkConnectionLost));
}

// Redirects: followed only when the request goes on unchanged (307 and 308 keep a POST and its body;
// 301, 302 and 303 are followed for a GET only) and only to https or plain http on a loopback host;
// a hop to another origin carries no credentials, and none is followed for a request that stays on its
// origin. An empty or unparsable Location is not followed. A redirect not followed is the answer. "0.0.0.0" is
// no loopback name, but a connection to it would reach this machine's servers: `other` would see it.
TEST_F(SessionTest, RedirectsAreFollowedOnlyUnchangedAndOnlyWhereTheFirstURLCouldGo) {
    // One arrival at a redirect's target. Comparing whole lists of these checks at once whether
    // the hop was made, how many times, where, and with which method, body and headers.
    struct Hit {
        std::string server, method, body, authorization, contentType;
        bool operator==(const Hit&) const = default;
    };
    std::mutex mutex;
    std::vector<Hit> hits;
    // Makes a handler that signs its records with the given name. The name is captured by value
    // because it is a parameter of this outer lambda and is gone when the handler runs; the mutex
    // and the list belong to the test and are captured by reference.
    auto target = [&](const char* name) {
        return [&, name](const httplib::Request& r, httplib::Response& response) {
            std::lock_guard lock(mutex);
            hits.push_back(
                {name, r.method, r.body, r.get_header_value("Authorization"), r.get_header_value("Content-Type")});
            response.set_content("arrived", "text/plain");
        };
    };
    // Takes the status and the Location from the query, so one route can play every row of the
    // table, including the malformed targets. Its body, "moved", is what the caller gets when the
    // redirect is not followed.
    auto redirect = [](const httplib::Request& r, httplib::Response& response) {
        response.status = std::stoi(r.get_param_value("status"));
        response.set_header("Location", r.get_param_value("to"));
        response.set_content("moved", "text/plain");
    };
    server.server()
        .Get("/from", redirect)
        .Post("/from", redirect)
        .Get("/to", target("first"))
        .Post("/to", target("first"));
    // A second server on its own port is a different origin, although both run on the same
    // machine.
    other.server().Get("/to", target("other")).Post("/to", target("other"));
    server.start();
    other.start();
    const std::string sameOrigin = server.url("/to");
    const std::string otherOrigin = other.url("/to");
    const std::string offLoopback = "http://0.0.0.0:" + std::to_string(other.port()) + "/to";
    struct Case {
        const char* name;
        HTTPMethod method;
        int status;
        std::string to;
        int answer;                // the status the request ends with
        std::vector<Hit> arrived;  // what the redirect's targets saw
        bool otherOrigins = true;  // the request's `followsRedirectsToOtherOrigins`
    };
    const std::string body = R"({"batch":[1]})";
    // An empty list of arrivals goes with an answer equal to the redirect's own status: the hop
    // was refused, and the redirect itself came back. Among the followed POSTs, the one on the
    // same origin keeps "Basic k", while the one to the other server arrives with the same body
    // and content type but an empty Authorization.
    const Case cases[] = {
        {"POST 301", HTTPMethod::post(), 301, sameOrigin, 301, {}},
        {"POST 302", HTTPMethod::post(), 302, sameOrigin, 302, {}},
        {"POST 303", HTTPMethod::post(), 303, sameOrigin, 303, {}},
        {"POST 307",
         HTTPMethod::post(),
         307,
         sameOrigin,
         200,
         {{"first", "POST", body, "Basic k", "application/json"}}},
        {"POST 308 to another origin",
         HTTPMethod::post(),
         308,
         otherOrigin,
         200,
         {{"other", "POST", body, "", "application/json"}}},
        {"POST 307 off loopback", HTTPMethod::post(), 307, offLoopback, 307, {}},
        {"POST 308 to another scheme", HTTPMethod::post(), 308, "ftp://127.0.0.1/to", 308, {}},
        {"GET 302", HTTPMethod::get(), 302, sameOrigin, 200, {{"first", "GET", "", "Basic k", ""}}},
        {"GET 301 to another origin", HTTPMethod::get(), 301, otherOrigin, 200, {{"other", "GET", "", "", ""}}},
        {"GET 303 off loopback", HTTPMethod::get(), 303, offLoopback, 303, {}},
        {"POST 308 to another origin, kept on the first", HTTPMethod::post(), 308, otherOrigin, 308, {}, false},
        {"GET 302 to another origin, kept on the first", HTTPMethod::get(), 302, otherOrigin, 302, {}, false},
        {"GET 302 on the origin, kept on it",
         HTTPMethod::get(),
         302,
         sameOrigin,
         200,
         {{"first", "GET", "", "Basic k", ""}},
         false},
        {"POST 307 to an empty Location", HTTPMethod::post(), 307, "", 307, {}},
        {"POST 307 to a blank Location", HTTPMethod::post(), 307, "  ", 307, {}},
        {"POST 307 to an unparsable Location", HTTPMethod::post(), 307, "http://[::1", 307, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(mutex);
            // Arrivals from the row before must not count for this one.
            hits.clear();
        }
        // The target is itself a URL, so it is escaped to survive as a single query value; the
        // server's lookup decodes it again before it goes into the Location header.
        URLRequest request{.url = server.url("/from?status=" + std::to_string(c.status) +
                                             "&to=" + httplib::detail::encode_query_param(c.to)),
                           .method = c.method,
                           .headers = {{"Authorization", "Basic k"}},
                           .followsRedirectsToOtherOrigins = c.otherOrigins};
        // Only the POST rows get a body and a content type, which is why the expected GET arrivals
        // have both empty.
        if (c.method == HTTPMethod::post()) {
            request.headers.add("Content-Type", "application/json");
            request.httpBody = std::vector<std::uint8_t>(body.begin(), body.end());
        }
        const auto response = awaitResponse(session->request(std::move(request)));
        // Holds for the refused rows too: a redirect that isn't followed is still a response, not
        // an error.
        ASSERT_TRUE(response.response);
        EXPECT_EQ(response.response->statusCode, c.answer);
        // No validation is asked for, so a 3xx answer counts as a success and its body can be
        // read.
        EXPECT_EQ(text(response), c.answer == 200 ? "arrived" : "moved");
        std::lock_guard lock(mutex);
        EXPECT_EQ(hits, c.arrived);
    }
}

// A redirect loop ends after the limit, as a failure.
TEST_F(SessionTest, ARedirectLoopEndsAsAFailure) {
    int hops = 0;
    server.server().Get("/loop", [&](const httplib::Request&, httplib::Response& r) {
        ++hops;
        // The route leads back to itself, so only the limit on redirects can end the request.
        r.set_redirect("/loop", 307);
    });
    server.start();
    const auto response = awaitResponse(session->request(server.url("/loop")));
    EXPECT_EQ(failure(response).underlyingError()->code(), code(Foundation::URLError::Code::httpTooManyRedirects));
    // The first request and 16 followed redirects; the redirect in the 17th answer is the one too
    // many.
    EXPECT_EQ(hops, 17);
}

// An answer only the first bytes of which matter is read no further than that, however long it is.
TEST_F(SessionTest, AnAnswerIsReadNoFurtherThanTheBytesKept) {
    server.server().Get("/endless", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            // Returning true makes the server ask for another block, so the answer has no end of
            // its own. The write reports false once the client has gone, and that stops the
            // provider.
            return sink.write(block.data(), block.size());
        });
    });
    server.server().Get("/short",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    server.start();
    // A maximum of 64 MiB is far above the 1000 bytes kept, so it isn't what cuts this answer
    // short.
    auto limited = Session::create({.maximumResponseBytes = 64 << 20});
    // Success is expected although the stream was broken off: stopping after the bytes that were
    // asked for is no failure.
    const auto cut = awaitResponse(limited->request(server.url("/endless"))->validate(), {.keptBodyBytes = 1000});
    EXPECT_EQ(text(cut), std::string(1000, 'x'));
    // With fewer bytes than the limit, the answer ends by itself and arrives whole.
    const auto whole = awaitResponse(limited->request(server.url("/short"))->validate(), {.keptBodyBytes = 1000});
    EXPECT_EQ(text(whole), "ok");
}

// An answer past the session's maximum, announced or not, is complete with what is kept of it: the
// maximum bounds what is kept, and only what is read in full is too large.
TEST_F(SessionTest, AnAnswerPastTheMaximumIsCompleteWithTheBytesKept) {
    // 70,000 bytes against a maximum of 65,536, so the answer is 4,464 bytes too long. It is
    // static so that handlers without captures can use it.
    static const std::string body = HTTP::Testing::incompressibleBytes(70'000);
    server.server().Get("/announced",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content(body, "text/plain"); });
    server.server().Get("/chunked", [](const httplib::Request&, httplib::Response& r) {
        // The offset is the number of bytes already sent. Pieces of 7,000 bytes give ten writes,
        // and the eleventh call finds the offset at 70,000 and closes the stream. The total length
        // is never announced, so the client notices the excess only while reading.
        r.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            return sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 7'000));
        });
    });
    server.start();
    auto limited = Session::create({.maximumResponseBytes = 64 * 1024});
    for (const char* path : {"/announced", "/chunked"}) {
        SCOPED_TRACE(path);
        // One value below the maximum, one equal to it and one above: 4,096 gives 4,096 bytes,
        // while 65,536 and 1,048,576 both give 65,536. The smaller of the two limits decides.
        for (const std::uint64_t kept : {std::uint64_t{4096}, std::uint64_t{64 * 1024}, std::uint64_t{1} << 20}) {
            const auto cut = awaitResponse(limited->request(server.url(path))->validate(), {.keptBodyBytes = kept});
            EXPECT_EQ(text(cut), body.substr(0, std::min<std::uint64_t>(kept, 64 * 1024))) << kept;
        }
        // The same answer without a limit on the bytes kept has to be read in full, and now going
        // past the maximum is a failure.
        const auto whole = awaitResponse(limited->request(server.url(path))->validate());
        EXPECT_EQ(failure(whole).underlyingError()->code(), code(Foundation::URLError::Code::dataLengthExceedsMaximum));
    }
}

// The resource time-out bounds the whole transfer, however steadily its bytes come: a server that
// sends the head and a first byte, then holds the rest, ends the request at that time-out, long
// before its idle time-out.
TEST_F(SessionTest, TheResourceTimeOutEndsATransferWhoseBytesKeepComing) {
    struct Held {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
    };
    // Owned jointly with the handler, which may still be waking after this function has returned.
    const auto held = std::make_shared<Held>();
    server.server().Get("/slow", [held](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("text/plain", [held](std::size_t offset, httplib::DataSink& sink) {
            // The first call sends a byte at once, so the transfer has visibly begun; the next
            // call arrives with offset 1 and waits.
            if (offset == 0) return sink.write("x", 1);
            std::unique_lock lock(held->mutex);
            held->changed.wait_for(lock, std::chrono::seconds(20), [&] { return held->released; });
            return false;
        });
    });
    server.start();
    // The idle limit of 60 seconds and the server's hold of 20 are both far longer than 0.3
    // seconds, so a time-out here can come only from the limit on the whole transfer.
    auto bounded = Session::create({.timeoutIntervalForRequest = 60, .timeoutIntervalForResource = 0.3});
    const auto response = awaitResponse(bounded->request(server.url("/slow")));
    EXPECT_EQ(failure(response).underlyingError()->code(), code(Foundation::URLError::Code::timedOut));
    {
        std::lock_guard lock(held->mutex);
        // Lets the handler leave its wait now instead of after the full 20 seconds.
        held->released = true;
    }
    held->changed.notify_all();
}

// Takes the ways a transfer can fail one after another (refused, unknown host, no answer in time)
// and checks that each ends in its own URL error code. The last step is a string that is no URL,
// which has a kind of its own.
TEST_F(SessionTest, TransportFailuresMapToURLErrors) {
    // Shared with the server's handler, which under load may only start after the client gave up
    // and this test returned.
    struct Stall {
        std::mutex mutex;
        std::condition_variable changed;
        bool release = false;
    };
    const auto stall = std::make_shared<Stall>();
    server.server().Get("/stall", [stall](const httplib::Request&, httplib::Response& r) {
        std::unique_lock lock(stall->mutex);
        // Sends nothing while it waits, not even a head, so the client's time-out is what ends the
        // request.
        stall->changed.wait_for(lock, std::chrono::seconds(20), [&] { return stall->release; });
        r.set_content("late", "text/plain");
    });
    server.start();
    // A port that refuses every connection, held for the test: no other server gets it meanwhile.
    const ::TestSupport::RefusingPort down;
    const auto refused = awaitResponse(session->request(down.url("http", "/x")));
    EXPECT_EQ(failure(refused).underlyingError()->code(), code(Foundation::URLError::Code::cannotConnectToHost));

    // A host whose first label is longer than a name in DNS may be: the resolver refuses to ask for
    // it, so the lookup fails on the machine instead of asking a name server.
    const auto unknown = awaitResponse(session->request("https://" + std::string(64, 'n') + ".invalid/x"));
    // DNS allows 63 bytes in a label, and this one has 64.
    EXPECT_EQ(failure(unknown).underlyingError()->code(), code(Foundation::URLError::Code::cannotFindHost));

    // The modifier shortens this one request's time-out to 0.3 seconds; the other requests of the
    // session keep theirs.
    const auto timedOut =
        awaitResponse(session->request(server.url("/stall"), HTTPMethod::get(), std::nullopt, URLEncoding(),
                                       std::nullopt, nullptr, [](URLRequest& r) { r.timeoutInterval = 0.3; }));
    EXPECT_EQ(failure(timedOut).underlyingError()->code(), code(Foundation::URLError::Code::timedOut));
    EXPECT_EQ(failure(timedOut).underlyingError()->domain(), Foundation::NSURLErrorDomain);
    {
        std::lock_guard lock(stall->mutex);
        // Done only after the timed-out response has been checked, so the server can't have
        // answered before the client gave up.
        stall->release = true;
    }
    stall->changed.notify_all();

    const auto invalid = awaitResponse(session->request("not a url"));
    EXPECT_EQ(failure(invalid).kind(), HTTPClientError::Kind::invalidURL);
}

// The same server and route are asked twice, and only the session's authorities differ, so the
// second failure is down to trust and not to the server.
TEST(SessionTLS, PeersAreVerifiedAgainstTheTrustedAuthorities) {
    auto server = Testing::TestServer::tls();
    server->server().Get("/s",
                         [](const httplib::Request&, httplib::Response& r) { r.set_content("secure", "text/plain"); });
    server->start();
    auto trusting = Session::create({.certificateAuthorityFile = Testing::TestServer::certificateAuthorityFile()});
    EXPECT_EQ(text(awaitResponse(trusting->request(server->url("/s")))), "secure");
    // Without a file of its own, this session doesn't know the authority behind the test server's
    // certificate.
    auto system = Session::create();
    const auto untrusted = awaitResponse(system->request(server->url("/s")));
    EXPECT_EQ(failure(untrusted).underlyingError()->code(),
              code(Foundation::URLError::Code::serverCertificateUntrusted));
}

// Tries to reach a plain server through redirects from a secure one, first directly and then by a
// chain that starts in plain http. The counter on the plain server is the proof: it must stay at
// zero after both.
TEST(SessionTLS, ASecureRequestIsNeverRedirectedToPlainHTTP) {
    Testing::TestServer plain;
    std::atomic<int> plainHits{0};
    plain.server().Get("/x", [&](const httplib::Request&, httplib::Response& r) {
        ++plainHits;
        r.set_content("plain", "text/plain");
    });
    plain.start();
    auto secure = Testing::TestServer::tls();
    Testing::TestServer plainStart;  // redirects to the secure server, which redirects to `plain`
    // The first hop, from plain to secure, is allowed and followed; the second would lead back to
    // plain http and must be refused.
    plainStart.server().Get(
        "/up", [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(secure->url("/go"), 307); });
    secure->server().Get("/go",
                         [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(plain.url("/x")); });
    // The permitted counterpart: a redirect that stays on https is followed, so the refusals below
    // aren't due to redirects failing in general.
    secure->server().Get("/stay", [&](const httplib::Request&, httplib::Response& r) { r.set_redirect("/s"); });
    secure->server().Get("/s",
                         [](const httplib::Request&, httplib::Response& r) { r.set_content("secure", "text/plain"); });
    secure->start();
    plainStart.start();
    auto session = Session::create({.certificateAuthorityFile = Testing::TestServer::certificateAuthorityFile()});

    EXPECT_EQ(text(awaitResponse(session->request(secure->url("/stay")))), "secure");
    // Carries a token in a header, which would travel in clear text if this hop were followed.
    const auto downgraded = awaitResponse(session->request(secure->url("/go"), HTTPMethod::get(), std::nullopt,
                                                           URLEncoding(), HTTPHeaders{{"x-access-token", "t"}}));
    EXPECT_TRUE(downgraded.result.asFailure());
    // Nor after an https hop of a request that began in plain http: each hop is judged by the one before.
    const auto back = awaitResponse(session->request(plainStart.url("/up")));
    ASSERT_TRUE(back.response);
    // This is the secure server's own redirect, handed back as the answer. The plain starting
    // server uses 307, so the 302 also shows that the first hop was made.
    EXPECT_EQ(back.response->statusCode, 302);
    EXPECT_EQ(plainHits.load(), 0);
}

}  // namespace
}  // namespace HTTP
