/*
 * Runs the identify decision as a table of cases, then drives a coordinator whose services are
 * test doubles. The journalling doubles write to one shared journal, so a test can compare the
 * order of calls across services. The Segment double also keeps its identify calls, which serve as
 * the client's last known user and traits. Traits that arrive before that client knows the
 * signed-in user are held, and the tests follow them until they are sent, replaced or dropped.
 */
#include "VurizAnalytics/AnalyticsIdentityCoordinator.hpp"

#include <gtest/gtest.h>

#include "VurizFoundation/MockAppDefaults.h"
#include "support/HostDoubles.hpp"
#include "support/RecordedLog.hpp"

namespace VurizAnalytics {
namespace {

using Foundation::AnyValue;
using Traits = std::optional<AnalyticsTraits>;

struct DecisionCase {
    const char* name;
    Traits traits;
    std::optional<std::string> lastUserId;
    Traits lastTraits;
    IdentifyDecision expected;
};

// A different or unknown last user leads to an identify with the incoming traits as they are. For
// the same user they are laid over the last traits, and the call is skipped if that changes
// nothing: premium true over {premium true, idfa zeros} skips, premium false gives {premium false,
// idfa zeros}. An absent value under a new key counts as a change, and integer 1 differs from real
// 1.0.
TEST(IdentifyDecisionMaker, IdentifiesOnlyWhenTheUserOrATraitChanged) {
    const AnalyticsTraits held{{"premium", true}, {"idfa", "zeros"}};
    const std::vector<DecisionCase> cases{
        {"otherUserUnmerged", AnalyticsTraits{{"premium", false}}, "u0", held,
         IdentifyDecision::identify("u1", AnalyticsTraits{{"premium", false}})},
        {"noUserAbsentTraits", std::nullopt, std::nullopt, held, IdentifyDecision::identify("u1", std::nullopt)},
        {"sameUserAbsentTraits", std::nullopt, "u1", std::nullopt, IdentifyDecision::skip()},
        {"sameTraits", AnalyticsTraits{{"premium", true}}, "u1", held, IdentifyDecision::skip()},
        {"changedTraitMerged", AnalyticsTraits{{"premium", false}}, "u1", held,
         IdentifyDecision::identify("u1", AnalyticsTraits{{"premium", false}, {"idfa", "zeros"}})},
        {"absentValueForNewKey", AnalyticsTraits{{"plan", std::optional<int>()}}, "u1", held,
         IdentifyDecision::identify(
             "u1", AnalyticsTraits{{"premium", true}, {"idfa", "zeros"}, {"plan", std::optional<int>()}})},
        {"noLastTraitsEmpty", AnalyticsTraits{}, "u1", std::nullopt, IdentifyDecision::skip()},
        {"noLastTraitsNonEmpty", AnalyticsTraits{{"a", 1}}, "u1", std::nullopt,
         IdentifyDecision::identify("u1", AnalyticsTraits{{"a", 1}})},
        {"emptyLastTraits", AnalyticsTraits{{"a", 1}}, "u1", AnalyticsTraits{},
         IdentifyDecision::identify("u1", AnalyticsTraits{{"a", 1}})},
        {"integerIsNotReal", AnalyticsTraits{{"a", 1}}, "u1", AnalyticsTraits{{"a", 1.0}},
         IdentifyDecision::identify("u1", AnalyticsTraits{{"a", 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdentifyDecisionMaker::decide("u1", c.traits, c.lastUserId, c.lastTraits), c.expected);
    }
}

// Members are initialised in declaration order, so the journal and the doubles must stay above the
// coordinator that receives them. The tests keep their own pointers to segment, defaults and
// identity and use these after construction.
class CoordinatorTest : public ::testing::Test {
protected:
    testing::RecordedLog log;
    testing::Journal journal = testing::makeJournal();
    std::shared_ptr<testing::JournalSegment> segment = std::make_shared<testing::JournalSegment>(journal);
    std::shared_ptr<VurizFoundation::MockAppDefaults> defaults = std::make_shared<VurizFoundation::MockAppDefaults>();
    std::shared_ptr<testing::FixedUserId> identity = std::make_shared<testing::FixedUserId>();
    std::shared_ptr<testing::JournalErrorIdentity> errorIdentity =
        std::make_shared<testing::JournalErrorIdentity>(journal);
    AnalyticsIdentityCoordinator coordinator{{
        .segmentAnalytics = segment,
        .appDefaults = defaults,
        .identity = identity,
        .customerIOAnalytics = std::make_shared<testing::JournalCustomerIO>(journal),
        .contactProfile = std::make_shared<testing::JournalContactProfile>(journal),
        .errorIdentity = errorIdentity,
        .surveyAnalytics = std::make_shared<testing::JournalSurvey>(journal),
        .appInfoProvider = [] { return AnalyticsAppInfo{"17.4", std::nullopt, "812"}; },
        .timeZoneIdentifier = [] { return std::string("Europe/Berlin"); },
    }};

    static SharedModels::LanguagePairModel pair() {
        SharedModels::LanguagePairModel model;
        model.id = "lp1";
        model.nativeLocale = "ko";
        model.learningLocale = "en";
        return model;
    }
};

TEST_F(CoordinatorTest, SignInFansOutInOrderWithHeldTraitsAndTheLanguagePair) {
    // The identity already reports u1, but the client has not been told, so both updates are held.
    identity->userId = "u1";
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"goal", "travel"}}));
    // A later value for the same key replaces the held one, so goal ends as work.
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"goal", "work"}, {"level", 2}}));
    EXPECT_EQ(coordinator.pendingTraitsUid(), "u1");
    EXPECT_TRUE(segment->mock.identifies().empty());

    coordinator.handle(AnalyticsIdentityTransition::authenticated({.userID = "u1", .languagePair = pair()}, "anon-1"));
    ASSERT_EQ(segment->mock.identifies().size(), 1u);
    EXPECT_EQ(segment->mock.identifies()[0].traits, (AnalyticsTraits{{"goal", "work"},
                                                                     {"level", 2},
                                                                     {"languagePairId", "lp1"},
                                                                     {"nativeLanguage", "ko"},
                                                                     {"learningLanguage", "en"}}));
    EXPECT_EQ(*journal,
              (std::vector<std::string>{"segment.identify u1", "contact.identify u1", "error.authenticated anon-1",
                                        "survey.identify u1", "customerIO.identify u1"}));
    EXPECT_EQ(coordinator.pendingTraitsUid(), std::nullopt);
}

