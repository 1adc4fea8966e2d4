/*
 * Pins how a dynamically typed value is classified when built from different C++ sources, and how
 * lookups inside it behave. A table pairs each source with the kind it must report; the assertions
 * after it cover equality and typed accessors. The second test chains subscripts through nested
 * dictionaries and an array.
 */
#include "Foundation/AnyValue.h"

#include <gtest/gtest.h>

using Foundation::AnyValue;

TEST(AnyValue, KeepsKindsApart) {
    struct Case {
        const char* name;
        AnyValue value;
        AnyValue::Kind kind;
    };
    // The hugeUnsigned row holds 2^63, one above the int64 maximum, so it has to become a real
    // instead of wrapping to a negative integer.
    const Case cases[] = {
        {"absent", AnyValue(), AnyValue::Kind::absent},
        {"nullopt", std::nullopt, AnyValue::Kind::absent},
        {"emptyOptional", std::optional<int>(), AnyValue::Kind::absent},
        {"null", AnyValue::null, AnyValue::Kind::null},
        {"nullptr", nullptr, AnyValue::Kind::null},
        {"bool", true, AnyValue::Kind::boolean},
        {"int", 1, AnyValue::Kind::integer},
        {"int64", std::int64_t{-5}, AnyValue::Kind::integer},
        {"filledOptional", std::optional<int>(4), AnyValue::Kind::integer},
        {"hugeUnsigned", std::uint64_t{1} << 63, AnyValue::Kind::real},
        {"double", 1.0, AnyValue::Kind::real},
        {"cString", "text", AnyValue::Kind::string},
        {"string", std::string("text"), AnyValue::Kind::string},
        {"array", AnyValue::Array{1, "a"}, AnyValue::Kind::array},
        {"dictionary", AnyValue::Dictionary{{"a", 1}}, AnyValue::Kind::dictionary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.kind(), c.kind);
    }
    // Kind is part of equality, so the numerically equal 1 and 1.0 differ.
    EXPECT_NE(AnyValue(1), AnyValue(1.0));
    EXPECT_NE(AnyValue(1), AnyValue(true));
    EXPECT_NE(AnyValue(), AnyValue(nullptr));
    EXPECT_EQ(AnyValue(1).asBool(), nullptr);
    EXPECT_EQ(AnyValue(true).numberValue(), std::nullopt);
    EXPECT_EQ(AnyValue(2).numberValue(), 2.0);
}

TEST(AnyValue, LooksUpNestedValues) {
    const AnyValue value = AnyValue::Dictionary{
        {"user", AnyValue::Dictionary{{"name", "Zoë"}, {"tags", AnyValue::Array{"a", "b"}}}},
    };
    EXPECT_EQ(*value["user"]["name"].asString(), "Zoë");
    EXPECT_EQ(*value["user"]["tags"][1].asString(), "b");
    // The array has two elements, so index 2 is past its end; a failed lookup gives an absent
    // value that can be subscripted again.
    EXPECT_TRUE(value["user"]["tags"][2].isAbsent());
    EXPECT_TRUE(value["missing"]["deeper"].isAbsent());
    EXPECT_TRUE(value[0].isAbsent());
}
