/*
 * Sends the networker's requests over HTTP to a local test server and checks both ends: what the
 * server received, and what the caller, the error handler and the log were given. SetUp registers
 * the routes, starts the server and builds the networker, whose switches, clock and log sink all
 * lead back to the fixture. `greet` and `await` block until the completion is called, so the
 * checks after them look at a finished request. Retry delays run on a manual clock and pass only
 * when a test advances it. What other threads may touch is kept behind mutexes or in atomics.
 */
#include "VurizNetworking/VurizNetworker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "Dispatch/Scheduler.h"
#include "Foundation/URLError.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/Eventually.h"

namespace VurizNetworking {
namespace {

struct Greeting {
    std::string text;
    int count = 0;
    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("text", &Greeting::text), Foundation::field("count", &Greeting::count)};
    }
    friend bool operator==(const Greeting&, const Greeting&) = default;
};

class Authenticator final : public NetworkRequestAuthenticating {
public:
    // The token added here is how a test tells the two kinds of request apart: endpoint requests
    // reach the server with it, requests to a plain URL without it.
    void adapt(HTTP::URLRequest request, HTTP::Session&, HTTP::AdaptCompletion completion) override {
        request.headers.add("x-access-token", "secret");
        completion(Foundation::Result<HTTP::URLRequest, Foundation::NSError>::success(std::move(request)));
    }
    void retry(HTTP::Request&, HTTP::Session&, const HTTP::HTTPClientError&,
               HTTP::RetryCompletion completion) override {
        // Declining does not settle the matter: with the retries flag set, the networker still
        // retries after this answer. The counter shows how often it asked.
        ++retryQuestions;
        completion(HTTP::RetryResult::doNotRetry());
    }
    void prepareCustomHeaders(std::function<void(std::map<std::string, std::string>)> completion) override {
        completion({{"x-access-token", "secret"}});
    }
    std::atomic<int> retryQuestions{0};
};

class ErrorHandler final : public APIErrorHandling {
public:
    // A missing body is stored as an empty optional and not as an empty string, so that a
    // cancelled request differs from an answer with nothing in it.
    void handleAPIError(const std::optional<std::vector<std::uint8_t>>& body) override {
        std::lock_guard lock(mutex);
        bodies.push_back(body ? std::optional(std::string(body->begin(), body->end())) : std::nullopt);
    }
    std::mutex mutex;
    std::vector<std::optional<std::string>> bodies;
};

// Holds the latest recorded request only, each one overwriting the last. An empty `method` means
// that no recording route has been reached, and an empty `token` that the header was absent.
struct Seen {
    std::mutex mutex;
    std::string method, target, body, token;
    void record(const httplib::Request& r) {
        std::lock_guard lock(mutex);
        method = r.method;
        target = r.target;
        body = r.body;
        token = r.get_header_value("x-access-token");
    }
};

template <typename T>
T await(std::function<void(std::function<void(T)>)> start) {
    // `std::function` needs a callable it can copy and a promise can only be moved, so the copies
    // share one through the pointer. The completion must be called no more than once: a second
    // `set_value` throws.
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    start([promise](T value) { promise->set_value(std::move(value)); });
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) ADD_FAILURE() << "no answer in 30 s";
    return future.get();
}

using ::TestSupport::eventually;

