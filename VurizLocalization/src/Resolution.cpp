// Resolution of keys and raw-key strings through the current Localizer.
#include "VurizLocalization/BundleExt.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/StringExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "bundle/ResourceBundleSearch.h"
#include "format/TypedFormat.h"
#include "lookup/CurrentLocalizer.h"

#include "Foundation/Bundle.h"

#include <cstdint>
#include <limits>
#include <typeinfo>

namespace VurizLocalization {

namespace {

// The count that chooses a formatted text's plural variant: its first integer argument (an unsigned
// one beyond the signed range counts as the largest signed value), none when it has none.
std::optional<std::int64_t> pluralCount(std::span<const VurizLocalizationFormatArgument> arguments) {
    const auto fromUnsigned = [](std::uint64_t value) {
        constexpr auto largest = std::numeric_limits<std::int64_t>::max();
        return value > static_cast<std::uint64_t>(largest) ? largest : static_cast<std::int64_t>(value);
    };
    for (const VurizLocalizationFormatArgument& argument : arguments) {
        if (const auto* value = argument.asInt()) return value->value;
        if (const auto* value = argument.asInt64()) return value->value;
        if (const auto* value = argument.asUInt()) return fromUnsigned(value->value);
        if (const auto* value = argument.asUInt64()) return fromUnsigned(value->value);
    }
    return std::nullopt;
}

// Returns the text of `rawKey` formatted with `arguments`, in the plural variant of their count when
// the table has one. The library's own localizer formats straight from the table, without a copy of
// the format; a derived one is asked for the key's own text.
std::string formatted(const Localizer& localizer, std::string_view rawKey, std::optional<std::string_view> table,
                      const std::shared_ptr<Foundation::Bundle>& bundle,
                      std::span<const VurizLocalizationFormatArgument> arguments) {
    if (typeid(localizer) == typeid(Localizer))
        return detail::formatTyped(
            detail::lookupText(localizer.language(), rawKey, table, bundle, pluralCount(arguments)), arguments);
    return detail::formatTyped(localizer.localizedString(rawKey, table, bundle), arguments);
}

struct Resolve {
    const Localizer& localizer;
    std::optional<std::string_view> table;
    const std::shared_ptr<Foundation::Bundle>& bundle;

    std::string operator()(const VurizLocalizationKey::LocalizationKey& key) const {
        return localizer.localizedString(key.rawKey, table, bundle);
    }
    std::string operator()(const VurizLocalizationKey::FormattedLocalizationKey& key) const {
        return formatted(localizer, key.rawKey, table, bundle, key.arguments);
    }
    std::string operator()(const VurizLocalizationKey::UnlocalizedPlaceholder& key) const {
        return "<" + key.text.str() + ">";
    }
    std::string operator()(const VurizLocalizationKey::AlreadyLocalized& key) const { return key.text.str(); }
};

}  // namespace

std::string VurizLocalizationKey::localized() const { return localized(std::nullopt, detail::libraryBundle()); }

std::string VurizLocalizationKey::localized(std::optional<std::string_view> table,
                                            const std::shared_ptr<Foundation::Bundle>& bundle) const {
    const detail::CurrentLocalizer localizer;
    return visit(Resolve{*localizer, table, bundle});
}

namespace StringExt {

std::string unsafe_localized(std::string_view rawKey) {
    const auto& bundle = detail::libraryBundle();
    return detail::CurrentLocalizer()->localizedString(rawKey, std::nullopt, bundle);
}

std::string unsafe_localized(std::string_view rawKey, std::optional<std::string_view> table,
                             const std::shared_ptr<Foundation::Bundle>& bundle) {
    return detail::CurrentLocalizer()->localizedString(rawKey, table, bundle);
}

std::string unsafe_localizedFormat(std::string_view rawKey,
                                   std::span<const VurizLocalizationFormatArgument> arguments) {
    const auto& bundle = detail::libraryBundle();
    return formatted(*detail::CurrentLocalizer(), rawKey, std::nullopt, bundle, arguments);
}

}  // namespace StringExt

}  // namespace VurizLocalization
