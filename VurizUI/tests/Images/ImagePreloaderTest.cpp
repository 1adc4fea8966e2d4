/*
 * Runs the preloader and the image manager retriever against a local test server and a test cache.
 * The preloader is judged from outside: by its single summary line in the log, by its completion
 * call and by the number of requests the server saw. The shared helper starts a preload, pumps the
 * main queue until the completion arrives and hands back the logged lines. Tests that need a
 * cached image store it before the preload starts.
 */
#include "VurizUI/Images/ImagePreloader.h"

#include "support/CapturedLog.hpp"
#include "support/ImageFixture.hpp"

namespace VurizUI {
namespace {

using ImageCache::Testing::runMainUntil;

// Two images are registered with the server. A path that isn't registered, such as /missing.png,
// serves as the failing download.
class ImagePreloaderTest : public VurizUITest::ImageFixture {
protected:
    ImagePreloaderTest() {
        server.serve("/a.png", ImageCache::Testing::makePNG(4, 4), "image/png");
        server.serve("/b.png", ImageCache::Testing::makePNG(5, 5), "image/png");
    }
    VurizUITest::CapturedLog log{scope};

    // Preloads and returns the summary lines logged; checks the completion ran exactly once.
    std::vector<std::string> preload(const std::vector<std::optional<Foundation::URL>>& urls) {
        int calls = 0;
        ImagePreloader::preloadImages(urls, [&] { ++calls; });
        EXPECT_TRUE(runMainUntil([&] { return calls > 0; }));
        // The wait ends at the first completion call. Draining the queue afterwards gives a wrong
        // second call the chance to run and be counted. The checks here are EXPECT and not ASSERT,
        // because ASSERT can't be used in a function that returns a value.
        scope.queue().runUntilIdle();
        EXPECT_EQ(calls, 1);
        return log.linesContaining("Preloaded ");
    }
};

// Absent entries aren't counted as skipped; that count is for images found in the cache.
TEST_F(ImagePreloaderTest, AnEmptyOrAllAbsentListStillLogsAndCompletes) {
    const auto lines = preload({std::nullopt, std::nullopt});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Preloaded 0 images; skipped: 0, failed: 0"), std::string::npos) << lines[0];
}

TEST_F(ImagePreloaderTest, DuplicatesAreFetchedOnce) {
    const auto a = server.url("/a.png");
    // Four entries come down to one download: the absent one is dropped and the repeats of a are
    // merged without counting as skipped.
    const auto lines = preload({a, std::nullopt, a, a});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Preloaded 1 images; skipped: 0, failed: 0"), std::string::npos) << lines[0];
    EXPECT_EQ(server.hits("/a.png"), 1);
    EXPECT_TRUE(manager->cache()->isCached(a.absoluteString()));
}

TEST_F(ImagePreloaderTest, CountsSkippedAndFailedImages) {
    // Stored under the address alone, the key the preloader looks up, so a is skipped without a
    // request. Of the other two, b loads and the third fails, which gives one of each outcome.
    manager->cache()->storeInMemory(UIKit::UIImage(UIKit::UIImagePixels::transparent(1, 1), 1),
                                    server.url("/a.png").absoluteString());
    const auto lines = preload({server.url("/a.png"), server.url("/b.png"), server.url("/missing.png")});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Preloaded 1 images; skipped: 1, failed: 1"), std::string::npos) << lines[0];
    EXPECT_EQ(server.hits("/a.png"), 0);
}

TEST(ImagePreloaderLine, WritesTheCountsInPlainDecimal) {
    EXPECT_EQ(ImagePreloader::summaryLine(3, 1, 0), "Preloaded 3 images; skipped: 1, failed: 0");
    // The four-digit count guards against a grouping separator being written into the number.
    EXPECT_EQ(ImagePreloader::summaryLine(1000, 0, 12), "Preloaded 1000 images; skipped: 0, failed: 12");
}

class ImageManagerRetrieverTest : public VurizUITest::ImageFixture {};

TEST_F(ImageManagerRetrieverTest, ReturnsCachedImagesWithoutDownloadAndThrowsTheCacheError) {
    const UIKit::UIImage cached(UIKit::UIImagePixels::transparent(2, 2), 1);
    manager->cache()->storeInMemory(cached, server.url("/cached.png").absoluteString());
    ImageManagerRetriever retriever;
    std::vector<Foundation::Result<UIKit::UIImage, ImageCache::ImageCacheError>> results;
    retriever.retrieveImage(server.url("/cached.png"), [&](const auto& r) { results.push_back(r); });
    retriever.retrieveImage(server.url("/missing.png"), [&](const auto& r) { results.push_back(r); });
    // Both answers are collected through a reference to the local vector, so the test waits for
    // the two of them. The cached image needs no download and is expected first, which the indexes
    // below rely on.
    ASSERT_TRUE(runMainUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[0].asSuccess()->isIdentical(cached));
    EXPECT_EQ(server.hits("/cached.png"), 0);
    EXPECT_EQ(results[1].asFailure()->kind(), ImageCache::ImageCacheError::Kind::badStatus);
}

}  // namespace
}  // namespace VurizUI
