// VurizLanguage: one of the product's sixteen languages (interface, native and learning language).
//
// A value over `VurizLanguage::Case`, usable wherever the case is (`VurizLanguage::korean`,
// `switch (language)`). Each language has fixed constants (locale identifier = raw value, code,
// string-table folder code, locale prefix, English name with flag, symbol, transcription modes),
// six name keys, and the rules that turn a locale identifier into a language: `matchesLocale`,
// `matching` (a locale's BCP 47 form, with the Chinese script rule) and
// `withIdentifierOrMatchingLanguageCode` (exact, canonical, then language code). Locale services
// follow CLDR through ICU. Everything is thread-safe; only `localizedName`/`nativeName` read the
// current Localizer.
//   auto language = VurizLanguage::matching("zh-HK");   // chineseTW
//   VurizLanguage(VurizLanguage::korean).localeIdentifier();   // "ko-KR"
#pragma once

#include <VurizLocalization/Export.h>
#include <VurizLocalization/VurizLocalizationKeyFwd.h>

#include "Foundation/Locale.h"
#include "Foundation/RawValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Foundation {
class Decoder;
template <typename T>
struct DecodeTag;
}  // namespace Foundation

namespace VurizLocalization {

class VURIZ_LOCALIZATION_EXPORT VurizLanguage {
public:
    // The sixteen languages, in the order that decides every search and tie.
    enum class Case : std::uint8_t {
        english,       // en-US
        korean,        // ko-KR
        japanese,      // ja-JP
        spanishMX,     // es-MX, Spanish of Mexico
        chineseCN,     // zh-CN, simplified script
        chineseTW,     // zh-TW, traditional script
        french,        // fr-FR
        german,        // de-DE
        portugueseBR,  // pt-BR, Portuguese of Brazil
        polish,        // pl-PL
        italian,       // it-IT
        vietnamese,    // vi (the only raw value without a region)
        indonesian,    // id-ID
        thai,          // th-TH
        hindi,         // hi-IN
        turkish,       // tr-TR
    };
    using enum Case;

    // How a text of a language with its own script is shown.
    enum class TranscriptionMode {
        orthographic,  // in the language's own script
        romanized,     // in Latin letters
    };

    // The same content in both transcriptions, and which one is shown.
    template <class T>
    struct TranscriptionModeFormat {
        T orthographic;
        T romanized;
        TranscriptionMode active;

        // Returns a copy of `romanized` when `active` is romanized, else of `orthographic`.
        T formatted() const { return active == TranscriptionMode::romanized ? romanized : orthographic; }
        friend bool operator==(const TranscriptionModeFormat&, const TranscriptionModeFormat&) = default;
    };

    // The script in which transliterated characters are shown.
    enum class TransliterationScript {
        latin,   // Latin letters (pinyin, romanisation)
        kana,    // Japanese kana
        hangul,  // Korean hangul
    };

    constexpr VurizLanguage() = default;                   // english
    constexpr VurizLanguage(Case value) : case_(value) {}  // NOLINT: a case is a language
    constexpr operator Case() const { return case_; }      // NOLINT: switch over languages

    // The sixteen languages in declaration order.
    static const std::array<VurizLanguage, 16> allCases;

    // Returns the language whose raw value (locale identifier) is exactly `rawValue`, else none.
    static std::optional<VurizLanguage> fromRawValue(std::string_view rawValue);

    std::string_view rawValue() const { return localeIdentifier(); }
    // "en-US", "ko-KR", ..., "vi" (the raw value).
    std::string_view localeIdentifier() const;
    // The two-letter language code ("zh" for both Chinese languages).
    std::string_view code() const;
    // The name of the language's string-table folder (without ".lproj"): "en", "zh-Hans", "zh-Hant-TW",
    // "pt-BR", ...
    std::string_view localizationsCode() const;
    // The prefix a locale identifier must start with to match (Chinese languages use the script rule).
    std::string_view localePrefix() const;
    // A fixed English name and the flag: "Korean 🇰🇷".
    std::string_view formattedName() const;
    // One glyph standing for the language: "한", "文", "A", ...
    std::string_view subtitleSymbol() const;
    // The platform locale built from `localeIdentifier()` (identifier "ko_KR", "zh_TW", "vi", ...).
    Foundation::Locale locale() const { return Foundation::Locale(localeIdentifier()); }
    // Orthographic and romanized for Korean, Japanese and Chinese; romanized only otherwise.
    std::span<const TranscriptionMode> supportedTranscriptionModes() const;

    constexpr bool isAvailable() const { return true; }
    constexpr bool isDefaultLanguageSupported() const { return true; }
    constexpr bool supportsInAppLocalization() const { return true; }
    constexpr bool isEnglish() const { return case_ == Case::english; }

