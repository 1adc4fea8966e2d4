/*
 * Decodes a phone call summary and converts it into the data the app uses. The remote model keeps
 * URLs, error types and roles as plain strings; fromRemoteModel then parses them, consuming the
 * remote model by moving its strings out. Unrecognised values are handled differently by kind: a
 * correction is kept with an unknown error type, while a transcript turn is dropped.
 */
#include "SharedModels/PhoneVurizSummary.hpp"

#include <utility>
#include "text/OptionalURL.hpp"

namespace SharedModels {
namespace {}  // namespace

PhoneVurizSummaryRemoteModel PhoneVurizSummaryRemoteModel::decode(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer c = decoder.container();
    PhoneVurizSummaryRemoteModel model;
    // The recap, corrections and words are required keys; the counts, avatar URLs and transcript
    // may be absent.
    model.recap = c.decode<std::string>("recap");
    model.sentencesSaid = c.decodeIfPresent<std::int64_t>("sentencesSaid");
    model.minutesSpoken = c.decodeIfPresent<std::int64_t>("minutesSpoken");
    model.tutorAvatarUrl = c.decodeIfPresent<std::string>("tutorAvatarUrl");
    model.transcriptAvatarUrl = c.decodeIfPresent<std::string>("transcriptAvatarUrl");
    model.corrections = c.decode<std::vector<PhoneVurizSummaryCorrectionRemoteModel>>("corrections");
    model.words = c.decode<std::vector<PhoneVurizSummaryWordRemoteModel>>("words");
    model.transcript = c.decodeIfPresent<std::vector<PhoneVurizSummaryTranscriptRemoteModel>>("transcript");
    return model;
}

PhoneVurizSummaryData PhoneVurizSummaryData::fromRemoteModel(PhoneVurizSummaryRemoteModel remote) {
    PhoneVurizSummaryData data;
    data.recap = std::move(remote.recap);
    data.sentencesSaid = remote.sentencesSaid;
    data.minutesSpoken = remote.minutesSpoken;
    data.tutorAvatarUrl = detail::optionalURL(remote.tutorAvatarUrl);
    data.transcriptAvatarUrl = detail::optionalURL(remote.transcriptAvatarUrl);
    data.corrections.reserve(remote.corrections.size());
    for (auto& correction : remote.corrections) {
        // An unrecognised errorType becomes unknown, so the user still gets the phrase, the
        // correct form and the explanation.
        data.corrections.push_back(PhoneVurizSummaryCorrection{
            .userPhrase = std::move(correction.userPhrase),
            .correctForm = std::move(correction.correctForm),
            .correctFormTranslation = std::move(correction.correctFormTranslation),
            .explanation = std::move(correction.explanation),
            .errorType = Foundation::fromRawValue<PhoneVurizSummaryErrorType>(correction.errorType)
                             .value_or(PhoneVurizSummaryErrorType::unknown),
            .outlineId = std::move(correction.outlineId)});
    }
    data.words.reserve(remote.words.size());
    for (auto& word : remote.words) {
        data.words.push_back(
            PhoneVurizSummaryWord{.text = std::move(word.text), .translation = std::move(word.translation)});
    }
    // An absent transcript adds no messages, so afterwards it can't be told from one that was
    // present but empty.
    if (remote.transcript) {
        for (auto& turn : *remote.transcript) {
            const auto role = Foundation::fromRawValue<PhoneVurizSummaryTranscriptRole>(turn.role);
            // A message needs a known role, so a turn without one is skipped. With three turns
            // whose second role is unrecognised, the result holds the first and third, still in
            // order.
            if (!role) continue;
            data.transcript.push_back(PhoneVurizSummaryTranscriptMessage{
                .id = std::move(turn.turnId), .role = *role, .text = std::move(turn.text)});
        }
    }
    return data;
}

}  // namespace SharedModels
