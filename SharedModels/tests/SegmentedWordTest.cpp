/*
 * Checks how Chinese, Korean and Japanese words become display text, annotations with UTF-16
 * ranges, and bodies split into a nucleus with its punctuation, and how transliterations in a
 * running text are replaced by their romanized forms. Most tests walk a table of named rows, wrap
 * the word in AnySegmentedWord where its type varies, and compare one result per row; SCOPED_TRACE
 * puts the row's name into a failure. The helpers at the top fill just the fields a row needs and
 * leave the rest at their defaults. Decoding and encoding are checked through real JSON text. The
 * tests share no mutable state, so their order does not matter.
 */
#include "SharedModels/SegmentedWord.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/SegmentedWordTransliteration.hpp"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Foundation::NSRange;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::AnySegmentedWord;
using SharedModels::ChineseSegmentedWord;
using SharedModels::CompoundWordBody;
using SharedModels::JapaneseSegmentedWord;
using SharedModels::KoreanSegmentedWord;
using SharedModels::SegmentedTextAccessory;
using SharedModels::SegmentedTextRemoteModel;
using SharedModels::TranscriptionMode;
namespace SegmentedWordTransliteration = SharedModels::SegmentedWordTransliteration;

namespace {

constexpr auto romanized = TranscriptionMode::romanized;
constexpr auto orthographic = TranscriptionMode::orthographic;

// Leaves the blank flags at their defaults. An omitted transliteration stays nullopt, while "" is
// stored as an empty string; the tables use both, since the code under test must fall back to the
// romanized word for either.
ChineseSegmentedWord chinese(std::string romanizedWord, std::string orthographicWord,
                             std::optional<std::string> transliteratedWord = std::nullopt) {
    return ChineseSegmentedWord{.romanizedWord = std::move(romanizedWord),
                                .orthographicWord = std::move(orthographicWord),
                                .transliteratedWord = std::move(transliteratedWord)};
}

// Takes no transliteration, so a Korean word from here can never start a replacement in the
// romanize test.
KoreanSegmentedWord korean(std::string romanizedWord, std::string orthographicWord) {
    return KoreanSegmentedWord{.romanizedWord = std::move(romanizedWord),
                               .orthographicWord = std::move(orthographicWord)};
}

// Returns (location, length, text) of an annotation, for comparison.
std::optional<std::tuple<std::size_t, std::size_t, std::string>> annotation(
    const std::optional<SegmentedTextAccessory>& accessory) {
    // An absent accessory maps to an empty optional, so rows that expect no annotation compare
    // directly and the text pointer is never followed for them.
    if (!accessory) return std::nullopt;
    // Reads the plain string out of the attributed text, so rows compare characters by value and
    // styling plays no part.
    return std::tuple{accessory->range.location, accessory->range.length, accessory->text->string()};
}

}  // namespace

TEST(SegmentedWord, DisplayTextByTypeAndMode) {
    struct Case {
        const char* name;
        AnySegmentedWord word;
        TranscriptionMode mode;
        std::string expected;
    };
    // A non-empty word in a space-separated mode ends in one blank, so "ni" gives "ni ", but an
    // empty word gives "" and not a lone blank. A non-empty transliteration replaces the romanized
    // word. For Japanese in orthographic mode the stored parts are joined, here one kana before
    // and one after with no kanji between, and orthographicWord ("x") is ignored; it is shown only
    // when there are no parts.
    const Case cases[] = {
        {"chinese_empty_transliteration_uses_romanized", chinese("ni", "\u4F60", ""), romanized, "ni "},
        {"chinese_transliteration_wins", chinese("ni", "\u4F60", "n\u01D0"), romanized, "n\u01D0 "},
        {"chinese_empty_romanized_shows_nothing", chinese("", "\u4F60"), romanized, ""},
        {"chinese_orthographic_has_no_blank", chinese("ni", "\u4F60"), orthographic, "\u4F60"},
        {"korean_orthographic_has_a_blank", korean("annyeong", "\uC548\uB155"), orthographic, "\uC548\uB155 "},
        {"korean_empty_orthographic", korean("annyeong", ""), orthographic, ""},
        {"japanese_kana_parts_without_kanji",
         JapaneseSegmentedWord{.kanaBeforeKanji = "\u304A", .kanaAfterKanji = "\u3044", .orthographicWord = "x"},
         orthographic, "\u304A\u3044"},
        {"japanese_no_parts_uses_orthographic", JapaneseSegmentedWord{.orthographicWord = "\u732B"}, orthographic,
         "\u732B"},
        {"japanese_romanized", JapaneseSegmentedWord{.romanizedWord = "neko"}, romanized, "neko "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.word.displayText(c.mode), c.expected);
    }
    // Spacing depends on type and mode, not on content: Korean separates words in its own script,
    // Chinese does not, and an empty Japanese word still counts as separated when romanized.
    EXPECT_TRUE(AnySegmentedWord(korean("a", "b")).isSpaceSeparated(orthographic));
    EXPECT_FALSE(AnySegmentedWord(chinese("a", "b")).isSpaceSeparated(orthographic));
    EXPECT_TRUE(AnySegmentedWord(JapaneseSegmentedWord{}).isSpaceSeparated(romanized));
    // The reading comes from a different field per type: kanaWord for Japanese, romanizedWord for
    // Korean.
    EXPECT_EQ(AnySegmentedWord(JapaneseSegmentedWord{.kanaWord = "\u306D\u3053"}).readingWord(), "\u306D\u3053");
    EXPECT_EQ(AnySegmentedWord(korean("a", "b")).readingWord(), "a");
}

