/*
 * Checks, from fixed tables, which strings count as an emoji and what text is left once emoji are
 * taken out, then which button image and locale identifier a language setting yields. The two
 * emoji tables feed one parameterized test each, so a new case is a new row. The remaining tests
 * stand alone: one follows attributes through a removal, one walks the button choices, and one
 * replaces the operating system version for the length of a scope.
 */
#include "VurizUI/Text/Emoji.h"

#include <string>

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"

namespace VurizUI {
namespace {

using VurizLocalization::VurizLanguage;
using EmojiMode = VurizLanguage::TranscriptionMode;
using EmojiScript = VurizLanguage::TransliterationScript;

struct EmojiCase {
    const char* label;
    std::string character;
    bool emoji;
};

class EmojiRuleTest : public ::testing::TestWithParam<EmojiCase> {};

// The label is streamed because the characters themselves are hard to tell apart in a failure
// message. The table draws a fine line: a bare U+2600 counts as emoji without the U+FE0F selector,
// U+00A9, U+2122 and U+2194 do not, and "1" counts once U+FE0F and U+20E3 follow it.
TEST_P(EmojiRuleTest, DecidesLikeTheKitsRule) {
    EXPECT_EQ(isEmoji(GetParam().character), GetParam().emoji) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EmojiRuleTest,
    ::testing::Values(EmojiCase{"grinning face", "\U0001F600", true},
                      EmojiCase{"red heart with emoji selector", "\u2764\uFE0F", true},
                      EmojiCase{"sun alone", "\u2600", true}, EmojiCase{"scissors alone", "\u2702", true},
                      EmojiCase{"keycap one", "1\uFE0F\u20E3", true}, EmojiCase{"flag", "\U0001F1F0\U0001F1F7", true},
                      EmojiCase{"skin tone", "\U0001F44B\U0001F3FD", true},
                      EmojiCase{"family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", true},
                      EmojiCase{"digit", "1", false}, EmojiCase{"number sign", "#", false},
                      EmojiCase{"asterisk", "*", false}, EmojiCase{"copyright", "\u00A9", false},
                      EmojiCase{"trade mark", "\u2122", false}, EmojiCase{"left-right arrow", "\u2194", false},
                      EmojiCase{"e with accent", "e\u0301", false}, EmojiCase{"letter", "a", false},
                      EmojiCase{"empty", "", false}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name and needs each
        // name to be unique, so "left-right arrow" becomes "left_right_arrow". A label with other
        // punctuation needs its character added to this replacement.
        std::string name = info.param.label;
        for (char& c : name)
            if (c == ' ' || c == '-') c = '_';
        return name;
    });

struct RemovalCase {
    std::string input;
    std::string expected;
};

class EmojiRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

// Taking the emoji out of "Hi \U0001F600 there" would leave two spaces, and one is expected. Line
// breaks close up the same way, from "line\n\U0001F600\nnext" to "line\nnext", and outer spaces go
// even from "  word  ", which holds no emoji.
TEST_P(EmojiRemovalTest, RemovesEmojiAndTheSpacesTheyLeave) {
    const Foundation::AttributedString input(GetParam().input);
    EXPECT_EQ(removingEmoji(input).characters(), GetParam().expected);
    // The removal has to return a new text and leave its argument as it was.
    EXPECT_EQ(input.characters(), GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EmojiRemovalTest,
    ::testing::Values(RemovalCase{"Hi \U0001F600 there", "Hi there"}, RemovalCase{"Hi\U0001F600 there", "Hi there"},
                      RemovalCase{"a \U0001F600b", "a b"}, RemovalCase{"\U0001F600\U0001F600 word", "word"},
                      RemovalCase{"  word  ", "word"}, RemovalCase{"\U0001F600 \U0001F1F0\U0001F1F7 ", ""},
                      RemovalCase{"x \U0001F600 \U0001F600 y", "x y"},
                      RemovalCase{"line\n\U0001F600\nnext", "line\nnext"}, RemovalCase{"1\uFE0F\u20E3 step", "step"},
                      RemovalCase{"", ""}));

// The emoji and the space after it share the link run, so that whole run has to vanish. The space
// that survives is the one from "Hi ", which is why the first run must come out without
// attributes.
TEST(EmojiRemovalAttributes, SurvivingCharactersKeepTheirAttributes) {
    Foundation::AttributedString text("Hi ");
    text.append(Foundation::AttributedString("\U0001F600 ", {{"link", std::string("x")}}));
    text.append(Foundation::AttributedString("there", {{"color", std::string("red")}}));

    const auto runs = removingEmoji(text).runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Hi ");
    EXPECT_TRUE(runs[0].attributes.empty());
    EXPECT_EQ(runs[1].text, "there");
    EXPECT_EQ(std::any_cast<std::string>(runs[1].attributes.at("color")), "red");
}

// In orthographic mode the language picks the image, while in romanized mode the script does.
TEST(TranscriptionButtonImages, FollowModeScriptAndLanguage) {
    EXPECT_EQ(transliterationScriptButtonResource(EmojiScript::latin).name, "romanized-mode-button");
    EXPECT_EQ(transliterationScriptButtonResource(EmojiScript::kana).name, "kana-mode-button");
    EXPECT_EQ(transliterationScriptButtonResource(EmojiScript::hangul).name, "hangul-mode-button");

    EXPECT_EQ(
        transcriptionModeButtonResource(EmojiMode::orthographic, EmojiScript::latin, VurizLanguage::chineseTW)->name,
        "orthographic-mode-button-cn");
    EXPECT_EQ(transcriptionModeButtonResource(EmojiMode::orthographic, EmojiScript::latin, VurizLanguage::korean)->name,
              "orthographic-mode-button-kr");
    EXPECT_EQ(
        transcriptionModeButtonResource(EmojiMode::orthographic, EmojiScript::kana, VurizLanguage::japanese)->name,
        "orthographic-mode-button-jp");
    // French has no orthographic button, so the resource is a null pointer and the image below is
    // empty too. Callers must test the pointer before reading its name.
    EXPECT_EQ(transcriptionModeButtonResource(EmojiMode::orthographic, EmojiScript::latin, VurizLanguage::french),
              nullptr);
    EXPECT_FALSE(transcriptionModeButtonImage(EmojiMode::orthographic, EmojiScript::latin, VurizLanguage::french));
    // The same language does get a button in romanized mode, because there the kana script
    // decides.
    EXPECT_EQ(transcriptionModeButtonResource(EmojiMode::romanized, EmojiScript::kana, VurizLanguage::french)->name,
              "kana-mode-button");
    EXPECT_TRUE(transcriptionModeButtonImage(EmojiMode::romanized, EmojiScript::kana, VurizLanguage::english));
}

TEST(LocaleIdentifierIfSupported, NeedsSystem17AndALanguage) {
    {
        // The inner block destroys this 16.4 override before the 17.0 one is made, so the two do
        // not overlap.
        Foundation::ScopedOperatingSystemVersion system({16, 4, 0});
        EXPECT_EQ(localeIdentifierIfSupported(VurizLanguage::korean), std::nullopt);
    }
    Foundation::ScopedOperatingSystemVersion system({17, 0, 0});
    EXPECT_EQ(localeIdentifierIfSupported(VurizLanguage::korean), "ko-KR");
    // A recent enough system is not sufficient: without a language there is still no identifier.
    EXPECT_EQ(localeIdentifierIfSupported(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace VurizUI
