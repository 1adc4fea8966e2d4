/*
 * Checks how styled text is decoded from JSON, compared, and turned into UTF-16 ranges. Literals
 * go through decodeModel, and the tests then look at two views of the result: the stored list,
 * where an entry that failed to decode keeps its place with its error, and validSpans(), which
 * leaves such entries out. Failures in the text itself or in the list as a whole are expected to
 * fail the decode instead. The last tests cover range arithmetic at the edges of a text and how
 * deeply glosses may nest.
 */
#include "SharedModels/StyledTextModel.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::HalfOpenRange;
using SharedModels::StyledTextModel;
using Span = StyledTextModel::Span;

namespace {

// The order matters, as the first test addresses entries by position. Of the twelve, 1, 2, 6, 9
// and 11 fail: a case name used as a tag, a null, a missing range, a tag with a capital letter,
// and a bare number. Entry 3 shows that an extra key is ignored, and entry 7 that vocabTerm may be
// left out.
constexpr const char* kLesson = R"({
  "text": "Ich habe einen Hund",
  "spans": [
    {"type": "tutor-lesson-primary", "range": {"start": 0, "length": 3}},
    {"type": "tutorLessonPartialHighlight", "range": {"start": 4, "length": 4}},
    null,
    {"type": "tutor-lesson-highlight", "range": {"start": 4, "length": 4}, "extra": true},
    {"type": "tutor-lesson-full-height-highlight", "range": {"start": 9, "length": 5}},
    {"type": "tutor-lesson-strikethrough", "range": {"start": 15, "length": 4}},
    {"type": "tutor-lesson-secondary"},
    {"type": "article-key-vocab", "range": {"start": 15, "length": 4}},
    {"type": "article-key-vocab", "range": {"start": 15, "length": 4}, "vocabTerm": "Hund"},
    {"type": "Gloss", "range": {"start": 0, "length": 3}, "gloss": {"text": "I"}},
    {"type": "gloss", "range": {"start": 15, "length": 4}, "gloss": {
      "text": "dog",
      "spans": [
        {"type": "gloss", "range": {"start": 0, "length": 3}, "gloss": {"text": "Hund"}},
        {"type": "tutor-lesson-primary", "range": "whole"}
      ]}},
    42
  ]
})";

StyledTextModel decodeModel(std::string_view json) { return JSONDecoder().decode<StyledTextModel>(json); }

}  // namespace

// Positions differ between the two views. The seven valid spans come from entries 0, 3, 4, 5, 7, 8
// and 10, so spans[1] below is entry 3 and spans[6] is entry 10.
TEST(StyledTextModel, KeepsFailedSpansAsEntriesAndSkipsThemInValidSpans) {
    const auto model = decodeModel(kLesson);
    EXPECT_EQ(model.text, "Ich habe einen Hund");
    ASSERT_TRUE(model.spans);
    ASSERT_EQ(model.spans->size(), 12u);

    const auto* badTag = (*model.spans)[1].error();
    ASSERT_NE(badTag, nullptr);
    EXPECT_TRUE(badTag->isDataCorrupted());
    EXPECT_EQ(badTag->contextDebugDescription(), "Invalid discriminator value: tutorLessonPartialHighlight");
    // The path uses the position in the JSON list, so an error can be traced back to its entry.
    EXPECT_EQ(Foundation::codingPathDescription(badTag->codingPath()), "spans[1]");
    EXPECT_FALSE(badTag->underlyingError());
    for (const std::size_t failed : {2u, 6u, 9u, 11u}) {
        SCOPED_TRACE(failed);
        EXPECT_NE((*model.spans)[failed].error(), nullptr);
    }
    // The tag of entry 6 is accepted, so the missing range is what fails it.
    EXPECT_TRUE((*model.spans)[6].error()->isKeyNotFound());  // no "range"

    const auto spans = model.validSpans();
    std::vector<Span::Case> cases;
    for (const auto& span : spans) cases.push_back(span.caseValue());
    EXPECT_EQ(cases,
              (std::vector<Span::Case>{Span::Case::tutorLessonPrimary, Span::Case::tutorLessonPartialHighlight,
                                       Span::Case::tutorLessonFullHighlight, Span::Case::tutorLessonStrikethrough,
                                       Span::Case::articleKeyVocab, Span::Case::articleKeyVocab, Span::Case::gloss}));
    // The tag "tutor-lesson-highlight" gives the case tutorLessonPartialHighlight, while the case
    // name used as a tag fails in entry 1.
    EXPECT_EQ(spans[1], Span::tutorLessonPartialHighlight({{4, 4}}));
    EXPECT_FALSE(spans[4].asArticleKeyVocab()->vocabTerm);
    EXPECT_EQ(spans[5].asArticleKeyVocab()->vocabTerm, "Hund");
    // The payload is generic because visit passes a different type for different cases; the lambda
    // relies on a range member in all of them.
    const auto describe = [](Span::Case which, const auto& payload) {
        return std::string(Span::discriminatorValue(which)) + "@" + std::to_string(payload.range.start);
    };
    EXPECT_EQ(spans[3].visit(describe), "tutor-lesson-strikethrough@15");

    // A gloss label decodes its own spans; a failed span inside it does not fail the outer span.
    const auto* gloss = spans[6].asGloss();
    ASSERT_NE(gloss, nullptr);
    EXPECT_EQ(gloss->gloss.text, "dog");
    ASSERT_EQ(gloss->gloss.spans->size(), 2u);
    const auto inner = gloss->gloss.validSpans();
    // The second inner span has a string where its range should be, so one of the two stored
    // entries remains.
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].asGloss()->gloss, StyledTextModel::GlossLabel::withSpans("Hund", std::nullopt));
    EXPECT_EQ(inner[0].range(), (StyledTextModel::TextRange{0, 3}));
}