    // Returns the language's name in the current language ("app_language_selection_<word>").
    std::string localizedName() const;
    // Returns the language's own name ("app_language_selection_<word>_native_only").
    std::string nativeName() const;
    // The catalogue keys "learning_language_selection_<word>[_native_only]" and
    // "native_language_selection_<word>[_native_only]"; unresolved.
    const VurizLocalizationKey& learningLanguageSelectionName() const;
    const VurizLocalizationKey& learningLanguageSelectionNativeName() const;
    const VurizLocalizationKey& nativeLanguageSelectionName() const;
    const VurizLocalizationKey& nativeLanguageSelectionNativeName() const;

    // Returns whether the locale identifier belongs to this language: equal to the locale
    // identifier, or its canonical form is; for the Chinese languages the likely script decides
    // (Hant: chineseTW, another script: chineseCN); otherwise the identifier starts with the
    // locale prefix as a whole language subtag ("en-GB" is English, "kok" is not Korean).
    bool matchesLocale(std::string_view identifier) const;

    // Returns the first language (in declaration order) that matches the BCP 47 form of the locale
    // `localeIdentifier` ("zh_HK" and "zh-HK" alike), or none.
    static std::optional<VurizLanguage> matching(std::string_view localeIdentifier);
    // Returns the first language that matches the BCP 47 form of `locale` ("zh-HK" gives chineseTW).
    static std::optional<VurizLanguage> matching(const Foundation::Locale& locale);

    // Returns the language whose locale identifier equals `localeIdentifier`, else the one equal to
    // its canonical form, else the first whose code is the identifier's language code, else none.
    // No script rule: "zh-HK" gives chineseCN.
    static std::optional<VurizLanguage> withIdentifierOrMatchingLanguageCode(std::string_view localeIdentifier);

    // Returns the title key of the toggle that shows transliterated characters: kana and hangul
    // have their own; latin is pinyin for chineseCN and romanisation for every other language or none.
    static const VurizLocalizationKey& showTransliteratedCharactersToggleTitle(
        TransliterationScript script, std::optional<VurizLanguage> learningLanguage);

private:
    Case case_ = Case::english;
};

inline constexpr std::array<VurizLanguage, 16> VurizLanguage::allCases = {
    english,      korean, japanese, spanishMX,  chineseCN,  chineseTW, french, german,
    portugueseBR, polish, italian,  vietnamese, indonesian, thai,      hindi,  turkish,
};

namespace LocaleExt {

// Returns the language of the locale's own identifier (not its BCP 47 form) by
// `VurizLanguage::withIdentifierOrMatchingLanguageCode`: exact, canonical, then language code; none
// when no pass finds one ("fil").
VURIZ_LOCALIZATION_EXPORT std::optional<VurizLanguage> viz_language(const Foundation::Locale& locale);

}  // namespace LocaleExt

// Raw values of the nested enumerations (Foundation::rawValue / Foundation::fromRawValue).
inline constexpr Foundation::RawValueEntry<VurizLanguage::TranscriptionMode> kTranscriptionModeRawValues[] = {
    {VurizLanguage::TranscriptionMode::orthographic, "orthographic"},
    {VurizLanguage::TranscriptionMode::romanized, "romanized"},
};
constexpr std::span<const Foundation::RawValueEntry<VurizLanguage::TranscriptionMode>> rawValueTable(
    VurizLanguage::TranscriptionMode) {
    return kTranscriptionModeRawValues;
}

inline constexpr Foundation::RawValueEntry<VurizLanguage::TransliterationScript> kTransliterationScriptRawValues[] = {
    {VurizLanguage::TransliterationScript::latin, "latin"},
    {VurizLanguage::TransliterationScript::kana, "kana"},
    {VurizLanguage::TransliterationScript::hangul, "hangul"},
};
constexpr std::span<const Foundation::RawValueEntry<VurizLanguage::TransliterationScript>> rawValueTable(
    VurizLanguage::TransliterationScript) {
    return kTransliterationScriptRawValues;
}

// Returns the script a decoded value stands for, never failing: "kana" and "hangul" give their
// script; any other text (other capitalisations included) and a value that is not a text (none) give latin.
VURIZ_LOCALIZATION_EXPORT VurizLanguage::TransliterationScript transliterationScriptLeniently(
    std::optional<std::string_view> decodedText);

// Decodes a TransliterationScript leniently (see above): a value that is not a string, null
// included, gives latin; no error reaches the caller. (TranscriptionMode decodes through its raw
// values: an unknown string is a dataCorrupted error.)
VURIZ_LOCALIZATION_EXPORT VurizLanguage::TransliterationScript decode(
    Foundation::DecodeTag<VurizLanguage::TransliterationScript>, const Foundation::Decoder& decoder);

}  // namespace VurizLocalization

// Hashes the raw value.
template <>
struct std::hash<VurizLocalization::VurizLanguage> {
    std::size_t operator()(VurizLocalization::VurizLanguage language) const noexcept {
        return std::hash<std::string_view>{}(language.rawValue());
    }
};
