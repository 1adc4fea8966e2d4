// Segmented words: the words of a Chinese, Japanese or Korean sentence as the back end splits it,
// and what a screen shows of each word in orthographic or romanized mode.
//
// `ChineseSegmentedWord`, `KoreanSegmentedWord` and `JapaneseSegmentedWord` decode from and encode
// to JSON with their field names as keys (optionals written only when present);
// `SegmentedTextRemoteModel` is the all-optional wire record any of them can be built from
// (`fromRemoteModel`, never fails). Every word satisfies `SegmentedWordProtocol`; `AnySegmentedWord`
// holds one word of any of the three types. The chosen romanized form is `transliteratedWord` when
// present and non-empty, else `romanizedWord`. Annotation ranges count UTF-16 code units and are
// shifted by the caller's offset; an offset that is negative or pushes a range past the 64-bit
// range gives no annotation. Plain values.
//
//   word.displayText(TranscriptionMode::romanized);   // "ni " (romanized form and a blank)
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "Foundation/Coding.h"
#include "SharedModels/CompoundWordBody.hpp"
#include "SharedModels/SegmentedTargetCase.hpp"
#include "SharedModels/SegmentedTextAccessory.hpp"
#include "VurizLocalization/VurizLanguage.h"

namespace SharedModels {

// Orthographic (the language's own script) or romanized (Latin letters).
using TranscriptionMode = VurizLocalization::VurizLanguage::TranscriptionMode;

// The wire form of a word: every field optional, decoded only.
struct SegmentedTextRemoteModel {
    std::optional<std::string> orthographicWord;
    std::optional<std::string> romanizedWord;
    std::optional<std::string> transliteratedWord;
    std::optional<bool> isBlank;
    std::optional<bool> isBlankStart;
    std::optional<bool> isBlankEnd;
    std::optional<bool> isWildcard;
    std::optional<bool> isPrimaryStyling;
    std::optional<bool> isPrimaryStylingStart;
    std::optional<bool> isPrimaryStylingEnd;
    std::optional<std::string> kanaWord;
    std::optional<std::string> kanji;
    std::optional<std::string> furigana;
    std::optional<std::string> kanaBeforeKanji;
    std::optional<std::string> kanaAfterKanji;

    static SegmentedTextRemoteModel decode(const Foundation::Decoder& decoder);
    friend bool operator==(const SegmentedTextRemoteModel&, const SegmentedTextRemoteModel&) = default;
};

// A Chinese or Korean word (the two have the same fields and differ in what they show).
template <SegmentedTargetCase C>
struct BasicSegmentedWord {
    static constexpr SegmentedTargetCase targetCase = C;

    bool isBlank = false;
    bool isBlankEnd = false;
    bool isBlankStart = false;
    std::optional<bool> isWildcard;
    std::optional<bool> isPrimaryStyling;
    std::optional<bool> isPrimaryStylingStart;
    std::optional<bool> isPrimaryStylingEnd;
    std::string romanizedWord;
    std::string orthographicWord;
    std::optional<std::string> transliteratedWord;

    // Builds a word from a remote record: absent flags false, absent words empty.
    static BasicSegmentedWord fromRemoteModel(const SegmentedTextRemoteModel& remote);

    // Returns the romanized word: the reading of a Chinese or Korean word.
    std::optional<std::string> readingWord() const { return romanizedWord; }
    // Returns the text shown for the word (romanized: the chosen form and a blank; orthographic:
    // the word, with a blank for Korean); empty when that form is empty.
    std::string displayText(TranscriptionMode mode) const;
    // Returns the annotation over the word when its display text starts at UTF-16 `offset`.
    std::optional<SegmentedTextAccessory> accessory(std::int64_t offset, TranscriptionMode mode) const;
    // Returns whether words are separated by blanks: always for Korean, in romanized mode for Chinese.
    bool isSpaceSeparated(TranscriptionMode mode) const;
    // Returns the layout of the word with the other form as gloss.
    CompoundWordBody body(TranscriptionMode mode) const;

