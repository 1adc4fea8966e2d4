/*
 * Works out the program's market once and keeps it in memory and in the defaults. Resolution runs
 * on a serial queue and tries an earlier result, the country override, a launch market of China
 * and last the store, whose single request is shared by waiting callers and raced against a
 * timeout. The static readers use the shared resolver, and some fall back to the stored market
 * until a result exists. The mutex guards results that other threads read, while the shared task
 * is touched on the queue only.
 */
#include "VurizEnvironment/StorefrontResolver.hpp"

#include <atomic>
#include <cstdio>
#include <vector>

#include "Dispatch/SerialQueue.h"
#include "StoreKit/Storefront.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/ChinaMarketSwitchSignals.hpp"
#include "VurizFoundation/VurizAppDefaults.h"

namespace VurizEnvironment {

// The one store request of the first resolutions: its outcome and who waits for it (queue only).
struct StorefrontResolver::SharedTask {
    std::optional<Resolution> outcome;
    std::vector<std::function<void(Resolution)>> waiters;
};

namespace {

void askStoreKit(std::function<void(std::optional<std::string>)> completion) {
    StoreKit::Storefront::current([completion = std::move(completion)](std::optional<StoreKit::Storefront> storefront) {
        completion(storefront ? std::optional<std::string>(storefront->countryCode) : std::nullopt);
    });
}

void warnOnStandardError(std::string_view message) {
    // A string_view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

Market marketOfCountry(const std::optional<StorefrontCountryCode>& country) {
    return country ? country->market() : Market::global;
}

struct SharedResolver {
    std::mutex mutex;
    std::shared_ptr<StorefrontResolver> resolver;
};

SharedResolver& sharedResolver() {
    // Its destructor does not run at exit, so code still running then can use the mutex and the
    // resolver.
    static SharedResolver* const instance = new SharedResolver;  // lives until exit
    return *instance;
}

}  // namespace

StorefrontResolver::StorefrontResolver(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    // A caller may supply just the dependencies it wants to replace; the empty ones are filled
    // here, except storedMarkets, which resolutionOrFallback() creates on first need.
    if (!dependencies_.currentStorefront) dependencies_.currentStorefront = askStoreKit;
    if (!dependencies_.scheduler) dependencies_.scheduler = Dispatch::Scheduler::system();
    if (!dependencies_.queue) dependencies_.queue = Dispatch::SerialQueue::create("com.vuriz.StorefrontResolver");
    if (!dependencies_.warn) dependencies_.warn = warnOnStandardError;
}

std::shared_ptr<StorefrontResolver> StorefrontResolver::shared() {
    auto& shared = sharedResolver();
    std::lock_guard lock(shared.mutex);
    if (!shared.resolver) shared.resolver = std::make_shared<StorefrontResolver>(Dependencies{});
    return shared.resolver;
}

std::shared_ptr<StorefrontResolver> StorefrontResolver::installShared(Dependencies dependencies) {
    auto& shared = sharedResolver();
    auto resolver = std::make_shared<StorefrontResolver>(std::move(dependencies));
    std::lock_guard lock(shared.mutex);
    // Later shared() calls get the new resolver, while work already started on the old one keeps
    // that one alive through its own pointer.
    shared.resolver = resolver;
    return resolver;
}

void StorefrontResolver::resolveMarket(SessionMarkets sessionMarkets, std::shared_ptr<AppDefaults> defaults,
                                       std::function<void(Market)> completion) {
    const auto countryOverride = storefrontCountryOverride(*defaults);
    const auto override = AppDefaultsExt::marketOverride(*defaults);
    // Both overrides are read before the work is queued and before defaults is moved away, so a
    // settings change made afterwards does not affect this request.
    shared()->resolve(countryOverride, override, sessionMarkets, std::move(defaults), std::move(completion));
}

void StorefrontResolver::resolve(std::optional<StorefrontCountryCode> countryOverride,
                                 std::optional<Market> marketOverride, SessionMarkets sessionMarkets,
                                 std::shared_ptr<AppDefaults> defaults, std::function<void(Market)> completion) {
    // The queued work holds this pointer, so the resolver lives until its callbacks are done. It
    // must therefore be owned by a shared_ptr when resolve() is called.
    auto self = shared_from_this();
    dependencies_.queue->async([self, countryOverride, marketOverride, sessionMarkets, defaults = std::move(defaults),
                                completion = std::move(completion)]() mutable {
        // An existing result wins over whatever overrides this call brings. It still passes
        // through store(), so that the defaults given by this caller hold the market too.
        if (const auto existing = self->resolution()) {
            completion(self->store(*existing, *defaults));
            return;
        }
        const std::optional<Market> launchMarket = sessionMarkets.preferredMarket(marketOverride);
        {
            std::lock_guard lock(self->mutex_);
            // The first call to get this far fixes the launch inputs; later calls leave them
            // alone, though each goes on with its own launch market.
            if (!self->launchInputs_) self->launchInputs_ = LaunchInputs{sessionMarkets, launchMarket};
        }
        if (countryOverride) {
            // The launch market outranks the market of the override country: with a launch market
            // of china and the country JP, the result is china with JP. The true flag marks the
            // country as coming from an override.
            const Market market = launchMarket.value_or(countryOverride->market());
            completion(self->store({market, countryOverride, true}, *defaults));
            return;
        }
        // China is settled without a store request. A launch market of global goes on to the
        // store, because the country is still needed even though the market is fixed.
        if (launchMarket == Market::china) {
            completion(self->store({Market::china, StorefrontCountryCode::cn, false}, *defaults));
            return;
        }
        // Each caller keeps its own launch market and defaults, so one answer can serve callers
        // differently: if the store says china, a caller with a launch market of global gets
        // global and a caller without one gets china.
        auto finish = [self, launchMarket, defaults, completion = std::move(completion)](Resolution answer) {
            const Market market = launchMarket.value_or(answer.market);
            completion(self->store({market, answer.countryCode, answer.isCountryFromOverride}, *defaults));
        };
        // The task stays set after it finishes, so the resolver does not ask the store again.
        // Callers either use its outcome at once or join the waiters.
        if (self->resolutionTask_) {
            if (self->resolutionTask_->outcome) {
                finish(*self->resolutionTask_->outcome);
            } else {
                self->resolutionTask_->waiters.push_back(std::move(finish));
            }
            return;
        }
        auto task = std::make_shared<SharedTask>();
        task->waiters.push_back(std::move(finish));
        self->resolutionTask_ = task;
        resolveStorefront(self->dependencies_.currentStorefront, self->dependencies_.scheduler,
                          self->dependencies_.resolutionTimeout, [self, task](Resolution answer) {
                              // The answer may come from the timer or from the store's callback,
                              // so it returns to the queue before touching the task.
                              self->dependencies_.queue->async([task, answer] {
                                  task->outcome = answer;
                                  // Each waiter holds the resolver, which holds the task. Moving
                                  // the waiters out breaks that cycle once they have run.
                                  auto waiters = std::move(task->waiters);
                                  task->waiters.clear();
                                  for (auto& waiter : waiters) waiter(answer);
                              });
                          });
    });
}

Market StorefrontResolver::store(const Resolution& resolution, AppDefaults& defaults) {
    {
        // The lock ends before the defaults are used, because they are not part of the guarded
        // state.
        std::lock_guard lock(mutex_);
        resolution_ = resolution;
    }
    // The defaults are written only when the market changes, so repeated calls with the same
    // result cause no writes.
    if (lastResolvedMarket(defaults) != resolution.market) {
        storeResolvedMarket(defaults, lastResolvedMarketKey, resolution.market);
    }
    // This key follows the country's own market, which can differ from the resolved one when a
    // launch market decided. Without a country, as after a timeout, the earlier value stays.
    if (resolution.countryCode) {
        const Market storefront = resolution.countryCode->market();
        if (lastResolvedStorefrontMarket(defaults) != storefront) {
            storeResolvedMarket(defaults, lastResolvedStorefrontMarketKey, storefront);
        }
    }
    return resolution.market;
}

void StorefrontResolver::resolveStorefront(CurrentStorefront currentStorefront,
                                           std::shared_ptr<Dispatch::Scheduler> scheduler,
                                           std::chrono::nanoseconds timeout,
                                           std::function<void(Resolution)> completion) {
    // The first of the two answers wins; the other one is dropped.
    struct Race {
        std::atomic<bool> answered{false};
        std::function<void(Resolution)> completion;
        void send(Resolution resolution) {
            // exchange returns the previous value, so just one caller sees false and goes on; that
            // also makes it the only one to touch completion.
            if (answered.exchange(true)) return;
            // The losing callback may keep the race alive for long after, so the completion is
            // moved out to release what it holds.
            auto deliver = std::move(completion);
            completion = nullptr;
            deliver(std::move(resolution));
        }
    };
    auto race = std::make_shared<Race>();
    race->completion = std::move(completion);
    // The timer is set before the store is asked, so a store that does not answer still ends in
    // global without a country.
    scheduler->scheduleAfter(timeout, [race] { race->send({Market::global, std::nullopt, false}); });
    currentStorefront([race](std::optional<std::string> countryCode) {
        const auto country = StorefrontCountryCode::fromStorefrontCountryCode(countryCode);
        race->send({marketOfCountry(country), country, false});
    });
}

std::optional<StorefrontResolver::Resolution> StorefrontResolver::resolution() const {
    std::lock_guard lock(mutex_);
    return resolution_;
}

std::optional<StorefrontResolver::LaunchInputs> StorefrontResolver::launchInputs() const {
    std::lock_guard lock(mutex_);
    return launchInputs_;
}

StorefrontResolver::Resolution StorefrontResolver::resolutionOrFallback() {
    if (auto stored = resolution()) return *stored;
    bool warn = false;
    std::shared_ptr<const AppDefaults> storedMarkets;
    {
        std::lock_guard lock(mutex_);
        // The flag changes under the mutex, so only the first early reader warns, even when
        // several threads arrive together.
        warn = !warnedUnresolved_;
        warnedUnresolved_ = true;
        // By default the market the main app stored for the extensions, in the app group's defaults.
        if (!dependencies_.storedMarkets) {
            dependencies_.storedMarkets = std::make_shared<VurizFoundation::VurizAppDefaults>(
                nullptr, std::optional<std::string>(appGroupIdentifier()), nullptr);
        }
        // Copying the pointer lets the defaults be read and the warning be sent without holding
        // the mutex.
        storedMarkets = dependencies_.storedMarkets;
    }
    const std::optional<Market> stored = lastResolvedMarket(*storedMarkets);
    if (warn) {
        dependencies_.warn(stored ? "The market was read before it was resolved; using the last stored market, " +
                                        std::string(Foundation::rawValue(*stored))
                                  : std::string("The market was read before it was resolved and none is stored; "
                                                "using global"));
    }
    // The fallback is not saved as the resolution, so a later resolve() still does its work. It
    // has no country, so storefrontMarket() gives global here even if the stored market is china.
    return {stored.value_or(Market::global), std::nullopt, false};
}

Market StorefrontResolver::currentMarket() { return shared()->resolutionOrFallback().market; }

Market StorefrontResolver::storefrontMarket() { return marketOfCountry(shared()->resolutionOrFallback().countryCode); }

std::optional<Market> StorefrontResolver::storefrontMarketIfResolved() {
    const auto stored = shared()->resolution();
    // Unlike storefrontMarket(), this neither warns nor falls back when there is no country.
    if (!stored || !stored->countryCode) return std::nullopt;
    return stored->countryCode->market();
}

SessionMarkets StorefrontResolver::sessionMarkets() {
    const auto inputs = shared()->launchInputs();
    return inputs ? inputs->sessionMarkets : SessionMarkets::none;
}

std::optional<StorefrontCountryCode> StorefrontResolver::effectiveStorefrontCountryCode(const AppDefaults& defaults) {
    // The selected override wins as soon as it is set, without waiting for a new resolution.
    if (const auto override = selectedStorefrontCountryOverride(defaults)) {
        return StorefrontCountryCode{countryCode(*override)};
    }
    const auto stored = shared()->resolution();
    // A country that came from an override is not reported as the store's, so clearing the
    // selection gives nullopt rather than the old override.
    if (!stored || stored->isCountryFromOverride) return std::nullopt;
    return stored->countryCode;
}

void StorefrontResolver::setResolvedMarket(Market market) {
    auto resolver = shared();
    std::lock_guard lock(resolver->mutex_);
    // Replaces any earlier result and drops its country. Nothing is written to the defaults here,
    // but later resolve() calls return this market and store it.
    resolver->resolution_ = Resolution{market, std::nullopt, false};
}

std::optional<Market> StorefrontResolver::storefrontMarket(const std::optional<std::string>& countryCode,
                                                           AppDefaults& defaults) {
    const auto override = storefrontCountryOverride(defaults);
    const auto inputs = shared()->launchInputs();
    std::optional<Market> launchMarket = inputs ? inputs->marketOverride : std::nullopt;
    // The market recorded at launch comes first; the present setting counts only when launch
    // recorded none.
    if (!launchMarket) launchMarket = AppDefaultsExt::marketOverride(defaults);
    Market market = Market::global;
    // The country override comes first here, whereas in resolve() the launch market outranks it.
    if (override) {
        market = override->market();
    } else if (launchMarket == Market::china) {
        market = Market::china;
    } else {
        const auto country = StorefrontCountryCode::fromStorefrontCountryCode(countryCode);
        // Unrecognised text returns before the write below, so the stored storefront market is
        // kept.
        if (!country) return std::nullopt;
        market = country->market();
    }
    if (lastResolvedStorefrontMarket(defaults) != market) {
        storeResolvedMarket(defaults, lastResolvedStorefrontMarketKey, market);
    }
    return market;
}

bool StorefrontResolver::shouldSwitchToChina() {
    const auto resolver = shared();
    // With nothing resolved there is no country, so the storefront is passed on as global whatever
    // market is stored.
    const Resolution resolved = resolver->resolutionOrFallback();
    const auto inputs = resolver->launchInputs();
    const std::optional<Market> last = inputs ? inputs->sessionMarkets.last : std::nullopt;
    return ChinaMarketSwitchSignals::current(marketOfCountry(resolved.countryCode), last).shouldSwitchToChina();
}

}  // namespace VurizEnvironment
