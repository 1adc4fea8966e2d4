// NumberFormatter: writes numbers as text in a locale: plain, decimal, percent or currency.
//
// Defaults follow the style: none writes whole numbers without grouping; decimal groups and keeps
// up to three fraction digits; percent multiplies by 100 and keeps no fraction digits; currency
// uses the currency's own digits and the locale's currency form. Rounding is half-even unless
// another mode is set. The currency is the one set, else the locale's (a locale without a region
// writes the generic sign "¤"). Formatting from several threads at once is safe; change settings
// only while no other thread uses the formatter. Copies are independent.
//
//   Foundation::NumberFormatter percent;
//   percent.setNumberStyle(Foundation::NumberFormatter::Style::percent);
//   percent.setRoundingMode(Foundation::NumberFormatter::RoundingMode::down);
//   percent.string(0.999);   // "99%" in English
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Locale.h"

namespace Foundation {

class NumberFormatter {
public:
    // What kind of number the text shows.
    enum class Style {
        none,      // digits only, no grouping, no fraction
        decimal,   // grouped, up to three fraction digits
        percent,   // the value times 100 with the locale's percent sign
        currency,  // an amount of money with its currency sign
    };
    // How a value is rounded to the digits shown.
    enum class RoundingMode {
        ceiling,   // toward positive infinity
        floor,     // toward negative infinity
        down,      // toward zero
        up,        // away from zero
        halfEven,  // to nearest, ties to even
        halfDown,  // to nearest, ties toward zero
        halfUp,    // to nearest, ties away from zero
    };

    // Makes a formatter of style none in the device's locale.
    NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    NumberFormatter(NumberFormatter&& other) noexcept;
    NumberFormatter& operator=(NumberFormatter&& other) noexcept;
    ~NumberFormatter();

    Style numberStyle() const;
    void setNumberStyle(Style style);
    const Locale& locale() const;
    void setLocale(Locale locale);
    // Returns / sets the ISO 4217 currency code; none uses the locale's currency.
    const std::optional<std::string>& currencyCode() const;
    void setCurrencyCode(std::optional<std::string> code);
    RoundingMode roundingMode() const;
    void setRoundingMode(RoundingMode mode);
    // Returns / sets the fraction digits; none keeps the style's default.
    std::optional<int> maximumFractionDigits() const;
    void setMaximumFractionDigits(std::optional<int> digits);
    std::optional<int> minimumFractionDigits() const;
    void setMinimumFractionDigits(std::optional<int> digits);

    // Returns the text of `value`; none when ICU cannot write it (a currency code that is not
    // three ASCII letters).
    std::optional<std::string> string(double value) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Foundation
