/*
 * Holds a segmented text in one of three language-specific payloads and builds, reads, decodes and
 * encodes it. A language or a discriminator selects the case, and the case selects the word type
 * that each remote word is converted to. Once built, the readers visit whichever payload is
 * stored, so they need no switch of their own. A case added later has to be handled in the
 * discriminator, the builder and the decoder alike.
 */
#include "SharedModels/SegmentedTarget.hpp"

#include <algorithm>

namespace SharedModels {
namespace {

using VurizLocalization::VurizLanguage;

// Converts the words one for one and in order. Spans are not filled in here, so the payload keeps
// its default for them.
template <typename Word>
SegmentedTarget::Payload<Word> payloadFrom(const std::vector<SegmentedTextRemoteModel>& remoteModels) {
    SegmentedTarget::Payload<Word> payload;
    payload.words.reserve(remoteModels.size());
    for (const auto& remote : remoteModels) payload.words.push_back(Word::fromRemoteModel(remote));
    return payload;
}

}  // namespace

// Gives no case for a missing language or one without segmented words, which makes the
// language-based factory return nothing.
std::optional<SegmentedTargetCase> segmentedTargetCase(std::optional<VurizLanguage> language) {
    if (!language) return std::nullopt;
    switch (VurizLanguage::Case(*language)) {
        case VurizLanguage::korean:
            return SegmentedTargetCase::korean;
        case VurizLanguage::japanese:
            return SegmentedTargetCase::japanese;
        // Both Chinese variants share one case, so the variant can't be recovered from the target.
        case VurizLanguage::chineseCN:
        case VurizLanguage::chineseTW:
            return SegmentedTargetCase::chinese;
        default:
            return std::nullopt;
    }
}

// These strings identify the case in encoded data, so changing one stops previously encoded
// targets from being recognised.
std::string_view SegmentedTarget::discriminatorValue(Case value) {
    switch (value) {
        case Case::japanese:
            return "jp-segmented";
        case Case::korean:
            return "kr-segmented";
        case Case::chinese:
            return "cn-segmented";
    }
    return "";
}

SegmentedTarget SegmentedTarget::fromRemoteModels(const std::vector<SegmentedTextRemoteModel>& remoteModels,
                                                  Case value) {
    switch (value) {
        case Case::japanese:
            return japanese(payloadFrom<JapaneseSegmentedWord>(remoteModels));
        case Case::korean:
            return korean(payloadFrom<KoreanSegmentedWord>(remoteModels));
        // Chinese leaves the switch and is built after it, which also gives the function a return
        // on every path.
        case Case::chinese:
            break;
    }
    return chinese(payloadFrom<ChineseSegmentedWord>(remoteModels));
}

std::optional<SegmentedTarget> SegmentedTarget::fromRemoteModels(
    const std::optional<std::vector<SegmentedTextRemoteModel>>& remoteModels, std::optional<Case> value) {
    // Both the words and the case are needed. An empty but present word list still produces a
    // target, one with no words.
    if (!remoteModels || !value) return std::nullopt;
    return fromRemoteModels(*remoteModels, *value);
}

std::optional<SegmentedTarget> SegmentedTarget::fromRemoteModelsAndLanguage(
    const std::optional<std::vector<SegmentedTextRemoteModel>>& remoteModels, std::optional<VurizLanguage> language) {
    return fromRemoteModels(remoteModels, segmentedTargetCase(language));
}

std::vector<AnySegmentedWord> SegmentedTarget::words() const {
    return std::visit(
        [](const auto& payload) {
            std::vector<AnySegmentedWord> words;
            words.reserve(payload.words.size());
            // Each word is wrapped in the common type, so callers can handle the three languages
            // alike; the payload itself is unchanged.
            for (const auto& word : payload.words) words.emplace_back(word);
            return words;
        },
        payload_);
}

const std::optional<std::vector<TextSpan>>& SegmentedTarget::spans() const {
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the function would hand out a reference to a dead temporary.
    return std::visit([](const auto& payload) -> const std::optional<std::vector<TextSpan>>& { return payload.spans; },
                      payload_);
}

bool SegmentedTarget::hasTransliteratedWords() const {
    return std::visit(
        [](const auto& payload) {
            // One word with a non-empty transliteration is enough; a present but empty string
            // doesn't count.
            return std::ranges::any_of(payload.words, [](const auto& word) {
                return word.transliteratedWord && !word.transliteratedWord->empty();
            });
        },
        payload_);
}

SegmentedTarget SegmentedTarget::decode(const Foundation::Decoder& decoder) {
    // The discriminator is read first because it decides which payload type the same decoder is
    // then asked for.
    switch (decodeDiscriminator<SegmentedTarget>(decoder)) {
        case Case::japanese:
            return japanese(decoder.decode<JapanesePayload>());
        case Case::korean:
            return korean(decoder.decode<KoreanPayload>());
        case Case::chinese:
            break;
    }
    return chinese(decoder.decode<ChinesePayload>());
}

void SegmentedTarget::encode(Foundation::Encoder& encoder) const {
    std::visit([&encoder](const auto& payload) { encoder.encode(payload); }, payload_);
    // The discriminator goes into the same encoder as the payload, matching decode, which reads
    // both from one decoder.
    encodeDiscriminator<SegmentedTarget>(encoder, caseValue());
}

}  // namespace SharedModels
