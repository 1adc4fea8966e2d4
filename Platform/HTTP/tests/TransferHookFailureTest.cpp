#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch/SerialQueue.h"
#include "HTTP/Testing/AnswerFirstServer.h"
#include "HTTP/Testing/TestServer.h"
#include "TransferEngine.h"

namespace {

using namespace std::chrono_literals;

// A stream's hook that throws, on the engine's thread inside the transfer library, ends its own
// transfer as a failure on the transfer's queue; the engine goes on with the next transfer.
TEST(TransferHookFailureTest, AHookThatThrowsFailsItsTransferOnly) {
    HTTP::Testing::TestServer server;
    server.server().Get("/text",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    server.start();
    const auto queue = Dispatch::SerialQueue::create("TransferHookFailureTest");
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    const auto outcomeOf = [&](HTTP::detail::TransferStream stream) {
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.start(
            HTTP::URLRequest{.url = server.url("/text")}, queue,
            [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); }, std::move(stream));
        auto future = promise.get_future();
        if (future.wait_for(20s) != std::future_status::ready) throw std::runtime_error("the transfer never ended");
        return future.get();
    };
    const auto fails = [](auto&&...) -> bool { throw std::runtime_error("the hook gives up"); };
    EXPECT_NE(outcomeOf({.onResponse = fails}).curlCode, 0);
    EXPECT_NE(outcomeOf({.onResponse = [](const HTTP::HTTPURLResponse&) { return true; }, .onData = fails}).curlCode,
              0);
    const auto after = outcomeOf({});
    EXPECT_EQ(after.curlCode, 0);
    EXPECT_EQ(std::string(after.body.begin(), after.body.end()), "ok");
}

// The same for a stream whose answer came before the server had the request's body: its hooks run
// once the body was acknowledged, which here is after the library has ended the transfer (the server
// reads the body only once the client has read the whole answer). A hook that throws or refuses the
// answer then fails its transfer, and the engine goes on.
TEST(TransferHookFailureTest, AHookOfAnAnswerHeldForTheBodyThatFailsFailsItsTransferOnly) {
    const auto queue = Dispatch::SerialQueue::create("TransferHookFailureTest");
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    const auto outcomeOf = [&](HTTP::detail::TransferStream stream) {
        HTTP::Testing::AnswerFirstServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
        request.httpBody = std::vector<std::uint8_t>(16'000, 'e');
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.start(
            std::move(request), queue, [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); },
            std::move(stream));
        EXPECT_TRUE(server.awaitAnswers(1));
        EXPECT_TRUE(server.awaitAnswersRead());
        server.letRead();
        auto future = promise.get_future();
        if (future.wait_for(20s) != std::future_status::ready) throw std::runtime_error("the transfer never ended");
        return future.get();
    };
    const auto fails = [](auto&&...) -> bool { throw std::runtime_error("the hook gives up"); };
    const auto opens = [](const HTTP::HTTPURLResponse&) { return true; };
    EXPECT_NE(outcomeOf({.onResponse = fails}).curlCode, 0);
    EXPECT_NE(outcomeOf({.onResponse = [](const HTTP::HTTPURLResponse&) { return false; }}).curlCode, 0);
    EXPECT_NE(outcomeOf({.onResponse = opens, .onData = fails}).curlCode, 0);
    std::string body;
    EXPECT_EQ(outcomeOf({.onResponse = opens, .onData = [&](std::string_view piece) { body += piece; }}).curlCode, 0);
    EXPECT_EQ(body, "{}");
}

}  // namespace