// The three entries fail for different reasons: an unknown tag, a missing range, and a string in
// place of an object. Equality ignores the reason but still compares the text, and it tells a
// failed entry from a decoded one.
TEST(StyledTextModel, FailedEntriesAreEqualWhateverTheirErrors) {
    const auto badTag =
        decodeModel(R"({"text": "a", "spans": [{"type": "bold", "range": {"start": 0, "length": 1}}]})");
    const auto noRange = decodeModel(R"({"text": "a", "spans": [{"type": "gloss"}]})");
    const auto notObject = decodeModel(R"({"text": "a", "spans": ["gloss"]})");
    EXPECT_EQ(badTag, noRange);
    EXPECT_EQ(noRange, notObject);
    EXPECT_NE(badTag, decodeModel(R"({"text": "b", "spans": [null]})"));
    EXPECT_NE(badTag, StyledTextModel::withSpans("a", std::vector<Span>{Span::tutorLessonPrimary({{0, 1}})}));
}

// A missing key and an explicit null both give no list, while [] gives a list with nothing in it.
// validSpans() returns empty for both, so the difference shows in the spans member and in
// equality.
TEST(StyledTextModel, AbsentAndEmptySpanListsDiffer) {
    const auto absent = decodeModel(R"({"text": "x"})");
    const auto null = decodeModel(R"({"text": "x", "spans": null})");
    const auto empty = decodeModel(R"({"text": "x", "spans": []})");
    EXPECT_FALSE(absent.spans);
    EXPECT_EQ(absent, null);
    EXPECT_TRUE(empty.validSpans().empty());
    EXPECT_TRUE(absent.validSpans().empty());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(empty, StyledTextModel::withSpans("x", std::vector<Span>{}));
    EXPECT_EQ(absent, StyledTextModel::withSpans("x", std::nullopt));
}

TEST(StyledTextModel, TextAndSpanListFailuresFailTheText) {
    using SharedModels::testing::expectDecodingFailure;
    expectDecodingFailure<StyledTextModel>(R"({"spans": []})", {Kind::keyNotFound, "text"});
    expectDecodingFailure<StyledTextModel>(R"({"text": 3})", {Kind::typeMismatch, "text"});
    // A value that is not a list has no entries to hold the error, so the whole decode fails.
    expectDecodingFailure<StyledTextModel>(R"({"text": "a", "spans": {}})", {Kind::typeMismatch, "spans"});
    // A gloss whose label fails is a failed span, not a failed text.
    const auto model = decodeModel(R"({"text": "a", "spans": [{"type": "gloss", "range": {"start": 0, "length": 1},
                                                              "gloss": {"spans": []}}]})");
    // The missing key is the label's "text"; the span's own type and range are present.
    EXPECT_TRUE((*model.spans)[0].error()->isKeyNotFound());
}

