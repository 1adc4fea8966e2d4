// UnixSecondsDate: the customer-messaging client's date wrapper for live-activity payloads. In
// memory a plain date; in JSON a 64-bit integer, the whole seconds since 1970-01-01 00:00:00 UTC.
//
// Encoding rounds to the nearest whole second, halves away from zero (1.5 s -> 2, -0.5 s -> -1),
// and throws `Foundation::EncodingError` (invalidValue) when the seconds are not finite or the
// rounded value lies outside the 64-bit range. Decoding accepts only a whole number in that range
// ("90" and "90.0", not "90.5") and makes the date of exactly that many seconds.
//
//   container.encode("deadline", UnixSecondsDate{deadline});
//   Date deadline = container.decode<UnixSecondsDate>("deadline").wrappedValue;
#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Date.h"

namespace Foundation {
class Decoder;
class Encoder;
}  // namespace Foundation

namespace CustomerMessaging {

struct UnixSecondsDate {
    Foundation::Date wrappedValue;

    // Returns the whole seconds since 1970 of `date` (halves away from zero), or none when they are
    // not finite or do not fit in 64 bits.
    static std::optional<std::int64_t> wholeSecondsSince1970(Foundation::Date date);

    // Reads the date from a JSON integer. Throws DecodingError (typeMismatch, valueNotFound, or
    // dataCorrupted for a fraction or an out-of-range number).
    static UnixSecondsDate decode(const Foundation::Decoder& decoder);
    // Writes the rounded seconds. Throws EncodingError (invalidValue) when they cannot be written.
    void encode(Foundation::Encoder& encoder) const;

    friend bool operator==(const UnixSecondsDate&, const UnixSecondsDate&) = default;
};

}  // namespace CustomerMessaging