    static constexpr auto codingFields() {
        using W = BasicSegmentedWord;
        using Foundation::field;
        return std::tuple{field("isBlank", &W::isBlank),
                          field("isBlankEnd", &W::isBlankEnd),
                          field("isBlankStart", &W::isBlankStart),
                          field("isWildcard", &W::isWildcard),
                          field("isPrimaryStyling", &W::isPrimaryStyling),
                          field("isPrimaryStylingStart", &W::isPrimaryStylingStart),
                          field("isPrimaryStylingEnd", &W::isPrimaryStylingEnd),
                          field("romanizedWord", &W::romanizedWord),
                          field("orthographicWord", &W::orthographicWord),
                          field("transliteratedWord", &W::transliteratedWord)};
    }
    friend bool operator==(const BasicSegmentedWord&, const BasicSegmentedWord&) = default;
};

using ChineseSegmentedWord = BasicSegmentedWord<SegmentedTargetCase::chinese>;
using KoreanSegmentedWord = BasicSegmentedWord<SegmentedTargetCase::korean>;

extern template struct BasicSegmentedWord<SegmentedTargetCase::chinese>;
extern template struct BasicSegmentedWord<SegmentedTargetCase::korean>;

// A Japanese word: the ten fields of the others, after its kana and kanji parts.
struct JapaneseSegmentedWord {
    static constexpr SegmentedTargetCase targetCase = SegmentedTargetCase::japanese;

    std::optional<std::string> kanaBeforeKanji;
    std::optional<std::string> kanji;
    std::optional<std::string> kanaAfterKanji;
    std::optional<std::string> kanaWord;
    std::optional<std::string> furigana;
    bool isBlank = false;
    bool isBlankEnd = false;
    bool isBlankStart = false;
    std::optional<bool> isWildcard;
    std::optional<bool> isPrimaryStyling;
    std::optional<bool> isPrimaryStylingStart;
    std::optional<bool> isPrimaryStylingEnd;
    std::string romanizedWord;
    std::string orthographicWord;
    std::optional<std::string> transliteratedWord;

    // Builds a word from a remote record: absent flags false, absent words empty.
    static JapaneseSegmentedWord fromRemoteModel(const SegmentedTextRemoteModel& remote);

    // Returns the whole word in kana.
    std::optional<std::string> readingWord() const { return kanaWord; }
    // Returns the text shown (romanized: the chosen form and a blank; orthographic: the kana and
    // kanji parts joined, or the word when they are all empty).
    std::string displayText(TranscriptionMode mode) const;
    // Returns the kana over the romanisation, or the furigana over the kanji.
    std::optional<SegmentedTextAccessory> accessory(std::int64_t offset, TranscriptionMode mode) const;
    // Returns whether words are separated by blanks (in romanized mode only).
    bool isSpaceSeparated(TranscriptionMode mode) const { return mode == TranscriptionMode::romanized; }
    // Returns the layout of the word (the kanji core with its kana around it, in orthographic mode).
    CompoundWordBody body(TranscriptionMode mode) const;

    static constexpr auto codingFields() {
        using W = JapaneseSegmentedWord;
        using Foundation::field;
        return std::tuple{field("kanaBeforeKanji", &W::kanaBeforeKanji),
                          field("kanji", &W::kanji),
                          field("kanaAfterKanji", &W::kanaAfterKanji),
                          field("kanaWord", &W::kanaWord),
                          field("furigana", &W::furigana),
                          field("isBlank", &W::isBlank),
                          field("isBlankEnd", &W::isBlankEnd),
                          field("isBlankStart", &W::isBlankStart),
                          field("isWildcard", &W::isWildcard),
                          field("isPrimaryStyling", &W::isPrimaryStyling),
                          field("isPrimaryStylingStart", &W::isPrimaryStylingStart),
                          field("isPrimaryStylingEnd", &W::isPrimaryStylingEnd),
                          field("romanizedWord", &W::romanizedWord),
                          field("orthographicWord", &W::orthographicWord),
                          field("transliteratedWord", &W::transliteratedWord)};
    }
    friend bool operator==(const JapaneseSegmentedWord&, const JapaneseSegmentedWord&) = default;
};

// What every segmented word offers to the screens that show it.
template <typename W>
concept SegmentedWordProtocol = std::equality_comparable<W> && requires(const W& word, TranscriptionMode mode) {
    { W::targetCase } -> std::convertible_to<SegmentedTargetCase>;
    { word.romanizedWord } -> std::convertible_to<std::string>;
    { word.orthographicWord } -> std::convertible_to<std::string>;
    { word.transliteratedWord } -> std::convertible_to<std::optional<std::string>>;
    { word.readingWord() } -> std::same_as<std::optional<std::string>>;
    { word.isBlank } -> std::convertible_to<bool>;
    { word.isBlankStart } -> std::convertible_to<bool>;
    { word.isBlankEnd } -> std::convertible_to<bool>;
    { word.isWildcard } -> std::convertible_to<std::optional<bool>>;
    { word.isPrimaryStyling } -> std::convertible_to<std::optional<bool>>;
    { word.isPrimaryStylingStart } -> std::convertible_to<std::optional<bool>>;
    { word.isPrimaryStylingEnd } -> std::convertible_to<std::optional<bool>>;
    { word.displayText(mode) } -> std::same_as<std::string>;
    { word.accessory(std::int64_t{0}, mode) } -> std::same_as<std::optional<SegmentedTextAccessory>>;
    { word.isSpaceSeparated(mode) } -> std::same_as<bool>;
    { word.body(mode) } -> std::same_as<CompoundWordBody>;
};

static_assert(SegmentedWordProtocol<ChineseSegmentedWord>);
static_assert(SegmentedWordProtocol<KoreanSegmentedWord>);
static_assert(SegmentedWordProtocol<JapaneseSegmentedWord>);

// One word of any of the three types, read through the protocol's operations.
class AnySegmentedWord {
    std::variant<JapaneseSegmentedWord, KoreanSegmentedWord, ChineseSegmentedWord> word_;

