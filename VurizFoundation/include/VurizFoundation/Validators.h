// Rules for passwords, user names and e-mail addresses, shared by every screen that takes them.
//
// Pure functions over UTF-8 text: no state, no exceptions; bad input gives false. Lengths count
// characters (extended grapheme clusters), so an emoji counts one. Letters are Unicode letters
// and marks, numbers are Unicode decimal digits of any script, special characters are the 32
// ASCII characters of CharacterSetExt::specialCharacters. Regular expressions run with a time
// limit: input that would take too long to match is rejected.
//
//   PasswordValidator::criteria("abc123!?", PasswordRuleSet::strict).isValid;  // true
//   StringExt::isValidEmail("me@example.com", EmailCheck::lenient);              // true
#pragma once

#include <cstddef>
#include <string_view>

namespace VurizFoundation {

// Which password rules apply.
enum class PasswordRuleSet {
    standard,  // at least 6 characters; letters, numbers and special characters reported, not required
    strict,    // at least 8 characters with a letter, a number and a special character
};

// How a password measures up against the rules.
struct PasswordCriteria {
    bool meetsMinimumLength = false;   // has at least the rule set's minimum of characters
    bool hasLetter = false;            // has a Unicode letter or mark
    bool hasNumber = false;            // has a Unicode decimal digit
    bool hasSpecialCharacter = false;  // has one of the 32 special characters
    bool isValid = false;              // the verdict of the rule set (not simply all four)

    friend bool operator==(const PasswordCriteria&, const PasswordCriteria&) = default;
};

namespace PasswordValidator {

inline constexpr std::size_t minimumLength = 6;
inline constexpr std::size_t strictMinimumLength = 8;
inline constexpr std::size_t minimumLetterCount = 1;
inline constexpr std::size_t minimumNumberCount = 1;
inline constexpr std::size_t minimumSpecialCharacterCount = 1;

// Returns how `password` measures up against `rules`.
PasswordCriteria criteria(std::string_view password, PasswordRuleSet rules);

// Returns whether `password` passes the standard rules (at least 6 characters).
bool isValid(std::string_view password);

// Returns whether `password` passes the strict rules.
bool isValidStrict(std::string_view password);

}  // namespace PasswordValidator

namespace UsernameValidator {

inline constexpr std::size_t minimumLength = 3;
inline constexpr std::size_t maximumLength = 20;

// Returns whether `name` has 3 to 20 characters, all of them Unicode letters, marks or numbers.
bool isValid(std::string_view name);

// Returns whether every scalar of `name` is a Unicode letter, mark or number (true when empty).
bool containsOnlyAllowedCharacters(std::string_view name);

}  // namespace UsernameValidator

// How thoroughly an e-mail address is checked.
enum class EmailCheck {
    lenient,  // one pattern over the whole address
    strict,   // length limits of the local part, domain and labels, then a stricter pattern
};

namespace StringExt {

// Returns whether `address` passes the e-mail check.
bool isValidEmail(std::string_view address, EmailCheck check);

}  // namespace StringExt

}  // namespace VurizFoundation
