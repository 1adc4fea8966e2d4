// Test support: sets the device's locale and time zone (ICU's defaults) for one scope and puts the
// previous ones back, so tests never depend on the machine's settings.
#pragma once

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <string>

#include "Foundation/Date.h"

namespace VurizFoundation::testing {

class ScopedDeviceSettings {
public:
    ScopedDeviceSettings(const char* locale, const char* zone)
        : savedLocale_(icu::Locale::getDefault()), savedZone_(icu::TimeZone::createDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    }
    ~ScopedDeviceSettings() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
        icu::TimeZone::setDefault(*savedZone_);
    }
    ScopedDeviceSettings(const ScopedDeviceSettings&) = delete;
    ScopedDeviceSettings& operator=(const ScopedDeviceSettings&) = delete;

    // Returns a fixed-offset zone in which the system clock now reads around noon, so that "today"
    // stays today for the whole test.
    static std::string zoneAtMidday() {
        const auto hour = static_cast<int>(std::fmod(Foundation::Date::now().timeIntervalSince1970() / 3600, 24));
        const int offset = 12 - hour;  // -11 … +12
        if (offset == 0) return "Etc/GMT";
        return (offset > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(offset));
    }

private:
    icu::Locale savedLocale_;
    std::unique_ptr<icu::TimeZone> savedZone_;
};

}  // namespace VurizFoundation::testing
