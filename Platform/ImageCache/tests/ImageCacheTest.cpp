#include "ImageCache/ImageCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageCache/Testing/MainLoop.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/MachineFeatures.h"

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
// (written or read) until the rest is under the low-water mark (three quarters of the limit), on a
// store past the limit and when a cache is made.
TEST_F(ImageCacheTest, TheDiskStoreDropsOldEntriesThenTheLeastRecentlyUsed) {
    namespace fs = std::filesystem;
    const std::vector<std::uint8_t> kilobyte(1024, 7);
    ImageCache::Options options{.diskSizeLimit = 4 * 1024, .diskMaximumAge = std::chrono::hours(24)};
    ImageCache cache("test", options);
    const auto now = fs::file_time_type::clock::now();
    for (const std::string key : {"a", "b", "c", "d"}) ASSERT_TRUE(cache.storeToDisk(kilobyte, key));
    fs::last_write_time(cache.diskPath("a"), now - std::chrono::hours(4));
    fs::last_write_time(cache.diskPath("b"), now - std::chrono::hours(3));
    fs::last_write_time(cache.diskPath("c"), now - std::chrono::hours(2));
    fs::last_write_time(cache.diskPath("d"), now - std::chrono::hours(1));
    ASSERT_TRUE(cache.retrieveDataInDiskCache("a"));  // a read makes "a" the most recent
    ASSERT_TRUE(cache.storeToDisk(kilobyte, "e"));    // 5 KB: past the limit, down to 3 KB
    EXPECT_TRUE(cache.isCached("a"));
    EXPECT_FALSE(cache.isCached("b"));
    EXPECT_FALSE(cache.isCached("c"));
    EXPECT_TRUE(cache.isCached("d"));
    EXPECT_TRUE(cache.isCached("e"));
    ASSERT_TRUE(cache.storeToDisk(kilobyte, "f"));  // 4 KB: at the limit, no trim
    EXPECT_TRUE(cache.isCached("d"));
    ASSERT_TRUE(cache.storeToDisk(kilobyte, "a"));  // a replaced entry counts once
    EXPECT_TRUE(cache.isCached("d"));

    fs::last_write_time(cache.diskPath("d"), now - std::chrono::hours(25));
    fs::last_write_time(cache.diskPath("e"), now + std::chrono::hours(48));  // a clock set back
    ImageCache reopened("test", options);
    EXPECT_TRUE(reopened.isCached("a"));
    EXPECT_FALSE(reopened.isCached("d"));
    EXPECT_FALSE(reopened.isCached("e"));
    EXPECT_EQ(reopened.trimDiskCache(), 2048u);
}

// The store only ever removes the files it writes. Its folder a link to a folder of the user's
// other files, or to the app group's folder (a preferences file among them): with entries past every
// bound, damaged entries, a trim, a reopening, a clearing, nothing but the store's own entries
// changes there. Links, folders and files of other names inside stay, and nothing is followed.
TEST_F(ImageCacheTest, TheStoreOnlyEverRemovesItsOwnEntriesThroughALinkedFolder) {
    namespace fs = std::filesystem;
    const fs::path outside = root.path() / "outside-file";
    std::ofstream(outside) << "kept";
    const auto fill = [&](const fs::path& folder) {
        fs::create_directories(folder / "Library/Preferences");
        std::ofstream(folder / "Library/Preferences/group.com.vuriz.plist") << "<plist/>";
        std::ofstream(folder / "notes.txt") << "the user's";
        fs::create_directories(folder / "photos/2025");
        std::ofstream(folder / "photos/2025/a.jpg") << "jpeg";
        fs::create_symlink(outside, folder / "link-to-outside");
        // Old, and named as entries are, but no plain files: never the store's.
        const std::string digest(64, 'a');
        fs::create_directories(folder / digest);
        fs::create_symlink(outside, folder / std::string(64, 'b'));
        std::ofstream(folder / ("." + digest + ".tmp.x.1")) << "not a writer's name";
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            if (!fs::is_symlink(item.symlink_status())) {
                fs::last_write_time(item.path(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
            }
        }
    };
    const auto snapshot = [](const fs::path& folder) {
        std::vector<std::string> items;
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            std::string line = item.path().lexically_relative(folder).string();
            if (item.is_symlink()) {
                line += " -> " + fs::read_symlink(item.path()).string();
            } else if (item.is_regular_file()) {
                std::ifstream in(item.path());
                line += " = " + std::string(std::istreambuf_iterator<char>(in), {});
            }
            items.push_back(line);
        }
        std::ranges::sort(items);
        return items;
    };
    for (const std::string target : {"user-folder", "AppGroups/group.com.vuriz"}) {
        SCOPED_TRACE(target);
        const fs::path folder = root.path() / target;
        fill(folder);
        const auto before = snapshot(folder);
        const fs::path cacheFolder = root.path() / "Library/Caches/ImageCache" / "linked";
        fs::create_directories(cacheFolder.parent_path());
        fs::create_symlink(folder, cacheFolder);
        {
            ImageCache cache("linked", {.diskSizeLimit = 2 * 1024, .diskMaximumAge = std::chrono::hours(1)});
            const std::vector<std::uint8_t> kilobyte(1024, 1);
            for (int i = 0; i < 6; ++i) ASSERT_TRUE(cache.storeToDisk(kilobyte, "k" + std::to_string(i)));
            EXPECT_TRUE(cache.isCached("k5")) << "the linked folder is used";
            cache.storeFailure("broken");
            cache.removeImage("k5");
            cache.trimDiskCache();
            EXPECT_FALSE(cache.retrieveDataInDiskCache(std::string(64, 'a')));
        }
        {
            ImageCache reopened("linked", {.diskSizeLimit = 1, .diskMaximumAge = std::chrono::seconds(0)});
            reopened.clearDiskCache();
        }
        EXPECT_EQ(snapshot(folder), before);
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
        fs::remove(cacheFolder);
    }
}

