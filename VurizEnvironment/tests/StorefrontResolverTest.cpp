/*
 * Checks how the market of a run is settled once from the session markets, the overrides and the
 * store's country, with a timeout when the store stays silent. The fixture installs a shared
 * resolver on a manual scheduler and a fake store, so work advances when a test answers, moves the
 * clock or drains the queue. The first resolution is kept, its results go to two app group keys,
 * and the static readers consult it. Before any resolution the current market falls back to the
 * stored one. Because the resolver is shared state, tests replace it when they finish.
 */
#include "VurizEnvironment/StorefrontResolver.hpp"

#include <unicode/locid.h>

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "support/FakeAppDefaults.hpp"

using VurizFoundation::DefaultsScope;
using namespace VurizEnvironment;
using namespace std::chrono_literals;
using VurizEnvironment::testing::FakeAppDefaults;
using VurizEnvironment::testing::ScopedMainAppValues;

namespace {

// A store whose answers the test gives by hand (or never).
struct FakeStore {
    int requests = 0;
    // Completions wait here until answer() is called; a test that does not call it plays a store
    // that hangs.
    std::vector<std::function<void(std::optional<std::string>)>> pending;

    // The returned function holds a pointer to this object, so the store has to outlive its use by
    // the resolver.
    StorefrontResolver::CurrentStorefront function() {
        return [this](std::function<void(std::optional<std::string>)> completion) {
            ++requests;
            pending.push_back(std::move(completion));
        };
    }
    void answer(std::optional<std::string> country) {
        // The list is moved out first, so a completion that asks the store again adds to a fresh
        // list and not to the one being walked. The clear makes the moved-from vector certainly
        // empty.
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& completion : waiting) completion(country);
    }
};

// Holds the fake world of one test. Members are built in the order written and destroyed in
// reverse, so the flags and the scheduler exist before the rest, and the resolver is released
// before the store and warnings its callbacks point to.
class StorefrontResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        resolver = StorefrontResolver::installShared({
            .currentStorefront = store.function(),
            .scheduler = scope.schedulerPointer(),
            .queue = Dispatch::SerialQueue::create("resolver", scope.schedulerPointer(), Dispatch::mainQueue()),
            .storedMarkets = defaults,
            .warn = [this](std::string_view message) { warnings.emplace_back(message); },
        });
    }
    // Replaces the shared resolver, whose store and warning callbacks point into this fixture.
    void TearDown() override { StorefrontResolver::installShared({}); }

    // Starts a resolution; the returned market is filled in when it completes.
    std::shared_ptr<std::optional<Market>> resolve(SessionMarkets sessions,
                                                   std::optional<StorefrontCountryCode> countryOverride = std::nullopt,
                                                   std::optional<Market> marketOverride = std::nullopt) {
        // Shared with the completion, which may run long after this method has returned. An empty
        // optional means that the resolution is still open.
        auto result = std::make_shared<std::optional<Market>>();
        resolver->resolve(countryOverride, marketOverride, sessions, defaults,
                          [result](Market market) { *result = market; });
        // Drains the queue once, so a resolution that needs no store answer is already complete on
        // return.
        scope.queue().runUntilIdle();
        return result;
    }
    // Needed after a store answer or a clock step, as the resolver finishes its work on the queue.
    void settle() { scope.queue().runUntilIdle(); }
    std::optional<std::string> key(std::string_view name) const {
        return defaults->stored(DefaultsScope::appGroup, name);
    }

    ScopedMainAppValues flags{{.isProduction = true}};
    Dispatch::MainQueueTestScope scope;
    FakeStore store;
    std::shared_ptr<FakeAppDefaults> defaults = std::make_shared<FakeAppDefaults>();
    std::vector<std::string> warnings;
    std::shared_ptr<StorefrontResolver> resolver;
};

const SessionMarkets currentGlobal{.current = Market::global, .last = std::nullopt};

}  // namespace

