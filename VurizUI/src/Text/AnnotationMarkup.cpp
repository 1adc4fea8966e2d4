/*
 * Writes and reads inline markup of the form "[span](word|word)" and turns its words into text
 * attributes. annotationMarkup builds the markup from a text and its styles; parseAnnotations
 * strips it again, giving the plain text and a list of words with their ranges; applyAnnotations
 * sets the attributes on those ranges. Brackets and parentheses inside values are swapped for
 * noncharacters before writing and restored after parsing, so they are not taken for markup in
 * between. Ranges count UTF-16 units of the cleaned text, so they must be applied to that text and
 * not to the marked-up input.
 */
#include "VurizUI/Text/AnnotationMarkup.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/PropertyList.h"
#include "UIKit/UIFont.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI::StringExt {
namespace {

// Markup characters written inside a value are kept as noncharacters, one UTF-16 unit each like the
// characters they stand for, so ranges do not move when they are turned back. Noncharacters are
// reserved for a program's own use and never appear in text exchanged with others, so a real
// character of the text (a private-use icon glyph, say) is never mistaken for one.
constexpr char16_t annotationInertOpenBracket = u'\uFDD0';
constexpr char16_t annotationInertCloseBracket = u'\uFDD1';
constexpr char16_t annotationInertOpenParen = u'\uFDD2';
constexpr char16_t annotationInertCloseParen = u'\uFDD3';

// Offsets in this code are UTF-16 units, not bytes or characters: "é" is two bytes but one unit,
// and an emoji beyond U+FFFF is two units. ICU turns ill-formed UTF-8 into U+FFFD.
icu::UnicodeString annotationUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string annotationUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Undoes annotationLiteral, so the two switches must mirror each other. It has to run after the
// markup has been matched; earlier, the restored brackets would be read as markup.
std::string annotationRestoringInert(std::string text) {
    icu::UnicodeString units = annotationUnicode(text);
    bool changed = false;
    for (std::int32_t i = 0; i < units.length(); ++i) {
        char16_t replacement = 0;
        switch (units.charAt(i)) {
            case annotationInertOpenBracket:
                replacement = u'[';
                break;
            case annotationInertCloseBracket:
                replacement = u']';
                break;
            case annotationInertOpenParen:
                replacement = u'(';
                break;
            case annotationInertCloseParen:
                replacement = u')';
                break;
            default:
                break;
        }
        if (replacement) {
            units.setCharAt(i, replacement);
            changed = true;
        }
    }
    // Text without noncharacters is returned with its original bytes, not converted back from
    // UTF-16.
    return changed ? annotationUtf8(units) : text;
}

// One span of markup: "[" span "](" words ")", by UTF-16 offsets.
struct AnnotationMatch {
    std::int32_t start = 0;
    std::int32_t end = 0;  // after the closing parenthesis
    std::int32_t spanStart = 0;
    std::int32_t spanEnd = 0;
    std::int32_t wordsStart = 0;
    std::int32_t wordsEnd = 0;
};

// Returns the markup spans of `text`, left to right and not overlapping, exactly as the pattern
// "\[([^\]]+)\]\(([^\(]+)\)" finds them: the span runs to the first "]" after its "[", and the
// words to the last ")" before the next "(". Linear in the text: where each search would stop is
// looked up, not scanned for again at every "[".
std::vector<AnnotationMatch> annotationMatches(const icu::UnicodeString& text) {
    const std::int32_t length = text.length();
    // nextCloseBracket[i]: the first "]" at or after i; nextOpenParen[i]: the first "(" at or after
    // i; lastCloseParen[i]: the last ")" before i (length or -1 when none).
    std::vector<std::int32_t> nextCloseBracket(static_cast<std::size_t>(length) + 1, length);
    std::vector<std::int32_t> nextOpenParen(static_cast<std::size_t>(length) + 1, length);
    std::vector<std::int32_t> lastCloseParen(static_cast<std::size_t>(length) + 1, -1);
    // Filled from the end, because an entry copies its right neighbour when its own character does
    // not match. The extra slot at `length` means "none" and keeps the lookup at i + 1 inside the
    // table.
    for (std::int32_t i = length - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        nextCloseBracket[at] = text.charAt(i) == u']' ? i : nextCloseBracket[at + 1];
        nextOpenParen[at] = text.charAt(i) == u'(' ? i : nextOpenParen[at + 1];
    }
    for (std::int32_t i = 0; i < length; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Stored one place further on, so that entry k covers the characters before k and leaves
        // out k itself.
        lastCloseParen[at + 1] = text.charAt(i) == u')' ? i : lastCloseParen[at];
    }
    std::vector<AnnotationMatch> matches;
    std::int32_t i = 0;
    while (i < length) {
        if (text.charAt(i) != u'[') {
            ++i;
            continue;
        }
        const std::int32_t close = nextCloseBracket[static_cast<std::size_t>(i + 1)];
        const std::int32_t wordsStart = close + 2;
        // Rejects an empty span, a "]" not followed by "(", and markup cut off after "](". With no
        // "]" at all, close is `length`, so the middle test is already true and charAt is not
        // reached.
        if (close == i + 1 || wordsStart >= length || text.charAt(close + 1) != u'(') {
            ++i;
            continue;
        }
        // In "[a](b) c) (d" the words start at 4, the next "(" is at 10 and the last ")" before it
        // is at 8, so the words are "b) c".
        const std::int32_t stop = nextOpenParen[static_cast<std::size_t>(wordsStart)];
        const std::int32_t wordsEnd = lastCloseParen[static_cast<std::size_t>(stop)];
        // Covers both a missing ")" and empty words: in "[a]()" the words start and end at 4. The
        // search then goes on one character later, since a following "[" may still begin a match.
        if (wordsEnd <= wordsStart) {
            ++i;
            continue;
        }
        // For "[Hi](bold)" this is {0, 10, 1, 3, 5, 9}: the match covers 0 to 10, the span 1 to 3
        // and the words 5 to 9.
        matches.push_back({i, wordsEnd + 1, i + 1, close, wordsStart, wordsEnd});
        i = wordsEnd + 1;
    }
    return matches;
}

// Changes ASCII letters and leaves other bytes alone, so the result does not depend on the locale
// and UTF-8 sequences stay whole.
std::string annotationLowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

}  // namespace

