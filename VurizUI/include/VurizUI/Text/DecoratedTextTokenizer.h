// DecoratedTextTokenizer: turns the text of a decorated text into its words (tokens) and decides which
// words sit under which gloss.
//
// A `Source` says what the text is and in which unit every range of the decorated text counts:
// characters (grapheme clusters) or UTF-16 code units of a string split at white space, or word
// positions of a list of explicit words. Ranges are half-open `IntRange`s. The first gloss over a
// word wins; a later gloss that touches any word already claimed is dropped as a whole (and logged
// at debug level), so a gloss never splits. Pure functions, any thread.
//   auto tokens = DecoratedTextTokenizer::tokens(Source::characterRanges("Hola amigo"), {{0, 4}});
#pragma once

#include <algorithm>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace VurizUI {

// A half-open range of integers, lower bound included and upper bound excluded.
struct IntRange {
    int lowerBound = 0;
    int upperBound = 0;

    bool isEmpty() const { return upperBound <= lowerBound; }
    int count() const { return upperBound - lowerBound; }
    // Returns the range clamped into `limits`: each bound raised to at least its lower bound and
    // lowered to at most its upper bound. A range that does not meet `limits` becomes empty.
    IntRange clamped(const IntRange& limits) const {
        return {std::min(std::max(lowerBound, limits.lowerBound), limits.upperBound),
                std::max(std::min(upperBound, limits.upperBound), limits.lowerBound)};
    }
    // Returns whether both ranges are non-empty and share at least one value.
    bool overlaps(const IntRange& other) const {
        return !isEmpty() && !other.isEmpty() && lowerBound < other.upperBound && other.lowerBound < upperBound;
    }
    friend bool operator==(const IntRange&, const IntRange&) = default;
};

std::ostream& operator<<(std::ostream& os, const IntRange& range);

namespace DecoratedTextTokenizer {

// What a decorated text shows, and the unit of its ranges.
class Source {
public:
    enum class Kind {
        characterRanges,  // a string split at white space; ranges count characters
        utf16,            // a string split at white space; ranges count UTF-16 code units
        explicitWords,    // given words; word n covers n..<n+1
    };

    static Source characterRanges(std::string text) { return Source(Kind::characterRanges, std::move(text)); }
    static Source utf16(std::string text) { return Source(Kind::utf16, std::move(text)); }
    static Source explicitWords(std::vector<std::string> words) {
        return Source(Kind::explicitWords, std::move(words));
    }

    Kind kind() const { return kind_; }
    // Returns the string of a characterRanges or utf16 source, or null.
    const std::string* asString() const { return std::get_if<std::string>(&payload_); }
    // Returns the words of an explicitWords source, or null.
    const std::vector<std::string>* asWords() const { return std::get_if<std::vector<std::string>>(&payload_); }

    friend bool operator==(const Source&, const Source&) = default;

private:
    Source(Kind kind, std::variant<std::string, std::vector<std::string>> payload)
        : kind_(kind), payload_(std::move(payload)) {}
    Kind kind_;
    std::variant<std::string, std::vector<std::string>> payload_;
};

// One word of the source with its range in the source's unit.
struct Word {
    std::string text;
    IntRange range;
    friend bool operator==(const Word&, const Word&) = default;
};

// One word as the decorated text lays it out.
struct Token {
    // The position in the token list (0, 1, 2, ...).
    int id = 0;
    std::string text;
    IntRange range;
    // The index of the gloss (among the span list's glosses) that covers the word, if any.
    std::optional<int> glossIndex;
    friend bool operator==(const Token&, const Token&) = default;
};

// Returns the words of `source` in order. Strings split at every character whose first scalar is
// white space, with no empty pieces; explicit words are kept unchanged, empty ones included.
std::vector<Word> wordRanges(const Source& source);

// Returns the tokens of `source`, each gloss range (in order) claiming the non-empty words it
// overlaps unless one of them is already claimed; empty gloss ranges claim nothing but keep their index.
std::vector<Token> tokens(const Source& source, const std::vector<IntRange>& glossRanges);

}  // namespace DecoratedTextTokenizer
}  // namespace VurizUI