// An annotation's range is the word's offset in the surrounding text plus the leading units left
// out, with the length of what remains. Offsets and lengths count UTF-16 units, not characters or
// bytes.
TEST(SegmentedWord, AccessoryRanges) {
    using Expected = std::optional<std::tuple<std::size_t, std::size_t, std::string>>;
    struct Case {
        const char* name;
        AnySegmentedWord word;
        // Signed, while the resulting location is unsigned: a negative offset has to give no
        // annotation instead of wrapping to a huge location.
        std::int64_t offset;
        TranscriptionMode mode;
        Expected expected;
    };
    // Used with a word that has one leading quote: the location would be max + 1, which does not
    // fit in int64, so no annotation is expected.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // One kana precedes one kanji. At offset 5 the furigana must therefore start at 5 + 1 = 6 and
    // cover a single unit, the kanji alone.
    const JapaneseSegmentedWord taberu{.kanaBeforeKanji = "\u304A",
                                       .kanji = "\u8336",
                                       .furigana = "\u3061\u3083",
                                       .romanizedWord = "ocha",
                                       .orthographicWord = "\u304A\u8336"};
    // Chinese ranges cover the nucleus only: at offset 10 a quote shifts the start to 11, and a
    // closing quote is not counted, so the length stays 2. U+10100 takes two UTF-16 units, which
    // moves the start from 0 to 2. Korean ranges keep the punctuation: the quote plus "han" is 4
    // units at offset 4, giving {4, 4}. A word with nothing but punctuation in the annotated form,
    // or with no text to annotate it with, yields nothing.
    const Case cases[] = {
        // "\u201Cni" is 3 UTF-16 units; the opening quote is left out.
        {"chinese_opening_quote", chinese("\u201Cni", "\u4F60"), 10, romanized, Expected{{11, 2, "\u4F60"}}},
        {"chinese_both_quotes", chinese("\u201Cni\u201D", "\u4F60"), 10, romanized, Expected{{11, 2, "\u4F60"}}},
        {"chinese_transliteration_is_annotated", chinese("ni", "\u4F60", "n\u01D0,"), 0, romanized,
         Expected{{0, 2, "\u4F60"}}},
        {"astral_punctuation_counts_two", chinese("\U00010100ni", "\u4F60"), 0, romanized, Expected{{2, 2, "\u4F60"}}},
        {"chinese_orthographic_trims", chinese("ni", "\u4F60\u3002"), 3, orthographic, Expected{{3, 1, "ni"}}},
        {"chinese_orthographic_punctuation_only", chinese("ni", "\u3002"), 0, orthographic, std::nullopt},
        {"chinese_romanized_punctuation_only", chinese("...", "\u4F60"), 0, romanized, std::nullopt},
        {"chinese_no_orthographic", chinese("ni", ""), 0, romanized, std::nullopt},
        {"korean_romanized_whole_form", korean("\u201Chan", "\uD55C"), 4, romanized, Expected{{4, 4, "\uD55C"}}},
        {"korean_never_in_orthographic", korean("han", "\uD55C"), 0, orthographic, std::nullopt},
        {"japanese_furigana_after_kana", taberu, 5, orthographic, Expected{{6, 1, "\u3061\u3083"}}},
        {"japanese_furigana_at_offset", JapaneseSegmentedWord{.kanji = "\u732B", .furigana = "\u306D\u3053"}, 7,
         orthographic, Expected{{7, 1, "\u306D\u3053"}}},
        {"japanese_no_furigana", JapaneseSegmentedWord{.kanji = "\u732B"}, 0, orthographic, std::nullopt},
        {"japanese_empty_kanji", JapaneseSegmentedWord{.kanji = "", .furigana = "x"}, 0, orthographic, std::nullopt},
        {"japanese_kana_over_romanized", JapaneseSegmentedWord{.kanaWord = "\u306D\u3053", .romanizedWord = "neko"}, 2,
         romanized, Expected{{2, 4, "\u306D\u3053"}}},
        {"japanese_no_kana_word", JapaneseSegmentedWord{.romanizedWord = "neko"}, 2, romanized, std::nullopt},
        {"negative_offset", chinese("ni", "\u4F60"), -1, romanized, std::nullopt},
        {"offset_past_int64", chinese("\u201Cni", "\u4F60"), max, romanized, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(annotation(c.word.accessory(c.offset, c.mode)), c.expected);
    }
}

TEST(SegmentedTextAccessory, EqualityIgnoresAttributesAndCopiesShareTheText) {
    auto plain = std::make_shared<Foundation::NSMutableAttributedString>("ni");
    auto styled = std::make_shared<Foundation::NSMutableAttributedString>("ni");
    // Styles both characters, so the two texts differ in attributes but not in characters.
    styled->addAttribute("NSColor", std::string("red"), {0, 2});
    const SegmentedTextAccessory a{{11, 2}, plain};
    const SegmentedTextAccessory b{{11, 2}, styled};
    EXPECT_EQ(a, b);
    // Same text, location moved by one: the range does take part in equality.
    EXPECT_NE(a, (SegmentedTextAccessory{{10, 2}, plain}));
    const SegmentedTextAccessory copy = a;
    // Compares the pointers, not the strings. A deep copy with equal text would fail here.
    EXPECT_EQ(copy.text.get(), a.text.get());
    // The text prints in the attributed string's own form, where the braces hold the attributes of
    // a run. The plain text has none, so only a line break stands between them.
    EXPECT_EQ(a.description(), "TextAccessory(range: {11, 2}, text: \"ni{\n}\")");
}

TEST(CompoundWordBody, SplitsPunctuationAroundTheNucleus) {
    using Compound = CompoundWordBody::Compound;
    struct Case {
        const char* name;
        const char* word;
        CompoundWordBody expected;
    };
    // Compound lists the nucleus, leading punctuation, trailing punctuation and gloss, in that
    // order; a side without punctuation is nullopt, not "". Only the two ends are split off, so
    // the hyphen in "(ni-hao)" stays in the nucleus. A word without a nucleus has nothing to put a
    // gloss over and becomes a simple body. The astral row checks that a character of two UTF-16
    // units is split off whole.
    const Case cases[] = {
        {"empty_word_drops_gloss", "", CompoundWordBody::simple("")},
        {"punctuation_only_drops_gloss", "\u201C!\u201D", CompoundWordBody::simple("\u201C!\u201D")},
        {"prefix_only", "\u201Cni", CompoundWordBody::compound(Compound{"ni", "\u201C", std::nullopt, "g"})},
        {"suffix_only", "ni,", CompoundWordBody::compound(Compound{"ni", std::nullopt, ",", "g"})},
        {"both_sides", "(ni-hao)", CompoundWordBody::compound(Compound{"ni-hao", "(", ")", "g"})},
        {"astral_punctuation", "\U00010100a",
         CompoundWordBody::compound(Compound{"a", "\U00010100", std::nullopt, "g"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto body = CompoundWordBody::fromWord(c.word, "g");
        EXPECT_EQ(body, c.expected);
        // The parts put together must give back the input exactly, in both the simple and the
        // compound form; a split that lost or doubled a character would show here.
        EXPECT_EQ(body.fullText(), c.word);
    }
    // Only the text is checked for a missing gloss, not which form the body takes.
    EXPECT_EQ(CompoundWordBody::fromWord("ni", std::nullopt).fullText(), "ni");
    EXPECT_FALSE(CompoundWordBody::simple("x").gloss());
}

TEST(SegmentedWord, BodyByTypeAndMode) {
    using Compound = CompoundWordBody::Compound;
    struct Case {
        const char* name;
        AnySegmentedWord word;
        TranscriptionMode mode;
        CompoundWordBody expected;
    };
    // For Chinese the two scripts swap roles with the mode: the one shown is split into parts and
    // the other becomes the gloss. If either is empty the body is simple. Korean in its own script
    // stays simple with its full stop attached. Japanese orthographic bodies take the stored parts
    // as they are, so the prefix keeps both the bracket and the kana after it. An empty kanji
    // counts as none, and orthographicWord is used instead.
    const Case cases[] = {
        {"chinese_romanized_glossed", chinese("ni,", "\u4F60"), romanized,
         CompoundWordBody::compound(Compound{"ni", std::nullopt, ",", "\u4F60"})},
        {"chinese_romanized_no_orthographic", chinese("ni", ""), romanized, CompoundWordBody::simple("ni")},
        {"chinese_romanized_empty", chinese("", "\u4F60"), romanized, CompoundWordBody::simple("")},
        {"chinese_orthographic_glossed", chinese("ni", "\u4F60"), orthographic,
         CompoundWordBody::compound(Compound{"\u4F60", std::nullopt, std::nullopt, "ni"})},
        {"chinese_orthographic_no_romanized", chinese("", "\u4F60"), orthographic, CompoundWordBody::simple("\u4F60")},
        {"korean_orthographic_simple", korean("han", "\uD55C."), orthographic, CompoundWordBody::simple("\uD55C.")},
        {"japanese_romanized_glossed_by_kana",
         JapaneseSegmentedWord{.kanaWord = "\u306D\u3053", .romanizedWord = "neko"}, romanized,
         CompoundWordBody::compound(Compound{"neko", std::nullopt, std::nullopt, "\u306D\u3053"})},
        {"japanese_orthographic_kept_as_stored",
         JapaneseSegmentedWord{.kanaBeforeKanji = "\u300C\u304A",
                               .kanji = "\u8336",
                               .kanaAfterKanji = "\u3002",
                               .furigana = "\u3061\u3083"},
         orthographic, CompoundWordBody::compound(Compound{"\u8336", "\u300C\u304A", "\u3002", "\u3061\u3083"})},
        {"japanese_empty_kanji_is_simple", JapaneseSegmentedWord{.kanji = "", .orthographicWord = "\u732B"},
         orthographic, CompoundWordBody::simple("\u732B")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.word.body(c.mode), c.expected);
    }
}

TEST(SegmentedWord, CodesWithFieldNamesAndBuildsFromRemoteRecords) {
    // A null isWildcard reads as absent and the unknown key "other" is ignored; neither makes
    // decoding fail.
    const auto word = JSONDecoder().decode<ChineseSegmentedWord>(
        R"({"isBlank": true, "isBlankEnd": false, "isBlankStart": true, "isWildcard": null, "romanizedWord": "ni",
            "orthographicWord": "你", "other": 1})");
    EXPECT_EQ(word, (ChineseSegmentedWord{
                        .isBlank = true, .isBlankStart = true, .romanizedWord = "ni", .orthographicWord = "\u4F60"}));
    // Absent optionals are left out instead of written as null, while false flags are written.
    // Keys come in a fixed order, which this exact string comparison depends on.
    EXPECT_EQ(
        Foundation::JSONEncoder().encodeToString(word),
        R"({"isBlank":true,"isBlankEnd":false,"isBlankStart":true,"romanizedWord":"ni","orthographicWord":"你"})");

    using SharedModels::testing::expectDecodingFailure;
    // The blank flags have defaults in C++ but not in JSON: leaving one out is an error that names
    // the missing key.
    expectDecodingFailure<KoreanSegmentedWord>(R"({"isBlank": false, "isBlankEnd": false, "romanizedWord": "a",
                                                   "orthographicWord": "b"})",
                                               {Kind::keyNotFound, "isBlankStart"});
    // Null for a required string is reported as a missing value, which is a different kind from a
    // missing key.
    expectDecodingFailure<JapaneseSegmentedWord>(R"({"isBlank": false, "isBlankEnd": false, "isBlankStart": false,
                                                     "romanizedWord": null, "orthographicWord": "b"})",
                                                 {Kind::valueNotFound, "romanizedWord"});
    // An optional field may be absent, but if it is there with the wrong type the whole word fails
    // instead of dropping the field.
    expectDecodingFailure<JapaneseSegmentedWord>(R"({"isBlank": false, "isBlankEnd": false, "isBlankStart": false,
                                                     "romanizedWord": "a", "orthographicWord": "b", "kanji": 1})",
                                                 {Kind::typeMismatch, "kanji"});
    // The remote record is lenient about absent fields, as the "{}" below shows, but not about
    // wrong types.
    expectDecodingFailure<SegmentedTextRemoteModel>(R"({"isBlank": "yes"})", {Kind::typeMismatch, "isBlank"});

    // Fields absent from the record fall back to the word's own defaults, so an empty record gives
    // a default word.
    const auto empty = JapaneseSegmentedWord::fromRemoteModel(JSONDecoder().decode<SegmentedTextRemoteModel>("{}"));
    EXPECT_EQ(empty, JapaneseSegmentedWord{});
    // The record has no romanizedWord, which becomes the default, and its kanji does not show up
    // in the Korean word. An isWildcard of false is carried over as false and not turned into an
    // absent value.
    const auto remote = JSONDecoder().decode<SegmentedTextRemoteModel>(
        R"({"orthographicWord": "한", "isBlankEnd": true, "isWildcard": false, "kanji": "x", "transliteratedWord": "t"})");
    EXPECT_EQ(KoreanSegmentedWord::fromRemoteModel(remote),
              (KoreanSegmentedWord{
                  .isBlankEnd = true, .isWildcard = false, .orthographicWord = "\uD55C", .transliteratedWord = "t"}));
}

