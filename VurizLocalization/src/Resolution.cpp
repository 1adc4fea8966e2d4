// Resolution of keys and raw-key strings through the current Localizer.
#include "VurizLocalization/BundleExt.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/StringExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "bundle/ResourceBundleSearch.h"
#include "format/TypedFormat.h"
#include "lookup/CurrentLocalizer.h"

#include "Foundation/Bundle.h"

#include <typeinfo>

namespace VurizLocalization {

namespace {

// Returns the text of `rawKey` formatted with `arguments`. The library's own localizer formats
// straight from the table, without a copy of the format; a derived one is asked for the text.
std::string formatted(const Localizer& localizer, std::string_view rawKey, std::optional<std::string_view> table,
                      const std::shared_ptr<Foundation::Bundle>& bundle,
                      std::span<const VurizLocalizationFormatArgument> arguments) {
    if (typeid(localizer) == typeid(Localizer))
        return detail::formatTyped(detail::lookupText(localizer.language(), rawKey, table, bundle), arguments);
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
