#include "VurizNotificationExtension/AvatarDownload.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <chrono>

#include "HTTP/Testing/RecordingProxy.h"
#include "HTTP/Testing/TestServer.h"

namespace VurizNotificationExtension {
namespace {

using namespace std::chrono_literals;

class AvatarDownloadTest : public ::testing::Test {
protected:
    AvatarDownloadTest() {
        server.server().Get("/a.png",
                            [](const httplib::Request&, httplib::Response& r) { r.set_content(kPNG, "image/png"); });
        // Each answer in turn: what it is, its body and its Content-Encoding.
        server.server().Get("/odd.png", [this](const httplib::Request& request, httplib::Response& r) {
            const auto& odd = oddAnswers.at(std::stoul(request.get_param_value("case")));
            if (!odd.encoding.empty()) r.set_header("Content-Encoding", odd.encoding);
            r.set_content(odd.body, "image/png");
        });
        server.server().Get("/big.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(maximumAvatarBytes + 1, 'x'), "image/png");
        });
        server.server().Get("/missing.png", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        server.server().Get("/away.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("http://example.invalid/a.png");
        });
        server.server().Get("/elsewhere.png", [](const httplib::Request& request, httplib::Response& r) {
            r.set_redirect(request.get_param_value("to"));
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

    // A PNG file's signature and the start of its first chunk.
    static inline const std::string kPNG = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    struct OddAnswer {
        const char* name;
        std::string body, encoding;
        bool taken;
    };
    const std::vector<OddAnswer> oddAnswers{
        {"a PNG", kPNG, "", true},
        {"a PNG said to be in identity", kPNG, "identity", true},
        {"a JPEG", "\xff\xd8\xff\xe0rest", "", true},
        {"a GIF", "GIF89a\x01\0\x01\0", "", true},
        {"a WebP", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "", true},
        {"a HEIF",
         std::string("\0\0\0\x18"
                     "ftypheic",
                     12),
         "", true},
        {"a PNG said to be gzip", kPNG, "gzip", false},
        {"gzip bytes", "\x1f\x8b\x08\0\0\0\0\0", "gzip", false},
        {"an HTML page", "<!doctype html><p>avatar", "", false},
        {"the start of a PNG signature", "\x89PNG-avatar", "", false},
        {"nothing", "", "", false},
    };
    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    HTTP::Testing::TestServer server;
};

TEST_F(AvatarDownloadTest, ReadsALoopbackAvatar) {
    EXPECT_EQ(get(server.url("/a.png")), std::vector<std::uint8_t>(kPNG.begin(), kPNG.end()));
}

// Only an image file, in no content encoding, is an avatar.
TEST_F(AvatarDownloadTest, AnAnswerInAnEncodingOrThatIsNoImageIsRefused) {
    for (std::size_t i = 0; i < oddAnswers.size(); ++i) {
        const auto& odd = oddAnswers[i];
        SCOPED_TRACE(odd.name);
        const auto bytes = get(server.url("/odd.png?case=" + std::to_string(i)));
        EXPECT_EQ(bytes.has_value(), odd.taken);
        if (bytes) EXPECT_EQ(std::string(bytes->begin(), bytes->end()), odd.body);
    }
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

// Each hop is judged by the loopback rule before any connection to it, with its own proxy decision: an
// avatar on this machine never goes through a proxy however its host is spelt, an address that names
// no host is refused, and a redirect from this machine to https elsewhere goes through the proxy (a
// listener that records connections).
TEST_F(AvatarDownloadTest, EachHopIsJudgedByTheLoopbackRule) {
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    const std::string port = std::to_string(server.port());
    for (const char* host : {"127.0.0.1", "localhost", "127.0.0.2", "localhost.", "[::ffff:127.0.0.1]", "[::1]",
                             "127.0.0.1:1@127.0.0.2"}) {
        SCOPED_TRACE(host);
        get("http://" + std::string(host) + ":" + port + "/a.png");
        EXPECT_EQ(proxy.connections(), 0);
    }
    EXPECT_TRUE(get("http://127.0.0.1:" + port + "/a.png"));
    EXPECT_TRUE(get("http://localhost.:" + port + "/a.png"));  // without a DNS lookup
    for (const std::string& url : {"https://0.0.0.0:" + port + "/a.png", "http://0.0.0.0:" + port + "/a.png",
                                   server.url("/elsewhere.png?to=https://0.0.0.0:" + port + "/a.png")}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(get(url));
        EXPECT_EQ(proxy.connections(), 0);
    }
    EXPECT_FALSE(get(server.url("/elsewhere.png?to=https://192.0.2.1:" + port + "/a.png")));
    EXPECT_EQ(proxy.connections(), 1);
}

}  // namespace
}  // namespace VurizNotificationExtension
