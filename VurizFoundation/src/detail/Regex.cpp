/*
 * Wraps ICU regular expressions so that failures show up in return values, not as exceptions or
 * status codes. The pattern is compiled once, and each operation creates its own matcher, so calls
 * share no match state. Offsets in the results count UTF-16 units of the searched text.
 */
#include "detail/Regex.h"

#include <unicode/regex.h>

namespace VurizFoundation::detail {
namespace {

// Work allowed per match operation, in ICU's match-engine steps (each a few million
// instructions, milliseconds on a typical machine).
constexpr std::int32_t kMatchTimeLimit = 200;

// The matcher refers to `text` without copying it, so the string must outlive the matcher.
std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status) || !matcher) return nullptr;
    // Ends a match that backtracks too long with an error status, which the callers turn into
    // their failure result.
    matcher->setTimeLimit(kMatchTimeLimit, status);
    if (U_FAILURE(status)) return nullptr;
    return matcher;
}

}  // namespace

Regex::Regex(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, parseError, status));
    // If compiling fails, pattern_ stays null, and each operation tests for that first.
    if (U_SUCCESS(status)) pattern_ = std::move(compiled);
}

Regex::~Regex() = default;

// False can mean no match, a pattern that did not compile, or a match that ran into the time
// limit.
bool Regex::matchesEntirely(const icu::UnicodeString& text) const {
    if (!pattern_) return false;
    auto matcher = makeMatcher(*pattern_, text);
    if (!matcher) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

// An empty list means that nothing matched, while nullopt means that the search failed. groups[0]
// is the first capture group, not the whole match: for \*([^\*]*)\* on "a *b*", `whole` is {2, 5}
// and groups[0] is {3, 4}.
std::optional<std::vector<RegexMatch>> Regex::findAll(const icu::UnicodeString& text) const {
    if (!pattern_) return std::nullopt;
    auto matcher = makeMatcher(*pattern_, text);
    if (!matcher) return std::nullopt;
    std::vector<RegexMatch> matches;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status)) {
        if (U_FAILURE(status)) return std::nullopt;
        RegexMatch match;
        match.whole = {matcher->start(status), matcher->end(status)};
        const std::int32_t groupCount = matcher->groupCount();
        for (std::int32_t group = 1; group <= groupCount; ++group) {
            const std::int32_t start = matcher->start(group, status);
            const std::int32_t end = matcher->end(group, status);
            // ICU reports -1 for a group that took no part in the match. The nullopt entry keeps
            // later groups at their own index.
            if (start < 0) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(UnitRange{start, end});
            }
        }
        if (U_FAILURE(status)) return std::nullopt;
        matches.push_back(std::move(match));
    }
    // find also returns false on an error, so without this test a search cut off by the time limit
    // would pass for a complete one.
    if (U_FAILURE(status)) return std::nullopt;
    return matches;
}

// ICU gives "$" and backslash a special meaning in the replacement: "$1" inserts the first group,
// so literal ones must be escaped.
std::optional<icu::UnicodeString> Regex::replaceAll(const icu::UnicodeString& text,
                                                    const icu::UnicodeString& replacement) const {
    if (!pattern_) return std::nullopt;
    auto matcher = makeMatcher(*pattern_, text);
    if (!matcher) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = matcher->replaceAll(replacement, status);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

}  // namespace VurizFoundation::detail
