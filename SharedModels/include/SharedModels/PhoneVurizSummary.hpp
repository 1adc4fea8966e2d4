// The summary of a practice phone call: remote models decoded exactly as the back end sends them,
// and the data models the app works with, built by a mapping that never fails.
//
// Remote lists are not failable: one broken correction, word or turn fails the whole summary. The
// mapping parses the avatar addresses (refused → no URL), maps unknown error categories to
// `unknown`, keeps only turns whose role is exactly "USER" or "AGENT", and turns a missing
// transcript into an empty one.
//
//   PhoneVurizSummaryData summary(JSONDecoder().decode<PhoneVurizSummaryRemoteModel>(json));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Coding.h"
#include "Foundation/URL.h"

namespace SharedModels {

// Who spoke a transcript turn.
enum class PhoneVurizSummaryTranscriptRole {
    user,   // "USER": the learner
    agent,  // "AGENT": the tutor
};
inline constexpr Foundation::RawValueEntry<PhoneVurizSummaryTranscriptRole>
    kPhoneVurizSummaryTranscriptRoleRawValues[] = {{PhoneVurizSummaryTranscriptRole::user, "USER"},
                                                   {PhoneVurizSummaryTranscriptRole::agent, "AGENT"}};
constexpr std::span<const Foundation::RawValueEntry<PhoneVurizSummaryTranscriptRole>> rawValueTable(
    PhoneVurizSummaryTranscriptRole) {
    return kPhoneVurizSummaryTranscriptRoleRawValues;
}

// The category of a correction.
enum class PhoneVurizSummaryErrorType {
    grammar,        // "grammar"
    vocabulary,     // "vocabulary"
    pronunciation,  // "pronunciation"
    naturalness,    // "naturalness"
    unknown,        // "unknown", and every category the app does not know
};
inline constexpr Foundation::RawValueEntry<PhoneVurizSummaryErrorType> kPhoneVurizSummaryErrorTypeRawValues[] = {
    {PhoneVurizSummaryErrorType::grammar, "grammar"},
    {PhoneVurizSummaryErrorType::vocabulary, "vocabulary"},
    {PhoneVurizSummaryErrorType::pronunciation, "pronunciation"},
    {PhoneVurizSummaryErrorType::naturalness, "naturalness"},
    {PhoneVurizSummaryErrorType::unknown, "unknown"},
};
constexpr std::span<const Foundation::RawValueEntry<PhoneVurizSummaryErrorType>> rawValueTable(
    PhoneVurizSummaryErrorType) {
    return kPhoneVurizSummaryErrorTypeRawValues;
}

struct PhoneVurizSummaryCorrectionRemoteModel {
    std::string userPhrase;
    std::string correctForm;
    std::optional<std::string> correctFormTranslation;
    std::string explanation;
    std::string errorType;
    std::optional<std::string> outlineId;

    static constexpr auto codingFields() {
        using M = PhoneVurizSummaryCorrectionRemoteModel;
        using Foundation::field;
        return std::tuple{field("userPhrase", &M::userPhrase),
                          field("correctForm", &M::correctForm),
                          field("correctFormTranslation", &M::correctFormTranslation),
                          field("explanation", &M::explanation),
                          field("errorType", &M::errorType),
                          field("outlineId", &M::outlineId)};
    }
};

struct PhoneVurizSummaryWordRemoteModel {
    std::string text;
    std::optional<std::string> translation;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("text", &PhoneVurizSummaryWordRemoteModel::text),
                          Foundation::field("translation", &PhoneVurizSummaryWordRemoteModel::translation)};
    }
};

struct PhoneVurizSummaryTranscriptRemoteModel {
    std::string turnId;
    std::string role;
    std::string text;

    static constexpr auto codingFields() {
        using M = PhoneVurizSummaryTranscriptRemoteModel;
        return std::tuple{Foundation::field("turnId", &M::turnId), Foundation::field("role", &M::role),
                          Foundation::field("text", &M::text)};
    }
};

struct PhoneVurizSummaryRemoteModel {
    std::string recap;
    std::optional<std::int64_t> sentencesSaid;
    std::optional<std::int64_t> minutesSpoken;
    std::optional<std::string> tutorAvatarUrl;
    std::optional<std::string> transcriptAvatarUrl;
    std::vector<PhoneVurizSummaryCorrectionRemoteModel> corrections;
    std::vector<PhoneVurizSummaryWordRemoteModel> words;
    std::optional<std::vector<PhoneVurizSummaryTranscriptRemoteModel>> transcript;

    // Decodes only (the summary is never sent back).
    static PhoneVurizSummaryRemoteModel decode(const Foundation::Decoder& decoder);
};

struct PhoneVurizSummaryCorrection {
    std::string userPhrase;
    std::string correctForm;
    std::optional<std::string> correctFormTranslation;
    std::string explanation;
    PhoneVurizSummaryErrorType errorType = PhoneVurizSummaryErrorType::unknown;
    std::optional<std::string> outlineId;

    friend bool operator==(const PhoneVurizSummaryCorrection&, const PhoneVurizSummaryCorrection&) = default;
};

struct PhoneVurizSummaryWord {
    std::string text;
    std::optional<std::string> translation;

    friend bool operator==(const PhoneVurizSummaryWord&, const PhoneVurizSummaryWord&) = default;
};

// One turn of the call; identified by `id`.
struct PhoneVurizSummaryTranscriptMessage {
    std::string id;
    PhoneVurizSummaryTranscriptRole role = PhoneVurizSummaryTranscriptRole::user;
    std::string text;

    friend bool operator==(const PhoneVurizSummaryTranscriptMessage&,
                           const PhoneVurizSummaryTranscriptMessage&) = default;
};

struct PhoneVurizSummaryData {
    std::string recap;
    std::optional<std::int64_t> sentencesSaid;
    std::optional<std::int64_t> minutesSpoken;
    std::optional<Foundation::URL> tutorAvatarUrl;
    std::vector<PhoneVurizSummaryCorrection> corrections;
    std::vector<PhoneVurizSummaryWord> words;
    std::vector<PhoneVurizSummaryTranscriptMessage> transcript;
    std::optional<Foundation::URL> transcriptAvatarUrl;

    // Maps a remote summary (never fails).
    static PhoneVurizSummaryData fromRemoteModel(PhoneVurizSummaryRemoteModel remoteModel);
};

}  // namespace SharedModels
