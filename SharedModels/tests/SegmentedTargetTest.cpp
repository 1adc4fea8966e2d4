/*
 * Checks SegmentedTarget, a union whose "type" text selects the Chinese, Japanese or Korean
 * payload. The decoding tests start from one Chinese target and edit single keys, looking at both
 * the chosen case and the exact place an error is reported. Others check that encoding reads back
 * equal, that app languages lead to the right case, and that targets can be built from remote
 * records without a discriminator. The last test covers the title of the romanized characters
 * toggle.
 */
#include "SharedModels/SegmentedTarget.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::RomanizedCharsConfiguration;
using SharedModels::SegmentedTarget;
using SharedModels::SegmentedTargetCase;
using SharedModels::SegmentedTextRemoteModel;
using SharedModels::TextSpan;
using SharedModels::testing::edited;
using SharedModels::testing::expectDecodingFailure;
using VurizLocalization::VurizLanguage;
using VurizLocalization::VurizLocalizationKey;

namespace {

// Only the second word has a transliteration, and "extra" is a key that decoding must ignore.
constexpr const char* kChinese = R"({
  "type": "cn-segmented",
  "words": [
    {"isBlank": false, "isBlankEnd": false, "isBlankStart": false, "romanizedWord": "ni", "orthographicWord": "你"},
    {"isBlank": false, "isBlankEnd": false, "isBlankStart": false, "romanizedWord": "hao", "orthographicWord": "好",
     "transliteratedWord": "hǎo"}
  ],
  "spans": [{"start": 0, "length": 1, "type": "underline"}],
  "extra": 1
})";

// Returns the message of the decoding error `json` raises as a SegmentedTarget.
std::string decodingFailure(std::string_view json) {
    try {
        (void)JSONDecoder().decode<SegmentedTarget>(json);
    } catch (const Foundation::DecodingError& error) { return error.contextDebugDescription(); }
    // Returned when nothing is thrown, so a comparison with an expected message fails visibly
    // instead of passing on an empty text.
    return "decoded";
}

}  // namespace

TEST(SegmentedTarget, DecodesTheCaseNamedByItsDiscriminator) {
    const auto target = JSONDecoder().decode<SegmentedTarget>(kChinese);
    EXPECT_EQ(target.caseValue(), SegmentedTargetCase::chinese);
    // Stops before the pointer is used below, since it is null for a target of another case.
    ASSERT_NE(target.asChinese(), nullptr);
    // The escape is the same character as the second word in the JSON, so this also shows that
    // non-ASCII text survives decoding.
    EXPECT_EQ(target.asChinese()->words[1].orthographicWord, "\u597D");
    EXPECT_EQ(target.spans(), (std::vector<TextSpan>{{0, 1, TextSpan::Style::underline}}));
    const auto words = target.words();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].targetCase(), SegmentedTargetCase::chinese);
    // One transliterated word out of two is enough.
    EXPECT_TRUE(target.hasTransliteratedWords());
    // The generic lambda must compile for each payload type, so this also requires all of them to
    // have a words list.
    EXPECT_EQ(target.visit([](const auto& payload) { return payload.words.size(); }), 2u);

    const auto japanese = JSONDecoder().decode<SegmentedTarget>(R"({"type": "jp-segmented", "words": []})");
    EXPECT_EQ(japanese, SegmentedTarget::japanese({}));
    EXPECT_FALSE(japanese.spans());
    EXPECT_FALSE(japanese.hasTransliteratedWords());

    // Missing spans and null spans give equal targets.
    const auto withoutSpans = JSONDecoder().decode<SegmentedTarget>(R"({"type": "kr-segmented", "words": []})");
    EXPECT_EQ(JSONDecoder().decode<SegmentedTarget>(R"({"type": "kr-segmented", "words": [], "spans": null})"),
              withoutSpans);
    // Both have no words and no spans, so the case alone makes them unequal.
    EXPECT_NE(withoutSpans, japanese);
}

TEST(SegmentedTarget, FailsOnDiscriminatorsOutsideTheTable) {
    // The discriminator is matched exactly, and the message repeats the text that was received.
    // The case name "chinese" is not accepted in place of "cn-segmented".
    EXPECT_EQ(decodingFailure(edited(kChinese, "type", R"("CN-SEGMENTED")")),
              "Invalid discriminator value: CN-SEGMENTED");
    EXPECT_EQ(decodingFailure(edited(kChinese, "type", R"("chinese")")), "Invalid discriminator value: chinese");
    // An unknown discriminator is reported at the object that holds it, not at its "type" key: the
    // path is empty at the root and [0] inside an array.
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "type", R"("cn")"), {Kind::dataCorrupted, ""});
    expectDecodingFailure<std::vector<SegmentedTarget>>("[" + edited(kChinese, "type", R"("x")") + "]",
                                                        {Kind::dataCorrupted, "[0]"});
    // When the discriminator cannot be read as a string at all, the error points at the "type" key
    // instead.
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "type", std::nullopt), {Kind::keyNotFound, "type"});
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "type", "null"), {Kind::valueNotFound, "type"});
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "type", "3"), {Kind::typeMismatch, "type"});
    // Position 0 would mean the message starts with that text. A wrong type must give a different
    // message from an unknown value.
    EXPECT_NE(decodingFailure(edited(kChinese, "type", "3")).find("Invalid discriminator"), 0u);
}

