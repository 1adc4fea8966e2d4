#include "Foundation/UserDefaults.h"

#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Foundation {
namespace {


class UserDefaultsTest : public ::testing::Test {
protected:
    static std::shared_ptr<Bundle> makeProgram(const TestSupport::TemporaryFolder& root) {
        root.write("Program/Info.plist",
                   R"(<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.program</string></dict></plist>)");
        return Bundle::atPath(root.pathString() + "/Program");
    }

    TestSupport::TemporaryFolder root;
    ScopedEnvironmentVariable systemRoot{"VURIZ_SYSTEM_ROOT", root.pathString()};
    ScopedMainBundleOverride mainBundle{makeProgram(root)};
};

TEST_F(UserDefaultsTest, StandardStoreLivesUnderLibraryPreferences) {
    const auto standard = UserDefaults::standard();
    EXPECT_EQ(standard->filePath(), root.pathString() + "/Library/Preferences/com.example.program.plist");
    standard->set("k", PlistValue::string("v"));
    EXPECT_TRUE(std::filesystem::exists(standard->filePath()));
    EXPECT_EQ(UserDefaults::standard(), standard);
}

TEST_F(UserDefaultsTest, SuiteLivesInItsAppGroup) {
    const auto suite = UserDefaults::suite("group.com.example");
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->filePath(), root.pathString() + "/AppGroups/group.com.example/Library/Preferences/group.com.example.plist");
    EXPECT_EQ(UserDefaults::suite("group.com.example"), suite);
    EXPECT_NE(UserDefaults::suite("group.com.example.qa"), suite);
}

TEST_F(UserDefaultsTest, SuitesThatCannotBeOpenedAreNull) {
    const std::string_view refused[] = {"", ".", "..", "../escape", "a/b", "NSGlobalDomain", "com.example.program",
                                        std::string_view("a\0b", 3)};
    for (const auto name : refused) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(UserDefaults::suite(name), nullptr);
    }
    root.write("AppGroups/group.blocked", "a file where the folder belongs");
    EXPECT_EQ(UserDefaults::suite("group.blocked"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(root.pathString() + "/escape"));
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossStores) {
    std::string path;
    {
        const auto suite = UserDefaults::suite("group.com.example");
        path = suite->filePath();
        suite->set("flag", PlistValue::boolean(true));
        suite->set("name", PlistValue::string("Zo\xC3\xAB"));
        suite->set("gone", PlistValue::integer(1));
        suite->removeObject("gone");
        suite->set("date", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(1000)));
        suite->set("data", PlistValue::data({1, 2, 3}));
    }
    const auto reopened = UserDefaults::suite("group.com.example");
    EXPECT_EQ(reopened->value<bool>("flag"), true);
    EXPECT_EQ(reopened->stringForKey("name"), "Zo\xC3\xAB");
    EXPECT_EQ(reopened->objectForKey("gone"), std::nullopt);
    EXPECT_EQ(reopened->value<Date>("date"), Date::withTimeIntervalSinceReferenceDate(1000));
    EXPECT_EQ(reopened->dataForKey("data"), (PlistValue::Data{1, 2, 3}));
    EXPECT_EQ(reopened->dictionaryRepresentation().size(), 4u);
    EXPECT_EQ(PropertyListSerialization::read(path).dictionaryValue("flag")->boolValue(), true);
}

TEST_F(UserDefaultsTest, LenientTypedReads) {
    const auto store = UserDefaults::standard();
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        bool asBool;
        std::int64_t asInteger;
        double asDouble;
        std::optional<std::string> asString;
    } cases[] = {
        {"absent", std::nullopt, false, 0, 0, std::nullopt},
        {"true", PlistValue::boolean(true), true, 1, 1, "1"},
        {"false", PlistValue::boolean(false), false, 0, 0, "0"},
        {"integer", PlistValue::integer(42), true, 42, 42, "42"},
        {"zero", PlistValue::integer(0), false, 0, 0, "0"},
        {"real", PlistValue::real(2.5), true, 2, 2.5, "2.5"},
        {"whole_real", PlistValue::real(2.0), true, 2, 2, "2"},
        {"negative_real", PlistValue::real(-2.7), true, -2, -2.7, "-2.7"},
        {"string_yes", PlistValue::string("YES"), true, 0, 0, "YES"},
        {"string_true", PlistValue::string("true"), true, 0, 0, "true"},
        {"string_no", PlistValue::string("no"), false, 0, 0, "no"},
        {"string_one", PlistValue::string("1"), true, 1, 1, "1"},
        {"string_number", PlistValue::string(" 12.75kg"), true, 12, 12.75, " 12.75kg"},
        {"string_word", PlistValue::string("maybe"), false, 0, 0, "maybe"},
        {"data", PlistValue::data({1}), false, 0, 0, std::nullopt},
        {"array", PlistValue::array({PlistValue::integer(1)}), false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->set(c.name, c.stored);
        EXPECT_EQ(store->boolForKey(c.name), c.asBool);
        EXPECT_EQ(store->integerForKey(c.name), c.asInteger);
        EXPECT_DOUBLE_EQ(store->doubleForKey(c.name), c.asDouble);
        EXPECT_EQ(store->stringForKey(c.name), c.asString);
    }
}

