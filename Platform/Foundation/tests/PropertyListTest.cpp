#include "Foundation/PropertyList.h"

#include "plist/PlistReader.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {
namespace {

using namespace std::string_literals;

// Returns the binary list `bytes` as libplist reads it and writes it again.
std::string libplistRewrite(const std::string& bytes) {
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    if (!node) return {};
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &out, &length);
    plist_free(node);
    std::string rewritten(out, length);
    std::free(out);
    return rewritten;
}

// Returns `value` as `width` big-endian bytes.
std::string bigEndian(std::uint64_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return out;
}

// Returns a binary list of `objects` (each a marker byte and payload) whose offsets are
// `offsetWidth` bytes wide and whose references are `referenceWidth` bytes wide, as writers size them
// (each as narrow as the file and the object count allow), with object `top` at its top.
std::string binaryPlistSized(const std::vector<std::string>& objects, int offsetWidth, int referenceWidth,
                             std::size_t top = 0) {
    std::string bytes = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += bigEndian(bytes.size(), offsetWidth);
        bytes += object;
    }
    const std::size_t tableOffset = bytes.size();
    bytes += offsets;
    std::string trailer(6, '\0');
    trailer += static_cast<char>(offsetWidth);
    trailer += static_cast<char>(referenceWidth);
    return bytes + trailer + bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
}

// Returns a binary property list of `objects` (object 0 is the top, unless `top` says otherwise), its
// references and offsets `width` bytes wide.
std::string binaryPlist(const std::vector<std::string>& objects, int width = 1, std::size_t top = 0) {
    return binaryPlistSized(objects, width, width, top);
}

std::string asciiObject(const std::string& text) { return static_cast<char>(0x50 + text.size()) + text; }

