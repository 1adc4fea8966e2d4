#include "Foundation/Unicode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Foundation/CaseMapping.h"

using namespace Foundation;
using namespace Foundation::Unicode;

namespace {

struct GraphemeCase {
    const char* name;
    std::string text;
    std::size_t graphemes;
    std::size_t utf16;
};

const std::vector<GraphemeCase> kGraphemeCases = {
    {"empty", "", 0, 0},
    {"ascii", "abc", 3, 3},
    {"combiningMark", "e\u0301", 1, 2},
    {"twoCombiningMarks", "a\u0308\u0301b", 2, 4},
    {"emojiOutsideBmp", "😀", 1, 2},
    {"familyZwj", "👨‍👩‍👧‍👦", 1, 11},
    {"flag", "🇯🇵🇫🇷", 2, 8},
    {"skinTone", "👍🏽!", 2, 5},
    {"hangulJamo", "\u1100\u1161\u11A8", 1, 3},
    {"crlf", "a\r\nb", 3, 4},
    {"loneReturnsAndFeeds", "\r\r\n\n\r", 4, 5},
    {"asciiControls", "\t\x01\x7f ", 4, 4},
    {"cjk", "日本語", 3, 3},
    {"illFormedBytes",
     "a\xff\xfe"
     "b",
     4, 4},
};

}  // namespace

TEST(Unicode, CountsGraphemesAndUtf16Units) {
    for (const auto& c : kGraphemeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graphemeCount(c.text), c.graphemes);
        EXPECT_EQ(utf16Length(c.text), c.utf16);
        EXPECT_EQ(utf16(c.text).size(), c.utf16);
        EXPECT_EQ(graphemes(c.text).size(), c.graphemes);
    }
}

// Text of ASCII alone is split without the break iterator: every run of up to three ASCII characters
// of each kind the rules tell apart (returns, feeds, other controls, printable ones) splits as the
// break iterator splits it when a non-ASCII character follows (which sends it to the iterator).
TEST(Unicode, SplitsAsciiAsTheBreakIteratorDoes) {
    const std::string kinds = "\r\n\t\x01\x1f\x7f a~0";
    std::vector<std::string> texts = {""};
    for (int length = 0; length < 3; ++length) {
        for (std::size_t i = 0, n = texts.size(); i < n; ++i) {
            for (char c : kinds) texts.push_back(texts[i] + c);
        }
    }
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        std::vector<std::size_t> expected = graphemeBoundaries(text + "\u00E9");
        ASSERT_EQ(expected.back(), text.size() + 2);
        expected.pop_back();
        ASSERT_EQ(graphemeBoundaries(text), expected) << testing::PrintToString(text);
        ASSERT_EQ(graphemeCount(text), expected.size() - 1) << testing::PrintToString(text);
    }
}

TEST(Unicode, SlicesByGrapheme) {
    const std::string text = "a👨‍👩‍👧e\u0301z";
    const auto clusters = graphemes(text);
    ASSERT_EQ(clusters.size(), 4u);
    EXPECT_EQ(clusters[1], "👨‍👩‍👧");
    EXPECT_EQ(clusters[2], "e\u0301");
    EXPECT_EQ(graphemePrefix(text, 2), "a👨‍👩‍👧");
    EXPECT_EQ(graphemeSlice(text, 2, 10), "e\u0301z");
    EXPECT_EQ(graphemeSlice(text, 4, 1), "");
    EXPECT_EQ(graphemeSlice(text, 99, 1), "");
    EXPECT_EQ(graphemeOffset(text, 4), text.size());
    EXPECT_EQ(graphemeOffset(text, 5), std::nullopt);
    EXPECT_EQ(graphemeBoundaries(""), std::vector<std::size_t>{0});
}

