// LanguagePairModel: one course language pair (the user's own language and the one learnt) with
// its names, titles, images and release status; built by the main app, not coded itself.
//
// Locales are held as their identifiers. `LanguagePairReleaseStatus` decodes leniently ("BETA",
// "COMING_SOON", anything else reads as available, so statuses added later never fail a payload)
// but is built strictly from a raw value; it encodes as its raw value.
//
//   pair.analyticsProperties();   // {"languagePairId", "nativeLanguage", "learningLanguage"}
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "Foundation/Coding.h"
#include "Foundation/URL.h"
#include "VurizLocalization/VurizLanguage.h"

namespace SharedModels {

// Availability of a language pair.
enum class LanguagePairReleaseStatus {
    available,   // "AVAILABLE"
    beta,        // "BETA"
    comingSoon,  // "COMING_SOON"
};

inline constexpr Foundation::RawValueEntry<LanguagePairReleaseStatus> kLanguagePairReleaseStatusRawValues[] = {
    {LanguagePairReleaseStatus::available, "AVAILABLE"},
    {LanguagePairReleaseStatus::beta, "BETA"},
    {LanguagePairReleaseStatus::comingSoon, "COMING_SOON"},
};
// Strict raw values (`Foundation::fromRawValue` gives none for "beta").
constexpr std::span<const Foundation::RawValueEntry<LanguagePairReleaseStatus>> rawValueTable(
    LanguagePairReleaseStatus) {
    return kLanguagePairReleaseStatusRawValues;
}
// Reads a JSON string leniently: "BETA" and "COMING_SOON" exactly, any other string `available`.
// Throws the decoder's typeMismatch for a value that is not a string.
LanguagePairReleaseStatus decode(Foundation::DecodeTag<LanguagePairReleaseStatus>, const Foundation::Decoder& decoder);

struct LanguagePairModel {
    std::string id;
    std::string nativeLocale;    // locale identifier
    std::string learningLocale;  // locale identifier
    std::optional<Foundation::URL> nativeImageUrl;
    std::optional<Foundation::URL> learningImageUrl;
    std::string nativeLanguageName;
    std::string learningLanguageName;
    std::string originalNativeLanguageName;
    std::string originalLearningLanguageName;
    std::string title;
    std::string nativeTitle;
    LanguagePairReleaseStatus releaseStatus = LanguagePairReleaseStatus::available;

    // Returns {"languagePairId": id, "nativeLanguage": native locale, "learningLanguage": learning locale}.
    std::map<std::string, std::string> analyticsProperties() const;
    // Returns the current-language name of the app language of each locale; none when no app
    // language matches the locale.
    std::optional<std::string> localizedNativeLanguageName() const;
    std::optional<std::string> localizedLearningLanguageName() const;
    // Returns whether both locales resolve to app languages and those are `native` and `learning`.
    bool matches(VurizLocalization::VurizLanguage native, VurizLocalization::VurizLanguage learning) const;

    friend bool operator==(const LanguagePairModel&, const LanguagePairModel&) = default;
};

}  // namespace SharedModels

template <>
struct std::hash<SharedModels::LanguagePairModel> {
    std::size_t operator()(const SharedModels::LanguagePairModel& pair) const noexcept {
        const std::hash<std::string> text;
        return text(pair.id) ^ (text(pair.nativeLocale) << 1) ^ (text(pair.learningLocale) << 2) ^
               static_cast<std::size_t>(pair.releaseStatus);
    }
};
