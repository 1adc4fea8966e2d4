#include "language/LocaleIdentifiers.h"

#include "Foundation/Locale.h"
#include "Foundation/ProcessInfo.h"

namespace VurizLocalization::detail {

std::string canonicalLocaleIdentifier(std::string_view identifier) {
    return Foundation::Locale(identifier).identifier();
}

std::string bcp47LocaleIdentifier(std::string_view identifier) {
    return Foundation::Locale(identifier).bcp47Identifier();
}

std::optional<std::string> localeLanguageCode(std::string_view identifier) {
    return Foundation::Locale(identifier).languageCode();
}

std::optional<std::string> likelyScript(std::string_view identifier) {
    return Foundation::Locale(Foundation::Locale(identifier).maximalIdentifier()).scriptCode();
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
