#include "Foundation/FileManager.h"

#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace Foundation {
namespace {


TEST(FileManager, SystemRootComesFromTheEnvironment) {
    {
        const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", "/tmp/somewhere/");
        EXPECT_EQ(FileManager::defaultManager().systemRoot(), "/tmp/somewhere");
    }
    const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", std::nullopt);
    const ScopedEnvironmentVariable home("HOME", "/home/someone");
    EXPECT_EQ(FileManager::defaultManager().systemRoot(), "/home/someone/.local/share/vuriz");
}

TEST(FileManager, ContainerLivesUnderAppGroups) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const auto container = FileManager::defaultManager().containerURL("group.com.example.vuriz");
    ASSERT_TRUE(container);
    EXPECT_EQ(container->path(), root.pathString() + "/AppGroups/group.com.example.vuriz");
    EXPECT_TRUE(container->hasDirectoryPath());
    EXPECT_TRUE(FileManager::defaultManager().isDirectory(container->path()));
}

TEST(FileManager, RefusesIdentifiersThatLeaveTheRoot) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const std::string_view refused[] = {"", ".", "..", "../x", "a/b", "/abs", "a/../../b", std::string_view("a\0b", 3)};
    for (const auto identifier : refused) {
        SCOPED_TRACE(std::string(identifier));
        EXPECT_FALSE(FileManager::isValidAppGroupIdentifier(identifier));
        EXPECT_EQ(FileManager::defaultManager().containerURL(identifier), std::nullopt);
    }
    EXPECT_TRUE(FileManager::isValidAppGroupIdentifier("group.a..b"));
    EXPECT_FALSE(FileManager::defaultManager().fileExists(root.pathString() + "/x"));
}

TEST(FileManager, ContainerThatCannotBeCreatedIsNone) {
    const TestSupport::TemporaryFolder root;
    root.write("AppGroups/group.blocked", "a file where the folder belongs");
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    EXPECT_EQ(FileManager::defaultManager().containerURL("group.blocked"), std::nullopt);
}

TEST(FileManager, WritesAtomicallyWithPrivateMode) {
    const TestSupport::TemporaryFolder folder;
    const std::string path = folder.pathString() + "/file.bin";
    const FileManager& files = FileManager::defaultManager();
    ASSERT_FALSE(files.writeAtomically("first", path));
    ASSERT_FALSE(files.writeAtomically("second", path));
    EXPECT_EQ(files.contents(path), "second");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(files.writeAtomically("x", folder.pathString() + "/missing/file.bin"));
    EXPECT_EQ(files.contents(folder.pathString() + "/missing/file.bin"), std::nullopt);
}

TEST(FileManager, ReaderNeverSeesAPartialFile) {
    const TestSupport::TemporaryFolder folder;
    const std::string path = folder.pathString() + "/shared.plist";
    const std::string small(4096, 'a');
    const std::string large(256 * 1024, 'b');
    const FileManager& files = FileManager::defaultManager();
    ASSERT_FALSE(files.writeAtomically(small, path));

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto contents = files.contents(path);
            if (!contents || (*contents != small && *contents != large)) torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 300; ++i) ASSERT_FALSE(files.writeAtomically(i % 2 == 0 ? large : small, path));
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace Foundation
