/*
 * Checks server-sent event streams from the request to the app's handlers. APIEvents::perform asks
 * a header provider for headers, builds a configuration, hands it to an event-source provider and
 * reports what the source says on the main queue. Most tests use FakeProvider, which connects
 * nowhere, and play the server by calling the captured handler. Reports wait in the test's main
 * queue, so a test has to run that queue before it looks at them. APIEventStreamSession puts the
 * same events into a typed asynchronous stream, and one test runs it against a real loopback
 * server.
 */
#include "VurizNetworking/APIEvents.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Dispatch/MainQueue.h"
#include "Foundation/Coding.h"
#include "Foundation/JSONSerialization.h"
#include "HTTP/Testing/TestServer.h"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "VurizLogging/Logger.hpp"
#include "VurizLogging/Testing/RecordingSystemLog.hpp"

namespace VurizNetworking {
namespace {

// A small event value; codingFields() ties the JSON key "text" to the member.
struct Delta {
    std::string text;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("text", &Delta::text)}; }
};

// Holds one date, to show which date format the event decoder accepts.
struct Stamped {
    Foundation::Date at;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("at", &Stamped::at)}; }
};

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The name of the event is stored under the key the caller gives, here "type". A "type" already in
// the data wins. Data that isn't a JSON object, whether broken text or a valid array such as
// [1,2], is dropped, and the result holds the event name alone.
TEST(APIEventMessageTest, PayloadDataAddsTheEventNameUnlessTheDataHasIt) {
    struct Case {
        std::string data;
        std::string expected;
    };
    const std::vector<Case> cases{
        {R"({"text":"hi"})", R"({"text":"hi","type":"delta"})"},
        {R"({"type":"other"})", R"({"type":"other"})"},
        {"not json", R"({"type":"delta"})"},
        {"[1,2]", R"({"type":"delta"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // Both sides are parsed before they are compared, so key order and spacing don't matter.
        const auto bytes = APIEventMessage{"delta", c.data}.payloadData("type");
        EXPECT_EQ(Foundation::JSONSerialization::jsonObject(bytes),
                  Foundation::JSONSerialization::jsonObject(c.expected));
    }
}

// Messages decode with a default-configured decoder: a date is a number of seconds since 2001, and
// the back end's date text is not a date.
TEST(APIStreamEventTest, DecodesMessagesWithADefaultDecoder) {
    // The number 60 means one minute after the reference date, the start of 2001 in UTC.
    const auto number = APIStreamEvent<Stamped>::from({"tick", R"({"at":60})"});
    ASSERT_NE(number.as<APIStreamEvent<Stamped>::Event>(), nullptr);
    EXPECT_EQ(number.as<APIStreamEvent<Stamped>::Event>()->value.at,
              Foundation::Date::withTimeIntervalSinceReferenceDate(60));
    // A date that can't be decoded doesn't throw: the message comes back as an UnrecognizedEvent.
    EXPECT_NE(APIStreamEvent<Stamped>::from({"tick", R"({"at":"2024-05-01T12:30:00Z"})"})
                  .as<APIStreamEvent<Stamped>::UnrecognizedEvent>(),
              nullptr);
}

// A decoded event keeps its raw message next to the value, and one that can't be decoded keeps its
// text, so nothing of the message is lost.
TEST(APIStreamEventTest, MakesEventsOnlyFromDecodableMessages) {
    const auto good = APIStreamEvent<Delta>::from({"delta", R"({"text":"hi"})"});
    ASSERT_NE(good.as<APIStreamEvent<Delta>::Event>(), nullptr);
    EXPECT_EQ(good.as<APIStreamEvent<Delta>::Event>()->value.text, "hi");
    EXPECT_EQ(good.as<APIStreamEvent<Delta>::Event>()->rawMessage.type, "delta");
    const auto bad = APIStreamEvent<Delta>::from({"delta", "{"});
    ASSERT_NE(bad.as<APIStreamEvent<Delta>::UnrecognizedEvent>(), nullptr);
    EXPECT_EQ(bad.as<APIStreamEvent<Delta>::UnrecognizedEvent>()->message.message, "{");
    // With APIEventMessage itself as the value type, even the broken text "{" gives an Event, so
    // the data isn't required to be JSON.
    EXPECT_NE(APIStreamEvent<APIEventMessage>::from({"x", "{"}).as<APIStreamEvent<APIEventMessage>::Event>(), nullptr);
}

// Answers with fixed headers, at once or when the test says.
class HeaderProvider final : public APICustomHeaderProviding {
public:
    explicit HeaderProvider(bool immediate) : immediate_(immediate) {}
    // Completes inside the call, or stores the completion for the test to run later. A second
    // delayed request replaces the stored one.
    void prepareCustomHeaders(std::function<void(std::map<std::string, std::string>)> completion) override {
        if (immediate_) {
            completion(headers);
        } else {
            pending = std::move(completion);
        }
    }
    // The bearer value lets tests follow a credential into the connection and check that it stays
    // out of the logs. The "text/plain" type is there to be replaced once a request has a body.
    std::map<std::string, std::string> headers{{"Authorization", "Bearer secret"}, {"Content-Type", "text/plain"}};
    // Empty until a delayed request comes in; calling it before that would throw
    // std::bad_function_call. Running it doesn't clear it.
    std::function<void(std::map<std::string, std::string>)> pending;

private:
    bool immediate_;
};

// An event-source provider that connects nowhere: it keeps the configuration and counts starts and stops.
struct FakeProvider {
    std::optional<HTTP::EventSourceConfiguration> configuration;
    int starts = 0;
    int stops = 0;
    // The returned function and the source's callbacks hold a pointer to this object, so it has to
    // outlive them. Each connection overwrites the stored configuration, while the counts add up
    // over the whole test.
    EventSourceProvider provider() {
        return [this](const HTTP::EventSourceConfiguration& c) {
            configuration = c;
            return std::make_shared<APIEventSource>(nullptr, [this] { ++starts; }, [this] { ++stops; });
        };
    }
    // Valid only after the provider has been asked for a connection, since it dereferences the
    // stored configuration.
    HTTP::EventSourceHandler& handler() { return *configuration->handler; }
};

class APIEventsTest : public ::testing::Test {
protected:
    // Leaving out the parameters means none at all (std::nullopt), not an empty set. The
    // connection's address comes from the URL string, so the endpoint and version are only there
    // to complete the request.
    std::shared_ptr<APIRequest> request(std::string url, HTTP::HTTPMethod method,
                                        std::optional<Parameters> parameters = {}) {
        return std::make_shared<APIRequest>(
            NetworkRequest::Fields{
                .urlString = std::move(url), .method = std::move(method), .parameters = std::move(parameters)},
            APIEndpoint::lookupABID("x"), APIVersion::v1);
    }
    // Starts a stream whose reports are written to seen as short lines, such as "delta hi" for a
    // message. Without a header provider it uses one that answers at once, so the connection is
    // already made when this returns.
    std::shared_ptr<APIEventStreamTask> perform(const APIRequest& r,
                                                std::shared_ptr<HeaderProvider> headers = nullptr) {
        return APIEvents::perform(
            r, fake.provider(), headers ? headers : std::make_shared<HeaderProvider>(true),
            {.onOpened = [this] { seen.push_back("opened"); },
             .onClosed = [this] { seen.push_back("closed"); },
             .onEvent = [this](const APIEventMessage& m) { seen.push_back(m.type + " " + m.message); },
             .onError =
                 [this](const AnyError& e) {
                     seen.push_back("error " + e->errorDomain() + " " + std::to_string(e->errorCode()));
                     lastError = e;
                 }});
    }

    // Holds queued reports until the test runs them. It is declared first and so destroyed last,
    // after the members that queued work may refer to.
    Dispatch::MainQueueTestScope main;
    FakeProvider fake;
    std::vector<std::string> seen;
    // Null until an error is reported, so tests read it only after running the main queue.
    AnyError lastError;
};

// The failure has two parts: perform returns null at once, and the error follows through the main
// queue like other reports. The message ends in ": ." because the URL text in it is empty.
TEST_F(APIEventsTest, AnInvalidURLGivesError100AndNoConnection) {
    EXPECT_EQ(perform(*request("", HTTP::HTTPMethod::get())), nullptr);
    EXPECT_TRUE(seen.empty());  // only on the main queue
    main.queue().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"error com.vuriz.networking.APIEvents 100"}));
    EXPECT_EQ(lastError->localizedDescription(), "Unable to prepare URL from string: .");
    EXPECT_FALSE(fake.configuration);
}

