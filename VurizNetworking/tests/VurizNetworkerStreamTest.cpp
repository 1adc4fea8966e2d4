/*
 * Drives the networker's event streams with no server: the fixture's environment supplies an event
 * source that connects to nothing and keeps the configuration it was asked for, and a test plays
 * the server by calling that configuration's handler. `collect` turns what the stream delivers
 * into short strings in `seen`, so a test compares content and order in one list. The main queue
 * has to be run after subscribing and again after feeding events, before anything is checked. The
 * last test uses the mock in place of the networker and needs no queue.
 */
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "VurizNetworking/MockVurizNetworking.hpp"
#include "VurizNetworking/VurizNetworker.hpp"

namespace VurizNetworking {
namespace {

struct StreamDelta {
    std::string text;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("text", &StreamDelta::text)}; }
};

class HeaderAuthenticator final : public NetworkRequestAuthenticating {
public:
    // Passes the request on unchanged, so a token found in a stream's configuration can only have
    // come from `prepareCustomHeaders`.
    void adapt(HTTP::URLRequest request, HTTP::Session&, HTTP::AdaptCompletion completion) override {
        completion(Foundation::Result<HTTP::URLRequest, Foundation::NSError>::success(std::move(request)));
    }
    void retry(HTTP::Request&, HTTP::Session&, const HTTP::HTTPClientError&,
               HTTP::RetryCompletion completion) override {
        completion(HTTP::RetryResult::doNotRetry());
    }
    void prepareCustomHeaders(std::function<void(std::map<std::string, std::string>)> completion) override {
        completion({{"x-access-token", "secret"}});
    }
};

class VurizNetworkerStreamTest : public ::testing::Test {
protected:
    VurizNetworkerStreamTest() {
        VurizNetworker::Environment environment;
        environment.isRunningUnitTests = [] { return true; };
        // Runs only when a source is asked for. `configuration` therefore stays empty if a stream
        // fails earlier, which the encoding test relies on.
        environment.eventSourceProvider = [this](const HTTP::EventSourceConfiguration& c) {
            configuration = c;
            return std::make_shared<APIEventSource>(nullptr, [this] { ++starts; }, [] {});
        };
        networker = VurizNetworker::create(
            std::make_shared<HeaderAuthenticator>(), nullptr,
            NetworkRuntimeOptions{.apiBaseURL = [] { return std::string("https://api.example"); }}, environment);
    }

    // The subscription is kept in the fixture because events are fed after this call has returned.
    // A second call in the same test replaces it but goes on appending to the same `seen`.
    template <typename T>
    void collect(const Reactive::AsyncStream<APIStreamEvent<T>>& stream) {
        subscription = stream.subscribe(
            [this](APIStreamEvent<T> e) {
                if (e.template as<typename APIStreamEvent<T>::Opened>()) seen.push_back("opened");
                // Records the raw message and not the decoded value, so the expected strings hold
                // the JSON exactly as it was fed in.
                if (auto* ev = e.template as<typename APIStreamEvent<T>::Event>())
                    seen.push_back("event " + ev->rawMessage.message);
                if (e.template as<typename APIStreamEvent<T>::UnrecognizedEvent>()) seen.push_back("unrecognized");
                if (auto* er = e.template as<typename APIStreamEvent<T>::Error>()) {
                    // The cast gives null for an empty error or one of another type, and both then
                    // read as plain "error".
                    const auto* network = dynamic_cast<const NetworkError*>(er->error.get());
                    seen.push_back(network && network->kind() == NetworkError::Kind::encoding ? "encoding error"
                                                                                              : "error");
                }
                if (e.template as<typename APIStreamEvent<T>::Closed>()) seen.push_back("closed");
            },
            [this](Reactive::StreamTermination) { seen.push_back("end"); });
    }

    // Declared first so that it is destroyed last: the subscription and the networker go while the
    // main queue's scope still stands.
    Dispatch::MainQueueTestScope main;
    std::shared_ptr<VurizNetworker> networker;
    std::optional<HTTP::EventSourceConfiguration> configuration;
    int starts = 0;
    std::vector<std::string> seen;
    Reactive::AnyCancellable subscription;
};

