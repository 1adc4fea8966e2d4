/*
 * Tests helpers for the screen size class, device idiom, detection of a unit test run, URLs and
 * cache folders. Scoped objects replace the screen bounds, the idiom or an environment variable
 * until their block ends, and the file tests work inside a temporary system root. Most file
 * helpers take an optional URL and treat a missing one as nothing to do.
 */
#include "VurizFoundation/DeviceUtilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "UIKit/UIDevice.h"

namespace {

namespace fs = std::filesystem;
using namespace VurizFoundation;
using UIDeviceExt::DeviceSize;

TEST(DeviceSize, Thresholds) {
    struct Case {
        double height;
        DeviceSize expected;
    };
    // Heights from 0 to 667 are small and from 668 to 896 medium. Whatever lies outside both
    // ranges is large, including 667.5 in the gap between them and -1.
    const Case cases[] = {
        {0, DeviceSize::small},     {568, DeviceSize::small},  {667, DeviceSize::small},
        {667.5, DeviceSize::large}, {668, DeviceSize::medium}, {896, DeviceSize::medium},
        {897, DeviceSize::large},   {1366, DeviceSize::large}, {-1, DeviceSize::large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(UIDeviceExt::deviceSize(c.height), c.expected);
        EXPECT_EQ(UIDeviceExt::isSmallScreen(c.height), c.expected == DeviceSize::small);
        // Sets the screen to the same height, so the overloads without an argument must agree with
        // those given it.
        UIKit::ScopedMainScreenBounds screen(CoreGraphics::CGRect(0, 0, 375, c.height));
        EXPECT_EQ(UIDeviceExt::deviceSize(), c.expected);
        EXPECT_EQ(UIDeviceExt::isSmallScreen(), c.expected == DeviceSize::small);
    }
    EXPECT_LT(DeviceSize::small, DeviceSize::medium);
    EXPECT_LT(DeviceSize::medium, DeviceSize::large);
    EXPECT_EQ(std::size(UIDeviceExt::allDeviceSizes), 3u);
}

TEST(UIDeviceExt, IdiomAndModel) {
    EXPECT_TRUE(UIDeviceExt::isPhone());
    EXPECT_FALSE(UIDeviceExt::isPad());
    {
        UIKit::ScopedUserInterfaceIdiom pad(UIKit::UIUserInterfaceIdiom::pad);
        EXPECT_TRUE(UIDeviceExt::isPad());
        EXPECT_FALSE(UIDeviceExt::isPhone());
    }
    EXPECT_FALSE(UIDeviceExt::modelIdentifier().empty());
    // Equal addresses show that both calls return a reference to the same stored string.
    EXPECT_EQ(&UIDeviceExt::modelIdentifier(), &UIDeviceExt::modelIdentifier());
}

TEST(UnitTestGuard, ReadsTheVariableOnEveryCall) {
    const std::string name(UnitTestGuard::environmentVariable);
    {
        Foundation::ScopedEnvironmentVariable unset(name, std::nullopt);
        EXPECT_FALSE(UnitTestGuard::isRunningUnitTests());
        bool evaluated = false;
        // The message is passed as a function, so it is not built when no test run is detected.
        UnitTestGuard::failIfRunningUnitTests([&] {
            evaluated = true;
            return std::string("x");
        });
        EXPECT_FALSE(evaluated);
        // Being set is what counts, not the value: an empty variable already marks a test run.
        // This object is destroyed before the one above, so the changes are undone in reverse
        // order.
        Foundation::ScopedEnvironmentVariable empty(name, "");
        EXPECT_TRUE(UnitTestGuard::isRunningUnitTests());
    }
}

TEST(UnitTestGuardDeathTest, FailsUnderTheTestRunner) {
    Foundation::ScopedEnvironmentVariable set(std::string(UnitTestGuard::environmentVariable), "/tmp/config");
    EXPECT_DEATH(UnitTestGuard::failIfRunningUnitTests([] { return std::string("not in tests"); }),
                 "Fatal error: not in tests");
}

TEST(URLExt, OptionalString) {
    EXPECT_EQ(URLExt::URL(std::nullopt), std::nullopt);
    EXPECT_EQ(URLExt::URL(std::string()), std::nullopt);
    EXPECT_EQ(URLExt::URL(std::string("has space")), std::nullopt);
    // Asserted first because the next line dereferences the result.
    ASSERT_TRUE(URLExt::URL(std::string("https://example.com/a")));
    EXPECT_EQ(URLExt::URL(std::string("https://example.com/a"))->absoluteString(), "https://example.com/a");
}

class FileManagerExtTest : public ::testing::Test {
protected:
    Foundation::URL url(const fs::path& path) const { return Foundation::URL::fileURLWithPath(path.string()); }
    // The temporary stream closes at the end of the statement, so the file is on disk when touch
    // returns.
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

    // Must stay above root_, whose initializer reads its path.
    TestSupport::TemporarySystemRoot systemRoot_;
    const fs::path root_ = systemRoot_.path();
};

TEST_F(FileManagerExtTest, CachesDirectoryIsUnderTheSystemRoot) {
    const auto caches = FileManagerExt::cachesDirectoryURL();
    ASSERT_TRUE(caches);
    EXPECT_EQ(caches->path(), (root_ / "Library/Caches").string());
}

// A caches folder others may write is none of the user's.
TEST_F(FileManagerExtTest, ACachesFolderOthersMayWriteIsNone) {
    fs::create_directories(root_ / "Library/Caches");
    fs::permissions(root_ / "Library/Caches", fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(FileManagerExt::cachesDirectoryURL());
    // Taking the permission away makes the folder acceptable again, so the check is made on each
    // call and not remembered.
    fs::permissions(root_ / "Library/Caches", fs::perms::others_write, fs::perm_options::remove);
    EXPECT_TRUE(FileManagerExt::cachesDirectoryURL());
}

TEST_F(FileManagerExtTest, DirectoryNamedCreatesOnceAndRefusesEscapingNames) {
    const auto base = url(root_);
    const auto first = FileManagerExt::directory("images", base, false);
    const auto second = FileManagerExt::directory("images", base, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(fs::is_directory(root_ / "images"));
    EXPECT_EQ(FileManagerExt::directory("images", std::nullopt, true), std::nullopt);
    // A name must be a single path component: empty, "." and "..", and names with a slash are
    // refused before they could lead out of the base folder.
    for (const char* name : {"", ".", "..", "../x", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileManagerExt::directory(name, base, true), std::nullopt);
    }
    touch(root_ / "plain");
    // The base is a plain file, so no folder can be made in it; the result is then the base URL
    // itself, not nullopt.
    EXPECT_EQ(FileManagerExt::directory("sub", url(root_ / "plain"), true), url(root_ / "plain"));
}

TEST_F(FileManagerExtTest, RemoveContentsCases) {
    // A folder with items keeps the folder.
    fs::create_directories(root_ / "full/nested/deeper");
    touch(root_ / "full/a");
    touch(root_ / "full/nested/b");
    // Only the contents go while there are some. As an empty folder is itself removed, a second
    // call on this one would delete it.
    FileManagerExt::removeContents(url(root_ / "full"));
    EXPECT_TRUE(fs::is_directory(root_ / "full"));
    EXPECT_TRUE(fs::is_empty(root_ / "full"));

    // An empty folder is removed.
    fs::create_directories(root_ / "empty");
    FileManagerExt::removeContents(url(root_ / "empty"));
    EXPECT_FALSE(fs::exists(root_ / "empty"));

    // A plain file is removed.
    touch(root_ / "file");
    FileManagerExt::removeContents(url(root_ / "file"));
    EXPECT_FALSE(fs::exists(root_ / "file"));

    // Nothing there, or no URL: nothing happens.
    FileManagerExt::removeContents(url(root_ / "missing"));
    FileManagerExt::removeContents(std::nullopt);
}

TEST_F(FileManagerExtTest, RemoveContentsNeverFollowsLinks) {
    fs::create_directories(root_ / "outside");
    touch(root_ / "outside/keep");
    fs::create_directories(root_ / "cache");
    touch(root_ / "cache/item");
    fs::create_directory_symlink(root_ / "outside", root_ / "cache/link");
    FileManagerExt::removeContents(url(root_ / "cache"));
    EXPECT_TRUE(fs::exists(root_ / "outside/keep"));
    // Uses symlink_status because plain exists follows the link and would report on its target
    // instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "cache/link")));

    fs::create_directory_symlink(root_ / "outside", root_ / "alias");
    // Here the URL itself names a link: the link is deleted and the folder behind it keeps its
    // file.
    FileManagerExt::removeContents(url(root_ / "alias"));
    EXPECT_TRUE(fs::exists(root_ / "outside/keep"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "alias")));
}

TEST_F(FileManagerExtTest, FileExistsAndRemoveItemIfExists) {
    touch(root_ / "f");
    EXPECT_TRUE(URLExt::fileExists(url(root_ / "f")));
    EXPECT_TRUE(URLExt::fileExists(url(root_)));
    FileManagerExt::removeItemIfExists(url(root_ / "f"));
    EXPECT_FALSE(URLExt::fileExists(url(root_ / "f")));
    // Removing a file that is already gone is accepted silently.
    FileManagerExt::removeItemIfExists(url(root_ / "f"));
    // These two calls only show that a folder and a missing URL are both accepted; no result is
    // checked.
    FileManagerExt::excludeFromBackup(url(root_));
    FileManagerExt::excludeFromBackup(std::nullopt);
}

}  // namespace
