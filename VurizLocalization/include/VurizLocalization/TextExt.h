// Text views built from text keys: the key is resolved by the localization library at once and the
// view shows the result verbatim (the view framework does no lookup or markup of its own).
// Header-only, so the library itself does not link the view framework; users link DeclarativeUI.
//   auto title = VurizLocalization::TextExt::text(VurizLocalizationKey::upNextWidgetNoLessons);
#pragma once

#include <VurizLocalization/StringExt.h>
#include <VurizLocalization/VurizLocalizationKey.h>

#include "DeclarativeUI/Text.h"

#include <string_view>

namespace VurizLocalization::TextExt {

// Returns a text view showing `key.localized()`.
inline DeclarativeUI::Text text(const VurizLocalizationKey& key) { return DeclarativeUI::Text(key.localized()); }

// Returns a text view showing the lookup of `rawKey` as a raw key (never formatted).
inline DeclarativeUI::Text text(std::string_view rawKey) {
    return DeclarativeUI::Text(StringExt::unsafe_localized(rawKey));
}

}  // namespace VurizLocalization::TextExt