TEST(SegmentedTarget, OneBadWordOrSpanFailsTheTarget) {
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "words", std::nullopt), {Kind::keyNotFound, "words"});
    // Bad elements are not skipped: one faulty word or span fails the whole target, and the path
    // names its index.
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "words/1/isBlank", std::nullopt),
                                           {Kind::keyNotFound, "words[1].isBlank"});
    expectDecodingFailure<SegmentedTarget>(edited(kChinese, "spans/0/length", R"("1")"),
                                           {Kind::typeMismatch, "spans[0].length"});
    // An unknown span style is not a failure.
    EXPECT_EQ((*JSONDecoder().decode<SegmentedTarget>(edited(kChinese, "spans/0/type", R"("wavy")")).spans())[0].style,
              TextSpan::Style::unknown);
}

TEST(SegmentedTarget, EncodesPayloadThenDiscriminator) {
    // Spans are removed so that the type follows the words directly, which the ending checked
    // below depends on.
    const auto target = JSONDecoder().decode<SegmentedTarget>(edited(kChinese, "spans", std::nullopt));
    const std::string json = Foundation::JSONEncoder().encodeToString(target);
    // A find result of 0 means the text begins with the words, so the payload comes before the
    // discriminator.
    EXPECT_EQ(json.find(R"({"words":[)"), 0u) << json;
    EXPECT_TRUE(json.ends_with(R"(],"type":"cn-segmented"})")) << json;
    // Absent spans are left out, not written as null.
    EXPECT_EQ(json.find("spans"), std::string::npos);
    EXPECT_EQ(JSONDecoder().decode<SegmentedTarget>(json), target);

    // The round trip is repeated with spans, which the target above does not have.
    const auto withSpans = JSONDecoder().decode<SegmentedTarget>(kChinese);
    EXPECT_EQ(JSONDecoder().decode<SegmentedTarget>(Foundation::JSONEncoder().encodeToString(withSpans)), withSpans);
}

TEST(SegmentedTarget, CaseOfEachLearningLanguage) {
    for (const VurizLanguage language : VurizLanguage::allCases) {
        SCOPED_TRACE(std::string(language.rawValue()));
        // Stays empty for languages without a segmented form. Looping over all languages means a
        // newly added one is expected to have none until it is listed here.
        std::optional<SegmentedTargetCase> expected;
        if (language == VurizLanguage::korean) expected = SegmentedTargetCase::korean;
        if (language == VurizLanguage::japanese) expected = SegmentedTargetCase::japanese;
        // Both Chinese variants share one case, so the case alone cannot tell simplified from
        // traditional.
        if (language == VurizLanguage::chineseCN || language == VurizLanguage::chineseTW) {
            expected = SegmentedTargetCase::chinese;
        }
        EXPECT_EQ(SharedModels::segmentedTargetCase(language), expected);
    }
    EXPECT_FALSE(SharedModels::segmentedTargetCase(std::nullopt));
}

TEST(SegmentedTarget, BuildsFromRemoteRecords) {
    // The record fills in only the kanji, so the word built from it can be compared with one that
    // is otherwise default.
    const std::vector<SegmentedTextRemoteModel> remote = {SegmentedTextRemoteModel{.kanji = "\u732B"}};
    const auto japanese = SegmentedTarget::fromRemoteModelsAndLanguage(remote, VurizLanguage(VurizLanguage::japanese));
    ASSERT_TRUE(japanese);
    ASSERT_NE(japanese->asJapanese(), nullptr);
    EXPECT_EQ(japanese->asJapanese()->words, (std::vector{SharedModels::JapaneseSegmentedWord{.kanji = "\u732B"}}));
    EXPECT_FALSE(japanese->spans());

    // No target results when the language has no segmented form, when the records are missing, or
    // when the case is missing.
    EXPECT_FALSE(SegmentedTarget::fromRemoteModelsAndLanguage(remote, VurizLanguage(VurizLanguage::french)));
    EXPECT_FALSE(SegmentedTarget::fromRemoteModelsAndLanguage(std::nullopt, VurizLanguage(VurizLanguage::korean)));
    EXPECT_FALSE(SegmentedTarget::fromRemoteModels(remote, std::nullopt));
    // With a definite case the result is a target, not an optional. The same kanji record gives a
    // Korean target here, so the requested case decides and not the content of the record.
    EXPECT_EQ(SegmentedTarget::fromRemoteModels(remote, SegmentedTargetCase::korean).caseValue(),
              SegmentedTargetCase::korean);
    EXPECT_EQ(
        SegmentedTarget::fromRemoteModelsAndLanguage(remote, VurizLanguage(VurizLanguage::chineseTW))->caseValue(),
        SegmentedTargetCase::chinese);
}

TEST(RomanizedCharsConfiguration, ToggleTitleByScriptAndLanguage) {
    using Script = VurizLanguage::TransliterationScript;
    struct Case {
        const char* name;
        Script script;
        std::optional<VurizLanguage> language;
        const char* key;
    };
    // Kana and hangul pick their title by script alone, even beside an unrelated language. For
    // latin script the language matters: only the simplified Chinese row gets the pinyin title,
    // while traditional Chinese and no language share the general one.
    const Case cases[] = {
        {"kana_ignores_language", Script::kana, VurizLanguage::chineseCN, "options_show_kana"},
        {"hangul_ignores_language", Script::hangul, std::nullopt, "options_show_hangul"},
        {"latin_simplified_chinese", Script::latin, VurizLanguage::chineseCN, "ail_settings_show_pinyin"},
        {"latin_traditional_chinese", Script::latin, VurizLanguage::chineseTW,
         "tutor_lesson_options_show_roman_chars_option"},
        {"latin_no_language", Script::latin, std::nullopt, "tutor_lesson_options_show_roman_chars_option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The supported and on flags are the same for each row, so only script and language can
        // change the title.
        const RomanizedCharsConfiguration configuration{
            .supported = true, .on = false, .transliterationScript = c.script, .learningLanguage = c.language};
        EXPECT_EQ(configuration.toggleTitle(), VurizLocalizationKey::localizationKey(c.key));
    }
}
