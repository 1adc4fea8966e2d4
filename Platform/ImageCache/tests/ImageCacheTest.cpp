#include "ImageCache/ImageCache.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "ImageCache/Testing/MainLoop.h"

namespace ImageCache {
namespace {

UIKit::UIImage imageOf(int side) { return UIKit::UIImage(UIKit::UIImagePixels::transparent(side, side), 1); }

class ImageCacheTest : public ::testing::Test {
protected:
    Testing::TemporarySystemRoot root;
};

TEST_F(ImageCacheTest, MemoryEntriesAreKeyedByKeyAndProcessor) {
    ImageCache cache("test");
    const auto image = imageOf(2);
    cache.storeInMemory(image, "https://a/x.png", "p1");
    EXPECT_TRUE(cache.retrieveImageInMemoryCache("https://a/x.png", "p1")->isIdentical(image));
    EXPECT_FALSE(cache.retrieveImageInMemoryCache("https://a/x.png"));
    EXPECT_FALSE(cache.retrieveImageInMemoryCache("https://a/x.png", "p2"));
    EXPECT_EQ(cache.imageCachedType("https://a/x.png", "p1"), CacheType::memory);
    cache.clearMemoryCache();
    EXPECT_EQ(cache.imageCachedType("https://a/x.png", "p1"), CacheType::none);
}

TEST_F(ImageCacheTest, DiskEntriesLiveUnderTheCachesFolderWithHashedNames) {
    ImageCache cache("test");
    EXPECT_EQ(cache.diskDirectory(), root.path() / "Library/Caches/ImageCache/test");
    const std::string key = "https://a/../../etc/passwd";
    ASSERT_TRUE(cache.storeToDisk(std::vector<std::uint8_t>{1, 2, 3}, key));
    EXPECT_EQ(cache.imageCachedType(key), CacheType::disk);
    EXPECT_EQ(cache.retrieveDataInDiskCache(key), (std::vector<std::uint8_t>{1, 2, 3}));
    const auto path = cache.diskPath(key);
    EXPECT_EQ(path.parent_path(), cache.diskDirectory());
    EXPECT_EQ(path.filename().string().size(), 64u);  // hex SHA-256
    EXPECT_NE(cache.diskPath(key, "p"), path);
    cache.removeImage(key);
    EXPECT_FALSE(cache.isCached(key));
}

TEST_F(ImageCacheTest, MemoryEvictsTheLeastRecentlyUsedPastTheCostLimit) {
    ImageCache cache("test", {.memoryCostLimit = 3 * 10 * 10 * 4});
    cache.storeInMemory(imageOf(10), "a");
    cache.storeInMemory(imageOf(10), "b");
    cache.storeInMemory(imageOf(10), "c");
    ASSERT_TRUE(cache.retrieveImageInMemoryCache("a"));  // a becomes the most recent
    cache.storeInMemory(imageOf(10), "d");
    EXPECT_TRUE(cache.retrieveImageInMemoryCache("a"));
    EXPECT_FALSE(cache.retrieveImageInMemoryCache("b"));
    EXPECT_TRUE(cache.retrieveImageInMemoryCache("d"));
}

// A process killed while it wrote an entry left its temporary file; the next cache of the folder
// removes it (its writer's process id names no process any more) and keeps the entries.
TEST_F(ImageCacheTest, TemporaryFilesOfAKilledWriterAreRemovedWhenACacheIsMade) {
    std::filesystem::path temporary;
    {
        ImageCache cache("test");
        ASSERT_TRUE(cache.storeToDisk(std::vector<std::uint8_t>{1, 2, 3}, "kept"));
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::raise(SIGKILL);
            ::_exit(0);
        }
        ASSERT_GT(writer, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        temporary = cache.diskDirectory() /
                    ("." + cache.diskPath("lost").filename().string() + ".tmp." + std::to_string(writer) + ".0");
        std::ofstream(temporary) << "half an entry";
    }
    ImageCache reopened("test");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(reopened.retrieveDataInDiskCache("kept"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The disk store keeps to its bounds: entries unused past the age go, then the least recently used
// (written or read) until the rest fits, on a store past the limit and when a cache is made.
TEST_F(ImageCacheTest, TheDiskStoreDropsOldEntriesThenTheLeastRecentlyUsed) {
    namespace fs = std::filesystem;
    const std::vector<std::uint8_t> kilobyte(1024, 7);
    ImageCache::Options options{.diskSizeLimit = 3 * 1024, .diskMaximumAge = std::chrono::hours(24)};
    ImageCache cache("test", options);
    const auto now = fs::file_time_type::clock::now();
    for (const std::string key : {"a", "b", "c"}) ASSERT_TRUE(cache.storeToDisk(kilobyte, key));
    fs::last_write_time(cache.diskPath("a"), now - std::chrono::hours(3));
    fs::last_write_time(cache.diskPath("b"), now - std::chrono::hours(2));
    fs::last_write_time(cache.diskPath("c"), now - std::chrono::hours(1));
    ASSERT_TRUE(cache.retrieveDataInDiskCache("a"));  // a read makes "a" the most recent
    ASSERT_TRUE(cache.storeToDisk(kilobyte, "d"));    // 4 KB: past the limit
    EXPECT_TRUE(cache.isCached("a"));
    EXPECT_FALSE(cache.isCached("b"));
    EXPECT_TRUE(cache.isCached("c"));
    EXPECT_TRUE(cache.isCached("d"));

    fs::last_write_time(cache.diskPath("c"), now - std::chrono::hours(25));
    fs::last_write_time(cache.diskPath("d"), now + std::chrono::hours(48));  // a clock set back
    ImageCache reopened("test", options);
    EXPECT_TRUE(reopened.isCached("a"));
    EXPECT_FALSE(reopened.isCached("c"));
    EXPECT_FALSE(reopened.isCached("d"));
    EXPECT_EQ(reopened.trimDiskCache(), 1024u);
}

TEST_F(ImageCacheTest, AnEntryLargerThanTheBoundIsNeitherWrittenNorRead) {
    ImageCache cache("test", {.maximumDiskEntryBytes = 4});
    EXPECT_FALSE(cache.storeToDisk(std::vector<std::uint8_t>(5, 1), "big"));
    EXPECT_TRUE(cache.storeToDisk(std::vector<std::uint8_t>(4, 1), "small"));
    std::filesystem::resize_file(cache.diskPath("small"), 5);
    EXPECT_FALSE(cache.retrieveDataInDiskCache("small"));
    EXPECT_FALSE(std::filesystem::exists(cache.diskPath("small")));
}

TEST_F(ImageCacheTest, NamesThatWouldLeaveTheCachesFolderAreReplaced) {
    EXPECT_EQ(ImageCache::defaultDiskDirectory("../x").filename(), "default");
    EXPECT_EQ(ImageCache::defaultDiskDirectory("..").filename(), "default");
}

}  // namespace
}  // namespace ImageCache
