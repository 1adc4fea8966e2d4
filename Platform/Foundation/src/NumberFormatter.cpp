/*
 * Formats doubles as localized UTF-8 text in plain, decimal, percent or currency style through
 * ICU. Setters store a value and drop the cached ICU formatter; the next string() call goes
 * through Impl::current(), which rebuilds it under a lock and caches it, or remembers that the
 * settings cannot be used. Formatting itself runs outside the lock on a shared pointer. Concurrent
 * string() calls can share one object, but setters take no lock and must not overlap with them.
 */
#include "Foundation/NumberFormatter.h"

#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace Foundation {
namespace {

namespace number = icu::number;

// Fraction digits are capped where ICU stops accepting them.
constexpr int kMaximumFractionDigits = 100;

// The modes differ on negative numbers and ties. Rounded to whole numbers, -1.5 gives -2 for floor
// and up but -1 for ceiling and down, while 2.5 gives 2 for halfEven and halfDown but 3 for
// halfUp.
UNumberFormatRoundingMode icuRoundingMode(NumberFormatter::RoundingMode mode) {
    switch (mode) {
        case NumberFormatter::RoundingMode::ceiling:
            return UNUM_ROUND_CEILING;
        case NumberFormatter::RoundingMode::floor:
            return UNUM_ROUND_FLOOR;
        case NumberFormatter::RoundingMode::down:
            return UNUM_ROUND_DOWN;
        case NumberFormatter::RoundingMode::up:
            return UNUM_ROUND_UP;
        case NumberFormatter::RoundingMode::halfEven:
            return UNUM_ROUND_HALFEVEN;
        case NumberFormatter::RoundingMode::halfDown:
            return UNUM_ROUND_HALFDOWN;
        case NumberFormatter::RoundingMode::halfUp:
            return UNUM_ROUND_HALFUP;
    }
    return UNUM_ROUND_HALFEVEN;
}

// Checks the form alone, three ASCII letters in either case, and not whether such a currency
// exists.
bool isCurrencyCode(const std::string& code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(),
                                           [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

int clampDigits(int digits) { return std::clamp(digits, 0, kMaximumFractionDigits); }

}  // namespace

struct NumberFormatter::Impl {
    Style style = Style::none;
    Locale locale = Locale::current();
    std::optional<std::string> currencyCode;
    RoundingMode roundingMode = RoundingMode::halfEven;
    // Unset means the style's own default, which build() chooses; that differs from an explicit 0.
    std::optional<int> maximumFractionDigits;
    std::optional<int> minimumFractionDigits;

    // ICU's localized formatter is immutable and safe to share; the lock guards only its rebuild.
    mutable std::mutex mutex;
    mutable std::shared_ptr<const number::LocalizedNumberFormatter> formatter;
    // Marks a failed build, so that a null formatter is not rebuilt on each call until a setter
    // changes something.
    mutable bool invalidSettings = false;

    Impl() = default;
    // Copies the settings alone: a mutex cannot be copied, and the new object builds its own
    // formatter when first used.
    Impl(const Impl& other)
        : style(other.style),
          locale(other.locale),
          currencyCode(other.currencyCode),
          roundingMode(other.roundingMode),
          maximumFractionDigits(other.maximumFractionDigits),
          minimumFractionDigits(other.minimumFractionDigits) {}

    // Clears both cache fields together; a leftover failure mark would keep corrected settings
    // from being tried. Each setter must call this after its change.
    void invalidate() {
        formatter.reset();
        invalidSettings = false;
    }

    // Returns null if the currency code is unusable, which string() turns into nullopt.
    std::shared_ptr<const number::LocalizedNumberFormatter> build() const {
        number::UnlocalizedNumberFormatter settings =
            number::NumberFormatter::with().roundingMode(icuRoundingMode(roundingMode));
        int defaultMin = 0;
        int defaultMax = 0;
        switch (style) {
            case Style::none:
                // No grouping and no fraction digits by default, so 1234.5 becomes `1234` under
                // halfEven.
                settings = std::move(settings).grouping(UNUM_GROUPING_OFF);
                break;
            case Style::decimal:
                defaultMax = 3;
                break;
            case Style::percent:
                // The percent unit adds the sign but does not multiply; the scale of 10^2 does,
                // turning 0.25 into 25%.
                settings = std::move(settings).unit(icu::NoUnit::percent()).scale(number::Scale::powerOfTen(2));
                break;
            case Style::currency: {
                // An explicit code wins, then the locale's currency, then `XXX`, the ISO code for
                // no currency.
                std::string code = currencyCode ? *currencyCode : locale.currencyCode().value_or("XXX");
                if (!isCurrencyCode(code)) return nullptr;
                // Plain ASCII arithmetic is enough, as isCurrencyCode has let only letters
                // through: `usd` becomes `USD`.
                std::transform(code.begin(), code.end(), code.begin(),
                               [](char c) { return static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c); });
                icu::UnicodeString isoCode(code.c_str(), -1, US_INV);
                UErrorCode status = U_ZERO_ERROR;
                const icu::CurrencyUnit unit(isoCode.getTerminatedBuffer(), status);
                if (U_FAILURE(status)) return nullptr;
                settings = std::move(settings).unit(unit);
                const int32_t digits = ucurr_getDefaultFractionDigits(isoCode.getTerminatedBuffer(), &status);
                // The currency sets both limits, so US dollars show exactly two digits and yen
                // none. If ICU has no answer, 2 is used.
                defaultMin = defaultMax = U_SUCCESS(status) ? digits : 2;
                break;
            }
        }
        int maximum = clampDigits(maximumFractionDigits.value_or(defaultMax));
        // The maximum wins, as ICU needs minimum <= maximum. For dollars with a maximum of 0, the
        // default minimum of 2 drops to 0.
        const int minimum = std::min(clampDigits(minimumFractionDigits.value_or(defaultMin)), maximum);
        settings = std::move(settings).precision(number::Precision::minMaxFraction(minimum, maximum));
        return std::make_shared<const number::LocalizedNumberFormatter>(
            std::move(settings).locale(icu::Locale(locale.identifier().c_str())));
    }

    std::shared_ptr<const number::LocalizedNumberFormatter> current() const {
        std::lock_guard lock(mutex);
        if (!formatter && !invalidSettings) {
            formatter = build();
            invalidSettings = !formatter;
        }
        // The caller receives its own shared pointer, so the formatter stays alive while in use
        // even if the cache lets go of it.
        return formatter;
    }
};

NumberFormatter::NumberFormatter() : impl_(std::make_unique<Impl>()) {}
NumberFormatter::NumberFormatter(const NumberFormatter& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
// Replaces the whole Impl, cache and mutex included, so the target must not be in use on another
// thread. A moved-from formatter can be assigned to again this way.
NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
NumberFormatter::NumberFormatter(NumberFormatter&& other) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&& other) noexcept = default;
NumberFormatter::~NumberFormatter() = default;

NumberFormatter::Style NumberFormatter::numberStyle() const { return impl_->style; }
void NumberFormatter::setNumberStyle(Style style) {
    impl_->style = style;
    impl_->invalidate();
}
const Locale& NumberFormatter::locale() const { return impl_->locale; }
void NumberFormatter::setLocale(Locale locale) {
    impl_->locale = std::move(locale);
    impl_->invalidate();
}
const std::optional<std::string>& NumberFormatter::currencyCode() const { return impl_->currencyCode; }
void NumberFormatter::setCurrencyCode(std::optional<std::string> code) {
    impl_->currencyCode = std::move(code);
    impl_->invalidate();
}
NumberFormatter::RoundingMode NumberFormatter::roundingMode() const { return impl_->roundingMode; }
void NumberFormatter::setRoundingMode(RoundingMode mode) {
    impl_->roundingMode = mode;
    impl_->invalidate();
}
std::optional<int> NumberFormatter::maximumFractionDigits() const { return impl_->maximumFractionDigits; }
void NumberFormatter::setMaximumFractionDigits(std::optional<int> digits) {
    impl_->maximumFractionDigits = digits;
    impl_->invalidate();
}
std::optional<int> NumberFormatter::minimumFractionDigits() const { return impl_->minimumFractionDigits; }
void NumberFormatter::setMinimumFractionDigits(std::optional<int> digits) {
    impl_->minimumFractionDigits = digits;
    impl_->invalidate();
}

std::optional<std::string> NumberFormatter::string(double value) const {
    const auto formatter = impl_->current();
    if (!formatter) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted = formatter->formatDouble(value, status);
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString unicode = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string text;
    unicode.toUTF8String(text);
    return text;
}

}  // namespace Foundation
