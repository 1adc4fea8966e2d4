/*
 * Exercises decoding bytes to text, hex output, JSON reading and printing, and turning an
 * encodable value into a dictionary. Bad text comes back as nullopt and bad JSON is thrown as an
 * error, while a value that cannot become a dictionary gives an empty one.
 */
#include "VurizFoundation/DataExt.h"

#include <cmath>

#include <gtest/gtest.h>

using Foundation::AnyValue;
using Foundation::JSONSerialization;
using Foundation::JSONSerializationError;
using VurizFoundation::StringEncoding;
namespace DataExt = VurizFoundation::DataExt;

namespace {

// Takes the length from the string_view, so a literal's closing zero byte is not part of the data.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    void encode(Foundation::Encoder& encoder) const {
        auto container = encoder.container();
        container.encode("x", x);
        container.encode("y", y);
    }
};

}  // namespace

TEST(DataExt, ReadsTextInAnEncoding) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        StringEncoding encoding;
        std::optional<std::string> expected;
    };
    // The surrogate pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. Half a pair or
    // an odd byte count fails the whole text, with no partial result, whereas empty data is valid
    // and gives an empty string.
    const Case cases[] = {
        {"Utf8", bytes("caf\u00E9"), StringEncoding::utf8, "caf\u00E9"},
        {"Utf8Invalid", {0x61, 0xFF}, StringEncoding::utf8, std::nullopt},
        {"AsciiRejectsHighBytes", bytes("caf\u00E9"), StringEncoding::ascii, std::nullopt},
        {"Ascii", bytes("plain"), StringEncoding::ascii, "plain"},
        {"Latin1", {0x63, 0xE9}, StringEncoding::isoLatin1, "c\u00E9"},
        {"Utf16BigEndian", {0x00, 0x61, 0xD8, 0x3D, 0xDE, 0x00}, StringEncoding::utf16BigEndian, "a\U0001F600"},
        {"Utf16LittleEndian", {0x61, 0x00}, StringEncoding::utf16LittleEndian, "a"},
        {"Utf16OddLength", {0x61, 0x00, 0x62}, StringEncoding::utf16LittleEndian, std::nullopt},
        {"Utf16LoneSurrogate", {0xD8, 0x3D, 0x00, 0x61}, StringEncoding::utf16BigEndian, std::nullopt},
        {"Empty", {}, StringEncoding::utf8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataExt::string(c.data, c.encoding), c.expected);
    }
    EXPECT_EQ(DataExt::hexEncodedString(std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0xAB}), "00ff10ab");
    EXPECT_EQ(DataExt::hexEncodedString({}), "");
}

TEST(DataExt, PrettyPrintsJsonObjectsAndArrays) {
    // Keys come out sorted, "a" before "b", although the input has them the other way round.
    EXPECT_EQ(DataExt::prettyPrintedJSONString(bytes(R"({"b":[1,true],"a":null})")),
              "{\n  \"a\" : null,\n  \"b\" : [\n    1,\n    true\n  ]\n}");
    EXPECT_THROW(DataExt::prettyPrintedJSONString(bytes(R"("bare")")), JSONSerializationError);
    EXPECT_THROW(DataExt::prettyPrintedJSONString(bytes("{broken")), JSONSerializationError);
    EXPECT_EQ(DataExt::jsonObject(bytes(R"("bare")"), JSONSerialization::ReadingOptions::fragmentsAllowed),
              AnyValue("bare"));
    // Written as try and catch because EXPECT_THROW would check the type but not the error code.
    try {
        DataExt::jsonObject(bytes("7"), JSONSerialization::ReadingOptions::none);
        ADD_FAILURE() << "a bare value needs fragmentsAllowed";
    } catch (const JSONSerializationError& error) { EXPECT_EQ(error.errorCode(), 3840); }
}

TEST(EncodableExt, DictionaryRepresentation) {
    const auto point = VurizFoundation::EncodableExt::dictionaryRepresentation(Point{1, 2});
    EXPECT_EQ(JSONSerialization::string(point), R"({"x":1,"y":2})");
    // An array has no keys and NaN has no JSON form; both end as an empty dictionary instead of an
    // exception.
    EXPECT_TRUE(VurizFoundation::EncodableExt::dictionaryRepresentation(std::vector<int>{1, 2}).empty());
    EXPECT_TRUE(VurizFoundation::EncodableExt::dictionaryRepresentation(std::nan("")).empty());
}
