// Private bridge from the calendar value to ICU, for the formatters that need the calendar itself.
#pragma once

#include <unicode/calendar.h>

#include <memory>

#include "Foundation/Calendar.h"

namespace Foundation::detail {

struct CalendarAccess {
    // Returns a private copy of the ICU calendar behind `calendar` (system, zone, week rules).
    static std::unique_ptr<icu::Calendar> icuCalendar(const Calendar& calendar);
};

}  // namespace Foundation::detail
