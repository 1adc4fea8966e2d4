/*
 * Compares the locale identifier functions with ICU, reached through `Foundation::Locale`, whose
 * answers are computed during the test rather than written down. `simpleCanonicalLocaleIdentifier`
 * may decline an identifier by returning no value, while the other functions have to match ICU
 * either way. Two lists fix which forms it accepts and which it declines, and a sweep over
 * two-letter codes looks for wrong answers among the rest. The last test covers POSIX settings,
 * with its results written out.
 */
#include "language/LocaleIdentifiers.h"

#include "Foundation/Locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VurizLocalization::detail {
namespace {

// ICU's answers, which the identifiers' services must give whichever way they take.
std::string icuCanonical(const std::string& identifier) { return Foundation::Locale(identifier).identifier(); }
std::optional<std::string> icuLanguageCode(const std::string& identifier) {
    return Foundation::Locale(identifier).languageCode();
}
// ICU's maximal identifier fills in the likely script before the script is read, so "zh_TW", which
// names none, becomes "zh_Hant_TW" and gives "Hant".
std::optional<std::string> icuLikelyScript(const std::string& identifier) {
    return Foundation::Locale(Foundation::Locale(identifier).maximalIdentifier()).scriptCode();
}

void expectICUsAnswers(const std::string& identifier) {
    SCOPED_TRACE(identifier);
    // Declining is allowed here and only a wrong answer fails; the tests with fixed lists check
    // separately whether a value is returned.
    if (const auto simple = simpleCanonicalLocaleIdentifier(identifier)) EXPECT_EQ(*simple, icuCanonical(identifier));
    EXPECT_EQ(canonicalLocaleIdentifier(identifier), icuCanonical(identifier));
    EXPECT_EQ(localeLanguageCode(identifier), icuLanguageCode(identifier));
    // `likelyScript` is compared for Chinese only, so these tests say nothing about its result for
    // other languages.
    if (icuLanguageCode(identifier) == "zh") EXPECT_EQ(likelyScript(identifier), icuLikelyScript(identifier));
}

// Returns the pairs in order, "aa", "ab" up to "zz" for 'a' to 'z', which makes 26 * 26 = 676
// codes. `last` must be below the largest `char`, or the loops would never end.
std::vector<std::string> twoLetterCodes(char first, char last) {
    std::vector<std::string> codes;
    for (char a = first; a <= last; ++a) {
        for (char b = first; b <= last; ++b) codes.push_back({a, b});
    }
    return codes;
}

// The forms locale settings and language tags take are answered without ICU, with ICU's answer.
TEST(LocaleIdentifiers, CommonFormsAreCanonicalisedWithoutICU) {
    // Both separators are covered, as in "es_ES" and "es-MX", but the POSIX variant appears only
    // with underscores; "en-US-POSIX" is in the list of declined forms below.
    const char* const identifiers[] = {
        "ko_KR", "ko",          "ja_JP",      "es_ES",      "es-MX",   "zh_CN",   "zh_TW", "zh_HK", "zh_SG", "zh_MO",
        "zh-TW", "zh-Hant",     "zh_Hant_TW", "zh-Hans-CN", "zh_Hant", "zh_Hans", "fr_FR", "de_DE", "pt_BR", "pt-PT",
        "pl_PL", "it_IT",       "vi",         "vi_VN",      "id_ID",   "th_TH",   "hi_IN", "tr_TR", "en_US", "en_GB",
        "en-AU", "en_US_POSIX", "ru_RU",      "sr_Latn_RS", "sr-Cyrl", "nb_NO",   "he_IL",
    };
    for (const std::string identifier : identifiers) {
        SCOPED_TRACE(identifier);
        ASSERT_TRUE(simpleCanonicalLocaleIdentifier(identifier).has_value());
        expectICUsAnswers(identifier);
    }
}

// Identifiers of another shape or letter case, or with a part an alias replaces, go to ICU.
TEST(LocaleIdentifiers, OtherFormsAreLeftToICU) {
    const char* const identifiers[] = {
        "",
        "k",
        "ko_kr",
        "KO_KR",
        "ko_KR.UTF-8",
        "ko_KR@euro",
        "ko__KR",
        "ko_",
        "ko-",
        "ko_KR_",
        "kor",
        "kor_KR",
        "ko_KOR",
        "es_419",
        "iw_IL",
        "in_ID",
        "tl_PH",
        "sh",
        "no_NO_NY",
        "en_UK",
        "de_DD",
        "zh_Kore",
        "zh_hant_TW",
        "zh_Hant_TW_x",
        "en-US-POSIX",
        "en_POSIX",
        "C",
        "en_US_posix",
        "zh_TW@collation=stroke",
        "zh-TW-u-ca-chinese",
        "ko_KR_1901",
        "und",
        "root",
        "x-private",
    };
    for (const std::string identifier : identifiers) {
        SCOPED_TRACE(identifier);
        // A declined identifier still goes through the comparison below, since
        // `canonicalLocaleIdentifier` has to give ICU's answer for it, even for the empty string.
        EXPECT_FALSE(simpleCanonicalLocaleIdentifier(identifier).has_value());
        expectICUsAnswers(identifier);
    }
}

// Every two-letter language and region, alone and with the other parts, against ICU's answer:
// a language or region that CLDR replaces by an alias must not take the way without ICU.
TEST(LocaleIdentifiers, EveryLanguageAndRegionGivesICUsAnswer) {
    // The codes include pairs that are assigned to no language, and these must match ICU too. With
    // seven endings this makes 676 * 7 = 4732 identifiers.
    for (const std::string& language : twoLetterCodes('a', 'z')) {
        for (const char* rest : {"", "_US", "-US", "_Latn", "_Hant_TW", "-Cyrl-RS", "_US_POSIX"})
            expectICUsAnswers(language + rest);
    }
    for (const std::string& region : twoLetterCodes('A', 'Z')) {
        for (const char* language : {"en_", "zh_", "zh-", "ko_", "pt_", "sr_", "hy_", "zh_Hant_", "zh_Hans-"})
            expectICUsAnswers(language + region);
    }
}

TEST(LocaleIdentifiers, PosixSettingsLoseCodesetAndModifier) {
    EXPECT_EQ(normalisedPosixLocale("ko_KR.UTF-8"), "ko_KR");
    EXPECT_EQ(normalisedPosixLocale("de_DE.UTF-8@euro"), "de_DE");
    // Dropping the codeset is not enough here: "iw_IL" remains, and its old language code must
    // also be replaced by "he".
    EXPECT_EQ(normalisedPosixLocale("iw_IL.UTF-8"), "he_IL");
    EXPECT_EQ(normalisedPosixLocale("C.UTF-8"), "en_US_POSIX");
    EXPECT_EQ(normalisedPosixLocale("POSIX"), "en_US_POSIX");
}

}  // namespace
}  // namespace VurizLocalization::detail
