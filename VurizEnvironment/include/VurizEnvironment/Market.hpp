// Markets: which back end (global or China) serves the user, and the values that decide it.
//
// `Market` raw values ("global", "china") are also the stored form of a market in every defaults key.
// `marketFromURLString` reads the market back from a back-end address by its host's domain.
// `StorefrontCountryOverride` is the country a tester can force in debug builds; `SessionMarkets` holds
// the markets of the current and the previous session. Plain values; thread-safe.
//
//   VurizEnvironment::marketFromURLString("https://api.vuriz.cn");   // Market::china
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/RawValue.h"

namespace VurizEnvironment {

// The market of the user: which back end deployment serves them.
enum class Market {
    global,  // "global": the worldwide deployment
    china,   // "china": the China deployment
};

std::span<const Foundation::RawValueEntry<Market>> rawValueTable(Market);

// The domain of one deployment's hosts, by market and environment.
struct MarketDomain {
    std::string_view domain;
    Market market;
};

// The six back-end domains, China first (production, development, staging), then global in the
// same order. The API and embedded-web hosts of every environment lie under these.
inline constexpr std::array<MarketDomain, 6> marketDomains{{
    {"vuriz.cn", Market::china},
    {"dev.vuriz.cn", Market::china},
    {"staging.vuriz.cn", Market::china},
    {"vuriz.com", Market::global},
    {"dev.vuriz.com", Market::global},
    {"staging.vuriz.com", Market::global},
}};

// Returns the market served by a back-end address: the first listed domain that the URL's
// lower-cased host equals or ends with ("." + domain). None when the text does not parse as a URL,
// has no host or matches no domain.
std::optional<Market> marketFromURLString(std::string_view urlString);

// A storefront country that a tester can force in debug builds.
enum class StorefrontCountryOverride {
    us,  // "us"
    kr,  // "kr"
    tw,  // "tw"
    jp,  // "jp"
    gb,  // "gb"
    de,  // "de"
    br,  // "br"
    in,  // "in"
    cn,  // "cn"
};

std::span<const Foundation::RawValueEntry<StorefrontCountryOverride>> rawValueTable(StorefrontCountryOverride);

// Returns the upper-case country code ("US" for `us`).
std::string countryCode(StorefrontCountryOverride country);

// Returns the region's name in the current locale followed by " (", the code and ")" ("Japan (JP)"),
// or the code alone when the locale has no name for it.
std::string displayName(StorefrontCountryOverride country);

// The markets of the user's current and previous session, as the main app knows them at launch.
struct SessionMarkets {
    std::optional<Market> current;
    std::optional<Market> last;

    // Returns `current` when present, else `marketOverride` when present, else `last`.
    std::optional<Market> preferredMarket(std::optional<Market> marketOverride) const;

    // Both markets absent.
    static const SessionMarkets none;

    friend bool operator==(const SessionMarkets&, const SessionMarkets&) = default;
};

inline const SessionMarkets SessionMarkets::none{};

}  // namespace VurizEnvironment
