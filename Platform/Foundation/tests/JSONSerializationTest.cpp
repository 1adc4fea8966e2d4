/*
 * Checks the JSON reader and writer against fixed texts: which texts parse and into what value,
 * which are refused, and the exact characters written back. The larger tests walk a table of named
 * rows, and the trace names the row that failed. Two tests build lists of hundreds of thousands of
 * elements, so a reader whose cost grew with the square of the text would show as a very long run.
 * Reading and writing meet where bytes written from a value are read back and compared.
 */
#include "Foundation/JSONSerialization.h"
#include "Foundation/JSONWriting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Foundation;
using Options = JSONSerialization::ReadingOptions;
using Writing = JSONSerialization::WritingOptions;

TEST(JSONSerialization, ReadsValuesKeepingKindsApart) {
    const AnyValue value = JSONSerialization::jsonObject(R"({"b": true, "i": 1, "d": 1.5, "n": null, "a": ["x"]})");
    EXPECT_EQ(value["b"], AnyValue(true));
    EXPECT_EQ(value["i"], AnyValue(1));
    EXPECT_EQ(value["d"], AnyValue(1.5));
    EXPECT_TRUE(value["n"].isNull());
    EXPECT_EQ(value["a"][0], AnyValue("x"));
}

TEST(JSONSerialization, ReadingFailures) {
    struct Case {
        const char* name;
        std::string text;
        Options options;
        bool accepted;
    };
    // The rows with 256 and 257 brackets pin the depth limit from both sides: 256 nested arrays
    // are read, one more is refused. The object around the last row's 300 arrays adds a level of
    // its own. Empty text is refused even with fragments allowed, as it holds no value at all. In
    // the row of invalid UTF-8, the byte C3 opens a two-byte sequence, but the closing quote
    // follows where its second byte belongs.
    const Case cases[] = {
        {"fragmentRefused", R"("text")", Options::none, false},
        {"fragmentAllowed", R"("text")", Options::fragmentsAllowed, true},
        {"numberFragmentAllowed", "3", Options::fragmentsAllowed, true},
        {"truncated", R"({"a":)", Options::none, false},
        {"empty", "", Options::fragmentsAllowed, false},
        {"invalidUtf8", "[\"\xC3\"]", Options::none, false},
        {"atTheDepthLimit", std::string(256, '[') + std::string(256, ']'), Options::none, true},
        {"oneLevelTooDeep", std::string(257, '[') + std::string(257, ']'), Options::none, false},
        {"tooDeep", std::string(300, '[') + std::string(300, ']'), Options::none, false},
        {"tooDeepInsideAnObject", R"({"a":)" + std::string(300, '[') + std::string(300, ']') + "}", Options::none,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW((void)JSONSerialization::jsonObject(c.text, c.options));
        } else {
            // A plain check for a throw could not look at the error, and each refusal must carry
            // the code 3840, whatever the cause. An exception of another type is not caught here
            // and fails the test.
            try {
                (void)JSONSerialization::jsonObject(c.text, c.options);
                ADD_FAILURE() << "accepted";
            } catch (const JSONSerializationError& error) { EXPECT_EQ(error.errorCode(), 3840); }
        }
    }
}

// A number beyond a double's range is out of range, not a reason to refuse the text: it is no value,
// left out of its object (null in an array), and everything around it is read.
TEST(JSONSerialization, ReadsANumberBeyondADoubleAsNoValue) {
    // 3500 digits without an exponent make a number near 7.8e3499, while a double ends near
    // 1.8e308, so length alone can take a number out of range.
    const std::string digits(3500, '7');
    struct Case {
        const char* name;
        std::string text;
        AnyValue expected;
    };
    // The row with many zeros shows why neither the digits nor the exponent decide alone: 400
    // zeros after the point and then 1e800 give 1e-401 times 1e800, or 1e399, which is out of
    // range. In a list the lost numbers become null, so 2 keeps its index 1. A number too small
    // for a double is different: 1e-400 reads as 0.0 and its key stays, as does a zero with a huge
    // exponent.
    const Case cases[] = {
        {"exponent", R"({"badge":1e400,"b":1})", AnyValue::Dictionary{{"b", 1}}},
        {"negative", R"({"a":-1E+400,"b":1})", AnyValue::Dictionary{{"b", 1}}},
        {"longInteger", R"({"custom":)" + digits + R"(,"b":1})", AnyValue::Dictionary{{"b", 1}}},
        {"longFraction", R"({"a":)" + digits + ".5e10}", AnyValue::Dictionary{}},
        {"manyZerosThenAnExponent", R"({"a":0.)" + std::string(400, '0') + "1e800}", AnyValue::Dictionary{}},
        {"inAList", "[1e400,2,-1e999999999999999999999]", AnyValue::Array{nullptr, 2, nullptr}},
        {"nested", R"({"aps":{"badge":1e400,"alert":"Hi"}})",
         AnyValue::Dictionary{{"aps", AnyValue::Dictionary{{"alert", "Hi"}}}}},
        // Texts that look like numbers, quotes escaped inside them, and numbers in range are kept.
        {"texts", R"({"1e400":"1e400","q":"\"1e400\\","n":1e400})",
         AnyValue::Dictionary{{"1e400", "1e400"}, {"q", "\"1e400\\"}}},
        {"largestDouble", R"({"a":1.7976931348623157e308,"b":1e400})",
         AnyValue::Dictionary{{"a", 1.7976931348623157e308}}},
        {"tooSmallIsZero", R"({"a":1e-400,"b":1e400})", AnyValue::Dictionary{{"a", 0.0}}},
        {"largeExponentOfZero", R"({"a":0e999999,"b":1e400})", AnyValue::Dictionary{{"a", 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JSONSerialization::jsonObject(c.text), c.expected);
    }
    // Text that is not JSON stays refused, with an overflowing number in it or not.
    for (const std::string text : {"[1e400x]", "[1e400,]", R"({"a":1e400)", "[1e400 1]", "[01e400]", "[-]"}) {
        // Each text breaks the grammar in its own way: a stray letter, a trailing comma, an
        // unclosed object, a missing comma, a leading zero, and a minus without digits. Taking out
        // the overflowing number must not hide the error around it.
        SCOPED_TRACE(text);
        EXPECT_THROW((void)JSONSerialization::jsonObject(text), JSONSerializationError);
    }
}

