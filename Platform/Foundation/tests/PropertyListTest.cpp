#include "Foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Foundation {
namespace {

using namespace std::string_literals;

// Returns a binary property list of `objects` (each a marker byte and payload; object 0 is the top,
// references and offsets are one byte wide).
std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string bytes = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += static_cast<char>(bytes.size());
        bytes += object;
    }
    const auto tableOffset = static_cast<char>(bytes.size());
    bytes += offsets;
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = tableOffset;
    return bytes + trailer;
}

std::string asciiObject(const std::string& text) { return static_cast<char>(0x50 + text.size()) + text; }

std::string utf16Object(const std::string& ascii) {
    std::string units;
    for (const char c : ascii) units += "\0"s + c;
    return static_cast<char>(0x60 + ascii.size()) + units;
}

// A dictionary of one entry: object 1 is its key, object 2 its value.
std::string oneEntryDictionary(const std::string& key, const std::string& value) {
    return binaryPlist({"\xD1\x01\x02"s, key, value});
}

PropertyListError::Kind failureKind(std::string_view bytes) {
    try {
        (void)PropertyListSerialization::propertyList(bytes);
    } catch (const PropertyListException& error) { return error.error().kind; }
    ADD_FAILURE() << "decoded";
    return PropertyListError::Kind::unreadableFile;
}

PlistValue sample() {
    return PlistValue::dictionary({
        {"bool", PlistValue::boolean(true)},
        {"negative", PlistValue::integer(-5)},
        {"large", PlistValue::integer(std::numeric_limits<std::int64_t>::max())},
        {"real", PlistValue::real(2.5)},
        {"text", PlistValue::string("a <b> & \xC3\xA4")},
        {"date", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(86400))},
        {"data", PlistValue::data({0, 1, 254, 255})},
        {"list", PlistValue::array({PlistValue::integer(1), PlistValue::string("two")})},
        {"nested", PlistValue::dictionary({{"empty", PlistValue::dictionary({})}})},
    });
}

TEST(PropertyListSerialization, RoundTripsBothFormats) {
    for (const auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
        SCOPED_TRACE(format == PropertyListFormat::xml ? "xml" : "binary");
        const std::string bytes = PropertyListSerialization::data(sample(), format);
        EXPECT_EQ(PropertyListSerialization::propertyList(bytes), sample());
    }
    EXPECT_TRUE(PropertyListSerialization::data(sample(), PropertyListFormat::binary).starts_with("bplist00"));
}

TEST(PropertyListSerialization, ReadsHandWrittenXML) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>com.example.app</string>
  <key>CFBundleVersion</key><integer>42</integer>
  <key>Flag</key><false/>
</dict></plist>)";
    const PlistValue value = PropertyListSerialization::propertyList(xml);
    ASSERT_TRUE(value.isDictionary());
    EXPECT_EQ(value.dictionaryValue("CFBundleIdentifier")->stringValue(), "com.example.app");
    EXPECT_EQ(value.dictionaryValue("CFBundleVersion")->integerValue(), 42);
    EXPECT_EQ(value.dictionaryValue("Flag")->boolValue(), false);
    EXPECT_EQ(value.dictionaryValue("Missing"), nullptr);
}

TEST(PropertyListSerialization, MalformedDataIsReported) {
    for (const char* bytes : {"", "garbage", "<plist><dict><key>a</key>", "bplist00\x01"}) {
        SCOPED_TRACE(bytes);
        try {
            (void)PropertyListSerialization::propertyList(bytes);
            ADD_FAILURE() << "decoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::malformedData);
        }
    }
}

