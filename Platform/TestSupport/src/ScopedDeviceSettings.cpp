/*
 * Replaces ICU's default locale and time zone, which the whole process shares, for the lifetime of
 * an object. The old ones are saved before the change and put back by the destructor.
 */
#include "TestSupport/ScopedDeviceSettings.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace TestSupport {

// The device's settings are ICU's default locale and zone.
struct ScopedDeviceSettings::Saved {
    icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::TimeZone> zone{icu::TimeZone::createDefault()};
};

ScopedDeviceSettings::ScopedDeviceSettings(const char* locale, const char* zone) : saved_(std::make_unique<Saved>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    // adoptDefault takes ownership of the new zone, whereas the destructor's setDefault copies the
    // saved one.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
}

ScopedDeviceSettings::~ScopedDeviceSettings() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_->locale, status);
    icu::TimeZone::setDefault(*saved_->zone);
}

}  // namespace TestSupport
