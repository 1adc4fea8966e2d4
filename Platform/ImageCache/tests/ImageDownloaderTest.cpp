/*
 * Checks what a download gives back, as body bytes or as a kind of error, by fetching from a local
 * test server that each test first loads with bodies, statuses and redirects. The tests then look
 * at both ends: the result the caller receives, and the server's hit count or the proxy's
 * connection count, which show whether a request went out at all. Routes must be registered before
 * the download that asks for them, and a result is tested for success or failure before its value
 * or error is read.
 */
#include "ImageCache/ImageDownloader.h"

#include <gtest/gtest.h>

#include "HTTP/Testing/RecordingProxy.h"
#include "ImageCache/Testing/LoopbackServer.h"

namespace ImageCache {
namespace {

using Kind = ImageCacheError::Kind;

// GoogleTest builds a new fixture for each test, so routes and hit counts never carry over from
// one test to the next.
class ImageDownloaderTest : public ::testing::Test {
protected:
    Testing::LoopbackServer server;
    // The cap sits between the bodies used here: 3 bytes pass, 5000 bytes are past it.
    ImageDownloader downloader{{.maximumResponseBytes = 1000}};
    Dispatch::CancellationToken token;
};

TEST_F(ImageDownloaderTest, ReturnsTheBody) {
    server.serve("/a.png", {1, 2, 3}, "image/png");
    const auto result = downloader.download(server.url("/a.png"), token);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.asSuccess(), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(ImageDownloaderTest, ReportsEachFailureByKind) {
    server.serve("/big", std::vector<std::uint8_t>(5000, 7), "image/png");
    server.serve("/gone", {}, "text/plain", 410);
    // Fails in two ways at once, a 503 status and 5000 bytes against a cap of 1000; the table
    // below expects the status to decide the kind, not the size.
    server.serve("/busy", std::vector<std::uint8_t>(5000, 'x'), "text/html", 503);
    // The starting URL is acceptable and only its target is not, so this counts as a failed
    // request, while the same kind of file URL passed in directly is an invalid source.
    server.redirect("/to-file", "file:///etc/hostname");
    struct Case {
        const char* name;
        Foundation::URL url;
        Kind kind;
    };
    const Case cases[] = {
        {"missing", server.url("/nothing"), Kind::badStatus},
        {"gone", server.url("/gone"), Kind::badStatus},
        {"too_large", server.url("/big"), Kind::responseTooLarge},
        {"error_page_past_the_cap", server.url("/busy"), Kind::badStatus},
        {"redirect_to_file", server.url("/to-file"), Kind::requestFailed},
        {"file_scheme", Foundation::URL::fileURLWithPath("/etc/hostname"), Kind::invalidSource},
        {"ftp_scheme", *Foundation::URL::fromString("ftp://127.0.0.1/x"), Kind::invalidSource},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = downloader.download(c.url, token);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.asFailure()->kind(), c.kind);
    }
}

TEST_F(ImageDownloaderTest, ACancelledTokenEndsTheTransfer) {
    server.serve("/a.png", {1}, "image/png");
    Dispatch::CancellationSource source;
    // Cancelled before the download starts, so the zero hits checked below mean that the request
    // never reached the server.
    source.cancel();
    const auto result = downloader.download(server.url("/a.png"), source.token());
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.asFailure()->kind(), Kind::cancelled);
    EXPECT_EQ(server.hits("/a.png"), 0);
}

// Each hop, the URL and every redirect, is judged by the loopback rule before any connection to it,
// and gets its own proxy decision: a picture on this machine never goes through a proxy however its
// host is spelt, plain http elsewhere and addresses that name no host are refused, and a redirect
// from this machine to https elsewhere goes through the proxy (a listener that records connections).
TEST_F(ImageDownloaderTest, EachHopIsJudgedByTheLoopbackRule) {
    HTTP::Testing::RecordingProxy proxy;
    // Declared after the proxy because it needs its URL; being destroyed in reverse order, it also
    // ends before the proxy does.
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    server.serve("/a.png", {1, 2, 3}, "image/png");
    const std::string base = server.url("").absoluteString();
    // The last colon is the one before the port: a base ending in ":8080" gives "8080", and the
    // colon after "http" is passed over.
    const std::string port = base.substr(base.rfind(':') + 1);
    struct Spelling {
        const char* host;
        bool reachesServer;  // the server listens on 127.0.0.1 only
    };
    for (const auto& spelling :
         {Spelling{"127.0.0.1", true}, Spelling{"LOCALHOST", true}, Spelling{"127.1", true},
          Spelling{"127.0.0.2", false}, Spelling{"localhost.", true}, Spelling{"[::ffff:127.0.0.1]", false},
          Spelling{"[::1]", false}, Spelling{"127.0.0.1:1@127.0.0.2", false}}) {
        SCOPED_TRACE(spelling.host);
        const auto url = Foundation::URL::fromString("http://" + std::string(spelling.host) + ":" + port + "/a.png");
        ASSERT_TRUE(url);
        const auto result = downloader.download(*url, token);
        // For spellings that miss the server the outcome is left open; what must hold for every
        // spelling is that the proxy saw no connection.
        if (spelling.reachesServer) EXPECT_TRUE(result.isSuccess());
        EXPECT_EQ(proxy.connections(), 0);
    }
    server.redirect("/to-plain-elsewhere", "http://192.0.2.1:" + port + "/a.png");
    server.redirect("/to-no-host", "https://0.0.0.0:" + port + "/a.png");
    server.redirect("/to-https-elsewhere", "https://192.0.2.1:" + port + "/a.png");
    struct Case {
        std::string url;
        Kind kind;
    };
    // The first four are refused as given, hence an invalid source; the last two begin at the
    // permitted local server and fail at the redirect, hence a failed request.
    const Case refused[] = {
        {"http://192.0.2.1:" + port + "/a.png", Kind::invalidSource},
        {"http://0.0.0.0:" + port + "/a.png", Kind::invalidSource},
        {"https://0.0.0.0:" + port + "/a.png", Kind::invalidSource},
        {"https://[::]:" + port + "/a.png", Kind::invalidSource},
        {base + "/to-plain-elsewhere", Kind::requestFailed},
        {base + "/to-no-host", Kind::requestFailed},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url);
        const auto result = downloader.download(*Foundation::URL::fromString(c.url), token);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.asFailure()->kind(), c.kind);
        EXPECT_EQ(proxy.connections(), 0);
    }
    // The transfer itself is expected to fail; the evidence is the proxy's count, which was 0
    // after every earlier download and is now 1.
    EXPECT_TRUE(downloader.download(*Foundation::URL::fromString(base + "/to-https-elsewhere"), token).isFailure());
    EXPECT_EQ(proxy.connections(), 1);
}

}  // namespace
}  // namespace ImageCache
