/*
 * Checks the text forms of numbers, strings, optionals, collections and `AnyValue`, and the
 * display names of types. `description` gives the plain form and `debugDescription` the quoted and
 * escaped one; strings inside optionals and collections take the quoted form. `numberDescription`
 * has rules of its own for numbers and returns no value for anything else. The expected strings
 * are exact, so a change in spacing, quoting or key order fails here.
 */
#include "Foundation/Description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Foundation;

TEST(Description, Doubles) {
    struct Case {
        const char* name;
        double value;
        const char* expected;
    };
    // Whole values keep ".0", which tells them from integers. Digits are the fewest that read back
    // as the same value, so 0.1 + 0.2 needs 17 of them. Plain notation still holds at 0.0001 and
    // 1e16; 0.00001 and 1e17 are written with an exponent of at least two digits.
    const Case cases[] = {
        {"whole", 2.0, "2.0"},
        {"negativeWhole", -3.0, "-3.0"},
        {"zero", 0.0, "0.0"},
        {"negativeZero", -0.0, "-0.0"},
        {"tenth", 0.1, "0.1"},
        {"shortestRoundTrip", 0.1 + 0.2, "0.30000000000000004"},
        {"fraction", 1234.5678, "1234.5678"},
        {"smallestPlain", 0.0001, "0.0001"},
        {"smallExponent", 0.00001, "1e-05"},
        {"smallExponentDigits", 0.000012, "1.2e-05"},
        {"largePlain", 1e16, "10000000000000000.0"},
        {"largeExponent", 1e17, "1e+17"},
        {"int64Max", 9223372036854775807.0, "9.223372036854776e+18"},
        {"tiny", 5e-324, "5e-324"},
        {"huge", 1.7976931348623157e308, "1.7976931348623157e+308"},
        {"infinity", std::numeric_limits<double>::infinity(), "inf"},
        {"negativeInfinity", -std::numeric_limits<double>::infinity(), "-inf"},
        {"nan", std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(description(c.value), c.expected);
    }
    // A float needs its own shortest form: widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(description(0.1f), "0.1");
}

TEST(Description, ScalarsStringsAndOptionals) {
    EXPECT_EQ(description(true), "true");
    EXPECT_EQ(description(42), "42");
    EXPECT_EQ(description(std::int64_t{-7}), "-7");
    EXPECT_EQ(description("plain"), "plain");
    EXPECT_EQ(debugDescription("say \"hi\"\n\tit's \\ \x01"), R"("say \"hi\"\n\tit\'s \\ \u{1}")");
    EXPECT_EQ(optionalDescription(std::optional<std::string>("x")), "Optional(\"x\")");
    EXPECT_EQ(optionalDescription(std::optional<int>(3)), "Optional(3)");
    EXPECT_EQ(optionalDescription(std::optional<double>(2)), "Optional(2.0)");
    EXPECT_EQ(optionalDescription(std::optional<int>()), "nil");
    // The outer optional holds a value, which is itself an empty optional, so only the inner one
    // is "nil".
    EXPECT_EQ(optionalDescription(std::optional<std::optional<int>>(std::optional<int>())), "Optional(nil)");
}

TEST(Description, Collections) {
    EXPECT_EQ(arrayDescription(std::vector<std::string>{"a", "b"}), R"(["a", "b"])");
    EXPECT_EQ(arrayDescription(std::vector<int>{}), "[]");
    // The colon tells an empty dictionary from an empty array.
    EXPECT_EQ(dictionaryDescription(std::map<std::string, int>{}), "[:]");
    EXPECT_EQ(dictionaryDescription(std::map<std::string, double>{{"b", 1}, {"a", 0.5}}), R"(["a": 0.5, "b": 1.0])");
    // An `unordered_map` has no fixed order, so the keys must be sorted for the text to be stable.
    EXPECT_EQ(dictionaryDescription(std::unordered_map<std::string, std::string>{{"k", "v"}, {"j", "w"}}),
              R"(["j": "w", "k": "v"])");
    EXPECT_EQ(description(std::vector<std::optional<int>>{1, std::nullopt}), "[Optional(1), nil]");
}

TEST(Description, UntypedValues) {
    // Integers and doubles stay distinct (2 and 2.0), and so do the two empty forms: a default
    // `AnyValue` is "nil", while `AnyValue::null` is "<null>".
    const AnyValue value = AnyValue::Dictionary{
        {"count", 2},    {"ratio", 2.0},           {"name", "Zoë"},
        {"flag", false}, {"none", AnyValue::null}, {"list", AnyValue::Array{1, "x", AnyValue()}},
    };
    EXPECT_EQ(description(value),
              R"(["count": 2, "flag": false, "list": [1, "x", nil], "name": "Zoë", "none": <null>, "ratio": 2.0])");
    // A string on its own is written without quotes, unlike the strings inside the dictionary
    // above.
    EXPECT_EQ(description(AnyValue("text")), "text");
    EXPECT_EQ(debugDescription(AnyValue("text")), "\"text\"");
    EXPECT_EQ(description(AnyValue()), "nil");
    EXPECT_EQ(description(AnyValue(AnyValue::Dictionary{})), "[:]");
}

namespace Sample {
// Lives in a namespace so that the last check below can show that the display name leaves the
// namespace out.
struct LessonCard {};
}  // namespace Sample

// The text forms logs and diagnostics rely on, fixed once.
TEST(Description, GoldenTextForms) {
    using Foundation::AnyValue;
    EXPECT_EQ(Foundation::description(2.0), "2.0");
    EXPECT_EQ(Foundation::description(4.0), "4.0");
    EXPECT_EQ(Foundation::optionalDescription(std::optional<std::int64_t>(5)), "Optional(5)");
    EXPECT_EQ(Foundation::optionalDescription(std::optional<std::string>()), "nil");

    EXPECT_EQ(Foundation::numberDescription(AnyValue(42)), "42");
    // Unlike `description`, this drops the fraction of a whole double: 42.0 gives "42". Booleans
    // count as numbers, 1 and 0.
    EXPECT_EQ(Foundation::numberDescription(AnyValue(42.0)), "42");
    EXPECT_EQ(Foundation::numberDescription(AnyValue(42.5)), "42.5");
    EXPECT_EQ(Foundation::numberDescription(AnyValue(-0.25)), "-0.25");
    EXPECT_EQ(Foundation::numberDescription(AnyValue(1e-05)), "1e-05");
    EXPECT_EQ(Foundation::numberDescription(AnyValue(true)), "1");
    EXPECT_EQ(Foundation::numberDescription(AnyValue(false)), "0");
    // Text is not parsed, even when it holds digits, so there is no value.
    EXPECT_EQ(Foundation::numberDescription(AnyValue("42")), std::nullopt);
    EXPECT_EQ(Foundation::numberDescription(AnyValue()), std::nullopt);

    EXPECT_EQ(Foundation::typeDisplayName<std::string>(), "String");
    EXPECT_EQ(Foundation::typeDisplayName<int>(), "Int");
    // Integer widths are not told apart: `int` and `std::int64_t` are both "Int".
    EXPECT_EQ(Foundation::typeDisplayName<std::int64_t>(), "Int");
    EXPECT_EQ(Foundation::typeDisplayName<unsigned>(), "UInt");
    EXPECT_EQ(Foundation::typeDisplayName<bool>(), "Bool");
    EXPECT_EQ(Foundation::typeDisplayName<double>(), "Double");
    // A vector of bytes has a name of its own, not the "Array<...>" form of other vectors.
    EXPECT_EQ(Foundation::typeDisplayName<std::vector<std::uint8_t>>(), "Data");
    EXPECT_EQ(Foundation::typeDisplayName<std::optional<AnyValue>>(), "Optional<Any>");
    EXPECT_EQ(Foundation::typeDisplayName<std::vector<std::string>>(), "Array<String>");
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // template arguments.
    EXPECT_EQ((Foundation::typeDisplayName<std::map<std::string, std::optional<int>>>()),
              "Dictionary<String, Optional<Int>>");
    EXPECT_EQ(Foundation::typeDisplayName<Foundation::AnyValue>(), "Any");
    EXPECT_EQ(Foundation::typeDisplayName<Sample::LessonCard>(), "LessonCard");
}