TEST(Unicode, ConvertsUtf16RangesToByteRangesAndBack) {
    // "a" (1 unit, 1 byte), "😀" (2 units, 4 bytes), "é" (1 unit, 2 bytes), "b".
    const std::string text = "a😀éb";
    struct Case {
        const char* name;
        NSRange range;
        std::optional<ByteRange> bytes;
    };
    const Case cases[] = {
        {"empty_at_start", {0, 0}, ByteRange{0, 0}},
        {"first", {0, 1}, ByteRange{0, 1}},
        {"surrogate_pair", {1, 2}, ByteRange{1, 5}},
        {"after_pair", {3, 2}, ByteRange{5, 8}},
        {"whole", {0, 5}, ByteRange{0, 8}},
        {"empty_at_end", {5, 0}, ByteRange{8, 8}},
        {"splits_pair_start", {2, 1}, std::nullopt},
        {"splits_pair_end", {1, 1}, std::nullopt},
        {"past_end", {4, 2}, std::nullopt},
        {"not_found", NSRange::notFound(), std::nullopt},
        {"overflowing", {1, NSNotFound}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byteRange(text, c.range), c.bytes);
        if (c.bytes) { EXPECT_EQ(nsRange(text, *c.bytes), c.range); }
    }
    EXPECT_EQ(substring(text, {1, 2}), "😀");
    EXPECT_EQ(nsRange(text, ByteRange{2, 5}), std::nullopt);  // inside the emoji's bytes
    EXPECT_EQ(nsRange(text, ByteRange{0, 9}), std::nullopt);
    EXPECT_EQ(fullRange(text), (NSRange{0, 5}));
    EXPECT_EQ(utf8Offset(text, 3), 5u);
    EXPECT_EQ(utf16Offset(text, 5), 3u);
}

TEST(Unicode, RoundTripsUtf16AndRepairsIllFormedInput) {
    const std::string text = "Zoë 😀 日本";
    EXPECT_EQ(utf8(utf16(text)), text);
    EXPECT_EQ(utf8(std::u16string(u"a\xD800"
                                  u"b")),
              "a\uFFFD"
              "b");  // lone surrogate
    EXPECT_TRUE(isValidUTF8(text));
    EXPECT_FALSE(isValidUTF8("a\xC3"));
    EXPECT_FALSE(isValidUTF8("\xED\xA0\x80"));  // encoded surrogate
    EXPECT_FALSE(isValidUTF8("\xC0\xAF"));      // overlong
    EXPECT_EQ(repairingUTF8("a\xC3"), "a\uFFFD");
    EXPECT_EQ(scalars("a😀"), (std::vector<char32_t>{U'a', U'\U0001F600'}));
    EXPECT_EQ(utf8(char32_t{0xD800}), "\uFFFD");
}