    template <typename F>
    decltype(auto) get(F&& read) const {
        return std::visit(std::forward<F>(read), word_);
    }

public:
    // Any word is a segmented word.
    AnySegmentedWord(JapaneseSegmentedWord word) : word_(std::move(word)) {}  // NOLINT(google-explicit-constructor)
    AnySegmentedWord(KoreanSegmentedWord word) : word_(std::move(word)) {}    // NOLINT(google-explicit-constructor)
    AnySegmentedWord(ChineseSegmentedWord word) : word_(std::move(word)) {}   // NOLINT(google-explicit-constructor)

    // Returns the word's case (its type).
    SegmentedTargetCase targetCase() const {
        return std::visit([](const auto& word) { return std::decay_t<decltype(word)>::targetCase; }, word_);
    }
    const std::string& romanizedWord() const {
        return get([](const auto& w) -> const auto& { return w.romanizedWord; });
    }
    const std::string& orthographicWord() const {
        return get([](const auto& w) -> const auto& { return w.orthographicWord; });
    }
    const std::optional<std::string>& transliteratedWord() const {
        return get([](const auto& w) -> const auto& { return w.transliteratedWord; });
    }
    std::optional<std::string> readingWord() const {
        return get([](const auto& w) { return w.readingWord(); });
    }
    bool isBlank() const {
        return get([](const auto& w) { return w.isBlank; });
    }
    bool isBlankStart() const {
        return get([](const auto& w) { return w.isBlankStart; });
    }
    bool isBlankEnd() const {
        return get([](const auto& w) { return w.isBlankEnd; });
    }
    std::optional<bool> isWildcard() const {
        return get([](const auto& w) { return w.isWildcard; });
    }
    std::optional<bool> isPrimaryStyling() const {
        return get([](const auto& w) { return w.isPrimaryStyling; });
    }
    std::optional<bool> isPrimaryStylingStart() const {
        return get([](const auto& w) { return w.isPrimaryStylingStart; });
    }
    std::optional<bool> isPrimaryStylingEnd() const {
        return get([](const auto& w) { return w.isPrimaryStylingEnd; });
    }
    std::string displayText(TranscriptionMode mode) const {
        return get([mode](const auto& w) { return w.displayText(mode); });
    }
    std::optional<SegmentedTextAccessory> accessory(std::int64_t offset, TranscriptionMode mode) const {
        return get([offset, mode](const auto& w) { return w.accessory(offset, mode); });
    }
    bool isSpaceSeparated(TranscriptionMode mode) const {
        return get([mode](const auto& w) { return w.isSpaceSeparated(mode); });
    }
    CompoundWordBody body(TranscriptionMode mode) const {
        return get([mode](const auto& w) { return w.body(mode); });
    }

    // Returns the word when it is of type W, else null.
    template <SegmentedWordProtocol W>
    const W* as() const {
        return std::get_if<W>(&word_);
    }

    friend bool operator==(const AnySegmentedWord&, const AnySegmentedWord&) = default;
};

}  // namespace SharedModels
