// StyledTextModel: a text with typed spans (tutor-lesson emphasis, key vocabulary, glosses) that
// the back end sends with lesson content. Decoded only.
//
// A span is a flat tagged union keyed by "type" (see DiscriminatedUnion.hpp). The span list holds
// failable entries: a span that does not decode (unknown tag, broken payload, not even an object)
// stays in the list as a failed entry and never fails the text; `validSpans()` skips it. Failed
// entries compare equal to one another. Span ranges count UTF-16 code units of the text. A gloss
// carries a label that is itself a styled text; nesting is bounded by the JSON decoder's depth
// limit. Plain values; thread-safe to share.
//
//   auto model = JSONDecoder().decode<StyledTextModel>(json);
//   for (const auto& span : model.validSpans()) if (auto r = span.range().utf16Range(model.text)) …
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/Coding.h"
#include "SharedModels/DiscriminatedUnion.hpp"
#include "SharedModels/TextSpan.hpp"
#include "VurizFoundation/FailableDecodable.h"

namespace SharedModels {

struct StyledTextModel {
    struct TextRange;
    struct RangePayload;
    struct ArticleKeyVocabPayload;
    class Span;
    struct GlossLabel;
    struct GlossPayload;

    std::string text;
    std::optional<std::vector<VurizFoundation::FailableDecodable<Span>>> spans;

    // Makes a text whose spans are all successful entries; an absent list stays absent.
    static StyledTextModel withSpans(std::string text, std::optional<std::vector<Span>> spans);
    // Returns the spans of the entries that decoded, in order (empty without a list).
    std::vector<Span> validSpans() const;

    static StyledTextModel decode(const Foundation::Decoder& decoder);
    // Compares text and span lists (defined where Span is complete).
    friend bool operator==(const StyledTextModel&, const StyledTextModel&);
};

// A stretch of the text in UTF-16 code units.
struct StyledTextModel::TextRange {
    std::int64_t start = 0;
    std::int64_t length = 0;

    // Returns [start, min(start + length, N)) for a text of N UTF-16 units; none when start is
    // negative, length is not positive or start is N or more. An overrun is cut at the end.
    std::optional<HalfOpenRange> utf16Range(std::string_view text) const;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("start", &TextRange::start),
                          Foundation::field("length", &TextRange::length)};
    }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The payload of the five tutor-lesson emphasis spans.
struct StyledTextModel::RangePayload {
    TextRange range;

    static RangePayload decode(const Foundation::Decoder& decoder);
    friend bool operator==(const RangePayload&, const RangePayload&) = default;
};

// The payload of a key-vocabulary mark.
struct StyledTextModel::ArticleKeyVocabPayload {
    TextRange range;
    std::optional<std::string> vocabTerm;

    static ArticleKeyVocabPayload decode(const Foundation::Decoder& decoder);
    friend bool operator==(const ArticleKeyVocabPayload&, const ArticleKeyVocabPayload&) = default;
};

// The small label text of a gloss: a styled text of its own.
struct StyledTextModel::GlossLabel {
    std::string text;
    std::optional<std::vector<VurizFoundation::FailableDecodable<Span>>> spans;

    // Makes a label whose spans are all successful entries; an absent list stays absent.
    static GlossLabel withSpans(std::string text, std::optional<std::vector<Span>> spans);
    // Returns the spans of the entries that decoded, in order (empty without a list).
    std::vector<Span> validSpans() const;

    static GlossLabel decode(const Foundation::Decoder& decoder);
    // Compares text and span lists (defined where Span is complete).
    friend bool operator==(const GlossLabel&, const GlossLabel&);
};

// The payload of a gloss span.
struct StyledTextModel::GlossPayload {
    TextRange range;
    GlossLabel gloss;

    static GlossPayload decode(const Foundation::Decoder& decoder);
    friend bool operator==(const GlossPayload&, const GlossPayload&) = default;
};

// One span: a tagged union of seven cases.
class StyledTextModel::Span {
public:
    // The cases, in declaration order.
    enum class Case {
        tutorLessonPrimary,           // "tutor-lesson-primary"
        tutorLessonSecondary,         // "tutor-lesson-secondary"
        tutorLessonPartialHighlight,  // "tutor-lesson-highlight"
        tutorLessonFullHighlight,     // "tutor-lesson-full-height-highlight"
        tutorLessonStrikethrough,     // "tutor-lesson-strikethrough"
        articleKeyVocab,              // "article-key-vocab"
        gloss,                        // "gloss"
    };
    // The discriminator's key.
    struct CodingKeys {
        static constexpr std::string_view type = "type";
    };
    static constexpr DiscriminatedUnionMode mode = DiscriminatedUnionMode::decodable;

    // Returns every case in declaration order.
    static std::span<const Case> caseList();
    // Returns the tag ("type") of `value`.
    static std::string_view discriminatorValue(Case value);

    static Span tutorLessonPrimary(RangePayload payload) { return Span(Case::tutorLessonPrimary, std::move(payload)); }
    static Span tutorLessonSecondary(RangePayload payload) {
        return Span(Case::tutorLessonSecondary, std::move(payload));
    }
    static Span tutorLessonPartialHighlight(RangePayload payload) {
        return Span(Case::tutorLessonPartialHighlight, std::move(payload));
    }
    static Span tutorLessonFullHighlight(RangePayload payload) {
        return Span(Case::tutorLessonFullHighlight, std::move(payload));
    }
    static Span tutorLessonStrikethrough(RangePayload payload) {
        return Span(Case::tutorLessonStrikethrough, std::move(payload));
    }
    static Span articleKeyVocab(ArticleKeyVocabPayload payload) {
        return Span(Case::articleKeyVocab, std::move(payload));
    }
    static Span gloss(GlossPayload payload) { return Span(Case::gloss, std::move(payload)); }

    // Returns the case of this span.
    Case caseValue() const { return case_; }
    // Returns the payload of the five tutor-lesson cases, or null for the others.
    const RangePayload* asRangePayload() const { return std::get_if<RangePayload>(&payload_); }
    const ArticleKeyVocabPayload* asArticleKeyVocab() const { return std::get_if<ArticleKeyVocabPayload>(&payload_); }
    const GlossPayload* asGloss() const { return std::get_if<GlossPayload>(&payload_); }
    // Calls `visitor(caseValue(), payload)`; the five tutor-lesson cases share RangePayload.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit([&](const auto& payload) -> decltype(auto) { return visitor(case_, payload); }, payload_);
    }
    // Returns the range every payload carries.
    const TextRange& range() const;

    // Decodes the case named by "type" and its payload from the same object.
    static Span decode(const Foundation::Decoder& decoder);
    friend bool operator==(const Span&, const Span&) = default;

private:
    template <typename Payload>
    Span(Case value, Payload payload) : case_(value), payload_(std::move(payload)) {}

    Case case_;
    std::variant<RangePayload, ArticleKeyVocabPayload, GlossPayload> payload_;
};

static_assert(DiscriminatedUnion<StyledTextModel::Span>);

}  // namespace SharedModels