std::string utf16Object(const std::string& ascii) {
    std::string units;
    for (const char c : ascii) units += "\0"s + c;
    return static_cast<char>(0x60 + ascii.size()) + units;
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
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

// A NUL is text the binary form holds, as plistlib, libplist and the platform's writer store it: a
// string or key holding one reads whole, in either of the form's encodings and at any length.
TEST(PropertyListSerialization, ReadsANulInBinaryText) {
    const struct {
        const char* name;
        std::string bytes;
        PlistValue value;
    } cases[] = {
        {"ascii_string", oneEntryDictionary(asciiObject("k"), asciiObject("a\0b"s)),
         PlistValue::dictionary({{"k", PlistValue::string("a\0b"s)}})},
        {"utf16_string", oneEntryDictionary(asciiObject("k"), utf16Object("a\0b"s)),
         PlistValue::dictionary({{"k", PlistValue::string("a\0b"s)}})},
        {"ascii_key", oneEntryDictionary(asciiObject("a\0b"s), asciiObject("v")),
         PlistValue::dictionary({{"a\0b"s, PlistValue::string("v")}})},
        {"utf16_key", oneEntryDictionary(utf16Object("a\0b"s), asciiObject("v")),
         PlistValue::dictionary({{"a\0b"s, PlistValue::string("v")}})},
        {"only_a_nul", oneEntryDictionary(asciiObject("k"), asciiObject("\0"s)),
         PlistValue::dictionary({{"k", PlistValue::string("\0"s)}})},
        // Sixteen units, its count after the marker: fifteen U+7878, then a NUL.
        {"long_utf16_string", oneEntryDictionary(asciiObject("k"), "\x6F\x10\x10"s + std::string(30, 'x') + "\0\0"s),
         PlistValue::dictionary({{"k", PlistValue::string(repeated("\xE7\xA1\xB8", 15) + "\0"s)}})},
        // The length written as a 16-byte integer, then as a 1-byte one (libplist reads any width).
        {"string_of_16_byte_length",
         oneEntryDictionary(asciiObject("k"), "\x5F\x14"s + std::string(15, '\0') + "\x03" + "a\0b"s),
         PlistValue::dictionary({{"k", PlistValue::string("a\0b"s)}})},
        {"key_of_16_byte_length",
         oneEntryDictionary("\x5F\x14"s + std::string(15, '\0') + "\x03" + "a\0b"s, asciiObject("v")),
         PlistValue::dictionary({{"a\0b"s, PlistValue::string("v")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropertyListSerialization::propertyList(c.bytes), c.value);
    }
}

// Text no string holds is a value the reader does not hold: the list is refused, never cut or
// garbled, and never taken for one that is no list at all. XML cannot hold a NUL.
TEST(PropertyListSerialization, RefusesTextNoStringHoldsWithoutAborting) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"xml_string", "<plist version=\"1.0\"><dict><key>k</key><string>a\0b</string></dict></plist>"s},
        {"xml_key", "<plist version=\"1.0\"><dict><key>a\0b</key><string>v</string></dict></plist>"s},
        {"binary_uid_value", oneEntryDictionary(asciiObject("k"), "\x80\x01"s)},
        {"binary_uid_in_array", binaryPlist({"\xA1\x01"s, "\x80\x01"s})},
        // Bytes that are not UTF-8 would be rewritten as other text, or as nothing.
        {"binary_ill_formed_string", oneEntryDictionary(asciiObject("k"), asciiObject("\xFF\xFF"
                                                                                      "exit"))},
        {"binary_ill_formed_key", oneEntryDictionary(asciiObject("\xC1Lets"), asciiObject("v"))},
        {"binary_ill_formed_top", binaryPlist({asciiObject("a\x80")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureKind(c.bytes), PropertyListError::Kind::unsupportedValue);
    }
    // The same lists without the NUL read as usual; a UTF-8 marker is no object of the form.
    EXPECT_EQ(PropertyListSerialization::propertyList(oneEntryDictionary(utf16Object("ab"), utf16Object("cd"))),
              PlistValue::dictionary({{"ab", PlistValue::string("cd")}}));
    EXPECT_EQ(failureKind(oneEntryDictionary(asciiObject("k"),
                                             "\x73"
                                             "a\0b"s)),
              PropertyListError::Kind::malformedData);
}

TEST(PropertyListSerialization, NeverWritesTextItWouldCutOrGarble) {
    for (const auto& value : {PlistValue::string("\xFF"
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

// The binary form keeps a NUL in a string or key, as read; the XML form cannot hold one and is
// refused, saying so, rather than cut at it (as libplist would) or written as no XML.
TEST(PropertyListSerialization, KeepsANulInTheBinaryFormAndRefusesItInXML) {
    const struct {
        const char* name;
        PlistValue value;
        const char* refusal;
    } cases[] = {
        {"string", PlistValue::dictionary({{"k", PlistValue::string("a\0b"s)}}),
         "the XML form cannot hold a NUL character in a string"},
        {"key", PlistValue::dictionary({{"a\0b"s, PlistValue::integer(1)}}),
         "the XML form cannot hold a NUL character in a key"},
        {"non_ascii_string", PlistValue::array({PlistValue::string("\xE6\x97\xA5\0\xE6\x9C\xAC"s)}),
         "the XML form cannot hold a NUL character in a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = PropertyListSerialization::data(c.value, PropertyListFormat::binary);
        EXPECT_EQ(PropertyListSerialization::propertyList(bytes), c.value);
        try {
            (void)PropertyListSerialization::data(c.value, PropertyListFormat::xml);
            ADD_FAILURE() << "encoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::unsupportedValue);
            EXPECT_EQ(error.error().message, c.refusal);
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

constexpr std::string_view kTooDeep = "property list nested deeper than 256 levels";
constexpr std::string_view kTooLarge = "property list needs more than 96 MiB of memory to read";

// Hostile shapes are refused for the limits: the list is left as it is, never taken for one that
// is no list at all.
TEST(PropertyListSerialization, RefusesHostileShapesForTheLimits) {
    const struct {
        const char* name;
        std::string bytes;
        std::string_view message;
    } cases[] = {
        // libplist parsed and freed by recursion: this overflowed the stack.
        {"binary_nested_100000", nestedBinaryArrays(100'000, "\xA0"), kTooDeep},
        {"binary_nested_100000_behind_a_dictionary", chainBehindDictionary(100'000, 1), kTooDeep},
        // A shared string or data object builds its bytes at every reference: a 3.5 MB string 100
        // and 1,000 times, and 3,500 bytes behind 15 doubling links (2^15 copies, 114 MiB).
        {"binary_string_of_3_5_MB_shared_100_times", sharedString(kLargeString, 100), kTooLarge},
        {"binary_string_of_3_5_MB_shared_1000_times", sharedString(kLargeString, 1000), kTooLarge},
        {"binary_data_of_3_5_MB_shared_100_times", sharedData(kLargeString, 100), kTooLarge},
        {"binary_3500_bytes_behind_15_doubling_links", doublingChainTo(15, longAscii(std::string(3'500, 'x'))),
         kTooLarge},
        // One level past the deepest list that reads.
        {"binary_value_at_depth_257", nestedBinaryArrays(257, "\x09"), kTooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)PropertyListSerialization::propertyList(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::limitExceeded);
            EXPECT_EQ(error.error().message, c.message);
        }
    }
}

// A shared object builds again at every reference, and counts again: chains of arrays each holding
// the next twice (2^23−1 and 2^61−1 values from a few bytes a link) are refused before anything is
// built, what each shared container costs being worked out once.
TEST(PropertyListSerialization, RefusesSharedObjectsThatMultiplyPastTheBound) {
    const PropertyListReadLimits limits = PropertyListSerialization::readLimits;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary_doubling_chain_22", doublingBinaryChain(22)},
        {"binary_doubling_chain_60", doublingBinaryChain(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)detail::readBinaryPropertyList(c.bytes, limits);
            ADD_FAILURE() << "decoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::limitExceeded);
            EXPECT_EQ(error.error().message, kTooLarge);
        }
    }
    // What a list's tree costs is known before anything is built, its structure checked on the way:
    // a dictionary whose second entry does not fit is no list, however much its first value would
    // build (libplist builds it before it finds out).
    try {
        (void)detail::readBinaryPropertyList(chainBehindDictionary(22, 2), limits);
        ADD_FAILURE() << "decoded";
    } catch (const PropertyListException& error) {
        EXPECT_EQ(error.error().kind, PropertyListError::Kind::malformedData);
    }
    // 2^15 copies of `true` and the 2^15 − 1 arrays holding them, each array two blocks: its vector
    // (24 bytes, 32 with the allocator's header) and its two values (32 bytes, 48): 2.5 MiB.
    std::uint64_t charged = 0;
    (void)detail::readBinaryPropertyList(doublingBinaryChain(15), PropertyListSerialization::readLimits, &charged);
    EXPECT_EQ(charged, ((std::uint64_t{1} << 15) - 1) * (32 + 48));
}

// A container inside itself is no value a tree holds; libplist refuses it, Python's plistlib reads
// it as a cycle. The list is left as it is.
TEST(PropertyListSerialization, RefusesAContainerInsideItself) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary_array_in_itself", binaryPlist({"\xA1\x00"s})},
        {"binary_array_in_its_item", binaryPlist({"\xA1\x01"s, "\xA2\x02\x00"s, "\x09"s})},
        {"binary_dictionary_in_itself", binaryPlist({"\xD1\x01\x00"s, asciiObject("k")})},
        // In a value a later entry's key supersedes, which is walked though not kept.
        {"binary_dropped_value_is_its_dictionary", binaryPlist({"\xD2\x01\x01\x00\x02"s, asciiObject("k"), "\x09"s})},
        {"binary_dropped_value_holds_its_dictionary",
         binaryPlist({"\xD2\x01\x01\x02\x03"s, asciiObject("k"), "\xA1\x00"s, "\x09"s})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)PropertyListSerialization::propertyList(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::unsupportedValue);
            EXPECT_EQ(error.error().message, "property list holds a container inside itself");
        }
    }
}

// A dictionary whose key is given again keeps the last value, as plistlib and libplist read it;
// only what it keeps is built and charged, so a list of many entries under one key (a few bytes
// each) reads within a bound its entries together would pass.
TEST(PropertyListSerialization, KeepsTheLastValueOfARepeatedKeyAndChargesOnlyIt) {
    const std::string trues = "\xAF\x10\x64"s + std::string(100, '\x02');  // 100 references to object 2
    const struct {
        const char* name;
        std::string bytes;
        PlistValue value;
    } cases[] = {
        {"one_key_in_200_entries",
         binaryPlistSized(
             {"\xDF\x10\xC8"s + std::string(200, '\x01') + std::string(200, '\x02'), asciiObject("k"), "\x09"s}, 2, 1),
         PlistValue::dictionary({{"k", PlistValue::boolean(true)}})},
        {"later_value_kept",
         binaryPlist({"\xD3\x01\x02\x01\x03\x04\x05"s, asciiObject("a"), asciiObject("b"), "\x10\x01"s, "\x10\x02"s,
                      "\x10\x03"s}),
         PlistValue::dictionary({{"a", PlistValue::integer(3)}, {"b", PlistValue::integer(2)}})},
        {"one_text_in_both_encodings",
         binaryPlist({"\xD2\x01\x02\x03\x04"s, asciiObject("key"), utf16Object("key"), "\x10\x01"s, "\x10\x02"s}),
         PlistValue::dictionary({{"key", PlistValue::integer(2)}})},
        {"dropped_value_past_the_bound", binaryPlist({"\xD2\x01\x01\x03\x02"s, asciiObject("k"), "\x09"s, trues}),
         PlistValue::dictionary({{"k", PlistValue::boolean(true)}})},
        {"repeated_in_a_shared_dictionary",
         binaryPlist(
             {"\xA3\x01\x01\x01"s, "\xD3\x02\x02\x02\x03\x04\x05"s, asciiObject("k"), trues, trues, "\x10\x07"s}),
         PlistValue::array(PlistValue::Array(3, PlistValue::dictionary({{"k", PlistValue::integer(7)}})))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t kept = detail::readingOf(c.value, PropertyListFormat::binary).cost;
        const PropertyListReadLimits limits{.maximumDepth = 4, .maximumBytesAllocated = kept};
        std::uint64_t charged = 0;
        EXPECT_EQ(detail::readBinaryPropertyList(c.bytes, limits, &charged), c.value);
        EXPECT_EQ(charged, kept);
        EXPECT_EQ(PropertyListSerialization::propertyList(c.bytes), c.value);
    }
}

// `dictionaries` dictionaries of `entries` entries each, every key and value the string "k", in a
// top array. Laid out apart, as writers lay them out; or overlapping, each starting four bytes after
// the one before, inside its references (which then refer to objects 0xDF11 and `entries`, both
// "k"): a few hundred kilobytes whose dictionaries a reader walks a billion times over.
std::string dictionariesUnderOneKey(std::size_t dictionaries, std::size_t entries, bool overlapping) {
    constexpr std::uint64_t kMarker = 0xDF11;  // a dictionary's marker and its count's, read as a reference
    const std::string head = "\xDF\x11"s + bigEndian(entries, 2);
    std::string top = "\xAF\x11"s + bigEndian(dictionaries, 2);
    for (std::size_t i = 0; i < dictionaries; ++i) top += bigEndian(1 + i, 2);
    std::string bytes = "bplist00" + top + asciiObject("k");
    const std::uint64_t text = bytes.size() - 2;
    std::vector<std::uint64_t> offsets{8};
    if (overlapping) {
        for (std::size_t i = 0; i < dictionaries; ++i) offsets.push_back(bytes.size() + 4 * i);
        bytes += repeated(head, dictionaries + entries);
        offsets.resize(kMarker + 1, text);
    } else {
        const std::string dictionary = head + repeated(bigEndian(dictionaries + 1, 2), 2 * entries);
        for (std::size_t i = 0; i < dictionaries; ++i) {
            offsets.push_back(bytes.size());
            bytes += dictionary;
        }
        offsets.push_back(text);
    }
    const std::size_t table = bytes.size();
    for (const std::uint64_t offset : offsets) bytes += bigEndian(offset, 3);
    return bytes + std::string(6, '\0') + "\x03\x02"s + bigEndian(offsets.size(), 8) + bigEndian(0, 8) +
           bigEndian(table, 8);
}

// The references a reader walks without building what they refer to (entries a later key
// supersedes) are bounded by the list's bytes and the memory bound: dictionaries that overlap in
// the bytes, each walked whole, are refused at once, where the same entries laid out apart read.
TEST(PropertyListSerialization, RefusesDictionariesOverlappingInTheirBytesThatItWouldWalkWithoutEnd) {
    const PropertyListReadLimits limits{.maximumBytesAllocated = 1024 * 1024};
    const PlistValue kept =
        PlistValue::array(PlistValue::Array(300, PlistValue::dictionary({{"k", PlistValue::string("k")}})));
    EXPECT_EQ(detail::readBinaryPropertyList(dictionariesUnderOneKey(300, 400, false), limits), kept);
    try {
        (void)detail::readBinaryPropertyList(dictionariesUnderOneKey(300, 400, true), limits);
        ADD_FAILURE() << "read";
    } catch (const PropertyListException& error) {
        EXPECT_EQ(error.error().kind, PropertyListError::Kind::limitExceeded);
    }
}

TEST(PropertyListSerialization, ReadsListsAtTheBounds) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary_value_at_depth_256", nestedBinaryArrays(256, "\x09")},
        {"binary_shared_object_2_to_the_17_values", doublingBinaryChain(16)},
        // Declared objects cost nothing until they are referred to.
        {"binary_4_MB_declaring_4_15_million_objects", manyDeclaredObjects(4'150'000, 150'000)},
        // A shared string within the bound: 4 MiB twice, 3,500 bytes behind 14 doubling links.
        {"binary_4_MiB_shared_twice", sharedString(4 * 1024 * 1024, 2)},
        {"binary_3500_bytes_behind_14_doubling_links", doublingChainTo(14, longAscii(std::string(3'500, 'x')))},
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

// A top array holding object 1 + i % `distinct` at place i, `count` places, its references
// `referenceWidth` bytes wide; the objects follow it.
std::string arrayOf(std::size_t count, const std::vector<std::string>& objects, int referenceWidth) {
    std::string array = marker(0xA, count);
    array.reserve(array.size() + count * static_cast<std::size_t>(referenceWidth));
    for (std::size_t i = 0; i < count; ++i) array += bigEndian(1 + i % objects.size(), referenceWidth);
    std::vector<std::string> all{array};
    all.insert(all.end(), objects.begin(), objects.end());
    return binaryPlistSized(all, 3, referenceWidth);
}

// A top dictionary of `count` entries whose keys are objects 2.. (made by `key`), each holding
// object 1, `value`.
std::string dictionaryOf(std::size_t count, const std::function<std::string(std::size_t)>& key,
                         const std::string& value) {
    constexpr int kReference = 3;
    std::string dictionary = marker(0xD, count);
    for (std::size_t i = 0; i < count; ++i) dictionary += bigEndian(2 + i, kReference);
    for (std::size_t i = 0; i < count; ++i) dictionary += bigEndian(1, kReference);
    std::vector<std::string> objects{dictionary, value};
    for (std::size_t i = 0; i < count; ++i) objects.push_back(key(i));
    return binaryPlistSized(objects, 3, kReference);
}

// Returns the `i`th text of one or two characters from the CJK block (three bytes of UTF-8 each).
std::string cjkText(std::size_t i) {
    const auto character = [](std::size_t n) {
        const auto scalar = static_cast<char32_t>(0x4E00 + n % 20'000);
        return std::string{static_cast<char>(0xE0 | (scalar >> 12)), static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (scalar & 0x3F))};
    };
    return i < 20'000 ? character(i) : character(i / 20'000) + character(i);
}

std::string utf16Of(std::size_t i) {
    const std::string text = cjkText(i);
    std::string units;
    for (std::size_t at = 0; at < text.size(); at += 3) {
        const auto scalar = ((text[at] & 0x0F) << 12) | ((text[at + 1] & 0x3F) << 6) | (text[at + 2] & 0x3F);
        units += bigEndian(static_cast<std::uint64_t>(scalar), 2);
    }
    return static_cast<char>(0x60 + text.size() / 3) + units;
}

// The most places a top array of one-byte references fills a file of `limit` bytes with, beside the
// object they refer to (`object` bytes).
std::size_t placesIn(std::size_t limit, std::size_t object) {
    return limit - 8 - 10 - object - 2 * 3 - 32;  // magic, marker and count, offsets, trailer
}

// The densest lists a writer makes of at most `FileManager::appGroupFileReadLimit` bytes, in both
// forms, each read within the memory bound (the bound was sized from the first). One test a list:
// each is a few seconds' work under the sanitizers, and the shards share them out.
constexpr std::size_t kDensestFile = 4 * 1024 * 1024;

std::string densestXML(std::string_view open, std::string_view piece, std::string_view close) {
    const std::string head = "<plist version=\"1.0\">" + std::string(open);
    const std::string tail = std::string(close) + "</plist>";
    return head + repeated(piece, static_cast<int>((kDensestFile - head.size() - tail.size()) / piece.size())) + tail;
}

struct DensestList {
    const char* name;
    std::string (*make)();
};

const DensestList kDensestLists[] = {
    // Writers keep one object of equal values and refer to it: one byte a place.
    {"binary_array_of_one_shared_true", [] { return arrayOf(placesIn(kDensestFile, 1), {"\x09"s}, 1); }},
    // Distinct objects: seven bytes or more a place.
    {"binary_array_of_empty_dictionaries",
     [] { return arrayOf(599'000, std::vector<std::string>(599'000, "\xD0"s), 3); }},
    {"binary_array_of_small_integers",
     [] {
         std::vector<std::string> integers;
         for (std::uint64_t i = 0; i < 380'000; ++i) integers.push_back("\x12" + bigEndian(i, 4));
         return arrayOf(380'000, integers, 3);
     }},
    {"binary_array_of_utf16_strings",
     [] {
         std::vector<std::string> strings;
         for (std::size_t i = 0; i < 380'000; ++i) strings.push_back(utf16Of(i));
         return arrayOf(380'000, strings, 3);
     }},
    {"binary_dictionary_of_one_character_keys",
     [] {
         return dictionaryOf(
             60'000,
             [](std::size_t i) {
                 // Every character of the basic plane past Latin-1, surrogates skipped.
                 std::uint64_t scalar = 0x100 + i;
                 if (scalar >= 0xD800) scalar += 0x800;
                 return "\x61" + bigEndian(scalar, 2);
             },
             "\x09"s);
     }},
    {"binary_dictionary_of_short_keys", [] { return dictionaryOf(290'000, utf16Of, "\x09"s); }},
    {"xml_array_of_trues", [] { return densestXML("<array>", "<true/>", "</array>"); }},
    {"xml_array_of_empty_dictionaries", [] { return densestXML("<array>", "<dict/>", "</array>"); }},
    {"xml_array_of_small_integers", [] { return densestXML("<array>", "<integer>7</integer>", "</array>"); }},
    {"xml_array_of_one_character_strings",
     [] { return densestXML("<array>", "<string>\xE4\xB8\x80</string>", "</array>"); }},
    {"xml_dictionary_of_short_keys",
     [] {
         std::string keyed = "<plist version=\"1.0\"><dict>";
         for (std::size_t i = 0; keyed.size() < kDensestFile - 100; ++i)
             keyed += "<key>" + cjkText(i) + "</key><true/>";
         return keyed + "</dict></plist>";
     }},
};

class DensestListsWritersMake : public ::testing::TestWithParam<DensestList> {};

TEST_P(DensestListsWritersMake, AreReadWithinTheMemoryBound) {
    const std::string bytes = GetParam().make();
    EXPECT_LE(bytes.size(), kDensestFile);
    std::uint64_t charged = 0;
    try {
        (void)(bytes.starts_with("bplist00")
                   ? detail::readBinaryPropertyList(bytes, PropertyListSerialization::readLimits, &charged)
                   : detail::readXMLPropertyList(bytes, PropertyListSerialization::readLimits, &charged));
    } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
    EXPECT_LE(charged, PropertyListSerialization::readLimits.maximumBytesAllocated);
}

INSTANTIATE_TEST_SUITE_P(PropertyListSerialization, DensestListsWritersMake, ::testing::ValuesIn(kDensestLists),
                         [](const ::testing::TestParamInfo<DensestList>& info) {
                             return std::string(info.param.name);
                         });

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
        {"real_of_4_bytes", "\x22\x3F\xC0\x00\x00"s, PlistValue::real(1.5)},
        {"real_of_8_bytes", "\x23\x40\x04\x00\x00\x00\x00\x00\x00"s, PlistValue::real(2.5)},
        {"date", "\x33\x40\xF5\x18\x00\x00\x00\x00\x00"s,
         PlistValue::date(Date::withTimeIntervalSinceReferenceDate(86400))},
        {"data", "\x43\x00\x01\xFF"s, PlistValue::data({0, 1, 255})},
        {"ascii_text", asciiObject("abc"), PlistValue::string("abc")},
        {"utf8_bytes_in_an_ascii_string", asciiObject("\xC3\xA4"), PlistValue::string("\xC3\xA4")},
        {"utf16_text", "\x63\x00\x61\x00\xE4\x4E\x00"s, PlistValue::string("a\xC3\xA4\xE4\xB8\x80")},
        {"utf16_pair", "\x62"s + lead + trail, PlistValue::string("\xF0\x9F\x98\x80")},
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
        {"real_of_2_bytes", binaryPlist({"\x21\x00\x00"s})},
        {"date_of_4_bytes", binaryPlist({"\x32\x00\x00\x00\x00"s})},
        {"utf8_string", binaryPlist({"\x71\x61"s})},
        {"unknown_type", binaryPlist({"\x90"s})},
        {"string_past_the_offset_table", binaryPlist({"\x55\x61"s})},
        {"count_that_is_no_integer", binaryPlist({"\x5F\x20\x01"s})},
        {"count_past_the_offset_table", binaryPlist({"\x5F\x13\x01"s})},
        {"array_past_the_offset_table", binaryPlist({"\xA3\x00"s})},
        {"reference_to_no_object", binaryPlist({"\xA1\x07"s})},
        {"dictionary_value_missing", binaryPlist({"\xD1\x01"s, asciiObject("k")})},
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

// Objects Python's plistlib reads, or libplist reads otherwise, that no `PlistValue` holds: the list
// is a property list, refused and left as it is.
TEST(PropertyListSerialization, RefusesBinaryObjectsItDoesNotHold) {
    const std::string lead = "\xD8\x3D"s;
    const std::string trail = "\xDE\x00"s;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"null", binaryPlist({"\x00"s})},
        {"fill", binaryPlist({"\x0F"s})},
        {"integer_of_32_bytes", binaryPlist({"\x15"s + std::string(32, '\0')})},
        {"integer_of_16_bytes_past_64_bits", binaryPlist({"\x14\x01"s + std::string(14, '\0') + "\x05"})},
        {"empty_utf16_string", binaryPlist({"\x60"s})},
        {"uid_past_32_bits", binaryPlist({"\x84\x01\x00\x00\x00\x00"s})},
        {"key_that_is_no_string", binaryPlist({"\xD1\x01\x01"s, "\x10\x01"s})},
        {"key_that_is_an_array", binaryPlist({"\xD1\x01\x02"s, "\xA0"s, "\x09"s})},
        // Unpaired surrogates are no UTF-16 text.
        {"utf16_lead_then_other", binaryPlist({"\x63"s + lead + "\x00\x61"s + trail})},
        {"utf16_two_leads", binaryPlist({"\x63"s + lead + lead + "\x00\x62"s})},
        {"utf16_lone_trail", binaryPlist({"\x62"s + trail + "\x00\x63"s})},
        {"utf16_lead_at_the_end", binaryPlist({"\x62\x00\x63"s + lead})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureKind(c.bytes), PropertyListError::Kind::unsupportedValue);
    }
    // A malformed object met later outranks them: that list is no list at all.
    EXPECT_EQ(failureKind(binaryPlist({"\xA2\x01\x02"s, "\x00"s, "\x90"s})), PropertyListError::Kind::malformedData);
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

// Settings files as the main app keeps them, beside the demo's keys, each as a writer writes it
// (equal values written once and referred to): every one reads back as it was written.
TEST(PropertyListSerialization, ReadsSettingsFilesOfEveryShape) {
    const PlistValue::Dictionary demo = *PropertyListSerialization::read(VURIZ_DEMO_DEFAULTS).asDictionary();
    const auto beside = [&demo](PlistValue::Dictionary entries) {
        entries.insert(demo.begin(), demo.end());
        return PlistValue::dictionary(std::move(entries));
    };
    PlistValue::Array lessons;
    for (int i = 0; i < 6'000; ++i) {
        lessons.push_back(PlistValue::dictionary({
            {"id", PlistValue::string("lesson-" + std::to_string(i))},
            {"title", PlistValue::string("Lesson " + std::to_string(i))},
            {"level", PlistValue::integer(i % 10)},
            {"score", PlistValue::real(i * 1.5)},
            {"completed", PlistValue::boolean(i % 3 == 0)},
            {"updated", PlistValue::date(Date::withTimeIntervalSinceReferenceDate(7e8 + i))},
            {"tags",
             PlistValue::array({PlistValue::string("course"), PlistValue::string("unit-" + std::to_string(i % 40))})},
            {"progress", PlistValue::integer(i % 100)},
        }));
    }
    PlistValue::Dictionary entries50k;
    for (int i = 0; i < 50'000; ++i) entries50k.emplace("entry-" + std::to_string(i), PlistValue::integer(i));
    PlistValue::Dictionary keys36k;
    for (int i = 0; i < 36'000; ++i) {
        keys36k.emplace("setting-" + std::to_string(i), i % 3 == 0 ? PlistValue::boolean(i % 2 == 0)
                                                        : i % 3 == 1
                                                            ? PlistValue::integer(i)
                                                            : PlistValue::string("v" + std::to_string(i % 50)));
    }
    const std::string note(5'000, 'n');
    PlistValue::Dictionary notes;
    for (int i = 0; i < 2'000; ++i) notes.emplace("note-" + std::to_string(i), PlistValue::string(note));
    const std::string big(3'000'000, 'b');
    const struct {
        const char* name;
        PlistValue value;
        bool alsoXML;  // whether its XML form is within a reader's 4 MiB
    } cases[] = {
        {"lesson_cache_6000_lessons_of_8_fields", beside({{"lessonCache", PlistValue::array(lessons)}}), true},
        {"dictionary_of_50000_entries", beside({{"entries", PlistValue::dictionary(entries50k)}}), true},
        {"36000_keys_of_small_values", beside(keys36k), false},
        {"2000_keys_holding_one_5_KB_string", beside(notes), false},
        {"3_keys_holding_one_3_MB_string",
         beside({{"a", PlistValue::string(big)}, {"b", PlistValue::string(big)}, {"c", PlistValue::string(big)}}),
         false},
    };
    for (const auto& c : cases) {
        for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
            if (format == PropertyListFormat::xml && !c.alsoXML) continue;
            SCOPED_TRACE(std::string(c.name) + (format == PropertyListFormat::xml ? " xml" : " binary"));
            const std::string bytes = PropertyListSerialization::data(c.value, format);
            EXPECT_LE(bytes.size(), 4u * 1024 * 1024);
            try {
                EXPECT_EQ(PropertyListSerialization::propertyList(bytes), c.value);
            } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
        }
    }
}

// A random tree of every kind of value, depth at most `depth`, many of its values equal (so that the
// binary writer writes them once and refers to them), text XML holds, dates in whole seconds.
PlistValue randomTree(std::mt19937& random, int depth) {
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    static const std::string texts[] = {"",
                                        "a",
                                        "key",
                                        "caf\xC3\xA9",
                                        "\xE4\xB8\x80\xE4\xBA\x8C",
                                        "\xF0\x9F\x98\x80 smile",
                                        "line\nbreak\r\nand\ttab",
                                        "<&>\"'",
                                        std::string(40, 'x'),
                                        "]]>"};
    switch (pick(depth > 0 ? 11 : 8)) {
        case 0:
            return PlistValue::boolean(pick(2) == 0);
        case 1:
            return PlistValue::integer(pick(2) == 0 ? pick(300) - 100
                                                    : static_cast<std::int64_t>(std::uint64_t{random()} << pick(33)));
        case 2:
            return PlistValue::unsignedInteger(std::numeric_limits<std::uint64_t>::max() -
                                               static_cast<unsigned>(pick(3)));
        case 3:
            return PlistValue::real(pick(2) == 0 ? pick(10) * 0.5
                                                 : std::ldexp(static_cast<double>(random()), pick(60) - 30));
        case 4:
            return PlistValue::string(texts[pick(std::size(texts))]);
        case 5:
            return PlistValue::date(Date::withTimeIntervalSinceReferenceDate(pick(2) == 0 ? 0 : 1e9 + pick(1'000)));
        case 6: {
            PlistValue::Data bytes(static_cast<std::size_t>(pick(3) == 0 ? 0 : pick(70)));
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>(pick(3) == 0 ? 0 : random());
            return PlistValue::data(std::move(bytes));
        }
        case 7:
            return PlistValue::string(std::to_string(pick(5)));
        case 8:
        case 9: {
            PlistValue::Array items;
            for (int i = pick(6); i > 0; --i) items.push_back(randomTree(random, depth - 1));
            return PlistValue::array(std::move(items));
        }
        default: {
            PlistValue::Dictionary entries;
            for (int i = pick(6); i > 0; --i)
                entries.insert_or_assign(texts[pick(std::size(texts))], randomTree(random, depth - 1));
            return PlistValue::dictionary(std::move(entries));
        }
    }
}

// Whatever our writer writes, our reader reads as it was written, in both forms, charging what the
// tree tells before it is written (so a writer knows what its readers will need without reading its
// bytes back); and libplist reads our binary form as the same tree.
TEST(PropertyListSerialization, ReadsWhatItWrites) {
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        const PlistValue tree = randomTree(random, 5);
        for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
            SCOPED_TRACE(std::to_string(round) + (format == PropertyListFormat::xml ? " xml" : " binary"));
            try {
                const std::string bytes = PropertyListSerialization::data(tree, format);
                std::uint64_t charged = 0;
                const PlistValue read = format == PropertyListFormat::binary
                                            ? detail::readBinaryPropertyList(bytes, PropertyListReadLimits{}, &charged)
                                            : detail::readXMLPropertyList(bytes, PropertyListReadLimits{}, &charged);
                EXPECT_EQ(read, tree);
                EXPECT_EQ(detail::readingOf(tree, format).cost, charged);
                if (format == PropertyListFormat::binary)
                    EXPECT_EQ(PropertyListSerialization::propertyList(libplistRewrite(bytes)), tree);
            } catch (const PropertyListException& error) { ADD_FAILURE() << error.what(); }
        }
    }
}

// Returns the number of objects a binary list declares in its trailer.
std::uint64_t objectCount(std::string_view bytes) {
    std::uint64_t count = 0;
    for (std::size_t i = bytes.size() - 24; i < bytes.size() - 16; ++i)
        count = count << 8 | static_cast<unsigned char>(bytes[i]);
    return count;
}

// The binary form holds each distinct value once, whatever its kind and wherever it stands, as
// Python's plistlib writes it: values that only look alike (1, 1.0, true; 0.0 and -0.0; a string
// and data of the same bytes) stay apart.
TEST(PropertyListSerialization, WritesEachDistinctValueOnce) {
    const PlistValue::Data bytes(3'000, 7);
    const PlistValue list = PlistValue::array({PlistValue::integer(1), PlistValue::real(1), PlistValue::boolean(true),
                                               PlistValue::real(0.0), PlistValue::real(-0.0)});
    const PlistValue::Dictionary entry = {{"name", PlistValue::string("k")}, {"k", PlistValue::data(bytes)}};
    PlistValue::Dictionary top;
    for (int i = 0; i < 1'000; ++i) {
        top.emplace(
            "key " + std::to_string(i),
            PlistValue::array({PlistValue::data(bytes), PlistValue::string("k"), PlistValue::string("caf\xC3\xA9"),
                               PlistValue::integer(-3), PlistValue::date(Date::withTimeIntervalSinceReferenceDate(9)),
                               PlistValue::unsignedInteger(std::numeric_limits<std::uint64_t>::max()), list,
                               PlistValue::dictionary(entry), PlistValue::array({}), PlistValue::dictionary({})}));
    }
    const PlistValue tree = PlistValue::dictionary(top);
    const std::string written = PropertyListSerialization::data(tree, PropertyListFormat::binary);
    // The top dictionary, its 1,000 keys and the one array they all hold; in that array the data, "k"
    // (a key too), the UTF-16 string, two integers, the date, the list and its five numbers, the
    // dictionary and its key "name", and the two empty containers.
    EXPECT_EQ(objectCount(written), 1u + 1'000 + 1 + 1 + 1 + 1 + 2 + 1 + 1 + 5 + 1 + 1 + 2);
    // The data once: written at every reference, it would take 3 MB.
    EXPECT_LT(written.size(), 20'000u);
    EXPECT_EQ(PropertyListSerialization::propertyList(written), tree);
    // Lists of lists, shared as plistlib shares them: one object each.
    const PlistValue strings = PlistValue::array(PlistValue::Array(20, PlistValue::string(std::string(36, 'a'))));
    const PlistValue nested =
        PlistValue::array(PlistValue::Array(20, PlistValue::array(PlistValue::Array(20, strings))));
    const std::string shared = PropertyListSerialization::data(nested, PropertyListFormat::binary);
    EXPECT_EQ(objectCount(shared), 4u);
    EXPECT_EQ(PropertyListSerialization::propertyList(shared), nested);
}

// Our writers write only what our readers read: the innermost value at depth 256 in both forms, and
// never one deeper.
TEST(PropertyListSerialization, WritesOnlyWhatItsReadersRead) {
    const auto nestedTo = [](int depth) {
        PlistValue value = PlistValue::boolean(true);
        for (int i = 0; i < depth; ++i) value = PlistValue::array({std::move(value)});
        return value;
    };
    for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
        SCOPED_TRACE(format == PropertyListFormat::xml ? "xml" : "binary");
        const PlistValue deepest = nestedTo(256);
        EXPECT_EQ(PropertyListSerialization::propertyList(PropertyListSerialization::data(deepest, format)), deepest);
        try {
            (void)PropertyListSerialization::data(nestedTo(257), format);
            ADD_FAILURE() << "written";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::limitExceeded);
            EXPECT_EQ(error.what(), kTooDeep);
        }
    }
}

TEST(PropertyListSerialization, GivesUpAReadingAtItsDeadline) {
    const PlistValue tree = PlistValue::array(PlistValue::Array(10'000, PlistValue::integer(5)));
    PropertyListReadLimits limits;
    limits.deadline = Dispatch::MonotonicClock::now();
    for (const auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
        SCOPED_TRACE(format == PropertyListFormat::xml ? "xml" : "binary");
        const std::string bytes = PropertyListSerialization::data(tree, format);
        try {
            (void)(format == PropertyListFormat::binary ? detail::readBinaryPropertyList(bytes, limits)
                                                        : detail::readXMLPropertyList(bytes, limits));
            ADD_FAILURE() << "read";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::timedOut);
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
