// Text views built from text keys: the key is resolved by the localization library at once and the
// view shows the result verbatim (the view framework does no lookup or markup of its own).
// Header-only, so the library itself does not link the view framework; users link DeclarativeUI.
//   VurizLocalization::TextExt::shapeTextsInCurrentLanguage();   // in main
//   auto title = VurizLocalization::TextExt::text(VurizLocalizationKey::upNextWidgetNoLessons);
#pragma once

#include <VurizLocalization/Localizer.h>
#include <VurizLocalization/StringExt.h>
#include <VurizLocalization/VurizLocalizationKey.h>

#include "DeclarativeUI/InterfaceLanguage.h"
#include "DeclarativeUI/Text.h"

#include <string_view>

namespace VurizLocalization::TextExt {

// Returns a text view showing `key.localized()`.
inline DeclarativeUI::Text text(const VurizLocalizationKey& key) { return DeclarativeUI::Text(key.localized()); }

// Returns a text view showing the lookup of `rawKey` as a raw key (never formatted).
inline DeclarativeUI::Text text(std::string_view rawKey) {
    return DeclarativeUI::Text(StringExt::unsafe_localized(rawKey));
}

// Tells the view framework that the program's texts are written in the current localizer's language, so
// that every text is shaped in it where its view states no other language (a Japanese interface draws Han
// characters in their Japanese forms). A program that draws calls it first thing.
inline void shapeTextsInCurrentLanguage() {
    DeclarativeUI::setInterfaceLanguage(Localizer::current()->language().localeIdentifier());
}

}  // namespace VurizLocalization::TextExt