TEST_F(StorefrontResolverTest, StoreReportingChinaDecidesWithoutLaunchMarket) {
    auto market = resolve(SessionMarkets::none);
    // With neither a session market nor an override there is nothing to decide by yet, so the
    // market waits for the store.
    EXPECT_FALSE(*market);
    ASSERT_EQ(store.requests, 1);
    store.answer("CHN");
    settle();
    EXPECT_EQ(*market, Market::china);
    // "CHN" has been converted to the code cn. The last field is false because the country came
    // from the store; it is true when an override supplied it.
    EXPECT_EQ(resolver->resolution(),
              (StorefrontResolver::Resolution{Market::china, StorefrontCountryCode::cn, false}));
    EXPECT_EQ(key("lastResolvedMarketKey"), "china");
    EXPECT_EQ(key("lastResolvedStorefrontMarketKey"), "china");
    EXPECT_EQ(StorefrontResolver::currentMarket(), Market::china);
    EXPECT_EQ(StorefrontResolver::storefrontMarket(), Market::china);
    EXPECT_TRUE(warnings.empty());
}

// The session fixes the market, but the store is still asked for the country. The two keys can
// therefore differ, here global for the market and china for the storefront.
TEST_F(StorefrontResolverTest, GlobalLaunchMarketStillLearnsTheCountry) {
    auto market = resolve(currentGlobal);
    store.answer("CHN");
    settle();
    EXPECT_EQ(*market, Market::global);
    EXPECT_EQ(resolver->resolution()->countryCode, StorefrontCountryCode::cn);
    EXPECT_EQ(key("lastResolvedMarketKey"), "global");
    EXPECT_EQ(key("lastResolvedStorefrontMarketKey"), "china");
    EXPECT_EQ(StorefrontResolver::storefrontMarketIfResolved(), Market::china);
    EXPECT_EQ(StorefrontResolver::sessionMarkets(), currentGlobal);
}

// A last session in China with no current one settles the market at once. The country is then
// taken as cn without a store request.
TEST_F(StorefrontResolverTest, PreviousChinaSessionNeverAsksTheStore) {
    auto market = resolve({.current = std::nullopt, .last = Market::china});
    EXPECT_EQ(*market, Market::china);
    EXPECT_EQ(store.requests, 0);
    EXPECT_EQ(resolver->resolution(),
              (StorefrontResolver::Resolution{Market::china, StorefrontCountryCode::cn, false}));
}

TEST_F(StorefrontResolverTest, AStoreThatHangsTimesOutToGlobalAfterThreeSeconds) {
    // A value left from an earlier run, to show that a timeout does not overwrite it.
    defaults->values[{DefaultsScope::appGroup, "lastResolvedStorefrontMarketKey"}] = "china";
    auto market = resolve(SessionMarkets::none);
    // The limit is exactly three seconds: after 2999 ms the market is still open, and one more
    // millisecond settles it.
    scope.scheduler().advance(2999ms);
    settle();
    EXPECT_FALSE(*market);
    scope.scheduler().advance(1ms);
    settle();
    EXPECT_EQ(*market, Market::global);
    EXPECT_EQ(resolver->resolution(), (StorefrontResolver::Resolution{Market::global, std::nullopt, false}));
    EXPECT_EQ(key("lastResolvedMarketKey"), "global");
    EXPECT_EQ(key("lastResolvedStorefrontMarketKey"), "china") << "no country: key untouched";
    // The key still says china, but this reader reports what the current resolution learned, and
    // that has no country.
    EXPECT_EQ(StorefrontResolver::storefrontMarketIfResolved(), std::nullopt);
}

