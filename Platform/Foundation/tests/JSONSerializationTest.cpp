#include "Foundation/JSONSerialization.h"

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
    const Case cases[] = {
        {"fragmentRefused", R"("text")", Options::none, false},
        {"fragmentAllowed", R"("text")", Options::fragmentsAllowed, true},
        {"numberFragmentAllowed", "3", Options::fragmentsAllowed, true},
        {"truncated", R"({"a":)", Options::none, false},
        {"empty", "", Options::fragmentsAllowed, false},
        {"invalidUtf8", "[\"\xC3\"]", Options::none, false},
        {"tooDeep", std::string(300, '[') + std::string(300, ']'), Options::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW((void)JSONSerialization::jsonObject(c.text, c.options));
        } else {
            try {
                (void)JSONSerialization::jsonObject(c.text, c.options);
                ADD_FAILURE() << "accepted";
            } catch (const JSONSerializationError& error) { EXPECT_EQ(error.errorCode(), 3840); }
        }
    }
}

TEST(JSONSerialization, WritesCompactAndPrettyText) {
    const AnyValue object =
        AnyValue::Dictionary{{"z", 2.0}, {"a", AnyValue::Array{1, AnyValue(), "s"}}, {"gone", AnyValue()}};
    EXPECT_EQ(JSONSerialization::string(object), R"({"a":[1,null,"s"],"z":2})");
    EXPECT_EQ(JSONSerialization::string(object, Writing::prettyPrinted),
              "{\n  \"a\" : [\n    1,\n    null,\n    \"s\"\n  ],\n  \"z\" : 2\n}");
    EXPECT_EQ(JSONSerialization::string(AnyValue("x"), Writing::fragmentsAllowed), R"("x")");
    EXPECT_THROW((void)JSONSerialization::string(AnyValue("x")), JSONSerializationError);
    EXPECT_THROW((void)JSONSerialization::string(AnyValue::Array{std::nan("")}), JSONSerializationError);
    EXPECT_FALSE(JSONSerialization::isValidJSONObject(AnyValue(1)));
    EXPECT_TRUE(JSONSerialization::isValidJSONObject(AnyValue::Array{}));
    const auto bytes = JSONSerialization::data(object);
    EXPECT_EQ(JSONSerialization::jsonObject(bytes),
              (AnyValue::Dictionary{{"z", 2}, {"a", AnyValue::Array{1, nullptr, "s"}}}));
}
