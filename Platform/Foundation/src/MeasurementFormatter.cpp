/*
 * Formats a value with a unit as localized UTF-8 text through ICU. The settings live in an Impl
 * owned by the formatter, and string() reads them on each call to build a fresh ICU formatter, so
 * a changed setting takes effect at the next call without any cache to reset. Setters are not
 * synchronized with string(), so one object must not be changed while another thread formats with
 * it.
 */
#include "Foundation/MeasurementFormatter.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <utility>

namespace Foundation {
namespace {

namespace number = icu::number;

// The names are one step apart: shortStyle is ICU's narrow width, and mediumStyle is ICU's short
// one.
UNumberUnitWidth icuWidth(MeasurementFormatter::UnitStyle style) {
    switch (style) {
        case MeasurementFormatter::UnitStyle::shortStyle:
            return UNUM_UNIT_WIDTH_NARROW;
        case MeasurementFormatter::UnitStyle::mediumStyle:
            return UNUM_UNIT_WIDTH_SHORT;
        case MeasurementFormatter::UnitStyle::longStyle:
            return UNUM_UNIT_WIDTH_FULL_NAME;
    }
    return UNUM_UNIT_WIDTH_SHORT;
}

}  // namespace

struct MeasurementFormatter::Impl {
    // Read once at construction, so a later change of the default locale does not reach an
    // existing formatter.
    Locale locale = Locale::current();
    UnitStyle style = UnitStyle::mediumStyle;
    UnitOptions options = UnitOptions::naturalScale;
    int maximumFractionDigits = 3;
};

MeasurementFormatter::MeasurementFormatter() : impl_(std::make_unique<Impl>()) {}
MeasurementFormatter::MeasurementFormatter(const MeasurementFormatter& other)
    : impl_(std::make_unique<Impl>(*other.impl_)) {}
// Builds a new Impl instead of assigning into the old one, so a moved-from formatter, whose impl_
// is null, can be assigned to again.
MeasurementFormatter& MeasurementFormatter::operator=(const MeasurementFormatter& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
// Leaves `other` without an Impl: it may then be destroyed or assigned to, but its getters,
// setters and string() would dereference null.
MeasurementFormatter::MeasurementFormatter(MeasurementFormatter&& other) noexcept = default;
MeasurementFormatter& MeasurementFormatter::operator=(MeasurementFormatter&& other) noexcept = default;
MeasurementFormatter::~MeasurementFormatter() = default;

const Locale& MeasurementFormatter::locale() const { return impl_->locale; }
void MeasurementFormatter::setLocale(Locale locale) { impl_->locale = std::move(locale); }
MeasurementFormatter::UnitStyle MeasurementFormatter::unitStyle() const { return impl_->style; }
void MeasurementFormatter::setUnitStyle(UnitStyle style) { impl_->style = style; }
MeasurementFormatter::UnitOptions MeasurementFormatter::unitOptions() const { return impl_->options; }
void MeasurementFormatter::setUnitOptions(UnitOptions options) { impl_->options = options; }
int MeasurementFormatter::maximumFractionDigits() const { return impl_->maximumFractionDigits; }
// Out-of-range values are clamped rather than refused: -2 becomes 0 and 250 becomes 100.
void MeasurementFormatter::setMaximumFractionDigits(int digits) {
    impl_->maximumFractionDigits = std::clamp(digits, 0, 100);
}

std::optional<std::string> MeasurementFormatter::string(const Measurement& measurement) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureUnit unit = icu::MeasureUnit::forIdentifier(measurement.unit.c_str(), status);
    // An empty unit is refused here whatever ICU reports for it.
    if (U_FAILURE(status) || measurement.unit.empty()) return std::nullopt;
    // Each call builds its own formatter from the settings: ICU's is immutable and cheap next to
    // the unit lookup, and no state is shared between threads.
    number::UnlocalizedNumberFormatter settings =
        number::NumberFormatter::with()
            .unit(unit)
            .unitWidth(icuWidth(impl_->style))
            .precision(number::Precision::maxFraction(impl_->maximumFractionDigits));
    // Naming a usage lets ICU convert to a unit the locale prefers, so the text may show another
    // unit and number than `measurement` holds. Without it the given unit is kept.
    if (impl_->options == UnitOptions::naturalScale) settings = std::move(settings).usage("default");
    const number::LocalizedNumberFormatter formatter =
        std::move(settings).locale(icu::Locale(impl_->locale.identifier().c_str()));
    const number::FormattedNumber formatted = formatter.formatDouble(measurement.value, status);
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString unicode = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string text;
    unicode.toUTF8String(text);
    return text;
}

}  // namespace Foundation