TEST_F(APIEventsTest, GetParametersJoinTheQueryEscapedToUnreservedCharacters) {
    perform(
        *request("https://api.example/v1/s?a=1", HTTP::HTTPMethod::get(), Parameters{{"limit", 20}, {"q", "x&y=z+w"}}));
    ASSERT_TRUE(fake.configuration);
    // The query already in the URL stays in front and the parameters are joined with "&". In
    // "x&y=z+w" the three signs become %26, %3D and %2B; a bare "&" would end the value and begin
    // another parameter.
    EXPECT_EQ(fake.configuration->url, "https://api.example/v1/s?a=1&limit=20&q=x%26y%3Dz%2Bw");
    EXPECT_EQ(fake.configuration->method, "GET");
    EXPECT_FALSE(fake.configuration->body);
    EXPECT_EQ(fake.configuration->idleTimeout, 30);
    EXPECT_EQ(fake.configuration->headers.at("Authorization"), "Bearer secret");
    // The headers came at once, so the source was started within perform.
    EXPECT_EQ(fake.starts, 1);
}

TEST_F(APIEventsTest, BodiesByMethod) {
    perform(*request("https://api.example/s", HTTP::HTTPMethod::post(), Parameters{{"a", 1}}));
    // The body is JSON in the indented layout, with a space on both sides of the colon, so the
    // text has to match exactly.
    EXPECT_EQ(text(*fake.configuration->body), "{\n  \"a\" : 1\n}");
    // The body decides the content type, over the "text/plain" from the header provider.
    EXPECT_EQ(fake.configuration->headers.at("Content-Type"), "application/json");
    EXPECT_EQ(fake.configuration->url, "https://api.example/s");

    auto overridden = request("https://api.example/s", HTTP::HTTPMethod::put(), Parameters{{"a", 1}});
    // The override replaces the JSON made from the parameters and brings its own content type.
    overridden->setBodyOverride(APIRequest::BodyOverride{{'x'}, "multipart/form-data; boundary=b"});
    perform(*overridden);
    EXPECT_EQ(text(*fake.configuration->body), "x");
    EXPECT_EQ(fake.configuration->headers.at("Content-Type"), "multipart/form-data; boundary=b");

    // For DELETE the parameters go neither into a body nor into the URL.
    perform(*request("https://api.example/s", HTTP::HTTPMethod::delete_(), Parameters{{"a", 1}}));
    EXPECT_FALSE(fake.configuration->body);
    EXPECT_EQ(fake.configuration->url, "https://api.example/s");
}

