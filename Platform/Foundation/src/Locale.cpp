/*
 * Wraps an ICU locale identifier as a plain string. The constructor stores ICU's canonical name,
 * and the accessors rebuild an ICU locale from that string when called, so no ICU object is kept
 * between calls. Where ICU cannot answer, the accessors return nullopt or fall back to the stored
 * identifier.
 */
#include "Foundation/Locale.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>

#include <string>

namespace Foundation {
namespace {

icu::Locale makeICULocale(std::string_view identifier) {
    // A NUL would end the identifier for ICU; cut it there so the kept text is what ICU read.
    const std::string name(identifier.substr(0, identifier.find('\0')));
    return icu::Locale::createCanonical(name.c_str());
}

}  // namespace

Locale::Locale(std::string_view identifier) {
    const icu::Locale locale = makeICULocale(identifier);
    // A bogus ICU locale has no usable name, so the caller's text is kept, cut at the first NUL
    // just as makeICULocale cuts it.
    identifier_ = locale.isBogus() ? std::string(identifier.substr(0, identifier.find('\0'))) : locale.getName();
}

Locale Locale::current() { return Locale(icu::Locale::getDefault().getName()); }

Locale Locale::posix() { return Locale("en_US_POSIX"); }

// Turns `en_US` into `en-US`; if ICU cannot make a tag, the stored identifier comes back
// unchanged.
std::string Locale::bcp47Identifier() const {
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = makeICULocale(identifier_).toLanguageTag<std::string>(status);
    return U_SUCCESS(status) ? tag : identifier_;
}

std::optional<std::string> Locale::languageCode() const {
    const icu::Locale locale = makeICULocale(identifier_);
    if (locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    return std::string(locale.getLanguage());
}

std::optional<std::string> Locale::regionCode() const {
    const icu::Locale locale = makeICULocale(identifier_);
    if (locale.isBogus() || *locale.getCountry() == '\0') return std::nullopt;
    return std::string(locale.getCountry());
}

std::optional<std::string> Locale::scriptCode() const {
    const icu::Locale locale = makeICULocale(identifier_);
    if (locale.isBogus() || *locale.getScript() == '\0') return std::nullopt;
    return std::string(locale.getScript());
}

// Fills in the likely script and region, so `en` becomes `en_Latn_US`.
std::string Locale::maximalIdentifier() const {
    icu::Locale locale = makeICULocale(identifier_);
    if (locale.isBogus()) return identifier_;
    UErrorCode status = U_ZERO_ERROR;
    locale.addLikelySubtags(status);
    return U_SUCCESS(status) ? std::string(locale.getName()) : identifier_;
}

std::optional<std::string> Locale::currencyCode() const {
    // A locale without a region has no currency here, whatever ICU might infer from the language.
    if (!regionCode()) return std::nullopt;
    // Room for three letters and the terminator, as in `USD`.
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(identifier_.c_str(), code, 4, &status);
    if (U_FAILURE(status) || length != 3) return std::nullopt;
    return std::string{static_cast<char>(code[0]), static_cast<char>(code[1]), static_cast<char>(code[2])};
}

}  // namespace Foundation
