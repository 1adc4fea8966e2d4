/*
 * Exercises an in-memory defaults store whose entries live in a public `storage` map under
 * "scope:name" strings. The tests write through typed keys and read back through typed, optional,
 * debug and codable ones, so they pin down both the key format and the kind of plist value each
 * write leaves behind.
 */
#include "VurizFoundation/MockAppDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VurizFoundation {
namespace {

using Foundation::PlistValue;

// Three entries share the name "flag" and differ only in scope, so a store keyed by name alone
// would keep just one of them.
TEST(MockAppDefaults, EntriesAreKeyedByScopeCaseAndName) {
    MockAppDefaults defaults;
    defaults.set(true, DefaultsKey<bool>("flag", DefaultsScope::global, false));
    defaults.set(false, DefaultsKey<bool>("flag", DefaultsScope::user, true));
    defaults.set(std::string("KR"), OptionalDefaultsKey<std::string>{"flag", DefaultsScope::appGroup});
    auto keys = defaults.storedKeys();
    // Sorted so that the comparison does not depend on the order in which `storedKeys` lists the
    // entries.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"appGroup:flag", "global:flag", "user:flag"}));
    EXPECT_EQ(defaults.storage.at("global:flag"), PlistValue::boolean(true));
    defaults.removeAll();
    EXPECT_TRUE(defaults.storage.empty());
}

// Reads do not convert between kinds: integer 1 is neither true nor 1.0, and the string "1" is not
// a number.
TEST(MockAppDefaults, ReadsOnlyTheExactStorageKind) {
    MockAppDefaults defaults;
    struct Case {
        const char* name;
        PlistValue stored;
        std::optional<bool> asBool;
        std::optional<std::int64_t> asInt;
        std::optional<double> asDouble;
    };
    const Case cases[] = {
        {"integer_one", PlistValue::integer(1), std::nullopt, 1, std::nullopt},
        {"boolean_true", PlistValue::boolean(true), true, std::nullopt, std::nullopt},
        {"real_whole", PlistValue::real(3.0), std::nullopt, std::nullopt, 3.0},
        {"string", PlistValue::string("1"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row overwrites the same entry, so one store serves the whole table.
        defaults.set(c.stored, "value", DefaultsScope::global);
        EXPECT_EQ(defaults.value<bool>("value", DefaultsScope::global), c.asBool);
        EXPECT_EQ(defaults.value<std::int64_t>("value", DefaultsScope::global), c.asInt);
        EXPECT_EQ(defaults.value<double>("value", DefaultsScope::global), c.asDouble);
        // A key with a default hides the mismatch by returning its default: with integer 1 stored,
        // the double read gives -1.0.
        EXPECT_EQ(defaults.value(UnsafeDefaultsKey<double>("value", DefaultsScope::global, -1.0)),
                  c.asDouble.value_or(-1.0));
    }
}

TEST(MockAppDefaults, DebugReadsIgnoreAnyGate) {
    MockAppDefaults defaults;
    const DefaultsKey<std::string> key("debugMarket", DefaultsScope::global, "none");
    EXPECT_EQ(defaults.debugValue(key), "none");
    defaults.set("JP", key);
    EXPECT_EQ(defaults.debugValue(key), "JP");
    // The optional key has the same scope and name, so it reads the entry written through the key
    // with a default.
    EXPECT_EQ(defaults.debugValue(OptionalDefaultsKey<std::string>{"debugMarket", DefaultsScope::global}), "JP");
}

TEST(MockAppDefaults, CodableValuesAreStoredAsData) {
    MockAppDefaults defaults;
    const CodableDefaultsKey<std::vector<std::string>> key{"pins", DefaultsScope::global};
    defaults.set(std::vector<std::string>{"a"}, key);
    EXPECT_TRUE(defaults.storage.at("global:pins").isData());
    EXPECT_EQ(defaults.value(key), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace VurizFoundation
