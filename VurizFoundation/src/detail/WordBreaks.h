// Word segmentation on ICU: Unicode word boundaries with dictionaries for scripts without
// spaces, reporting words only (no spaces, no punctuation).
#pragma once

#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "detail/Regex.h"

namespace VurizFoundation::detail {

// Returns the UTF-16 ranges of the words of `text`, in order, segmented for `localeId` (ICU
// form; empty for the root locale).
std::vector<UnitRange> wordRanges(const icu::UnicodeString& text, const std::string& localeId = {});

}  // namespace VurizFoundation::detail
