// Plural variants of a formatted key's text. A string table may hold, beside the text of a key
// formatted with a count, one text per plural category of its language, under the key followed by
// "#" and the category's CLDR name:
//
//   "streak_widget_days" = "Tage in Serie";
//   "streak_widget_days#one" = "Tag in Serie";
//
// A lookup with a count reads the variant of the category that the language's plural rules (ICU's,
// by the table's folder code) give the count, and the key's own text when the table has none, so a
// table without variants reads as before. The count is the key's first integer argument.
#pragma once

#include "VurizLocalization/Export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace VurizLocalization::detail {

// The separator between a key and a plural category in a variant's key.
inline constexpr char pluralVariantSeparator = '#';

// Returns the CLDR plural category ("zero", "one", "two", "few", "many" or "other") of `count` in the
// language of the string-table folder `code` ("pl", "pt-BR", "zh-Hant-TW"); "other" when ICU has no
// rules for it.
VURIZ_LOCALIZATION_EXPORT std::string_view pluralCategory(std::string_view code, std::int64_t count);

// Returns the key of `key`'s variant for `category`: "streak_widget_days#one".
std::string pluralVariantKey(std::string_view key, std::string_view category);

}  // namespace VurizLocalization::detail