TEST(SegmentedWordTransliteration, RomanizesTransliterationsInOrder) {
    struct Case {
        const char* name;
        std::string text;
        // Order matters: the words are looked up one after another, each search starting where the
        // last replacement ended.
        std::vector<ChineseSegmentedWord> words;
        std::string expected;
    };
    const Case cases[] = {
        {"replaces_each_word",
         "n\u01D0 h\u01CEo",
         {chinese("ni", "", "n\u01D0"), chinese("hao", "", "h\u01CEo")},
         "ni hao"},
        {"absent_transliteration_untouched", "ni3", {chinese("ni3", "\u4F60")}, "ni3"},
        {"equal_transliteration_untouched", "ni", {chinese("ni", "", "ni")}, "ni"},
        {"equal_transliterations_in_order",
         "n\u01D0 n\u01D0 n\u01D0",
         {chinese("ni", "", "n\u01D0"), chinese("ni", "", "n\u01D0")},
         "ni ni n\u01D0"},
        {"not_found_keeps_the_position",
         "h\u01CEo n\u01D0",
         {chinese("zai", "", "z\u00E0i"), chinese("hao", "", "h\u01CEo"), chinese("ni", "", "n\u01D0")},
         "hao ni"},
        {"search_starts_after_the_last_replacement",
         "h\u01CEo n\u01D0",
         {chinese("ni", "", "n\u01D0"), chinese("hao", "", "h\u01CEo")},
         "h\u01CEo ni"},
        {"word_joiners_between_characters", "w\u01D2 n\u2060\u01D0", {chinese("ni", "", "n\u01D0")}, "w\u01D2 ni"},
        {"canonically_equivalent_text", "ni\u030C!", {chinese("ni", "", "n\u01D0")}, "ni!"},
        {"no_match_inside_a_character", "e\u0301", {chinese("x", "", "e")}, "e\u0301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentedWordTransliteration::romanize(c.text, std::optional(c.words)), c.expected);
    }
    // No list at all returns the text unchanged. The optional spells out its element type because
    // romanize also accepts lists of AnySegmentedWord, and a bare nullopt would not say which is
    // meant.
    EXPECT_EQ(SegmentedWordTransliteration::romanize("n\u01D0", std::optional<std::vector<ChineseSegmentedWord>>()),
              "n\u01D0");
    // In a mixed list the Korean word is passed over without moving the search position, so the
    // Chinese word after it still matches at the start.
    const std::vector<AnySegmentedWord> mixed = {korean("han", "\uD55C"), chinese("ni", "", "n\u01D0")};
    EXPECT_EQ(SegmentedWordTransliteration::romanize("n\u01D0", std::optional(mixed)), "ni");
}
