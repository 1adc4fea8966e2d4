/*
 * Checks a view that shows the first candidate small enough for a given space, and the cache that
 * remembers the choice for each exact size. FitHost puts such a view in a host and counts in a
 * shared map how often each candidate's view is built. Since a candidate is built to be measured
 * and once more to be shown, the tests tell from those counts how far the search went. show() has
 * to run before shown() or measured(), because both read the host it creates.
 */
#include "VurizUI/Fitting/FirstPassViewThatFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// A candidate of fixed size; its name is the text it shows.
struct FitCandidate {
    std::string name;
    CGFloat width = 0;
    CGFloat height = 0;
};

// Hosts a FirstPassViewThatFits of candidates and counts how often each one's view is built.
struct FitHost {
    Dispatch::MainQueueTestScope scope;
    // Held by shared pointer so that the builder closure can keep its own reference and count
    // through it, even though fitting() is const.
    std::shared_ptr<std::map<std::string, int>> builds = std::make_shared<std::map<std::string, int>>();
    std::optional<ViewHost> host;

    View fitting(std::vector<FitCandidate> candidates, CGSize available) const {
        auto counts = builds;
        return FirstPassViewThatFits<FitCandidate>{std::move(candidates), available, [counts](const FitCandidate& c) {
                                                       ++(*counts)[c.name];
                                                       return View(Text(c.name)).frame(c.width, c.height);
                                                   }};
    }
    void show(std::vector<FitCandidate> candidates, CGSize available) {
        // Counts start afresh with each show, so measured() speaks of the latest one only.
        builds->clear();
        // Later shows replace the root view in the same host. The view thereby keeps its identity,
        // on which the remembered choices depend; a new host each time would defeat those tests.
        if (!host) {
            host.emplace(fitting(std::move(candidates), available), Testing::fixedMetrics({400, 400}));
        } else {
            host->setRootView(fitting(std::move(candidates), available));
            host->update();
        }
        scope.queue().runUntilIdle();
    }
    // The candidates whose views were built only to be measured (the shown one is built once more).
    std::map<std::string, int> measured() const {
        std::map<std::string, int> out = *builds;
        for (const auto& text : host->root().texts()) {
            // Takes off the one build made for showing. With wide measured and shown, 2 - 1 leaves
            // 1; a fallback shown unmeasured gives 1 - 1 = 0 and is erased, so the map comes out
            // empty. A shown text that was not built in this round would stay in the map as -1.
            if (--out[text] == 0) out.erase(text);
        }
        return out;
    }
    std::vector<std::string> shown() const { return host->root().texts(); }
};

const FitCandidate kWide{"wide", 300, 40};
const FitCandidate kTall{"tall", 150, 120};
const FitCandidate kSmall{"small", 100, 30};

