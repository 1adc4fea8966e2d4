// The XML property-list reader against libplist's: equal trees wherever libplist reads well-formed
// XML as XML means it, XML's reading where libplist's is otherwise, the lists libplist's own tools
// write, other encodings, and the bounds kept while building.
#include "plist/PlistReader.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Foundation {
namespace {

using namespace std::string_literals;
using Data = PlistValue::Data;

PlistValue readXML(std::string_view bytes, const PropertyListReadLimits& limits = PropertyListReadLimits{}) {
    return detail::readXMLPropertyList(bytes, limits);
}

std::string xmlPlist(const std::string& body) { return "<plist version=\"1.0\">" + body + "</plist>"; }

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

PlistValue array(PlistValue::Array items) { return PlistValue::array(std::move(items)); }
PlistValue dictionary(PlistValue::Dictionary entries) { return PlistValue::dictionary(std::move(entries)); }
PlistValue date(double seconds) { return PlistValue::date(Date::withTimeIntervalSinceReferenceDate(seconds)); }

// libplist's own reading of `node`, as a tree of ours. Dates and large integers go through the
// binary form, which keeps what libplist's getters cut (a date's fraction and range, an integer's sign).
PlistValue fromLibplist(plist_t node) {
    const auto binaryObject = [node] {
        plist_t copy = plist_copy(node);
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(copy, &bytes, &length);
        plist_free(copy);
        std::string out(bytes, length);
        std::free(bytes);
        return out.substr(8);  // the one object, after the magic
    };
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue::boolean(value != 0);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            if (static_cast<unsigned char>(binaryObject()[0]) == 0x14) return PlistValue::unsignedInteger(value);
            return PlistValue::integer(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue::real(value);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return PlistValue::string(std::string(text, length));
        }
        case PLIST_DATE: {
            const std::string object = binaryObject();
            std::uint64_t bits = 0;
            for (int i = 1; i <= 8; ++i)
                bits = bits << 8 | static_cast<unsigned char>(object[static_cast<std::size_t>(i)]);
            double seconds = 0;
            std::memcpy(&seconds, &bits, sizeof seconds);
            return date(seconds);
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            Data value(bytes, bytes + length);
            std::free(bytes);
            return PlistValue::data(std::move(value));
        }
        case PLIST_ARRAY: {
            PlistValue::Array items;
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                items.push_back(fromLibplist(plist_array_get_item(node, i)));
            return array(std::move(items));
        }
        case PLIST_DICT: {
            PlistValue::Dictionary entries;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            while (true) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                entries.insert_or_assign(key, fromLibplist(item));
                std::free(key);
            }
            std::free(iterator);
            return dictionary(std::move(entries));
        }
        default:
            ADD_FAILURE() << "libplist built a value of kind " << plist_get_node_type(node);
            return PlistValue();
    }
}

std::optional<PlistValue> libplistReading(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos) return std::nullopt;  // libplist stops the program there
    plist_t node = nullptr;
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    if (!node) return std::nullopt;
    PlistValue value = fromLibplist(node);
    plist_free(node);
    return value;
}

constexpr std::uint64_t kUnsigned64Max = 18'446'744'073'709'551'615u;