TEST_F(StorefrontResolverTest, ALateAnswerIsIgnored) {
    auto market = resolve(SessionMarkets::none);
    // Passes the three-second limit before the store answers. The completion is still called
    // below, but it can change neither the market nor the country.
    scope.scheduler().advance(5s);
    store.answer("CHN");
    settle();
    EXPECT_EQ(*market, Market::global);
    EXPECT_EQ(StorefrontResolver::currentMarket(), Market::global);
    EXPECT_EQ(resolver->resolution()->countryCode, std::nullopt);
}

TEST_F(StorefrontResolverTest, CountryOverrideWithChinaSession) {
    // Dev flags take over from the fixture's production flags until this test ends.
    ScopedMainAppValues debug({.isDev = true});
    AppDefaultsExt::setStorefrontCountryOverride(*defaults, StorefrontCountryOverride::jp);
    auto market = std::make_shared<std::optional<Market>>();
    // The static entry point takes the country override from the defaults itself, whereas the
    // fixture's resolve() passes one in.
    StorefrontResolver::resolveMarket({.current = Market::china, .last = std::nullopt}, defaults,
                                      [market](Market m) { *market = m; });
    settle();
    EXPECT_EQ(*market, Market::china);
    // Session and override settle different parts: the session gives the market china, the
    // override gives the country jp, and the store is not asked.
    EXPECT_EQ(resolver->resolution(), (StorefrontResolver::Resolution{Market::china, StorefrontCountryCode::jp, true}));
    EXPECT_EQ(store.requests, 0);
    EXPECT_EQ(StorefrontResolver::effectiveStorefrontCountryCode(*defaults), StorefrontCountryCode::jp);
    // The override is still stored, but with debugging off it no longer counts.
    defaults->debugEnabled = false;
    EXPECT_EQ(StorefrontResolver::effectiveStorefrontCountryCode(*defaults), std::nullopt);
}

TEST_F(StorefrontResolverTest, CountryOverrideWithoutLaunchMarketDecidesByItsCode) {
    auto market = resolve(SessionMarkets::none, StorefrontCountryCode::cn);
    EXPECT_EQ(*market, Market::china);
    // A resolver keeps its first resolution, so the second country needs a new one. It gets no
    // store function, because the override already supplies the country.
    StorefrontResolver::installShared(
        {.queue = Dispatch::SerialQueue::create("r", scope.schedulerPointer(), Dispatch::mainQueue())});
    // The helper calls through this member, which would otherwise still point to the replaced
    // resolver.
    resolver = StorefrontResolver::shared();
    auto other = resolve(SessionMarkets::none, StorefrontCountryCode::us);
    EXPECT_EQ(*other, Market::global);
}

TEST_F(StorefrontResolverTest, LaterResolutionsReturnTheFirstAndWriteNothingNew) {
    auto first = resolve(SessionMarkets::none);
    store.answer("USA");
    settle();
    ASSERT_EQ(*first, Market::global);
    const int writes = defaults->writes;
    // Every input now says china, yet the answer is still the first global: a market does not
    // change during a run through resolve().
    auto second = resolve({.current = Market::china, .last = Market::china}, std::nullopt, Market::china);
    EXPECT_EQ(*second, Market::global);
    EXPECT_EQ(defaults->writes, writes);
    EXPECT_EQ(StorefrontResolver::sessionMarkets(), SessionMarkets::none)
        << "launch inputs are kept from the first call";
}

TEST_F(StorefrontResolverTest, ConcurrentFirstResolutionsShareOneStoreRequest) {
    auto first = resolve(SessionMarkets::none);
    // Arrives while the first request is still open, so it joins that one. Its own session is not
    // recorded: sessionMarkets() below still reports the first caller's.
    auto second = resolve(currentGlobal);
    EXPECT_EQ(store.requests, 1);
    store.answer("KOR");
    settle();
    EXPECT_EQ(*first, Market::global);
    EXPECT_EQ(*second, Market::global);
    EXPECT_EQ(StorefrontResolver::sessionMarkets(), SessionMarkets::none);
    EXPECT_EQ(resolver->resolution()->countryCode, StorefrontCountryCode::kr);
}

