/*
 * Defines how dates are read from and written to JSON. Three shared formatters cover date with
 * time, date with fractional seconds, and day alone; decoding tries them in turn, while each
 * encoder is tied to one. They are built on first use and shared by all callers, so a mutex in
 * each guards its ICU object. Calendar settings are fixed to GMT and one locale, which keeps the
 * output independent of the device's settings.
 */
#include "VurizFoundation/VurizJSONCoding.h"

#include <cmath>
#include <cstddef>
#include <mutex>
#include <utility>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace VurizFoundation {
namespace {

// The most fraction digits accepted after the seconds (nanoseconds).
constexpr std::size_t maximumFractionDigits = 9;

// Returns whether the seconds of `text` carry between one and nine fraction digits (the ICU pattern
// alone would read any number of them).
bool hasAcceptedFraction(std::string_view text) {
    // The dot is searched for only from the T onward, so a text with a day alone is turned down at
    // once.
    const std::size_t time = text.find('T');
    if (time == std::string_view::npos) return false;
    const std::size_t dot = text.find('.', time);
    if (dot == std::string_view::npos) return false;
    std::size_t digits = 0;
    while (dot + 1 + digits < text.size() && text[dot + 1 + digits] >= '0' && text[dot + 1 + digits] <= '9') ++digits;
    // All digits in the run are counted, so ten of them fail instead of being cut to nine.
    return digits >= 1 && digits <= maximumFractionDigits;
}

enum class FormatKind { internetDateTime, fractionalSeconds, day };

}  // namespace

struct VurizJSONCoding::DateFormat::Impl {
    FormatKind kind;
    // ICU formatters change their calendar while parsing and formatting: one call at a time.
    mutable std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

VurizJSONCoding::DateFormat::DateFormat(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
VurizJSONCoding::DateFormat::~DateFormat() = default;

// Gives a date only if the whole text fits the pattern; each failure is reported as nullopt.
std::optional<Foundation::Date> VurizJSONCoding::DateFormat::date(std::string_view text) const {
    if (impl_->kind == FormatKind::fractionalSeconds && !hasAcceptedFraction(text)) return std::nullopt;
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    if (unicode.isBogus()) return std::nullopt;
    icu::ParsePosition position(0);
    UDate milliseconds = 0;
    {
        // Only the parse needs the lock, as the text and the position belong to this call.
        std::lock_guard lock(impl_->mutex);
        milliseconds = impl_->formatter->parse(unicode, position);
    }
    // ICU can stop early without an error: the day pattern reads ten characters of "2024-05-01xyz"
    // and is content. Comparing the end index with the length rejects such leftovers.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
    return Foundation::Date::withTimeIntervalSince1970(milliseconds / 1000.0);
}

std::string VurizJSONCoding::DateFormat::string(Foundation::Date date) const {
    // Rounds down to a whole millisecond, toward the earlier time even before 1970: -0.0005
    // seconds becomes -1 millisecond.
    const UDate milliseconds = std::floor(date.timeIntervalSince1970() * 1000.0);
    icu::UnicodeString unicode;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->formatter->format(milliseconds, unicode);
    }
    std::string text;
    unicode.toUTF8String(text);
    return text;
}

namespace {

std::unique_ptr<VurizJSONCoding::DateFormat> makeFormat(FormatKind kind, const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern, -1, US_INV), posix, status);
    // The ISO 8601 calendar: proleptic Gregorian, weeks from Monday, first week with four days.
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), posix, status);
    // The value is in milliseconds and lies 100 million days before 1970. Without it, ICU would
    // use Julian dates before the changeover of 1582.
    calendar->setGregorianChange(-8.64e15, status);
    calendar->setFirstDayOfWeek(UCAL_MONDAY);
    calendar->setMinimalDaysInFirstWeek(4);
    if (U_FAILURE(status)) std::abort();  // fixed settings: only a broken ICU installation fails here
    // The formatter takes ownership of the calendar, hence the release.
    formatter->adoptCalendar(calendar.release());
    // Has to follow the adoption, because leniency is also stored in the calendar and would stay
    // behind with the old one. Strict parsing refuses days such as 30 February.
    formatter->setLenient(false);
    auto impl = std::make_unique<VurizJSONCoding::DateFormat::Impl>();
    impl->kind = kind;
    impl->formatter = std::move(formatter);
    return std::make_unique<VurizJSONCoding::DateFormat>(std::move(impl));
}

}  // namespace

// The offset may be "Z" or a form such as "+02:00" when reading; writing gives "Z" because the
// calendar is in GMT.
const VurizJSONCoding::DateFormat& VurizJSONCoding::internetDateTimeFormatter() {
    static const auto format = makeFormat(FormatKind::internetDateTime, "yyyy-MM-dd'T'HH:mm:ssXXX");
    return *format;
}

const VurizJSONCoding::DateFormat& VurizJSONCoding::fractionalSecondsFormatter() {
    static const auto format = makeFormat(FormatKind::fractionalSeconds, "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
    return *format;
}

// A day without a time stands for midnight GMT.
const VurizJSONCoding::DateFormat& VurizJSONCoding::dayFormatter() {
    static const auto format = makeFormat(FormatKind::day, "yyyy-MM-dd");
    return *format;
}

// Since each format must consume the entire text, a failed attempt simply leads to the next.
// "2024-05-01T10:00:00Z" fits the first, the same time with ".250" before the Z fits the second,
// and "2024-05-01" fits the third.
std::optional<Foundation::Date> VurizJSONCoding::parseDate(std::string_view text) {
    if (auto date = internetDateTimeFormatter().date(text)) return date;
    if (auto date = fractionalSecondsFormatter().date(text)) return date;
    return dayFormatter().date(text);
}

std::string VurizJSONCoding::formatDate(Foundation::Date date) { return fractionalSecondsFormatter().string(date); }

Foundation::JSONDecoder VurizJSONCoding::makeDecoder() {
    Foundation::JSONDecoder decoder;
    decoder.dateDecodingStrategy = [](const Foundation::Decoder& position) {
        const std::string text = position.singleValueContainer().decodeString();
        // Text that fits none of the formats becomes a data-corrupted error that quotes it.
        if (auto date = parseDate(text)) return *date;
        throw position.dataCorruptedError("Cannot decode date string " + text);
    };
    return decoder;
}

// Writes whole seconds, so a date at 10:00:00.250 is encoded as 10:00:00 and loses its
// milliseconds. Use makeEncoder where they matter.
Foundation::JSONEncoder VurizJSONCoding::makeISO8601Encoder() {
    Foundation::JSONEncoder encoder;
    encoder.dateEncodingStrategy = [](Foundation::Date date, Foundation::Encoder& position) {
        position.singleValueContainer().encodeString(internetDateTimeFormatter().string(date));
    };
    return encoder;
}

// Writes three fraction digits; makeDecoder reads this form as well as the one without a fraction.
Foundation::JSONEncoder VurizJSONCoding::makeEncoder() {
    Foundation::JSONEncoder encoder;
    encoder.dateEncodingStrategy = [](Foundation::Date date, Foundation::Encoder& position) {
        position.singleValueContainer().encodeString(formatDate(date));
    };
    return encoder;
}

}  // namespace VurizFoundation
