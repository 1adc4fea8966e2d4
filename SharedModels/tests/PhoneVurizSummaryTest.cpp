/*
 * Checks how the JSON of a call summary is decoded into a remote model and then mapped to
 * PhoneVurizSummaryData. The mapping tolerates unknown texts, but not all in the same way: a
 * correction with an unknown error type is kept and marked unknown, while a transcript turn with
 * an unrecognized role is dropped. The first test maps one rich summary, and the second edits
 * single keys of it to cover empty transcripts, missing avatars and decode failures.
 */
#include "SharedModels/PhoneVurizSummary.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "support/JSONTesting.hpp"

using Kind = Foundation::DecodingError::Kind;
using SharedModels::PhoneVurizSummaryData;
using SharedModels::PhoneVurizSummaryErrorType;
using SharedModels::PhoneVurizSummaryRemoteModel;
using SharedModels::PhoneVurizSummaryTranscriptRole;
using SharedModels::testing::edited;

namespace {

// Odd inputs are placed on purpose beside normal ones: a zero count, no minutesSpoken key, an
// avatar text that is no URL, error types and roles in the wrong case, and a word without a
// translation. The tests below rely on these positions, so reordering the lists breaks their
// indexes.
constexpr const char* kSummary = R"({
  "recap": "Nice call", "sentencesSaid": 0, "tutorAvatarUrl": "https://cdn.example.com/t.png",
  "transcriptAvatarUrl": "not a url",
  "corrections": [
    {"userPhrase": "a", "correctForm": "A", "explanation": "x", "errorType": "grammar"},
    {"userPhrase": "b", "correctForm": "B", "explanation": "y", "errorType": "GRAMMAR", "outlineId": "o1"},
    {"userPhrase": "c", "correctForm": "C", "explanation": "z", "errorType": "naturalness", "correctFormTranslation": "c!"},
    {"userPhrase": "d", "correctForm": "D", "explanation": "w", "errorType": "unknown"}
  ],
  "words": [{"text": "hola", "translation": "hello"}, {"text": "adios"}],
  "transcript": [
    {"turnId": "1", "role": "USER", "text": "hi"}, {"turnId": "2", "role": "SYSTEM", "text": "..."},
    {"turnId": "3", "role": "AGENT", "text": "hello"}, {"turnId": "4", "role": "user", "text": "bye"}
  ]
})";

// Runs both steps, so a decoding error is thrown from here before any mapping takes place.
PhoneVurizSummaryData map(const std::string& json) {
    return PhoneVurizSummaryData::fromRemoteModel(Foundation::JSONDecoder().decode<PhoneVurizSummaryRemoteModel>(json));
}

}  // namespace

TEST(PhoneVurizSummaryData, MapsTheRemoteSummary) {
    const auto data = map(kSummary);
    EXPECT_EQ(data.recap, "Nice call");
    // Zero is a real count and stays apart from the missing minutes below, which remain empty.
    EXPECT_EQ(data.sentencesSaid, 0);
    EXPECT_FALSE(data.minutesSpoken);
    ASSERT_TRUE(data.tutorAvatarUrl);
    EXPECT_EQ(data.tutorAvatarUrl->absoluteString(), "https://cdn.example.com/t.png");
    // A text that makes no URL leaves the field empty instead of failing the whole summary.
    EXPECT_FALSE(data.transcriptAvatarUrl);
    ASSERT_EQ(data.corrections.size(), 4u);
    EXPECT_EQ(data.corrections[0].errorType, PhoneVurizSummaryErrorType::grammar);
    // "GRAMMAR" is not "grammar": the match is exact, and the correction is still kept with its
    // other fields, such as outlineId.
    EXPECT_EQ(data.corrections[1].errorType, PhoneVurizSummaryErrorType::unknown);
    EXPECT_EQ(data.corrections[1].outlineId, "o1");
    EXPECT_EQ(data.corrections[2].errorType, PhoneVurizSummaryErrorType::naturalness);
    EXPECT_EQ(data.corrections[3].errorType, PhoneVurizSummaryErrorType::unknown);
    ASSERT_EQ(data.words.size(), 2u);
    EXPECT_FALSE(data.words[1].translation);
    // Four turns go in and two come out, in their first order. Turn 2 has the role SYSTEM and turn
    // 4 has a lowercase "user", so neither matches a known role.
    const std::vector<SharedModels::PhoneVurizSummaryTranscriptMessage> transcript = {
        {.id = "1", .role = PhoneVurizSummaryTranscriptRole::user, .text = "hi"},
        {.id = "3", .role = PhoneVurizSummaryTranscriptRole::agent, .text = "hello"}};
    EXPECT_EQ(data.transcript, transcript);
}

TEST(PhoneVurizSummaryData, TranscriptAndFailures) {
    // A null, empty or missing transcript all give an empty list, so callers need no separate
    // check for absence.
    for (const char* value : {"null", "[]"}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(map(edited(kSummary, "transcript", value)).transcript.empty());
    }
    EXPECT_TRUE(map(edited(kSummary, "transcript", std::nullopt)).transcript.empty());
    const auto noAvatars =
        map(edited(edited(kSummary, "tutorAvatarUrl", std::nullopt), "transcriptAvatarUrl", std::nullopt));
    EXPECT_FALSE(noAvatars.tutorAvatarUrl);
    EXPECT_EQ(noAvatars.words.size(), 2u);

    struct Case {
        const char* name;
        const char* path;
        std::optional<const char*> value;
        SharedModels::testing::ExpectedFailure expected;
    };
    // Turn 1 in the list is the SYSTEM one, which the mapping would drop, yet it must still have a
    // role to decode. The summary has no minutesSpoken key, so that row adds one instead of
    // replacing it. Index steps in the edit path become brackets in the reported path:
    // corrections/2 is corrections[2].
    const Case failures[] = {
        {"correction_without_explanation",
         "corrections/2/explanation",
         std::nullopt,
         {Kind::keyNotFound, "corrections[2].explanation"}},
        {"missing_words", "words", std::nullopt, {Kind::keyNotFound, "words"}},
        {"null_recap", "recap", "null", {Kind::valueNotFound, "recap"}},
        {"turn_without_role", "transcript/1/role", std::nullopt, {Kind::keyNotFound, "transcript[1].role"}},
        {"count_as_text", "minutesSpoken", R"("3")", {Kind::typeMismatch, "minutesSpoken"}},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        SharedModels::testing::expectDecodingFailure<PhoneVurizSummaryRemoteModel>(
            edited(kSummary, c.path, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt), c.expected);
    }
}
