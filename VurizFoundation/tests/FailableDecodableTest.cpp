/*
 * Covers a wrapper that stores the error of a failed value instead of letting it fail the whole
 * decode. An instance holds either a value or an error, and the accessor for the other one returns
 * a null pointer. Most checks decode a JSON array in which a bad element sits beside a good one,
 * then look at the stored error, the equality rules and the encoded form.
 */
#include "VurizFoundation/FailableDecodable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

namespace VurizFoundation {
namespace {

struct Span {
    std::string text;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("text", &Span::text)}; }
    friend bool operator==(const Span&, const Span&) = default;
};

struct ValidatedError : std::runtime_error {
    ValidatedError() : std::runtime_error("empty") {}
};

// A value whose decoding raises its own (non-decoding) error for an empty string.
struct NonEmpty {
    std::string text;
    static NonEmpty decode(const Foundation::Decoder& decoder) {
        std::string text = decoder.decodeString();
        // This is not a DecodingError, so the wrapper has to convert it before it can store it.
        if (text.empty()) throw ValidatedError();
        return NonEmpty{text};
    }
    void encode(Foundation::Encoder& encoder) const { encoder.encodeString(text); }
    friend bool operator==(const NonEmpty&, const NonEmpty&) = default;
};

TEST(FailableDecodable, BadMiddleElementKeepsItsCodingPath) {
    const auto spans = Foundation::JSONDecoder().decode<std::vector<FailableDecodable<Span>>>(
        R"([{"text": "a"}, {"text": 3}, {"text": "c"}])");
    ASSERT_EQ(spans.size(), 3u);
    ASSERT_TRUE(spans[0].value());
    EXPECT_EQ(spans[0].value()->text, "a");
    ASSERT_TRUE(spans[2].value());
    EXPECT_EQ(spans[2].value()->text, "c");
    EXPECT_EQ(spans[1].value(), nullptr);
    const Foundation::DecodingError* error = spans[1].error();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isTypeMismatch());
    // The number 3 fails inside the text field, and the stored error keeps the path from the root:
    // index 1, then the field.
    EXPECT_EQ(Foundation::codingPathDescription(error->codingPath()), "[1].text");
}

TEST(FailableDecodable, NonDecodingErrorIsWrapped) {
    const auto wrapped = Foundation::JSONDecoder().decode<std::vector<FailableDecodable<NonEmpty>>>(R"(["x", ""])");
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0], FailableDecodable<NonEmpty>::success(NonEmpty{"x"}));
    const Foundation::DecodingError* error = wrapped[1].error();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isDataCorrupted());
    // Unlike a genuine decoding error, the wrapping one carries no path, so it does not tell which
    // element failed. The original exception survives only as the underlying error.
    EXPECT_TRUE(error->codingPath().empty());
    EXPECT_EQ(error->contextDebugDescription(), "Non-decoding error came from FailableDecodable");
    ASSERT_TRUE(error->underlyingError());
    EXPECT_THROW(std::rethrow_exception(error->underlyingError()), ValidatedError);
}

TEST(FailableDecodable, MissingKeyStillFailsTheEnclosingRecord) {
    struct Holder {
        // This initial value must not stand in for a missing key: the wrapper absorbs failures of
        // a value that is present, while an absent key fails the record.
        FailableDecodable<Span> span = FailableDecodable<Span>::success({});
        static constexpr auto codingFields() { return std::tuple{Foundation::field("span", &Holder::span)}; }
    };
    try {
        (void)Foundation::JSONDecoder().decode<Holder>("{}");
        FAIL() << "expected keyNotFound";
    } catch (const Foundation::DecodingError& error) { EXPECT_TRUE(error.isKeyNotFound()); }
}

TEST(FailableDecodable, Equality) {
    using Wrapped = FailableDecodable<int>;
    const auto failure = [](std::string description) {
        return Wrapped(
            Wrapped::Outcome::failure(Foundation::DecodingError::dataCorrupted({{}, std::move(description), {}})));
    };
    // Descriptions are ignored: any two failures like these are equal, and neither equals a
    // success.
    EXPECT_EQ(failure("one"), failure("two"));
    EXPECT_NE(failure("one"), Wrapped::success(1));
    EXPECT_NE(Wrapped::success(1), failure("one"));
    EXPECT_EQ(Wrapped::success(1), Wrapped::success(1));
    EXPECT_NE(Wrapped::success(1), Wrapped::success(2));
}

TEST(FailableDecodable, EncodingWritesTheValueOrNull) {
    const auto decoded =
        Foundation::JSONDecoder().decode<std::vector<FailableDecodable<Span>>>(R"([{"text": "a"}, {"text": 3}])");
    const std::string json = Foundation::JSONEncoder().encodeToString(decoded);
    // A failed element is written as null rather than dropped, so the others keep their index. The
    // original 3 is not restored.
    EXPECT_EQ(json, R"([{"text":"a"},null])");
    const auto again = Foundation::JSONDecoder().decode<std::vector<FailableDecodable<Span>>>(json);
    EXPECT_TRUE(again[0].value());
    // null is no valid Span, so the element fails again after the round trip.
    EXPECT_NE(again[1].error(), nullptr);
    EXPECT_EQ(again[1].value(), nullptr);
    const auto optional =
        Foundation::JSONDecoder().decode<std::vector<FailableDecodable<std::optional<int>>>>("[null]");
    ASSERT_TRUE(optional[0].value());
    // Here null is valid for the wrapped type: value() is a non-null pointer to an empty optional,
    // which is not the same as a failure.
    EXPECT_EQ(*optional[0].value(), std::nullopt);
}

}  // namespace
}  // namespace VurizFoundation
