// TimeZone: a named zone of the time-zone database ("Europe/Paris"), as a plain value.
//
// A zone exists only for identifiers the database knows (IANA names and their aliases, "GMT",
// "UTC"); the identifier is kept as given. Offsets follow the zone's rules at a given date. The
// JSON form is the platform's default coding of a zone: an object {"identifier": name}; an
// unknown name fails decoding. Values are cheap to copy and thread-safe.
//
//   auto paris = TimeZone::withIdentifier("Europe/Paris");   // none for "Mars/Base"
//   paris->secondsFromGMT(Date::withTimeIntervalSince1970(0)) == 3600
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace Foundation {

class Decoder;
class Encoder;

class TimeZone {
public:
    // Returns the zone named `identifier`; none when the time-zone database does not know it.
    [[nodiscard]] static std::optional<TimeZone> withIdentifier(std::string_view identifier);
    // Returns the process's zone (the TZ variable, else the system setting); GMT when it is unknown.
    static TimeZone current();
    // Returns the zone "GMT".
    static TimeZone gmt();

    // Returns the identifier the zone was made with.
    const std::string& identifier() const { return identifier_; }
    // Returns the zone's offset from GMT at `date`, in seconds (daylight saving included).
    int secondsFromGMT(Date date) const;

    // Reads {"identifier": name}. Throws DecodingError: keyNotFound / typeMismatch for a bad object,
    // dataCorrupted "Invalid TimeZone identifier." for a name the database does not know.
    static TimeZone decode(const Decoder& decoder);
    // Writes {"identifier": name}.
    void encode(Encoder& encoder) const;

    friend bool operator==(const TimeZone&, const TimeZone&) = default;

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}

    std::string identifier_;
};

}  // namespace Foundation
