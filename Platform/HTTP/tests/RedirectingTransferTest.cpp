/*
 * Runs performRedirecting on a real curl handle against a local server and checks when it stops.
 * The routes produce a countdown of redirects or a redirect away from loopback, and each table row
 * sets a deadline, a caller's condition and the expected outcome. The caller owns the handle and
 * the body buffer, and the hook called before each hop keeps the two in step.
 */
#include "HTTP/RedirectingTransfer.h"

#include <gtest/gtest.h>

#include "HTTP/Testing/TestServer.h"

namespace HTTP {
namespace {

// Curl's write callback: returning anything but the number of bytes offered would make curl abort
// the transfer.
std::size_t appendTo(char* data, std::size_t size, std::size_t count, void* context) {
    static_cast<std::string*>(context)->append(data, size * count);
    return size * count;
}

class RedirectingTransferTest : public ::testing::Test {
protected:
    RedirectingTransferTest() {
        // Curl's global state must be set up before the first easy handle is made; the destructor
        // undoes it once per test.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // "/hop?left=n" redirects n more times, then answers "end".
        server.server().Get("/hop", [this](const httplib::Request& request, httplib::Response& r) {
            const int left = std::stoi(request.get_param_value("left"));
            if (left == 0) return r.set_content("end", "text/plain");
            r.set_content("redirect", "text/plain");
            r.set_redirect(server.url("/hop?left=" + std::to_string(left - 1)));
        });
        server.server().Get(
            "/away", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("http://192.0.2.1/a.png"); });
        server.start();
    }
    ~RedirectingTransferTest() override { curl_global_cleanup(); }
    HTTP::Testing::TestServer server;
};

// Each redirect is followed up to the maximum, and only when the loopback rule and the caller's own
// condition allow it; nothing is sent once the deadline has passed.
TEST_F(RedirectingTransferTest, FollowsRedirectsWithinTheLimits) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::string path;
        bool onlyToTheEnd;  // the caller follows only a redirect to "/hop?left=0"
        bool late;          // the deadline has passed
        CURLcode code;
        long status;
        std::optional<std::string> refused;
        std::string body;
        int hops;
    };
    // With a maximum of 2, "left=2" takes three requests (2, 1, 0) and reaches "end". "left=3"
    // also makes three (3, 2, 1), but the last still redirects, so the transfer fails with that
    // 302 and its body.
    const Case cases[] = {
        {"followed", "/hop?left=2", false, false, CURLE_OK, 200, std::nullopt, "end", 3},
        {"too_many", "/hop?left=3", false, false, CURLE_TOO_MANY_REDIRECTS, 302, std::nullopt, "redirect", 3},
        {"refused_by_the_rule", "/away", false, false, CURLE_OK, 302, "http://192.0.2.1/a.png", "", 1},
        {"refused_by_the_caller", "/hop?left=2", true, false, CURLE_OK, 302, server.url("/hop?left=1"), "redirect", 1},
        {"past_the_deadline", "/hop?left=0", false, true, CURLE_OPERATION_TIMEDOUT, 0, std::nullopt, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CURL* curl = curl_easy_init();
        ASSERT_TRUE(curl);
        std::string body;
        int hops = 0;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        const auto now = std::chrono::steady_clock::now();
        RedirectingTransferOptions options{.maximumRedirects = 2, .beforeEachHop = [&] {
                                               // Every hop writes into the same buffer; without
                                               // clearing it, "redirect" would stand in front of
                                               // the final "end".
                                               body.clear();
                                               ++hops;
                                           }};
        if (c.onlyToTheEnd) {
            options.followsTo = [&](std::string_view next) { return next == server.url("/hop?left=0"); };
        }
        // A deadline 1 ms in the past must stop the transfer before its first hop, hence zero hops
        // and status 0.
        const auto result = performRedirecting(curl, server.url(c.path), c.late ? now - 1ms : now + 60s, options);
        curl_easy_cleanup(curl);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.refusedRedirect, c.refused);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(hops, c.hops);
    }
}

}  // namespace
}  // namespace HTTP
