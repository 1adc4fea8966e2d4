// The three ways a model adopts coding, each round-tripped against a raw JSON literal.
#include "Foundation/Coding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/EncodingError.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

using namespace Foundation;

namespace models {

enum class Family { small, large };
// Raw values are the strings used in JSON; text not listed here makes decoding fail, as systemHuge
// does below.
inline constexpr RawValueEntry<Family> kFamilyRawValues[] = {{Family::small, "systemSmall"},
                                                             {Family::large, "systemLarge"}};
// The parameter's value is unused: its type selects the overload, and placing the function in the
// enum's namespace lets argument-dependent lookup find it.
constexpr std::span<const RawValueEntry<Family>> rawValueTable(Family) { return kFamilyRawValues; }

// 1. Members.
struct Streak {
    std::int64_t days = 0;
    std::optional<Date> lastPractice;

    // lastPractice may be missing from the object, as in {"days":0}, and encode leaves it out
    // again, which keeps the round trip exact.
    static Streak decode(const Decoder& decoder) {
        const auto c = decoder.container();
        return Streak{.days = c.decode<std::int64_t>("days"), .lastPractice = c.decodeIfPresent<Date>("lastPractice")};
    }
    void encode(Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("days", days);
        c.encodeIfPresent("lastPractice", lastPractice);
    }
    friend bool operator==(const Streak&, const Streak&) = default;
};

// 2. Free functions found by ADL (here: a lenient enum that maps unknown text to `unknown`).
enum class Status { available, unknown };
// The tag carries the result type, since functions cannot be overloaded by return type alone.
// Unknown text is not preserved: "retired" is read as unknown and would be written back as
// "unknown".
Status decode(DecodeTag<Status>, const Decoder& decoder) {
    return decoder.decodeString() == "available" ? Status::available : Status::unknown;
}
void encode(Encoder& encoder, const Status& status) {
    encoder.encodeString(status == Status::available ? "available" : "unknown");
}

// 3. A field list.
struct Widget {
    std::string kind;
    Family family = Family::small;
    std::optional<std::string> url;
    std::vector<Streak> streaks;
    std::map<std::string, Status> statuses;

    // One list serves decoding and encoding, and its order is the order of keys in the output. A
    // member left out here would be neither read nor written.
    static constexpr auto codingFields() {
        return std::tuple{field("kind", &Widget::kind), field("family", &Widget::family), field("url", &Widget::url),
                          field("streaks", &Widget::streaks), field("statuses", &Widget::statuses)};
    }
    friend bool operator==(const Widget&, const Widget&) = default;
};

}  // namespace models

TEST(Coding, RoundTripsEachAdoptionStyle) {
    // The literal is in the form the encoder writes, with no spaces, keys in field order and no
    // url, because the round trip compares it character by character.
    const std::string json =
        R"({"kind":"streak","family":"systemLarge","streaks":[{"days":3,"lastPractice":86400},{"days":0}],"statuses":{"a":"available","b":"unknown"}})";
    const auto widget = JSONDecoder().decode<models::Widget>(json);
    EXPECT_EQ(widget.kind, "streak");
    EXPECT_EQ(widget.family, models::Family::large);
    EXPECT_EQ(widget.url, std::nullopt);
    ASSERT_EQ(widget.streaks.size(), 2u);
    // Dates are read by default as seconds since the reference date, so 86400 is one day after it.
    EXPECT_EQ(widget.streaks[0].lastPractice, Date::withTimeIntervalSinceReferenceDate(86400));
    EXPECT_EQ(widget.statuses.at("a"), models::Status::available);
    EXPECT_EQ(JSONEncoder().encodeToString(widget), json);

    // The lenient free function takes any string; the raw-value enum does not.
    EXPECT_EQ(JSONDecoder().decode<models::Status>(R"("retired")"), models::Status::unknown);
    try {
        (void)JSONDecoder().decode<models::Widget>(R"({"kind":"k","family":"systemHuge","streaks":[],"statuses":{}})");
        // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_TRUE(error.isDataCorrupted());
        EXPECT_EQ(codingPathDescription(error.codingPath()), "family");
        EXPECT_EQ(error.contextDebugDescription(), "Cannot initialize Family from invalid String value systemHuge");
    }
}

TEST(Coding, CustomDecodingReportsDataCorruptionAtItsPath) {
    struct Tagged {
        std::string type;
        static Tagged decode(const Decoder& decoder) {
            const auto c = decoder.container();
            auto type = c.decode<std::string>("type");
            // The container builds the error, so the path is that of the object, [1], and not of
            // the type key inside it.
            if (type != "a") throw c.dataCorruptedError("Invalid discriminator value: " + type);
            return Tagged{type};
        }
    };
    try {
        (void)JSONDecoder().decode<std::vector<Tagged>>(R"([{"type":"a"},{"type":"b"}])");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_TRUE(error.isDataCorrupted());
        EXPECT_EQ(codingPathDescription(error.codingPath()), "[1]");
        EXPECT_EQ(error.contextDebugDescription(), "Invalid discriminator value: b");
    }
}

