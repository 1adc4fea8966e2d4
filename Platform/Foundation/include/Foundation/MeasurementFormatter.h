// MeasurementFormatter: writes a quantity with its unit ("5 min", "3 kilometers") in a locale.
//
// Units are named by their CLDR identifiers ("second", "minute", "hour", "day", "kilometer",
// "kilogram"). By default the text uses the locale's preferred unit for the quantity (a length in
// kilometres may become miles); `providedUnit` keeps the unit given. Formatting from several
// threads at once is safe; change settings only while no other thread uses the formatter.
//
//   Foundation::MeasurementFormatter formatter;
//   formatter.setUnitOptions(Foundation::MeasurementFormatter::UnitOptions::providedUnit);
//   formatter.string({.value = 5, .unit = "minute"});   // "5 min" in English, medium style
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Locale.h"

namespace Foundation {

// A value with its unit, named by CLDR identifier.
struct Measurement {
    double value = 0;
    std::string unit;

    friend bool operator==(const Measurement&, const Measurement&) = default;
};

class MeasurementFormatter {
public:
    // How much of the unit's name is written.
    enum class UnitStyle {
        shortStyle,   // narrow, "5min"
        mediumStyle,  // abbreviated, "5 min"
        longStyle,    // in words, "5 minutes"
    };
    // Whether the unit may be changed for the locale.
    enum class UnitOptions {
        naturalScale,  // the locale's preferred unit for the quantity
        providedUnit,  // the unit given, unchanged
    };

    // Makes a formatter in the device's locale, medium style, the locale's preferred units and
    // up to three fraction digits.
    MeasurementFormatter();
    MeasurementFormatter(const MeasurementFormatter& other);
    MeasurementFormatter& operator=(const MeasurementFormatter& other);
    MeasurementFormatter(MeasurementFormatter&& other) noexcept;
    MeasurementFormatter& operator=(MeasurementFormatter&& other) noexcept;
    ~MeasurementFormatter();

    const Locale& locale() const;
    void setLocale(Locale locale);
    UnitStyle unitStyle() const;
    void setUnitStyle(UnitStyle style);
    UnitOptions unitOptions() const;
    void setUnitOptions(UnitOptions options);
    // Returns / sets the most fraction digits written (0…100).
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);

    // Returns the text of `measurement`; none for a unit ICU does not know.
    std::optional<std::string> string(const Measurement& measurement) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Foundation
