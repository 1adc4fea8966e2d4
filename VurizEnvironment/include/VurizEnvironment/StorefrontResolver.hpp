// The markets the main app stores in the shared app-group suite for the extensions to read.
//
// Reads only (the resolver writes them). "global" and "china" give their market; an absent key, a
// value of another kind, any other text or a missing app-group store give none.
//
//   auto market = VurizEnvironment::StorefrontResolver::lastResolvedMarket(appGroupDefaults);
#pragma once

#include <optional>

#include "VurizEnvironment/Market.hpp"
#include "VurizEnvironment/MarketDefaults.hpp"

namespace VurizEnvironment {

struct StorefrontResolver {
    // Returns the market stored under "lastResolvedMarketKey" (app-group scope).
    static std::optional<Market> lastResolvedMarket(const MarketDefaults& defaults);
    // Returns the market stored under "lastResolvedStorefrontMarketKey" (app-group scope).
    static std::optional<Market> lastResolvedStorefrontMarket(const MarketDefaults& defaults);
};

}  // namespace VurizEnvironment
