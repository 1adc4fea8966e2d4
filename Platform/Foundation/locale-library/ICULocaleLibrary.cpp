// libVurizICULocale.so: Locale's calls into ICU's C++ locale API (see src/locale/ICULocale.h).
#include "locale/ICULocale.h"

#include <unicode/locid.h>

namespace Foundation::detail {
namespace {

// For "en_Latn_US" the parts are "en", "Latn" and "US"; a bogus locale yields the flag alone, with
// no parts read from it.
ICULocaleParts canonical(const char* identifier) {
    const icu::Locale locale = icu::Locale::createCanonical(identifier);
    if (locale.isBogus()) return {.bogus = true};
    return {.name = locale.getName(),
            .language = locale.getLanguage(),
            .script = locale.getScript(),
            .region = locale.getCountry()};
}

std::optional<std::string> languageTag(const char* identifier) {
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = icu::Locale::createCanonical(identifier).toLanguageTag<std::string>(status);
    // ICU warnings are negative codes and pass this test; only real errors give none.
    if (U_FAILURE(status)) return std::nullopt;
    return tag;
}

std::optional<std::string> maximal(const char* identifier) {
    icu::Locale locale = icu::Locale::createCanonical(identifier);
    if (locale.isBogus()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Fills in the missing subtags in place, so "en" becomes "en_Latn_US".
    locale.addLikelySubtags(status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::string(locale.getName());
}

std::string defaultName() { return icu::Locale::getDefault().getName(); }

// Filled by position: `languageTag` and `maximal` share a signature, so swapping them would still
// compile.
constexpr ICULocaleFunctions kFunctions{canonical, languageTag, maximal, defaultName};

}  // namespace
}  // namespace Foundation::detail

// C linkage keeps the symbol name unmangled, so it can be looked up by its plain name.
extern "C" __attribute__((visibility("default"))) const Foundation::detail::ICULocaleFunctions*
vuriz_icu_locale_functions() {
    return &Foundation::detail::kFunctions;
}
