// Locale-identifier services (CLDR through ICU) used to match languages.
//
// Identifiers are accepted with "-" or "_" separators. The canonical form is ICU's, with
// underscores ("zh-TW" -> "zh_TW"); the BCP 47 form uses hyphens ("zh_TW" -> "zh-TW"). The forms
// that locale settings and language tags commonly take ("ko_KR", "zh-Hant-TW", "en_US_POSIX") are
// canonicalised, and Chinese ones maximised, without ICU, with ICU's answers: a fresh process (a
// widget or notification host) then chooses its language without loading ICU's locale data.
#pragma once

#include "VurizLocalization/Export.h"

#include <optional>
#include <string>
#include <string_view>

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

// Returns the user's locale identifier from a POSIX locale setting: LC_ALL, else LC_MESSAGES, else
// LANG (the first that is set and not empty), without codeset and modifier ("zh_TW.UTF-8@x" ->
// "zh_TW"); "C" and "POSIX" give "en_US_POSIX"; nothing set gives "en_US_POSIX".
VURIZ_LOCALIZATION_EXPORT std::string userLocaleIdentifier();
// Returns the locale identifier of one POSIX locale setting, normalised as above.
VURIZ_LOCALIZATION_EXPORT std::string normalisedPosixLocale(std::string_view setting);

}  // namespace VurizLocalization::detail
