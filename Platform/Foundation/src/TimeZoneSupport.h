// Private bridges between the time-zone / calendar values and ICU.
#pragma once

#include <unicode/timezone.h>

#include <memory>

#include "Foundation/Date.h"
#include "Foundation/TimeZone.h"

namespace Foundation::detail {

// Returns the ICU zone of `zone` (its identifier is known to the database).
std::unique_ptr<icu::TimeZone> makeICUTimeZone(const TimeZone& zone);
// Returns `date` as ICU milliseconds since 1970 (not finite when the date is not).
double icuMillis(Date date);

}  // namespace Foundation::detail
