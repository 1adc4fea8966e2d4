/*
 * Checks a formatter that matches each directive with a typed argument and leaves in place
 * whatever it cannot fill. A table of cases runs as one parameterized test, each row giving a
 * format, its arguments and the exact result. Separate tests cover the process locale and texts of
 * growing length.
 */
#include "format/TypedFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace VurizLocalization::detail {
namespace {

using Argument = VurizLocalizationFormatArgument;

struct FormatCase {
    // Becomes part of the generated test name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* format;
    std::vector<Argument> arguments;
    const char* expected;
};

class TypedFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TypedFormatTest, Formats) {
    const auto& c = GetParam();
    EXPECT_EQ(formatTyped(c.format, c.arguments), c.expected);
}

// Widths count characters, not bytes: "%5@" puts two spaces before the three characters of "été".
// 1.25 lies exactly between 1.2 and 1.3 and rounds to the even digit, 1.2. With "%u", -1 becomes
// the largest 64-bit value. A mismatch still uses up its argument: in "%d %@" with "a" and "b",
// "%d" takes "a" and stays as written, so "%@" gets "b". In "100% sure" the "% s" reads as a
// string directive with a space flag, and it survives because there is no argument for it.
const std::vector<FormatCase> kCases = {
    {"noDirectives", "Hello", {}, "Hello"},
    {"percentPercentWithNoArguments", "100%%", {}, "100%"},
    {"string", "Hi %@!", {Argument::string("Ana")}, "Hi Ana!"},
    {"characterActsAsString", "[%@]", {Argument::character("\u00e9")}, "[\u00e9]"},
    {"percentS", "%s", {Argument::string("x")}, "x"},
    {"int", "%d days", {Argument::int_(5)}, "5 days"},
    {"longModifiersAccepted", "%ld/%lld/%li", {Argument::int_(1), Argument::int64(2), Argument::int_(3)}, "1/2/3"},
    {"negativeInt", "%d", {Argument::int_(-42)}, "-42"},
    {"largeInt64", "%lld", {Argument::int64(std::numeric_limits<std::int64_t>::max())}, "9223372036854775807"},
    {"uInt64AsSignedShowsTrueValue",
     "%d",
     {Argument::uInt64(std::numeric_limits<std::uint64_t>::max())},
     "18446744073709551615"},
    {"unsignedOfNegative", "%u", {Argument::int_(-1)}, "18446744073709551615"},
    {"hex", "%x %X %o", {Argument::int_(255), Argument::uInt(255), Argument::int_(8)}, "ff FF 10"},
    {"widthAndZeroPad", "%03d|%-3d|%+d", {Argument::int_(7), Argument::int_(7), Argument::int_(7)}, "007|7  |+7"},
    {"double", "%f", {Argument::double_(1.5)}, "1.500000"},
    {"doublePrecision", "%.1f", {Argument::double_(1.25)}, "1.2"},
    {"doubleGeneral", "%g", {Argument::double_(1.5)}, "1.5"},
    {"doubleScientific", "%.2e", {Argument::double_(12345.0)}, "1.23e+04"},
    {"positional", "%2$@ %1$@", {Argument::string("a"), Argument::string("b")}, "b a"},
    {"positionalMixedKinds", "%2$d × %1$@", {Argument::string("x"), Argument::int_(3)}, "3 × x"},
    {"positionalRepeated", "%1$@%1$@", {Argument::string("ab")}, "abab"},
    {"stringWidthCountsCharacters",
     "[%5@][%-4@]",
     {Argument::string("\u00e9t\u00e9"), Argument::string("a")},
     "[  \u00e9t\u00e9][a   ]"},
    {"stringPrecisionCutsWholeCharacters", "%.2@", {Argument::string("\u00e9t\u00e9")}, "\u00e9t"},
    // Mismatches and surplus directives are shown unchanged and never read past the list.
    {"surplusDirective", "%@ and %@", {Argument::string("one")}, "one and %@"},
    {"noArgumentsAtAll", "%d%@%f", {}, "%d%@%f"},
    {"surplusArgumentsAreLeftUnused", "day streak", {Argument::int_(27)}, "day streak"},
    {"argumentsBeyondTheDirectivesAreLeftUnused", "%d of", {Argument::int_(1), Argument::string("x")}, "1 of"},
    {"intForStringDirective", "%@", {Argument::int_(3)}, "%@"},
    {"stringForIntDirective", "%d", {Argument::string("3")}, "%d"},
    {"intForDoubleDirective", "%f", {Argument::int_(3)}, "%f"},
    {"doubleForIntDirective", "%d", {Argument::double_(3.0)}, "%d"},
    {"mismatchStillConsumesItsArgument", "%d %@", {Argument::string("a"), Argument::string("b")}, "%d b"},
    {"positionalOutOfRange", "%3$@", {Argument::string("a")}, "%3$@"},
    {"positionalZero", "%0$@", {Argument::string("a")}, "%0$@"},
    {"writeBackDirectiveNeverRuns", "%n", {Argument::int_(1)}, "%n"},
    {"characterDirectiveUnsupported", "%c", {Argument::int_(65)}, "%c"},
    {"starWidthUnsupported", "%*d", {Argument::int_(3), Argument::int_(4)}, "%*d"},
    {"hugeWidthRefused", "%99999999999999999999d", {Argument::int_(1)}, "%99999999999999999999d"},
    {"unknownConversion", "%y", {Argument::int_(1)}, "%y"},
    {"trailingPercent", "50%", {}, "50%"},
    {"trailingIncompleteDirective", "50%l", {Argument::int_(1)}, "50%l"},
    {"spaceFlagDirectiveWithoutArgument", "100% sure", {}, "100% sure"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TypedFormatTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(TypedFormat, DoublesIgnoreTheProcessLocale) {
    // A locale with a decimal comma, when the machine has one; the result must not change.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because later setlocale calls may overwrite the string that the pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    bool aDecimalComma = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        // A null result means that the locale is not installed and that the current one is
        // unchanged. "C" is available everywhere, so at least one round runs.
        if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
        aDecimalComma = aDecimalComma || std::string_view(std::localeconv()->decimal_point) == ",";
        SCOPED_TRACE(name);
        EXPECT_EQ(formatTyped("%.1f", std::vector<Argument>{Argument::double_(1.5)}), "1.5");
        // The apostrophe asks for digit grouping, which would follow the locale. The flag is
        // accepted but adds no separators.
        EXPECT_EQ(formatTyped("%'d", std::vector<Argument>{Argument::int_(1234567)}), "1234567");
    }
    // Restored before the skip below, because GTEST_SKIP returns from the test at once.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!aDecimalComma) GTEST_SKIP() << "no locale with a decimal comma is installed (de_DE.UTF-8, fr_FR.UTF-8)";
}

}  // namespace
}  // namespace VurizLocalization::detail

namespace VurizLocalization::detail {
namespace {

// Texts of every length around the size kept on the stack come out whole.
TEST(TypedFormat, LongTextsCrossingTheStackBufferComeOutWhole) {
    // Prefix and argument both have this length, and the result has twice the length plus 5
    // characters: 5 for 0, 505 for 250 and 1205 for 600. The values just around 16 and 256 put the
    // single pieces, as well as the whole text, on either side of such sizes.
    for (std::size_t length : {0u, 1u, 15u, 16u, 250u, 255u, 256u, 257u, 600u}) {
        SCOPED_TRACE(length);
        const std::string prefix(length, 'a');
        const std::string argument(length, 'b');
        EXPECT_EQ(
            formatTyped(prefix + "%d|%@|%%", std::vector<Argument>{Argument::int_(42), Argument::string(argument)}),
            prefix + "42|" + argument + "|%");
    }
}

}  // namespace
}  // namespace VurizLocalization::detail