TEST_F(CoordinatorTest, HeldTraitsOfAnotherUserAreDiscarded) {
    identity->userId = "u1";
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"goal", "travel"}}));
    identity->userId = "u2";
    // Held traits belong to one user id; an update under u2 drops what was held for u1 and starts
    // afresh.
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"level", 3}}));
    EXPECT_EQ(coordinator.pendingTraits(), (AnalyticsTraits{{"level", 3}}));
    // What is held now belongs to u2, so the sign-in of u1 goes out with no traits.
    coordinator.authenticate({.userID = "u1"}, "anon-1");
    EXPECT_EQ(segment->mock.identifies().back().traits, std::nullopt);

    identity->userId.reset();
    // Without a signed-in user there is no id to hold the traits under, so they are dropped.
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"dropped", true}}));
    EXPECT_TRUE(coordinator.pendingTraits().empty());
}

TEST_F(CoordinatorTest, HeldTraitsGoAlongOnceTheClientKnowsTheUserAnotherWay) {
    identity->userId = "u1";
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"goal", "travel"}}));
    coordinator.start();  // the one-time re-identify teaches the client the user
    // The new trait is merged with the held goal, and the hold is emptied by that call.
    coordinator.apply(AnalyticsTraitsUpdate::userProperties({.isPremiumUser = true}));
    EXPECT_EQ(segment->mock.identifies().back().traits, (AnalyticsTraits{{"goal", "travel"}, {"premium", true}}));
    EXPECT_TRUE(coordinator.pendingTraits().empty());
}

TEST_F(CoordinatorTest, SameUserSameTraitsSkipsAndAbsentValuesAreNotSent) {
    identity->userId = "u1";
    // Calling the double directly plants u1 and these traits as the last identify, without
    // involving the coordinator.
    segment->mock.identify("u1", AnalyticsTraits{{"premium", true}, {"idfa", "x"}});
    coordinator.identifyTraits({{"premium", true}});
    EXPECT_EQ(segment->mock.identifies().size(), 1u);
    // The changed premium forces a call. idfa is carried over from the last traits, and the absent
    // plan is removed before sending.
    coordinator.identifyTraits({{"premium", false}, {"plan", std::optional<int>()}});
    EXPECT_EQ(segment->mock.identifies().back().traits, (AnalyticsTraits{{"premium", false}, {"idfa", "x"}}));
}

