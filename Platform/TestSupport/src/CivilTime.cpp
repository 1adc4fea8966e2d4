#include "TestSupport/CivilTime.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace TestSupport {

Foundation::Date utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return Foundation::Date::withTimeIntervalSince1970(static_cast<double>(timegm(&tm)));
}

std::string zoneAtMidday() {
    const auto hour = static_cast<int>(std::fmod(Foundation::Date::now().timeIntervalSince1970() / 3600, 24));
    const int offset = 12 - hour;  // -11 … +12 hours from UTC
    if (offset == 0) return "Etc/GMT";
    // The zone database writes offsets east of Greenwich with a minus sign.
    return (offset > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(offset));
}

}  // namespace TestSupport
