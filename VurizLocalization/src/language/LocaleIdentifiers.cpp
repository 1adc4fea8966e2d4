#include "language/LocaleIdentifiers.h"

#include "Foundation/ProcessInfo.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

namespace VurizLocalization::detail {

namespace {

icu::Locale makeLocale(std::string_view identifier) {
    // Locale identifiers never hold NUL; one would cut the identifier short, like any other ending.
    return icu::Locale::createCanonical(std::string(identifier).c_str());
}

}  // namespace

std::string canonicalLocaleIdentifier(std::string_view identifier) {
    const icu::Locale locale = makeLocale(identifier);
    return locale.isBogus() ? std::string(identifier) : std::string(locale.getName());
}

std::string bcp47LocaleIdentifier(std::string_view identifier) {
    const icu::Locale locale = makeLocale(identifier);
    if (locale.isBogus()) return std::string(identifier);
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = locale.toLanguageTag<std::string>(status);
    return U_SUCCESS(status) ? tag : std::string(identifier);
}

std::optional<std::string> localeLanguageCode(std::string_view identifier) {
    const icu::Locale locale = makeLocale(identifier);
    if (locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    return std::string(locale.getLanguage());
}

std::optional<std::string> likelyScript(std::string_view identifier) {
    icu::Locale locale = makeLocale(identifier);
    if (locale.isBogus()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    locale.addLikelySubtags(status);
    if (U_FAILURE(status) || *locale.getScript() == '\0') return std::nullopt;
    return std::string(locale.getScript());
}

std::string normalisedPosixLocale(std::string_view setting) {
    std::string_view name = setting;
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    return canonicalLocaleIdentifier(name);
}

std::string userLocaleIdentifier() {
    const auto& processInfo = Foundation::ProcessInfo::processInfo();
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = processInfo.environmentValue(variable);
        if (value && !value->empty()) return normalisedPosixLocale(*value);
    }
    return "en_US_POSIX";
}

}  // namespace VurizLocalization::detail