TEST_F(StorefrontResolverTest, KeysAreRewrittenOnlyWhenWrong) {
    defaults->values[{DefaultsScope::appGroup, "lastResolvedMarketKey"}] = "global";
    // Keys are compared by exact spelling. "CHINA" is not the raw value "china" and gets
    // rewritten, while the other key is already right, so one write is expected.
    defaults->values[{DefaultsScope::appGroup, "lastResolvedStorefrontMarketKey"}] = "CHINA";
    auto market = resolve(currentGlobal);
    store.answer("CN");
    settle();
    EXPECT_EQ(defaults->writes, 1);
    EXPECT_EQ(key("lastResolvedMarketKey"), "global");
    EXPECT_EQ(key("lastResolvedStorefrontMarketKey"), "china");
}

TEST_F(StorefrontResolverTest, MissingAppGroupStoreStillResolves) {
    // Without an app group store the result cannot be kept for later runs, but it must still reach
    // the caller and the static readers.
    defaults->hasAppGroupStore = false;
    auto market = resolve({.current = Market::china, .last = std::nullopt});
    EXPECT_EQ(*market, Market::china);
    EXPECT_EQ(StorefrontResolver::currentMarket(), Market::china);
}

TEST_F(StorefrontResolverTest, StorefrontMarketForALaterCountry) {
    auto china = resolve({.current = Market::china, .last = std::nullopt});
    // Once a resolution exists it wins over the country passed in, so "US" still gives china.
    EXPECT_EQ(StorefrontResolver::storefrontMarket(std::optional<std::string>("US"), *defaults), Market::china);

    StorefrontResolver::installShared({});
    FakeAppDefaults fresh;
    // A market override does not affect the storefront's market, which follows the country alone:
    // "CHN" still gives china.
    AppDefaultsExt::setMarketOverride(fresh, Market::global);
    EXPECT_EQ(StorefrontResolver::storefrontMarket(std::optional<std::string>("CHN"), fresh), Market::china);
    EXPECT_EQ(fresh.stored(DefaultsScope::appGroup, "lastResolvedStorefrontMarketKey"), "china");
    const int writes = fresh.writes;
    // The same country again finds the key already right and writes nothing.
    EXPECT_EQ(StorefrontResolver::storefrontMarket(std::optional<std::string>("CHN"), fresh), Market::china);
    EXPECT_EQ(fresh.writes, writes);
    // Four letters cannot be a country code, so there is no market and the stored key is left as
    // it was.
    EXPECT_EQ(StorefrontResolver::storefrontMarket(std::optional<std::string>("XYZW"), fresh), std::nullopt);
    EXPECT_EQ(fresh.writes, writes);
    EXPECT_EQ(StorefrontResolver::storefrontMarket(std::nullopt, fresh), std::nullopt);
}

TEST_F(StorefrontResolverTest, ReadsBeforeAnyResolutionFallBackToTheStoredMarketAndWarnOnce) {
    EXPECT_EQ(StorefrontResolver::currentMarket(), Market::global);
    defaults->values[{DefaultsScope::appGroup, "lastResolvedMarketKey"}] = "china";
    EXPECT_EQ(StorefrontResolver::currentMarket(), Market::china);
    // The stored market stands in for currentMarket() but not for the storefront's market, which
    // stays global until it is resolved.
    EXPECT_EQ(StorefrontResolver::storefrontMarket(), Market::global);
    // The single entry comes from the first read. The later reads add none, even though the second
    // one took the stored value.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"The market was read before it was resolved and none is stored; using global"});
    EXPECT_EQ(StorefrontResolver::storefrontMarketIfResolved(), std::nullopt);
    EXPECT_EQ(StorefrontResolver::sessionMarkets(), SessionMarkets::none);
}

