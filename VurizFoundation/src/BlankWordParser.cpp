/*
 * Removes the square brackets around blanks and reports where each blank and its words lie in the
 * cleaned text. `parse` finds the blanks by pattern and copies the input left to right, while
 * `blankWords` segments each blank's content. Offsets are in UTF-16 units, and each word carries
 * the index of its blank.
 */
#include "VurizFoundation/BlankWordParser.h"

#include "VurizFoundation/WordJoiner.h"
#include "detail/Regex.h"
#include "detail/Utf.h"
#include "detail/WordBreaks.h"

namespace VurizFoundation::BlankWordParser {
namespace {

using Foundation::NSRange;

// Returns the word ranges of one blank, relative to `content`; words glued by joiners are merged.
std::vector<detail::UnitRange> blankWords(const icu::UnicodeString& content) {
    icu::UnicodeString stripped;
    std::vector<std::int32_t> positions;  // position in `content` of each unit of `stripped`
    for (std::int32_t i = 0; i < content.length(); ++i) {
        const char16_t unit = content.charAt(i);
        if (unit == StringExt::wordJoinerScalar) continue;
        positions.push_back(i);
        stripped.append(unit);
    }
    std::vector<detail::UnitRange> ranges;
    std::int32_t previousEnd = -1;
    for (const auto& word : detail::wordRanges(stripped)) {
        const std::int32_t start = positions[static_cast<std::size_t>(word.start)];
        // Maps the last unit and adds one, so a joiner after the word stays outside. With a joiner
        // between A and B, `positions` is {0, 2} and the word 0..2 maps to 0..3.
        const std::int32_t end = positions[static_cast<std::size_t>(word.end - 1)] + 1;
        // Words that touch in `stripped` but have a gap in `content` are separated only by
        // joiners, so they become one. If A and B are segmented apart, 0..1 is extended to 0..3;
        // neighbours without a joiner leave no gap and stay separate.
        if (!ranges.empty() && word.start == previousEnd && ranges.back().end < start) {
            ranges.back().end = end;
        } else {
            ranges.push_back({start, end});
        }
        previousEnd = word.end;
    }
    return ranges;
}

NSRange toNSRange(std::int32_t location, std::int32_t length) {
    return NSRange{static_cast<std::size_t>(location), static_cast<std::size_t>(length)};
}

}  // namespace

BlankWordParseResult parse(std::string_view text) {
    static const detail::Regex blankPattern("\\[([^\\]]*)\\]");
    const icu::UnicodeString input = detail::toUnicode(text);
    const auto matches = blankPattern.findAll(input);
    if (!matches) return {std::string(text), {}, {}};

    // The cleaned text is built left to right: the input between blanks, then each blank's content.
    BlankWordParseResult result;
    icu::UnicodeString cleaned;
    std::int32_t copied = 0;  // input units already handled
    int number = 0;
    for (const auto& match : *matches) {
        // Advances before the skip below, so indexes follow the matches even when one has no
        // captured group.
        const int groupIndex = number++;
        if (match.groups.empty() || !match.groups[0]) continue;
        const auto captured = *match.groups[0];
        cleaned.append(input, copied, match.whole.start - copied);
        // Taken before the content is appended, so it counts neither this blank's brackets nor
        // earlier ones. For "a [bc] d" the location is 2, the length 2 and the cleaned text "a bc
        // d".
        const std::int32_t location = cleaned.length();
        const icu::UnicodeString content(input, captured.start, captured.length());
        cleaned.append(content);
        copied = match.whole.end;
        result.blankRanges.push_back(toNSRange(location, captured.length()));
        for (const auto& word : blankWords(content)) {
            result.wordRanges.push_back({toNSRange(location + word.start, word.length()), groupIndex});
        }
    }
    cleaned.append(input, copied, input.length() - copied);
    result.text = detail::toUtf8(cleaned);
    return result;
}

}  // namespace VurizFoundation::BlankWordParser
