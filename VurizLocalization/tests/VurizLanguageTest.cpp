/*
 * Pins down the value type VurizLanguage mostly with tables: a row holds an input and its expected
 * results, and a loop runs the calls under a SCOPED_TRACE that tells which row failed. The
 * constants come first, then the strict lookup by raw value, the tolerant lookups by locale
 * identifier, the catalogue keys built from language names, and last the nested enumerations with
 * their decoding. The tests stand alone except for one piece of shared state, the current
 * Localizer, which one test replaces and must put back.
 */
#include "VurizLocalization/VurizLanguage.h"

#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "catalogue/KeyCatalogue.h"
#include "TestSupport/TemporaryFolder.h"
#include "support/StringTables.h"

#include "Foundation/Bundle.h"
#include "Foundation/JSONDecoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace VurizLocalization {
namespace {

using Mode = VurizLanguage::TranscriptionMode;
using Script = VurizLanguage::TransliterationScript;

// Expected constants of one language. The three shorter codes agree for most rows but are not
// interchangeable: zh-TW has code "zh", localizationsCode "zh-Hant-TW" and localePrefix "zh-Hant",
// while pt-BR has "pt", "pt-BR" and "pt".
struct ConstantsCase {
    VurizLanguage language;
    const char* localeIdentifier;
    const char* code;
    const char* localizationsCode;
    const char* localePrefix;
    const char* formattedName;
    const char* subtitleSymbol;
    // True for Korean, Japanese and both Chinese rows, which support orthographic and romanized
    // transcription; the other rows expect romanized alone.
    bool bothModes;
};

// Row i is compared with allCases[i], so the rows must stand in the order of allCases. A new
// language needs its row at the same position, not merely somewhere in the table.
TEST(VurizLanguage, ConstantsInDeclarationOrder) {
    const ConstantsCase cases[] = {
        {VurizLanguage::english, "en-US", "en", "en", "en", "English 🇺🇸", "A", false},
        {VurizLanguage::korean, "ko-KR", "ko", "ko", "ko", "Korean 🇰🇷", "한", true},
        {VurizLanguage::japanese, "ja-JP", "ja", "ja", "ja", "Japanese 🇯🇵", "あ", true},
        {VurizLanguage::spanishMX, "es-MX", "es", "es", "es", "Spanish (Mexican) 🇲🇽", "ñ", false},
        {VurizLanguage::chineseCN, "zh-CN", "zh", "zh-Hans", "zh-Hans", "Chinese 🇨🇳", "文", true},
        {VurizLanguage::chineseTW, "zh-TW", "zh", "zh-Hant-TW", "zh-Hant", "Chinese (Taiwan) 🇹🇼", "文", true},
        {VurizLanguage::french, "fr-FR", "fr", "fr", "fr", "French 🇫🇷", "É", false},
        {VurizLanguage::german, "de-DE", "de", "de", "de", "German 🇩🇪", "Ö", false},
        {VurizLanguage::portugueseBR, "pt-BR", "pt", "pt-BR", "pt", "Portuguese 🇧🇷", "ã", false},
        {VurizLanguage::polish, "pl-PL", "pl", "pl", "pl", "Polish 🇵🇱", "Ł", false},
        {VurizLanguage::italian, "it-IT", "it", "it", "it", "Italian 🇮🇹", "È", false},
        {VurizLanguage::vietnamese, "vi", "vi", "vi", "vi", "Vietnamese 🇻🇳", "ệ", false},
        {VurizLanguage::indonesian, "id-ID", "id", "id", "id", "Indonesian 🇮🇩", "é", false},
        {VurizLanguage::thai, "th-TH", "th", "th", "th", "Thai 🇹🇭", "ก", false},
        {VurizLanguage::hindi, "hi-IN", "hi", "hi", "hi", "Hindi 🇮🇳", "अ", false},
        {VurizLanguage::turkish, "tr-TR", "tr", "tr", "tr", "Turkish 🇹🇷", "Ğ", false},
    };
    // Fatal on purpose: the loop indexes allCases by row number, so a shorter allCases would be
    // read past its end if the test went on.
    ASSERT_EQ(std::size(cases), VurizLanguage::allCases.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const VurizLanguage language = c.language;
        SCOPED_TRACE(c.localeIdentifier);
        EXPECT_EQ(VurizLanguage::allCases[i], language);
        EXPECT_EQ(language.rawValue(), c.localeIdentifier);
        EXPECT_EQ(language.localeIdentifier(), c.localeIdentifier);
        EXPECT_EQ(language.code(), c.code);
        EXPECT_EQ(language.localizationsCode(), c.localizationsCode);
        EXPECT_EQ(language.localePrefix(), c.localePrefix);
        EXPECT_EQ(language.formattedName(), c.formattedName);
        EXPECT_EQ(language.subtitleSymbol(), c.subtitleSymbol);
        // Order counts as well as content, because vectors compare element by element:
        // orthographic has to come before romanized.
        const std::vector<Mode> expectedModes =
            c.bothModes ? std::vector<Mode>{Mode::orthographic, Mode::romanized} : std::vector<Mode>{Mode::romanized};
        const auto modes = language.supportedTranscriptionModes();
        EXPECT_EQ(std::vector<Mode>(modes.begin(), modes.end()), expectedModes);
        EXPECT_TRUE(language.isAvailable() && language.isDefaultLanguageSupported() &&
                    language.supportsInAppLocalization());
        EXPECT_EQ(language.isEnglish(), language == VurizLanguage::english);
        // Closes the circle: the identifier that rawValue() gave has to lead back to the same
        // language.
        EXPECT_EQ(VurizLanguage::fromRawValue(c.localeIdentifier), language);
    }
}

// The strict lookup takes a raw value to the letter. Other case, an underscore, a bare code such
// as "ko" and the empty string all yield nullopt. "vi-VN" is refused too, although the tolerant
// lookups below accept it, because the raw value of Vietnamese is the plain "vi".
TEST(VurizLanguage, RawValueInitialiserIsExact) {
    for (const char* text : {"vi-VN", "zh-Hant", "en-us", "EN-US", "en_US", "", "ko"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VurizLanguage::fromRawValue(text), std::nullopt);
    }
    EXPECT_EQ(VurizLanguage::fromRawValue("vi"), VurizLanguage::vietnamese);
}

// Sixteen languages must stay sixteen set members, so no two of them compare equal. The hash has
// to equal that of the raw value's string_view, which ties it to the text rather than to a
// position in allCases.
TEST(VurizLanguage, HashesByRawValue) {
    std::unordered_set<VurizLanguage> set(VurizLanguage::allCases.begin(), VurizLanguage::allCases.end());
    EXPECT_EQ(set.size(), 16u);
    EXPECT_EQ(std::hash<VurizLanguage>{}(VurizLanguage::korean), std::hash<std::string_view>{}("ko-KR"));
}

// One identifier with the answers of two lookups that part ways only on Chinese. Matching goes by
// script and region, so "zh-HK" gives chineseTW. The other takes an exact identifier first and
// then falls back to the bare language code, where "zh" means chineseCN; hence "zh-HK" and even
// "zh-Hant" give chineseCN there, and "zh-TW" still gives chineseTW.
struct MatchCase {
    const char* identifier;
    std::optional<VurizLanguage> byMatching;  // VurizLanguage::matching
    // An empty optional in either column means that no language fits, as for "ru-RU" and for the
    // empty identifier.
    std::optional<VurizLanguage> byCode;      // withIdentifierOrMatchingLanguageCode
};

TEST(VurizLanguage, LocaleMatchingTables) {
    const MatchCase cases[] = {
        {"zh-HK", VurizLanguage::chineseTW, VurizLanguage::chineseCN},
        {"zh", VurizLanguage::chineseCN, VurizLanguage::chineseCN},
        {"zh-Hant-TW", VurizLanguage::chineseTW, VurizLanguage::chineseCN},
        {"zh-MO", VurizLanguage::chineseTW, VurizLanguage::chineseCN},
        {"zh-SG", VurizLanguage::chineseCN, VurizLanguage::chineseCN},
        {"zh-Hant", VurizLanguage::chineseTW, VurizLanguage::chineseCN},
        {"zh-TW", VurizLanguage::chineseTW, VurizLanguage::chineseTW},
        {"zh_TW", VurizLanguage::chineseTW, VurizLanguage::chineseTW},  // either separator
        {"en-GB", VurizLanguage::english, VurizLanguage::english},
        {"en-AU", VurizLanguage::english, VurizLanguage::english},
        {"pt-PT", VurizLanguage::portugueseBR, VurizLanguage::portugueseBR},
        {"es-ES", VurizLanguage::spanishMX, VurizLanguage::spanishMX},
        {"vi-VN", VurizLanguage::vietnamese, VurizLanguage::vietnamese},
        {"ko-KR", VurizLanguage::korean, VurizLanguage::korean},
        {"ko", VurizLanguage::korean, VurizLanguage::korean},
        {"ru-RU", std::nullopt, std::nullopt},
        {"fil", std::nullopt, std::nullopt},
        {"kok-IN", std::nullopt, std::nullopt},  // Konkani is not Korean
        {"hil", std::nullopt, std::nullopt},     // nor is Hiligaynon Hindi
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(VurizLanguage::matching(c.identifier), c.byMatching);
        EXPECT_EQ(VurizLanguage::withIdentifierOrMatchingLanguageCode(c.identifier), c.byCode);
        // The same identifier goes through a Locale, and the answers may not change. Note the
        // pairing: viz_language follows the byCode column, not byMatching, so the two calls
        // disagree for a locale such as zh-HK.
        const Foundation::Locale locale(c.identifier);
        EXPECT_EQ(VurizLanguage::matching(locale), c.byMatching);
        EXPECT_EQ(LocaleExt::viz_language(locale), c.byCode);
    }
}

// Goes from language to Locale and back. The Locale's own identifier joins its parts with an
// underscore ("en_US"), whereas its BCP 47 form uses the hyphen and so equals localeIdentifier().
// Both tolerant lookups must return the starting language, including chineseTW, which a match on
// the code "zh" alone would turn into chineseCN.
TEST(VurizLanguage, LocaleOfEachLanguageLeadsBackToIt) {
    EXPECT_EQ(VurizLanguage(VurizLanguage::english).locale().identifier(), "en_US");
    EXPECT_EQ(VurizLanguage(VurizLanguage::chineseTW).locale().identifier(), "zh_TW");
    EXPECT_EQ(VurizLanguage(VurizLanguage::vietnamese).locale().identifier(), "vi");
    for (VurizLanguage language : VurizLanguage::allCases) {
        SCOPED_TRACE(language.localeIdentifier());
        EXPECT_EQ(language.locale().bcp47Identifier(), language.localeIdentifier());
        EXPECT_EQ(VurizLanguage::matching(language.locale()), language);
        EXPECT_EQ(LocaleExt::viz_language(language.locale()), language);
    }
}

// Asks one given language whether an identifier belongs to it. A prefix counts only up to the end
// of a subtag: "en_US" matches English through "en", but "kok" is not Korean and "frr" is not
// French although they begin with "ko" and "fr". Chinese is settled by script instead, so "zh-HK"
// belongs to chineseTW and not to chineseCN.
TEST(VurizLanguage, MatchesLocaleSteps) {
    struct Case {
        VurizLanguage language;
        const char* identifier;
        bool matches;
    };
    const Case cases[] = {
        {VurizLanguage::vietnamese, "vi", true},  // equal
        {VurizLanguage::english, "en_US", true},  // prefix
        {VurizLanguage::english, "en", true},
        {VurizLanguage::chineseCN, "zh-Hans", true},  // script rule, not the prefix
        {VurizLanguage::chineseCN, "zh-HK", false},
        {VurizLanguage::chineseTW, "zh-HK", true},
        {VurizLanguage::chineseTW, "en-US", false},  // not Chinese at all
        {VurizLanguage::chineseCN, "en-US", false},
        {VurizLanguage::korean, "kok", false},
        {VurizLanguage::portugueseBR, "pt", true},
        {VurizLanguage::french, "frr", false},
    };
    for (const auto& c : cases) {
        // The trace needs both parts, since identifiers such as "zh-HK" and "en-US" occur in more
        // than one row.
        SCOPED_TRACE(std::string(c.language.rawValue()) + " " + c.identifier);
        EXPECT_EQ(c.language.matchesLocale(c.identifier), c.matches);
    }
}

// Builds the expected raw keys from a word per language and looks each of them up in the
// catalogue, so a misspelt or absent key fails here instead of showing up as a raw key in place of
// a name.
TEST(VurizLanguage, NameKeysAreCatalogueMembers) {
    std::set<std::string> catalogue;
    for (const auto& entry : detail::catalogueEntries()) {
        // Plain entries alone are collected, so a name key that the catalogue holds under another
        // kind would count as absent.
        if (entry.kind == detail::CatalogueKind::plain) catalogue.insert(std::string(entry.rawKey));
    }
    // The word does not always follow from the identifier: zh-TW uses the unqualified "chinese",
    // zh-CN uses "simplified_chinese", and es-MX and pt-BR drop their region.
    const std::vector<std::pair<std::string, std::string>> words = {
        {"en-US", "english"},
        {"ko-KR", "korean"},
        {"ja-JP", "japanese"},
        {"es-MX", "spanish"},
        {"zh-CN", "simplified_chinese"},
        {"zh-TW", "chinese"},
        {"fr-FR", "french"},
        {"de-DE", "german"},
        {"pt-BR", "portuguese"},
        {"pl-PL", "polish"},
        {"it-IT", "italian"},
        {"vi", "vietnamese"},
        {"id-ID", "indonesian"},
        {"th-TH", "thai"},
        {"hi-IN", "hindi"},
        {"tr-TR", "turkish"},
    };
    std::set<std::string> derived;
    for (const auto& [identifier, word] : words) {
        // The optional is dereferenced without a check, so every identifier in the table above has
        // to be an exact raw value.
        const VurizLanguage language = *VurizLanguage::fromRawValue(identifier);
        SCOPED_TRACE(identifier);
        // Pairs the key that an accessor returns with the raw text it must carry. For ko-KR the
        // second pair expects "learning_language_selection_korean_native_only".
        const std::pair<const VurizLocalizationKey*, std::string> keys[] = {
            {&language.learningLanguageSelectionName(), "learning_language_selection_" + word},
            {&language.learningLanguageSelectionNativeName(), "learning_language_selection_" + word + "_native_only"},
            {&language.nativeLanguageSelectionName(), "native_language_selection_" + word},
            {&language.nativeLanguageSelectionNativeName(), "native_language_selection_" + word + "_native_only"},
        };
        for (const auto& [key, raw] : keys) {
            EXPECT_EQ(*key, VurizLocalizationKey::localizationKey(raw));
            derived.insert(raw);
        }
        // These two are added by text only, because localizedName() and nativeName() return
        // resolved strings rather than keys. The next test sees their keys through the fallback.
        derived.insert("app_language_selection_" + word);
        derived.insert("app_language_selection_" + word + "_native_only");
    }
    for (const char* toggle : {"options_show_kana", "options_show_hangul", "ail_settings_show_pinyin",
                               "tutor_lesson_options_show_roman_chars_option"}) {
        derived.insert(toggle);
    }
    // Six keys for each of 16 languages make 96, and the four toggle titles bring the total to
    // 100. The set drops duplicates, so the exact count also shows that no two keys collide.
    ASSERT_EQ(derived.size(), 100u);
    for (const auto& raw : derived) {
        SCOPED_TRACE(raw);
        EXPECT_TRUE(catalogue.contains(raw));
    }
    // Compares addresses, not values: the accessor must hand out the catalogue constant itself,
    // not an equal key built elsewhere.
    EXPECT_EQ(&VurizLanguage(VurizLanguage::chineseCN).learningLanguageSelectionName(),
              &VurizLocalizationKey::learningLanguageSelectionSimplifiedChinese);
}

TEST(VurizLanguage, NamesResolveThroughTheCurrentLocalizer) {
    TestSupport::TemporaryFolder folder;
    const auto root = folder.makeFolder("Names.bundle");
    // Creates en.lproj/Localizable.strings inside the bundle folder. The folder's code has to fit
    // the language set on the localizer below, or the lookup would not find these texts.
    testing::writeTable(root, "en",
                        {{"app_language_selection_chinese", "Chinese (Traditional)"},
                         {"app_language_selection_simplified_chinese", "Chinese (Simplified)"}});
    // The names read the library's own bundle; here the key path is checked with the lookup the names use.
    const auto bundle = Foundation::Bundle::atPath(root.string());
    // The current localizer outlives this test, so it is kept here before another one is
    // installed.
    const auto previous = Localizer::current();
    auto localizer = std::make_shared<Localizer>();
    localizer->set(VurizLanguage::english);
    Localizer::install(localizer);
    EXPECT_EQ(localizer->localizedString("app_language_selection_chinese", std::nullopt, bundle),
              "Chinese (Traditional)");
    // The built bundle has no language names, so each name falls back to its raw key.
    EXPECT_EQ(VurizLanguage(VurizLanguage::chineseTW).localizedName(), "app_language_selection_chinese");
    EXPECT_EQ(VurizLanguage(VurizLanguage::chineseCN).nativeName(),
              "app_language_selection_simplified_chinese_native_only");
    // Later tests would otherwise run with this test's localizer. The expectations above are
    // non-fatal, so a failed one still reaches this line; an ASSERT in their place would return
    // early and skip it.
    Localizer::install(previous);
}

// The learning language matters for the latin script alone, and there only chineseCN changes the
// title, to the pinyin one. chineseTW, Japanese and no language at all share the general title for
// roman characters. Kana and hangul keep their titles whatever is being learned.
TEST(VurizLanguage, TransliterationToggleTitles) {
    struct Case {
        Script script;
        std::optional<VurizLanguage> learning;
        const VurizLocalizationKey* expected;
    };
    const Case cases[] = {
        {Script::kana, VurizLanguage::korean, &VurizLocalizationKey::optionsShowKana},
        {Script::kana, std::nullopt, &VurizLocalizationKey::optionsShowKana},
        {Script::hangul, VurizLanguage::japanese, &VurizLocalizationKey::optionsShowHangul},
        {Script::latin, VurizLanguage::chineseCN, &VurizLocalizationKey::ailSettingsShowPinyin},
        {Script::latin, VurizLanguage::chineseTW, &VurizLocalizationKey::tutorLessonOptionsShowRomanCharsOption},
        {Script::latin, VurizLanguage::japanese, &VurizLocalizationKey::tutorLessonOptionsShowRomanCharsOption},
        {Script::latin, std::nullopt, &VurizLocalizationKey::tutorLessonOptionsShowRomanCharsOption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Foundation::rawValue(c.script));
        EXPECT_EQ(VurizLanguage::showTransliteratedCharactersToggleTitle(c.script, c.learning), *c.expected);
    }
}

// Contrasts two ways to read a raw value. fromRawValue reports unknown text as nullopt and
// respects case, while the lenient reader turns the same text, or a missing one, into latin:
// "Kana" gives nullopt from the first and latin from the second.
TEST(VurizLanguage, NestedEnumerationsRawValues) {
    EXPECT_EQ(Foundation::fromRawValue<Mode>("romanized"), Mode::romanized);
    EXPECT_EQ(Foundation::fromRawValue<Mode>("Romanized"), std::nullopt);
    EXPECT_EQ(Foundation::rawValue(Mode::orthographic), "orthographic");
    EXPECT_EQ(Foundation::fromRawValue<Script>("hangul"), Script::hangul);
    EXPECT_EQ(Foundation::fromRawValue<Script>("Kana"), std::nullopt);
    // Lenient decoding never fails.
    EXPECT_EQ(transliterationScriptLeniently("kana"), Script::kana);
    EXPECT_EQ(transliterationScriptLeniently("hangul"), Script::hangul);
    EXPECT_EQ(transliterationScriptLeniently("Kana"), Script::latin);
    EXPECT_EQ(transliterationScriptLeniently("latin"), Script::latin);
    EXPECT_EQ(transliterationScriptLeniently(std::nullopt), Script::latin);
}

// Scripts decode leniently even inside an array: after three exact names, the wrongly cased text,
// the number, the null, the object and the nested array each become latin, so eight elements in
// give eight out. Modes are strict, and one unknown name fails the whole array.
TEST(VurizLanguage, DecodingTheNestedEnumerations) {
    const Foundation::JSONDecoder decoder;
    EXPECT_EQ(decoder.decode<std::vector<Script>>(R"(["kana", "hangul", "latin", "Kana", 1, null, {}, []])"),
              (std::vector<Script>{Script::kana, Script::hangul, Script::latin, Script::latin, Script::latin,
                                   Script::latin, Script::latin, Script::latin}));
    EXPECT_EQ(decoder.decode<std::vector<Mode>>(R"(["orthographic", "romanized"])"),
              (std::vector<Mode>{Mode::orthographic, Mode::romanized}));
    try {
        (void)decoder.decode<std::vector<Mode>>(R"(["romanized", "Romanized"])");
        // Reached only if decode returns normally; without it a missing exception would let the
        // test pass unnoticed.
        ADD_FAILURE() << "an unknown transcription mode decoded";
    } catch (const Foundation::DecodingError& error) { EXPECT_TRUE(error.isDataCorrupted()); }
}

// The format holds both spellings, and active picks the one that formatted() returns. Equality
// covers active too: the first two values have the same texts and still differ.
TEST(VurizLanguage, TranscriptionModeFormat) {
    using Format = VurizLanguage::TranscriptionModeFormat<std::string>;
    const Format romanized{.orthographic = "한국어", .romanized = "hangugeo", .active = Mode::romanized};
    const Format orthographic{.orthographic = "한국어", .romanized = "hangugeo", .active = Mode::orthographic};
    EXPECT_EQ(romanized.formatted(), "hangugeo");
    EXPECT_EQ(orthographic.formatted(), "한국어");
    EXPECT_NE(romanized, orthographic);
    EXPECT_EQ(romanized, (Format{"한국어", "hangugeo", Mode::romanized}));
}

}  // namespace
}  // namespace VurizLocalization
