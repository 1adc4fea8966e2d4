#include "Foundation/Locale.h"

#include "locale/ICULocale.h"
#include "system/ICUCommon.h"

#include <string>

namespace Foundation {
namespace {

// A NUL would end the identifier for ICU; cut it there so the kept text is what ICU read.
std::string withoutNul(std::string_view identifier) { return std::string(identifier.substr(0, identifier.find('\0'))); }

detail::ICULocaleParts canonical(const std::string& identifier) {
    return detail::icuLocale().canonical(identifier.c_str());
}

std::optional<std::string> nonEmpty(const detail::ICULocaleParts& parts, std::string detail::ICULocaleParts::* part) {
    if (parts.bogus || (parts.*part).empty()) return std::nullopt;
    return parts.*part;
}

}  // namespace

namespace detail {

const ICULocaleFunctions& icuLocale() {
    static const struct Loaded {
        SharedLibrary library{VURIZ_ICU_LOCALE_LIBRARY};
        const ICULocaleFunctions* functions = library.function<ICULocaleFunctionsGetter>(kICULocaleFunctionsName)();
    } loaded;
    return *loaded.functions;
}

}  // namespace detail

Locale::Locale(std::string_view identifier) {
    std::string name = withoutNul(identifier);
    detail::ICULocaleParts parts = canonical(name);
    identifier_ = parts.bogus ? std::move(name) : std::move(parts.name);
}

Locale Locale::current() { return Locale(detail::icuLocale().defaultName()); }

Locale Locale::posix() { return Locale("en_US_POSIX"); }

std::string Locale::bcp47Identifier() const {
    return detail::icuLocale().languageTag(identifier_.c_str()).value_or(identifier_);
}

std::optional<std::string> Locale::languageCode() const {
    return nonEmpty(canonical(identifier_), &detail::ICULocaleParts::language);
}

std::optional<std::string> Locale::regionCode() const {
    return nonEmpty(canonical(identifier_), &detail::ICULocaleParts::region);
}

std::optional<std::string> Locale::scriptCode() const {
    return nonEmpty(canonical(identifier_), &detail::ICULocaleParts::script);
}

std::string Locale::maximalIdentifier() const {
    return detail::icuLocale().maximal(identifier_.c_str()).value_or(identifier_);
}

std::optional<std::string> Locale::currencyCode() const {
    if (!regionCode()) return std::nullopt;
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = detail::icuCommon().ucurr_forLocale(identifier_.c_str(), code, 4, &status);
    if (U_FAILURE(status) || length != 3) return std::nullopt;
    return std::string{static_cast<char>(code[0]), static_cast<char>(code[1]), static_cast<char>(code[2])};
}

}  // namespace Foundation
