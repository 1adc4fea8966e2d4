/*
 * Checks how JSONDecoder turns JSON text into models, scalars, dates and untyped values, and which
 * DecodingError comes out when it cannot. Two sample models read themselves through keyed
 * containers, one nested in the other, so errors can arise at several levels of the coding path.
 * Tables of inputs feed a shared helper that compares both the kind and the path of the error. The
 * remaining tests cover numeric limits, optionals, nesting depth, a custom date strategy, bridging
 * to NSError and randomly damaged text. The tests share no mutable state and can run in any order.
 */
#include "Foundation/JSONDecoder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Foundation;

namespace coding_test {

enum class Level { beginner, advanced };
// The strings are the exact JSON spellings. A string outside this table, such as "expert", fails
// as dataCorrupted at the key's own path, not as a type mismatch. A new enumerator needs a row
// here before it can be decoded.
inline constexpr RawValueEntry<Level> kLevelRawValues[] = {{Level::beginner, "beginner"},
                                                           {Level::advanced, "advanced"}};
// The argument serves only to pick the overload by type. Its value is ignored, so any Level gets
// the same table.
constexpr std::span<const RawValueEntry<Level>> rawValueTable(Level) { return kLevelRawValues; }

// Decoded by hand, through a keyed container.
struct Lesson {
    std::int64_t id = 0;
    std::optional<std::string> title;
    bool isFree = false;
    Level level = Level::beginner;
    std::vector<double> scores;

    // Throws at the first key that fails. Only title and scores may be missing or null; the other
    // keys are required, whatever defaults the fields have.
    static Lesson decode(const Decoder& decoder) {
        const auto c = decoder.container();
        // Braced initializers run left to right, so the order here decides which error is reported
        // when several keys are bad. Designators must also follow the order in which the fields
        // are declared.
        return Lesson{
            .id = c.decode<std::int64_t>("id"),
            .title = c.decodeIfPresent<std::string>("title"),
            .isFree = c.decode<bool>("isFree"),
            .level = c.decode<Level>("level"),
            .scores = c.decodeIfPresent<std::vector<double>>("scores").value_or(std::vector<double>{}),
        };
    }
};

struct Course {
    std::string name;
    std::vector<Lesson> lessons;

    // Decoding the vector leads to Lesson::decode for each element, with the key and the index
    // added to the path. A bad second score in the first lesson is therefore reported at
    // lessons[0].scores[1].
    static Course decode(const Decoder& decoder) {
        const auto c = decoder.container();
        return Course{.name = c.decode<std::string>("name"), .lessons = c.decode<std::vector<Lesson>>("lessons")};
    }
};

}  // namespace coding_test

using coding_test::Course;
using coding_test::Lesson;

namespace {

struct ErrorCase {
    const char* name;
    const char* json;
    DecodingError::Kind kind;
    // An empty string means the error was raised at the root.
    const char* path;  // codingPathDescription of the error
};

// Runs `decode` and checks that it fails with exactly this kind at exactly this path.
template <typename T>
void expectDecodingError(const ErrorCase& c) {
    // Names the table row in failure messages, since many cases pass through the same assertions.
    SCOPED_TRACE(c.name);
    // Only DecodingError is caught. An exception of another type leaves the helper and fails the
    // calling test.
    try {
        (void)JSONDecoder().decode<T>(std::string_view(c.json));
        // Non-fatal, so the rows after this one still run.
        ADD_FAILURE() << "decoding succeeded";
    } catch (const DecodingError& error) {
        // The std::string makes this a comparison of text, and a mismatch prints readable kind
        // names instead of enum values.
        EXPECT_EQ(kindName(error.kind()), std::string(kindName(c.kind))) << error.what();
        EXPECT_EQ(codingPathDescription(error.codingPath()), c.path) << error.what();
        EXPECT_FALSE(error.contextDebugDescription().empty());
    }
}

}  // namespace

