/*
 * Reads a pair's release status from text and resolves its two stored locale strings into known
 * languages. The name getters and the match test each run nativeLocale or learningLocale through
 * the same VurizLanguage lookup on every call, so a locale that doesn't resolve yields no name and
 * no match. The analytics map uses the raw strings and needs no lookup.
 */
#include "SharedModels/LanguagePairModel.hpp"

namespace SharedModels {

using VurizLocalization::VurizLanguage;

LanguagePairReleaseStatus decode(Foundation::DecodeTag<LanguagePairReleaseStatus>, const Foundation::Decoder& decoder) {
    const std::string text = decoder.decodeString();
    if (text == "BETA") return LanguagePairReleaseStatus::beta;
    if (text == "COMING_SOON") return LanguagePairReleaseStatus::comingSoon;
    // Unrecognised text, including other casing such as "beta", falls through to available and
    // doesn't fail the decode.
    return LanguagePairReleaseStatus::available;
}

std::map<std::string, std::string> LanguagePairModel::analyticsProperties() const {
    return {{"languagePairId", id}, {"nativeLanguage", nativeLocale}, {"learningLanguage", learningLocale}};
}

std::optional<std::string> LanguagePairModel::localizedNativeLanguageName() const {
    const auto language = VurizLanguage::withIdentifierOrMatchingLanguageCode(nativeLocale);
    if (!language) return std::nullopt;
    return language->localizedName();
}

std::optional<std::string> LanguagePairModel::localizedLearningLanguageName() const {
    const auto language = VurizLanguage::withIdentifierOrMatchingLanguageCode(learningLocale);
    if (!language) return std::nullopt;
    return language->localizedName();
}

bool LanguagePairModel::matches(VurizLanguage native, VurizLanguage learning) const {
    const auto nativeLanguage = VurizLanguage::withIdentifierOrMatchingLanguageCode(nativeLocale);
    const auto learningLanguage = VurizLanguage::withIdentifierOrMatchingLanguageCode(learningLocale);
    if (!nativeLanguage || !learningLanguage) return false;
    // Compares resolved cases, so differently spelled locale strings match when they resolve to
    // the same language.
    return VurizLanguage::Case(*nativeLanguage) == VurizLanguage::Case(native) &&
           VurizLanguage::Case(*learningLanguage) == VurizLanguage::Case(learning);
}

}  // namespace SharedModels