TEST(PropertyListSerialization, RefusesNulInStringsAndKeysWithoutAborting) {
    using Kind = PropertyListError::Kind;
    const struct {
        const char* name;
        std::string bytes;
        Kind kind;
    } cases[] = {
        {"xml_string", "<plist version=\"1.0\"><dict><key>k</key><string>a\0b</string></dict></plist>"s,
         Kind::malformedData},
        {"xml_key", "<plist version=\"1.0\"><dict><key>a\0b</key><string>v</string></dict></plist>"s,
         Kind::malformedData},
        {"binary_utf16_string", oneEntryDictionary(asciiObject("k"), utf16Object("a\0b"s)), Kind::malformedData},
        {"binary_utf16_key", oneEntryDictionary(utf16Object("a\0b"s), asciiObject("v")), Kind::malformedData},
        {"binary_ascii_key", oneEntryDictionary(asciiObject("a\0b"s), asciiObject("v")), Kind::malformedData},
        {"binary_long_string", oneEntryDictionary(asciiObject("k"), "\x6F\x10\x10"s + std::string(30, 'x') + "\0\0"s),
         Kind::malformedData},
        {"binary_utf8_string",
         oneEntryDictionary(asciiObject("k"),
                            "\x73"
                            "a\0b"s),
         Kind::malformedData},
        {"binary_uid_value", oneEntryDictionary(asciiObject("k"), "\x80\x01"s), Kind::unsupportedValue},
        {"binary_uid_in_array", binaryPlist({"\xA1\x01"s, "\x80\x01"s}), Kind::unsupportedValue},
        // Bytes that are not UTF-8 would be rewritten as other text, or as nothing.
        {"binary_ill_formed_string",
         oneEntryDictionary(asciiObject("k"), asciiObject("\xFF\xFF"
                                                          "exit")),
         Kind::malformedData},
        {"binary_ill_formed_key", oneEntryDictionary(asciiObject("\xC1Lets"), asciiObject("v")), Kind::malformedData},
        {"binary_ill_formed_top", binaryPlist({asciiObject("a\x80")}), Kind::malformedData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureKind(c.bytes), c.kind);
    }
    // The same lists without the NUL read as usual.
    EXPECT_EQ(PropertyListSerialization::propertyList(oneEntryDictionary(utf16Object("ab"), utf16Object("cd"))),
              PlistValue::dictionary({{"ab", PlistValue::string("cd")}}));
}

TEST(PropertyListSerialization, NeverWritesTextItWouldCutOrGarble) {
    for (const auto& value : {PlistValue::string("a\0b"s), PlistValue::dictionary({{"a\0b"s, PlistValue::integer(1)}}),
                              PlistValue::string("\xFF"
                                                 "exit"),
                              PlistValue::dictionary({{"\xC1x", PlistValue::integer(1)}}),
                              PlistValue::array({PlistValue::string("ok"), PlistValue::string("\xED\xA0\x80")})}) {
        for (const auto format : {PropertyListFormat::xml, PropertyListFormat::binary}) {
            try {
                (void)PropertyListSerialization::data(value, format);
                ADD_FAILURE() << "encoded";
            } catch (const PropertyListException& error) {
                EXPECT_EQ(error.error().kind, PropertyListError::Kind::unsupportedValue);
            }
        }
    }
}

TEST(PropertyListSerialization, KeepsDatesAndIntegersOverTheirWholeRange) {
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const struct {
        const char* name;
        PlistValue value;
        bool wholeSecondsOnly;  // the XML form holds no fraction of a second
    } cases[] = {
        {"date_2100", PlistValue::date(Date::withTimeIntervalSince1970(4102444800)), false},
        {"date_1800", PlistValue::date(Date::withTimeIntervalSince1970(-5364662400)), false},
        {"date_distant_future", PlistValue::date(Date::distantFuture()), false},
        {"date_distant_past", PlistValue::date(Date::distantPast()), false},
        {"date_first_of_year_0", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(-63145526400)), false},
        {"date_last_of_year_9999", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(252423993599)), false},
        {"date_fraction", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(4e9 + 0.125)), true},
        {"uint64_max", PlistValue::unsignedInteger(largest), false},
        {"two_to_the_63", PlistValue::unsignedInteger(std::uint64_t{1} << 63), false},
        {"int64_min", PlistValue::integer(std::numeric_limits<std::int64_t>::min()), false},
        {"minus_one", PlistValue::integer(-1), false},
        {"data", PlistValue::data({0, 0, 255}), false},
        {"nested", PlistValue::array({PlistValue::dictionary({{"u", PlistValue::unsignedInteger(largest)}})}), false},
    };
    for (const auto& c : cases) {
        for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
            SCOPED_TRACE(std::string(c.name) + (format == PropertyListFormat::xml ? " xml" : " binary"));
            if (format == PropertyListFormat::xml && c.wholeSecondsOnly) continue;
            const PlistValue wrapped = PlistValue::dictionary({{"v", c.value}});
            EXPECT_EQ(PropertyListSerialization::propertyList(PropertyListSerialization::data(wrapped, format)),
                      wrapped);
        }
    }
    EXPECT_EQ(PlistValue::unsignedInteger(7), PlistValue::integer(7));
    EXPECT_EQ(
        PropertyListSerialization::propertyList(
            "<plist version=\"1.0\"><array><integer>18446744073709551615</integer><date>2100-01-01T00:00:00Z</date>"
            "</array></plist>"),
        PlistValue::array(
            {PlistValue::unsignedInteger(largest), PlistValue::date(Date::withTimeIntervalSince1970(4102444800))}));
}