TEST(JSONDecoder, DecodesAModel) {
    // The input mixes in tolerated oddities: an unknown key with nested content, a whole number
    // written as 2.0 for an integer, a null title and a missing scores list.
    const auto course = JSONDecoder().decode<Course>(R"({
        "name": "Basics", "extra": {"ignored": [1, 2]},
        "lessons": [
            {"id": 1, "title": "Hi", "isFree": true, "level": "advanced", "scores": [1, 2.5]},
            {"id": 2.0, "title": null, "isFree": false, "level": "beginner"}
        ]})");
    EXPECT_EQ(course.name, "Basics");
    // Fatal on mismatch, because the lines below index both elements.
    ASSERT_EQ(course.lessons.size(), 2u);
    EXPECT_EQ(course.lessons[0].title, "Hi");
    EXPECT_EQ(course.lessons[0].level, coding_test::Level::advanced);
    EXPECT_EQ(course.lessons[0].scores, (std::vector<double>{1.0, 2.5}));
    EXPECT_EQ(course.lessons[1].id, 2);
    EXPECT_EQ(course.lessons[1].title, std::nullopt);
    EXPECT_TRUE(course.lessons[1].scores.empty());
}

TEST(JSONDecoder, ReportsEachErrorKindWithItsCodingPath) {
    // A missing key is reported at the container that lacks it, so a lesson without level gives
    // lessons[0]. A null or wrongly typed value is reported at the value itself, as in
    // lessons[0].id. Text that cannot be parsed fails before a key is reached, which leaves the
    // path empty.
    const ErrorCase cases[] = {
        {"missingKey", R"({"name": "x", "lessons": [{"id": 1, "isFree": true}]})", DecodingError::Kind::keyNotFound,
         "lessons[0]"},
        {"missingTopKey", R"({"name": "x"})", DecodingError::Kind::keyNotFound, ""},
        {"nullRequired", R"({"name": null, "lessons": []})", DecodingError::Kind::valueNotFound, "name"},
        {"nullElement", R"({"name": "x", "lessons": [null]})", DecodingError::Kind::valueNotFound, "lessons[0]"},
        {"stringForInt", R"({"name": "x", "lessons": [{"id": "1", "isFree": true, "level": "beginner"}]})",
         DecodingError::Kind::typeMismatch, "lessons[0].id"},
        {"numberForBool", R"({"name": "x", "lessons": [{"id": 1, "isFree": 1, "level": "beginner"}]})",
         DecodingError::Kind::typeMismatch, "lessons[0].isFree"},
        {"fractionForInt", R"({"name": "x", "lessons": [{"id": 3.5, "isFree": true, "level": "beginner"}]})",
         DecodingError::Kind::dataCorrupted, "lessons[0].id"},
        {"unknownRawValue", R"({"name": "x", "lessons": [{"id": 1, "isFree": true, "level": "expert"}]})",
         DecodingError::Kind::dataCorrupted, "lessons[0].level"},
        {"wrongTypeOfOptional",
         R"({"name": "x", "lessons": [{"id": 1, "title": 5, "isFree": true, "level": "beginner"}]})",
         DecodingError::Kind::typeMismatch, "lessons[0].title"},
        {"objectForArray", R"({"name": "x", "lessons": {}})", DecodingError::Kind::typeMismatch, "lessons"},
        {"elementOfWrongShape", R"({"name": "x", "lessons": [1]})", DecodingError::Kind::typeMismatch, "lessons[0]"},
        {"deepElement",
         R"({"name": "x", "lessons": [{"id": 1, "isFree": true, "level": "beginner", "scores": [1, "2"]}]})",
         DecodingError::Kind::typeMismatch, "lessons[0].scores[1]"},
        {"arrayAtRoot", R"([])", DecodingError::Kind::typeMismatch, ""},
        {"nullAtRoot", R"(null)", DecodingError::Kind::valueNotFound, ""},
        {"notJson", R"({"name": )", DecodingError::Kind::dataCorrupted, ""},
        {"emptyInput", "", DecodingError::Kind::dataCorrupted, ""},
        {"invalidUtf8", "{\"name\": \"\xff\"}", DecodingError::Kind::dataCorrupted, ""},
    };
    for (const ErrorCase& c : cases) expectDecodingError<Course>(c);
}

