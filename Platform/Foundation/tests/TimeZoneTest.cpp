/*
 * Checks which identifiers TimeZone accepts, which offset it gives for a date, and how it travels
 * through JSON as an object with one identifier member. Zones are made either by withIdentifier,
 * which answers an unknown name with an empty optional, or by the decoder, which throws a
 * DecodingError for the same name.
 */
#include "Foundation/TimeZone.h"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

using Foundation::Date;
using Foundation::DecodingError;
using Foundation::TimeZone;

// The match is exact: a trailing space or an offset form such as GMT+5 is refused, and an alias
// such as US/Pacific keeps its own spelling.
TEST(TimeZone, KnowsDatabaseNamesOnly) {
    struct Case {
        const char* identifier;
        bool known;
    };
    const Case cases[] = {
        {"Europe/Paris", true}, {"America/New_York", true}, {"UTC", true}, {"GMT", true},    {"US/Pacific", true},
        {"Asia/Kolkata", true}, {"Mars/Base", false},       {"", false},   {"GMT+5", false}, {"Europe/Paris ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto zone = TimeZone::withIdentifier(c.identifier);
        EXPECT_EQ(zone.has_value(), c.known);
        if (zone) { EXPECT_EQ(zone->identifier(), c.identifier); }
    }
    // The view spans 14 bytes: 12 of a valid name, a zero byte and an x. Treated as a C string it
    // would end at the zero byte and be accepted as Europe/Paris.
    EXPECT_FALSE(TimeZone::withIdentifier(std::string_view("Europe/Paris\0x", 14)).has_value());
}

TEST(TimeZone, OffsetFollowsDaylightSaving) {
    const auto paris = *TimeZone::withIdentifier("Europe/Paris");
    // The same zone gives one hour in winter and two in summer, so the offset has to be looked up
    // for the date.
    EXPECT_EQ(paris.secondsFromGMT(Date::withTimeIntervalSince1970(1'704'067'200)), 3600);  // 2024-01-01
    EXPECT_EQ(paris.secondsFromGMT(Date::withTimeIntervalSince1970(1'719'792'000)), 7200);  // 2024-07-01
    EXPECT_EQ(TimeZone::gmt().secondsFromGMT(Date()), 0);
}

TEST(TimeZone, CodesAsIdentifierObject) {
    const Foundation::JSONDecoder decoder;
    // The extra member is ignored when decoding and is absent from the encoded text.
    const auto tokyo = decoder.decode<TimeZone>(R"({"identifier": "Asia/Tokyo", "other": 1})");
    EXPECT_EQ(tokyo.identifier(), "Asia/Tokyo");
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(tokyo), R"({"identifier":"Asia/Tokyo"})");

    struct Case {
        const char* name;
        const char* json;
        DecodingError::Kind kind;
    };
    const Case failures[] = {
        {"unknown", R"({"identifier": "Nowhere/City"})", DecodingError::Kind::dataCorrupted},
        {"missing", R"({})", DecodingError::Kind::keyNotFound},
        {"number", R"({"identifier": 3})", DecodingError::Kind::typeMismatch},
        {"string", R"("Asia/Tokyo")", DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        try {
            (void)decoder.decode<TimeZone>(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            // An unknown name is the one failure here where the JSON has the right shape, so its
            // error must point at the identifier member.
            if (c.kind == DecodingError::Kind::dataCorrupted) {
                EXPECT_EQ(error.contextDebugDescription(), "Invalid TimeZone identifier.");
                ASSERT_EQ(error.codingPath().size(), 1u);
                EXPECT_EQ(error.codingPath()[0].stringValue, "identifier");
            }
        }
    }
}
