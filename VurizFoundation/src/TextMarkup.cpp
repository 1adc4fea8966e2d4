/*
 * Turns two kinds of inline bold markup into styled text. Asterisk pairs become cleaned text plus
 * a list of bold word ranges, and <b> tags become runs with a font attribute in an attributed
 * string. Both searches run on a UTF-16 copy, so match offsets can be used directly as NSRange
 * values. When the search itself fails, the input comes back with its markup still in place.
 */
#include "VurizFoundation/TextMarkup.h"

#include "UIKit/UIFont.h"
#include "detail/Regex.h"
#include "detail/Utf.h"
#include "detail/WordBreaks.h"

namespace VurizFoundation::StringParser {

// For example, "a *bc de* f" gives "a bc de f" with the ranges {2, 2} and {5, 2}, one for each
// word, not one for the span. An asterisk without a partner stays in the text, and an empty pair
// disappears without adding a range.
std::optional<BoldWordsData> parseBoldWords(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    static const detail::Regex boldPattern("\\*([^\\*]*)\\*");
    const icu::UnicodeString input = detail::toUnicode(*text);
    const auto matches = boldPattern.findAll(input);
    if (!matches) return BoldWordsData{*text, {}};

    // The matches do not overlap, so the cleaned text is built left to right; a span's location in
    // it is the match's location lowered by two for every span before it.
    BoldWordsData data;
    icu::UnicodeString cleaned;
    std::int32_t copied = 0;
    for (const auto& match : *matches) {
        if (match.groups.empty() || !match.groups[0]) continue;
        const auto inner = *match.groups[0];
        // Copies the plain text between the previous match and this one, leaving out the opening
        // asterisk.
        cleaned.append(input, copied, match.whole.start - copied);
        // Must be read before the span is appended: word offsets count from the start of the span,
        // and this shifts them into the cleaned text.
        const std::int32_t location = cleaned.length();
        const icu::UnicodeString span(input, inner.start, inner.length());
        cleaned.append(span);
        copied = match.whole.end;
        for (const auto& word : detail::wordRanges(span)) {
            data.boldRanges.push_back(Foundation::NSRange{static_cast<std::size_t>(location + word.start),
                                                          static_cast<std::size_t>(word.length())});
        }
    }
    // Adds what follows the last match, or the entire input when nothing matched.
    cleaned.append(input, copied, input.length() - copied);
    data.string = detail::toUtf8(cleaned);
    return data;
}

}  // namespace VurizFoundation::StringParser

namespace VurizFoundation::StringExt {

Foundation::NSMutableAttributedString boldTaggedAttributedString(std::string_view text, const UIKit::UIFont& boldFont) {
    // The lazy group ends at the nearest closing tag, so two tagged words make two matches instead
    // of one long one. The dot does not match line breaks, so a pair split over lines is left as
    // it is.
    static const detail::Regex tagPattern("<b>(.*?)</b>");
    Foundation::NSMutableAttributedString result(text);
    const icu::UnicodeString input = detail::toUnicode(text);
    const auto matches = tagPattern.findAll(input);
    if (!matches) return result;
    // Last to first, so that the ranges of earlier matches stay valid.
    for (auto match = matches->rbegin(); match != matches->rend(); ++match) {
        if (match->groups.empty() || !match->groups[0]) continue;
        const auto inner = *match->groups[0];
        const std::string content = detail::toUtf8(icu::UnicodeString(input, inner.start, inner.length()));
        // The range covers the tags as well as the content, so the tags vanish with the
        // replacement.
        result.replaceCharacters(Foundation::NSRange{static_cast<std::size_t>(match->whole.start),
                                                     static_cast<std::size_t>(match->whole.length())},
                                 Foundation::NSAttributedString(
                                     content, {{std::string(Foundation::NSAttributedStringKey::font), boldFont}}));
    }
    return result;
}

}  // namespace VurizFoundation::StringExt

namespace VurizFoundation::NSMutableAttributedStringExt {

void addAttributeToWholeString(Foundation::NSMutableAttributedString& text, std::string name, std::any value) {
    text.addAttribute(std::move(name), std::move(value), Foundation::NSRange{0, text.length()});
}

}  // namespace VurizFoundation::NSMutableAttributedStringExt