TEST(JSONDecoder, IntegerRules) {
    // At 3500 digits this is far beyond the largest double, which has 309. The rows below keep
    // only a pointer to its characters, so the string must outlive the table.
    const std::string kIntegerBeyondADouble = "-" + std::string(3500, '9');
    struct Case {
        const char* name;
        const char* json;
        std::optional<std::int64_t> expected;  // none = must fail as dataCorrupted
    };
    // What counts is the value, not the spelling: 3.0 and 1e2 are whole and pass, 3.5 does not.
    // The max row would break if integers went through a double, since 9223372036854775807 rounds
    // up to 9223372036854775808 there. That rounded value is exactly one past the limit, so the
    // pastMaxDouble row catches a range check made against a rounded maximum.
    const Case cases[] = {
        {"whole", "3", 3},
        {"wholeDouble", "3.0", 3},
        {"exponent", "1e2", 100},
        {"negative", "-42", -42},
        {"negativeZero", "-0.0", 0},
        {"fraction", "3.5", std::nullopt},
        {"max", "9223372036854775807", INT64_MAX},
        {"min", "-9223372036854775808", INT64_MIN},
        {"pastMax", "9223372036854775808", std::nullopt},
        {"pastMaxDouble", "9223372036854775808.0", std::nullopt},
        {"huge", "1e300", std::nullopt},
        {"beyondADouble", "1e400", std::nullopt},
        {"integerBeyondADouble", kIntegerBeyondADouble.c_str(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests whether a value is present, not whether it is non-zero, so the negativeZero row
        // with its expected 0 still takes this branch.
        if (c.expected) {
            EXPECT_EQ(JSONDecoder().decode<std::int64_t>(std::string_view(c.json)), *c.expected);
        } else {
            try {
                (void)JSONDecoder().decode<std::int64_t>(std::string_view(c.json));
                ADD_FAILURE() << "accepted";
            } catch (const DecodingError& error) { EXPECT_TRUE(error.isDataCorrupted()) << error.what(); }
        }
    }
    // Each width has its own range: 2147483647 fits 32 signed bits and the next number is refused
    // rather than wrapped.
    EXPECT_EQ(JSONDecoder().decode<std::int32_t>("2147483647"), INT32_MAX);
    EXPECT_THROW((void)JSONDecoder().decode<std::int32_t>("2147483648"), DecodingError);
    EXPECT_THROW((void)JSONDecoder().decode<std::uint8_t>("-1"), DecodingError);
    // This is beyond the signed 64-bit range and not exact as a double, so it passes only if
    // unsigned values are kept as such.
    EXPECT_EQ(JSONDecoder().decode<std::uint64_t>("18446744073709551615"), UINT64_MAX);
}

TEST(JSONDecoder, ScalarTypeRules) {
    const JSONDecoder decoder;
    EXPECT_TRUE(decoder.decode<bool>("true"));
    EXPECT_EQ(decoder.decode<double>("3"), 3.0);
    EXPECT_EQ(decoder.decode<float>("0.5"), 0.5f);
    EXPECT_EQ(decoder.decode<std::string>(R"("Zoë \u00e9")"), "Zoë é");
    const ErrorCase cases[] = {
        {"boolFromOne", "1", DecodingError::Kind::typeMismatch, ""},
        {"boolFromZero", "0", DecodingError::Kind::typeMismatch, ""},
        {"boolFromString", R"("true")", DecodingError::Kind::typeMismatch, ""},
        {"boolFromNull", "null", DecodingError::Kind::valueNotFound, ""},
    };
    for (const ErrorCase& c : cases) expectDecodingError<bool>(c);
    expectDecodingError<double>({"doubleFromBool", "true", DecodingError::Kind::typeMismatch, ""});
    expectDecodingError<std::string>({"stringFromNumber", "1", DecodingError::Kind::typeMismatch, ""});
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38. It must fail
    // instead of becoming infinity.
    expectDecodingError<float>({"floatOverflow", "1e300", DecodingError::Kind::dataCorrupted, ""});
    // A number no double holds is out of range, as for the narrower types, rather than not JSON.
    expectDecodingError<double>({"doubleOverflow", "1e400", DecodingError::Kind::dataCorrupted, ""});
    expectDecodingError<double>({"doubleOverflowNegative", "-1e400", DecodingError::Kind::dataCorrupted, ""});
    expectDecodingError<float>({"floatBeyondADouble", "1e400", DecodingError::Kind::dataCorrupted, ""});
    // A date is read from a number by default, so it follows the same range rule.
    expectDecodingError<Date>({"dateBeyondADouble", "1e400", DecodingError::Kind::dataCorrupted, ""});
    EXPECT_EQ(decoder.decode<double>("1e-400"), 0.0);  // too small is 0, as for every reader
    // The largest finite double, which must still be accepted right below the overflow cases.
    EXPECT_EQ(decoder.decode<double>("1.7976931348623157e308"), 1.7976931348623157e308);
}

TEST(JSONDecoder, NullAndMissingOptionalsAreAbsent) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"missing", "{}", std::nullopt}, {"null", R"({"n": null})", std::nullopt}, {"present", R"({"n": 4})", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JSONDecoder().decodeRoot(c.json, [&](const Decoder& decoder) {
            const auto container = decoder.container();
            // Both spellings must agree: asking for an optional type with decode does not make a
            // missing key an error.
            EXPECT_EQ(container.decodeIfPresent<std::int64_t>("n"), c.expected);
            EXPECT_EQ(container.decode<std::optional<std::int64_t>>("n"), c.expected);
        });
    }
    // Null elements of a list of optionals are kept as empty entries.
    EXPECT_EQ(JSONDecoder().decode<std::vector<std::optional<int>>>("[1, null]"),
              (std::vector<std::optional<int>>{1, std::nullopt}));
    // Present-but-null still fails a required key, and `decodeNil` tells the two apart.
    JSONDecoder().decodeRoot(R"({"n": null})", [](const Decoder& decoder) {
        const auto container = decoder.container();
        EXPECT_TRUE(container.contains("n"));
        EXPECT_TRUE(container.decodeNil("n"));
        EXPECT_FALSE(container.contains("m"));
        // decodeNil throws for a key that is not there, so a caller unsure of the key has to ask
        // contains first.
        EXPECT_THROW((void)container.decodeNil("m"), DecodingError);
    });
}

