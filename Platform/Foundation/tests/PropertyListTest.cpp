#include "Foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <limits>

namespace Foundation {
namespace {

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
        {"inexact_integer", PlistValue::integer((std::int64_t{1} << 53) + 1), std::nullopt,
         (std::int64_t{1} << 53) + 1, std::nullopt},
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