class VurizNetworkerTest : public ::testing::Test {
protected:
    // The routes are all registered before the server starts. Those that record into `seen` do so
    // before they answer, so the values are in place when the caller's completion runs.
    void SetUp() override {
        auto& s = server.server();
        auto echo = [this](const httplib::Request& r, httplib::Response& response) {
            seen.record(r);
            response.set_content(R"({"text":"hi","count":2})", "application/json");
        };
        s.Get("/v1/abid/missing", [this](const httplib::Request& r, httplib::Response& response) {
            seen.record(r);
            response.status = 404;
            response.set_content(R"({"code":4,"message":"gone"})", "application/json");
        });
        s.Get("/v1/abid/flaky", [this](const httplib::Request& r, httplib::Response& response) {
            seen.record(r);
            // Hits one and two give 503, the third and later ones 200. The body is the same valid
            // JSON each time, so only the status tells a failure from a success.
            response.status = ++flakyHits <= 2 ? 503 : 200;
            response.set_content(R"({"text":"late","count":3})", "application/json");
        });
        // Answers with the default status 200, so the request itself succeeds and only the
        // decoding can fail.
        s.Get("/v1/abid/text", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("not json", "text/plain");
        });
        s.Post(R"(/v1/abid/upload)", [this](const httplib::Request& r, httplib::Response& response) {
            // `uploaded` has no mutex of its own; the one in `seen` guards it here and in the
            // upload test.
            std::lock_guard lock(seen.mutex);
            for (const auto& [name, part] : r.files) uploaded += name + "=" + part.content + ";";
            response.set_content(R"({"text":"up","count":1})", "application/json");
        });
        // Routes match in the order they were added: the catch-all ones come last.
        s.Get(R"(/v1/abid/.*)", echo)
            .Post(R"(/v1/abid/.*)", echo)
            .Delete(R"(/v1/abid/.*)", echo)
            .Put(R"(/v1/abid/.*)", echo);
        s.Get("/plain", echo);
        server.start();
        networker = makeNetworker();
    }

    // The options read the atomics whenever they are called, so a test can flip a switch on a
    // networker that already exists. Networkers made here share the fixture's clock,
    // authenticator, error handler and log.
    std::shared_ptr<VurizNetworker> makeNetworker(bool underUnitTests = false) {
        NetworkRuntimeOptions options{.apiBaseURL = [this] { return server.url(""); },
                                      .isHTTPCacheDisabled = [] { return false; },
                                      .isResponseLoggingDisabled = [this] { return loggingDisabled.load(); },
                                      .isRequestRetryingDisabled = [this] { return retryingDisabled.load(); }};
        VurizNetworker::Environment environment;
        environment.scheduler = clock;
        // The default answer is false although this is a unit test: the networker refuses live
        // requests under unit tests, and the other tests need theirs to reach the server.
        environment.isRunningUnitTests = [underUnitTests] { return underUnitTests; };
        environment.log =
            VurizNetworker::LogSink{[this](const std::string& t, std::string_view) { record("debug", t); },
                                    [this](const std::string& t, std::string_view) { record("warning", t); }};
        return VurizNetworker::create(authenticator, errorHandler, options, environment);
    }

    void record(const std::string& level, const std::string& text) {
        std::lock_guard lock(logMutex);
        logs.emplace_back(level, text);
    }
    // Returns a copy, so the caller can go through the lines without holding the lock while more
    // may be logged.
    std::vector<std::pair<std::string, std::string>> logLines() {
        std::lock_guard lock(logMutex);
        return logs;
    }

    // Blocks the calling thread until the answer is there. A test that must act in the meantime,
    // such as advancing the clock, has to call this from another thread.
    NetworkResult<Greeting> greet(const APIEndpoint& endpoint, HTTP::HTTPMethod method, bool retries = false,
                                  RequestParameters parameters = std::nullopt, APIRequestOptions options = {}) {
        return await<NetworkResult<Greeting>>([&](auto done) {
            networker->request<Greeting>(endpoint, method, APIVersion::v1, retries, parameters, options, done);
        });
    }

    HTTP::Testing::TestServer server;
    std::shared_ptr<Dispatch::ManualScheduler> clock = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<Authenticator> authenticator = std::make_shared<Authenticator>();
    std::shared_ptr<ErrorHandler> errorHandler = std::make_shared<ErrorHandler>();
    std::atomic<bool> loggingDisabled{false}, retryingDisabled{false};
    std::atomic<int> flakyHits{0};
    Seen seen;
    std::string uploaded;
    std::mutex logMutex;
    std::vector<std::pair<std::string, std::string>> logs;
    std::shared_ptr<VurizNetworker> networker;
};

