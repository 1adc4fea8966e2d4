#include "language/LocaleIdentifiers.h"

#include "Foundation/Locale.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace VurizLocalization::detail {

namespace {

// The parts of an identifier of the shape that POSIX locale settings and BCP 47 tags commonly take.
struct SimpleLocale {
    std::string_view language;  // two lower-case letters
    std::string_view script;    // empty, or four letters, the first upper-case
    std::string_view region;    // empty, or two upper-case letters
    bool posix = false;         // the variant "POSIX" follows the region ("en_US_POSIX")
};

// Languages, scripts and regions that CLDR's aliases replace ("iw" -> "he", "UK" -> "GB", the region
// of "SU" depends on the language): identifiers that hold one take ICU's way.
constexpr std::string_view kReplacedLanguages[] = {"bh", "in", "iw", "ji", "jw", "mo", "sh", "tl", "tw"};
constexpr std::string_view kScripts[] = {"Cyrl", "Hans", "Hant", "Latn"};
constexpr std::string_view kReplacedRegions[] = {"AN", "BU", "CS", "CT", "DD", "DY", "FQ", "FX", "HV",
                                                 "JT", "MI", "NH", "NQ", "NT", "PC", "PU", "PZ", "QU",
                                                 "RH", "SU", "TP", "UK", "VD", "WK", "YD", "YU", "ZR"};

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Splits `identifier` into its parts when it has the common shape in the canonical form's letter
// case ("ko", "ko_KR", "zh-Hant-TW", "zh_Hans", "en_US_POSIX") and no part that an alias replaces;
// none otherwise (ICU then canonicalises it).
std::optional<SimpleLocale> simpleLocale(std::string_view identifier) {
    SimpleLocale parts;
    if (identifier.size() < 2 || !isLower(identifier[0]) || !isLower(identifier[1])) return std::nullopt;
    parts.language = identifier.substr(0, 2);
    if (contains(kReplacedLanguages, parts.language)) return std::nullopt;
    std::string_view rest = identifier.substr(2);
    const auto nextPart = [&rest](std::size_t length) -> std::optional<std::string_view> {
        if (rest.size() < length + 1 || (rest[0] != '_' && rest[0] != '-')) return std::nullopt;
        if (rest.size() > length + 1 && rest[length + 1] != '_' && rest[length + 1] != '-') return std::nullopt;
        return rest.substr(1, length);
    };
    if (const auto script = nextPart(4); script && contains(kScripts, *script)) {
        parts.script = *script;
        rest.remove_prefix(5);
    }
    if (const auto region = nextPart(2); region && isUpper((*region)[0]) && isUpper((*region)[1])) {
        if (contains(kReplacedRegions, *region)) return std::nullopt;
        parts.region = *region;
        rest.remove_prefix(3);
        if (rest == "_POSIX") {
            parts.posix = true;
            rest = {};
        }
    }
    if (!rest.empty()) return std::nullopt;
    return parts;
}

std::string joined(const SimpleLocale& parts) {
    std::string identifier(parts.language);
    for (std::string_view part : {parts.script, parts.region}) {
        if (part.empty()) continue;
        identifier += '_';
        identifier += part;
    }
    if (parts.posix) identifier += "_POSIX";
    return identifier;
}

}  // namespace

std::optional<std::string> simpleCanonicalLocaleIdentifier(std::string_view identifier) {
    const auto parts = simpleLocale(identifier);
    if (!parts) return std::nullopt;
    return joined(*parts);
}

std::string canonicalLocaleIdentifier(std::string_view identifier) {
    if (auto canonical = simpleCanonicalLocaleIdentifier(identifier)) return std::move(*canonical);
    return Foundation::Locale(identifier).identifier();
}

std::string bcp47LocaleIdentifier(std::string_view identifier) {
    return Foundation::Locale(identifier).bcp47Identifier();
}

std::optional<std::string> localeLanguageCode(std::string_view identifier) {
    if (const auto parts = simpleLocale(identifier)) return std::string(parts->language);
    return Foundation::Locale(identifier).languageCode();
}

std::optional<std::string> likelyScript(std::string_view identifier) {
    // Chinese, the language whose script the languages are told apart by: CLDR's likely script of
    // each form below ("zh" and "zh_SG": Hans; "zh_HK": Hant); a script of its own is kept.
    if (const auto parts = simpleLocale(identifier); parts && parts->language == "zh" && !parts->posix) {
        if (!parts->script.empty()) return std::string(parts->script);
        if (parts->region.empty() || parts->region == "CN" || parts->region == "SG") return "Hans";
        if (parts->region == "TW" || parts->region == "HK" || parts->region == "MO") return "Hant";
    }
    return Foundation::Locale(Foundation::Locale(identifier).maximalIdentifier()).scriptCode();
}

std::string normalisedPosixLocale(std::string_view setting) {
    std::string_view name = setting;
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    return canonicalLocaleIdentifier(name);
}

std::vector<std::string> userLocaleIdentifiers(const Foundation::MessageLocaleVariables& variables) {
    std::vector<std::string> identifiers;
    for (const std::string& language : Foundation::userMessageLanguages(variables))
        identifiers.push_back(normalisedPosixLocale(language));
    if (identifiers.empty()) identifiers.emplace_back("en_US_POSIX");
    return identifiers;
}

}  // namespace VurizLocalization::detail