// A folder link the store cannot use safely (to a folder others may write, or to no folder at all)
// leaves the run without a disk store: nothing is written or removed there, the memory store works.
TEST_F(ImageCacheTest, AFolderLinkThatCannotBeUsedSafelyLeavesTheRunWithoutADisk) {
    namespace fs = std::filesystem;
    const fs::path shared = root.path() / "shared";
    fs::create_directories(shared);
    std::ofstream(shared / std::string(64, 'c')) << "someone else's";
    fs::permissions(shared, fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);
    const fs::path cacheFolder = root.path() / "Library/Caches/ImageCache/linked";
    fs::create_directories(cacheFolder.parent_path());
    for (const fs::path& target : {shared, root.path() / "missing", root.path() / "outside-file"}) {
        SCOPED_TRACE(target.string());
        if (target.filename() == "outside-file") std::ofstream(target) << "a file";
        fs::create_symlink(target, cacheFolder);
        ImageCache cache("linked", {.diskSizeLimit = 1});
        EXPECT_FALSE(cache.storeToDisk(std::vector<std::uint8_t>{1, 2, 3}, "k"));
        cache.clearDiskCache();
        cache.storeInMemory(imageOf(2), "k");
        EXPECT_EQ(cache.imageCachedType("k"), CacheType::memory);
        fs::remove(cacheFolder);
    }
    EXPECT_TRUE(fs::exists(shared / std::string(64, 'c')));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(root.path() / "missing"));
}

// Root caching on another user's data follows that user's link for the store's folder only into a
// folder of that user's, never into one of root's.
TEST_F(ImageCacheTest, RootFollowsTheUsersFolderLinkOnlyIntoTheUsersFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders and links of another user need root";
    namespace fs = std::filesystem;
    constexpr uid_t kOwner = 4242;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwner})) GTEST_SKIP() << *missing;
    TestSupport::AccountTable accounts;  // the user's folders may be made under umask 002
    accounts.addUserWithPrivateGroup("owner", kOwner, kOwner);
    const fs::path cacheFolder = root.path() / "Library/Caches/ImageCache/linked";
    fs::create_directories(cacheFolder.parent_path());
    for (fs::path folder = cacheFolder.parent_path(); folder != root.path().parent_path();
         folder = folder.parent_path()) {
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kOwner), 0);
    }
    for (const uid_t targetOwner : {uid_t{0}, kOwner}) {
        SCOPED_TRACE(targetOwner);
        const TestSupport::TemporaryFolder target;
        ASSERT_EQ(::chown(target.pathString().c_str(), targetOwner, targetOwner), 0);
        fs::create_symlink(target.path(), cacheFolder);
        ASSERT_EQ(::lchown(cacheFolder.c_str(), kOwner, kOwner), 0);
        ImageCache cache("linked");
        EXPECT_EQ(cache.storeToDisk(std::vector<std::uint8_t>{1, 2, 3}, "k"), targetOwner == kOwner);
        EXPECT_EQ(fs::is_empty(target.path()), targetOwner != kOwner);
        fs::remove(cacheFolder);
    }
}

// The store's folder and those above it up to the system root are held to the terms of a linked
// one: where one of them may be written by others (or is another user's), what is in the store could
// be theirs, so the run goes without a disk; nothing is read, written or removed there.
TEST_F(ImageCacheTest, AFolderOthersMayWriteLeavesTheRunWithoutADisk) {
    namespace fs = std::filesystem;
    const fs::path store = root.path() / "Library/Caches/ImageCache/open";
    for (const fs::path& shared : {root.path() / "Library/Caches", store}) {
        SCOPED_TRACE(shared.string());
        fs::create_directories(store);
        std::ofstream(ImageCache("open").diskPath("k")) << "someone else's";
        ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
        {
            ImageCache cache("open", {.diskSizeLimit = 1});
            EXPECT_FALSE(cache.retrieveDataInDiskCache("k"));
            EXPECT_EQ(cache.imageCachedType("k"), CacheType::none);
            EXPECT_FALSE(cache.storeToDisk(std::vector<std::uint8_t>{1, 2, 3}, "other"));
            cache.clearDiskCache();
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(store), fs::directory_iterator()), 1);
        ASSERT_EQ(::chmod(shared.c_str(), 0700), 0);
        EXPECT_TRUE(ImageCache("open").retrieveDataInDiskCache("k"));  // the user's own again
        fs::remove_all(store);
    }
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
