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

TEST_F(ImageCacheTest, NamesThatWouldLeaveTheCachesFolderAreReplaced) {
    EXPECT_EQ(ImageCache::defaultDiskDirectory("../x").filename(), "default");
    EXPECT_EQ(ImageCache::defaultDiskDirectory("..").filename(), "default");
}

}  // namespace
}  // namespace ImageCache
