#include "TransferEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "HTTP/Testing/TestServer.h"

namespace {

using namespace std::chrono_literals;

// A transfer started by a callback of the engine's last round (while the engine is being destroyed)
// is completed all the same, cancelled, instead of being left without an answer.
TEST(TransferEngineTest, CompletesATransferStartedWhileTheEngineStops) {
    std::mutex mutex;
    std::condition_variable changed;
    bool requestArrived = false;
    bool released = false;
    HTTP::Testing::TestServer server;
    server.server().Get("/held", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        requestArrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        response.set_content("late", "text/plain");
    });
    server.start();

    auto engine =
        std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    auto* const running = engine.get();  // `engine` reads null while it is being destroyed
    std::vector<bool> lateOutcomes;      // `cancelled` of each completion of the late transfer
    engine->start(HTTP::URLRequest{.url = server.url("/held")}, [&](HTTP::detail::TransferOutcome outcome) {
        EXPECT_TRUE(outcome.cancelled);
        running->start(HTTP::URLRequest{.url = server.url("/held")},
                       [&](HTTP::detail::TransferOutcome late) { lateOutcomes.push_back(late.cancelled); });
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return requestArrived; }));
    }
    engine.reset();
    EXPECT_EQ(lateOutcomes, std::vector<bool>{true});
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
}

}  // namespace
