// A loopback server, a session whose retry delays run on a manual scheduler, and a blocking wait for
// a request's response (a watchdog for broken tests, not a timing).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "Dispatch/Scheduler.h"
#include "Dispatch/SerialQueue.h"
#include "HTTP/Session.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/Eventually.h"

namespace HTTP::TestSupport {

inline DataResponse awaitResponse(const std::shared_ptr<DataRequest>& request, DataResponseOptions options = {}) {
    static const auto queue = Dispatch::SerialQueue::create("HTTP.tests.responses");
    auto promise = std::make_shared<std::promise<DataResponse>>();
    auto future = promise->get_future();
    request->responseData(queue, std::move(options),
                          [promise](DataResponse response) { promise->set_value(std::move(response)); });
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "no response within 30 seconds";
        request->cancel();
    }
    return future.get();
}

using ::TestSupport::eventually;

class SessionFixture : public ::testing::Test {
protected:
    std::shared_ptr<Dispatch::ManualScheduler> clock = std::make_shared<Dispatch::ManualScheduler>();
    Testing::TestServer server;
    // A second origin, which a test sets up and starts itself.
    Testing::TestServer other;
    // Declared after the servers, so that it ends, closing its connections, before they stop.
    std::shared_ptr<Session> session = Session::create({.timeoutIntervalForRequest = 30}, clock);
};

}  // namespace HTTP::TestSupport
