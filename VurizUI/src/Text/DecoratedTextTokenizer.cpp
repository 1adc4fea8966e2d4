/*
 * Splits a source into words with half-open ranges, then decides which gloss each word belongs to.
 * Explicit words are numbered in order, while a string is cut at white space and measured in the
 * source's own unit, UTF-16 or characters. The gloss step starts from those words and compares
 * their ranges with the gloss ranges, so both must count in the same unit. Nothing is kept between
 * calls.
 */
#include "VurizUI/Text/DecoratedTextTokenizer.h"

#include <ostream>

#include "Foundation/Unicode.h"
#include "VurizLogging/Logger.hpp"

namespace VurizUI {

std::ostream& operator<<(std::ostream& os, const IntRange& range) {
    return os << range.lowerBound << "..<" << range.upperBound;
}

namespace DecoratedTextTokenizer {

namespace {

// Whether a character starts with a white-space scalar. An ASCII first byte is the scalar itself, so
// most characters need no decoded copy.
bool tokenizerIsWhitespace(std::string_view character) {
    if (character.empty()) return false;
    const auto first = static_cast<unsigned char>(character.front());
    if (first < 0x80) return Foundation::Unicode::isWhiteSpace(first);
    const auto scalars = Foundation::Unicode::scalars(character);
    return !scalars.empty() && Foundation::Unicode::isWhiteSpace(scalars.front());
}

// Tracks two positions at once: `offset` in the reported unit and `byte` for cutting the UTF-8
// text. After an emoji of two UTF-16 units and four bytes, then a space, the word "ok" is cut at
// byte 5 and gets 3..<5 in UTF-16 or 2..<4 in characters.
std::vector<Word> tokenizerSplit(const std::string& text, bool countUTF16) {
    std::vector<Word> words;
    int offset = 0;      // in the unit, from the start of the string
    int wordStart = -1;  // in the unit
    std::size_t byteStart = 0;
    std::size_t byte = 0;
    // Ends the open word at the current position, so it must run before `offset` and `byte` move
    // past the white space. Repeated white space finds no open word and adds nothing.
    auto close = [&] {
        if (wordStart < 0) return;
        words.push_back({text.substr(byteStart, byte - byteStart), {wordStart, offset}});
        wordStart = -1;
    };
    for (std::string_view character : Foundation::Unicode::graphemes(text)) {
        if (tokenizerIsWhitespace(character)) {
            close();
        } else if (wordStart < 0) {
            wordStart = offset;
            byteStart = byte;
        }
        offset += countUTF16 ? static_cast<int>(Foundation::Unicode::utf16Length(character)) : 1;
        byte += character.size();
    }
    // A text that does not end in white space still has its last word open.
    close();
    return words;
}

}  // namespace

std::vector<Word> wordRanges(const Source& source) {
    if (const auto* words = source.asWords()) {
        std::vector<Word> out;
        out.reserve(words->size());
        for (std::size_t i = 0; i < words->size(); ++i) {
            // Word `i` covers `i..<i + 1`, so ranges over explicit words select them by index.
            const int n = static_cast<int>(i);
            out.push_back({(*words)[i], {n, n + 1}});
        }
        return out;
    }
    return tokenizerSplit(*source.asString(), source.kind() == Source::Kind::utf16);
}

std::vector<Token> tokens(const Source& source, const std::vector<IntRange>& glossRanges) {
    const std::vector<Word> words = wordRanges(source);
    std::vector<std::optional<int>> glossOf(words.size());
    for (std::size_t g = 0; g < glossRanges.size(); ++g) {
        const IntRange& gloss = glossRanges[g];
        // An empty gloss claims no word but still uses up its index, so later glosses keep theirs.
        if (gloss.isEmpty()) continue;
        std::vector<std::size_t> overlapping;
        bool touchesClaimed = false;
        for (std::size_t w = 0; w < words.size(); ++w) {
            const IntRange& r = words[w].range;
            // Any overlap claims the whole word, but meeting ends do not count: a gloss 2..<5
            // misses a word at 5..<8.
            if (r.lowerBound < gloss.upperBound && gloss.lowerBound < r.upperBound && !r.isEmpty()) {
                overlapping.push_back(w);
                touchesClaimed = touchesClaimed || glossOf[w].has_value();
            }
        }
        if (overlapping.empty()) continue;
        // A conflicting gloss is dropped whole. With words at 0..<3 and 4..<7, a gloss 0..<2
        // claims the first; a later gloss 1..<6 then gets neither, and the second word stays free.
        if (touchesClaimed) {
            // The caller asked for a label that cannot be shown: say so while debugging.
            VurizLogging::Logger::debug("Decorated text drops gloss " + std::to_string(g) +
                                            " because it touches a word an earlier gloss claimed",
                                        VurizLogging::Logger::Category::general);
            continue;
        }
        for (std::size_t w : overlapping) glossOf[w] = static_cast<int>(g);
    }
    std::vector<Token> out;
    out.reserve(words.size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        out.push_back({static_cast<int>(w), words[w].text, words[w].range, glossOf[w]});
    }
    return out;
}

}  // namespace DecoratedTextTokenizer
}  // namespace VurizUI