TEST_F(APIEventsTest, ReportsOnTheMainQueueAndStopsTheSourceOnClose) {
    perform(*request("https://api.example/s", HTTP::HTTPMethod::get()));
    fake.handler().onOpened();
    fake.handler().onMessage("delta", {"delta", "hi", "1"});
    // Comments from the server aren't passed on, so no line for this one appears below.
    fake.handler().onComment("ignored");
    fake.handler().onClosed();
    EXPECT_EQ(fake.stops, 1);  // before the app hears of it
    EXPECT_TRUE(seen.empty());
    main.queue().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "delta hi", "closed"}));
}

// The error arrives bridged to an NSError, and the status 401 has to come out again for the app as
// an EventStreamRefusal.
TEST_F(APIEventsTest, ARefusalKeepsItsStatus) {
    perform(*request("https://api.example/s", HTTP::HTTPMethod::get()));
    fake.handler().onError(
        Foundation::NSError::bridging(static_cast<const Foundation::Error&>(HTTP::EventSourceError(401))));
    main.queue().runUntilIdle();
    EXPECT_EQ(fake.stops, 1);
    // The cast gives null for another error type, so the next check must stop the test before
    // refusal is used.
    const auto* refusal = dynamic_cast<const EventStreamRefusal*>(lastError.get());
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->statusCode(), 401);
}

// Calling an empty std::function throws, so a handler that isn't set has to be skipped. This
// covers the invalid URL as well as a running stream, whose source is still stopped after an
// error.
TEST_F(APIEventsTest, HandlersLeftEmptyAreSkipped) {
    EXPECT_EQ(APIEvents::perform(*request("", HTTP::HTTPMethod::get()), fake.provider(),
                                 std::make_shared<HeaderProvider>(true), {}),
              nullptr);
    APIEvents::perform(*request("https://api.example/s", HTTP::HTTPMethod::get()), fake.provider(),
                       std::make_shared<HeaderProvider>(true), {});
    fake.handler().onOpened();
    fake.handler().onMessage("delta", {"delta", "hi", "1"});
    fake.handler().onError(
        Foundation::NSError::bridging(static_cast<const Foundation::Error&>(HTTP::EventSourceError(401))));
    main.queue().runUntilIdle();
    EXPECT_EQ(fake.stops, 1);
}

