#include "VurizNetworking/JSONConversion.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "Foundation/Date.h"
#include "Foundation/EncodingError.h"
#include "VurizLogging/ErrorFamilies.hpp"
#include "VurizNetworking/APIRequestOptions.hpp"

namespace VurizNetworking {
namespace {

using Transformation = VurizLogging::DataTransformationError;
using TransformationError = VurizLogging::ErrorValue<Transformation>;
constexpr auto kFragments = Foundation::JSONSerialization::ReadingOptions::fragmentsAllowed;

struct Body {
    std::string name;
    Foundation::Date at;
    std::optional<std::int64_t> count;
    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("name", &Body::name), Foundation::field("at", &Body::at),
                          Foundation::field("count", &Body::count)};
    }
    friend bool operator==(const Body&, const Body&) = default;
};

template <typename F>
void expectTransformationError(F&& body, Transformation expected) {
    try {
        body();
        ADD_FAILURE() << "no error";
    } catch (const TransformationError& error) { EXPECT_EQ(error.value(), expected); }
}

TEST(JSONConversion, DictionaryFromAValueWithISODates) {
    const Body body{.name = "n", .at = Foundation::Date::withTimeIntervalSince1970(0), .count = std::nullopt};
    const auto dictionary = jsonDictionary(body, *APIRequestOptions().resolvedEncoder(), kFragments);
    EXPECT_EQ(dictionary.at("at"), Foundation::AnyValue("1970-01-01T00:00:00Z"));
    EXPECT_EQ(dictionary.at("name"), Foundation::AnyValue("n"));
    EXPECT_FALSE(dictionary.contains("count"));
}

TEST(JSONConversion, ValuesThatAreNotObjectsAreRefused) {
    const Foundation::JSONEncoder encoder;
    expectTransformationError([&] { (void)jsonDictionary(std::vector<int>{1, 2}, encoder, kFragments); },
                              Transformation::unableToConvertToJsonDictionary);
    expectTransformationError([&] { (void)jsonDictionary(std::string("text"), encoder, kFragments); },
                              Transformation::unableToConvertToJsonDictionary);
    expectTransformationError([&] { (void)jsonDictionary(3, encoder, kFragments); },
                              Transformation::unableToConvertToJsonDictionary);
    EXPECT_THROW((void)jsonDictionary(std::nan(""), encoder, kFragments), Foundation::EncodingError);
}

TEST(JSONConversion, TextRoundTrips) {
    const Foundation::JSONEncoder encoder;
    const Foundation::JSONDecoder decoder;
    EXPECT_EQ(jsonString(std::string("é"), encoder), "\"é\"");
    expectTransformationError([&] { (void)jsonString(std::string("é"), encoder, StringEncoding::ascii); },
                              Transformation::unableToConvertDataToString);
    EXPECT_EQ(decodedFromJSONString<std::string>("\"a\"", StringEncoding::ascii, decoder), "a");
    expectTransformationError(
        [&] { (void)decodedFromJSONString<std::string>("\"é\"", StringEncoding::ascii, decoder); },
        Transformation::unableToConvertStringToData);

    const Foundation::AnyValue::Dictionary dictionary{{"name", "n"}, {"at", 0.0}};
    const Body body = decodedFromDictionary<Body>(dictionary, decoder);
    EXPECT_EQ(body.name, "n");
    const std::string bytes = R"({"name":"m","at":1.5,"count":2.0})";
    const Body fromBytes =
        decoded<Body>(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), decoder);
    EXPECT_EQ(fromBytes.count, 2);
}

}  // namespace
}  // namespace VurizNetworking
