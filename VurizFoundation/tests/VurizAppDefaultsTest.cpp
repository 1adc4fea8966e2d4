/*
 * Exercises a typed layer over property-list defaults. Tests write through typed keys, then read
 * back through the same layer and often from the underlying store too, so that the storage key and
 * the stored type are checked along with the value. The scope of a key picks the store and the
 * name: user values get a prefix with the user id, global ones keep their name in the standard
 * store, and app group ones keep it in the suite's store. The fixture builds the objects under
 * test and passes them the user id and the debug gate as callbacks.
 */
#include "VurizFoundation/VurizAppDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport/TemporarySystemRoot.h"

namespace VurizFoundation {
namespace {

using Foundation::PlistValue;

constexpr const char* suiteName = "group.com.example.settings";

// The order of the entries in codingFields is the order of the keys in the JSON text, which
// CodableValuesRoundTripAsJSONData compares literally.
struct Settings {
    std::string mode;
    std::int64_t count = 0;
    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("mode", &Settings::mode), Foundation::field("count", &Settings::count)};
    }
    friend bool operator==(const Settings&, const Settings&) = default;
};

// A value whose JSON encoding always fails (JSON cannot hold NaN).
struct Unencodable {
    // A finite number such as 1.5 does encode; it takes a NaN in this field to make the encoding
    // fail. FailedEncodingKeepsTheOldValueAndLogs relies on both.
    double value = 0;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("value", &Unencodable::value)}; }
};

class VurizAppDefaultsTest : public ::testing::Test {
protected:
    // Makes a new object on each call; two of them share data through the stores, not through
    // memory. The user id is copied into its callback, whereas the debug callback captures the
    // fixture and loads the flag whenever it is called, so a test can open the gate after
    // construction. The returned object must therefore not be used after the fixture is gone.
    std::shared_ptr<VurizAppDefaults> make(std::optional<std::string> userId,
                                           std::optional<std::string> suite = suiteName) {
        return std::make_shared<VurizAppDefaults>([userId] { return userId; }, std::move(suite),
                                                  [this] { return debugEnabled.load(); });
    }

    // GoogleTest constructs a fresh fixture for each test, so this root exists before the test
    // body creates its first defaults object.
    TestSupport::TemporarySystemRoot root;
    std::atomic<bool> debugEnabled{false};
};

