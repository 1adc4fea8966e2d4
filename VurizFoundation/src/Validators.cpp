/*
 * Checks passwords, usernames and email addresses. Lengths are counted in grapheme clusters, what
 * a reader sees as characters, while membership in a set is decided scalar by scalar. Password
 * checks report each criterion separately, and the other validators give a plain yes or no.
 */
#include "VurizFoundation/Validators.h"

#include <string>
#include <vector>

#include "Foundation/Unicode.h"
#include "detail/Regex.h"
#include "detail/SpecialCharacters.h"
#include "detail/Utf.h"

namespace VurizFoundation {
namespace {

namespace Unicode = Foundation::Unicode;

// Marks are included so that a combining accent stays with its letter when characterCount counts
// the clusters.
bool isLetterOrMark(char32_t scalar) {
    const auto category = Unicode::generalCategory(scalar);
    return Unicode::isLetter(category) || Unicode::isMark(category);
}

// Accepts decimal digits of any script, but not fractions or Roman numerals, which isAlphanumeric
// does accept.
bool isDecimalDigit(char32_t scalar) {
    return Unicode::generalCategory(scalar) == Unicode::GeneralCategory::decimalNumber;
}

bool isAlphanumeric(char32_t scalar) {
    const auto category = Unicode::generalCategory(scalar);
    return Unicode::isLetter(category) || Unicode::isMark(category) || Unicode::isNumber(category);
}

// Returns the number of characters made by the scalars of `text` that belong to the set.
template <typename InSet>
std::size_t characterCount(std::string_view text, InSet inSet) {
    // Scalars in the set are joined first and counted as clusters afterwards, so a letter followed
    // by a combining accent counts once. For letters, "a1b" leaves "ab" and gives 2.
    std::string kept;
    detail::anyScalar(text, [&](UChar32 scalar) {
        if (inSet(static_cast<char32_t>(scalar))) detail::appendScalar(kept, scalar);
        return false;
    });
    return Unicode::graphemeCount(kept);
}

// Returns the pieces of `text` between the occurrences of `separator`, empty pieces dropped.
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    // The pieces are views into `text` and are valid only as long as its storage.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // `start` may equal the size after a trailing separator; that round finds an empty piece, adds
    // nothing and moves `start` past the end.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool matchesEntirely(const detail::Regex& regex, std::string_view text) {
    return regex.matchesEntirely(detail::toUnicode(text));
}

}  // namespace

namespace PasswordValidator {

// Fills in all four criteria under both rule sets, so a caller can show them, but letters, numbers
// and special characters affect isValid only under the strict one.
PasswordCriteria criteria(std::string_view password, PasswordRuleSet rules) {
    const std::size_t minimum = rules == PasswordRuleSet::strict ? strictMinimumLength : minimumLength;
    PasswordCriteria result;
    result.meetsMinimumLength = Unicode::graphemeCount(password) >= minimum;
    result.hasLetter = characterCount(password, isLetterOrMark) >= minimumLetterCount;
    result.hasNumber = characterCount(password, isDecimalDigit) >= minimumNumberCount;
    result.hasSpecialCharacter = characterCount(password, detail::isSpecialCharacter) >= minimumSpecialCharacterCount;
    result.isValid = rules == PasswordRuleSet::strict ? result.meetsMinimumLength && result.hasLetter &&
                                                            result.hasNumber && result.hasSpecialCharacter
                                                      : result.meetsMinimumLength;
    return result;
}

bool isValid(std::string_view password) { return criteria(password, PasswordRuleSet::standard).isValid; }

bool isValidStrict(std::string_view password) { return criteria(password, PasswordRuleSet::strict).isValid; }

}  // namespace PasswordValidator

namespace UsernameValidator {

bool isValid(std::string_view name) {
    const std::size_t length = Unicode::graphemeCount(name);
    if (length < minimumLength || length > maximumLength) return false;
    return containsOnlyAllowedCharacters(name);
}

// Looks for one scalar that is not alphanumeric and negates the answer. An empty name passes here,
// so the length test in isValid has to deal with it. Spaces, hyphens and underscores are refused.
bool containsOnlyAllowedCharacters(std::string_view name) {
    return !detail::anyScalar(name, [](UChar32 scalar) { return !isAlphanumeric(static_cast<char32_t>(scalar)); });
}

}  // namespace UsernameValidator

namespace StringExt {

bool isValidEmail(std::string_view address, EmailCheck check) {
    if (check == EmailCheck::lenient) {
        // The pattern needs no anchors because matchesEntirely requires the full text to match.
        static const detail::Regex lenient("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}");
        return matchesEntirely(lenient, address);
    }
    if (address.empty()) return false;
    // Empty pieces are dropped, so "a@@b.com" also yields two parts here; the pattern below
    // rejects it, as neither side admits a second @.
    const auto parts = nonEmptyPieces(address, '@');
    if (parts.size() != 2) return false;
    // These length limits are tested separately because the pattern sets none.
    if (Unicode::graphemeCount(parts[0]) > 64 || Unicode::graphemeCount(parts[1]) > 255) return false;
    for (const auto label : nonEmptyPieces(parts[1], '.')) {
        if (Unicode::graphemeCount(label) > 63) return false;
    }
    static const detail::Regex strict(
        "^[\\-!#$%&'*+/0-9=?A-Z^_a-z`{|}~](\\.?[\\-!#$%&'*+/0-9=?A-Z^_a-z`{|}~])*"
        "@[a-zA-Z0-9](-*\\.?[a-zA-Z0-9])*\\.[a-zA-Z](-?[a-zA-Z0-9])+$");
    return matchesEntirely(strict, address);
}

}  // namespace StringExt

}  // namespace VurizFoundation