TEST_F(UserDefaultsTest, ExactBridgingReads) {
    const auto store = UserDefaults::standard();
    store->set("one", PlistValue::integer(1));
    store->set("two", PlistValue::integer(2));
    store->set("half", PlistValue::real(1.5));
    store->set("text", PlistValue::string("1"));
    store->set("big", PlistValue::integer(std::int64_t{1} << 40));
    EXPECT_EQ(store->value<bool>("one"), true);
    EXPECT_EQ(store->value<bool>("two"), std::nullopt);
    EXPECT_EQ(store->value<int>("half"), std::nullopt);
    EXPECT_EQ(store->value<double>("half"), 1.5);
    EXPECT_EQ(store->value<bool>("text"), std::nullopt);
    EXPECT_EQ(store->value<std::int64_t>("text"), std::nullopt);
    EXPECT_EQ(store->value<int>("big"), std::nullopt);
    EXPECT_EQ(store->value<std::int64_t>("big"), std::int64_t{1} << 40);
    EXPECT_EQ(store->value<std::string>("one"), std::nullopt);
    EXPECT_EQ(store->value<std::string>("missing"), std::nullopt);
}

TEST_F(UserDefaultsTest, ObserversHearTheirKeyUntilReleased) {
    const auto store = UserDefaults::suite("group.com.example");
    std::vector<std::string> first;
    std::vector<std::string> second;
    auto token = store->observe("a", [&](std::string_view key) { first.emplace_back(key); });
    auto other = store->observe("a", [&](std::string_view key) { second.emplace_back(key); });
    store->set("a", PlistValue::integer(1));
    store->set("b", PlistValue::integer(1));
    store->removeObject("a");
    store->removeObject("a");  // already gone: nobody is told
    EXPECT_EQ(first, (std::vector<std::string>{"a", "a"}));
    token.cancel();
    store->set("a", PlistValue::integer(2));
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 3u);
}

TEST_F(UserDefaultsTest, ObserverMayReleaseItsOwnToken) {
    const auto store = UserDefaults::standard();
    int calls = 0;
    ObservationToken token;
    token = store->observe("k", [&](std::string_view) {
        ++calls;
        token.cancel();
    });
    store->set("k", PlistValue::integer(1));
    store->set("k", PlistValue::integer(2));
    EXPECT_EQ(calls, 1);
}

TEST_F(UserDefaultsTest, TokenMayOutliveTheStore) {
    ObservationToken token;
    {
        const auto store = UserDefaults::suite("group.short.lived");
        token = store->observe("k", [](std::string_view) {});
    }
    token.cancel();
    EXPECT_FALSE(token.isActive());
}

TEST_F(UserDefaultsTest, ChangesWrittenByAnotherProgramAreSeenAndAnnounced) {
    const auto store = UserDefaults::suite("group.com.example");
    store->set("shared", PlistValue::string("old"));
    std::vector<std::string> heard;
    auto token = store->observe("shared", [&](std::string_view key) { heard.emplace_back(key); });

    PlistValue::Dictionary written{{"shared", PlistValue::string("new")}, {"added", PlistValue::boolean(true)}};
    PropertyListSerialization::write(PlistValue::dictionary(written), store->filePath(), PropertyListFormat::xml);

    EXPECT_EQ(store->stringForKey("shared"), "new");
    EXPECT_TRUE(store->boolForKey("added"));
    EXPECT_EQ(heard, std::vector<std::string>{"shared"});
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndAFileReader) {
    const auto store = UserDefaults::suite("group.com.example");
    store->set("seed", PlistValue::integer(0));
    std::atomic<bool> done{false};
    std::atomic<int> unreadable{0};
    std::thread reader([&] {
        while (!done.load()) {
            try {
                (void)PropertyListSerialization::read(store->filePath());
            } catch (const PropertyListException&) {
                unreadable.fetch_add(1);
            }
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) store->set("w" + std::to_string(w), PlistValue::integer(i));
        });
    }
    for (auto& writer : writers) writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(unreadable.load(), 0);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(store->integerForKey("w" + std::to_string(w)), 49);
    EXPECT_EQ(PropertyListSerialization::read(store->filePath()).asDictionary()->size(), 5u);
}

}  // namespace
}  // namespace Foundation