TEST_F(VurizNetworkerStreamTest, TypedStreamOfAnEndpointWithTheProvidersHeaders) {
    collect(networker->eventStream<StreamDelta>(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1,
                                                false, std::nullopt));
    main.queue().runUntilIdle();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->headers.at("x-access-token"), "secret");
    // Four calls give five strings: the object decodes into `StreamDelta`, "nope" is not JSON and
    // becomes an unrecognized event without ending the stream, and closing gives both "closed" and
    // the stream's own "end".
    configuration->handler->onOpened();
    configuration->handler->onMessage("delta", {"delta", R"({"text":"hi"})", ""});
    configuration->handler->onMessage("delta", {"delta", "nope", ""});
    configuration->handler->onClosed();
    main.queue().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "event {\"text\":\"hi\"}", "unrecognized", "closed", "end"}));
}

// A bare 42 has no field names to send. The stream must report one encoding error and end, with no
// "opened" or "closed" and no source asked for.
TEST_F(VurizNetworkerStreamTest, ParametersThatDoNotEncodeFailTheStreamInsteadOfBeingDropped) {
    collect(networker->eventStream<StreamDelta>(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1,
                                                false, VurizFoundation::AnyEncodable(42)));
    main.queue().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"encoding error", "end"}));
    EXPECT_FALSE(configuration);

    AnyError error;
    // The form with handlers reports the same failure through `onError` and returns a null task,
    // so its callers have to check the task before they stop it.
    auto task = networker->openEventStream(
        APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1, false, VurizFoundation::AnyEncodable(42),
        {.onEvent = [](const APIEventMessage&) {}, .onError = [&](const AnyError& e) { error = e; }});
    main.queue().runUntilIdle();
    EXPECT_EQ(task, nullptr);
    ASSERT_NE(dynamic_cast<const NetworkError*>(error.get()), nullptr);
    EXPECT_FALSE(configuration);
}

TEST_F(VurizNetworkerStreamTest, MultipartStreamSendsTheFieldsThenThePartsAsItsBody) {
    collect(networker->uploadEventStream<APIEventMessage>(
        APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::post(), APIVersion::v1, false, {{"b", "2"}, {"a", "1"}},
        APIMultipartParameters{{APIMultipartParameters::Part::data({'z'}, "blob")}}));
    main.queue().runUntilIdle();
    ASSERT_TRUE(configuration && configuration->body);
    const std::string body(configuration->body->begin(), configuration->body->end());
    // The fields were passed as b, a but must appear sorted by name, with the file part after
    // them.
    EXPECT_LT(body.find("name=\"a\""), body.find("name=\"b\""));
    EXPECT_LT(body.find("name=\"b\""), body.find("name=\"blob\""));
    // Only the beginning is compared, which leaves the boundary's value open.
    EXPECT_TRUE(configuration->headers.at("Content-Type").starts_with("multipart/form-data; boundary="));
}

TEST(MockVurizNetworkingStreams, StreamsEndAtOnceAndHandedOutTasksAreLogged) {
    MockVurizNetworking mock;
    std::vector<std::string> seen;
    auto subscription = mock.eventStream<APIEventMessage>(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(),
                                                          APIVersion::v1, false, std::nullopt)
                            .subscribe([&](auto) { seen.push_back("element"); }, [&](auto) { seen.push_back("end"); });
    // No queue is run here: the stream has to end inside `subscribe` itself, without any element.
    EXPECT_EQ(seen, std::vector<std::string>{"end"});
    // A typed stream leaves no entry in the task log; only `openEventStream` below adds one.
    EXPECT_EQ(mock.eventStreamTasks()->last(), nullptr);
    auto task =
        mock.openEventStream(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1, false, std::nullopt,
                             {.onEvent = [](const APIEventMessage&) {}, .onError = [](const AnyError&) {}});
    // Copies of the mock share one task log. A stop through the original's task must show in the
    // copy, so a test can keep a copy and still see what happened.
    auto copy = mock;
    ASSERT_EQ(copy.eventStreamTasks()->all.size(), 1u);
    EXPECT_FALSE(copy.eventStreamTasks()->last()->isStopped);
    task->stop();
    EXPECT_TRUE(copy.eventStreamTasks()->last()->isStopped);
}

}  // namespace
}  // namespace VurizNetworking
