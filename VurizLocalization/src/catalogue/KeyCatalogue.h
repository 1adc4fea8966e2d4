// The text-key catalogue as a table, and the rule that names its members.
//
// Internal to the library (exported only so that its tests can walk the table). The table is
// generated with the members from data/keys.tsv and keeps its declared order.
#pragma once

#include "VurizLocalization/Export.h"

#include <span>
#include <string>
#include <string_view>

namespace VurizLocalization {

class VurizLocalizationKey;

namespace detail {

enum class CatalogueKind {
    plain,      // a constant of the case `localizationKey`
    formatted,  // a function building `formattedLocalizationKey`, plus its `unformatted_` constant
};

struct CatalogueEntry {
    std::string_view section;     // "picker", "a-c", "d-m", "n-r", "s-y" or "addendum"
    std::string_view rawKey;      // the key of the string tables
    std::string_view memberName;  // the static member of VurizLocalizationKey
    CatalogueKind kind;
    std::string_view shape;  // parameter kinds in order: 's' string, 'i' integer
};

// Returns every catalogue entry in declared order (built at the first call).
VURIZ_LOCALIZATION_EXPORT std::span<const CatalogueEntry> catalogueEntries();

// Returns the member name the catalogue gives a raw key: split at "_", "." and "-", drop empty
// parts, lower-case the first part, and in each later part upper-case the first character and
// lower-case the rest; join without separators. ("lesson_type_smartReview" -> "lessonTypeSmartreview")
VURIZ_LOCALIZATION_EXPORT std::string catalogueMemberName(std::string_view rawKey);

}  // namespace detail
}  // namespace VurizLocalization