// The caller's own ios and timezone entries are overwritten, and the absent entry is dropped. The
// app field that the fixture leaves empty gets no key in the ios dictionary.
TEST_F(CoordinatorTest, ReservedTraitsCarryAppInformationAndTheTimeZone) {
    const auto traits =
        coordinator.makeReservedTraits({{"ios", 1}, {"k", "v"}, {"gone", std::optional<int>()}, {"timezone", "x"}});
    EXPECT_EQ(traits, (AnalyticsTraits{{"k", "v"},
                                       {"ios", AnyValue::Dictionary{{"platformVersion", "17.4"}, {"appBuild", "812"}}},
                                       {"timezone", "Europe/Berlin"}}));
}

TEST_F(CoordinatorTest, ExperimentAttributesBecomeOneSortedCompactJsonTrait) {
    identity->userId = "u1";
    // Makes u1 the client's known user with no traits, so the identify below carries the
    // experiment trait alone.
    segment->mock.identify("u1", std::nullopt);
    coordinator.apply(
        AnalyticsTraitsUpdate::experiment("u1", "e1", {{"z", "1"}, {"a", "x\"y"}, {"gone", std::nullopt}}));
    // Keys are sorted, so a comes before z whatever order they were given in; the quote is escaped
    // and the absent attribute left out.
    EXPECT_EQ(segment->mock.identifies().back().traits, (AnalyticsTraits{{"split__e1", R"({"a":"x\"y","z":"1"})"}}));
    const auto count = segment->mock.identifies().size();
    // An experiment update for a user other than the signed-in one is ignored.
    coordinator.apply(AnalyticsTraitsUpdate::experiment("u2", "e1", {{"a", "1"}}));
    EXPECT_EQ(segment->mock.identifies().size(), count);
}

TEST_F(CoordinatorTest, StartReidentifiesOnceWhenAUserIsSignedIn) {
    // With nobody signed in, start sends nothing and leaves the one-time step open, so it still
    // runs once u1 appears.
    coordinator.start();
    EXPECT_TRUE(segment->mock.identifies().empty());
    identity->userId = "u1";
    coordinator.start();
    coordinator.start();
    ASSERT_EQ(segment->mock.identifies().size(), 1u);
    EXPECT_EQ(segment->mock.identifies()[0], (MockSegmentAnalytics::Identify{"u1", std::nullopt}));
    EXPECT_EQ(defaults->value<bool>(didMigrateAnalyticsPipelineKey, VurizFoundation::DefaultsScope::global), true);
}

TEST_F(CoordinatorTest, SignOutClearsThenStartsAnAnonymousIdentityWithTheNewId) {
    identity->userId = "u1";
    coordinator.apply(AnalyticsTraitsUpdate::onboarding({{"goal", "travel"}}));
    coordinator.handle(AnalyticsIdentityTransition::signedOut());
    // Clearing comes before the anonymous identity starts; in the other order the clears would hit
    // the new identity.
    EXPECT_EQ(*journal, (std::vector<std::string>{"segment.reset", "contact.clearProfile", "error.cleared",
                                                  "survey.reset", "customerIO.clearIdentify",
                                                  "contact.startAnonymousProfile", "error.anonymous anon-2"}));
    EXPECT_EQ(coordinator.pendingTraitsUid(), std::nullopt);

    // Emptying the journal leaves just the next two transitions to compare: a started session
    // brings its own id and clears nothing, and an alias reaches Segment alone.
    journal->clear();
    coordinator.handle(AnalyticsIdentityTransition::anonymousSessionStarted("anon-9"));
    coordinator.handle(AnalyticsIdentityTransition::alias("u7"));
    EXPECT_EQ(*journal, (std::vector<std::string>{"contact.startAnonymousProfile", "error.anonymous anon-9",
                                                  "segment.alias u7"}));
}

}  // namespace
}  // namespace VurizAnalytics
