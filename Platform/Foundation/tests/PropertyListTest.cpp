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
        // The length written as a 16-byte integer, then as a 1-byte one (libplist reads any width).
        {"binary_string_of_16_byte_length",
         oneEntryDictionary(asciiObject("k"), "\x5F\x14"s + std::string(15, '\0') + "\x03" + "a\0b"s),
         Kind::malformedData},
        {"binary_key_of_16_byte_length",
         oneEntryDictionary("\x5F\x14"s + std::string(15, '\0') + "\x03" + "a\0b"s, asciiObject("v")),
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

// Hostile shapes, as an app-group file may hold them (the XML reader's own are in
// XMLPropertyListReaderTest.cpp): each array of a binary list below is one
// object whose references are four bytes wide.
constexpr int kWide = 4;

// Returns an object's marker of `type` (its high four bits) for `count`, with the count following as
// an 8-byte integer object when it does not fit the marker.
std::string marker(unsigned type, std::uint64_t count) {
    if (count < 15) return std::string(1, static_cast<char>((type << 4) | count));
    return std::string(1, static_cast<char>((type << 4) | 0x0F)) + "\x13" + bigEndian(count, 8);
}

std::string wideArray(const std::vector<std::uint64_t>& items) {
    std::string object = marker(0xA, items.size());
    for (const auto item : items) object += bigEndian(item, kWide);
    return object;
}

std::string longAscii(const std::string& text) { return marker(0x5, text.size()) + text; }

// 3.5 MB, the size of the largest legitimate string a defaults file might hold.
constexpr std::size_t kLargeString = 3'500'000;

// A top array referring `references` times to one string (or data) object of `length` bytes.
std::string sharedString(std::size_t length, int references) {
    return binaryPlist({wideArray(std::vector<std::uint64_t>(static_cast<std::size_t>(references), 1u)),
                        longAscii(std::string(length, 'x'))},
                       kWide);
}

std::string sharedData(std::size_t length, int references) {
    return binaryPlist({wideArray(std::vector<std::uint64_t>(static_cast<std::size_t>(references), 1u)),
                        marker(0x4, length) + std::string(length, '\x01')},
                       kWide);
}

// A chain of `links` arrays, each holding the next one twice, then `leaf`: 2^links copies of it.
std::string doublingChainTo(int links, const std::string& leaf) {
    std::vector<std::string> objects;
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(links); ++i) objects.push_back(wideArray({i + 1, i + 1}));
    objects.push_back(leaf);
    return binaryPlist(objects, kWide);
}

