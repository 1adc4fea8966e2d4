// StorefrontResolver: decides once per process which market the user belongs to, keeps the decision
// for synchronous readers, and stores it in the app group for the extensions.
//
// The decision takes the current session's market, else the market override, else the previous
// session's market; a debug storefront-country override stands in for the store's country. Only when
// no market is decided yet, or to learn the country under a global launch market, does it ask the
// store, racing its answer against a 3-second time-out on the monotonic clock (the time-out gives
// global without a country; a late answer is ignored). Concurrent first resolutions share one store
// request. "lastResolvedMarketKey" / "lastResolvedStorefrontMarketKey" are written only when they
// change. Resolutions run one at a time on the resolver's own queue; completions run on that queue.
// The synchronous accessors may be called from any thread; read before any resolution they give the
// last stored market (else global) and warn once, saying which of the two they gave. The stored
// market is read from the app group's defaults unless a source is injected.
//
//   StorefrontResolver::resolveMarket(sessionMarkets, defaults, [](Market market) { ... });
//   auto market = StorefrontResolver::currentMarket();
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Dispatch/Queue.h"
#include "Dispatch/Scheduler.h"
#include "VurizEnvironment/Market.hpp"
#include "VurizEnvironment/AppDefaultsExt.hpp"
#include "VurizEnvironment/StorefrontCountryCode.hpp"

namespace VurizEnvironment {

class StorefrontResolver : public std::enable_shared_from_this<StorefrontResolver> {
public:
    // The outcome of a resolution.
    struct Resolution {
        Market market = Market::global;
        std::optional<StorefrontCountryCode> countryCode;
        bool isCountryFromOverride = false;

        friend bool operator==(const Resolution&, const Resolution&) = default;
    };

    // What the first resolution was given.
    struct LaunchInputs {
        SessionMarkets sessionMarkets;
        std::optional<Market> marketOverride;  // the launch market computed from them
    };

    // Asks the store for its storefront; calls the completion once (any thread) with the storefront's
    // country as the store reports it, or none when there is no storefront.
    using CurrentStorefront = std::function<void(std::function<void(std::optional<std::string>)>)>;

    struct Dependencies {
        CurrentStorefront currentStorefront;             // default: StoreKit::Storefront::current
        std::shared_ptr<Dispatch::Scheduler> scheduler;  // clock of the time-out; default: system
        std::shared_ptr<Dispatch::Queue> queue;          // the resolver's executor; default: own serial queue
        std::chrono::nanoseconds resolutionTimeout = std::chrono::seconds(3);
        // Read by the accessors before any resolution; default: the app group's defaults
        // (`appGroupIdentifier()`), opened on first need.
        std::shared_ptr<const AppDefaults> storedMarkets;
        std::function<void(std::string_view)> warn;  // default: one line on standard error
    };

    explicit StorefrontResolver(Dependencies dependencies);

    // Returns the process's resolver (made on first use with default dependencies).
    static std::shared_ptr<StorefrontResolver> shared();
    // Replaces the process's resolver (a program at start-up, or a test). Returns the new one.
    static std::shared_ptr<StorefrontResolver> installShared(Dependencies dependencies);

    // Reads the gated storefront-country override and the market override of `defaults`, then
    // resolves with the shared resolver; `completion` gets the market.
    static void resolveMarket(SessionMarkets sessionMarkets, std::shared_ptr<AppDefaults> defaults,
                              std::function<void(Market)> completion);

    // Resolves on this resolver's queue (see the file comment); `completion` runs on that queue.
    void resolve(std::optional<StorefrontCountryCode> countryOverride, std::optional<Market> marketOverride,
                 SessionMarkets sessionMarkets, std::shared_ptr<AppDefaults> defaults,
                 std::function<void(Market)> completion);

    // Keeps `resolution` and writes the two keys where they differ; returns its market. Runs on the
    // caller's thread: call it from the resolver's queue.
    Market store(const Resolution& resolution, AppDefaults& defaults);

    // Races `currentStorefront` against `timeout` on `scheduler`; `completion` gets the first answer.
    static void resolveStorefront(CurrentStorefront currentStorefront, std::shared_ptr<Dispatch::Scheduler> scheduler,
                                  std::chrono::nanoseconds timeout, std::function<void(Resolution)> completion);

    // Synchronous accessors of the shared resolver.
    static Market currentMarket();
    static Market storefrontMarket();
    static std::optional<Market> storefrontMarketIfResolved();
    static SessionMarkets sessionMarkets();
    static std::optional<StorefrontCountryCode> effectiveStorefrontCountryCode(const AppDefaults& defaults);
    static void setResolvedMarket(Market market);
    static std::optional<Market> storefrontMarket(const std::optional<std::string>& countryCode, AppDefaults& defaults);
    // Returns whether the China-market signals (ChinaMarketSwitchSignals.hpp) point to China, from the
    // stored resolution and launch inputs.
    static bool shouldSwitchToChina();

    // Return the markets stored under "lastResolvedMarketKey" / "lastResolvedStorefrontMarketKey"
    // (app-group scope); text that is not a market raw value reads as none.
    static std::optional<Market> lastResolvedMarket(const AppDefaults& defaults);
    static std::optional<Market> lastResolvedStorefrontMarket(const AppDefaults& defaults);

    // Return the stored resolution and launch inputs of this resolver (whole values).
    std::optional<Resolution> resolution() const;
    std::optional<LaunchInputs> launchInputs() const;

private:
    struct SharedTask;

    // The resolution, or the fallback for a read before any resolution (with one warning).
    Resolution resolutionOrFallback();

    Dependencies dependencies_;
    mutable std::mutex mutex_;  // guards resolution_ and launchInputs_
    std::optional<Resolution> resolution_;
    std::optional<LaunchInputs> launchInputs_;
    bool warnedUnresolved_ = false;
    std::shared_ptr<SharedTask> resolutionTask_;  // touched only on the queue
};

}  // namespace VurizEnvironment
