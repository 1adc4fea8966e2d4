/*
 * Checks how JSON text turns into a DiscriminatedUnionJSONValue and back, and how a
 * DiscriminatedUnionUnknownCase holds an object together with its discriminator. The first tests
 * run tables of JSON texts through the two helpers, comparing values for kind, equality, hash and
 * round trip, and then fix the exact encoded text. The last test covers the two layouts of an
 * unknown case: a nested one with "discriminator" and "data" keys, and a flat one where the
 * discriminator sits among the data under a key chosen by the caller.
 */
#include "SharedModels/DiscriminatedUnion.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::DiscriminatedUnionJSONValue;
using SharedModels::DiscriminatedUnionUnknownCase;
using JSONValue = DiscriminatedUnionJSONValue;

namespace {

JSONValue decodeValue(std::string_view json) { return JSONDecoder().decode<JSONValue>(json); }

// Sorted keys make the text independent of member order, so tests can compare it with a literal.
std::string encoded(const JSONValue& value) {
    Foundation::JSONEncoder encoder;
    encoder.outputFormatting = Foundation::JSONEncoder::OutputFormatting::sortedKeys;
    return encoder.encodeToString(value);
}

}  // namespace

TEST(DiscriminatedUnionJSONValue, DecodesEachKind) {
    struct Case {
        const char* name;
        const char* json;
        JSONValue expected;
    };
    // The rows keep look-alikes apart: 1 is a number, true is a boolean and "1" is a string. None
    // of them may be converted to another kind on the way in.
    const Case cases[] = {
        {"integer_is_number", "1", JSONValue::number(1.0)},
        {"fraction", "-2.5", JSONValue::number(-2.5)},
        {"true_is_bool", "true", JSONValue::boolean(true)},
        {"false_is_bool", "false", JSONValue::boolean(false)},
        {"numeric_text_is_string", R"("1")", JSONValue::string("1")},
        {"null", "null", JSONValue::null()},
        {"empty_object", "{}", JSONValue::object({})},
        {"mixed_array", R"([1, "a", null])",
         JSONValue::array({JSONValue::number(1), JSONValue::string("a"), JSONValue::null()})},
        {"nested", R"({"a": {"b": [true]}})",
         JSONValue::object({{"a", JSONValue::object({{"b", JSONValue::array({JSONValue::boolean(true)})}})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue value = decodeValue(c.json);
        EXPECT_EQ(value, c.expected);
        // The second decode is compared by value, not by text, so a number may be spelled
        // differently after encoding as long as it reads back equal.
        EXPECT_EQ(decodeValue(encoded(value)), value);  // round trip
    }
    EXPECT_FALSE(decodeValue("true").isNumber());
    // A boolean must not collapse into 1, even though C++ itself would convert true to 1.
    EXPECT_NE(decodeValue("1"), decodeValue("true"));
}

TEST(DiscriminatedUnionJSONValue, EqualityAndHashAgree) {
    struct Case {
        const char* name;
        const char* lhs;
        const char* rhs;
        bool equal;
    };
    // Objects ignore key order, while arrays respect it. A member set to null still counts as a
    // member, so {"a": 1} differs from {"a": 1, "b": null}.
    const Case cases[] = {
        {"zero_and_negative_zero", "0", "-0.0", true},
        {"integer_and_whole_double", "3", "3.0", true},
        {"objects_in_other_key_order", R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})", true},
        {"objects_with_other_keys", R"({"a": 1})", R"({"a": 1, "b": null})", false},
        {"arrays_in_other_order", "[1, 2]", "[2, 1]", false},
        {"one_and_true", "1", "true", false},
        {"null_and_empty_string", "null", R"("")", false},
        {"empty_array_and_object", "[]", "{}", false},
    };
    const std::hash<JSONValue> hash;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue lhs = decodeValue(c.lhs);
        const JSONValue rhs = decodeValue(c.rhs);
        EXPECT_EQ(lhs == rhs, c.equal);
        // Equal values must hash alike or unordered containers break. Unequal values may share a
        // hash, so nothing is asserted for them.
        if (c.equal) { EXPECT_EQ(hash(lhs), hash(rhs)); }
    }
    // These values are built without the decoder, so the result does not depend on how it parses
    // "-0.0". The two zeros have different bit patterns, which means a hash over raw bits would
    // break the rule.
    EXPECT_EQ(JSONValue::number(0.0), JSONValue::number(-0.0));
    EXPECT_EQ(hash(JSONValue::number(0.0)), hash(JSONValue::number(-0.0)));
    // Three insertions leave two elements: 0 and -0.0 are one key, and false is a key of its own.
    const std::unordered_set<JSONValue> set{decodeValue("0"), decodeValue("-0.0"), decodeValue("false")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(DiscriminatedUnionJSONValue, EncodesWholeNumbersWithoutFraction) {
    // The 2 is held as a number like 0.5 but is written as 2, not 2.0. The null member stays in
    // the output, and the keys n, x, s, z, a come out as a, n, s, x, z.
    EXPECT_EQ(encoded(decodeValue(R"({"n": 2, "x": 0.5, "s": "t", "z": null, "a": [false]})")),
              R"({"a":[false],"n":2,"s":"t","x":0.5,"z":null})");
}

TEST(DiscriminatedUnionJSONValue, NestingPastTheDecoderLimitFails) {
    // The brackets balance, so the text is well-formed JSON and its depth of 300 is what must
    // cause the failure. The empty path in the expectation places the error at the root.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    SharedModels::testing::expectDecodingFailure<JSONValue>(deep, {Kind::dataCorrupted, ""});
}

TEST(DiscriminatedUnionUnknownCase, KeepsTheFlatObjectWithoutItsDiscriminator) {
    const auto unknown = JSONDecoder().decode<DiscriminatedUnionUnknownCase>(R"({"discriminator": "x", "data": {}})");
    EXPECT_EQ(unknown.discriminator, "x");

    // The callback fills this in from inside decodeRoot, so it starts empty, and the assertion
    // below stops the test before an empty value is dereferenced.
    std::optional<DiscriminatedUnionUnknownCase> flat;
    JSONDecoder().decodeRoot(R"({"type": "video-v2", "count": 1})", [&flat](const Foundation::Decoder& decoder) {
        flat = DiscriminatedUnionUnknownCase::fromFlatObject("video-v2", "type", decoder);
    });
    ASSERT_TRUE(flat);
    // The "type" member is taken out of the data, leaving only count. flatObject puts it back
    // under the key it is given.
    EXPECT_EQ(flat->data, (JSONValue::Object{{"count", JSONValue::number(1)}}));
    EXPECT_EQ(flat->flatObject("type"),
              (JSONValue::Object{{"count", JSONValue::number(1)}, {"type", JSONValue::string("video-v2")}}));

    // The discriminator replaces a member of the same name; the flat form writes one object.
    DiscriminatedUnionUnknownCase clash{.discriminator = "d", .data = {{"type", JSONValue::number(7)}}};
    Foundation::JSONEncoder encoder;
    // The data holds type 7 and the discriminator is "d". Writing both would give an object with a
    // duplicate key, so 7 is dropped.
    EXPECT_EQ(encoder.encodeRoot([&clash](Foundation::Encoder& e) { clash.encodeFlat(e, "type"); }), R"({"type":"d"})");
    // The nested layout writes the discriminator before the data. This encoder has no sorted keys
    // set, so the order is part of what is checked.
    EXPECT_EQ(encoder.encodeToString(*flat), R"({"discriminator":"video-v2","data":{"count":1}})");
    EXPECT_EQ(JSONDecoder().decode<DiscriminatedUnionUnknownCase>(encoder.encodeToString(*flat)), *flat);
    EXPECT_EQ(std::hash<DiscriminatedUnionUnknownCase>{}(*flat),
              std::hash<DiscriminatedUnionUnknownCase>{}(DiscriminatedUnionUnknownCase{*flat}));

    // An empty data object is accepted above, but a missing one is an error.
    SharedModels::testing::expectDecodingFailure<DiscriminatedUnionUnknownCase>(R"({"discriminator": "x"})",
                                                                                {Kind::keyNotFound, "data"});
    SharedModels::testing::expectDecodingFailure<DiscriminatedUnionUnknownCase>(R"({"discriminator": 1, "data": {}})",
                                                                                {Kind::typeMismatch, "discriminator"});
}
