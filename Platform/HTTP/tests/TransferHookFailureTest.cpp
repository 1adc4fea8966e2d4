#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include "Dispatch/SerialQueue.h"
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

}  // namespace
