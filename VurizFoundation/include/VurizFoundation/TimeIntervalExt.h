// Conversions of time intervals (seconds, as doubles) and a one-unit localized duration.
//
// The conversions to whole numbers require a finite interval whose result fits 64 bits: anything
// else is a broken caller contract and stops the process.
//
//   TimeIntervalExt::localizedDuration(90, Foundation::Locale("en_US"));   // "2 min"
#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Locale.h"

namespace VurizFoundation::TimeIntervalExt {

using Foundation::TimeInterval;

// Returns `interval` in one unit, minutes or seconds, in `locale`'s short style ("2 min",
// "45 sec"). When that cannot be written, the localized "duration_minutes" text for the whole
// minutes; empty for an interval that is not a finite number.
std::string localizedDuration(TimeInterval interval, const Foundation::Locale& locale);
// Returns `interval` in milliseconds, truncated toward zero.
std::int64_t milliseconds(TimeInterval interval);
// Returns `interval` in whole seconds, truncated toward zero.
std::int64_t wholeSeconds(TimeInterval interval);
// Returns `interval` in minutes, with the fraction.
double minutes(TimeInterval interval);
// Returns whether `interval` is under 60 seconds.
bool isUnderOneMinute(TimeInterval interval);
// Returns `minutes` minutes in seconds.
TimeInterval fromMinutes(double minutes);
// Returns `hours` whole hours in seconds.
TimeInterval fromHours(std::int64_t hours);

}  // namespace VurizFoundation::TimeIntervalExt
