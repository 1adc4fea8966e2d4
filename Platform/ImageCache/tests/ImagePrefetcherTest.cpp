/*
 * Checks how a prefetch run sorts its URLs into skipped, failed and completed, and that its
 * completion runs exactly once. A helper starts a run, turns the main loop until the completion
 * has been counted, then drains the work queue. Successive runs in a test meet only in the cache,
 * so clearing its memory between them separates what a disk entry does from what a memory entry
 * does.
 */
#include "ImageCache/ImagePrefetcher.h"

#include "support/LoadingFixture.h"

namespace ImageCache {
namespace {

using ImageCacheTestSupport::LoadingFixture;
using Testing::runMainUntil;

struct Counts {
    int calls = 0;
    std::size_t skipped = 0, failed = 0, completed = 0;
};

class ImagePrefetcherTest : public LoadingFixture {
protected:
    Counts prefetch(const std::vector<Foundation::URL>& urls, LoadOptions options = {}) {
        Counts counts;
        auto prefetcher =
            ImagePrefetcher::make(urls, std::move(options), [&](const auto& s, const auto& f, const auto& c) {
                ++counts.calls;
                counts.skipped = s.size();
                counts.failed = f.size();
                counts.completed = c.size();
            });
        prefetcher->start();
        prefetcher.reset();  // it keeps itself alive
        EXPECT_TRUE(runMainUntil([&] { return counts.calls > 0; }));
        // Gives a second completion the chance to arrive before the counts are returned; without
        // this, calls would be read straight after the first one.
        scope.queue().runUntilIdle();
        return counts;
    }
};

TEST_F(ImagePrefetcherTest, AnEmptyListStillCompletesOnce) {
    const Counts counts = prefetch({});
    // With nothing to load, no finished load can trigger the completion, so the run itself has to
    // report its three empty lists.
    EXPECT_EQ(counts.calls, 1);
    EXPECT_EQ(counts.skipped + counts.failed + counts.completed, 0u);
}

TEST_F(ImagePrefetcherTest, SortsResourcesIntoSkippedFailedAndCompleted) {
    const Counts first = prefetch({server.url("/photo.png"), server.url("/missing.png")});
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.completed, 1u);
    EXPECT_EQ(first.failed, 1u);
    EXPECT_EQ(first.skipped, 0u);

    manager->cache()->clearMemoryCache();  // the disk entry still counts as cached
    const Counts second = prefetch({server.url("/photo.png"), server.url("/other.png")});
    // The photo is skipped because of the first run's disk entry, while the other picture is new
    // and loads; the photo's hit count therefore stays at 1.
    EXPECT_EQ(second.skipped, 1u);
    EXPECT_EQ(second.completed, 1u);
    EXPECT_EQ(server.hits("/photo.png"), 1);
}

TEST_F(ImagePrefetcherTest, TheMemoryOptionLoadsDiskEntriesIntoMemory) {
    const Foundation::URL photo = server.url("/photo.png");
    ASSERT_EQ(prefetch({photo}).completed, 1u);
    manager->cache()->clearMemoryCache();

    // The cache is in the same state as when the photo was skipped in the test above: on disk, not
    // in memory. With this option a disk entry alone is not enough, so the photo is loaded and
    // counts as completed.
    const Counts counts = prefetch({photo}, {LoadOption::alsoPrefetchToMemory()});
    EXPECT_EQ(counts.completed, 1u);
    EXPECT_EQ(counts.skipped, 0u);
    EXPECT_TRUE(manager->cache()->retrieveImageInMemoryCache(photo.absoluteString()));
    EXPECT_EQ(server.hits("/photo.png"), 1);  // read from disk, not downloaded again

    EXPECT_EQ(prefetch({photo}, {LoadOption::alsoPrefetchToMemory()}).skipped, 1u);  // now in memory
}

TEST_F(ImagePrefetcherTest, StopCountsWhatIsLeftAsFailed) {
    Counts counts;
    auto prefetcher = ImagePrefetcher::make({server.url("/photo.png"), server.url("/other.png")}, {},
                                            [&](const auto& s, const auto& f, const auto& c) {
                                                ++counts.calls;
                                                counts.skipped = s.size();
                                                counts.failed = f.size();
                                                counts.completed = c.size();
                                            });
    // One load at a time keeps the second URL waiting when stop follows start directly, so at
    // least that one must end as failed.
    prefetcher->maximumConcurrentLoads = 1;
    prefetcher->start();
    prefetcher->stop();
    prefetcher->stop();
    ASSERT_TRUE(runMainUntil([&] { return counts.calls > 0; }));
    scope.queue().runUntilIdle();
    EXPECT_EQ(counts.calls, 1);
    // The first load may be cut or may still finish: 2 failed and 0 completed, or 1 and 1. The sum
    // is 2 either way, so no URL is lost or counted twice.
    EXPECT_EQ(counts.failed + counts.completed, 2u);
    EXPECT_GE(counts.failed, 1u);
}

}  // namespace
}  // namespace ImageCache
