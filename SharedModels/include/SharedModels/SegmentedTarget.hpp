// SegmentedTarget: a sentence in the learner's target language (Japanese, Korean or Chinese) as a
// list of segmented words with optional text spans; and RomanizedCharsConfiguration, the setting
// that shows transliterated characters.
//
// A flat tagged union in JSON: "type" ("jp-segmented", "kr-segmented", "cn-segmented") beside the
// payload's "words" (required) and "spans" (optional, null reads as absent). The lists are not
// failable: one word or span that does not decode fails the whole target. Encoding writes
// "words", "spans" when present, then "type". Plain values.
//
//   auto target = JSONDecoder().decode<SegmentedTarget>(R"({"type": "kr-segmented", "words": []})");
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "Foundation/Coding.h"
#include "SharedModels/DiscriminatedUnion.hpp"
#include "SharedModels/SegmentedTargetCase.hpp"
#include "SharedModels/SegmentedWord.hpp"
#include "SharedModels/TextSpan.hpp"
#include "VurizLocalization/VurizLanguage.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace SharedModels {

class SegmentedTarget {
public:
    using Case = SegmentedTargetCase;
    // The discriminator's key.
    struct CodingKeys {
        static constexpr std::string_view type = "type";
    };
    static constexpr DiscriminatedUnionMode mode = DiscriminatedUnionMode::codable;

    // The words of one language and the spans over them.
    template <typename Word>
    struct Payload {
        std::vector<Word> words;
        std::optional<std::vector<TextSpan>> spans;

        static constexpr auto codingFields() {
            return std::tuple{Foundation::field("words", &Payload::words), Foundation::field("spans", &Payload::spans)};
        }
        friend bool operator==(const Payload&, const Payload&) = default;
    };
    using JapanesePayload = Payload<JapaneseSegmentedWord>;
    using KoreanPayload = Payload<KoreanSegmentedWord>;
    using ChinesePayload = Payload<ChineseSegmentedWord>;

    // Returns every case in declaration order.
    static std::span<const Case> caseList() { return kSegmentedTargetCases; }
    // Returns the discriminator of `value`.
    static std::string_view discriminatorValue(Case value);

    static SegmentedTarget japanese(JapanesePayload payload) { return SegmentedTarget(std::move(payload)); }
    static SegmentedTarget korean(KoreanPayload payload) { return SegmentedTarget(std::move(payload)); }
    static SegmentedTarget chinese(ChinesePayload payload) { return SegmentedTarget(std::move(payload)); }

    // Builds the case's payload from remote records (each converted by its word type's rule), without spans.
    static SegmentedTarget fromRemoteModels(const std::vector<SegmentedTextRemoteModel>& remoteModels, Case value);
    // The same; none when either argument is absent.
    static std::optional<SegmentedTarget> fromRemoteModels(
        const std::optional<std::vector<SegmentedTextRemoteModel>>& remoteModels, std::optional<Case> value);
    // The same with the case of a learning language; none when the language has no case or the list is absent.
    static std::optional<SegmentedTarget> fromRemoteModelsAndLanguage(
        const std::optional<std::vector<SegmentedTextRemoteModel>>& remoteModels,
        std::optional<VurizLocalization::VurizLanguage> language);

    // Returns the case of this target.
    Case caseValue() const { return static_cast<Case>(payload_.index()); }
    const JapanesePayload* asJapanese() const { return std::get_if<JapanesePayload>(&payload_); }
    const KoreanPayload* asKorean() const { return std::get_if<KoreanPayload>(&payload_); }
    const ChinesePayload* asChinese() const { return std::get_if<ChinesePayload>(&payload_); }

    // Calls `visitor` with the payload of this target's case.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), payload_);
    }

    // Returns the payload's words in order.
    std::vector<AnySegmentedWord> words() const;
    // Returns the payload's spans.
    const std::optional<std::vector<TextSpan>>& spans() const;
    // Returns whether a word has a present, non-empty transliterated word.
    bool hasTransliteratedWords() const;

    // Decodes the case named by "type" and its payload from the same object.
    static SegmentedTarget decode(const Foundation::Decoder& decoder);
    // Writes the payload's members, then "type".
    void encode(Foundation::Encoder& encoder) const;

    friend bool operator==(const SegmentedTarget&, const SegmentedTarget&) = default;

private:
    template <typename P>
    explicit SegmentedTarget(P payload) : payload_(std::move(payload)) {}

    // Alternatives in the order of `Case`.
    std::variant<JapanesePayload, KoreanPayload, ChinesePayload> payload_;
};

static_assert(DiscriminatedUnion<SegmentedTarget>);

// Whether romanized characters are offered and shown, in which script, for which learning language.
struct RomanizedCharsConfiguration {
    bool supported = false;
    bool on = false;
    VurizLocalization::VurizLanguage::TransliterationScript transliterationScript =
        VurizLocalization::VurizLanguage::TransliterationScript::latin;
    std::optional<VurizLocalization::VurizLanguage> learningLanguage;

    // Returns the title key of the toggle (kana and hangul their own; latin pinyin for chineseCN,
    // roman characters otherwise).
    const VurizLocalization::VurizLocalizationKey& toggleTitle() const {
        return VurizLocalization::VurizLanguage::showTransliteratedCharactersToggleTitle(transliterationScript,
                                                                                         learningLanguage);
    }
};

}  // namespace SharedModels
