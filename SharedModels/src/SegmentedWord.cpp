/*
 * Converts remote words into Chinese, Korean and Japanese words and works out how each is shown in
 * a given transcription mode. For one word, displayText gives the text to append, accessory gives
 * the annotation with its range at a caller-supplied offset, and body gives the same pairing as
 * separate parts. These must agree on which form is the base text and which the gloss, so a change
 * to one usually needs the others checked. Ranges are counted in UTF-16 units, while punctuation
 * is examined one Unicode scalar at a time.
 */
#include "SharedModels/SegmentedWord.hpp"

#include <algorithm>

#include "Foundation/Unicode.h"
#include "text/CheckedOffsets.hpp"

namespace SharedModels {
namespace {

using Foundation::NSRange;

bool isPunctuation(char32_t scalar) {
    return Foundation::Unicode::isPunctuation(Foundation::Unicode::generalCategory(scalar));
}

// Scalars above U+FFFF need a surrogate pair: U+1F600 counts as 2, the letter a as 1.
std::size_t utf16Units(char32_t scalar) { return scalar > 0xFFFF ? 2 : 1; }

// Returns the range of `text` without its leading and trailing punctuation, in UTF-16 units.
NSRange punctuationTrimmedRange(std::string_view text) {
    const auto scalars = Foundation::Unicode::scalars(text);
    std::size_t lead = 0;
    for (const char32_t scalar : scalars) {
        if (!isPunctuation(scalar)) break;
        lead += utf16Units(scalar);
    }
    // Scans from the end in the same way. For "(ab)," lead is 1, trail is 2 and the total is 5,
    // giving location 1 and length 2. Punctuation inside the word is kept.
    std::size_t trail = 0;
    for (auto it = scalars.rbegin(); it != scalars.rend() && isPunctuation(*it); ++it) trail += utf16Units(*it);
    const std::size_t total = Foundation::Unicode::utf16Length(text);
    // Text made only of punctuation is counted by both scans: "..." gives lead 3 and trail 3
    // against a total of 3. The comparison keeps the unsigned subtraction from wrapping and yields
    // length 0.
    return NSRange{lead, total > lead + trail ? total - lead - trail : 0};
}

// Returns the annotation of `length` units at `offset` + `location` holding `text`; none when the
// range cannot be expressed (a negative offset, or a sum past the 64-bit range).
std::optional<SegmentedTextAccessory> makeAccessory(std::int64_t offset, std::size_t location, std::size_t length,
                                                    const std::string& text) {
    if (offset < 0) return std::nullopt;
    const auto start = detail::checkedAdd(offset, static_cast<std::int64_t>(location));
    // The end of the range is checked as well as its start. Offset 10, location 1 and length 2
    // give the range {11, 2}, whose end 13 must also fit.
    if (!start || !detail::checkedAdd(*start, static_cast<std::int64_t>(length))) return std::nullopt;
    return SegmentedTextAccessory{NSRange{static_cast<std::size_t>(*start), length},
                                  std::make_shared<Foundation::NSMutableAttributedString>(text)};
}

// Returns the annotation over the punctuation-trimmed part of `annotated`; none when nothing is left.
std::optional<SegmentedTextAccessory> trimmedAccessory(std::int64_t offset, std::string_view annotated,
                                                       const std::string& text) {
    const NSRange trimmed = punctuationTrimmedRange(annotated);
    if (trimmed.length == 0) return std::nullopt;
    return makeAccessory(offset, trimmed.location, trimmed.length, text);
}

// Prefers a non-empty transliteration and otherwise falls back to romanizedWord, which may itself
// be empty. The result refers into the word, so it must not outlive it.
template <typename W>
const std::string& chosenRomanizedForm(const W& word) {
    if (word.transliteratedWord && !word.transliteratedWord->empty()) return *word.transliteratedWord;
    return word.romanizedWord;
}

// The blank separates this word from the next one. Empty text gets none, so a word without a form
// leaves no stray space.
std::string withBlank(const std::string& text) { return text.empty() ? std::string() : text + " "; }

// The word with `gloss` over it, unless one of the two is empty.
CompoundWordBody glossedBody(const std::string& word, const std::string& gloss) {
    // An empty word loses its gloss too, since there is nothing to put it over.
    if (word.empty()) return CompoundWordBody::simple("");
    if (gloss.empty()) return CompoundWordBody::simple(word);
    return CompoundWordBody::fromWord(word, gloss);
}

// Absent blank flags become false and absent romanized or orthographic words become empty strings.
// The wildcard and styling flags and the transliteration are passed on as received, so a missing
// transliteration stays distinct from an empty one.
template <typename W>
void copyCommonFields(W& word, const SegmentedTextRemoteModel& remote) {
    word.isBlank = remote.isBlank.value_or(false);
    word.isBlankEnd = remote.isBlankEnd.value_or(false);
    word.isBlankStart = remote.isBlankStart.value_or(false);
    word.isWildcard = remote.isWildcard;
    word.isPrimaryStyling = remote.isPrimaryStyling;
    word.isPrimaryStylingStart = remote.isPrimaryStylingStart;
    word.isPrimaryStylingEnd = remote.isPrimaryStylingEnd;
    word.romanizedWord = remote.romanizedWord.value_or("");
    word.orthographicWord = remote.orthographicWord.value_or("");
    word.transliteratedWord = remote.transliteratedWord;
}

}  // namespace

// No key is required here, since the three languages fill different fields; the word types decide
// later what a missing one means.
SegmentedTextRemoteModel SegmentedTextRemoteModel::decode(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer c = decoder.container();
    SegmentedTextRemoteModel remote;
    remote.orthographicWord = c.decodeIfPresent<std::string>("orthographicWord");
    remote.romanizedWord = c.decodeIfPresent<std::string>("romanizedWord");
    remote.transliteratedWord = c.decodeIfPresent<std::string>("transliteratedWord");
    remote.isBlank = c.decodeIfPresent<bool>("isBlank");
    remote.isBlankStart = c.decodeIfPresent<bool>("isBlankStart");
    remote.isBlankEnd = c.decodeIfPresent<bool>("isBlankEnd");
    remote.isWildcard = c.decodeIfPresent<bool>("isWildcard");
    remote.isPrimaryStyling = c.decodeIfPresent<bool>("isPrimaryStyling");
    remote.isPrimaryStylingStart = c.decodeIfPresent<bool>("isPrimaryStylingStart");
    remote.isPrimaryStylingEnd = c.decodeIfPresent<bool>("isPrimaryStylingEnd");
    remote.kanaWord = c.decodeIfPresent<std::string>("kanaWord");
    remote.kanji = c.decodeIfPresent<std::string>("kanji");
    remote.furigana = c.decodeIfPresent<std::string>("furigana");
    remote.kanaBeforeKanji = c.decodeIfPresent<std::string>("kanaBeforeKanji");
    remote.kanaAfterKanji = c.decodeIfPresent<std::string>("kanaAfterKanji");
    return remote;
}

// ---- Chinese and Korean ---------------------------------------------------------------------

template <SegmentedTargetCase C>
BasicSegmentedWord<C> BasicSegmentedWord<C>::fromRemoteModel(const SegmentedTextRemoteModel& remote) {
    BasicSegmentedWord word;
    copyCommonFields(word, remote);
    return word;
}

template <SegmentedTargetCase C>
std::string BasicSegmentedWord<C>::displayText(TranscriptionMode mode) const {
    // The added blank lies outside the annotation, because accessory measures the romanized form
    // without it.
    if (mode == TranscriptionMode::romanized) return withBlank(chosenRomanizedForm(*this));
    // Korean words are separated by spaces in their own script as well, whereas Chinese words are
    // joined directly.
    if constexpr (C == SegmentedTargetCase::korean) return withBlank(orthographicWord);
    return orthographicWord;
}

template <SegmentedTargetCase C>
std::optional<SegmentedTextAccessory> BasicSegmentedWord<C>::accessory(std::int64_t offset,
                                                                       TranscriptionMode mode) const {
    // Used only in romanized mode; the other mode annotates with the plain romanizedWord and
    // ignores the transliteration.
    const std::string& romanized = chosenRomanizedForm(*this);
    if (mode == TranscriptionMode::romanized) {
        if (romanized.empty() || orthographicWord.empty()) return std::nullopt;
        if constexpr (C == SegmentedTargetCase::korean) {
            // Korean annotates the whole romanized form, punctuation included. For "annyeong!" at
            // offset 4 the range is {4, 9}.
            return makeAccessory(offset, 0, Foundation::Unicode::utf16Length(romanized), orthographicWord);
        }
        // Chinese leaves outer punctuation without annotation. For "hao!" at offset 4 the range is
        // {4, 3}.
        return trimmedAccessory(offset, romanized, orthographicWord);
    }
    // Korean shown in its own script carries no annotation, which matches the simple body returned
    // for that mode.
    if constexpr (C == SegmentedTargetCase::korean) return std::nullopt;
    if (romanizedWord.empty() || orthographicWord.empty()) return std::nullopt;
    return trimmedAccessory(offset, orthographicWord, romanizedWord);
}

template <SegmentedTargetCase C>
bool BasicSegmentedWord<C>::isSpaceSeparated(TranscriptionMode mode) const {
    // Must agree with displayText, which appends a blank in exactly these cases when the text
    // isn't empty.
    return C == SegmentedTargetCase::korean || mode == TranscriptionMode::romanized;
}

template <SegmentedTargetCase C>
CompoundWordBody BasicSegmentedWord<C>::body(TranscriptionMode mode) const {
    // In romanized mode the roles swap: the romanized form is the base and the original script
    // becomes the gloss.
    if (mode == TranscriptionMode::romanized) return glossedBody(chosenRomanizedForm(*this), orthographicWord);
    if constexpr (C == SegmentedTargetCase::korean) return CompoundWordBody::simple(orthographicWord);
    return glossedBody(orthographicWord, romanizedWord);
}

// The member templates are defined in this source file, so other translation units can link only
// against the instantiations listed here.
template struct BasicSegmentedWord<SegmentedTargetCase::chinese>;
template struct BasicSegmentedWord<SegmentedTargetCase::korean>;

// ---- Japanese -------------------------------------------------------------------------------

JapaneseSegmentedWord JapaneseSegmentedWord::fromRemoteModel(const SegmentedTextRemoteModel& remote) {
    JapaneseSegmentedWord word;
    word.kanaBeforeKanji = remote.kanaBeforeKanji;
    word.kanji = remote.kanji;
    word.kanaAfterKanji = remote.kanaAfterKanji;
    word.kanaWord = remote.kanaWord;
    word.furigana = remote.furigana;
    copyCommonFields(word, remote);
    return word;
}

std::string JapaneseSegmentedWord::displayText(TranscriptionMode mode) const {
    if (mode == TranscriptionMode::romanized) return withBlank(chosenRomanizedForm(*this));
    // Rebuilds the word from its parts in reading order; orthographicWord is used only when all
    // three are missing or empty.
    std::string joined = kanaBeforeKanji.value_or("") + kanji.value_or("") + kanaAfterKanji.value_or("");
    return joined.empty() ? orthographicWord : joined;
}

std::optional<SegmentedTextAccessory> JapaneseSegmentedWord::accessory(std::int64_t offset,
                                                                       TranscriptionMode mode) const {
    if (mode == TranscriptionMode::romanized) {
        const std::string& romanized = chosenRomanizedForm(*this);
        // Without a kana form there is nothing to annotate with, and without romanized text there
        // is nothing to annotate.
        if (!kanaWord || romanized.empty()) return std::nullopt;
        return makeAccessory(offset, 0, Foundation::Unicode::utf16Length(romanized), *kanaWord);
    }
    // Furigana belongs over kanji only, so a word written purely in kana gets no annotation.
    if (!furigana || !kanji || kanji->empty()) return std::nullopt;
    // Skips the leading kana so that the furigana covers just the kanji. For お茶 at offset 10, the
    // prefix お is 1 unit and 茶 is 1 unit, giving the range {11, 1}.
    return makeAccessory(offset, Foundation::Unicode::utf16Length(kanaBeforeKanji.value_or("")),
                         Foundation::Unicode::utf16Length(*kanji), *furigana);
}

CompoundWordBody JapaneseSegmentedWord::body(TranscriptionMode mode) const {
    if (mode == TranscriptionMode::romanized) {
        const std::string& romanized = chosenRomanizedForm(*this);
        if (romanized.empty()) return CompoundWordBody::simple("");
        // The kana gloss is optional here: unlike accessory, the body still returns the romanized
        // word when kanaWord is missing.
        return CompoundWordBody::fromWord(romanized, kanaWord);
    }
    if (kanji && !kanji->empty()) {
        return CompoundWordBody::compound(
            {.nucleus = *kanji, .prefix = kanaBeforeKanji, .suffix = kanaAfterKanji, .gloss = furigana});
    }
    return CompoundWordBody::simple(orthographicWord);
}

// ---- Body and annotation --------------------------------------------------------------------

CompoundWordBody CompoundWordBody::fromWord(std::string_view word, std::optional<std::string> gloss) {
    const auto scalars = Foundation::Unicode::scalars(word);
    // Splits off outer punctuation with the same test that the trimmed ranges use. "(ab)!" becomes
    // prefix "(", nucleus "ab" and suffix ")!".
    const auto first = std::find_if_not(scalars.begin(), scalars.end(), isPunctuation);
    // Empty or all-punctuation text has no nucleus, so it stays simple and the gloss is dropped.
    // Past this point the reverse search is sure to find a scalar.
    if (first == scalars.end()) return simple(std::string(word));
    const auto last = std::find_if_not(scalars.rbegin(), scalars.rend(), isPunctuation).base();  // one past it
    const auto join = [](auto begin, auto end) {
        std::string text;
        for (auto it = begin; it != end; ++it) text += Foundation::Unicode::utf8(*it);
        return text;
    };
    // An absent prefix or suffix is reported as no value and not as an empty string.
    const auto optionalJoin = [&join](auto begin, auto end) -> std::optional<std::string> {
        if (begin == end) return std::nullopt;
        return join(begin, end);
    };
    return compound({.nucleus = join(first, last),
                     .prefix = optionalJoin(scalars.begin(), first),
                     .suffix = optionalJoin(last, scalars.end()),
                     .gloss = std::move(gloss)});
}

// Joins the visible parts in order; the gloss is not part of the text.
std::string CompoundWordBody::fullText() const {
    if (const Simple* simple = asSimple()) return simple->text;
    // A body that isn't simple is taken to be compound, so a third kind would need handling before
    // this dereference.
    const Compound& compound = *asCompound();
    return compound.prefix.value_or("") + compound.nucleus + compound.suffix.value_or("");
}

std::optional<std::string> CompoundWordBody::gloss() const {
    if (const Compound* compound = asCompound()) return compound->gloss;
    return std::nullopt;
}

std::string SegmentedTextAccessory::description() const {
    std::string textDescription;
    // A null text is printed as an empty description.
    if (text) {
        const std::string plain = text->string();
        for (const auto& run : text->runs()) {
            // Prints each attribute run as its characters followed by the attribute names; the
            // attribute values are left out.
            textDescription += std::string(Foundation::Unicode::substring(plain, run.range).value_or("")) + "{\n";
            for (const auto& [name, value] : run.attributes) textDescription += "    " + name + ";\n";
            textDescription += "}";
        }
    }
    return "TextAccessory(range: {" + std::to_string(range.location) + ", " + std::to_string(range.length) +
           "}, text: \"" + textDescription + "\")";
}

// Compares the range and the plain text only, so differing attributes don't make two annotations
// unequal. A null text equals an empty one, and composed and decomposed forms of the same
// character compare equal.
bool operator==(const SegmentedTextAccessory& lhs, const SegmentedTextAccessory& rhs) {
    if (!(lhs.range == rhs.range)) return false;
    const std::string left = lhs.text ? lhs.text->string() : std::string();
    const std::string right = rhs.text ? rhs.text->string() : std::string();
    return Foundation::Unicode::canonicallyEquivalent(left, right);
}

}  // namespace SharedModels