// The comparison is exact and case-sensitive. A word that is not known becomes a custom style
// instead of being dropped, so that applyAnnotations can look it up in the caller's attributes.
AnnotationStyle AnnotationStyle::fromMarkup(std::string_view word) {
    if (word == "bold") return bold();
    if (word == "semibold") return semibold();
    if (word == "vurizBlue") return tokenBlue();
    constexpr std::string_view linkPrefix = "link:";
    if (word.starts_with(linkPrefix)) return link(std::string(word.substr(linkPrefix.size())));
    return custom(std::string(word));
}

std::string AnnotationStyle::markup() const {
    // A link target may contain parentheses or brackets, which would otherwise be matched as part
    // of the markup around it.
    if (const Link* l = asLink()) return "link:" + annotationLiteral(l->value);
    if (const Custom* c = asCustom()) return c->value;
    if (isBold()) return "bold";
    if (isSemibold()) return "semibold";
    return "vurizBlue";
}

std::string annotationLiteral(std::string_view value) {
    icu::UnicodeString units = annotationUnicode(value);
    bool changed = false;
    for (std::int32_t i = 0; i < units.length(); ++i) {
        char16_t replacement = 0;
        switch (units.charAt(i)) {
            case u'[':
                replacement = annotationInertOpenBracket;
                break;
            case u']':
                replacement = annotationInertCloseBracket;
                break;
            case u'(':
                replacement = annotationInertOpenParen;
                break;
            case u')':
                replacement = annotationInertCloseParen;
                break;
            default:
                break;
        }
        if (replacement) {
            units.setCharAt(i, replacement);
            changed = true;
        }
    }
    return changed ? annotationUtf8(units) : std::string(value);
}

// Bold and semibold on "Hi" give "[Hi](bold|semibold)". To be read back as markup, both the text
// and the style list must be non-empty, because annotationMatches takes neither an empty span nor
// empty words.
std::string annotationMarkup(std::string_view text, const std::vector<AnnotationStyle>& styles) {
    std::string words;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (i) words += "|";
        words += styles[i].markup();
    }
    return "[" + annotationLiteral(text) + "](" + words + ")";
}

AnnotatedData parseAnnotations(std::string_view text) {
    const icu::UnicodeString input = annotationUnicode(text);
    // Matches do not overlap and come left to right, so the cleaned text is built by copying what
    // lies between them; a span's location is the match's location moved by what earlier matches
    // removed.
    icu::UnicodeString cleaned;
    std::vector<Annotation> annotations;
    std::int32_t copied = 0;
    for (const AnnotationMatch& match : annotationMatches(input)) {
        cleaned.append(input, copied, match.start - copied);
        // In "Say [Hi](bold) [yo](semibold)" the first span lands at 4. The second match starts at
        // 15, but 8 units of markup have been removed before it, so its span lands at 7.
        const auto location = static_cast<std::size_t>(cleaned.length());
        cleaned.append(input, match.spanStart, match.spanEnd - match.spanStart);
        copied = match.end;
        const Foundation::NSRange range{location, static_cast<std::size_t>(match.spanEnd - match.spanStart)};
        const std::string words =
            annotationUtf8(icu::UnicodeString(input, match.wordsStart, match.wordsEnd - match.wordsStart));
        std::size_t from = 0;
        while (from <= words.size()) {
            // The last word has no bar after it, so it ends at the end of the string, and `from`
            // then moves past the size and stops the loop. Empty words are skipped:
            // "bold||semibold" gives two annotations with the same range.
            const std::size_t bar = std::min(words.find('|', from), words.size());
            if (bar > from) annotations.push_back({annotationRestoringInert(words.substr(from, bar - from)), range});
            from = bar + 1;
        }
    }
    cleaned.append(input, copied, input.length() - copied);
    // Restoring swaps one unit for one unit, so the ranges recorded above still fit the returned
    // text.
    return {annotationRestoringInert(annotationUtf8(cleaned)), std::move(annotations)};
}