// A list whose offset table declares `declared` objects, one byte each: the top array refers
// `references` times to object 1, a `true` that every other entry points to as well.
std::string manyDeclaredObjects(std::size_t declared, std::size_t references) {
    std::string bytes = "bplist00\x09";
    bytes += marker(0xA, references) + std::string(references, '\x01');
    const std::size_t tableOffset = bytes.size();
    bytes += '\x09';                             // object 0, the top array, follows the `true`
    bytes += std::string(declared - 1, '\x08');  // the rest are the `true` at offset 8
    std::string trailer(6, '\0');
    trailer += "\x01\x01"s;
    return bytes + trailer + bigEndian(declared, 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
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

TEST(PropertyListSerialization, RefusesHostileShapes) {
    const std::string deep = "property list nested too deeply";
    const std::string large = "property list holds too many values";
    const std::string cyclic = "property list holds a container inside itself";
    const std::string bytes = "property list builds too many bytes";
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        // libplist parsed and freed by recursion: this overflowed the stack.
        {"binary_nested_100000", nestedBinaryArrays(100'000, "\xA0"), deep},
        // A shared object builds again at every reference: 2^23−1, 2^61−1 and 2^17−1 values.
        {"binary_doubling_chain_22", doublingBinaryChain(22), large},
        {"binary_doubling_chain_60", doublingBinaryChain(60), large},
        {"binary_doubling_chain_16", doublingBinaryChain(16), large},
        {"xml_100001_values", xmlPlist("<array>" + repeated("<true/>", 100'000) + "</array>"), large},
        // A dictionary's first value is built even when its second entry does not fit.
        {"binary_doubling_chain_22_behind_a_dictionary", chainBehindDictionary(22, 2), large},
        {"binary_nested_100000_behind_a_dictionary", chainBehindDictionary(100'000, 1), deep},
        // A shared string or data object builds its bytes at every reference: a 3.5 MB string 100
        // times, and 3,500 bytes behind 15 doubling links (2^15 copies, within the values bound).
        {"binary_string_of_3_5_MB_shared_100_times", sharedString(kLargeString, 100), bytes},
        {"binary_data_of_3_5_MB_shared_100_times", sharedData(kLargeString, 100), bytes},
        {"binary_3500_bytes_behind_15_doubling_links", doublingChainTo(15, longAscii(std::string(3'500, 'x'))), bytes},
        // 4 MB declaring 4.15 million objects, the top array referring 150,000 times to one of them.
        {"binary_4_MB_declaring_4_15_million_objects", manyDeclaredObjects(4'150'000, 150'000), large},
        // libplist refuses these too, after the walk has met them.
        {"binary_array_in_itself", binaryPlist({"\xA1\x00"s}), cyclic},
        {"binary_array_in_its_item", binaryPlist({"\xA1\x01"s, "\xA2\x02\x00"s, "\x09"s}), cyclic},
        {"binary_dictionary_in_itself", binaryPlist({"\xD1\x01\x00"s, asciiObject("k")}), cyclic},
        // One level past the deepest list that reads.
        {"binary_value_at_depth_257", nestedBinaryArrays(257, "\x09"), deep},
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
        {"binary_shared_object_65535_values", doublingBinaryChain(15)},
        // Declared objects cost nothing until they are referred to.
        {"binary_4_MB_declaring_4_15_million_objects", manyDeclaredObjects(4'150'000, 10)},
        // Bytes built up to the bound: 8 MiB, twice 4 MiB.
        {"binary_4_MiB_shared_twice", sharedString(4 * 1024 * 1024, 2)},
        {"xml_100000_values", xmlPlist("<array>" + repeated("<true/>", 99'999) + "</array>")},
        {"xml_comment_and_doctype",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- <!ENTITY x \"</array>\"> --> ]><plist><!-- <array> -->"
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

TEST(PropertyListSerialization, ReadsEachBinaryObjectAsWritten) {
    const std::string lead = "\xD8\x3D"s;  // U+1F600 is D83D DE00
    const std::string trail = "\xDE\x00"s;
    const struct {
        const char* name;
        std::string object;
        PlistValue value;
    } cases[] = {
        {"false", "\x08"s, PlistValue::boolean(false)},
        {"true", "\x09"s, PlistValue::boolean(true)},
        {"integer_of_1_byte", "\x10\xFF"s, PlistValue::integer(255)},
        {"integer_of_2_bytes", "\x11\x01\x00"s, PlistValue::integer(256)},
        {"integer_of_4_bytes", "\x12\xFF\xFF\xFF\xFF"s, PlistValue::integer(4294967295)},
        {"integer_of_8_bytes_is_signed", "\x13"s + std::string(8, '\xFF'), PlistValue::integer(-1)},
        {"integer_of_16_bytes_is_unsigned", "\x14"s + std::string(8, '\0') + std::string(8, '\xFF'),
         PlistValue::unsignedInteger(std::numeric_limits<std::uint64_t>::max())},
        {"integer_of_16_bytes_reads_its_last_8", "\x14\x01"s + std::string(14, '\0') + "\x05", PlistValue::integer(5)},
        {"real_of_4_bytes", "\x22\x3F\xC0\x00\x00"s, PlistValue::real(1.5)},
        {"real_of_8_bytes", "\x23\x40\x04\x00\x00\x00\x00\x00\x00"s, PlistValue::real(2.5)},
        {"date", "\x33\x40\xF5\x18\x00\x00\x00\x00\x00"s,
         PlistValue::date(Date::withTimeIntervalSinceReferenceDate(86400))},
        {"data", "\x43\x00\x01\xFF"s, PlistValue::data({0, 1, 255})},
        {"ascii_text", asciiObject("abc"), PlistValue::string("abc")},
        {"utf8_bytes_in_an_ascii_string", asciiObject("\xC3\xA4"), PlistValue::string("\xC3\xA4")},
        {"utf16_text", "\x63\x00\x61\x00\xE4\x4E\x00"s, PlistValue::string("a\xC3\xA4\xE4\xB8\x80")},
        {"utf16_pair", "\x62"s + lead + trail, PlistValue::string("\xF0\x9F\x98\x80")},
        // Unpaired surrogates are dropped; a lead one waits for its trail past other characters.
        {"utf16_lead_waits", "\x63"s + lead + "\x00\x61"s + trail, PlistValue::string("a\xF0\x9F\x98\x80")},
        {"utf16_two_leads", "\x63"s + lead + lead + "\x00\x62"s, PlistValue::string("b")},
        {"utf16_lone_trail", "\x62"s + trail + "\x00\x63"s, PlistValue::string("c")},
        {"long_string", longAscii(std::string(20, 'z')), PlistValue::string(std::string(20, 'z'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropertyListSerialization::propertyList(binaryPlist({c.object})), c.value);
    }
    // Sets read as arrays; offsets and references of any width, of which the last 8 bytes count.
    for (const int width : {1, 2, 3, 5, 8, 9, 16}) {
        SCOPED_TRACE(width);
        const std::string references = bigEndian(1, width) + bigEndian(2, width);
        for (const char type : {'\xA2', '\xC2'}) {
            EXPECT_EQ(
                PropertyListSerialization::propertyList(binaryPlist({type + references, "\x09"s, "\x08"s}, width)),
                PlistValue::array({PlistValue::boolean(true), PlistValue::boolean(false)}));
        }
        EXPECT_EQ(PropertyListSerialization::propertyList(
                      binaryPlist({"\xD1"s + references, asciiObject("k"), "\x09"s}, width)),
                  PlistValue::dictionary({{"k", PlistValue::boolean(true)}}));
    }
    // A key given twice keeps its last value.
    EXPECT_EQ(PropertyListSerialization::propertyList(
                  binaryPlist({"\xD2\x01\x01\x02\x03"s, asciiObject("k"), "\x08"s, "\x09"s})),
              PlistValue::dictionary({{"k", PlistValue::boolean(true)}}));
}

TEST(PropertyListSerialization, RefusesMalformedBinaryObjects) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"null", binaryPlist({"\x00"s})},
        {"fill", binaryPlist({"\x0F"s})},
        {"integer_of_32_bytes", binaryPlist({"\x15"s + std::string(32, '\0')})},
        {"real_of_2_bytes", binaryPlist({"\x21\x00\x00"s})},
        {"date_of_4_bytes", binaryPlist({"\x32\x00\x00\x00\x00"s})},
        {"empty_utf16_string", binaryPlist({"\x60"s})},
        {"utf8_string", binaryPlist({"\x71\x61"s})},
        {"unknown_type", binaryPlist({"\x90"s})},
        {"uid_past_32_bits", binaryPlist({"\x84\x01\x00\x00\x00\x00"s})},
        {"string_past_the_offset_table", binaryPlist({"\x55\x61"s})},
        {"count_that_is_no_integer", binaryPlist({"\x5F\x20\x01"s})},
        {"count_past_the_offset_table", binaryPlist({"\x5F\x13\x01"s})},
        {"array_past_the_offset_table", binaryPlist({"\xA3\x00"s})},
        {"reference_to_no_object", binaryPlist({"\xA1\x07"s})},
        {"dictionary_value_missing", binaryPlist({"\xD1\x01"s, asciiObject("k")})},
        {"key_that_is_no_string", binaryPlist({"\xD1\x01\x01"s, "\x10\x01"s})},
        {"key_that_is_an_array", binaryPlist({"\xD1\x01\x02"s, "\xA0"s, "\x09"s})},
        {"object_past_the_objects", "bplist00\x09\x20"s + std::string(6, '\0') + "\x01\x01"s + bigEndian(1, 8) +
                                        bigEndian(0, 8) + bigEndian(9, 8)},
        {"no_objects", "bplist00\x09\x08"s + std::string(6, '\0') + "\x01\x01"s + bigEndian(0, 8) + bigEndian(0, 8) +
                           bigEndian(9, 8)},
        {"top_past_the_objects", "bplist00\x09\x08"s + std::string(6, '\0') + "\x01\x01"s + bigEndian(1, 8) +
                                     bigEndian(1, 8) + bigEndian(9, 8)},
        {"offset_table_in_the_magic", "bplist00\x09\x08"s + std::string(6, '\0') + "\x01\x01"s + bigEndian(1, 8) +
                                          bigEndian(0, 8) + bigEndian(7, 8)},
        {"offset_table_past_the_trailer", "bplist00\x09\x08"s + std::string(6, '\0') + "\x01\x01"s + bigEndian(1, 8) +
                                              bigEndian(0, 8) + bigEndian(10, 8)},
        {"offsets_of_no_width", "bplist00\x09\x08"s + std::string(6, '\0') + "\x00\x01"s + bigEndian(1, 8) +
                                    bigEndian(0, 8) + bigEndian(9, 8)},
        {"offset_table_longer_than_its_room", "bplist00\x09\x08"s + std::string(6, '\0') + "\x01\x01"s +
                                                  bigEndian(2, 8) + bigEndian(0, 8) + bigEndian(9, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureKind(c.bytes), PropertyListError::Kind::malformedData);
    }
}

TEST(PropertyListSerialization, ReadsLegitimateListsAsBefore) {
    // The demo's defaults file.
    const PlistValue demo = PropertyListSerialization::read(VURIZ_DEMO_DEFAULTS);
    ASSERT_TRUE(demo.isDictionary());
    EXPECT_EQ(demo.dictionaryValue("cachedLastSignedInUserIdDefaultsKey")->stringValue(), "learner-2041");
    EXPECT_EQ(demo.dictionaryValue("didMigrateCachedUserIDToAppGroupKey")->boolValue(), true);
    EXPECT_EQ(demo.dictionaryValue("lastResolvedMarketKey")->stringValue(), "global");
    ASSERT_NE(demo.dictionaryValue("widget-streak-data"), nullptr);
    EXPECT_TRUE(demo.dictionaryValue("widget-streak-data")->isData());

    // Beside it, a 3.5 MB string referred to once, and 2 million CJK characters (4 MB of UTF-16, 6 MB
    // of UTF-8), as libplist writes them.
    PlistValue::Dictionary entries = *demo.asDictionary();
    entries.insert_or_assign("notes", PlistValue::string(std::string(kLargeString, 'n')));
    const PlistValue withNotes = PlistValue::dictionary(entries);
    std::string cjk;
    for (int i = 0; i < 2'000'000; ++i) cjk += "\xE4\xB8\x80";
    const PlistValue withText = PlistValue::dictionary({{"text", PlistValue::string(cjk)}});
    for (const auto& value : {withNotes, withText}) {
        for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
            SCOPED_TRACE(format == PropertyListFormat::xml ? "xml" : "binary");
            EXPECT_EQ(PropertyListSerialization::propertyList(PropertyListSerialization::data(value, format)), value);
        }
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

// A value is 16 bytes whatever it holds: its payload lives behind it, copied with it, and a value
// moved from reads as an empty one of its kind.
TEST(PlistValue, CarriesItsPayloadBehindIt) {
    static_assert(sizeof(PlistValue) == 16);
    const PlistValue list = PlistValue::array({PlistValue::string(std::string(40, 'x')), PlistValue::data({1})});
    PlistValue copy = list;
    EXPECT_EQ(copy, list);
    EXPECT_NE(copy.asArray(), list.asArray());
    const PlistValue moved = std::move(copy);
    EXPECT_EQ(moved, list);
    ASSERT_TRUE(copy.isArray());  // NOLINT(bugprone-use-after-move): what a moved-from value reads as
    EXPECT_TRUE(copy.asArray()->empty());
    EXPECT_EQ(PlistValue::dictionary({}), PlistValue::dictionary({}));
    EXPECT_NE(PlistValue::string(""), PlistValue::data({}));
    EXPECT_EQ(moved.visit([](const auto& payload) {
        return std::is_same_v<std::decay_t<decltype(payload)>, PlistValue::Array>;
    }),
              true);
}

}  // namespace
}  // namespace Foundation
