/*
 * Decodes text together with the styled spans that mark ranges in it, and turns those ranges into
 * UTF-16 offsets. Spans are held as failable entries, so one that does not decode stays in the
 * list as a failure and the text survives; validSpans then gives just the good ones. A span reads
 * its discriminator first, which selects the payload type decoded from the same object. A gloss
 * payload holds a label with text and spans of its own, so decoding can recurse through nested
 * glosses.
 */
#include "SharedModels/StyledTextModel.hpp"

#include <utility>

namespace SharedModels {
namespace {

using Span = StyledTextModel::Span;
using SpanEntries = std::optional<std::vector<VurizFoundation::FailableDecodable<Span>>>;

// The list is kept by hand and caseList returns exactly this, so a new enum case has to be added
// here as well as in discriminatorValue.
constexpr std::array kSpanCases = {
    Span::Case::tutorLessonPrimary,
    Span::Case::tutorLessonSecondary,
    Span::Case::tutorLessonPartialHighlight,
    Span::Case::tutorLessonFullHighlight,
    Span::Case::tutorLessonStrikethrough,
    Span::Case::articleKeyVocab,
    Span::Case::gloss,
};

// Wraps spans built in code as successes so they have the same form as decoded ones. An absent
// list stays absent and does not become an empty one.
SpanEntries successfulEntries(std::optional<std::vector<Span>> spans) {
    if (!spans) return std::nullopt;
    std::vector<VurizFoundation::FailableDecodable<Span>> entries;
    entries.reserve(spans->size());
    for (auto& span : *spans) entries.push_back(VurizFoundation::FailableDecodable<Span>::success(std::move(span)));
    return entries;
}

// Failed entries give a null pointer and are skipped, while the order of the rest is kept. An
// absent list and an empty one both give an empty result, so callers who need to tell them apart
// must look at the spans field.
std::vector<Span> decodedSpans(const SpanEntries& entries) {
    std::vector<Span> spans;
    if (!entries) return spans;
    for (const auto& entry : *entries) {
        if (const Span* span = entry.value()) spans.push_back(*span);
    }
    return spans;
}

// Reads "text" and the failable "spans" of a styled text or a gloss label.
std::pair<std::string, SpanEntries> decodeTextAndSpans(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer object = decoder.container();
    // The text is required and its failure ends the whole decode, unlike a failure inside one
    // span.
    auto text = object.decode<std::string>("text");
    return {std::move(text), object.decodeIfPresent<std::vector<VurizFoundation::FailableDecodable<Span>>>("spans")};
}

}  // namespace

// Offsets count UTF-16 code units, so a character outside the basic plane takes two. A range that
// runs past the end is cut: in a text of 5 units, start 3 and length 10 give 3 to 5, while start 5
// gives none.
std::optional<HalfOpenRange> StyledTextModel::TextRange::utf16Range(std::string_view text) const {
    const auto count = static_cast<std::int64_t>(Foundation::Unicode::utf16Length(text));
    if (start < 0 || length <= 0 || start >= count) return std::nullopt;
    // start < count here, so comparing the length with what is left cannot overflow.
    return HalfOpenRange{start, length > count - start ? count : start + length};
}

StyledTextModel::RangePayload StyledTextModel::RangePayload::decode(const Foundation::Decoder& decoder) {
    return RangePayload{decoder.container().decode<TextRange>("range")};
}

StyledTextModel::ArticleKeyVocabPayload StyledTextModel::ArticleKeyVocabPayload::decode(
    const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer object = decoder.container();
    auto range = object.decode<TextRange>("range");
    // The term may be absent, but a missing range fails the span.
    return ArticleKeyVocabPayload{range, object.decodeIfPresent<std::string>("vocabTerm")};
}

StyledTextModel::GlossPayload StyledTextModel::GlossPayload::decode(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer object = decoder.container();
    auto range = object.decode<TextRange>("range");
    // The label is required, so a label without text fails this gloss span and becomes one failed
    // entry in the enclosing list.
    return GlossPayload{range, object.decode<GlossLabel>("gloss")};
}

StyledTextModel::GlossLabel StyledTextModel::GlossLabel::withSpans(std::string text,
                                                                   std::optional<std::vector<Span>> spans) {
    return GlossLabel{std::move(text), successfulEntries(std::move(spans))};
}

std::vector<Span> StyledTextModel::GlossLabel::validSpans() const { return decodedSpans(spans); }

// Compares the stored entries, not validSpans, so an absent list and an empty list are unequal
// although both yield no spans.
bool operator==(const StyledTextModel::GlossLabel& a, const StyledTextModel::GlossLabel& b) {
    return a.text == b.text && a.spans == b.spans;
}

StyledTextModel::GlossLabel StyledTextModel::GlossLabel::decode(const Foundation::Decoder& decoder) {
    auto [text, spans] = decodeTextAndSpans(decoder);
    return GlossLabel{std::move(text), std::move(spans)};
}

std::span<const Span::Case> Span::caseList() { return kSpanCases; }

// These strings are the wire format and cannot be derived from the case names: the partial
// highlight is plain "tutor-lesson-highlight" and the full one says "full-height".
std::string_view Span::discriminatorValue(Case value) {
    switch (value) {
        case Case::tutorLessonPrimary:
            return "tutor-lesson-primary";
        case Case::tutorLessonSecondary:
            return "tutor-lesson-secondary";
        case Case::tutorLessonPartialHighlight:
            return "tutor-lesson-highlight";
        case Case::tutorLessonFullHighlight:
            return "tutor-lesson-full-height-highlight";
        case Case::tutorLessonStrikethrough:
            return "tutor-lesson-strikethrough";
        case Case::articleKeyVocab:
            return "article-key-vocab";
        case Case::gloss:
            return "gloss";
    }
    // Reached just for a value outside the enum. With no default label in the switch, compilers
    // can warn when a new case lacks its string.
    return "";
}

// The explicit return type makes the visitor return a reference into payload_ instead of a copy,
// so the result must not outlive the span. Every payload type needs a member named range for this
// to compile.
const StyledTextModel::TextRange& Span::range() const {
    return std::visit([](const auto& payload) -> const TextRange& { return payload.range; }, payload_);
}

Span Span::decode(const Foundation::Decoder& decoder) {
    const Case which = decodeDiscriminator<Span>(decoder);
    switch (which) {
        case Case::articleKeyVocab:
            return Span(which, decoder.decode<ArticleKeyVocabPayload>());
        case Case::gloss:
            return Span(which, decoder.decode<GlossPayload>());
        // The tutor lesson cases share one payload type, so the case is stored beside it to tell
        // them apart. A new case with fields of its own needs its own branch, or those fields are
        // dropped here.
        default:
            return Span(which, decoder.decode<RangePayload>());
    }
}

StyledTextModel StyledTextModel::withSpans(std::string text, std::optional<std::vector<Span>> spans) {
    return StyledTextModel{std::move(text), successfulEntries(std::move(spans))};
}

std::vector<Span> StyledTextModel::validSpans() const { return decodedSpans(spans); }

bool operator==(const StyledTextModel& a, const StyledTextModel& b) { return a.text == b.text && a.spans == b.spans; }

StyledTextModel StyledTextModel::decode(const Foundation::Decoder& decoder) {
    auto [text, spans] = decodeTextAndSpans(decoder);
    return StyledTextModel{std::move(text), std::move(spans)};
}

}  // namespace SharedModels