TEST(XMLPropertyListReader, ReadsAsLibplistReads) {
    const struct {
        const char* name;
        std::string xml;
        PlistValue expected;
    } cases[] = {
        // Text: space kept, the predefined entities and character references, character data, comments.
        {"string_space_and_references", xmlPlist("<string> a &lt;&#x41;&#65;&amp;&quot;&apos;&gt; </string>"),
         PlistValue::string(" a <AA&\"'> ")},
        {"string_character_data_and_comment", xmlPlist("<string><![CDATA[x<y]]>z<!-- c -->w</string>"),
         PlistValue::string("x<yzw")},
        {"string_character_data_pieces", xmlPlist("<string><![CDATA[a]]><![CDATA[b]]></string>"),
         PlistValue::string("ab")},
        {"string_empty_tag", xmlPlist("<string/>"), PlistValue::string("")},
        {"string_empty", xmlPlist("<string></string>"), PlistValue::string("")},
        {"string_four_byte_reference", xmlPlist("<string>&#x1F600;</string>"), PlistValue::string("\xF0\x9F\x98\x80")},
        // Carriage returns in text as written (XML would read every line end as "\n"), in a string, a key
        // and character data, written or referred to; elsewhere space.
        {"line_ends_in_text", xmlPlist("<string>a\r\nb\rc\n\r</string>"), PlistValue::string("a\r\nb\rc\n\r")},
        {"line_ends_in_a_key", xmlPlist("<dict><key>\r\n</key><true/></dict>"),
         dictionary({{"\r\n", PlistValue::boolean(true)}})},
        {"line_ends_in_character_data", xmlPlist("<string><![CDATA[\r\n<\r]]>\r</string>"),
         PlistValue::string("\r\n<\r\r")},
        {"carriage_return_references", xmlPlist("<string>&#13;&#xD;\n</string>"), PlistValue::string("\r\r\n")},
        {"line_ends_between_values",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\"\r\n"
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n<plist version=\"1.0\">\r\n<dict>\r\n\t<key>a</key>\r\n"
         "\t<integer>1\r\n</integer>\r\n\t<key>b</key>\r<data>AA\r\nAA</data>\r</dict>\r\n</plist>\r\n",
         dictionary({{"a", PlistValue::integer(1)}, {"b", PlistValue::data({0, 0, 0})}})},
        {"line_ends_in_tags", "<plist\r\nversion=\"1.0\"\r\n><true\r\n/></plist>", PlistValue::boolean(true)},
        {"line_ends_in_comments", xmlPlist("<string>a<!--\r\n-->b</string>"), PlistValue::string("ab")},
        // Dictionaries: the later of two values under one key, a key after a key read as its value, a
        // key left without a value dropped, and keys elsewhere read as strings.
        {"dict_duplicate_key",
         xmlPlist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"),
         dictionary({{"a", PlistValue::integer(2)}})},
        {"dict_key_after_key", xmlPlist("<dict><key>a</key><key>b</key></dict>"),
         dictionary({{"a", PlistValue::string("b")}})},
        {"dict_key_without_value", xmlPlist("<dict><key>a</key></dict>"), dictionary({})},
        {"dict_empty_key", xmlPlist("<dict><key></key><string/></dict>"), dictionary({{"", PlistValue::string("")}})},
        {"key_in_array", xmlPlist("<array><key>x</key></array>"), array({PlistValue::string("x")})},
        {"key_on_top", xmlPlist("<key>x</key>"), PlistValue::string("x")},
        {"empty_containers", xmlPlist("<array><array/><dict/><array></array></array>"),
         array({array({}), dictionary({}), array({})})},
        // The plist element: optional, and transparent wherever it stands; reading ends with the top value.
        {"no_plist_element", "<array><true/></array>", array({PlistValue::boolean(true)})},
        {"plist_in_array", xmlPlist("<array><plist><true/></plist></array>"), array({PlistValue::boolean(true)})},
        {"plist_in_plist", xmlPlist("<plist><true/></plist>"), PlistValue::boolean(true)},
        {"text_after_the_top_value", "<plist><array><true/></array>junk", array({PlistValue::boolean(true)})},
        {"second_value_after_the_top_value", xmlPlist("<dict></dict><true/>"), dictionary({})},
        {"prologue_of_every_writer",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" +
             xmlPlist("<dict><key>a</key><string>&amp;x</string></dict>"),
         dictionary({{"a", PlistValue::string("&x")}})},
        {"internal_subset_without_declarations",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- <!ENTITY x \"y\"> --> <?p x?> ]>"
         "<plist><!-- <array> --><array><string><![CDATA[<array>]]></string></array></plist>",
         array({PlistValue::string("<array>")})},
        // An '=' outside a tag is no attribute, however many stand in a comment, character data or an
        // instruction.
        {"equals_in_comment", xmlPlist("<!--" + repeated("=", 300) + "--><string>a</string>"), PlistValue::string("a")},
        {"equals_in_character_data", xmlPlist("<string><![CDATA[" + repeated("a=", 300) + "]]></string>"),
         PlistValue::string(repeated("a=", 300))},
        {"equals_in_comment_in_text", xmlPlist("<string>a<!--" + repeated("=", 300) + "-->b</string>"),
         PlistValue::string("ab")},
        {"equals_in_instruction", "<?x " + repeated("a=\"\" ", 300) + "?>" + xmlPlist("<true/>"),
         PlistValue::boolean(true)},
        // Booleans ignore their text.
        {"true_with_text", xmlPlist("<true>junk<![CDATA[x]]><!--c--></true>"), PlistValue::boolean(true)},
        {"false", xmlPlist("<false/>"), PlistValue::boolean(false)},
        // Numbers as writers write them: decimal, hexadecimal after "0x", a sign, space around.
        {"integer_hex", xmlPlist("<integer>0x10</integer>"), PlistValue::integer(16)},
        {"integer_spaced_negative", xmlPlist("<integer> -5 </integer>"), PlistValue::integer(-5)},
        {"integer_split_by_comment", xmlPlist("<integer>1<!--x-->2</integer>"), PlistValue::integer(12)},
        {"integer_unsigned_max", xmlPlist("<integer>18446744073709551615</integer>"),
         PlistValue::unsignedInteger(kUnsigned64Max)},
        {"integer_two_to_the_63", xmlPlist("<integer>9223372036854775808</integer>"),
         PlistValue::unsignedInteger(9'223'372'036'854'775'808u)},
        {"integer_int64_min", xmlPlist("<integer>-9223372036854775808</integer>"),
         PlistValue::integer(std::numeric_limits<std::int64_t>::min())},
        {"real_exponent", xmlPlist("<real> 1.5e3</real>"), PlistValue::real(1500)},
        {"real_hex", xmlPlist("<real>0x1p3</real>"), PlistValue::real(8)},
        {"real_infinity", xmlPlist("<real>-infinity</real>"), PlistValue::real(-HUGE_VAL)},
        // Dates as the form writes them, whole seconds.
        {"date", xmlPlist("<date>2020-01-02T03:04:05Z</date>"), date(599'627'045)},
        {"date_short_fields", xmlPlist("<date> 2020-1-2T3:4:5Z </date>"), date(599'627'045)},
        {"date_year_zero", xmlPlist("<date>0000-01-01T00:00:00Z</date>"), date(-63'145'526'400)},
        {"date_year_zero_in_march", xmlPlist("<date>0001-03-01T00:00:00Z</date>"), date(-63'108'806'400)},
        {"date_leap_day", xmlPlist("<date>1600-02-29T12:00:00Z</date>"), date(-12'649'262'400)},
        {"date_last_second", xmlPlist("<date>9999-12-31T23:59:59Z</date>"), date(252'423'993'599)},
        {"date_past_the_end_of_its_month", xmlPlist("<date>2021-02-31T00:00:00Z</date>"), date(636'422'400)},
        {"date_leap_second", xmlPlist("<date>2020-12-31T23:59:60Z</date>"), date(631'152'000)},
        // Data as libplist's base64 decoder reads it.
        {"data_lines", xmlPlist("<data>\n\tAAEC\n\tAwQ=\n</data>"), PlistValue::data({0, 1, 2, 3, 4})},
        {"data_padding", xmlPlist("<data>AAA=</data>"), PlistValue::data({0, 0})},
        {"data_leading_padding", xmlPlist("<data>=AAA</data>"), PlistValue::data({0, 0})},
        {"data_padding_inside", xmlPlist("<data>A=BC</data>"), PlistValue::data({0x42})},
        {"data_foreign_characters", xmlPlist("<data>A*A*A*A</data>"), PlistValue::data({0, 0, 0})},
        {"data_incomplete_group", xmlPlist("<data>AAAAA</data>"), PlistValue::data({0, 0, 0})},
        {"data_one_character", xmlPlist("<data>A</data>"), PlistValue::data({})},
        {"data_empty_tag", xmlPlist("<data/>"), PlistValue::data({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(libplistReading(c.xml), c.expected) << "libplist reads it otherwise";
        try {
            EXPECT_EQ(readXML(c.xml), c.expected);
        } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
    }
}

TEST(XMLPropertyListReader, ReadsAsXMLMeansItWhereLibplistReadsOtherwise) {
    const struct {
        const char* name;
        std::string xml;
        std::optional<PlistValue> libplist;  // none: libplist refuses it
        PlistValue expected;
    } cases[] = {
        // libplist reads a leading zero as octal, and skips space only before the first markup.
        {"integer_leading_zero", xmlPlist("<integer>0777</integer>"), PlistValue::integer(511),
         PlistValue::integer(777)},
        {"integer_space_after_comment", xmlPlist("<integer><!----> -5</integer>"),
         PlistValue::unsignedInteger(kUnsigned64Max - 4), PlistValue::integer(-5)},
        // libplist decodes only the first piece of data or a date split by a comment.
        {"data_split_by_comment", xmlPlist("<data>AA<!-- x -->AA</data>"), PlistValue::data({}),
         PlistValue::data({0, 0, 0})},
        {"date_split_by_comment", xmlPlist("<date>2020<!---->-01-02T03:04:05Z</date>"), date(599'443'200),
         date(599'627'045)},
        {"date_space_after", xmlPlist("<date>2020-01-01T00:00:00Z            </date>"), date(-978'307'200),
         date(599'529'600)},
        // libplist reads references in numbers as text.
        {"integer_reference", xmlPlist("<integer>&#49;</integer>"), PlistValue::integer(0), PlistValue::integer(1)},
        // libplist attaches what follows an empty top container to it; the top value ends there.
        {"values_after_empty_top_array", xmlPlist("<array/><true/>"), array({PlistValue::boolean(true)}), array({})},
        // libplist 2.2 refuses an empty key tag in a dictionary.
        {"empty_key_tag", xmlPlist("<dict><key/><string/></dict>"), std::nullopt,
         dictionary({{"", PlistValue::string("")}})},
        {"reference_too_long_for_libplist", xmlPlist("<string>&#x0000041;</string>"), std::nullopt,
         PlistValue::string("A")},
        {"utf8_byte_order_mark", "\xEF\xBB\xBF" + xmlPlist("<true/>"), std::nullopt, PlistValue::boolean(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(libplistReading(c.xml), c.libplist) << "libplist reads it otherwise";
        try {
            EXPECT_EQ(readXML(c.xml), c.expected);
        } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
    }
}

void expectRefused(const std::string& bytes, PropertyListError::Kind kind,
                   const PropertyListReadLimits& limits = PropertyListReadLimits{}) {
    try {
        (void)readXML(bytes, limits);
        ADD_FAILURE() << "read";
    } catch (const PropertyListException& error) { EXPECT_EQ(error.error().kind, kind) << error.what(); }
}

// A number or date whose text is none, or past 64 bits, is a value the reader does not hold: never
// read as another number, and the list kept.
TEST(XMLPropertyListReader, RefusesNumbersAndDatesItCannotReadExactly) {
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"integer_not_a_number", xmlPlist("<integer>abc</integer>")},
        {"integer_empty_tag", xmlPlist("<integer/>")},
        {"integer_past_64_bits", xmlPlist("<integer>99999999999999999999</integer>")},
        {"integer_of_23_digits", xmlPlist("<integer>12345678901234567890123</integer>")},
        {"integer_below_int64_min", xmlPlist("<integer>-9223372036854775809</integer>")},
        {"integer_negated_unsigned_max", xmlPlist("<integer>-18446744073709551615</integer>")},
        {"integer_two_minus_signs", xmlPlist("<integer>--5</integer>")},
        {"integer_plus_minus", xmlPlist("<integer>+-5</integer>")},
        {"integer_with_junk", xmlPlist("<integer>12abc</integer>")},
        {"real_with_junk", xmlPlist("<real> 1.5e3x</real>")},
        {"real_comma", xmlPlist("<real>1,5</real>")},
        {"real_empty_tag", xmlPlist("<real/>")},
        {"date_fraction", xmlPlist("<date>2020-01-02T03:04:05.5Z</date>")},
        {"date_month_99", xmlPlist("<date>2020-99-01T00:00:00Z</date>")},
        {"date_too_short", xmlPlist("<date>2020-01-02</date>")},
        {"date_empty_tag", xmlPlist("<date/>")},
        {"date_empty", xmlPlist("<date></date>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(libplistReading(c.xml).has_value()) << "libplist refuses it";
        expectRefused(c.xml, PropertyListError::Kind::unsupportedValue);
    }
}

// libplist's tools write control characters and U+FFFE/U+FFFF in text as they are, where XML has
// no place for them: each reads as libplist reads it, in a string, a key or character data, and is
// skipped in a comment or attribute.
TEST(XMLPropertyListReader, ReadsControlCharactersAsLibplistReads) {
    std::vector<std::string> characters = {"\xEF\xBF\xBE", "\xEF\xBF\xBF"};
    for (int byte = 0x01; byte < 0x20; ++byte) {
        if (byte != '\t' && byte != '\n' && byte != '\r') characters.emplace_back(1, static_cast<char>(byte));
    }
    for (const std::string& c : characters) {
        const struct {
            const char* name;
            std::string xml;
            PlistValue expected;
        } cases[] = {
            {"string", xmlPlist("<string>a" + c + c + "b" + c + "</string>"),
             PlistValue::string("a" + c + c + "b" + c)},
            {"key", xmlPlist("<dict><key>" + c + "k</key><string>" + c + "</string></dict>"),
             dictionary({{c + "k", PlistValue::string(c)}})},
            {"character_data", xmlPlist("<string><![CDATA[" + c + "<]]>" + c + "</string>"),
             PlistValue::string(c + "<" + c)},
            {"comment", xmlPlist("<string>a<!--" + c + "-->b</string>"), PlistValue::string("ab")},
            {"attribute", "<plist version=\"1" + c + "\"><true/></plist>", PlistValue::boolean(true)},
            {"beside_a_C1_control", xmlPlist("<string>\xC2\x80" + c + "\xC2\x85&#x85;&#128;&#x9F;</string>"),
             PlistValue::string("\xC2\x80" + c + "\xC2\x85\xC2\x85\xC2\x80\xC2\x9F")},
            {"beside_a_declaration_and_line_ends",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
                 xmlPlist("<array>\r\n<string>" + c + "</string></array>"),
             array({PlistValue::string(c)})},
        };
        for (const auto& test : cases) {
            SCOPED_TRACE(std::string(test.name) + " " + std::to_string(static_cast<unsigned char>(c.back())));
            EXPECT_EQ(libplistReading(test.xml), test.expected) << "libplist reads it otherwise";
            try {
                EXPECT_EQ(readXML(test.xml), test.expected);
            } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
        }
    }
    // The mark that stands for them while libxml2 reads is U+10FFFD and a letter: a U+10FFFD the list
    // holds already, written or referred to, reads as itself beside them, whatever follows it.
    for (const std::string& holder : {"\xF4\x8F\xBF\xBD"s, "&#x10fffd;"s, "&#1114109;"s, "&#x010FFFD;"s}) {
        for (const std::string& after : {""s, "A"s, "i"s, "\x01"s, "\r"s}) {
            SCOPED_TRACE(holder + " " + after);
            const std::string xml =
                xmlPlist("<array><string>" + holder + after + "</string><string>\x01\xEF\xBF\xBF</string></array>");
            const PlistValue expected =
                array({PlistValue::string("\xF4\x8F\xBF\xBD" + after), PlistValue::string("\x01\xEF\xBF\xBF")});
            if (holder != "&#x010FFFD;") EXPECT_EQ(libplistReading(xml), expected) << "libplist reads it otherwise";
            try {
                EXPECT_EQ(readXML(xml), expected);
            } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
        }
    }
    // In character data or a comment, a reference is text.
    EXPECT_EQ(readXML(xmlPlist("<string><![CDATA[&#x10fffd;]]><!--&#x10fffd;-->\x01</string>")),
              PlistValue::string("&#x10fffd;\x01"));
}

// Lists libplist's writer made of text holding any character: every one reads as libplist wrote it,
// line ends too.
TEST(XMLPropertyListReader, ReadsWhatLibplistWrites) {
    std::mt19937 random(105);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = static_cast<int>(random() % 12); i >= 0; --i) {
            const unsigned pick = random() % 8;
            if (pick < 3) {
                text += static_cast<char>(1 + random() % 31);
            } else if (pick == 7) {
                text += random() % 2 ? "\r\n" : "\xF4\x8F\xBF\xBD";
            } else if (pick == 3) {
                text += random() % 2 ? "\xEF\xBF\xBE" : "\xEF\xBF\xBF";
            } else if (pick == 4) {
                text += "<&>]]>";
            } else {
                text += static_cast<char>('a' + random() % 26);
            }
        }
        plist_t node = plist_new_dict();
        plist_dict_set_item(node, ("k" + text).c_str(), plist_new_string(text.c_str()));
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(node, &xml, &length);
        plist_free(node);
        const std::string written(xml, length);
        std::free(xml);
        SCOPED_TRACE(written);
        try {
            EXPECT_EQ(readXML(written), dictionary({{"k" + text, PlistValue::string(text)}}));
        } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
    }
}

// A list in another encoding its byte-order mark or declaration names reads as in UTF-8; one in an
// encoding the reader does not read is kept, not taken for no list.
TEST(XMLPropertyListReader, ReadsTheEncodingsListsAreWrittenIn) {
    const std::string list = "<?xml version=\"1.0\" encoding=\"ENCODING\"?>" +
                             xmlPlist("<dict><key>caf\xC3\xA9</key><string>\xC3\xBC\xC3\xA9 &#x4E00;</string></dict>");
    const PlistValue expected = dictionary({{"caf\xC3\xA9", PlistValue::string("\xC3\xBC\xC3\xA9 \xE4\xB8\x80")}});
    const auto declaring = [&](std::string_view encoding) {
        std::string out = list;
        out.replace(out.find("ENCODING"), 8, encoding);
        return out;
    };
    // Each UTF-8 sequence of two bytes as one Latin-1 byte, and as UTF-16 units.
    const auto latin1 = [](const std::string& utf8) {
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c >= 0xC2 && c <= 0xC3) {
                out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            } else {
                out += utf8[i];
            }
        }
        return out;
    };
    const auto utf16 = [&latin1](const std::string& utf8, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : latin1(utf8)) { out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'}; }
        return out;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf8", declaring("UTF-8")},
        {"iso_8859_1", latin1(declaring("ISO-8859-1"))},
        {"us_ascii_with_references",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" +
             xmlPlist("<dict><key>caf&#xE9;</key><string>&#xFC;&#233; &#x4E00;</string></dict>")},
        {"utf16_little_endian", utf16(declaring("UTF-16"), false)},
        {"utf16_big_endian", utf16(declaring("UTF-16"), true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(readXML(c.bytes), expected);
        } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
    }
    for (const std::string& bytes :
         {declaring("UTF-7"), declaring("EBCDIC-US"), "\x4C\x6F\xA7\x94" + xmlPlist("<true/>"),
          std::string("\x00\x00\x00<\x00\x00\x00p", 8)}) {
        SCOPED_TRACE(bytes);
        expectRefused(bytes, PropertyListError::Kind::unsupportedValue);
    }
}

TEST(XMLPropertyListReader, RefusesWhatIsNoListAsMalformed) {
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"text", "garbage"},
        {"json", "{\"exitTrueVoiceModeKey\": true}"},
        {"cut_short", xmlPlist("<dict><key>a</key>").substr(0, 30)},
        {"cut_short_in_a_tag", "<plist version=\"1.0\"><dict><key>a</key><tr"},
        {"mismatched_closing_tag", xmlPlist("<array><true/></dict>")},
        {"utf16_without_a_value", std::string("\xFF\xFE<\0p\0l\0i\0s\0t\0>\0", 16)},
        {"root_that_is_no_list_element", "<html><body>a</body></html>"},
        // Control characters outside text, as libplist refuses them.
        {"control_character_between_values", xmlPlist("<array>\x01<true/></array>")},
        {"control_character_before_the_list", "\x1B" + xmlPlist("<true/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(libplistReading(c.xml).has_value()) << "libplist reads it";
        expectRefused(c.xml, PropertyListError::Kind::malformedData);
    }
}

// Lists that are XML the reader does not read, or hold a value it does not hold: refused, and kept.
TEST(XMLPropertyListReader, RefusesWhatXMLDoesNotAllowAsUnsupported) {
    const struct {
        const char* name;
        std::string xml;
        bool libplistReads;
    } cases[] = {
        {"nul_in_string", xmlPlist("<string>a\0b</string>"s), false},
        {"nul_in_key", xmlPlist("<dict><key>a\0b</key><true/></dict>"s), false},
        {"nul_reference", xmlPlist("<string>&#0;</string>"), false},
        {"not_utf8", xmlPlist("<string>\xC3</string>"), true},
        {"surrogate_reference", xmlPlist("<string>&#xD800;</string>"), true},
        // libplist reads these, but they are not XML, or refer to what XML does not define.
        {"unknown_entity_prefix", xmlPlist("<string>&ltx;</string>"), true},
        {"control_character_reference", xmlPlist("<string>&#1;</string>"), true},
        {"control_character_in_a_tag", "<plist\x01version=\"1.0\"><true/></plist>", false},
        {"character_data_end_in_text", xmlPlist("<string>a]]>b</string>"), true},
        {"unquoted_attribute", "<plist version=1.0><true/></plist>", true},
        {"undeclared_entity_behind_external_subset",
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">" +
             xmlPlist("<string>a&foo;b</string>"),
         false},
        {"declared_entity", "<!DOCTYPE plist [<!ENTITY a \"b\">]>" + xmlPlist("<string>&a;</string>"), false},
        {"unused_declarations",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY x \"</array>\"> <!ATTLIST plist v CDATA \"1\"> ]>" +
             xmlPlist("<true/>"),
         true},
        // Stopped inside its document type: the entities libxml2 kept for it are freed too.
        {"entities_then_a_broken_one",
         "<!DOCTYPE plist [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&\x15\0;\">]>"s + xmlPlist("<string>&b;</string>"),
         false},
        {"external_entity",
         "<!DOCTYPE plist [<!ENTITY a SYSTEM \"file:///etc/hostname\">]>" + xmlPlist("<string>&a;</string>"), false},
        {"declared_utf16_in_utf8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + xmlPlist("<true/>"), true},
        // Well-formed lists holding an element or text out of place: other readers skip it, so such
        // a list is kept, not set aside as no list.
        {"no_value", "<plist version=\"1.0\"></plist>", false},
        {"unknown_element", xmlPlist("<array><foo/></array>"), false},
        {"unknown_element_in_a_dictionary", xmlPlist("<dict><note/><key>a</key><string>b</string></dict>"), false},
        {"prefixed_element", xmlPlist("<x:string xmlns:x=\"u\">a</x:string>"), false},
        {"value_without_key", xmlPlist("<dict><key>a</key><true/><integer>1</integer></dict>"), false},
        {"element_in_text", xmlPlist("<string>a<true/></string>"), false},
        {"text_in_array", xmlPlist("<array>x<true/></array>"), false},
        {"text_in_a_dictionary", xmlPlist("<dict><key>a</key><string>b</string>x</dict>"), false},
        {"character_data_in_array", xmlPlist("<array><![CDATA[ ]]></array>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(libplistReading(c.xml).has_value(), c.libplistReads);
        expectRefused(c.xml, PropertyListError::Kind::unsupportedValue);
    }
}

// A document type that declares anything is refused at its first declaration, before libxml2
// keeps the next: many declarations cost a scan of their bytes.
TEST(XMLPropertyListReader, RefusesDeclarationsAtTheFirst) {
    const std::string entities = [] {
        std::string declarations;
        for (int i = 0; declarations.size() < (4u << 20) - 100; ++i)
            declarations += "<!ENTITY e" + std::to_string(i) + " \"\">";
        return declarations;
    }();
    const struct {
        const char* name;
        std::string declarations;
    } cases[] = {
        {"entity", "<!ENTITY a \"b\">"},
        {"parameter_entity", "<!ENTITY % a \"b\">"},
        {"external_entity", "<!ENTITY a SYSTEM \"file:///etc/hostname\">"},
        {"unparsed_entity", "<!NOTATION n SYSTEM \"n\"><!ENTITY a SYSTEM \"x\" NDATA n>"},
        {"element", "<!ELEMENT plist (true)>"},
        {"attribute_list", "<!ATTLIST plist v (a|b) \"a\" w CDATA #IMPLIED>"},
        {"notation", "<!NOTATION n SYSTEM \"n\">"},
        {"entities_of_4_MiB", entities},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = "<!DOCTYPE plist [" + c.declarations + "]>" + xmlPlist("<true/>");
        EXPECT_EQ(libplistReading(xml), PlistValue::boolean(true));
        try {
            (void)readXML(xml);
            ADD_FAILURE() << "read";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::unsupportedValue);
            EXPECT_EQ(error.error().message, "XML property list holds a declaration in its document type");
        }
    }
}

// The budget counts what the tree takes from the allocator: a value's 16 bytes in its array (room to
// grow included) or a dictionary entry's node, and every payload that is not empty, each block as
// glibc's malloc lays it out (its size and an 8-byte header rounded up to 16, at least 32).
TEST(XMLPropertyListReader, KeepsTheBoundsWhileBuilding) {
    const std::uint64_t arrayOfFour = 32 + 80;      // the vector, then 64 bytes of values
    const std::uint64_t shortText = 48;             // a `std::string` holding its text
    const std::uint64_t longText = shortText + 32;  // and 21 bytes of heap text
    const std::uint64_t dictionaryNode = 96;        // 80 bytes: links, key, value
    const struct {
        const char* name;
        std::string xml;
        std::uint64_t charged;  // what the tree costs
    } cases[] = {
        {"scalar", xmlPlist("<true/>"), 0},
        {"empty_containers", xmlPlist("<array><array/><dict/><string/><data/></array>"), arrayOfFour},
        {"array_of_five", xmlPlist("<array>" + repeated("<true/>", 5) + "</array>"), 32 + 144},
        {"short_text_inside", xmlPlist("<array><string>123456789012345</string></array>"), arrayOfFour + shortText},
        {"long_text", xmlPlist("<array><string>" + std::string(20, 'x') + "</string></array>"), arrayOfFour + longText},
        {"dictionary", xmlPlist("<dict><key>a</key><true/><key>" + std::string(20, 'k') + "</key><true/></dict>"),
         64 + 2 * dictionaryNode + 32},
        {"data", xmlPlist("<array><data>AAAAAAAA</data></array>"), arrayOfFour + 32 + 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t charged = 0;
        (void)detail::readXMLPropertyList(c.xml, PropertyListReadLimits{}, &charged);
        EXPECT_EQ(charged, c.charged);
        if (c.charged > 0) {
            expectRefused(c.xml, PropertyListError::Kind::limitExceeded,
                          {.maximumDepth = 256, .maximumBytesAllocated = c.charged - 1});
            EXPECT_NO_THROW((void)readXML(c.xml, {.maximumDepth = 256, .maximumBytesAllocated = c.charged}));
        }
    }
    // Depth counts values, the top one at 0; plist elements add none.
    const PropertyListReadLimits shallow{.maximumDepth = 2, .maximumBytesAllocated = 1 << 20};
    EXPECT_NO_THROW((void)readXML(xmlPlist("<array><array><true/></array></array>"), shallow));
    EXPECT_NO_THROW((void)readXML(xmlPlist("<dict><key>a</key><array><true/></array></dict>"), shallow));
    expectRefused("<array><array><array><true/></array></array></array>", PropertyListError::Kind::limitExceeded,
                  shallow);
    expectRefused(xmlPlist("<array><array><array><array/></array></array></array>"),
                  PropertyListError::Kind::limitExceeded, shallow);
}

// Hostile lists each cost libplist or libxml2 time or memory past all measure; each is refused
// before it costs more than its own bytes.
TEST(XMLPropertyListReader, RefusesHostileLists) {
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY l0 \"lol\">" + [] {
        std::string declarations;
        for (int i = 1; i <= 10; ++i) {
            declarations +=
                "<!ENTITY l" + std::to_string(i) + " \"" + repeated("&l" + std::to_string(i - 1) + ";", 10) + "\">";
        }
        return declarations;
    }() + "]>" + xmlPlist("<string>&l10;</string>");
    const auto manyAttributes = [](std::string_view prefix) {
        std::string attributes;
        for (int i = 0; i < 300'000; ++i) attributes += " " + std::string(prefix) + std::to_string(i) + "=\"\"";
        return "<plist" + attributes + "><true/></plist>";
    };
    const struct {
        const char* name;
        std::string xml;
        PropertyListError::Kind kind;
    } cases[] = {
        {"billion_laughs", laughs, PropertyListError::Kind::unsupportedValue},
        {"huge_entity",
         "<!DOCTYPE plist [<!ENTITY big \"" + std::string(3'000'000, 'x') + "\">]>" +
             xmlPlist("<array>" + repeated("<string>&big;</string>", 100) + "</array>"),
         PropertyListError::Kind::unsupportedValue},
        // libplist keeps a block for each unclosed plist element.
        {"unclosed_plists", repeated("<plist>", 600'000), PropertyListError::Kind::limitExceeded},
        {"nested_arrays", xmlPlist(repeated("<array>", 300'000)), PropertyListError::Kind::limitExceeded},
        {"nested_dictionaries", xmlPlist(repeated("<dict><key>k</key>", 200'000)),
         PropertyListError::Kind::limitExceeded},
        {"many_attributes", manyAttributes("a"), PropertyListError::Kind::limitExceeded},
        {"many_namespaces", manyAttributes("xmlns:a"), PropertyListError::Kind::limitExceeded},
        {"many_attributes_in_utf16",
         [&] {
             std::string utf16 = "\xFF\xFE";
             for (const char c : manyAttributes("a")) utf16 += std::string{c, '\0'};
             return utf16;
         }(),
         PropertyListError::Kind::limitExceeded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.xml, c.kind);
    }
    // A value deeper than 256 (the top one at 0, the plist elements adding none), or plist elements
    // open past their bound, are refused as nested too deeply.
    for (const std::string& deep :
         {xmlPlist(repeated("<array>", 257) + "<true/>" + repeated("</array>", 257)), repeated("<array>", 258),
          xmlPlist(repeated("<dict><key>k</key>", 300'000)), repeated("<plist>", 17) + "<true/>",
          xmlPlist(repeated("<array><plist>", 300'000))}) {
        try {
            (void)readXML(deep);
            ADD_FAILURE() << "read";
        } catch (const PropertyListException& error) {
            EXPECT_EQ(error.error().kind, PropertyListError::Kind::limitExceeded);
            EXPECT_EQ(error.error().message, "property list nested deeper than 256 levels");
        }
    }
}

TEST(XMLPropertyListReader, ReadsTheListsAtTheBounds) {
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        // The innermost value at depth 256, as the binary form nests it: 258 elements open in a plist.
        {"value_at_256_in_plist", xmlPlist(repeated("<array>", 256) + "<true/>" + repeated("</array>", 256))},
        {"value_at_256_without_plist", repeated("<array>", 256) + "<true/>" + repeated("</array>", 256)},
        {"empty_array_at_256", xmlPlist(repeated("<array>", 257) + repeated("</array>", 257))},
        {"string_at_256_in_dictionaries",
         xmlPlist(repeated("<dict><key>k</key>", 256) + "<string>s</string>" + repeated("</dict>", 256))},
        {"with_plists_inside",
         xmlPlist(repeated("<array>", 120) + repeated("<plist>", 15) + repeated("<array>", 136) + "<true/>" +
                  repeated("</array>", 136) + repeated("</plist>", 15) + repeated("</array>", 120))},
        {"string_of_4_MiB", xmlPlist("<string>" + std::string(4 << 20, 'x') + "</string>")},
        {"attributes_256", "<plist" +
                               [] {
                                   std::string attributes;
                                   for (int i = 0; i < 256; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
                                   return attributes;
                               }() +
                               "><true/></plist>"},
        {"character_data_list",
         xmlPlist("<array>" + repeated("<string><![CDATA[<a href=\"x\">&amp;</a>]]></string>", 1'000) + "</array>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const PlistValue value = readXML(c.xml);
            EXPECT_EQ(std::optional(value), libplistReading(c.xml));
        } catch (const PropertyListException& error) { ADD_FAILURE() << "refused: " << error.what(); }
    }
}

// A dictionary whose key is given again keeps the last value, and the reader lets the earlier one go
// before it reads the new one: the tree is charged for what it keeps, so many entries under one key
// read within a bound their entries together would pass.
TEST(XMLPropertyListReader, KeepsTheLastValueOfARepeatedKeyAndChargesOnlyIt) {
    std::string manyEntries;
    for (int i = 0; i < 200; ++i) manyEntries += "<key>k</key><true/>";
    const struct {
        const char* name;
        std::string xml;
        PlistValue value;
        std::uint64_t room = 0;  // what the bound holds besides the tree kept: a value before it is let go
    } cases[] = {
        {"one_key_in_200_entries", xmlPlist("<dict>" + manyEntries + "</dict>"),
         dictionary({{"k", PlistValue::boolean(true)}})},
        {"later_value_kept",
         xmlPlist("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>a</key>"
                  "<integer>3</integer></dict>"),
         dictionary({{"a", PlistValue::integer(3)}, {"b", PlistValue::integer(2)}})},
        {"a_long_key_and_a_container_let_go",
         xmlPlist("<dict><key>" + std::string(40, 'k') + "</key><array><string>" + std::string(20, 's') +
                  "</string></array><key>" + std::string(40, 'k') + "</key><false/></dict>"),
         dictionary({{std::string(40, 'k'), PlistValue::boolean(false)}}), 400},
        {"repeated_inside_an_array",
         xmlPlist("<array><dict><key>k</key><true/><key>k</key><false/></dict><dict/></array>"),
         array({dictionary({{"k", PlistValue::boolean(false)}}), dictionary({})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t kept = detail::readingOf(c.value, PropertyListFormat::xml).cost;
        const PropertyListReadLimits limits{.maximumDepth = 4, .maximumBytesAllocated = kept + c.room};
        std::uint64_t charged = 0;
        EXPECT_EQ(detail::readXMLPropertyList(c.xml, limits, &charged), c.value);
        EXPECT_EQ(charged, kept);
    }
}

// What the XML form is written as reads back the same: line ends, markup characters, any text XML
// holds; text it cannot hold is refused when written, as a NUL is.
TEST(XMLPropertyListReader, ReadsBackWhatIsWritten) {
    const PlistValue written = dictionary({
        {"line ends", PlistValue::string("a\r\nb\rc\n\td")},
        {"markup", PlistValue::string("<a href=\"x\">&amp;]]></a>")},
        {"text", PlistValue::string(" \xC3\xA9\xF0\x9F\x98\x80 ")},
        {"key\r\n", PlistValue::data({0, 13, 10, 255})},
        {"numbers", array({PlistValue::integer(-5), PlistValue::unsignedInteger(kUnsigned64Max), PlistValue::real(0.1),
                           date(599'627'045)})},
    });
    EXPECT_EQ(readXML(PropertyListSerialization::data(written, PropertyListFormat::xml)), written);
    for (const std::string& text : {"a\0b"s, "\0"s, "a\x01"s, "\x1F"s, "\x0B"s, "\xEF\xBF\xBE"s, "\xEF\xBF\xBF"s}) {
        SCOPED_TRACE(text);
        for (const PlistValue& value : {PlistValue::string(text), dictionary({{text, PlistValue::boolean(true)}})}) {
            try {
                (void)PropertyListSerialization::data(value, PropertyListFormat::xml);
                ADD_FAILURE() << "written";
            } catch (const PropertyListException& error) {
                EXPECT_EQ(error.error().kind, PropertyListError::Kind::unsupportedValue);
            }
            EXPECT_NO_THROW((void)PropertyListSerialization::data(value, PropertyListFormat::binary));
        }
    }
}

// The bundle lists in the repository read as libplist reads them.
TEST(XMLPropertyListReader, ReadsTheRepositoryInfoLists) {
    for (const char* path :
         {"VurizWidgetExtension/resources/Info.plist", "VurizNotificationExtension/resources/Info.plist"}) {
        SCOPED_TRACE(path);
        // This file is Platform/Foundation/tests/ in the repository.
        const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
        std::ifstream file(root / path, std::ios::binary);
        ASSERT_TRUE(file) << "missing";
        std::stringstream bytes;
        bytes << file.rdbuf();
        const auto expected = libplistReading(bytes.str());
        ASSERT_TRUE(expected);
        EXPECT_TRUE(expected->isDictionary());
        EXPECT_EQ(readXML(bytes.str()), *expected);
    }
}

}  // namespace
}  // namespace Foundation
