// Lookups of a string used as a raw key, whether or not the catalogue holds it. Prefer catalogue
// keys (VurizLocalizationKey); these serve texts whose key is only known at run time.
//   auto title = VurizLocalization::StringExt::unsafe_localized("home_tab_title");
#pragma once

#include <VurizLocalization/Export.h>
#include <VurizLocalization/VurizLocalizationFormatArgument.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::StringExt {

// Returns the text of `rawKey` from the default table of the library's resource bundle; never
// formatted, so a "%" in it stays as it is.
VURIZ_LOCALIZATION_EXPORT std::string unsafe_localized(std::string_view rawKey);
// Returns the text of `rawKey` from `table` (none: the default table) of `bundle` (null: the
// library's resource bundle); never formatted.
VURIZ_LOCALIZATION_EXPORT std::string unsafe_localized(std::string_view rawKey, std::optional<std::string_view> table,
                                                       const std::shared_ptr<Foundation::Bundle>& bundle);
// Returns the text of `rawKey` from the default table, formatted with `arguments` in order, with no locale.
VURIZ_LOCALIZATION_EXPORT std::string unsafe_localizedFormat(
    std::string_view rawKey, std::span<const VurizLocalizationFormatArgument> arguments);
inline std::string unsafe_localizedFormat(std::string_view rawKey,
                                          std::initializer_list<VurizLocalizationFormatArgument> arguments) {
    return unsafe_localizedFormat(
        rawKey, std::span<const VurizLocalizationFormatArgument>(arguments.begin(), arguments.size()));
}

}  // namespace VurizLocalization::StringExt