TEST_F(VurizNetworkerTest, EndpointRequestsAreAuthenticatedEncodedByMethodAndDecoded) {
    struct Params {
        std::string q;
        bool on = true;
        static constexpr auto codingFields() {
            return std::tuple{Foundation::field("q", &Params::q), Foundation::field("on", &Params::on)};
        }
    };
    struct Case {
        const char* name;
        HTTP::HTTPMethod method;
        std::string target, body;
    };
    // GET and DELETE carry the parameters in the query and send no body; POST and PUT send them as
    // JSON. In both forms the names are sorted, so `on` precedes `q` although it is declared
    // second. True is written as 1 in a query and as true in JSON, and the space in "a b" becomes
    // %20 only in the query.
    const Case cases[] = {{"GET", HTTP::HTTPMethod::get(), "/v1/abid/x?on=1&q=a%20b", ""},
                          {"DELETE", HTTP::HTTPMethod::delete_(), "/v1/abid/x?on=1&q=a%20b", ""},
                          {"POST", HTTP::HTTPMethod::post(), "/v1/abid/x", R"({"on":true,"q":"a b"})"},
                          {"PUT", HTTP::HTTPMethod::put(), "/v1/abid/x", R"({"on":true,"q":"a b"})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result =
            greet(APIEndpoint::lookupABID("x"), c.method, false, VurizFoundation::AnyEncodable(Params{"a b"}));
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(*result.asSuccess(), (Greeting{"hi", 2}));
        // Taken only after `greet` has returned: the route locks the same mutex to record the
        // request, so holding it during the call would block the answer. It is released at the end
        // of each round for the next request.
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.method, c.method.rawValue);
        EXPECT_EQ(seen.target, c.target);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.token, "secret");
    }
}

// A request to a full URL skips the authenticator and the error handler, even when its path is one
// an endpoint could have. The caller still gets the 404 as a failure.
TEST_F(VurizNetworkerTest, URLRequestsAreNeitherAdaptedNorHandedToTheErrorHandler) {
    const auto result = await<NetworkResult<Bytes>>([&](auto done) {
        networker->requestData(server.url("/plain"), HTTP::HTTPMethod::get(), std::nullopt,
                               HeaderDictionary{{"X-Extra", "1"}}, APIRequestOptions(), done);
    });
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(seen.token, "");
    const auto missing = await<NetworkResult<Bytes>>([&](auto done) {
        networker->requestData(server.url("/v1/abid/missing"), HTTP::HTTPMethod::get(), std::nullopt, std::nullopt,
                               APIRequestOptions(), done);
    });
    EXPECT_EQ(missing.asFailure()->httpStatusCode(), 404);
    EXPECT_TRUE(errorHandler->bodies.empty());
}

TEST_F(VurizNetworkerTest, FailedEndpointRequestsGoToTheErrorHandlerAndTheLog) {
    const auto result = greet(APIEndpoint::lookupABID("missing"), HTTP::HTTPMethod::get());
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.asFailure()->httpStatusCode(), 404);
    // The failure carries the error decoded from the JSON body, while the error handler below
    // receives the same body as raw bytes.
    EXPECT_EQ(result.asFailure()->apiError()->code, 4);
    ASSERT_EQ(errorHandler->bodies.size(), 1u);
    EXPECT_EQ(errorHandler->bodies[0], R"({"code":4,"message":"gone"})");
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "warning");
    EXPECT_TRUE(lines[0].second.starts_with("🚀 🚨 Failed request with data:\n- status code: 404"));

    APIRequestOptions quiet;
    quiet.handlesAPIErrors = false;
    (void)greet(APIEndpoint::lookupABID("missing"), HTTP::HTTPMethod::get(), false, std::nullopt, quiet);
    // Still one: the entry comes from the first request, and the second one, with
    // `handlesAPIErrors` off, added nothing.
    EXPECT_EQ(errorHandler->bodies.size(), 1u);
}

