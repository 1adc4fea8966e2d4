/*
 * Checks when two format arguments count as equal. The kind is compared before the value, so
 * int_(5) differs from int64(5) and string("a") from character("a"). Doubles follow IEEE rules,
 * and text is compared by canonical equivalence: "é" as one code point equals "e" followed by a
 * combining accent, but case still matters.
 */
#include "VurizLocalization/VurizLocalizationFormatArgument.h"

#include <gtest/gtest.h>

#include <limits>

namespace VurizLocalization {
namespace {

using Argument = VurizLocalizationFormatArgument;

TEST(VurizLocalizationFormatArgument, Equality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Argument lhs;
        Argument rhs;
        bool equal;
    };
    const Case cases[] = {
        {"sameInt", Argument::int_(5), Argument::int_(5), true},
        {"differentInt", Argument::int_(5), Argument::int_(6), false},
        {"intVersusInt64", Argument::int_(5), Argument::int64(5), false},
        {"uIntVersusUInt64", Argument::uInt(5), Argument::uInt64(5), false},
        {"intVersusDouble", Argument::int_(1), Argument::double_(1.0), false},
        {"nanIsNotEqualToItself", Argument::double_(nan), Argument::double_(nan), false},
        {"plusZeroEqualsMinusZero", Argument::double_(0.0), Argument::double_(-0.0), true},
        {"sameString", Argument::string("abc"), Argument::string("abc"), true},
        {"caseMatters", Argument::string("abc"), Argument::string("ABC"), false},
        {"canonicallyEquivalentStrings", Argument::string("caf\u00e9"), Argument::string("cafe\u0301"), true},
        {"stringVersusCharacter", Argument::string("a"), Argument::character("a"), false},
        {"canonicallyEquivalentCharacters", Argument::character("\u00c5"), Argument::character("A\u030a"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the result of == with a flag, because many rows expect inequality and a NaN row
        // could never pass a direct EXPECT_EQ of both sides.
        EXPECT_EQ(c.lhs == c.rhs, c.equal);
    }
}

}  // namespace
}  // namespace VurizLocalization
