#include "VurizUI/Text/AnnotationMarkup.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "Foundation/Bundle.h"
#include "Foundation/PropertyList.h"
#include "UIKit/UIFont.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI::StringExt {
namespace {

// Markup characters written inside a value are kept as private-use code points, one UTF-16 unit
// each like the characters they stand for, so ranges do not move when they are turned back.
constexpr char16_t annotationInertOpenBracket = u'\uE000';
constexpr char16_t annotationInertCloseBracket = u'\uE001';
constexpr char16_t annotationInertOpenParen = u'\uE002';
constexpr char16_t annotationInertCloseParen = u'\uE003';

icu::UnicodeString annotationUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string annotationUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string annotationRestoringInert(std::string text) {
    icu::UnicodeString units = annotationUnicode(text);
    bool changed = false;
    for (std::int32_t i = 0; i < units.length(); ++i) {
        char16_t replacement = 0;
        switch (units.charAt(i)) {
            case annotationInertOpenBracket: replacement = u'['; break;
            case annotationInertCloseBracket: replacement = u']'; break;
            case annotationInertOpenParen: replacement = u'('; break;
            case annotationInertCloseParen: replacement = u')'; break;
            default: break;
        }
        if (replacement) {
            units.setCharAt(i, replacement);
            changed = true;
        }
    }
    return changed ? annotationUtf8(units) : text;
}

const icu::RegexPattern* annotationPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(u"\\[([^\\]]+)\\]\\(([^\\(]+)\\)"), parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

std::string annotationLowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

}  // namespace

AnnotationStyle AnnotationStyle::fromMarkup(std::string_view word) {
    if (word == "bold") return bold();
    if (word == "semibold") return semibold();
    if (word == "vurizBlue") return tokenBlue();
    constexpr std::string_view linkPrefix = "link:";
    if (word.starts_with(linkPrefix)) return link(std::string(word.substr(linkPrefix.size())));
    return custom(std::string(word));
}

std::string AnnotationStyle::markup() const {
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
            case u'[': replacement = annotationInertOpenBracket; break;
            case u']': replacement = annotationInertCloseBracket; break;
            case u'(': replacement = annotationInertOpenParen; break;
            case u')': replacement = annotationInertCloseParen; break;
            default: break;
        }
        if (replacement) {
            units.setCharAt(i, replacement);
            changed = true;
        }
    }
    return changed ? annotationUtf8(units) : std::string(value);
}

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
    const icu::RegexPattern* pattern = annotationPattern();
    if (!pattern) return {annotationRestoringInert(std::string(text)), {}};

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) return {annotationRestoringInert(std::string(text)), {}};

    // Matches do not overlap and come left to right, so the cleaned text is built by copying what
    // lies between them; a span's location is the match's location moved by what earlier matches
    // removed.
    icu::UnicodeString cleaned;
    std::vector<Annotation> annotations;
    std::int32_t copied = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const std::int32_t start = matcher->start(status);
        const std::int32_t end = matcher->end(status);
        const std::int32_t spanStart = matcher->start(1, status);
        const std::int32_t spanEnd = matcher->end(1, status);
        const std::int32_t wordsStart = matcher->start(2, status);
        const std::int32_t wordsEnd = matcher->end(2, status);
        if (U_FAILURE(status) || spanStart < 0 || wordsStart < 0) continue;
        cleaned.append(input, copied, start - copied);
        const auto location = static_cast<std::size_t>(cleaned.length());
        cleaned.append(input, spanStart, spanEnd - spanStart);
        copied = end;
        const Foundation::NSRange range{location, static_cast<std::size_t>(spanEnd - spanStart)};
        const std::string words = annotationUtf8(icu::UnicodeString(input, wordsStart, wordsEnd - wordsStart));
        std::size_t from = 0;
        while (from <= words.size()) {
            const std::size_t bar = std::min(words.find('|', from), words.size());
            if (bar > from) annotations.push_back({annotationRestoringInert(words.substr(from, bar - from)), range});
            from = bar + 1;
        }
    }
    cleaned.append(input, copied, input.length() - copied);
    return {annotationRestoringInert(annotationUtf8(cleaned)), std::move(annotations)};
}

Foundation::NSMutableAttributedString attributedString(std::string_view text, const std::vector<Annotation>& annotations,
                                                       std::optional<double> fontSize,
                                                       const AnnotationAttributes* customAttributes) {
    Foundation::NSMutableAttributedString result(text);
    NSMutableAttributedStringExt::applyAnnotations(result, annotations, fontSize, customAttributes);
    return result;
}

Foundation::NSMutableAttributedString AnnotatedData::attributedString(std::optional<double> fontSize,
                                                                      const AnnotationAttributes* customAttributes) const {
    return StringExt::attributedString(string, annotations, fontSize, customAttributes);
}

bool isAllowedAnnotationLink(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string scheme = annotationLowercased(target.substr(0, colon));
    if (scheme == "http" || scheme == "https") return true;
    std::string appScheme = "vuriz";
    if (const auto value = Foundation::Bundle::main()->objectForInfoDictionaryKey("vuriz_deep_link_scheme")) {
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

void applyAnnotations(Foundation::NSMutableAttributedString& text, const std::vector<StringExt::Annotation>& annotations,
                      std::optional<double> fontSize, const StringExt::AnnotationAttributes* customAttributes) {
    // The platform's standard system font size.
    constexpr double systemFontSize = 17;
    const double size = fontSize.value_or(systemFontSize);
    const std::size_t length = text.length();
    for (const auto& annotation : annotations) {
        const Foundation::NSRange range = annotation.range;
        if (range.location > length || range.length > length - range.location) continue;
        const auto style = StringExt::AnnotationStyle::fromMarkup(annotation.value);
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
