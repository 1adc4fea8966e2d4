/*
 * Wraps ICU time zones as values that store only an identifier. Identifiers coming from callers,
 * the system default or a decoder go through the same check against ICU's database, and GMT stands
 * in when the system default does not pass. An ICU zone is built afresh from the identifier for
 * each offset query.
 */
#include "Foundation/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "Foundation/Coding.h"
#include "TimeZoneSupport.h"

namespace Foundation {
namespace {

// Zone names of the database are short ASCII paths; anything longer is refused before ICU sees it.
constexpr std::size_t kMaximumIdentifierLength = 128;

bool isKnownIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > kMaximumIdentifierLength) return false;
    if (identifier.find('\0') != std::string_view::npos) return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystemID = false;
    icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(identifier), canonical, isSystemID, status);
    // Success alone is not enough: ICU also canonicalizes custom offsets such as "GMT+01:30", but
    // reports them as not being system IDs, so they are refused.
    return U_SUCCESS(status) && isSystemID;
}

}  // namespace

std::optional<TimeZone> TimeZone::withIdentifier(std::string_view identifier) {
    if (!isKnownIdentifier(identifier)) return std::nullopt;
    return TimeZone(std::string(identifier));
}

TimeZone TimeZone::current() {
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    if (zone) zone->getID(id);
    std::string identifier;
    id.toUTF8String(identifier);
    // Without a default zone the identifier stays empty and is refused, which leads to GMT like
    // any other unknown name.
    if (auto known = withIdentifier(identifier)) return *known;
    return gmt();
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

int TimeZone::secondsFromGMT(Date date) const {
    const std::unique_ptr<icu::TimeZone> zone = detail::makeICUTimeZone(*this);
    const double millis = detail::icuMillis(date);
    if (!std::isfinite(millis)) return 0;
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that `millis` is UTC, not local wall time. Both offsets come back in
    // milliseconds: 3600000 raw plus 3600000 daylight gives 7200 seconds.
    zone->getOffset(millis, false, rawOffset, dstOffset, status);
    if (U_FAILURE(status)) return 0;
    return (rawOffset + dstOffset) / 1000;
}

TimeZone TimeZone::decode(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    const auto identifier = container.decode<std::string>("identifier");
    // Decoded data gets the same check as a caller's text, so an unknown name throws here.
    if (auto zone = withIdentifier(identifier)) return *zone;
    throw container.dataCorruptedError("identifier", "Invalid TimeZone identifier.");
}

void TimeZone::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("identifier", identifier_);
}

namespace detail {

std::unique_ptr<icu::TimeZone> makeICUTimeZone(const TimeZone& zone) {
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())));
}

double icuMillis(Date date) {
    return (date.timeIntervalSinceReferenceDate() + Date::timeIntervalBetween1970AndReferenceDate) * 1000.0;
}

}  // namespace detail
}  // namespace Foundation
