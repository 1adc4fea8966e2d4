// FailableDecodable<T>: decodes one T and records whether that worked, instead of failing the
// decoding of everything around it.
//
// Wrap list elements that may have an unexpected shape: `std::vector<FailableDecodable<Span>>`
// decodes every element, each with its own outcome. The T is decoded from exactly the value at the
// wrapper's position (no container is opened). A `DecodingError` is kept unchanged (kind, coding
// path, context); any other error T's decoding throws becomes a dataCorrupted error with an empty
// coding path, the description "Non-decoding error came from FailableDecodable" and the thrown
// error as underlying error. Two failures compare equal whatever their errors. Encoding writes a
// success as the bare value and a failure as null. A plain value; thread-safe to share.
//
//   auto spans = decoder.decode<std::vector<FailableDecodable<Span>>>(json);
//   for (const auto& span : spans) if (const Span* value = span.value()) use(*value);
#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

#include "Foundation/Coding.h"
#include "Foundation/DecodingError.h"
#include "Foundation/Result.h"

namespace VurizFoundation {

template <typename T>
class FailableDecodable {
public:
    using Outcome = Foundation::Result<T, Foundation::DecodingError>;

    // Makes a wrapper holding `result`.
    explicit FailableDecodable(Outcome result) : result_(std::move(result)) {}
    // Makes a wrapper whose outcome is success with `value`.
    static FailableDecodable success(T value) { return FailableDecodable(Outcome::success(std::move(value))); }

    // Decodes a T at the decoder's position. Never throws a decoding failure of T.
    static FailableDecodable decode(const Foundation::Decoder& decoder) {
        try {
            return FailableDecodable(Outcome::success(decoder.decode<T>()));
        } catch (const Foundation::DecodingError& error) {
            return FailableDecodable(Outcome::failure(error));
        } catch (const std::exception&) {
            return FailableDecodable(Outcome::failure(Foundation::DecodingError::dataCorrupted(
                {.codingPath = {},
                 .debugDescription = "Non-decoding error came from FailableDecodable",
                 .underlyingError = std::current_exception()})));
        }
    }

    // Writes the value of a success as T would; null for a failure.
    void encode(Foundation::Encoder& encoder) const {
        if (const T* decoded = value()) {
            encoder.encode(*decoded);
        } else {
            encoder.singleValueContainer().encodeNil();
        }
    }

    // Returns the outcome of decoding.
    const Outcome& result() const { return result_; }
    // Returns the decoded value, or null for a failure.
    const T* value() const { return result_.asSuccess(); }
    // Returns the error of a failure, or null for a success.
    const Foundation::DecodingError* error() const { return result_.asFailure(); }

    // Two failures are equal; a success and a failure are not; two successes compare their values.
    friend bool operator==(const FailableDecodable& lhs, const FailableDecodable& rhs)
        requires std::equality_comparable<T>
    {
        const T* left = lhs.value();
        const T* right = rhs.value();
        if (!left || !right) return !left && !right;
        return *left == *right;
    }

private:
    Outcome result_;
};

}  // namespace VurizFoundation