Foundation::NSMutableAttributedString attributedString(std::string_view text,
                                                       const std::vector<Annotation>& annotations,
                                                       std::optional<double> fontSize,
                                                       const AnnotationAttributes* customAttributes) {
    Foundation::NSMutableAttributedString result(text);
    NSMutableAttributedStringExt::applyAnnotations(result, annotations, fontSize, customAttributes);
    return result;
}

Foundation::NSMutableAttributedString AnnotatedData::attributedString(
    std::optional<double> fontSize, const AnnotationAttributes* customAttributes) const {
    // Qualified because the member of the same name hides the free function.
    return StringExt::attributedString(string, annotations, fontSize, customAttributes);
}

// Decides by the scheme, the part before the first colon, without regard to ASCII case. A target
// with no colon, or with nothing before it, is refused.
bool isAllowedAnnotationLink(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string scheme = annotationLowercased(target.substr(0, colon));
    if (scheme == "http" || scheme == "https") return true;
    std::string appScheme = "vuriz";
    if (const auto value = Foundation::Bundle::main()->objectForInfoDictionaryKey("vuriz_deep_link_scheme")) {
        // A non-empty string in the bundle's Info dictionary takes the place of the default
        // scheme; it is not accepted beside it.
        if (const std::string* text = value->asString(); text && !text->empty()) appScheme = *text;
    }
    return scheme == annotationLowercased(appScheme) || scheme == "vuriz-streak-countdown";
}

}  // namespace VurizUI::StringExt

namespace VurizUI::ArrayExt {

std::string annotationMarkup(const std::vector<std::string>& words, std::string_view text) {
    std::vector<StringExt::AnnotationStyle> styles;
    styles.reserve(words.size());
    for (const auto& word : words) styles.push_back(StringExt::AnnotationStyle::fromMarkup(word));
    return StringExt::annotationMarkup(text, styles);
}

}  // namespace VurizUI::ArrayExt

namespace VurizUI::NSMutableAttributedStringExt {

void applyAnnotations(Foundation::NSMutableAttributedString& text,
                      const std::vector<StringExt::Annotation>& annotations, std::optional<double> fontSize,
                      const StringExt::AnnotationAttributes* customAttributes) {
    const double size = fontSize.value_or(UIKit::UIFont::systemFontSize);
    const std::size_t length = text.length();
    for (const auto& annotation : annotations) {
        const Foundation::NSRange range = annotation.range;
        // Skips a range that does not fit the text. The location is tested first so that the
        // unsigned subtraction cannot wrap: with a length of 10 and a location of 8, a range of 3
        // fails because 3 > 2.
        if (range.location > length || range.length > length - range.location) continue;
        const auto style = StringExt::AnnotationStyle::fromMarkup(annotation.value);
        // Bold and semibold set the same font attribute, so where their ranges overlap the later
        // annotation wins.
        if (style.isBold()) {
            text.addAttribute(std::string(Foundation::NSAttributedStringKey::font), UIKit::UIFont::boldSystemFont(size),
                              range);
        } else if (style.isSemibold()) {
            text.addAttribute(std::string(Foundation::NSAttributedStringKey::font),
                              UIKit::UIFont::systemFont(size, UIKit::UIFont::Weight::semibold), range);
        } else if (style.isTokenBlue()) {
            text.addAttribute(std::string(Foundation::NSAttributedStringKey::foregroundColor),
                              UIColorExt::paletteLight1C49FFDark1C49FFAlias4(), range);
        } else if (const auto* link = style.asLink()) {
            // With a refused target, the span keeps its text but gets no link attribute.
            if (StringExt::isAllowedAnnotationLink(link->value)) {
                text.addAttribute(std::string(Foundation::NSAttributedStringKey::link), link->value, range);
            }
        } else if (const auto* custom = style.asCustom(); custom && customAttributes) {
            const auto entry = customAttributes->find(custom->value);
            if (entry == customAttributes->end()) continue;
            for (const auto& [name, value] : entry->second) text.addAttribute(name, value, range);
        }
    }
}

}  // namespace VurizUI::NSMutableAttributedStringExt
