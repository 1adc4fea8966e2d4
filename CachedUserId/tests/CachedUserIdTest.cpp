#include "CachedUserId/CachedUserId.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "Dispatch/Scheduler.h"
#include "TestSupport/HeldDefaultsLock.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace CachedUserId::UserDefaultsExt {
namespace {

using Foundation::PlistValue;
constexpr std::string_view kIdKey = cachedLastSignedInUserIdDefaultsKey;

std::shared_ptr<Foundation::UserDefaults> suite() {
    return Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier());
}
std::shared_ptr<Foundation::UserDefaults> standard() { return Foundation::UserDefaults::standard(); }

// A deadline none of these lookups reaches: nothing else holds the lock.
Foundation::UserDefaults::Deadline soon() {
    return Foundation::UserDefaults::Deadline::after(std::chrono::minutes(1),
                                                     std::make_shared<Dispatch::ManualScheduler>());
}

TEST(CachedUserId, SuiteIdWinsAndTheStandardOneStays) {
    TestSupport::TemporarySystemRoot root;
    suite()->set(kIdKey, PlistValue::string("u1"));
    standard()->set(kIdKey, PlistValue::string("u9"));
    EXPECT_EQ(cachedLastSignedInUserId(soon()), "u1");
    EXPECT_EQ(standard()->stringForKey(kIdKey), "u9");
}

TEST(CachedUserId, StandardIdIsMovedIntoTheSuiteOnce) {
    TestSupport::TemporarySystemRoot root;
    standard()->set(kIdKey, PlistValue::string("u2"));
    EXPECT_EQ(cachedLastSignedInUserId(soon()), "u2");
    EXPECT_EQ(suite()->stringForKey(kIdKey), "u2");
    EXPECT_FALSE(standard()->objectForKey(kIdKey));
    EXPECT_EQ(cachedLastSignedInUserId(soon()), "u2");
}

TEST(CachedUserId, NothingAnywhereGivesNoneAndWritesNothing) {
    TestSupport::TemporarySystemRoot root;
    EXPECT_EQ(cachedLastSignedInUserId(soon()), std::nullopt);
    EXPECT_FALSE(suite()->objectForKey(kIdKey));
}

// A signed-out learner's lookup (no id in either store) finds nothing to move: it writes neither
// store, and takes no lock (no lock file appears).
TEST(CachedUserId, ALookupWithNothingToMoveWritesNothing) {
    TestSupport::TemporarySystemRoot root;
    const std::string suitePath = suite()->filePath();
    const std::string standardPath = standard()->filePath();
    std::filesystem::create_directories(std::filesystem::path(standardPath).parent_path());
    Foundation::PropertyListSerialization::write(
        Foundation::PlistValue::dictionary({{"didMigrateCachedUserIDToAppGroupKey", PlistValue::boolean(true)}}),
        suitePath, Foundation::PropertyListFormat::binary);
    Foundation::PropertyListSerialization::write(
        Foundation::PlistValue::dictionary({{"other", PlistValue::integer(1)}}), standardPath,
        Foundation::PropertyListFormat::binary);
    const auto before = std::filesystem::last_write_time(suitePath);
    const auto standardBefore = std::filesystem::last_write_time(standardPath);

    for (int lookup = 0; lookup < 3; ++lookup) EXPECT_EQ(cachedLastSignedInUserId(soon()), std::nullopt);

    EXPECT_EQ(std::filesystem::last_write_time(suitePath), before);
    EXPECT_EQ(std::filesystem::last_write_time(standardPath), standardBefore);
    for (const std::string& path : {suitePath, standardPath}) {
        const std::filesystem::path file(path);
        EXPECT_FALSE(std::filesystem::exists(file.parent_path() / ("." + file.filename().string() + ".lock"))) << path;
    }
}

TEST(CachedUserId, UnopenableSuiteKeepsTheStandardId) {
    TestSupport::TemporarySystemRoot root;
    // A file where the app groups' folder would go: no suite can be opened.
    std::FILE* file = std::fopen((root.path() / "AppGroups").c_str(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    standard()->set(kIdKey, PlistValue::string("u3"));
    EXPECT_EQ(cachedLastSignedInUserId(soon()), "u3");
    EXPECT_EQ(cachedLastSignedInUserId(soon()), "u3");  // still there: not lost
    setAppGroupCachedLastSignedInUserId("u4");          // nothing to write into
    EXPECT_EQ(standard()->stringForKey(kIdKey), "u3");
}

TEST(CachedUserId, AMoveTheAppGroupCannotStoreKeepsTheStandardId) {
    TestSupport::TemporarySystemRoot root;
    standard()->set(kIdKey, PlistValue::string("u6"));
    // A link in the place of the app group's lock file: every change of the suite fails at once, as
    // when another program holds the lock past a change's wait.
    const std::filesystem::path file = suite()->filePath();
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(root.path() / "nowhere",
                                    file.parent_path() / ("." + file.filename().string() + ".lock"));
    EXPECT_EQ(cachedLastSignedInUserId(soon()), "u6");
    EXPECT_EQ(standard()->stringForKey(kIdKey), "u6");  // still there for a later run to move
}

// Another program holds the app group's lock past the lookup's deadline: the id is returned all
// the same and stays in the standard store for a later run to move; nothing waits.
TEST(CachedUserId, AMoveThatMeetsTheDeadlineKeepsTheStandardId) {
    TestSupport::TemporarySystemRoot root;
    standard()->set(kIdKey, PlistValue::string("u7"));
    const auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    {
        const TestSupport::HeldDefaultsLock other(suite()->filePath());
        ASSERT_TRUE(other.locked());
        EXPECT_EQ(cachedLastSignedInUserId({scheduler->now(), scheduler}), "u7");
    }
    EXPECT_EQ(standard()->stringForKey(kIdKey), "u7");
    EXPECT_FALSE(std::filesystem::exists(suite()->filePath()));  // the app group's file never got it
}

TEST(CachedUserId, SetterStoresAndRemoves) {
    TestSupport::TemporarySystemRoot root;
    setAppGroupCachedLastSignedInUserId("u5");
    EXPECT_EQ(suite()->stringForKey(kIdKey), "u5");
    setAppGroupCachedLastSignedInUserId(std::nullopt);
    EXPECT_FALSE(suite()->objectForKey(kIdKey));
}

}  // namespace
}  // namespace CachedUserId::UserDefaultsExt