TEST(PropertyListSerialization, RefusesDatesTheXMLFormCannotHold) {
    // Year 10000 would read back as 1000, year -1 as 1869, year 33689 as 3368, and beyond about a
    // million years the date would be written empty and read back as 2001-01-01.
    for (const double seconds : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                 1e16, 252423993600.0, -63145526401.0, 1e12, 4e13, 1e15, -1e15}) {
        SCOPED_TRACE(seconds);
        const PlistValue value = PlistValue::date(Date::withTimeIntervalSinceReferenceDate(seconds));
        try {
            (void)PropertyListSerialization::data(value, PropertyListFormat::xml);
            ADD_FAILURE() << "encoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::unsupportedValue);
        }
        // The binary form holds the double as it is.
        const PlistValue back =
            PropertyListSerialization::propertyList(PropertyListSerialization::data(value, PropertyListFormat::binary));
        const double read = back.asDate()->timeIntervalSinceReferenceDate();
        EXPECT_TRUE(read == seconds || (std::isnan(read) && std::isnan(seconds)));
    }
}

TEST(PropertyListSerialization, RefusesHostileNesting) {
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < 5000; ++i) xml += "<array>";
    for (int i = 0; i < 5000; ++i) xml += "</array>";
    xml += "</plist>";
    try {
        (void)PropertyListSerialization::propertyList(xml);
        ADD_FAILURE() << "decoded";
    } catch (const PropertyListException& error) {
        EXPECT_EQ(error.error().kind, PropertyListError::Kind::malformedData);
    }
}

TEST(PropertyListSerialization, MissingFileIsUnreadable) {
    try {
        (void)PropertyListSerialization::read("/nonexistent/vuriz/x.plist");
        ADD_FAILURE() << "read";
    } catch (const PropertyListException& error) {
        EXPECT_EQ(error.error().kind, PropertyListError::Kind::unreadableFile);
    }
}

TEST(PlistValue, BridgesNumbersOnlyWhenExact) {
    using Int = std::optional<std::int64_t>;
    using Bool = std::optional<bool>;
    using Real = std::optional<double>;
    const struct {
        const char* name;
        PlistValue value;
        Bool asBool;
        Int asInteger;
        Real asDouble;
    } cases[] = {
        {"true", PlistValue::boolean(true), true, 1, 1.0},
        {"false", PlistValue::boolean(false), false, 0, 0.0},
        {"one", PlistValue::integer(1), true, 1, 1.0},
        {"zero", PlistValue::integer(0), false, 0, 0.0},
        {"two", PlistValue::integer(2), std::nullopt, 2, 2.0},
        {"negative", PlistValue::integer(-3), std::nullopt, -3, -3.0},
        {"whole_real", PlistValue::real(3.0), std::nullopt, 3, 3.0},
        {"real_one", PlistValue::real(1.0), true, 1, 1.0},
        {"fraction", PlistValue::real(1.5), std::nullopt, std::nullopt, 1.5},
        {"huge_real", PlistValue::real(1e19), std::nullopt, std::nullopt, 1e19},
        {"unsigned_two_to_the_63", PlistValue::unsignedInteger(std::uint64_t{1} << 63), std::nullopt, std::nullopt,
         9223372036854775808.0},
        {"unsigned_max", PlistValue::unsignedInteger(std::numeric_limits<std::uint64_t>::max()), std::nullopt,
         std::nullopt, std::nullopt},
        {"inexact_integer", PlistValue::integer((std::int64_t{1} << 53) + 1), std::nullopt, (std::int64_t{1} << 53) + 1,
         std::nullopt},
        {"string_one", PlistValue::string("1"), std::nullopt, std::nullopt, std::nullopt},
        {"data", PlistValue::data({1}), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.boolValue(), c.asBool);
        EXPECT_EQ(c.value.integerValue(), c.asInteger);
        EXPECT_EQ(c.value.doubleValue(), c.asDouble);
    }
    EXPECT_EQ(PlistValue::string("x").stringValue(), "x");
    EXPECT_EQ(PlistValue::integer(1).stringValue(), std::nullopt);
}

}  // namespace
}  // namespace Foundation