TEST(FirstPassViewThatFits, ChoosesTheFirstCandidateThatFitsMeasuringNoFurther) {
    struct Case {
        const char* name;
        std::vector<FitCandidate> candidates;
        CGSize available;
        std::string shown;
        std::map<std::string, int> measured;
    };
    // With 200 by 200 available, wide fails on its width of 300, tall fits with 150 by 120, and
    // small is never built. With 120 by 100 nothing fits, and the last candidate is shown although
    // it is too large. A zero, negative or not-a-number side skips the measuring and goes straight
    // to the last candidate.
    const Case cases[] = {
        {"firstFits", {kWide, kTall, kSmall}, {320, 200}, "wide", {{"wide", 1}}},
        {"onlyTheSecondFits", {kWide, kTall, kSmall}, {200, 200}, "tall", {{"wide", 1}, {"tall", 1}}},
        {"noneFitsShowsTheLast", {kWide, kTall}, {120, 100}, "tall", {{"wide", 1}, {"tall", 1}}},
        {"exactFitFits", {kTall, kSmall}, {150, 120}, "tall", {{"tall", 1}}},
        {"tooHighByAHair", {kTall, kSmall}, {150, 119.5}, "small", {{"tall", 1}, {"small", 1}}},
        {"zeroWidthShowsTheLastUnmeasured", {kWide, kTall, kSmall}, {0, 200}, "small", {}},
        {"negativeHeightShowsTheLastUnmeasured", {kWide, kSmall}, {300, -1}, "small", {}},
        {"notANumberShowsTheLastUnmeasured", {kWide, kSmall}, {std::nan(""), 300}, "small", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so no choice remembered from an earlier case can decide this
        // one.
        FitHost h;
        h.show(c.candidates, c.available);
        EXPECT_EQ(h.shown(), std::vector<std::string>{c.shown});
        EXPECT_EQ(h.measured(), c.measured);
    }
}

TEST(FirstPassViewThatFits, ShowsTheChoiceAtItsIdealHeightAcrossTheWidth) {
    FitHost h;
    h.show({kWide, kSmall}, {320, 200});
    // The width of 400 is what the host offers, not the 320 given as available: that size only
    // guides the choice.
    EXPECT_EQ(h.host->size(), (CGSize{400, 40})) << "full offered width, the variant's own height";
    EXPECT_EQ(Testing::frameOf(h.host->root().findText("wide")).size.height, 40);
}

TEST(FirstPassViewThatFits, RemembersEachExactSizeForTheViewsIdentity) {
    FitHost h;
    h.show({kWide, kTall, kSmall}, {200, 200});
    ASSERT_EQ(h.shown(), std::vector<std::string>{"tall"});
    h.show({kWide, kTall, kSmall}, {200, 200});
    EXPECT_EQ(h.shown(), std::vector<std::string>{"tall"});
    EXPECT_TRUE(h.measured().empty()) << "the same size measures nothing";
    h.show({kWide, kTall, kSmall}, {200, 200.25});
    EXPECT_EQ(h.measured(), (std::map<std::string, int>{{"wide", 1}, {"tall", 1}}))
        << "a fraction of a point is a new size";
    h.show({kSmall, kWide}, {200, 200});
    EXPECT_EQ(h.shown(), std::vector<std::string>{"tall"}) << "new variants keep the remembered choice for that size";
    // tall is not among the new candidates, yet it is shown and built exactly once. The cache
    // therefore keeps the candidate itself, not its position in the list.
    EXPECT_TRUE(h.measured().empty());
    h.show({kWide}, {0, 50});
    h.show({kSmall}, {0, 50});
    EXPECT_EQ(h.shown(), std::vector<std::string>{"wide"}) << "the unmeasured fallback is remembered too";
}

TEST(FirstPassViewThatFits, WithoutVariantsShowsNothingAndRemembersNothing) {
    FitHost h;
    h.show({}, {200, 200});
    EXPECT_TRUE(h.shown().empty());
    EXPECT_EQ(h.host->size(), (CGSize{0, 0}));
    // This is the same size as in the empty show before. Had that show stored a result, small
    // would not appear now.
    h.show({kSmall}, {200, 200});
    EXPECT_EQ(h.shown(), std::vector<std::string>{"small"});
}

TEST(FirstPassViewThatFits, TextThatWrapsCountsAllItsLines) {
    // "a long line" at 17 points is wider than 60 points in the fixed metrics the host lays text out
    // with: it wraps onto two lines, too high for 25 points, so the short one is chosen.
    FitHost h;
    // Set up without show(), as the candidates are plain strings with their own font and the host
    // must be 60 points wide. Nothing is counted here, so only the shown text can be checked.
    h.host.emplace(
        FirstPassViewThatFits<std::string>{{"a long line", "short"},
                                           {60, 25},
                                           [](const std::string& s) { return View(Text(s)).font(Font::system(17)); }},
        Testing::fixedMetrics({60, 400}));
    EXPECT_EQ(h.host->root().texts(), std::vector<std::string>{"short"});
}

TEST(FittedVariantCache, KeysAreExactSizesWithZeroesAndNotANumberAlike) {
    FittedVariantCache<int> cache;
    cache.store(1, {-0.0, 5});
    EXPECT_EQ(cache.variant({0, 5}), 1);
    EXPECT_EQ(cache.variant({0, 5.000001}), std::nullopt);
    // Not-a-number never equals itself under ==, so the key needs a comparison of its own;
    // otherwise the stored choice could not be found again.
    cache.store(2, {std::nan(""), 5});
    EXPECT_EQ(cache.variant({std::nan(""), 5}), 2);
    cache.store(3, {0, 5});
    EXPECT_EQ(cache.variant({-0.0, 5}), 3) << "a store replaces the earlier choice";
    // Three stores leave two entries, because {-0.0, 5} and {0, 5} are one key.
    EXPECT_EQ(cache.count(), 2u);
}

}  // namespace
}  // namespace VurizUI
