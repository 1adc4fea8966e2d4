// Annotation markup: a small inline markup that lets localized sentences style a few words.
//
// A styled span is written "[span text](word|word…)": the words are "bold", "semibold", "vurizBlue",
// "link:" followed by a URL, or a key the caller defines. `parseAnnotations` strips the markers and
// records, per word, where the span ended up (UTF-16 ranges of the cleaned text); `applyAnnotations`
// turns the recorded spans into attributes. Plain functions over strings; nothing is kept.
//
// Safety: the characters "[", "]", "(" and ")" of span texts, link targets and values wrapped with
// `annotationLiteral` are written in an inert form that the parser never reads as markup and turns
// back into the characters themselves, so a value inserted into a template cannot become markup.
// Links are only set for http, https and the app's own schemes. Annotations that reach past the
// text are skipped.
//
//   auto data = StringExt::parseAnnotations("Say [hello](bold|vurizBlue) twice");
//   // data.string == "Say hello twice"; data.annotations == {{"bold", {4, 5}}, {"vurizBlue", {4, 5}}}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Foundation/NSAttributedString.h"
#include "Foundation/NSRange.h"

namespace VurizUI::StringExt {

// A style of an annotated span.
class AnnotationStyle {
public:
    struct Link {
        std::string value;  // the link target
        friend bool operator==(const Link&, const Link&) = default;
    };
    struct Custom {
        std::string value;  // a key from the caller's table of attributes
        friend bool operator==(const Custom&, const Custom&) = default;
    };
    struct Bold {
        friend bool operator==(const Bold&, const Bold&) = default;
    };
    struct Semibold {
        friend bool operator==(const Semibold&, const Semibold&) = default;
    };
    struct TokenBlue {
        friend bool operator==(const TokenBlue&, const TokenBlue&) = default;
    };

    // A link to `value` ("link:" + value).
    static AnnotationStyle link(std::string value) { return AnnotationStyle(Link{std::move(value)}); }
    // A caller-defined key (the word is the key itself).
    static AnnotationStyle custom(std::string value) { return AnnotationStyle(Custom{std::move(value)}); }
    // The bold system font ("bold").
    static AnnotationStyle bold() { return AnnotationStyle(Bold{}); }
    // The semibold system font ("semibold").
    static AnnotationStyle semibold() { return AnnotationStyle(Semibold{}); }
    // The brand blue ("vurizBlue").
    static AnnotationStyle tokenBlue() { return AnnotationStyle(TokenBlue{}); }

    // Reads a markup word; never fails: "bold", "semibold" and "vurizBlue" exactly, then any word
    // starting "link:" (the rest is the target), else a custom key of the whole word.
    static AnnotationStyle fromMarkup(std::string_view word);

    // Returns the markup word of the style.
    std::string markup() const;

    const Link* asLink() const { return std::get_if<Link>(&value_); }
    const Custom* asCustom() const { return std::get_if<Custom>(&value_); }
    bool isBold() const { return std::holds_alternative<Bold>(value_); }
    bool isSemibold() const { return std::holds_alternative<Semibold>(value_); }
    bool isTokenBlue() const { return std::holds_alternative<TokenBlue>(value_); }

    friend bool operator==(const AnnotationStyle&, const AnnotationStyle&) = default;

private:
    using Value = std::variant<Link, Custom, Bold, Semibold, TokenBlue>;
    explicit AnnotationStyle(Value value) : value_(std::move(value)) {}
    Value value_;
};

// One markup word of a span and where the span lies in the cleaned text (UTF-16 units).
struct Annotation {
    std::string value;
    Foundation::NSRange range;
    friend bool operator==(const Annotation&, const Annotation&) = default;
};

// Custom attributes by key, as the caller registers them.
using AnnotationAttributes = std::unordered_map<std::string, Foundation::NSAttributes>;

// A text with its markup removed and its annotations: grouped by span in text order, and within a
// span in the order of its words.
struct AnnotatedData {
    std::string string;
    std::vector<Annotation> annotations;

    // Returns the data's text with its annotations applied (see `applyAnnotations`).
    Foundation::NSMutableAttributedString attributedString(
        std::optional<double> fontSize = std::nullopt, const AnnotationAttributes* customAttributes = nullptr) const;
    friend bool operator==(const AnnotatedData&, const AnnotatedData&) = default;
};

// Returns "[" + text + "](" + the styles' words joined by "|" + ")". Brackets and parentheses of the
// text and of link targets are written in their inert form.
std::string annotationMarkup(std::string_view text, const std::vector<AnnotationStyle>& styles);

// Returns `value` with its brackets and parentheses in the inert form, for values inserted into a
// template that is parsed afterwards: the parser shows them as written and never as markup.
std::string annotationLiteral(std::string_view value);

// Returns the text without its recognised markers and the annotations of its spans. Text that does not
// match "[span](words)" (span without "]", words without "(") stays as written; empty words are
// dropped; words are kept as written (no trimming).
AnnotatedData parseAnnotations(std::string_view text);

// Returns a new attributed string of `text` (no attributes) with `annotations` applied.
Foundation::NSMutableAttributedString attributedString(std::string_view text,
                                                       const std::vector<Annotation>& annotations,
                                                       std::optional<double> fontSize = std::nullopt,
                                                       const AnnotationAttributes* customAttributes = nullptr);

// Returns whether a link target may become a link: its scheme is http, https, or the app's own.
bool isAllowedAnnotationLink(std::string_view target);

}  // namespace VurizUI::StringExt

namespace VurizUI::ArrayExt {

// Returns the markup of `text` with these markup words (the writer for words given as text).
std::string annotationMarkup(const std::vector<std::string>& words, std::string_view text);

}  // namespace VurizUI::ArrayExt

namespace VurizUI::NSMutableAttributedStringExt {

// Applies each annotation in order: bold / semibold set the system font of `fontSize` (default: the
// platform's standard system font size) in that weight; vurizBlue sets the brand blue foreground;
// link sets the link attribute to the target text (allowed schemes only); a custom key adds that
// entry's attributes when the table holds it. Later annotations win for the same attribute.
// Annotations whose range leaves the text are skipped.
void applyAnnotations(Foundation::NSMutableAttributedString& text,
                      const std::vector<StringExt::Annotation>& annotations,
                      std::optional<double> fontSize = std::nullopt,
                      const StringExt::AnnotationAttributes* customAttributes = nullptr);

}  // namespace VurizUI::NSMutableAttributedStringExt
