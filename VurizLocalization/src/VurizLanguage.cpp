/*
 * Supplies the data and matching rules behind VurizLanguage. A language's Case value indexes two
 * parallel tables, one of fixed strings and transcription modes, one of pointers to localization
 * keys, so both must keep the order of the Case values. Accessors read one row; localizedName()
 * and nativeName() go on to resolve a key's text through the current Localizer. In the other
 * direction, locale identifiers become languages by a search of allCases that takes the first hit,
 * either by script and prefix rules or by language code. Transliteration scripts are decoded
 * leniently, with Latin as the fallback.
 */
#include "VurizLocalization/VurizLanguage.h"

#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "language/LocaleIdentifiers.h"

#include "Foundation/Coding.h"
#include "Foundation/DecodingError.h"

#include <cstddef>

namespace VurizLocalization {

namespace {

using Key = VurizLocalizationKey;
using Mode = VurizLanguage::TranscriptionMode;

// The spans in kConstants point into these two arrays, so they need static lifetime.
constexpr Mode kBothModes[] = {Mode::orthographic, Mode::romanized};
constexpr Mode kRomanizedOnly[] = {Mode::romanized};

struct LanguageConstants {
    // Differs in each row and doubles as the raw value that fromRawValue() compares exactly.
    std::string_view localeIdentifier;
    // Not unique: both Chinese rows hold "zh", so a search by code alone cannot tell them apart.
    std::string_view code;
    // Names the string table that lookupText() asks for, so it can carry a script or region the
    // plain code lacks, as in "zh-Hans" or "pt-BR".
    std::string_view localizationsCode;
    // Compared as a whole subtag by matchesLocale(), except for the two Chinese languages, which
    // are told apart by script.
    std::string_view localePrefix;
    std::string_view formattedName;
    std::string_view subtitleSymbol;
    std::span<const Mode> transcriptionModes;
};

// Indexed by VurizLanguage::Case.
constexpr LanguageConstants kConstants[] = {
    {"en-US", "en", "en", "en", "English 🇺🇸", "A", kRomanizedOnly},
    {"ko-KR", "ko", "ko", "ko", "Korean 🇰🇷", "한", kBothModes},
    {"ja-JP", "ja", "ja", "ja", "Japanese 🇯🇵", "あ", kBothModes},
    {"es-MX", "es", "es", "es", "Spanish (Mexican) 🇲🇽", "ñ", kRomanizedOnly},
    {"zh-CN", "zh", "zh-Hans", "zh-Hans", "Chinese 🇨🇳", "文", kBothModes},
    {"zh-TW", "zh", "zh-Hant-TW", "zh-Hant", "Chinese (Taiwan) 🇹🇼", "文", kBothModes},
    {"fr-FR", "fr", "fr", "fr", "French 🇫🇷", "É", kRomanizedOnly},
    {"de-DE", "de", "de", "de", "German 🇩🇪", "Ö", kRomanizedOnly},
    {"pt-BR", "pt", "pt-BR", "pt", "Portuguese 🇧🇷", "ã", kRomanizedOnly},
    {"pl-PL", "pl", "pl", "pl", "Polish 🇵🇱", "Ł", kRomanizedOnly},
    {"it-IT", "it", "it", "it", "Italian 🇮🇹", "È", kRomanizedOnly},
    {"vi", "vi", "vi", "vi", "Vietnamese 🇻🇳", "ệ", kRomanizedOnly},
    {"id-ID", "id", "id", "id", "Indonesian 🇮🇩", "é", kRomanizedOnly},
    {"th-TH", "th", "th", "th", "Thai 🇹🇭", "ก", kRomanizedOnly},
    {"hi-IN", "hi", "hi", "hi", "Hindi 🇮🇳", "अ", kRomanizedOnly},
    {"tr-TR", "tr", "tr", "tr", "Turkish 🇹🇷", "Ğ", kRomanizedOnly},
};
// Checks the number of rows only. Two swapped rows would still compile and give languages each
// other's data, so a new Case needs its row at the matching position.
static_assert(std::size(kConstants) == VurizLanguage::allCases.size());

// The six name keys of each language: app language name and native-only name, learning-language
// selection name and native-only name, native-language selection name and native-only name.
struct NameKeys {
    // The pointers do not own their keys and are dereferenced without a null check, so each row
    // must fill all six, in this order.
    const Key* appName;
    const Key* appNativeName;
    const Key* learningName;
    const Key* learningNativeName;
    const Key* nativeName;
    const Key* nativeNativeName;
};

// Requires Case values that count up from 0 in row order: the "zh-TW" row is at index 5, so value
// 5 must be that language. The index is not range-checked.
const LanguageConstants& constants(VurizLanguage language) {
    return kConstants[static_cast<std::size_t>(static_cast<VurizLanguage::Case>(language))];
}

// Built at the first use: the catalogue's members are references, bound when the library loads.
const NameKeys& nameKeys(VurizLanguage language) {
    static const NameKeys kNameKeys[] = {
        {&Key::appLanguageSelectionEnglish, &Key::appLanguageSelectionEnglishNativeOnly,
         &Key::learningLanguageSelectionEnglish, &Key::learningLanguageSelectionEnglishNativeOnly,
         &Key::nativeLanguageSelectionEnglish, &Key::nativeLanguageSelectionEnglishNativeOnly},
        {&Key::appLanguageSelectionKorean, &Key::appLanguageSelectionKoreanNativeOnly,
         &Key::learningLanguageSelectionKorean, &Key::learningLanguageSelectionKoreanNativeOnly,
         &Key::nativeLanguageSelectionKorean, &Key::nativeLanguageSelectionKoreanNativeOnly},
        {&Key::appLanguageSelectionJapanese, &Key::appLanguageSelectionJapaneseNativeOnly,
         &Key::learningLanguageSelectionJapanese, &Key::learningLanguageSelectionJapaneseNativeOnly,
         &Key::nativeLanguageSelectionJapanese, &Key::nativeLanguageSelectionJapaneseNativeOnly},
        {&Key::appLanguageSelectionSpanish, &Key::appLanguageSelectionSpanishNativeOnly,
         &Key::learningLanguageSelectionSpanish, &Key::learningLanguageSelectionSpanishNativeOnly,
         &Key::nativeLanguageSelectionSpanish, &Key::nativeLanguageSelectionSpanishNativeOnly},
        {&Key::appLanguageSelectionSimplifiedChinese, &Key::appLanguageSelectionSimplifiedChineseNativeOnly,
         &Key::learningLanguageSelectionSimplifiedChinese, &Key::learningLanguageSelectionSimplifiedChineseNativeOnly,
         &Key::nativeLanguageSelectionSimplifiedChinese, &Key::nativeLanguageSelectionSimplifiedChineseNativeOnly},
        {&Key::appLanguageSelectionChinese, &Key::appLanguageSelectionChineseNativeOnly,
         &Key::learningLanguageSelectionChinese, &Key::learningLanguageSelectionChineseNativeOnly,
         &Key::nativeLanguageSelectionChinese, &Key::nativeLanguageSelectionChineseNativeOnly},
        {&Key::appLanguageSelectionFrench, &Key::appLanguageSelectionFrenchNativeOnly,
         &Key::learningLanguageSelectionFrench, &Key::learningLanguageSelectionFrenchNativeOnly,
         &Key::nativeLanguageSelectionFrench, &Key::nativeLanguageSelectionFrenchNativeOnly},
        {&Key::appLanguageSelectionGerman, &Key::appLanguageSelectionGermanNativeOnly,
         &Key::learningLanguageSelectionGerman, &Key::learningLanguageSelectionGermanNativeOnly,
         &Key::nativeLanguageSelectionGerman, &Key::nativeLanguageSelectionGermanNativeOnly},
        {&Key::appLanguageSelectionPortuguese, &Key::appLanguageSelectionPortugueseNativeOnly,
         &Key::learningLanguageSelectionPortuguese, &Key::learningLanguageSelectionPortugueseNativeOnly,
         &Key::nativeLanguageSelectionPortuguese, &Key::nativeLanguageSelectionPortugueseNativeOnly},
        {&Key::appLanguageSelectionPolish, &Key::appLanguageSelectionPolishNativeOnly,
         &Key::learningLanguageSelectionPolish, &Key::learningLanguageSelectionPolishNativeOnly,
         &Key::nativeLanguageSelectionPolish, &Key::nativeLanguageSelectionPolishNativeOnly},
        {&Key::appLanguageSelectionItalian, &Key::appLanguageSelectionItalianNativeOnly,
         &Key::learningLanguageSelectionItalian, &Key::learningLanguageSelectionItalianNativeOnly,
         &Key::nativeLanguageSelectionItalian, &Key::nativeLanguageSelectionItalianNativeOnly},
        {&Key::appLanguageSelectionVietnamese, &Key::appLanguageSelectionVietnameseNativeOnly,
         &Key::learningLanguageSelectionVietnamese, &Key::learningLanguageSelectionVietnameseNativeOnly,
         &Key::nativeLanguageSelectionVietnamese, &Key::nativeLanguageSelectionVietnameseNativeOnly},
        {&Key::appLanguageSelectionIndonesian, &Key::appLanguageSelectionIndonesianNativeOnly,
         &Key::learningLanguageSelectionIndonesian, &Key::learningLanguageSelectionIndonesianNativeOnly,
         &Key::nativeLanguageSelectionIndonesian, &Key::nativeLanguageSelectionIndonesianNativeOnly},
        {&Key::appLanguageSelectionThai, &Key::appLanguageSelectionThaiNativeOnly, &Key::learningLanguageSelectionThai,
         &Key::learningLanguageSelectionThaiNativeOnly, &Key::nativeLanguageSelectionThai,
         &Key::nativeLanguageSelectionThaiNativeOnly},
        {&Key::appLanguageSelectionHindi, &Key::appLanguageSelectionHindiNativeOnly,
         &Key::learningLanguageSelectionHindi, &Key::learningLanguageSelectionHindiNativeOnly,
         &Key::nativeLanguageSelectionHindi, &Key::nativeLanguageSelectionHindiNativeOnly},
        {&Key::appLanguageSelectionTurkish, &Key::appLanguageSelectionTurkishNativeOnly,
         &Key::learningLanguageSelectionTurkish, &Key::learningLanguageSelectionTurkishNativeOnly,
         &Key::nativeLanguageSelectionTurkish, &Key::nativeLanguageSelectionTurkishNativeOnly},
    };
    // As with kConstants, only the row count is checked; the order has to be kept by hand.
    static_assert(std::size(kNameKeys) == VurizLanguage::allCases.size());
    return kNameKeys[static_cast<std::size_t>(static_cast<VurizLanguage::Case>(language))];
}

// The key must be a plain LocalizationKey: the result of asLocalizationKey() is dereferenced
// unchecked, so a formatted or placeholder key must not be put in the app name columns.
std::string_view rawKeyOf(const Key& key) { return key.asLocalizationKey()->rawKey.view(); }

// The Chinese script rule: none when the identifier is not Chinese, else whether its likely script
// is traditional ("Hant").
std::optional<bool> isTraditionalChinese(std::string_view identifier) {
    const auto language = detail::localeLanguageCode(identifier);
    // A missing language code is treated like a foreign one, so neither Chinese language claims
    // the identifier.
    if (!language || *language != "zh") return std::nullopt;
    const auto script = detail::likelyScript(identifier);
    // An identifier whose script cannot be determined yields false here and so counts as
    // simplified.
    return script && *script == "Hant";
}

// Whether `identifier` starts with `prefix` as a whole language subtag: followed by nothing, "-" or "_".
bool startsWithLanguagePrefix(std::string_view identifier, std::string_view prefix) {
    // The comparison is case-sensitive. With prefix "pt", "pt-PT" and "pt" pass, while "ptx" fails
    // because its next character is a letter.
    if (!identifier.starts_with(prefix)) return false;
    // Also guards the index below, which would be out of range for an identifier equal to the
    // prefix.
    if (identifier.size() == prefix.size()) return true;
    const char next = identifier[prefix.size()];
    return next == '-' || next == '_';
}

}  // namespace

// Accepts only the exact table spelling: "en-US" gives English, "en_US" or "en" gives none. Use
// matching() for identifiers that come from a locale.
std::optional<VurizLanguage> VurizLanguage::fromRawValue(std::string_view rawValue) {
    for (VurizLanguage language : allCases) {
        if (language.localeIdentifier() == rawValue) return language;
    }
    return std::nullopt;
}

// The views returned by these accessors refer to string literals, so they stay valid after the
// language value is gone.
std::string_view VurizLanguage::localeIdentifier() const { return constants(*this).localeIdentifier; }
std::string_view VurizLanguage::code() const { return constants(*this).code; }
std::string_view VurizLanguage::localizationsCode() const { return constants(*this).localizationsCode; }
std::string_view VurizLanguage::localePrefix() const { return constants(*this).localePrefix; }
std::string_view VurizLanguage::formattedName() const { return constants(*this).formattedName; }
std::string_view VurizLanguage::subtitleSymbol() const { return constants(*this).subtitleSymbol; }

std::span<const VurizLanguage::TranscriptionMode> VurizLanguage::supportedTranscriptionModes() const {
    return constants(*this).transcriptionModes;
}

// The text is in the localizer's language, not in the language being named. The null bundle makes
// the library's own lookup use the library bundle, and a key without text there comes back as the
// raw key. The shared pointer from current() keeps the localizer alive through the call, even if
// another one is installed meanwhile.
std::string VurizLanguage::localizedName() const {
    return Localizer::current()->localizedString(rawKeyOf(*nameKeys(*this).appName), std::nullopt, nullptr);
}

std::string VurizLanguage::nativeName() const {
    return Localizer::current()->localizedString(rawKeyOf(*nameKeys(*this).appNativeName), std::nullopt, nullptr);
}

// Unlike localizedName(), this and the three accessors below return the key itself, so the caller
// resolves it later, in the language current at that time.
const VurizLocalizationKey& VurizLanguage::learningLanguageSelectionName() const {
    return *nameKeys(*this).learningName;
}
const VurizLocalizationKey& VurizLanguage::learningLanguageSelectionNativeName() const {
    return *nameKeys(*this).learningNativeName;
}
const VurizLocalizationKey& VurizLanguage::nativeLanguageSelectionName() const { return *nameKeys(*this).nativeName; }
const VurizLocalizationKey& VurizLanguage::nativeLanguageSelectionNativeName() const {
    return *nameKeys(*this).nativeNativeName;
}

// Tries equality first, then the looser rules, so a language also claims regions other than its
// own: "es-ES" matches the "es-MX" row through the prefix "es".
bool VurizLanguage::matchesLocale(std::string_view identifier) const {
    if (identifier == localeIdentifier()) return true;
    if (detail::canonicalLocaleIdentifier(identifier) == localeIdentifier()) return true;
    // For a non-Chinese identifier the helper returns an empty optional, which equals neither
    // false nor true, so both Chinese cases reject it. Testing the optional as a plain condition
    // would lose that distinction.
    if (case_ == Case::chineseCN) return isTraditionalChinese(identifier) == false;
    if (case_ == Case::chineseTW) return isTraditionalChinese(identifier) == true;
    return startsWithLanguagePrefix(identifier, localePrefix());
}

std::optional<VurizLanguage> VurizLanguage::matching(std::string_view localeIdentifier) {
    return matching(Foundation::Locale(localeIdentifier));
}

// Works on the BCP 47 form, so the string overload above gets the same normalization by going
// through Locale. "en_GB" becomes "en-GB" and matches English by prefix.
std::optional<VurizLanguage> VurizLanguage::matching(const Foundation::Locale& locale) {
    const std::string identifier = locale.bcp47Identifier();
    for (VurizLanguage language : allCases) {
        if (language.matchesLocale(identifier)) return language;
    }
    return std::nullopt;
}

// Takes the language-code route rather than matching(), so Chinese locales are not sorted by
// script here.
std::optional<VurizLanguage> LocaleExt::viz_language(const Foundation::Locale& locale) {
    return VurizLanguage::withIdentifierOrMatchingLanguageCode(locale.identifier());
}

// Runs three passes from strict to loose, each over all languages, so that an exact identifier
// wins over a mere language-code match found earlier in the list.
std::optional<VurizLanguage> VurizLanguage::withIdentifierOrMatchingLanguageCode(std::string_view localeIdentifier) {
    for (VurizLanguage language : allCases) {
        if (language.localeIdentifier() == localeIdentifier) return language;
    }
    // The canonical form uses underscores ("zh_TW"); its BCP 47 form ("zh-TW") is compared too, so
    // that a locale written either way finds its language before the language-code pass.
    const std::string canonical = detail::canonicalLocaleIdentifier(localeIdentifier);
    const std::string bcp47 = detail::bcp47LocaleIdentifier(localeIdentifier);
    for (VurizLanguage language : allCases) {
        if (language.localeIdentifier() == canonical || language.localeIdentifier() == bcp47) return language;
    }
    // The last pass ignores region and script: "fr-CA" gives French through "fr". For a "zh"
    // identifier that matched no row above, the Chinese language listed first in allCases is
    // returned.
    const auto code = detail::localeLanguageCode(localeIdentifier);
    if (!code) return std::nullopt;
    for (VurizLanguage language : allCases) {
        if (language.code() == *code) return language;
    }
    return std::nullopt;
}

// The learning language matters only for the Latin script. There, chineseCN gets the pinyin title,
// while chineseTW, other languages and no language get the general one.
const VurizLocalizationKey& VurizLanguage::showTransliteratedCharactersToggleTitle(
    TransliterationScript script, std::optional<VurizLanguage> learningLanguage) {
    switch (script) {
        case TransliterationScript::kana:
            return Key::optionsShowKana;
        case TransliterationScript::hangul:
            return Key::optionsShowHangul;
        case TransliterationScript::latin:
            break;
    }
    if (learningLanguage && *learningLanguage == VurizLanguage::chineseCN) return Key::ailSettingsShowPinyin;
    return Key::tutorLessonOptionsShowRomanCharsOption;
}

// An empty optional equals neither literal, so absent text falls through to Latin, as does unknown
// text. The comparison is case-sensitive: "Kana" also gives Latin.
VurizLanguage::TransliterationScript transliterationScriptLeniently(std::optional<std::string_view> decodedText) {
    if (decodedText == "kana") return VurizLanguage::TransliterationScript::kana;
    if (decodedText == "hangul") return VurizLanguage::TransliterationScript::hangul;
    return VurizLanguage::TransliterationScript::latin;
}

// Null, unknown text and a value that raises DecodingError all become Latin, so a bad script does
// not fail the decoding of the object around it. Other exceptions still propagate.
VurizLanguage::TransliterationScript decode(Foundation::DecodeTag<VurizLanguage::TransliterationScript>,
                                            const Foundation::Decoder& decoder) {
    try {
        const Foundation::Decoder& value = decoder.singleValueContainer();
        if (value.decodeNil()) return VurizLanguage::TransliterationScript::latin;
        // The decoded temporary string lives until the end of this full expression, so the view
        // taken of it stays valid during the call.
        return transliterationScriptLeniently(value.decode<std::string>());
    } catch (const Foundation::DecodingError&) { return VurizLanguage::TransliterationScript::latin; }
}

}  // namespace VurizLocalization
