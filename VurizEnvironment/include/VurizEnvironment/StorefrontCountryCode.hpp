// StorefrontCountryCode: the country of the store account, as an upper-case ISO 3166-1 two-letter
// code, built from whatever form the store reports (two or three letters, any case).
//
// `fromStorefrontCountryCode` canonicalises "und_<CODE>" with ICU and keeps the region only when it is
// a two-letter ISO region ICU knows, so "chn" gives "CN", "us" gives "US" and "XX" or "USAX" nothing.
// Plain value; thread-safe.
//
//   VurizEnvironment::StorefrontCountryCode::fromStorefrontCountryCode("CHN")->alpha2;   // "CN"
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "VurizEnvironment/Market.hpp"

namespace VurizEnvironment {

struct StorefrontCountryCode {
    std::string alpha2;  // upper-case two-letter region code

    // The countries of the debug override.
    static const StorefrontCountryCode us, kr, tw, jp, gb, de, br, in, cn;

    // Returns the code of a country as the store reports it (alpha-2 or alpha-3, any case), or none
    // for no text, a text of other than 2 or 3 characters, or one that names no ISO region.
    static std::optional<StorefrontCountryCode> fromStorefrontCountryCode(const std::optional<std::string>& text);

    // Returns `china` when the code is exactly "CN", else `global`.
    Market market() const { return alpha2 == "CN" ? Market::china : Market::global; }

    // Returns the region's name in the current locale, or none when the locale has none.
    std::optional<std::string> localizedName() const;

    friend bool operator==(const StorefrontCountryCode&, const StorefrontCountryCode&) = default;
};

inline const StorefrontCountryCode StorefrontCountryCode::us{"US"};
inline const StorefrontCountryCode StorefrontCountryCode::kr{"KR"};
inline const StorefrontCountryCode StorefrontCountryCode::tw{"TW"};
inline const StorefrontCountryCode StorefrontCountryCode::jp{"JP"};
inline const StorefrontCountryCode StorefrontCountryCode::gb{"GB"};
inline const StorefrontCountryCode StorefrontCountryCode::de{"DE"};
inline const StorefrontCountryCode StorefrontCountryCode::br{"BR"};
inline const StorefrontCountryCode StorefrontCountryCode::in{"IN"};
inline const StorefrontCountryCode StorefrontCountryCode::cn{"CN"};

}  // namespace VurizEnvironment

template <>
struct std::hash<VurizEnvironment::StorefrontCountryCode> {
    std::size_t operator()(const VurizEnvironment::StorefrontCountryCode& code) const noexcept {
        return std::hash<std::string>{}(code.alpha2);
    }
};
