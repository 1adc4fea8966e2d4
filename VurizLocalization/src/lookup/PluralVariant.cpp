#include "lookup/PluralVariant.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace VurizLocalization::detail {
namespace {

constexpr std::array<std::string_view, 6> kPluralCategories = {"zero", "one", "two", "few", "many", "other"};

// The plural rules of each folder code asked so far (the sixteen languages' codes and "en"), made
// once: making them reads ICU's plural data.
const icu::PluralRules* pluralRulesFor(std::string_view code) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> rules;
    const std::lock_guard lock(mutex);
    if (const auto found = rules.find(code); found != rules.end()) return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(std::string(code), status);
    std::unique_ptr<icu::PluralRules> made;
    if (U_SUCCESS(status)) made.reset(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status)) made.reset();
    return rules.emplace(std::string(code), std::move(made)).first->second.get();
}

}  // namespace

std::string_view pluralCategory(std::string_view code, std::int64_t count) {
    const icu::PluralRules* rules = pluralRulesFor(code);
    if (!rules) return "other";
    // Counts are integers; the rules read a double exactly up to 2^53, far beyond any count shown.
    const icu::UnicodeString keyword = rules->select(static_cast<double>(count));
    for (std::string_view category : kPluralCategories) {
        if (keyword == icu::UnicodeString(category.data(), static_cast<int32_t>(category.size()), US_INV))
            return category;
    }
    return "other";
}

std::string pluralVariantKey(std::string_view key, std::string_view category) {
    std::string variant;
    variant.reserve(key.size() + 1 + category.size());
    variant.append(key).push_back(pluralVariantSeparator);
    variant.append(category);
    return variant;
}

}  // namespace VurizLocalization::detail
