#include "ImageCache/ImageDownloader.h"

#include <gtest/gtest.h>

#include "ImageCache/Testing/LoopbackServer.h"

namespace ImageCache {
namespace {

using Kind = ImageCacheError::Kind;

class ImageDownloaderTest : public ::testing::Test {
protected:
    Testing::LoopbackServer server;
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
    server.serve("/busy", std::vector<std::uint8_t>(5000, 'x'), "text/html", 503);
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
    source.cancel();
    const auto result = downloader.download(server.url("/a.png"), source.token());
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.asFailure()->kind(), Kind::cancelled);
    EXPECT_EQ(server.hits("/a.png"), 0);
}

}  // namespace
}  // namespace ImageCache