// The validator checks sequences by hand; ICU's decoder is the reference. Every lead byte with every
// second byte and telling third and fourth bytes, whole or cut short, at the start and after a run of
// ASCII long enough to be skipped in blocks.
TEST(Unicode, ValidatesUtf8AsIcuDecodes) {
    const auto icuAccepts = Unicode::detail::icuDecodesUTF8;
    // Every lead and second byte, cut at every length, with ASCII after it: at the start, with the
    // lead last in a 16-byte half (the rest of the sequence is read looking back across it), and as
    // the third-, second- and last byte of a 32-byte block (a sequence left open at a block's end).
    const std::size_t prefixLengths[] = {0, 15, 29, 30, 31};
    const int thirdBytes[] = {0x41, 0x80, 0xC0};
    const int fourthBytes[] = {0xBF, 0xC0};
    const std::vector<Unicode::detail::UTF8Validator> validators = Unicode::detail::utf8Validators();
    std::vector<std::string> texts;
    for (const std::size_t length : prefixLengths) {
        texts.push_back(std::string("0123456789abcdefghijklmnopqrstuvwxyz").substr(0, length) + "....z");
    }
    for (int lead = 0x00; lead <= 0xFF; ++lead) {
        for (int second = 0x00; second <= 0xFF; ++second) {
            for (const int third : thirdBytes) {
                for (const int fourth : fourthBytes) {
                    const char bytes[] = {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                                          static_cast<char>(fourth), 'z'};
                    for (std::string& text : texts) std::memcpy(text.data() + text.size() - 5, bytes, 5);
                    for (std::size_t cut = 0; cut <= 5; ++cut) {
                        // The prefixes are ASCII: ICU's verdict is that of the bytes after them.
                        const bool expected = icuAccepts(std::string_view(bytes, cut));
                        for (const std::string& text : texts) {
                            const std::string_view part = std::string_view(text).substr(0, text.size() - 5 + cut);
                            for (const Unicode::detail::UTF8Validator& validator : validators) {
                                // A plain comparison: an assertion per case would cost most of the test's time.
                                if (validator.isValid(part) != expected) {
                                    FAIL() << validator.name << " " << testing::PrintToString(std::string(part));
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// The vector checks gather their verdict over whole blocks: one bad byte anywhere in a long text,
// among multi-byte sequences, must still fail it, and well-formed text of every kind pass.
TEST(Unicode, ValidatesLongUtf8AsIcuDecodes) {
    const std::string pieces[] = {"caf\u00E9 ", "\u2713", "\U0001F600", "plain ascii text "};
    std::string text;
    for (int i = 0; text.size() < 300; ++i) text += pieces[static_cast<std::size_t>(i * 7 % 4)];
    const std::string bad[] = {"\x80", "\xC3", "\xE2\x9C", "\xF0\x9F\x98", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    for (const Unicode::detail::UTF8Validator& validator : Unicode::detail::utf8Validators()) {
        SCOPED_TRACE(validator.name);
        EXPECT_TRUE(validator.isValid(text));
        EXPECT_TRUE(validator.isValid(""));
        for (std::size_t at = 0; at <= text.size(); ++at) {
            // Only between scalars: the bad bytes must be what makes the text ill-formed.
            if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
            for (const std::string& insert : bad) {
                const std::string broken = text.substr(0, at) + insert + text.substr(at);
                ASSERT_FALSE(validator.isValid(broken)) << at << " " << testing::PrintToString(insert);
            }
        }
    }
}

TEST(Unicode, NormalisesAndComparesCanonically) {
    const std::string composed = "caf\u00E9";
    const std::string decomposed = "cafe\u0301";
    EXPECT_EQ(nfc(decomposed), composed);
    EXPECT_EQ(nfd(composed), decomposed);
    EXPECT_TRUE(canonicallyEquivalent(composed, decomposed));
    EXPECT_FALSE(canonicallyEquivalent(composed, "cafe"));
    EXPECT_TRUE(canonicallyEquivalent("\u212B", "\u00C5"));  // Angstrom sign == A with ring
    EXPECT_FALSE(canonicallyEquivalent("\uFB01", "fi"));     // compatibility only, not canonical
    // A decomposition three times as long as its text (each Hangul syllable is three jamo).
    std::string syllables, jamo;
    for (int i = 0; i < 200; ++i) {
        syllables += "\uD55C";
        jamo += "\u1112\u1161\u11AB";
    }
    EXPECT_EQ(nfd(syllables), jamo);
    EXPECT_EQ(nfc(jamo), syllables);
    EXPECT_EQ(nfc("e\xff\u0301"), "e\uFFFD\u0301");  // ill-formed input reads as U+FFFD
    EXPECT_EQ(nfd(""), "");
}

TEST(Unicode, LowerCasesAndFoldsWithFullMappings) {
    // Full mappings change the length: "İ" lower-cases to "i" and a combining dot, "ß" folds to "ss".
    EXPECT_EQ(lowercased("\u0130STANBUL \u00DCn\u00EFcode"), "i\u0307stanbul \u00FCn\u00EFcode");
    EXPECT_EQ(lowercased("\u03A3\u0391"), "\u03C3\u03B1");
    EXPECT_EQ(caseFolded("Stra\u00DFe"), "strasse");
    EXPECT_EQ(caseFolded("STRASSE"), "strasse");
    EXPECT_EQ(lowercased("\xFF"), "\uFFFD");  // ill-formed input reads as U+FFFD
    EXPECT_EQ(lowercased(""), "");
}

TEST(Unicode, FindsCanonicallyEquivalentStretchesOnCharacterBoundaries) {
    struct Case {
        const char* name;
        const char* text;
        const char* pattern;
        std::size_t from;
        std::optional<ByteRange> expected;
    };
    const Case cases[] = {
        {"plain", "abcabc", "bc", 0, ByteRange{1, 3}},
        {"from_skips_earlier_match", "abcabc", "bc", 2, ByteRange{4, 6}},
        {"composed_pattern_finds_decomposed_text", "cafe\u0301!", "caf\u00E9", 0, ByteRange{0, 6}},
        {"decomposed_pattern_finds_composed_text", "x\u00E9", "e\u0301", 0, ByteRange{1, 3}},
        {"base_letter_does_not_split_a_character", "e\u0301", "e", 0, std::nullopt},
        {"hangul_jamo_match_syllable", "\uD55C\uAD6D", "\u1100\u116E\u11A8", 0, ByteRange{3, 6}},
        {"case_sensitive", "Abc", "abc", 0, std::nullopt},
        {"empty_pattern", "abc", "", 0, std::nullopt},
        {"from_past_end", "abc", "c", 9, std::nullopt},
        {"flag_is_whole", "\U0001F1F0\U0001F1F7", "\U0001F1F0", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findCanonicallyEquivalent(c.text, c.pattern, c.from), c.expected);
    }
}

TEST(Unicode, ScalarProperties) {
    EXPECT_EQ(generalCategory(U'A'), GeneralCategory::uppercaseLetter);
    EXPECT_EQ(generalCategory(U'\u3042'), GeneralCategory::otherLetter);
    EXPECT_EQ(generalCategory(U'\u0301'), GeneralCategory::nonspacingMark);
    EXPECT_EQ(generalCategory(U'\u201C'), GeneralCategory::initialPunctuation);
    EXPECT_EQ(generalCategory(U'\u3002'), GeneralCategory::otherPunctuation);
    EXPECT_EQ(generalCategory(U'\U0001F600'), GeneralCategory::otherSymbol);
    EXPECT_EQ(generalCategory(U'\u200D'), GeneralCategory::format);
    EXPECT_EQ(generalCategory(char32_t{0x0378}), GeneralCategory::unassigned);
    EXPECT_TRUE(isPunctuation(generalCategory(U'\U00010100')));  // Aegean word separator
    EXPECT_TRUE(isWhiteSpace(U'\u00A0'));
    EXPECT_TRUE(isWhiteSpace(U'\u3000'));
    EXPECT_FALSE(isWhiteSpace(U'\u200B'));
    EXPECT_TRUE(isEmoji(U'\U0001F600'));
    EXPECT_TRUE(isEmoji(U'#'));
    EXPECT_FALSE(isEmojiPresentation(U'#'));
    EXPECT_TRUE(isEmojiPresentation(U'\U0001F600'));
    EXPECT_EQ(numericValue(U'\u00BD'), 0.5);
    EXPECT_EQ(numericValue(U'\u0663'), 3.0);
    EXPECT_EQ(numericValue(U'x'), std::nullopt);
    EXPECT_TRUE(isNeverInNFC(U'\u212A'));   // KELVIN SIGN becomes "K"
    EXPECT_TRUE(isNeverInNFC(U'\u0958'));   // a composition exclusion
    EXPECT_FALSE(isNeverInNFC(U'\u00E9'));  // composed "é" is NFC
    EXPECT_FALSE(isNeverInNFC(U'\u0301'));  // a mark may compose, or stay
    EXPECT_FALSE(isNeverInNFC(U'K'));
}