TEST_F(APIEventsTest, AStreamWhoseHeadersComeLateCanBeStoppedBeforeItStarts) {
    auto headers = std::make_shared<HeaderProvider>(false);
    auto task = perform(*request("https://api.example/s", HTTP::HTTPMethod::get()), headers);
    ASSERT_NE(task, nullptr);
    // No source exists yet. The stop has to be remembered, so that the headers arriving next don't
    // start one.
    task->stop();
    headers->pending(headers->headers);
    EXPECT_EQ(fake.starts, 0);

    // The same steps without the early stop do connect. The totals of one start and one stop also
    // show that the first stream added nothing to either count.
    auto running = perform(*request("https://api.example/s", HTTP::HTTPMethod::get()), headers);
    headers->pending(headers->headers);
    EXPECT_EQ(fake.starts, 1);
    running->stop();
    EXPECT_EQ(fake.stops, 1);
}

TEST_F(APIEventsTest, DescriptionLinesMaskCredentialsAndFilterPersonalQueryValues) {
    auto data =
        EventData::make(*request("https://api.example/s?email=a@b.c", HTTP::HTTPMethod::get(), Parameters{{"n", 1}}));
    data->mergeHeaders({{"Authorization", "Bearer secret"}, {"x-access-token", "t"}, {"Accept", "a"}});
    // Joins the lines so that one search covers all of them.
    std::string all;
    for (const auto& line : data->descriptionLines()) all += line + "\n";
    EXPECT_EQ(all.find("secret"), std::string::npos);
    EXPECT_EQ(all.find("a@b.c"), std::string::npos);
    EXPECT_NE(all.find("<redacted>"), std::string::npos);
    EXPECT_EQ(data->descriptionLines().front(), "- method: 'GET'");
    EXPECT_NE(all.find("- request data:\n{\n  \"n\" : 1\n}"), std::string::npos);
}

// Sends one stream through each stage and checks every recorded entry for the token from the
// headers and the address from the query.
TEST_F(APIEventsTest, LogsEachStageUnderTheEventsCategoryWithoutCredentials) {
    // The logger is shared by the whole process, so it is reset before the test and again at the
    // end; otherwise the recording log would stay configured for later tests.
    VurizLogging::detail::resetLoggerForTesting();
    const VurizEnvironment::testing::ScopedMainAppValues flags({.isDev = true, .isDebug = true});
    const auto systemLog = std::make_shared<VurizLogging::testing::RecordingSystemLog>();
    VurizLogging::Logger::configure({.systemLog = systemLog, .isRunningUnitTests = [] { return false; }});

    perform(*request("https://api.example/s?email=a@b.c", HTTP::HTTPMethod::get()));
    fake.handler().onOpened();
    fake.handler().onMessage("delta", {"delta", "hi", "1"});
    fake.handler().onError(
        Foundation::NSError::bridging(static_cast<const Foundation::Error&>(HTTP::EventSourceError(401))));
    fake.handler().onClosed();
    main.queue().runUntilIdle();

    std::vector<std::string> firstLines;
    for (const auto& entry : systemLog->entries()) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(entry.category, "APIEvents");
        EXPECT_EQ(entry.text.find("secret"), std::string::npos);
        EXPECT_EQ(entry.text.find("a@b.c"), std::string::npos);
        // Keeps only the headline of an entry. If there is no line break, find gives npos and
        // substr takes the whole text.
        firstLines.push_back(entry.text.substr(0, entry.text.find('\n')));
    }
    for (const char* stage :
         {"Opened event stream:", "Received message:", "Failed event stream:", "Closed event stream:"}) {
        EXPECT_TRUE(std::any_of(firstLines.begin(), firstLines.end(), [&](const std::string& line) {
            return line.find(stage) != std::string::npos;
        })) << stage;
    }
    const auto entries = systemLog->entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.text.find("- eventType: delta\n- message: hi") != std::string::npos;
    }));
    VurizLogging::detail::resetLoggerForTesting();
}

TEST(APIEventsDeathTest, TheLiveProviderRefusesToConnectUnderUnitTests) {
    // In this style GoogleTest runs the test binary afresh for the child process and doesn't go on
    // from a plain fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto live = liveEventSourceProvider([] { return true; });
    HTTP::EventSourceConfiguration configuration;
    configuration.url = "https://api.example/stream";
    // The expected text is used as a regular expression, so its dots match any character.
    EXPECT_DEATH((void)live(configuration),
                 "Live SSE connection to https://api.example/stream attempted during unit tests. Inject an "
                 "eventSourceProvider instead of using the live APIEvents path.");
}

