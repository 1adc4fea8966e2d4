#include "Foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {
namespace {

using namespace std::string_literals;

// Returns `value` as `width` big-endian bytes.
std::string bigEndian(std::uint64_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return out;
}

// Returns a binary property list of `objects` (each a marker byte and payload; object 0 is the top),
// its references and offsets `width` bytes wide.
std::string binaryPlist(const std::vector<std::string>& objects, int width = 1, std::size_t top = 0) {
    std::string bytes = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += bigEndian(bytes.size(), width);
        bytes += object;
    }
    const std::size_t tableOffset = bytes.size();
    bytes += offsets;
    std::string trailer(6, '\0');
    trailer += static_cast<char>(width);
    trailer += static_cast<char>(width);
    return bytes + trailer + bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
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

// Hostile shapes, as an app-group file may hold them: each array of a binary list below is one
// object whose references are four bytes wide.
constexpr int kWide = 4;

std::string wideArray(const std::vector<std::uint64_t>& items) {
    std::string object(1, static_cast<char>(0xA0 + items.size()));
    for (const auto item : items) object += bigEndian(item, kWide);
    return object;
}

// Arrays nested `levels` deep, the innermost one holding `innermost`.
std::string nestedBinaryArrays(int levels, const std::string& innermost) {
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i) objects.push_back(wideArray({static_cast<std::uint64_t>(i + 1)}));
    objects.push_back(innermost);
    return binaryPlist(objects, kWide);
}

// A chain of `links` arrays, each holding the next one twice, then `true`: 2^(links+1)−1 values
// once every reference is followed, from a few bytes a link.
std::string doublingBinaryChain(int links) {
    std::vector<std::string> objects;
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(links); ++i) objects.push_back(wideArray({i + 1, i + 1}));
    objects.push_back("\x09");
    return binaryPlist(objects, kWide);
}

// A top dictionary of two entries written last, so that only its two keys and its first value fit
// before the offset table: libplist builds that value, a chain of `links` arrays each holding the
// next `copies` times and then `true`, before it finds the second entry out of bounds.
std::string chainBehindDictionary(int links, int copies) {
    std::vector<std::string> objects = {asciiObject("a"), asciiObject("b")};
    for (int i = 0; i < links; ++i) {
        objects.push_back(wideArray(std::vector<std::uint64_t>(static_cast<std::size_t>(copies), 3u + i)));
    }
    objects.push_back("\x09");
    objects.push_back("\xD2" + bigEndian(0, kWide) + bigEndian(1, kWide) + bigEndian(2, kWide));
    return binaryPlist(objects, kWide, objects.size() - 1);
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string xmlPlist(const std::string& body) { return "<plist version=\"1.0\">" + body + "</plist>"; }

std::string nestedXMLArrays(int levels, const std::string& innermost) {
    return xmlPlist(repeated("<array>", levels) + innermost + repeated("</array>", levels));
}

TEST(PropertyListSerialization, RefusesHostileShapesBeforeParsing) {
    const std::string deep = "property list nested too deeply";
    const std::string large = "property list holds too many values";
    const std::string cyclic = "property list holds a container inside itself";
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        // libplist parses and frees by recursion: these overflowed the stack.
        {"binary_nested_100000", nestedBinaryArrays(100'000, "\xA0"), deep},
        {"xml_nested_300000", nestedXMLArrays(300'000, ""), deep},
        // Closing tags libplist does not see as such: in a comment, and in a processing instruction's
        // or an attribute's quoted text.
        {"xml_closing_tags_in_comments", xmlPlist(repeated("<array><!--</array>-->", 300'000)), deep},
        {"xml_closing_tags_in_instructions", xmlPlist(repeated("<array><?x \"?></array>\"?>", 300'000)), deep},
        {"xml_closing_tags_in_attributes", xmlPlist(repeated("<array a=\"</array>\">", 300'000)), deep},
        // libplist builds a shared object again at every reference: 2^23−1, 2^61−1 and 2^17−1 values.
        {"binary_doubling_chain_22", doublingBinaryChain(22), large},
        {"binary_doubling_chain_60", doublingBinaryChain(60), large},
        {"binary_doubling_chain_16", doublingBinaryChain(16), large},
        {"xml_100001_values", xmlPlist("<array>" + repeated("<true/>", 100'000) + "</array>"), large},
        // A dictionary's first value is built even when its second entry does not fit.
        {"binary_doubling_chain_22_behind_a_dictionary", chainBehindDictionary(22, 2), large},
        {"binary_nested_100000_behind_a_dictionary", chainBehindDictionary(100'000, 1), deep},
        // Closing tags inside values libplist reads as text: a boolean's own closing tag, and markup
        // in character data after text or a comment.
        {"xml_boolean_closing_tags", xmlPlist(repeated("<array><true></true>", 1'000)), deep},
        {"xml_comments_in_strings", xmlPlist(repeated("<array><string>a<!-- x -->b</string>", 1'000)), deep},
        {"xml_character_data_after_text", xmlPlist(repeated("<array><string> <![CDATA[</array>]]></string>", 1'000)),
         deep},
        // libplist refuses these too, after the walk has met them.
        {"binary_array_in_itself", binaryPlist({"\xA1\x00"s}), cyclic},
        {"binary_array_in_its_item", binaryPlist({"\xA1\x01"s, "\xA2\x02\x00"s, "\x09"s}), cyclic},
        {"binary_dictionary_in_itself", binaryPlist({"\xD1\x01\x00"s, asciiObject("k")}), cyclic},
        // One level past the deepest list that reads.
        {"binary_value_at_depth_257", nestedBinaryArrays(257, "\x09"), deep},
        {"xml_value_at_depth_257", nestedXMLArrays(257, "<true/>"), deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)PropertyListSerialization::propertyList(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::malformedData);
            EXPECT_EQ(error.error().message, c.message);
        }
    }
}

TEST(PropertyListSerialization, ReadsListsAtTheBounds) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary_value_at_depth_256", nestedBinaryArrays(256, "\x09")},
        {"xml_value_at_depth_256", nestedXMLArrays(256, "<true/>")},
        {"binary_shared_object_65535_values", doublingBinaryChain(15)},
        {"xml_100000_values", xmlPlist("<array>" + repeated("<true/>", 99'999) + "</array>")},
        {"xml_comment_and_doctype",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY x \"</array>\"> ]><plist><!-- <array> -->"
         "<array><string><![CDATA[<array><array>]]></string></array></plist>"},
        // Markup in a string's character data, after a line break, a comment or other text.
        {"xml_markup_in_character_data_after_text",
         xmlPlist("<dict><key>note</key><string>\n<![CDATA[" + repeated("<array>", 300) +
                  "]]></string><key>more</key><string>a<!-- <array> --><![CDATA[<dict>]]>b<!----></string>"
                  "<key>flag</key><true> </true></dict>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW((void)PropertyListSerialization::propertyList(c.bytes));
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