// Reading a text of many numbers beyond a double's range costs its length, not one reading a number.
TEST(JSONSerialization, ReadsAListOfNumbersBeyondADouble) {
    constexpr std::size_t count = 200'000;
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "1e400" : ",1e400";
    text += "]";
    const AnyValue value = JSONSerialization::jsonObject(text);
    // The size is read through this pointer, so a null must stop the test here. The count stays at
    // 200,000 because each number out of range leaves a null in its place.
    ASSERT_NE(value.asArray(), nullptr);
    EXPECT_EQ(value.asArray()->size(), count);
}

// Outside files may hold long flat lists: reading one must cost its length, not its square (the
// depth check once made every closing brace rescan the list it closed, minutes for this one).
TEST(JSONSerialization, ReadsALongListOfObjects) {
    // The text is about 1.2 million characters long. Scanning back to the start of the list at
    // each closing brace would add up to some 240 billion characters.
    constexpr std::size_t count = 400'000;
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    text += "]";
    const AnyValue value = JSONSerialization::jsonObject(text);
    ASSERT_NE(value.asArray(), nullptr);
    EXPECT_EQ(value.asArray()->size(), count);
}

TEST(JSONSerialization, WritesCompactAndPrettyText) {
    // The three entries show how values are written: 2.0 loses its fraction and becomes 2, a null
    // inside an array is written, and a null under a key drops the key. The key "a" comes out
    // before "z" although it is given second.
    const AnyValue object =
        AnyValue::Dictionary{{"z", 2.0}, {"a", AnyValue::Array{1, AnyValue(), "s"}}, {"gone", AnyValue()}};
    EXPECT_EQ(JSONSerialization::string(object), R"({"a":[1,null,"s"],"z":2})");
    EXPECT_EQ(JSONSerialization::string(object, Writing::prettyPrinted),
              "{\n  \"a\" : [\n    1,\n    null,\n    \"s\"\n  ],\n  \"z\" : 2\n}");
    EXPECT_EQ(JSONSerialization::string(AnyValue("x"), Writing::fragmentsAllowed), R"("x")");
    // A lone string is a fragment and needs the option used just above. NaN is refused even inside
    // an array, since JSON has no way to write it.
    EXPECT_THROW((void)JSONSerialization::string(AnyValue("x")), JSONSerializationError);
    EXPECT_THROW((void)JSONSerialization::string(AnyValue::Array{std::nan("")}), JSONSerializationError);
    EXPECT_FALSE(JSONSerialization::isValidJSONObject(AnyValue(1)));
    EXPECT_TRUE(JSONSerialization::isValidJSONObject(AnyValue::Array{}));
    const auto bytes = JSONSerialization::data(object);
    // The value read back has no "gone", because that key was never written.
    EXPECT_EQ(JSONSerialization::jsonObject(bytes),
              (AnyValue::Dictionary{{"z", 2}, {"a", AnyValue::Array{1, nullptr, "s"}}}));
}

TEST(JSONSerialization, WritesEachTextEscapedAsJSONNeeds) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"plain", "Lesson 42: done", R"("Lesson 42: done")"},
        {"quote", "say \"hi\"", R"("say \"hi\"")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"newlineAndTab", "a\n\tb", R"("a\n\tb")"},
        {"otherControl", std::string("a\x01") + "\x1f", R"("a\u0001\u001f")"},
        {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
        {"delete", "a\x7f", "\"a\x7f\""},
        {"nonASCII", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"invalidUTF8", "a\xC3", "\"a\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As a value, as a key, and on its own.
        EXPECT_EQ(JSONSerialization::string(AnyValue::Array{c.text}), "[" + c.written + "]");
        EXPECT_EQ(JSONSerialization::string(AnyValue::Dictionary{{c.text, 1}}), "{" + c.written + ":1}");
        // The text starts with "x" to show that append adds to what is there and does not replace
        // it.
        std::string out = "x";
        JSONWriting::append(out, c.text);
        EXPECT_EQ(out, "x" + c.written);
    }
}