TEST(JSONDecoder, RefusesHostileNestingWithoutExhaustingTheStack) {
    // Builds balanced empty arrays: nested(3) is [[[]]].
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    // The limit is inclusive. Exactly maximumDepth levels decode, and one more is refused below.
    EXPECT_NO_THROW((void)JSONDecoder().decode<AnyValue>(nested(JSONDecoder::maximumDepth)));
    for (const int depth : {JSONDecoder::maximumDepth + 1, 100'000}) {
        SCOPED_TRACE(depth);
        try {
            (void)JSONDecoder().decode<AnyValue>(nested(depth));
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError& error) {
            EXPECT_TRUE(error.isDataCorrupted());
            // However deep the nesting goes, the error is reported at the root, without a long
            // path of indexes.
            EXPECT_TRUE(error.codingPath().empty());
        }
    }
    // Unclosed input of the same depth fails the same way.
    EXPECT_THROW((void)JSONDecoder().decode<AnyValue>(std::string(1'000'000, '[')), DecodingError);
}

TEST(JSONDecoder, DatesDefaultToSecondsSinceReferenceDateAndTakeAStrategy) {
    // One day and half a second after the reference date; the fraction must survive.
    EXPECT_EQ(JSONDecoder().decode<Date>("86400.5"), Date::withTimeIntervalSinceReferenceDate(86400.5));
    expectDecodingError<Date>({"dateFromString", R"("2024-01-01")", DecodingError::Kind::typeMismatch, ""});

    JSONDecoder decoder;
    // Replaces the numeric default for dates, including those inside containers. The decoder
    // passed in stands at the date's own value, so an error made from it carries that position:
    // the second element below is reported at [1].
    decoder.dateDecodingStrategy = [](const Decoder& d) {
        const std::string text = d.decodeString();
        if (text != "epoch") throw d.dataCorruptedError("Cannot decode date string " + text);
        return Date::withTimeIntervalSince1970(0);
    };
    EXPECT_EQ(decoder.decode<std::vector<Date>>(R"(["epoch"])"), std::vector<Date>{Date::withTimeIntervalSince1970(0)});
    try {
        (void)decoder.decode<std::vector<Date>>(R"(["epoch", "later"])");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_TRUE(error.isDataCorrupted());
        EXPECT_EQ(error.contextDebugDescription(), "Cannot decode date string later");
        EXPECT_EQ(codingPathDescription(error.codingPath()), "[1]");
    }
}

TEST(JSONDecoder, KeepsUntypedValuesApart) {
    const auto value =
        JSONDecoder().decode<AnyValue>(R"({"b": true, "i": 1, "d": 1.0, "s": "1", "n": null, "a": [0]})");
    // The number's spelling decides its kind here: 1 stays an integer and 1.0 a real, although a
    // typed integer target accepts both.
    EXPECT_EQ(value["b"].kind(), AnyValue::Kind::boolean);
    EXPECT_EQ(value["i"].kind(), AnyValue::Kind::integer);
    EXPECT_EQ(value["d"].kind(), AnyValue::Kind::real);
    EXPECT_EQ(value["s"].kind(), AnyValue::Kind::string);
    EXPECT_EQ(value["n"].kind(), AnyValue::Kind::null);
    EXPECT_EQ(value["a"].kind(), AnyValue::Kind::array);
    // Looking up an unknown key yields an absent value instead of throwing.
    EXPECT_TRUE(value["missing"].isAbsent());
}

TEST(DecodingError, BridgesToThePlatformErrorObject) {
    try {
        (void)JSONDecoder().decode<Course>(R"({"lessons": []})");
        FAIL();
    } catch (const DecodingError& error) {
        // Fatal on mismatch, because key() is dereferenced on the next line.
        ASSERT_TRUE(error.isKeyNotFound());
        EXPECT_EQ(error.key()->stringValue, "name");
        EXPECT_EQ(error.contextDebugDescription(), "No value associated with key \"name\".");
        // The cast hands the error over as its Error base, so the domain, the code and the text
        // must be found from the object's actual type.
        const NSError bridged = NSError::bridging(static_cast<const Error&>(error));
        EXPECT_EQ(bridged.domain(), "NSCocoaErrorDomain");
        EXPECT_EQ(bridged.code(), 4865);
        EXPECT_EQ(bridged.debugDescription(), "No value associated with key \"name\".");
    }
    // Wraps a C++ exception as the cause. Its what() text must come back as the description of the
    // single underlying error.
    const auto corrupted = DecodingError::dataCorrupted(
        {{CodingKey{"a", std::nullopt}}, "bad", std::make_exception_ptr(std::runtime_error("cause"))});
    EXPECT_EQ(NSError::bridging(static_cast<const Error&>(corrupted)).code(), 4864);
    ASSERT_EQ(corrupted.underlyingErrors().size(), 1u);
    EXPECT_EQ(corrupted.underlyingErrors()[0].localizedDescription(), "cause");
}

TEST(JSONDecoder, DamagedInputFailsOnlyWithDecodingErrors) {
    // Deterministic byte damage to a valid document: every outcome is a value or a DecodingError.
    const std::string seed =
        R"({"name": "Zoë", "lessons": [{"id": 1, "title": "é\u00e9", "isFree": true, "level": "advanced", "scores": [1e3, -2.5]}]})";
    // The fixed start value makes each run produce the same damaged texts, so a failure can be
    // repeated.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        // A linear congruential generator that relies on unsigned wrap-around modulo 2^32. Its low
        // bits repeat after very few steps, the lowest one simply alternating, so the shift drops
        // eight of them before callers take small remainders.
        state = state * 1'103'515'245u + 12'345u;
        return state >> 8;
    };
    for (int round = 0; round < 2'000; ++round) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a non-empty text, which the check at the end of the loop body
            // maintains.
            const std::size_t at = next() % text.size();
            switch (next() % 3) {
                case 0:
                    text[at] = static_cast<char>(next() & 0xFF);
                    break;
                case 1:
                    // Removes one to eight bytes. erase stops at the end of the string, so a count
                    // reaching past it is fine.
                    text.erase(at, 1 + next() % 8);
                    break;
                default:
                    // The literal holds 11 characters that matter to JSON syntax, and the
                    // remainder must match that count to stay off the terminating null.
                    text.insert(at, 1, "{}[]\",:0-e."[next() % 11]);
                    break;
            }
            if (text.empty()) text = "{";
        }
        SCOPED_TRACE(text);
        try {
            (void)JSONDecoder().decode<Course>(text);
        } catch (const DecodingError&) {}
        // A separate try, so the untyped path sees the same text even when the typed one has
        // already thrown. It can accept documents that do not have the shape of a Course.
        try {
            (void)JSONDecoder().decode<AnyValue>(text);
        } catch (const DecodingError&) {}
    }
}
