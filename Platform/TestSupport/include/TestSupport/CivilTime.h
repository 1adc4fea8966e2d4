// Dates for tests, written as the wall-clock time they are in UTC, and a zone in which the system
// clock reads around noon (so "today" stays today during a test that must use the real clock).
//
//   const Foundation::Date tuesday = TestSupport::utc(2024, 3, 5, 10);   // 2024-03-05 10:00 UTC
#pragma once

#include <string>

#include "Foundation/Date.h"

namespace TestSupport {

// Returns the instant of the UTC wall-clock time given.
Foundation::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Returns the name of a fixed-offset zone ("Etc/GMT-3") in which the system clock now reads
// between 11:00 and 13:00.
std::string zoneAtMidday();

}  // namespace TestSupport
