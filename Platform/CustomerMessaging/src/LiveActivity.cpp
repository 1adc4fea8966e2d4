/*
 * Hashes live-activity metadata, converts dates to and from whole Unix seconds for JSON, and turns
 * a deep link into a URL. Encoding takes its rounding and range check from wholeSecondsSince1970,
 * so encode only turns an empty result into an error.
 */
#include "CustomerMessaging/LiveActivity.h"

#include <cmath>
#include <limits>

#include "CustomerMessaging/LiveActivityMetadata.h"
#include "CustomerMessaging/UnixSecondsDate.h"
#include "Foundation/Coding.h"
#include "Foundation/EncodingError.h"
#include "Foundation/Hashing.h"

namespace CustomerMessaging {

std::size_t hashValue(const LiveActivityMetadata& metadata) {
    std::size_t seed = 0;
    Foundation::hashCombine(seed, Foundation::hashOptional(metadata.deliveryId));
    Foundation::hashCombine(seed, Foundation::hashOptional(metadata.deliveryToken));
    Foundation::hashCombine(seed, Foundation::hashOptional(metadata.deepLink));
    return seed;
}

std::optional<std::int64_t> UnixSecondsDate::wholeSecondsSince1970(Foundation::Date date) {
    const double seconds = std::round(date.timeIntervalSince1970());  // halves away from zero
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    // Must run before the cast, which is undefined for a value out of range. The bounds are not
    // symmetric: -2^63 fits in 64 bits, but 2^63 is one past the largest value. So 9.2e18 passes
    // and 9.3e18 gives none.
    if (!std::isfinite(seconds) || seconds < -limit || seconds >= limit) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

UnixSecondsDate UnixSecondsDate::decode(const Foundation::Decoder& decoder) {
    const auto seconds = decoder.decode<std::int64_t>();
    return UnixSecondsDate{Foundation::Date::withTimeIntervalSince1970(static_cast<double>(seconds))};
}

void UnixSecondsDate::encode(Foundation::Encoder& encoder) const {
    const auto seconds = wholeSecondsSince1970(wrappedValue);
    if (!seconds) {
        throw Foundation::EncodingError::invalidValue(
            encoder.codingPath(), "Date is not representable as whole seconds since 1970 in a 64-bit integer.");
    }
    encoder.encodeInteger(*seconds);
}

const LiveActivityLinks& LiveActivityLinks::standard() {
    // Built on the first call and shared by later callers, who get a reference and own nothing.
    static const LiveActivityLinks links(
        [](const std::optional<LiveActivityMetadata>& metadata) -> std::optional<Foundation::URL> {
            // Absent metadata and metadata without a link both give no URL.
            if (!metadata || !metadata->deepLink) return std::nullopt;
            return Foundation::URL::fromString(*metadata->deepLink);
        });
    return links;
}

}  // namespace CustomerMessaging