// The default resolver reads the market the main app stored in the app group's defaults, and its
// warning names it.
TEST(StorefrontResolverDefaults, ReadsBeforeAnyResolutionUseTheAppGroupsStoredMarket) {
    TestSupport::TemporarySystemRoot root;
    ScopedMainAppValues values({.isProduction = true});
    for (const bool isStored : {true, false}) {
        SCOPED_TRACE(isStored ? "stored" : "none stored");
        const auto suite = Foundation::UserDefaults::suite(appGroupIdentifier());
        ASSERT_TRUE(suite);
        if (isStored) {
            suite->set("lastResolvedMarketKey", Foundation::PlistValue::string("china"));
        } else {
            suite->removeObject("lastResolvedMarketKey");
        }
        std::vector<std::string> warnings;
        // Each pass needs a new resolver, since the warning is given once per resolver. With no
        // storedMarkets passed, the default lookup in the app group suite is what gets tested.
        StorefrontResolver::installShared({.warn = [&](std::string_view message) { warnings.emplace_back(message); }});
        EXPECT_EQ(StorefrontResolver::currentMarket(), isStored ? Market::china : Market::global);
        EXPECT_EQ(warnings,
                  std::vector<std::string>{
                      isStored ? "The market was read before it was resolved; using the last stored market, china"
                               : "The market was read before it was resolved and none is stored; using global"});
    }
    // The last resolver's warn function refers to a vector that ended with the loop, so it must
    // not stay installed.
    StorefrontResolver::installShared({});
}

TEST_F(StorefrontResolverTest, SetResolvedMarketReplacesTheResolutionOnly) {
    auto market = resolve({.current = Market::china, .last = std::nullopt});
    const int writes = defaults->writes;
    StorefrontResolver::setResolvedMarket(Market::global);
    // The country is dropped along with the old market, while the launch inputs and the stored
    // keys stay.
    EXPECT_EQ(resolver->resolution(), (StorefrontResolver::Resolution{Market::global, std::nullopt, false}));
    EXPECT_EQ(defaults->writes, writes);
    EXPECT_TRUE(resolver->launchInputs().has_value());
}

TEST_F(StorefrontResolverTest, ShouldSwitchToChinaAfterATimeOutUsesTheOtherSignals) {
    Foundation::ScopedEnvironmentVariable tz("TZ", "Europe/Berlin");
    Foundation::ScopedEnvironmentVariable language("LANGUAGE", "de_DE");
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    auto market = resolve({.current = std::nullopt, .last = Market::global});
    // The store has not answered, so the three seconds run out and the resolution has no country.
    // The switch then depends on the remaining signals, which all point to Germany.
    scope.scheduler().advance(3s);
    settle();
    EXPECT_FALSE(StorefrontResolver::shouldSwitchToChina());
    // The time zone is read when the question is asked, so changing it after the resolution is
    // enough to turn the answer to true.
    Foundation::ScopedEnvironmentVariable shanghai("TZ", "Asia/Shanghai");
    EXPECT_TRUE(StorefrontResolver::shouldSwitchToChina());
    icu::Locale::setDefault(previous, status);
}

TEST(StorefrontResolverRace, TheFirstAnswerWinsAndTheLoserIsDropped) {
    auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    std::function<void(std::optional<std::string>)> pending;
    std::vector<StorefrontResolver::Resolution> answers;
    // Calls the race directly, without an installed resolver: the store's completion is captured
    // by the test and competes with a three-second timer on the manual clock.
    StorefrontResolver::resolveStorefront([&](auto completion) { pending = std::move(completion); }, scheduler, 3s,
                                          [&](StorefrontResolver::Resolution r) { answers.push_back(r); });
    // An answer without a country still counts as an answer and gives global. The timer that runs
    // out on the next line must not deliver a second one.
    pending(std::nullopt);
    scheduler->advance(3s);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (StorefrontResolver::Resolution{Market::global, std::nullopt, false})) << "no storefront";
}
