/*
 * Checks the mapping between enum cases and their strings in both directions, and the listing of
 * cases, on a two-case enum.
 */
#include "Foundation/RawValue.h"

#include <gtest/gtest.h>

namespace {
enum class Fruit { apple, pear };
}  // namespace

template <>
struct Foundation::RawValueTable<Fruit> {
    // The strings stand in the order of the enum's cases.
    static constexpr std::array<std::string_view, 2> rawValues{"apple", "pear"};
};

TEST(RawValue, MapsCasesBothWaysExactly) {
    EXPECT_EQ(Foundation::rawValue(Fruit::pear), "pear");
    EXPECT_EQ(Foundation::fromRawValue<Fruit>("apple"), Fruit::apple);
    EXPECT_EQ(Foundation::fromRawValue<Fruit>("Pear"), std::nullopt);
    EXPECT_EQ(Foundation::fromRawValue<Fruit>("pear "), std::nullopt);
    EXPECT_EQ(Foundation::fromRawValue<Fruit>(""), std::nullopt);
    // The cast is well defined because a scoped enum's underlying type defaults to int.
    EXPECT_EQ(Foundation::rawValue(static_cast<Fruit>(7)), "");
}

TEST(RawValue, ListsCasesInDeclarationOrder) {
    static_assert(Foundation::caseCount<Fruit>() == 2);
    const auto cases = Foundation::allCases<Fruit>();
    EXPECT_EQ(cases[0], Fruit::apple);
    EXPECT_EQ(cases[1], Fruit::pear);
}
