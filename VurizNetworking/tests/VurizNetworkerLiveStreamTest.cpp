// Streams of the networker against a loopback server with the live event-source provider: what a
// stream holds must go away when its consumer ends it or drops it unread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Dispatch/MainQueue.h"
#include "HTTP/Testing/TestServer.h"
#include "VurizNetworking/VurizNetworker.hpp"

namespace VurizNetworking {
namespace {

using namespace std::chrono_literals;

// Serves an endless stream of keep-alive comments on every path until the test ends.
class KeepAliveServer {
public:
    KeepAliveServer() {
        const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                ++connections;
                for (const auto& [name, value] : request.headers) {
                    if (HTTP::equalsIgnoringCase(name, "Content-Type")) contentTypes.push_back(value);
                }
                changed.notify_all();
            }
            response.set_chunked_content_provider("text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
                if (!sink.write(": keep-alive\n\n", 14)) return false;
                std::unique_lock lock(mutex);
                // Paces the comments; the client's idle time-out never passes.
                return !changed.wait_for(lock, 20ms, [this] { return ending; });
            });
        };
        server.server().Get(".*", serve);
        server.server().Post(".*", serve);
        server.start();
    }
    ~KeepAliveServer() {
        {
            std::lock_guard lock(mutex);
            ending = true;
            changed.notify_all();
        }
        server.stop();
    }
    bool waitForConnection() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [this] { return connections > 0; });
    }

    HTTP::Testing::TestServer server;
    std::mutex mutex;
    std::condition_variable changed;
    int connections = 0;
    std::vector<std::string> contentTypes;  // every Content-Type header received, any spelling
    bool ending = false;
};

// Gives a lower-case content type, as a provider may.
class LowerCaseHeaders final : public APICustomHeaderProviding {
public:
    void prepareCustomHeaders(std::function<void(std::map<std::string, std::string>)> completion) override {
        completion({{"content-type", "text/plain"}});
    }
};

class VurizNetworkerLiveStreamTest : public ::testing::Test {
protected:
    std::shared_ptr<VurizNetworker> makeNetworker(std::shared_ptr<NetworkRequestAuthenticating> authenticator) {
        VurizNetworker::Environment environment;
        environment.isRunningUnitTests = [] { return true; };
        auto live = liveEventSourceProvider([] { return false; });
        environment.eventSourceProvider = [this, live](const HTTP::EventSourceConfiguration& configuration) {
            auto source = live(configuration);
            watched = source->eventSource();
            return source;
        };
        return VurizNetworker::create(std::move(authenticator), nullptr,
                                      NetworkRuntimeOptions{.apiBaseURL = [this] { return server.server.url(""); }},
                                      environment);
    }

    // Runs the main queue until `done` holds (events arrive from the client's own thread), at most 10 s.
    template <typename Predicate>
    bool runMainUntil(Predicate done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            main.queue().runUntilIdle();
            std::this_thread::yield();
        }
        return true;
    }

    Dispatch::MainQueueTestScope main;
    KeepAliveServer server;
    std::weak_ptr<HTTP::EventSource> watched;
};

TEST_F(VurizNetworkerLiveStreamTest, EndingTheIterationLetsGoOfTheConnection) {
    auto networker = makeNetworker(nullptr);  // no authenticator: no authentication headers
    bool opened = false;
    auto subscription = networker
                            ->eventStream<APIEventMessage>(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(),
                                                           APIVersion::v1, false, std::nullopt)
                            .subscribe(
                                [&](const APIStreamEvent<APIEventMessage>& e) {
                                    opened = opened || e.as<APIStreamEvent<APIEventMessage>::Opened>();
                                },
                                [](Reactive::StreamTermination) {});
    ASSERT_TRUE(runMainUntil([&] { return opened; }));
    ASSERT_FALSE(watched.expired());
    subscription.cancel();
    // A comment the client's thread was handing over as the stream ended may still hold the source
    // until the main queue runs it; the source must go once that is done.
    EXPECT_TRUE(runMainUntil([&] { return watched.expired(); }));
}

TEST_F(VurizNetworkerLiveStreamTest, DroppingAStreamNobodyReadsLetsGoOfTheConnection) {
    auto networker = makeNetworker(nullptr);
    std::optional<RawEventStream> stream = networker->eventStream<APIEventMessage>(
        APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1, false, std::nullopt);
    main.queue().runUntilIdle();
    ASSERT_TRUE(server.waitForConnection());
    ASSERT_FALSE(watched.expired());
    stream.reset();
    EXPECT_TRUE(runMainUntil([&] { return watched.expired(); }));
}

TEST_F(VurizNetworkerLiveStreamTest, StreamWithHandlersConnectsWithoutAnAuthenticator) {
    auto networker = makeNetworker(nullptr);
    auto task = networker->openEventStream(
        APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1, false, std::nullopt,
        {.onEvent = [](const APIEventMessage&) {}, .onError = [](const AnyError&) {}});
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(server.waitForConnection());
    task->stop();
    EXPECT_TRUE(watched.expired());
}

TEST_F(VurizNetworkerLiveStreamTest, SendsOneValuePerHeaderNameWhateverItsSpelling) {
    auto handlers = APIEventSourceHandlers{.onEvent = [](const APIEventMessage&) {}, .onError = [](const AnyError&) {}};
    auto request =
        APIRequest::make(APIEndpoint::lookupABID("x"), APIVersion::v1, HTTP::HTTPMethod::post(),
                         Parameters{{"a", Foundation::AnyValue(1)}}, false, std::nullopt, server.server.url(""));
    auto task = APIEvents::perform(**request.asSuccess(), liveEventSourceProvider([] { return false; }),
                                   std::make_shared<LowerCaseHeaders>(), handlers);
    ASSERT_TRUE(server.waitForConnection());
    task->stop();
    std::lock_guard lock(server.mutex);
    // The body's own type, merged after the provider's headers, wins.
    EXPECT_EQ(server.contentTypes, std::vector<std::string>{"application/json"});
}

}  // namespace
}  // namespace VurizNetworking
