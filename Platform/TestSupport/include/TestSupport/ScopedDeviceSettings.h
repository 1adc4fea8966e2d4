// ScopedDeviceSettings: sets the device's locale and time zone for one scope and puts the previous
// ones back, so tests never depend on the machine's settings. Everything that reads the device's
// settings (`Locale::current()`, `TimeZone::current()`, `Calendar::current()`, new formatters)
// sees them while the object lives. Not for tests that run threads reading those settings.
//
//   TestSupport::ScopedDeviceSettings device("th_TH", "Asia/Bangkok");
#pragma once

#include <memory>

namespace TestSupport {

class ScopedDeviceSettings {
public:
    // Makes `locale` ("en_US") and `zone` ("Asia/Tokyo") the device's settings.
    ScopedDeviceSettings(const char* locale, const char* zone);
    ~ScopedDeviceSettings();
    ScopedDeviceSettings(const ScopedDeviceSettings&) = delete;
    ScopedDeviceSettings& operator=(const ScopedDeviceSettings&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace TestSupport