TEST(Coding, UnkeyedContainerAdvancesOnlyOnSuccess) {
    JSONDecoder().decodeRoot(R"([1, "x", null])", [](const Decoder& decoder) {
        auto elements = decoder.unkeyedContainer();
        EXPECT_EQ(elements.count(), 3u);
        EXPECT_EQ(elements.decode<int>(), 1);
        // The failed read leaves the index at 1, so the same element can then be read as a string.
        EXPECT_THROW((void)elements.decode<int>(), DecodingError);
        EXPECT_EQ(elements.currentIndex(), 1u);
        EXPECT_EQ(elements.decode<std::string>(), "x");
        // decodeNil consumes the null and reaches the end; the next read fails with index 3, one
        // past the last element.
        EXPECT_TRUE(elements.decodeNil());
        EXPECT_TRUE(elements.isAtEnd());
        try {
            (void)elements.decode<int>();
            FAIL();
        } catch (const DecodingError& error) {
            EXPECT_TRUE(error.isValueNotFound());
            EXPECT_EQ(codingPathDescription(error.codingPath()), "[3]");
        }
    });
}

TEST(JSONEncoder, OmitsAbsentOptionalsAndFormatsNumbersAsThePlatform) {
    const models::Streak streak{.days = 2, .lastPractice = std::nullopt};
    EXPECT_EQ(JSONEncoder().encodeToString(streak), R"({"days":2})");
    EXPECT_EQ(JSONEncoder().encodeToString(std::vector<double>{2.0, 0.5, -1e-7}), "[2,0.5,-1e-07]");
    // In an array a missing optional is written as null, since dropping it would shift the later
    // elements; as a keyed member it is omitted.
    EXPECT_EQ(JSONEncoder().encodeToString(std::vector<std::optional<int>>{1, std::nullopt}), "[1,null]");
    EXPECT_EQ(JSONEncoder().encodeToString(std::optional<int>()), "null");
    EXPECT_EQ(JSONEncoder().encodeToString(std::string("a\"b\\c\n/é")), R"("a\"b\\c\n/é")");
    // The byte 0xFF cannot occur in UTF-8, so it is replaced by U+FFFD, written as EF BF BD.
    EXPECT_EQ(JSONEncoder().encodeToString(std::string("bad \xff")), "\"bad \xEF\xBF\xBD\"");
}

TEST(JSONEncoder, SortsKeysAndPrettyPrints) {
    // The absent value under skip vanishes from the output, while null is written.
    const AnyValue value = AnyValue::Dictionary{
        {"b", AnyValue::Array{1, true}}, {"a", AnyValue::Dictionary{}}, {"skip", AnyValue()}, {"n", AnyValue::null}};
    struct Ordered {
        void encode(Encoder& encoder) const {
            auto c = encoder.container();
            c.encode("z", 1);
            c.encode("a", 2);
        }
    };
    EXPECT_EQ(JSONEncoder().encodeToString(Ordered{}), R"({"z":1,"a":2})");
    JSONEncoder encoder;
    encoder.outputFormatting = JSONEncoder::OutputFormatting::sortedKeys;
    EXPECT_EQ(encoder.encodeToString(Ordered{}), R"({"a":2,"z":1})");
    encoder.outputFormatting = JSONEncoder::OutputFormatting::sortedKeys | JSONEncoder::OutputFormatting::prettyPrinted;
    EXPECT_EQ(encoder.encodeToString(value),
              "{\n  \"a\" : {},\n  \"b\" : [\n    1,\n    true\n  ],\n  \"n\" : null\n}");
}

TEST(JSONEncoder, KeepsEncodersValidWhileSiblingsAreAdded) {
    struct Nested {
        void encode(Encoder& encoder) const {
            auto c = encoder.container();
            auto first = c.nestedContainer("first");
            auto list = c.nestedUnkeyedContainer("list");
            // A hundred additions make the storage behind the containers likely to grow and move,
            // while first and list, handed out earlier, must still write to their own places.
            for (int i = 0; i < 100; ++i) c.encode("k" + std::to_string(i), i);
            // superEncoder reserves element 0 now; its value arrives after a hundred further
            // elements and still comes first in the list.
            auto slot = list.superEncoder();
            for (int i = 0; i < 100; ++i) list.encode(i);
            first.encode("late", true);
            slot.encode("slot");
        }
    };
    const std::string text = JSONEncoder().encodeToString(Nested{});
    EXPECT_EQ(text.substr(0, 40), R"({"first":{"late":true},"list":["slot",0,)");
}

TEST(JSONEncoder, RefusesNonFiniteNumbersWithTheirPath) {
    try {
        (void)JSONEncoder().encodeToString(std::map<std::string, std::vector<double>>{{"x", {1, std::nan("")}}});
        FAIL();
    } catch (const EncodingError& error) { EXPECT_EQ(codingPathDescription(error.codingPath()), "x[1]"); }
}

TEST(JSONEncoder, UsesTheDateStrategy) {
    EXPECT_EQ(JSONEncoder().encodeToString(Date::withTimeIntervalSinceReferenceDate(1.5)), "1.5");
    JSONEncoder encoder;
    // The closure gets the encoder for the date's own place and writes the value itself. The cast
    // drops fractions of a second, so 5 seconds after the start of 1970 becomes the string "5".
    encoder.dateEncodingStrategy = [](Date date, Encoder& e) {
        e.encodeString(std::to_string(static_cast<long long>(date.timeIntervalSince1970())));
    };
    EXPECT_EQ(encoder.encodeToString(models::Streak{.days = 1, .lastPractice = Date::withTimeIntervalSince1970(5)}),
              R"({"days":1,"lastPractice":"5"})");
}
