/*
 * Checks two wrappers that let decoding go on when an enum's raw value is not recognized, keeping
 * the value as unknown and logging a warning. A small local enum with its raw-value table stands
 * for the wrapped type. Warnings are read back through CapturedWarnings, which has to exist before
 * the decode whose logging is checked. The two wrappers differ on null: one reads it as an unknown
 * value and warns, the other as no value without a warning.
 */
#include "SharedModels/UnknownValueDecodable.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "support/CapturedWarnings.hpp"

using Foundation::JSONDecoder;
using SharedModels::OptionalUnknownValueDecodable;
using SharedModels::UnknownValueDecodable;
using VurizFoundation::KnownOrUnknown;

namespace {

enum class Plan { basic, premium };
inline constexpr Foundation::RawValueEntry<Plan> kPlanRawValues[] = {{Plan::basic, "basic"},
                                                                     {Plan::premium, "premium"}};
// The unnamed parameter is there to choose the overload by type. Being in the same namespace as
// Plan lets argument-dependent lookup find the function.
constexpr std::span<const Foundation::RawValueEntry<Plan>> rawValueTable(Plan) { return kPlanRawValues; }

}  // namespace

TEST(UnknownValueDecodable, KeepsUnknownValuesAndWarnsOnce) {
    struct Case {
        const char* name;
        const char* json;
        KnownOrUnknown<Plan> expected;
        const char* warning;  // null: nothing logged
    };
    // Matching is case-sensitive, so "Basic" is unknown. An unmatched string is kept as it was,
    // but a number, null or object is replaced by the fixed text "unknownRawValue", which also
    // appears in the warning.
    const Case cases[] = {
        {"known_raw_value", R"("premium")", KnownOrUnknown<Plan>::known(Plan::premium), nullptr},
        {"unknown_string", R"("gold")", KnownOrUnknown<Plan>::unknown("gold"), "Unable to map gold, to Plan."},
        {"other_capitals", R"("Basic")", KnownOrUnknown<Plan>::unknown("Basic"), "Unable to map Basic, to Plan."},
        {"number", "42", KnownOrUnknown<Plan>::unknown("unknownRawValue"), "Unable to map unknownRawValue, to Plan."},
        {"null", "null", KnownOrUnknown<Plan>::unknown("unknownRawValue"), "Unable to map unknownRawValue, to Plan."},
        {"object", "{}", KnownOrUnknown<Plan>::unknown("unknownRawValue"), "Unable to map unknownRawValue, to Plan."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row starts with no warnings, so the count of one below belongs to
        // this row's decode.
        const SharedModels::testing::CapturedWarnings log;
        const auto value = JSONDecoder().decode<UnknownValueDecodable<Plan>>(c.json);
        EXPECT_EQ(value.wrappedValue, c.expected);
        const auto warnings = log.warnings();
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        // Stops the test here if the count is wrong, because the lines below read warnings[0].
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].message, c.warning);
        EXPECT_EQ(warnings[0].category, Foundation::rawValue(VurizLogging::Logger::Category::dataMapping));
        EXPECT_EQ(std::get<std::string>(warnings[0].data.at("file")), "SharedModels/UnknownValueDecodable");
        EXPECT_EQ(std::get<std::string>(warnings[0].data.at("function")), "init(from:)");
    }
}

TEST(UnknownValueDecodable, ComparesThroughKnownOrUnknown) {
    using Wrapper = UnknownValueDecodable<Plan>;
    EXPECT_EQ(Wrapper{KnownOrUnknown<Plan>::known(Plan::basic)}, Wrapper{KnownOrUnknown<Plan>::known(Plan::basic)});
    // A known value and an unknown one holding the same raw string are not equal.
    EXPECT_NE(Wrapper{KnownOrUnknown<Plan>::known(Plan::basic)}, Wrapper{KnownOrUnknown<Plan>::unknown("basic")});
    EXPECT_NE(Wrapper{KnownOrUnknown<Plan>::unknown("a")}, Wrapper{KnownOrUnknown<Plan>::unknown("b")});
}

// One capture spans all three decodes, so its count adds up: none after null, none after "basic",
// and one after 7.
TEST(OptionalUnknownValueDecodable, ReadsNullAsNoValueWithoutLogging) {
    const SharedModels::testing::CapturedWarnings log;
    EXPECT_FALSE(JSONDecoder().decode<OptionalUnknownValueDecodable<Plan>>("null").wrappedValue);
    EXPECT_TRUE(log.warnings().empty());

    const auto known = JSONDecoder().decode<OptionalUnknownValueDecodable<Plan>>(R"("basic")").wrappedValue;
    // The optional is dereferenced next, which is undefined when it is empty, so the test must
    // stop here in that case.
    ASSERT_TRUE(known);
    EXPECT_EQ(*known, KnownOrUnknown<Plan>::known(Plan::basic));
    EXPECT_TRUE(log.warnings().empty());

    // A value of the wrong type is still a value: 7 becomes unknown with the fixed text and is not
    // read as absent.
    const auto unknown = JSONDecoder().decode<OptionalUnknownValueDecodable<Plan>>("7").wrappedValue;
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, KnownOrUnknown<Plan>::unknown("unknownRawValue"));
    EXPECT_EQ(log.warnings().size(), 1u);
}
