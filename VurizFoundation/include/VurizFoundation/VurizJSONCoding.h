// VurizJSONCoding: the one place that decides how dates travel in JSON.
//
// Hands out fresh JSON decoders and encoders that agree on the back end's date formats and exposes
// the date parsing and formatting they use, so code reading a date string outside a decoder gets
// the same result. A date string is read, in this order, as an internet date-time without
// fractional seconds ("2024-05-01T12:30:00Z", "…+02:00"), as one with one to nine digits of
// fractional seconds ("2024-05-01T12:30:00.250Z"; kept to the millisecond), and as a day
// ("2024-05-01", midnight UTC). Results never depend on the device's locale, calendar or zone.
// The three formatters are built once per process on first use and shared; every coder call
// returns a new coder the caller may change. Thread-safe.
//
//   auto decoder = VurizJSONCoding::makeDecoder();
//   auto lesson = decoder.decode<Lesson>(body);   // a bad date fails "Cannot decode date string <text>"
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

namespace VurizFoundation {

class VurizJSONCoding {
public:
    VurizJSONCoding() = delete;

    // A fixed-pattern date formatter in UTC with POSIX digits and the ISO 8601 calendar. Parsing
    // accepts only the whole string.
    class DateFormat {
    public:
        // Returns the date written in `text`, or none when `text` does not have this format.
        std::optional<Foundation::Date> date(std::string_view text) const;
        // Returns the text of `date` in this format.
        std::string string(Foundation::Date date) const;

        struct Impl;
        explicit DateFormat(std::unique_ptr<Impl> impl);
        ~DateFormat();
        DateFormat(const DateFormat&) = delete;
        DateFormat& operator=(const DateFormat&) = delete;

    private:
        std::unique_ptr<Impl> impl_;
    };

    // The internet date-time form without fractional seconds, "2024-05-01T12:30:00Z"; reads "Z" or
    // an offset such as "+02:00".
    static const DateFormat& internetDateTimeFormatter();
    // "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ": writes milliseconds and "Z" for UTC; reads one to nine
    // fraction digits (kept to the millisecond).
    static const DateFormat& fractionalSecondsFormatter();
    // "yyyy-MM-dd": a day, read as its midnight in UTC.
    static const DateFormat& dayFormatter();

    // Returns a decoder whose dates are strings read by `parseDate`. A string that does not parse
    // fails as dataCorrupted "Cannot decode date string <text>"; a non-string fails as a type
    // mismatch. Everything else keeps the decoder's defaults.
    static Foundation::JSONDecoder makeDecoder();
    // Returns an encoder that writes dates as internet date-times in UTC, to the whole second.
    static Foundation::JSONEncoder makeISO8601Encoder();
    // Returns an encoder that writes dates as `formatDate` does.
    static Foundation::JSONEncoder makeEncoder();

    // Returns the date in `text` (the three forms, in order), or none.
    static std::optional<Foundation::Date> parseDate(std::string_view text);
    // Returns `date` as "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in UTC ("2024-05-01T12:30:00.250Z").
    static std::string formatDate(Foundation::Date date);
};

}  // namespace VurizFoundation
