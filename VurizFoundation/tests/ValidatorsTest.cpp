/*
 * Checks the password, username and email validators against tables of inputs with known answers.
 * A test walks its table, puts the row's name on the trace stack so that a failure identifies the
 * row, and compares the validator's answer with the one stored beside the input. Many rows come in
 * pairs on either side of a limit, so moving that limit by one turns a row red. Others use text
 * outside ASCII, where bytes, code points and visible characters give different counts.
 */
#include "VurizFoundation/Validators.h"

#include <string>

#include <gtest/gtest.h>

using VurizFoundation::EmailCheck;
using VurizFoundation::PasswordCriteria;
using VurizFoundation::PasswordRuleSet;
namespace PasswordValidator = VurizFoundation::PasswordValidator;
namespace UsernameValidator = VurizFoundation::UsernameValidator;
namespace StringExt = VurizFoundation::StringExt;

namespace {

// The flags in expected are positional. Going by the rows they mean: long enough, has a letter,
// has a decimal digit, has a special character, and passes under the chosen rules. Reordering the
// members of PasswordCriteria would shift the meaning of the rows without a compile error.
struct PasswordCase {
    std::string name;
    std::string password;
    PasswordRuleSet rules;
    PasswordCriteria expected;
};

std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

}  // namespace

TEST(PasswordValidator, ReportsCriteria) {
    // Length counts visible characters. The family emoji is five joined code points but one
    // character, so "abcd" plus it makes 5 and is too short, while "abcd1" plus a simple emoji
    // makes 6 and passes. Six combining marks collapse into one character, yet still count as a
    // letter. Standard rules accept "abcdef" although digit and special are false; strict rules
    // need all four.
    const PasswordCase cases[] = {
        {"SixLettersStandard", "abcdef", PasswordRuleSet::standard, {true, true, false, false, true}},
        {"SixLettersStrict", "abcdef", PasswordRuleSet::strict, {false, true, false, false, false}},
        {"BlankIsNotSpecial", "abc 1234", PasswordRuleSet::strict, {true, true, true, false, false}},
        {"AllFourStrict", "abc123!?", PasswordRuleSet::strict, {true, true, true, true, true}},
        {"FiveAndAnEmoji", "abcd1\U0001F600", PasswordRuleSet::standard, {true, true, true, false, true}},
        {"FamilyEmojiIsOneCharacter",
         "abcd\U0001F468\u200D\U0001F469\u200D\U0001F467",
         PasswordRuleSet::standard,
         {false, true, false, false, false}},
        {"ArabicIndicDigit", "abcdefg\u0663!", PasswordRuleSet::strict, {true, true, true, true, true}},
        {"CombiningMarkIsLetter",
         "\u0301\u0301\u0301\u0301\u0301\u0301",
         PasswordRuleSet::standard,
         {false, true, false, false, false}},
        {"FullwidthExclamationNotSpecial", "abcdef1\uFF01", PasswordRuleSet::strict, {true, true, true, false, false}},
        {"Empty", "", PasswordRuleSet::standard, {false, false, false, false, false}},
        {"SuperscriptTwoIsNotDecimal", "abcdef\u00B2!", PasswordRuleSet::strict, {true, true, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordValidator::criteria(c.password, c.rules), c.expected);
    }
    EXPECT_TRUE(PasswordValidator::isValid("abcdef"));
    EXPECT_FALSE(PasswordValidator::isValidStrict("abcdef"));
    EXPECT_TRUE(PasswordValidator::isValidStrict("abc123!?"));
}

TEST(PasswordValidator, EverySpecialCharacterCounts) {
    // Wrapping the literal in a string_view stops the loop before the terminating NUL, which a
    // loop over the bare array would also visit. One character is far too short to be a valid
    // password, so the test looks at the single flag and not at the overall result.
    for (char c : std::string_view("~`!@#$%^&*()_-+={[}]|\\:;\"'<,>.?/")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_TRUE(PasswordValidator::criteria(std::string(1, c), PasswordRuleSet::strict).hasSpecialCharacter);
    }
}

TEST(UsernameValidator, ChecksLengthAndCharacters) {
    struct Case {
        const char* name;
        std::string user;
        bool valid;
    };
    // Lengths 3 and 20 pass, 2 and 21 fail. Letters and digits of other scripts are allowed, but
    // the emoji row fails on its character, since its length of 4 is within the limits.
    const Case cases[] = {
        {"TwoCharacters", "ab", false},
        {"ThreeCharacters", "abc", true},
        {"TwentyCharacters", std::string(20, 'a'), true},
        {"TwentyOneCharacters", std::string(21, 'a'), false},
        {"Underscore", "ab_cd", false},
        {"Dot", "ab.cd", false},
        {"Dash", "ab-cd", false},
        {"Blank", "ab cd", false},
        {"KoreanSyllables", "\uD55C\uAD6D\uC5B4\uC0AC\uB78C", true},
        {"ArabicIndicDigits", "\u0661\u0662\u0663", true},
        {"Emoji", "abc\U0001F600", false},
        {"LongInput", std::string(100000, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UsernameValidator::isValid(c.user), c.valid);
    }
    // This helper judges characters and ignores length: the empty string passes because nothing in
    // it is forbidden, and 100 letters pass although isValid stops at 20.
    EXPECT_TRUE(UsernameValidator::containsOnlyAllowedCharacters(""));
    EXPECT_TRUE(UsernameValidator::containsOnlyAllowedCharacters(std::string(100, 'x')));
    EXPECT_FALSE(UsernameValidator::containsOnlyAllowedCharacters("x_"));
}

TEST(EmailValidator, ChecksAddresses) {
    struct Case {
        const char* name;
        std::string address;
        EmailCheck check;
        bool valid;
    };
    // DNS allows 63 bytes in a label, so this is the longest one that passes; the StrictLabel64
    // row appends one more letter to it.
    const std::string label63 = std::string(63, 'a');
    // The lenient check has to match the whole text, which is why a trailing blank or newline
    // fails, and it wants at least two letters after the last dot. The strict rows add the size
    // limits, 64 for the part before the @, and refuse empty pieces such as the one between two
    // dots.
    const Case cases[] = {
        {"LenientTwoLetterTld", "me@example.co", EmailCheck::lenient, true},
        {"LenientOneLetterTld", "me@example.c", EmailCheck::lenient, false},
        {"LenientBlank", "m e@example.com", EmailCheck::lenient, false},
        {"LenientTrailingBlank", "me@example.com ", EmailCheck::lenient, false},
        {"LenientTrailingNewline", "me@example.com\n", EmailCheck::lenient, false},
        {"LenientCaseSensitiveAsWritten", "ME@EXAMPLE.COM", EmailCheck::lenient, true},
        {"LenientEmpty", "", EmailCheck::lenient, false},
        {"LenientNonAscii", "m\u00E9@example.com", EmailCheck::lenient, false},
        {"StrictPlain", "first.last@example.com", EmailCheck::strict, true},
        {"StrictEmpty", "", EmailCheck::strict, false},
        {"StrictLocal64", std::string(64, 'a') + "@example.com", EmailCheck::strict, true},
        {"StrictLocal65", std::string(65, 'a') + "@example.com", EmailCheck::strict, false},
        {"StrictLabel63", "me@" + label63 + ".com", EmailCheck::strict, true},
        {"StrictLabel64", "me@" + label63 + "a.com", EmailCheck::strict, false},
        {"StrictDoubleDot", "a..b@example.com", EmailCheck::strict, false},
        {"StrictSecondAt", "a@b@example.com", EmailCheck::strict, false},
        {"StrictAdjacentAts", "a@@example.com", EmailCheck::strict, false},
        {"StrictNoAt", "example.com", EmailCheck::strict, false},
        {"StrictDashInDomain", "me@my-host.example.org", EmailCheck::strict, true},
        {"StrictSpecialsInLocal", "a!#$%&'*+/=?^_`{|}~-b@example.com", EmailCheck::strict, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringExt::isValidEmail(c.address, c.check), c.valid);
    }
}

TEST(EmailValidator, VeryLongInputAnswersPromptly) {
    struct Case {
        const char* name;
        std::string address;
    };
    // Shapes that make a backtracking matcher retry from many positions, or a recursive one run
    // out of stack. ManyAts is 50000 times 2, or 100000 bytes; the emoji row is four times that in
    // UTF-8. DotsAndDashes ends in a one-letter label, so the lenient check can reject it only
    // near the end.
    const Case cases[] = {
        {"Letters", std::string(100000, 'a')},     {"LettersThenAt", std::string(100000, 'a') + "@"},
        {"ManyAts", repeated("a@", 50000)},        {"DotsAndDashes", "a@" + repeated("a-.", 33333) + "c"},
        {"Emoji", repeated("\U0001F600", 100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StringExt::isValidEmail(c.address, EmailCheck::lenient));
        EXPECT_FALSE(StringExt::isValidEmail(c.address, EmailCheck::strict));
    }
    // A long but well-formed address is still accepted by the lenient check.
    EXPECT_TRUE(StringExt::isValidEmail(std::string(100000, 'a') + "@example.com", EmailCheck::lenient));
}
