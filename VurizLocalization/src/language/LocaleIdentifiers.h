// Locale-identifier services (CLDR through ICU) used to match languages.
//
// Identifiers are accepted with "-" or "_" separators. The canonical form is ICU's, with
// underscores ("zh-TW" -> "zh_TW"); the BCP 47 form uses hyphens ("zh_TW" -> "zh-TW").
#pragma once

#include "VurizLocalization/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace VurizLocalization::detail {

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
