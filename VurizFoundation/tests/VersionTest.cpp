/*
 * Checks that versions are ordered by their runs of digits, read as numbers, while the text they
 * were built from stays unchanged.
 */
#include "VurizFoundation/Version.h"

#include <gtest/gtest.h>

using VurizFoundation::Version;

namespace {

struct OrderCase {
    const char* name;
    const char* left;
    const char* right;
    int expected;  // -1 left < right, 0 same, 1 left > right
};

// Missing components count as zero, so "1.2" equals "1.2.0", and "beta", with no digits, equals
// "0". The build number 512 is a fourth component compared with such a zero, hence greater. The
// long runs don't fit a 64-bit integer, so a conversion to one would break these rows.
constexpr OrderCase kOrderCases[] = {
    {"TenAfterNine", "1.10", "1.9", 1},
    {"MajorWins", "2.0", "1.99.9", 1},
    {"TrailingZero", "1.2", "1.2.0", 0},
    {"LeadingLetter", "v1.2", "1.2", 0},
    {"BuildNumber", "3.14.2 (512)", "3.14.2", 1},
    {"NoDigitsIsZero", "beta", "0", 0},
    {"LeadingZeros", "1.02", "1.2", 0},
    {"LongRunsNoOverflow", "1.123456789012345678901234567890", "1.123456789012345678901234567889", 1},
    {"LongRunBeatsShort", "1.100000000000000000000000000000", "1.99999999999999999999", 1},
    {"ArabicIndicDigits", "\u0661.\u0661\u0660", "1.9", 1},
    {"Smaller", "1.2.3", "1.2.10", -1},
};

}  // namespace

TEST(Version, OrdersByNumericComponents) {
    for (const auto& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        const Version left(c.left);
        const Version right(c.right);
        // One expected sign has to satisfy all the operators, and the swapped comparison at the
        // end catches an ordering that isn't symmetric.
        EXPECT_EQ(left == right, c.expected == 0);
        EXPECT_EQ(left < right, c.expected < 0);
        EXPECT_EQ(left > right, c.expected > 0);
        EXPECT_EQ(left <= right, c.expected <= 0);
        EXPECT_EQ(left >= right, c.expected >= 0);
        EXPECT_EQ(right < left, c.expected > 0);
    }
}

TEST(Version, KeepsTextAndDigitRuns) {
    const Version build("3.14.2 (512)");
    EXPECT_EQ(build.components(), (std::vector<std::string>{"3", "14", "2", "512"}));
    EXPECT_EQ(build.value(), "3.14.2 (512)");
    EXPECT_TRUE(Version("no digits").components().empty());

    EXPECT_EQ(Version("1.2").description(), "v1.2");
    // The prefix is added without looking for an existing one. Equality also ignores text: "v1.2"
    // and "1.2" compare equal, yet their value() differs.
    EXPECT_EQ(Version("v1.2").description(), "vv1.2");
    EXPECT_NE(Version("v1.2").value(), Version("1.2").value());
}