TEST_F(VurizNetworkerTest, SuccessLoggingFollowsTheSwitchAtEveryRequest) {
    (void)greet(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get());
    loggingDisabled = true;
    (void)greet(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get());
    (void)greet(APIEndpoint::lookupABID("missing"), HTTP::HTTPMethod::get());
    // Three requests leave two lines. The second request succeeded with logging switched off and
    // is silent; the third failed and is logged all the same, so the switch covers successes only.
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].second.starts_with("🚀 ✅ Successful request"));
    EXPECT_TRUE(lines[1].second.starts_with("🚀 🚨 Failed request"));
}

// A list encodes to an array, which has no names to send as parameters. The request fails before
// it is sent: the echo route never records a method, and not even a failure line is logged.
TEST_F(VurizNetworkerTest, ParametersThatAreNotAnObjectFailWithEncodingBeforeAnyTraffic) {
    const auto result = greet(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::post(), false,
                              VurizFoundation::AnyEncodable(std::vector<int>{1, 2}));
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.asFailure()->isEncoding());
    EXPECT_EQ(seen.method, "");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(VurizNetworkerTest, UndecodableAnswersFailWithDecodingAndAWarningButNoErrorHandler) {
    const auto result = greet(APIEndpoint::lookupABID("text"), HTTP::HTTPMethod::get());
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.asFailure()->isDecoding());
    EXPECT_TRUE(errorHandler->bodies.empty());
    const auto lines = logLines();
    // The answer has status 200 and is logged as a request of its own first; the decoding warning
    // follows as the second line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(
        lines[1].second.starts_with("Unable to decode response for request: '" + server.url("/v1/abid/text") + "'"));
}

TEST_F(VurizNetworkerTest, RetriesAreCappedAtTwoAndWaitOnTheScheduler) {
    APIRequestOptions capped;
    capped.maxRetries = 5;
    // `greet` blocks until the retries are over, while this thread has to move the clock. The
    // explicit launch policy matters: a deferred call would not start before `get()`, and the loop
    // would wait for a timer that nobody sets.
    auto pending = std::async(std::launch::async, [&] {
        return greet(APIEndpoint::lookupABID("flaky"), HTTP::HTTPMethod::get(), true, std::nullopt, capped);
    });
    // The wait doubles from 2 to 4 seconds. With 5 retries asked for and 2 allowed, the route is
    // hit three times, answering 503, 503 and 200.
    for (const double delay : {2.0, 4.0}) {
        // The retry must be on the clock before time moves. Advancing too early would use up the
        // delay, and the retry set afterwards would have to wait for an advance that never comes.
        ASSERT_TRUE(eventually([&] { return clock->pendingCount() == 1; }));
        EXPECT_EQ(*clock->nextDeadline() - clock->now(), Dispatch::fromSeconds(delay));
        clock->advance(Dispatch::fromSeconds(delay));
    }
    const auto result = pending.get();
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.asSuccess()->text, "late");
    EXPECT_EQ(flakyHits.load(), 3);
    EXPECT_EQ(authenticator->retryQuestions.load(), 2);  // the authenticator is asked first every time
}

// Each request must stop at its first 503. Together they use up the two failing hits of the flaky
// route, so a retry in either, or a third request added here, would reach the 200.
TEST_F(VurizNetworkerTest, NoRetryWithoutTheFlagOrWithACapOfZero) {
    APIRequestOptions zero;
    zero.maxRetries = 0;
    EXPECT_EQ(greet(APIEndpoint::lookupABID("flaky"), HTTP::HTTPMethod::get(), true, std::nullopt, zero)
                  .asFailure()
                  ->httpStatusCode(),
              503);
    EXPECT_EQ(greet(APIEndpoint::lookupABID("flaky"), HTTP::HTTPMethod::get(), false).asFailure()->httpStatusCode(),
              503);
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(VurizNetworkerTest, CancellingTheTokenGivesCancelledAndStillCallsTheErrorHandler) {
    Dispatch::CancellationSource source;
    // Cancelled before the request is made, so the outcome does not depend on how fast the server
    // answers.
    source.cancel();
    const auto result = await<NetworkResult<Greeting>>([&](auto done) {
        networker->request<Greeting>(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1, false,
                                     std::nullopt, APIRequestOptions(), done, source.token());
    });
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.asFailure()->isCancelled());
    ASSERT_EQ(errorHandler->bodies.size(), 1u);
    // The handler is called even for a cancellation, but with no body, since there was no answer
    // to take one from.
    EXPECT_FALSE(errorHandler->bodies[0]);
    EXPECT_TRUE(logLines().at(0).second.starts_with("🚀 🙅 Cancelled request with data:"));
}

