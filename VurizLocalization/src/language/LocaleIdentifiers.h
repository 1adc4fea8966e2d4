// Locale-identifier services (CLDR through ICU) used to match languages.
//
// Identifiers are accepted with "-" or "_" separators. The canonical form is ICU's, with
// underscores ("zh-TW" -> "zh_TW"); the BCP 47 form uses hyphens ("zh_TW" -> "zh-TW"). The forms
// that locale settings and language tags commonly take ("ko_KR", "zh-Hant-TW", "en_US_POSIX") are
// canonicalised, and Chinese ones maximised, without ICU, with ICU's answers: a fresh process (a
// widget or notification host) then chooses its language without loading ICU's locale data.
#pragma once

#include "VurizLocalization/Export.h"
#include "VurizLocalization/VurizLanguage.h"

#include "Foundation/LocaleEnvironment.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VurizLocalization::detail {

// Returns the canonical identifier of a locale identifier of the common shape: a two-letter
// language, an optional script of Cyrl, Hans, Hant or Latn and an optional two-letter region, each
// in its canonical letter case, separated by "_" or "-", optionally followed by "_POSIX" after the
// region, and none of them replaced by an alias ("iw", "UK"). None for every other identifier.
VURIZ_LOCALIZATION_EXPORT std::optional<std::string> simpleCanonicalLocaleIdentifier(std::string_view identifier);
// Returns the canonical identifier of the locale built from `identifier`.
VURIZ_LOCALIZATION_EXPORT std::string canonicalLocaleIdentifier(std::string_view identifier);
// Returns the BCP 47 form of the locale built from `identifier`.
VURIZ_LOCALIZATION_EXPORT std::string bcp47LocaleIdentifier(std::string_view identifier);
// Returns the language code of the locale built from `identifier`, or none.
VURIZ_LOCALIZATION_EXPORT std::optional<std::string> localeLanguageCode(std::string_view identifier);
// Returns the script of the identifier maximised with likely subtags ("zh-HK" -> "Hant"), or none.
VURIZ_LOCALIZATION_EXPORT std::optional<std::string> likelyScript(std::string_view identifier);

// Returns the user's locale identifiers for messages, best first: each of the user's languages
// (Foundation::userMessageLanguages: LANGUAGE's list, else LC_ALL, LC_MESSAGES or LANG) normalised
// as below; {"en_US_POSIX"} when none is set.
VURIZ_LOCALIZATION_EXPORT std::vector<std::string> userLocaleIdentifiers(
    const Foundation::MessageLocaleVariables& variables);
// Returns the locale identifier of one POSIX locale setting, without codeset and modifier
// ("zh_TW.UTF-8@x" -> "zh_TW"); "C", "C.UTF-8" and "POSIX" give "en_US_POSIX".
VURIZ_LOCALIZATION_EXPORT std::string normalisedPosixLocale(std::string_view setting);

// Returns the language a localizer starts in (Localizer::initialLanguage) for the given variables:
// the first language (in declaration order) that matches the first of `userLocaleIdentifiers`, else
// the first that matches the next one, and so on; English when none matches any.
VURIZ_LOCALIZATION_EXPORT VurizLanguage initialLanguage(const Foundation::MessageLocaleVariables& variables);

}  // namespace VurizLocalization::detail
