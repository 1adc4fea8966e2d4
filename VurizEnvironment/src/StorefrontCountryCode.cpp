/*
 * Turns country text of two or three characters into a two-letter region, and names that region in
 * the default locale. The text becomes the region of an "und_" locale identifier, which ICU
 * canonicalises, and it is accepted only if the result is a known ISO country.
 */
#include "VurizEnvironment/StorefrontCountryCode.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/uloc.h>

#include <set>

#include "Foundation/Unicode.h"

namespace VurizEnvironment {
namespace {

// The two-letter ISO regions ICU knows, built once.
const std::set<std::string>& isoRegions() {
    static const std::set<std::string> regions = [] {
        std::set<std::string> result;
        for (const char* const* country = icu::Locale::getISOCountries(); *country != nullptr; ++country) {
            if (std::string_view(*country).size() == 2) result.insert(*country);
        }
        return result;
    }();
    return regions;
}

std::string asciiUppercased(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::optional<StorefrontCountryCode> StorefrontCountryCode::fromStorefrontCountryCode(
    const std::optional<std::string>& text) {
    // ICU reads the identifier up to a NUL: a code holding one is none, never the code before it.
    if (!text || text->find('\0') != std::string::npos) return std::nullopt;
    // Counts user-visible characters, not bytes, so non-ASCII text can pass here; the ISO lookup
    // below decides.
    const std::size_t length = Foundation::Unicode::graphemeCount(*text);
    if (length != 2 && length != 3) return std::nullopt;
    const std::string identifier = "und_" + asciiUppercased(*text);
    char canonical[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Canonicalising also shortens three-letter regions: "usa" becomes "und_USA", then "und_US",
    // and the region read back is "US".
    uloc_canonicalize(identifier.c_str(), canonical, sizeof canonical, &status);
    if (U_FAILURE(status)) return std::nullopt;
    const icu::Locale locale(canonical);
    const std::string region = locale.getCountry();
    if (region.empty() || isoRegions().count(region) == 0) return std::nullopt;
    return StorefrontCountryCode{region};
}

std::optional<std::string> StorefrontCountryCode::localizedName() const {
    const icu::Locale region(("und_" + alpha2).c_str());
    icu::UnicodeString name;
    region.getDisplayCountry(icu::Locale::getDefault(), name);
    std::string text;
    name.toUTF8String(text);
    // ICU answers with the code when it has no name, so that case is reported as no name.
    if (text.empty() || text == alpha2) return std::nullopt;
    return text;
}

}  // namespace VurizEnvironment
