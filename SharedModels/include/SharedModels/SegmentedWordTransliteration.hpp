// SegmentedWordTransliteration: turns a text that shows the words' transliterations back into their
// romanized forms.
//
// Words are taken in order; each word whose transliteration (its romanized display text without
// the trailing blank) is non-empty and differs from `romanizedWord` replaces the first occurrence
// of it at or after the end of the previous replacement. The search is case-sensitive and matches
// canonically equivalent text on character boundaries; a transliteration written with word
// joiners (U+2060) between its characters is found too. A word that is not found leaves the
// search position where it was. Positions count characters (grapheme clusters).
//
//   SegmentedWordTransliteration::romanize("ni3 hao3", words);   // "ni hao"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SharedModels/SegmentedWord.hpp"

namespace SharedModels::SegmentedWordTransliteration {

// One word's part in the conversion: the transliteration to find and the form that replaces it.
struct Replacement {
    std::string transliteration;
    std::string romanizedWord;
};

// Returns `text` with each replacement made in order (see above).
std::string romanize(std::string text, std::span<const Replacement> replacements);

// Returns the replacement a word asks for (its romanized display text without the trailing blank).
template <typename W>
    requires SegmentedWordProtocol<W> || std::same_as<W, AnySegmentedWord>
Replacement replacement(const W& word) {
    std::string shown = word.displayText(TranscriptionMode::romanized);
    if (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if constexpr (std::same_as<W, AnySegmentedWord>) {
        return Replacement{std::move(shown), word.romanizedWord()};
    } else {
        return Replacement{std::move(shown), word.romanizedWord};
    }
}

// Returns `text` with the transliterations of `words` turned into their romanized forms;
// unchanged when `words` is absent or empty.
template <typename W>
    requires SegmentedWordProtocol<W> || std::same_as<W, AnySegmentedWord>
std::string romanize(std::string text, const std::optional<std::vector<W>>& words) {
    if (!words || words->empty()) return text;
    std::vector<Replacement> replacements;
    replacements.reserve(words->size());
    for (const W& word : *words) replacements.push_back(replacement(word));
    return romanize(std::move(text), replacements);
}

}  // namespace SharedModels::SegmentedWordTransliteration
