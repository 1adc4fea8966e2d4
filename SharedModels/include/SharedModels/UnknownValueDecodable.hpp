// UnknownValueDecodable<T> / OptionalUnknownValueDecodable<T>: decode an open enumeration without
// ever failing the payload around it.
//
// The value decodes as a T when it can (`known`); otherwise the raw string is kept (`unknown`), or
// "unknownRawValue" when the value is not even a string (a number, null, an object), and one
// warning "Unable to map <raw>, to <T>." is logged in category dataMapping. The optional form
// reads null as no value, without logging. Decoding only; plain values, thread-safe to share.
//
//   auto status = decoder.decode<UnknownValueDecodable<Status>>();   // never throws
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "Foundation/Coding.h"
#include "VurizFoundation/KnownOrUnknown.h"

namespace SharedModels {
namespace detail {

// The raw value kept when the JSON value is not a string.
inline constexpr std::string_view kUnknownRawValue = "unknownRawValue";

// Logs the warning for a value that did not map to `typeName`.
void logUnmappedValue(std::string_view rawValue, std::string_view typeName);

// Decodes a T at `decoder`, or keeps the raw string (logging the warning). Never throws.
template <typename T>
VurizFoundation::KnownOrUnknown<T> decodeKnownOrUnknown(const Foundation::Decoder& decoder) {
    try {
        return VurizFoundation::KnownOrUnknown<T>::known(decoder.decode<T>());
    } catch (...) {  // any failure of T means: not a known value
    }
    std::string rawValue(kUnknownRawValue);
    try {
        rawValue = decoder.decodeString();
    } catch (...) {}
    logUnmappedValue(rawValue, Foundation::detail::typeName(typeid(T)));
    return VurizFoundation::KnownOrUnknown<T>::unknown(std::move(rawValue));
}

}  // namespace detail

template <typename T>
struct UnknownValueDecodable {
    VurizFoundation::KnownOrUnknown<T> wrappedValue;

    // Decodes a known T or keeps the unknown raw value; never throws.
    static UnknownValueDecodable decode(const Foundation::Decoder& decoder) {
        return UnknownValueDecodable{detail::decodeKnownOrUnknown<T>(decoder)};
    }

    friend bool operator==(const UnknownValueDecodable& lhs, const UnknownValueDecodable& rhs)
        requires std::equality_comparable<T>
    {
        return lhs.wrappedValue == rhs.wrappedValue;
    }
};

template <typename T>
struct OptionalUnknownValueDecodable {
    std::optional<VurizFoundation::KnownOrUnknown<T>> wrappedValue;

    // Decodes null as no value (nothing logged), anything else as UnknownValueDecodable does.
    static OptionalUnknownValueDecodable decode(const Foundation::Decoder& decoder) {
        if (decoder.singleValueContainer().decodeNil()) return OptionalUnknownValueDecodable{std::nullopt};
        return OptionalUnknownValueDecodable{detail::decodeKnownOrUnknown<T>(decoder)};
    }
};

}  // namespace SharedModels
