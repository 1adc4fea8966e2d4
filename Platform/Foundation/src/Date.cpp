/*
 * Reads the current date from the system clock, not a ManualClock.
 */
#include "Foundation/Date.h"

#include "Foundation/Clock.h"

namespace Foundation {

Date Date::now() { return Clock::system().now(); }

}  // namespace Foundation
