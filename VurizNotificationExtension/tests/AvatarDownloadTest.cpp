#include "VurizNotificationExtension/AvatarDownload.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <chrono>

#include "HTTP/Testing/TestServer.h"

namespace VurizNotificationExtension {
namespace {

using namespace std::chrono_literals;

class AvatarDownloadTest : public ::testing::Test {
protected:
    AvatarDownloadTest() {
        server.server().Get("/a.png",
                            [](const httplib::Request&, httplib::Response& r) { r.set_content("PNG!", "image/png"); });
        server.server().Get("/big.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(maximumAvatarBytes + 1, 'x'), "image/png");
        });
        server.server().Get("/missing.png", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        server.server().Get("/away.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("http://example.invalid/a.png");
        });
        server.server().Get("/stalled.png", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return stopping; });
            r.status = 503;
        });
        server.start();
    }
    ~AvatarDownloadTest() override {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        released.notify_all();
        server.stop();
    }
    std::optional<std::vector<std::uint8_t>> get(const std::string& text, Dispatch::Duration timeout = 5s) {
        const auto url = Foundation::URL::fromString(text);
        EXPECT_TRUE(url) << text;
        return url ? downloadAvatar(*url, timeout) : std::nullopt;
    }

    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    HTTP::Testing::TestServer server;
};

TEST_F(AvatarDownloadTest, ReadsALoopbackAvatar) {
    EXPECT_EQ(get(server.url("/a.png")), (std::vector<std::uint8_t>{'P', 'N', 'G', '!'}));
}

TEST_F(AvatarDownloadTest, RefusedOrFailedReadsGiveNone) {
    const std::string cases[] = {
        server.url("/big.png"),                  // larger than the cap
        server.url("/missing.png"),              // 404
        server.url("/away.png"),                 // redirect to plain http elsewhere
        "http://avatars.example.invalid/a.png",  // plain http to a host that is not loopback
        "file:///etc/hostname",                  // a local file
        "ftp://127.0.0.1/a.png",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(get(url));
    }
    EXPECT_FALSE(get(server.url("/a.png"), 0ms));  // no time left
}

TEST_F(AvatarDownloadTest, StalledServerEndsAtTheTimeout) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(get(server.url("/stalled.png"), 300ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace
}  // namespace VurizNotificationExtension