TEST_F(VurizAppDefaultsTest, StorageKeysFollowTheScope) {
    struct Case {
        const char* name;
        std::optional<std::string> userId;
        DefaultsScope scope;
        const char* expected;
    };
    // No id and an empty id are different cases: the first gets the placeholder "unknownUserID",
    // the second is used as it is and leaves two dashes in a row. Global and app group give the
    // same key "name", so it is the store that keeps them apart.
    const Case cases[] = {
        {"user_without_id", std::nullopt, DefaultsScope::user, "user-unknownUserID-name"},
        {"user_with_empty_id", std::string(), DefaultsScope::user, "user--name"},
        {"user_with_id", std::string("42"), DefaultsScope::user, "user-42-name"},
        {"global", std::string("42"), DefaultsScope::global, "name"},
        {"app_group", std::string("42"), DefaultsScope::appGroup, "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make(c.userId)->storageKey("name", c.scope), c.expected);
    }
}

TEST_F(VurizAppDefaultsTest, UserScopedValuesLandUnderTheQualifiedKey) {
    const auto defaults = make(std::nullopt);
    defaults->set(true, DefaultsKey<bool>("flag", DefaultsScope::user, false));
    EXPECT_EQ(defaults->standardDefaults()->objectForKey("user-unknownUserID-flag"), PlistValue::boolean(true));
    // The bare name must stay empty, or a user's value would show up as the global value of the
    // same name.
    EXPECT_EQ(defaults->standardDefaults()->objectForKey("flag"), std::nullopt);
}

TEST_F(VurizAppDefaultsTest, ScopesAreSeparateEntries) {
    const auto defaults = make(std::string("7"));
    const DefaultsKey<std::string> user("name", DefaultsScope::user, "");
    const DefaultsKey<std::string> global("name", DefaultsScope::global, "");
    const DefaultsKey<std::string> group("name", DefaultsScope::appGroup, "");
    defaults->set("u", user);
    defaults->set("g", global);
    defaults->set("a", group);
    EXPECT_EQ(defaults->value(user), "u");
    EXPECT_EQ(defaults->value(global), "g");
    EXPECT_EQ(defaults->value(group), "a");
    // The same name in two stores holds two values. Reading the stores directly proves that the
    // layer did not merge them or swap the scopes.
    EXPECT_EQ(defaults->appGroupDefaults()->objectForKey("name"), PlistValue::string("a"));
    EXPECT_EQ(defaults->standardDefaults()->objectForKey("name"), PlistValue::string("g"));
}

TEST_F(VurizAppDefaultsTest, AppGroupSuiteIsSharedBetweenInstances) {
    // The writer is a temporary that is destroyed at the end of this statement, so the reader can
    // get "KR" from the stored suite alone.
    make(std::nullopt)->set(std::string("KR"), OptionalDefaultsKey<std::string>{"market", DefaultsScope::appGroup});
    const auto reader = make(std::nullopt);
    EXPECT_EQ(reader->value(OptionalDefaultsKey<std::string>{"market", DefaultsScope::appGroup}), "KR");
}

TEST_F(VurizAppDefaultsTest, WithoutSuiteAppGroupReadsNothingAndIgnoresWrites) {
    // Two ways to end up without a suite: none was given, or the name contains a path. Both must
    // leave appGroupDefaults() null and everything below harmless to call.
    for (const auto& suite : {std::optional<std::string>(), std::optional<std::string>("../escape")}) {
        SCOPED_TRACE(suite.value_or("none"));
        const auto defaults = make(std::nullopt, suite);
        EXPECT_EQ(defaults->appGroupDefaults(), nullptr);
        const DefaultsKey<std::int64_t> count("count", DefaultsScope::appGroup, 5);
        const OptionalDefaultsKey<std::int64_t> optionalCount{"count", DefaultsScope::appGroup};
        defaults->set(9, count);
        // The write of 9 was dropped, so the key with a default answers 5, while the optional key
        // and the untyped read answer none.
        EXPECT_EQ(defaults->value(count), 5);
        EXPECT_EQ(defaults->value(optionalCount), std::nullopt);
        EXPECT_EQ(defaults->object("count", DefaultsScope::appGroup), std::nullopt);
        defaults->removeValue("count", DefaultsScope::appGroup);
        // Checks that the dropped write was not redirected to the standard store, where "count"
        // would look like a global value.
        EXPECT_EQ(defaults->standardDefaults()->objectForKey("count"), std::nullopt);
    }
}

TEST_F(VurizAppDefaultsTest, ReadsBridgeNumbersAndBooleans) {
    const auto defaults = make(std::nullopt);
    struct Case {
        const char* name;
        PlistValue stored;
        std::optional<bool> asBool;
        std::optional<std::int64_t> asInt;
        std::optional<double> asDouble;
        std::optional<std::string> asString;
    };
    // Conversion happens only when nothing is lost or guessed. Integer 1 reads as true, but 2 is
    // no boolean; real 3.0 reads as integer 3, but 1.5 is not cut to 1; the string "1" is not
    // parsed as a number.
    const Case cases[] = {
        {"integer_one", PlistValue::integer(1), true, 1, 1.0, std::nullopt},
        {"integer_two", PlistValue::integer(2), std::nullopt, 2, 2.0, std::nullopt},
        {"boolean_true", PlistValue::boolean(true), true, 1, 1.0, std::nullopt},
        {"real_whole", PlistValue::real(3.0), std::nullopt, 3, 3.0, std::nullopt},
        {"real_fraction", PlistValue::real(1.5), std::nullopt, std::nullopt, 1.5, std::nullopt},
        {"string_number", PlistValue::string("1"), std::nullopt, std::nullopt, std::nullopt, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set(c.stored, "value", DefaultsScope::global);
        EXPECT_EQ(defaults->value<bool>("value", DefaultsScope::global), c.asBool);
        EXPECT_EQ(defaults->value<std::int64_t>("value", DefaultsScope::global), c.asInt);
        EXPECT_EQ(defaults->value<double>("value", DefaultsScope::global), c.asDouble);
        EXPECT_EQ(defaults->value<std::string>("value", DefaultsScope::global), c.asString);
        // The typed reads above must not rewrite the entry in the type they asked for. The next
        // row then overwrites this same entry.
        EXPECT_EQ(defaults->object("value", DefaultsScope::global), c.stored);
    }
}

TEST_F(VurizAppDefaultsTest, WrongStoredTypeReadsTheDefaultAndIsKept) {
    const auto defaults = make(std::nullopt);
    defaults->set(PlistValue::string("text"), "count", DefaultsScope::global);
    EXPECT_EQ(defaults->value(DefaultsKey<std::int64_t>("count", DefaultsScope::global, 4)), 4);
    // The two key kinds carry different defaults, 4 and 6, so each result shows that the fallback
    // came from the key used in that read.
    EXPECT_EQ(defaults->value(UnsafeDefaultsKey<std::int64_t>("count", DefaultsScope::global, 6)), 6);
    EXPECT_EQ(defaults->object("count", DefaultsScope::global), PlistValue::string("text"));
}

TEST_F(VurizAppDefaultsTest, ListsAndDictionariesConvertElementByElement) {
    const auto defaults = make(std::nullopt);
    const DefaultsKey<std::vector<std::string>> recents("recents", DefaultsScope::global, {});
    defaults->set({"a", "b"}, recents);
    EXPECT_EQ(defaults->value(recents), (std::vector<std::string>{"a", "b"}));
    // One element of the wrong type spoils the whole list: the read gives the key's default, here
    // empty, and not the part that would convert, ["a"].
    defaults->set(PlistValue::array({PlistValue::string("a"), PlistValue::integer(1)}), "recents",
                  DefaultsScope::global);
    EXPECT_EQ(defaults->value(recents), std::vector<std::string>{});

    const OptionalDefaultsKey<std::map<std::string, std::int64_t>> pins{"pins", DefaultsScope::global};
    defaults->set(std::map<std::string, std::int64_t>{{"x", 1}}, pins);
    EXPECT_EQ(defaults->value(pins), (std::map<std::string, std::int64_t>{{"x", 1}}));
}

TEST_F(VurizAppDefaultsTest, WritingNoneRemoves) {
    const auto defaults = make(std::nullopt);
    const OptionalDefaultsKey<std::string> optionalKey{"a", DefaultsScope::global};
    const DefaultsKey<std::optional<std::string>> optionalValueKey("b", DefaultsScope::global, std::string("d"));
    const CodableDefaultsKey<Settings> codableKey{"c", DefaultsScope::global};
    defaults->set(std::string("x"), optionalKey);
    defaults->set(std::string("y"), optionalValueKey);
    defaults->set(Settings{"m", 1}, codableKey);
    // For all three key kinds, writing none deletes the entry instead of storing a marker for it.
    defaults->set(std::nullopt, optionalKey);
    defaults->set(std::nullopt, optionalValueKey);
    defaults->set(std::nullopt, codableKey);
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(defaults->standardDefaults()->objectForKey(name), std::nullopt);
    }
    // With the entry gone the key's default applies again. Writing none to a key whose default is
    // "d" therefore reads back as "d", not as none.
    EXPECT_EQ(defaults->value(optionalValueKey), std::optional<std::string>("d"));
}

TEST_F(VurizAppDefaultsTest, DebugGateHidesStoredValuesUntilOpened) {
    const auto defaults = make(std::nullopt);
    const DefaultsKey<bool> flag("debugFlag", DefaultsScope::global, false);
    const OptionalDefaultsKey<std::string> market{"debugMarket", DefaultsScope::global};
    // Writes go through while the gate is closed; it is debugValue that hides them, answering the
    // key's default or none.
    defaults->set(true, flag);
    defaults->set(std::string("JP"), market);
    EXPECT_FALSE(defaults->debugValue(flag));
    EXPECT_EQ(defaults->debugValue(market), std::nullopt);
    // The same object has to notice the change, so the gate must be asked at the time of the read
    // and not remembered from construction.
    debugEnabled = true;
    EXPECT_TRUE(defaults->debugValue(flag));
    EXPECT_EQ(defaults->debugValue(market), "JP");
}

TEST_F(VurizAppDefaultsTest, ClosedGateDoesNotAskForTheUser) {
    int userIdCalls = 0;
    const VurizAppDefaults defaults(
        [&] {
            ++userIdCalls;
            return std::optional<std::string>("1");
        },
        std::nullopt, [] { return false; });
    // The default is true here and false in the ungated read below. Nothing is stored, so each
    // read returns the default of its own key, and the counter shows whether the user id was
    // needed: not at all behind the closed gate, once when the storage key is really built.
    EXPECT_EQ(defaults.debugValue(DefaultsKey<bool>("flag", DefaultsScope::user, true)), true);
    EXPECT_EQ(userIdCalls, 0);
    EXPECT_FALSE(defaults.value(DefaultsKey<bool>("flag", DefaultsScope::user, false)));
    EXPECT_EQ(userIdCalls, 1);
}

TEST_F(VurizAppDefaultsTest, CodableValuesRoundTripAsJSONData) {
    const auto defaults = make(std::nullopt);
    const CodableDefaultsKey<Settings> key{"settings", DefaultsScope::appGroup};
    defaults->set(Settings{"dark", 3}, key);
    const auto stored = defaults->appGroupDefaults()->objectForKey("settings");
    // The assertion ends the test early, because the next lines dereference both the optional and
    // the data.
    ASSERT_TRUE(stored && stored->isData());
    EXPECT_EQ(std::string(stored->asData()->begin(), stored->asData()->end()), R"({"mode":"dark","count":3})");
    EXPECT_EQ(defaults->value(key), (Settings{"dark", 3}));
}

TEST_F(VurizAppDefaultsTest, UnreadableCodableDataReadsAsNone) {
    const auto defaults = make(std::nullopt);
    const CodableDefaultsKey<Settings> key{"settings", DefaultsScope::global};
    struct Case {
        const char* name;
        PlistValue stored;
    };
    const auto bytes = [](std::string_view text) {
        return PlistValue::data(PlistValue::Data(text.begin(), text.end()));
    };
    // The first three rows are stored as data and fail while decoding: broken syntax, a number
    // where text belongs, a missing field. The last holds valid JSON but is stored as a string, so
    // it fails on the stored type. An unreadable entry reads as none and must still be there
    // afterwards, unchanged.
    const Case cases[] = {
        {"not_json", bytes("{mode")},
        {"wrong_shape", bytes(R"({"mode": 3, "count": 1})")},
        {"missing_field", bytes(R"({"mode": "dark"})")},
        {"string_not_data", PlistValue::string(R"({"mode":"dark","count":3})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set(c.stored, "settings", DefaultsScope::global);
        EXPECT_EQ(defaults->value(key), std::nullopt);
        EXPECT_EQ(defaults->object("settings", DefaultsScope::global), c.stored);
    }
}

TEST_F(VurizAppDefaultsTest, FailedEncodingKeepsTheOldValueAndLogs) {
    const auto defaults = make(std::nullopt);
    std::vector<std::string> messages;
    const auto previous = setAppDefaultsLogHook([&](std::string_view message) { messages.emplace_back(message); });
    const CodableDefaultsKey<Unencodable> key{"value", DefaultsScope::global};
    // This write succeeds and gives the failing one below something to preserve. It also has to
    // log nothing, as exactly one message is expected for the two writes.
    defaults->set(Unencodable{1.5}, key);
    defaults->set(Unencodable{std::nan("")}, key);
    // Put the old hook back before the assertions. The hook refers to the local messages, and a
    // failed ASSERT returns at once, which would leave it installed with a dangling reference.
    setAppDefaultsLogHook(previous);

    ASSERT_TRUE(defaults->value(key));
    EXPECT_EQ(defaults->value(key)->value, 1.5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"value\""), std::string::npos);
}

}  // namespace
}  // namespace VurizFoundation