TEST(StyledTextModel, CaseListAndTags) {
    const auto cases = Span::caseList();
    ASSERT_EQ(cases.size(), 7u);
    EXPECT_EQ(cases.front(), Span::Case::tutorLessonPrimary);
    EXPECT_EQ(cases.back(), Span::Case::gloss);
    EXPECT_EQ(Span::discriminatorValue(Span::Case::tutorLessonPartialHighlight), "tutor-lesson-highlight");
    EXPECT_EQ(Span::discriminatorValue(Span::Case::tutorLessonFullHighlight), "tutor-lesson-full-height-highlight");
}

// A range that runs past the end is cut, but one that starts at or past the end, starts below
// zero, or has no positive length gives none. For "Hello", {2, 10} would end at 12 and is cut to
// 5, while {5, 1} has no unit to start on.
TEST(StyledTextModelTextRange, Utf16RangeCutsOverrunsAndRefusesWhatDoesNotStart) {
    struct Case {
        const char* name;
        const char* text;
        std::int64_t start;
        std::int64_t length;
        std::optional<HalfOpenRange> expected;
    };
    // Added to a start of 3, this exceeds int64, so the end cannot be found by a plain sum; the
    // expected result is still cut to 5.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // U+1F600 takes two UTF-16 units, so "a", the emoji and "b" make four: the emoji covers 1 to 3
    // and "b" starts at 3.
    const Case cases[] = {
        {"overrun_is_cut", "Hello", 2, 10, HalfOpenRange{2, 5}},
        {"inside", "Hello", 1, 3, HalfOpenRange{1, 4}},
        {"start_at_end", "Hello", 5, 1, std::nullopt},
        {"zero_length", "Hello", 0, 0, std::nullopt},
        {"negative_length", "Hello", 0, -1, std::nullopt},
        {"negative_start", "Hello", -1, 2, std::nullopt},
        {"sum_past_int64_is_cut", "Hello", 3, max, HalfOpenRange{3, 5}},
        {"astral_counts_two", "a\U0001F600b", 1, 2, HalfOpenRange{1, 3}},
        {"astral_text_length", "a\U0001F600b", 3, 9, HalfOpenRange{3, 4}},
        {"empty_text", "", 0, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra parentheses are needed because the macro would split its arguments at the
        // comma inside the braces.
        EXPECT_EQ((StyledTextModel::TextRange{c.start, c.length}.utf16Range(c.text)), c.expected);
    }
}

TEST(StyledTextModel, GlossNestingIsBoundedByTheDecoderDepthLimit) {
    // Each gloss level nests three JSON containers (spans list, span object, label object).
    const auto nested = [](int levels) {
        std::string json = R"({"text": "t")";
        // Levels are left open here and closed by the next loop, so the labels sit inside one
        // another and not side by side.
        for (int i = 0; i < levels; ++i) {
            json += R"(, "spans": [{"type": "gloss", "range": {"start": 0, "length": 1}, "gloss": {"text": "t")";
        }
        for (int i = 0; i < levels; ++i) json += "}}]";
        return json + "}";
    };
    int depth = 0;
    // The right side of the assignment is evaluated first, so the label is read before the list
    // holding it is replaced. The innermost label has no spans, which ends the loop.
    for (auto spans = decodeModel(nested(80)).validSpans(); !spans.empty();
         spans = spans[0].asGloss()->gloss.validSpans()) {
        ++depth;
    }
    EXPECT_EQ(depth, 80);
    // With the outer object, 80 levels make 241 open containers and 100 make 301, so the decoder's
    // limit must lie between them. Going past it fails the whole text with an empty path and does
    // not become a failed span.
    SharedModels::testing::expectDecodingFailure<StyledTextModel>(nested(100), {Kind::dataCorrupted, ""});
}