TEST_F(VurizNetworkerTest, UploadsSendThePartsThenTheTextParameters) {
    struct Fields {
        std::string note;
        static constexpr auto codingFields() { return std::tuple{Foundation::field("note", &Fields::note)}; }
    };
    const auto result = await<NetworkResult<Greeting>>([&](auto done) {
        networker->upload<Greeting>(APIEndpoint::lookupABID("upload"), HTTP::HTTPMethod::post(), APIVersion::v1, false,
                                    VurizFoundation::AnyEncodable(Fields{"n"}),
                                    APIMultipartParameters{{APIMultipartParameters::Part::data({'d'}, "data")}}, done);
    });
    ASSERT_TRUE(result.isSuccess());
    std::lock_guard lock(seen.mutex);
    // The text parameter travels as a form part of its own, under its field name, next to the data
    // part.
    EXPECT_EQ(uploaded, "data=d;note=n;");
}

TEST_F(VurizNetworkerTest, TransportFailuresBecomeNetworkErrors) {
    // The inner server is started only to obtain an address that was in use; it is gone when the
    // block ends, so the request finds nobody listening.
    std::string refused;
    {
        HTTP::Testing::TestServer gone;
        gone.start();
        refused = gone.url("/x");
    }
    const auto result = await<NetworkResult<Bytes>>([&](auto done) {
        networker->requestData(refused, HTTP::HTTPMethod::get(), std::nullopt, std::nullopt, APIRequestOptions(), done);
    });
    ASSERT_TRUE(result.isFailure());
    // A failure can be both `isOther` and a connectivity failure: the first is its kind, the
    // second says more about the cause. With no answer there is no status code either.
    EXPECT_TRUE(result.asFailure()->isOther());
    EXPECT_TRUE(result.asFailure()->isConnectivityFailure());
    EXPECT_FALSE(result.asFailure()->httpStatusCode());
}

using VurizNetworkerDeathTest = VurizNetworkerTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why this one
// uses an alias of the fixture. The "threadsafe" style starts the test program anew for the dying
// statement instead of only forking a process that already has server threads.
TEST_F(VurizNetworkerDeathTest, RefusesToRunUnderUnitTests) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto guarded = makeNetworker(true);
    // The text is a regular expression matched against what the dying process prints to standard
    // error, hence the escaped parentheses. The process ends before the request is sent, so the
    // completion can stay empty.
    EXPECT_DEATH(
        {
            guarded->requestData("https://api.example/x", HTTP::HTTPMethod::get(), std::nullopt, std::nullopt,
                                 APIRequestOptions(), [](NetworkResult<Bytes>) {});
        },
        "Live network request to https://api.example/x attempted during unit tests. Inject a mock "
        "\\(e.g. MockVurizNetworking\\) instead of using the live VurizNetworker.");
}

TEST_F(VurizNetworkerTest, AMissingBaseURLFailsTheRequestInsteadOfThrowing) {
    VurizNetworker::Environment environment;
    environment.isRunningUnitTests = [] { return false; };
    // Replaces the fixture's networker because `greet` uses that member. These options name no
    // base URL, and the failure has to arrive through the completion; an exception would leave
    // `greet` and fail the test.
    networker = VurizNetworker::create(authenticator, errorHandler, NetworkRuntimeOptions{}, environment);
    const auto result = greet(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get());
    EXPECT_TRUE(result.isFailure());
}

}  // namespace
}  // namespace VurizNetworking
