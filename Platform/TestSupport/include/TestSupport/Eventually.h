// eventually: waits until a condition another thread makes true holds, for tests of real threads
// (a loopback server, a session's queues). The 20-second limit is a watchdog against a hang, not a
// timing: nothing is asserted about how soon the condition holds.
//   EXPECT_TRUE(TestSupport::eventually([&] { return server.requestCount() == 2; }));
#pragma once

#include <chrono>
#include <thread>

namespace TestSupport {

// Returns true once `condition` holds; false when it still does not after 20 seconds.
template <typename F>
bool eventually(F condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace TestSupport