class APIEventStreamSessionTest : public APIEventsTest {
protected:
    using Element = APIStreamEvent<Delta>;
    // Writes each element as a line of text. as<>() gives null for a kind the element doesn't
    // hold, so the checks can stand side by side. The subscription is kept in a member so that a
    // test can cancel it.
    void subscribe(const Reactive::AsyncStream<Element>& stream) {
        subscription = stream.subscribe(
            [this](Element e) {
                if (e.as<Element::Opened>()) elements.push_back("opened");
                if (auto* ev = e.as<Element::Event>()) elements.push_back("event " + ev->value.text);
                if (auto* un = e.as<Element::UnrecognizedEvent>())
                    elements.push_back("unrecognized " + un->message.message);
                if (e.as<Element::Error>()) elements.push_back("error");
                if (e.as<Element::Closed>()) elements.push_back("closed");
            },
            [this](Reactive::StreamTermination how) { ended = how; });
    }
    std::vector<std::string> elements;
    std::optional<Reactive::StreamTermination> ended;
    // Declared last and so destroyed first, before the members that its callbacks write to.
    Reactive::AnyCancellable subscription;
};

TEST_F(APIEventStreamSessionTest, YieldsTypedEventsThenClosedAndFinishes) {
    auto session = APIEventStreamSession<Delta>::make(*request("https://api.example/s", HTTP::HTTPMethod::get()),
                                                      std::make_shared<HeaderProvider>(true), fake.provider());
    subscribe(session.stream);
    main.queue().runUntilIdle();
    ASSERT_TRUE(fake.configuration);
    fake.handler().onOpened();
    fake.handler().onMessage("delta", {"delta", R"({"text":"hi"})", ""});
    // Data that can't be decoded is yielded as unrecognized and doesn't end the stream: the next
    // message still arrives as an event.
    fake.handler().onMessage("delta", {"delta", "oops", ""});
    fake.handler().onMessage("delta", {"delta", R"({"text":"again"})", ""});
    fake.handler().onClosed();
    main.queue().runUntilIdle();
    EXPECT_EQ(elements, (std::vector<std::string>{"opened", "event hi", "unrecognized oops", "event again", "closed"}));
    EXPECT_EQ(ended, Reactive::StreamTermination::finished);
    EXPECT_EQ(fake.starts, 1);
}

TEST_F(APIEventStreamSessionTest, EndingTheIterationBeforeTheHeadersMeansNoConnection) {
    auto headers = std::make_shared<HeaderProvider>(false);
    auto session = APIEventStreamSession<Delta>::make(*request("https://api.example/s", HTTP::HTTPMethod::get()),
                                                      headers, fake.provider());
    subscribe(session.stream);
    subscription.cancel();
    // The headers were asked for before the cancellation, or this call would throw. Once they
    // arrive, the provider isn't even asked for a source.
    headers->pending(headers->headers);
    main.queue().runUntilIdle();
    EXPECT_FALSE(fake.configuration);
}

TEST_F(APIEventStreamSessionTest, EndingTheIterationStopsARunningConnection) {
    auto session = APIEventStreamSession<Delta>::make(*request("https://api.example/s", HTTP::HTTPMethod::get()),
                                                      std::make_shared<HeaderProvider>(true), fake.provider());
    subscribe(session.stream);
    main.queue().runUntilIdle();
    // Makes sure that a connection is running; otherwise the stop expected below would prove
    // nothing.
    ASSERT_EQ(fake.starts, 1);
    subscription.cancel();
    main.queue().runUntilIdle();
    EXPECT_EQ(fake.stops, 1);
}

TEST_F(APIEventStreamSessionTest, StreamsFromALoopbackServer) {
    HTTP::Testing::TestServer server;
    server.server().Get("/s", [](const httplib::Request&, httplib::Response& response) {
        // The blank line ends the event. The response is complete after it, which leads to the
        // closed element.
        response.set_content("event: delta\ndata: {\"text\":\"live\"}\n\n", "text/event-stream");
    });
    server.start();
    auto session = APIEventStreamSession<Delta>::make(*request(server.url("/s"), HTTP::HTTPMethod::get()),
                                                      std::make_shared<HeaderProvider>(true),
                                                      liveEventSourceProvider([] { return false; }));
    subscribe(session.stream);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // Reports come in from the real connection while this thread waits, so it runs the main
        // queue itself and yields when nothing was queued. The ten-second deadline keeps a stream
        // that never ends from hanging the test.
        if (main.queue().drain() == 0) std::this_thread::yield();
    }
    EXPECT_EQ(elements, (std::vector<std::string>{"opened", "event live", "closed"}));
}

}  // namespace
}  // namespace VurizNetworking
