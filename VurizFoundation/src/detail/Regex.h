// A compiled ICU regular expression with a time limit on every match.
//
// Each match operation gets a bounded amount of work: a pathological pattern/input pair stops
// with "no match" instead of hanging. Compile once (e.g. as a function-local static) and use
// from any thread: each call makes its own matcher.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace VurizFoundation::detail {

// A UTF-16 range [start, end).
struct UnitRange {
    std::int32_t start = 0;
    std::int32_t end = 0;

    std::int32_t length() const { return end - start; }
};

// One match: the whole range and the range of each capture group (none when it did not take part).
struct RegexMatch {
    UnitRange whole;
    std::vector<std::optional<UnitRange>> groups;
};

class Regex {
public:
    // Compiles `pattern` (ICU syntax, case-sensitive unless it says "(?i)"); `isValid()` tells
    // whether it compiled.
    explicit Regex(const char* pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool isValid() const { return pattern_ != nullptr; }

    // Returns whether the whole of `text` matches; false on time-out or any engine error.
    bool matchesEntirely(const icu::UnicodeString& text) const;

    // Returns every non-overlapping match from left to right; none when the engine times out or
    // fails part way (so callers leave the text as it was).
    std::optional<std::vector<RegexMatch>> findAll(const icu::UnicodeString& text) const;

    // Returns `text` with every match replaced by `replacement` ("$1" names group 1); none when the
    // engine times out or fails.
    std::optional<icu::UnicodeString> replaceAll(const icu::UnicodeString& text,
                                                 const icu::UnicodeString& replacement) const;

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace VurizFoundation::detail
