/*
 * Exercises the steps that settle who an event belongs to: the anonymous id, the stored traits,
 * the previous id of an alias and the app instance id. Some tests add one step to a
 * PipelineHarness pipeline, send a call through it and read the last event its recorder received;
 * others call the step directly. The steps keep state between calls (a finished migration, a
 * pending alias record, a cached id), so the order of calls inside a test is part of what it
 * checks.
 */
#include "VurizAnalytics/PipelineIdentitySteps.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

#include "AppAnalytics/AppAnalytics.h"
#include "VurizFoundation/MockAppDefaults.h"
#include "support/PipelineHarness.hpp"

namespace VurizAnalytics {
namespace {

using EventPipeline::Event;
using Foundation::AnyValue;
using VurizFoundation::DefaultsScope;
using VurizFoundation::MockAppDefaults;

// Accepts only a version 4 UUID in uppercase: the third group must start with 4 and the fourth
// with 8, 9, A or B. regex_match needs the whole text to fit, so "legacy-id", lowercase digits or
// trailing characters all give false.
bool isUUIDText(const std::string& text) {
    static const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    return std::regex_match(text, form);
}

TEST(MigratingAnonymousIdGenerator, AdoptsTheLegacyIdOnceAndRemovesIt) {
    auto defaults = std::make_shared<MockAppDefaults>();
    defaults->set(Foundation::PlistValue::string("legacy-id"), legacyAnonymousIdKey, DefaultsScope::global);
    MigratingAnonymousIdGenerator generator(defaults);
    EXPECT_EQ(generator.nextAnonymousId(), "legacy-id");
    EXPECT_FALSE(defaults->object(legacyAnonymousIdKey, DefaultsScope::global));

    // Writing the key again after the adoption shows that the generator does not consult it a
    // second time: the answer is a UUID and the new value stays stored.
    defaults->set(Foundation::PlistValue::string("written-again"), legacyAnonymousIdKey, DefaultsScope::global);
    const auto next = generator.nextAnonymousId();
    EXPECT_TRUE(isUUIDText(next)) << next;
    EXPECT_TRUE(defaults->object(legacyAnonymousIdKey, DefaultsScope::global));
}

TEST(MigratingAnonymousIdGenerator, LeavesAnEmptyLegacyIdStoredAndAnswersAUUID) {
    auto defaults = std::make_shared<MockAppDefaults>();
    defaults->set(Foundation::PlistValue::string(""), legacyAnonymousIdKey, DefaultsScope::global);
    MigratingAnonymousIdGenerator generator(defaults);
    EXPECT_TRUE(isUUIDText(generator.nextAnonymousId()));
    // didMigrate turns true although the stored value was neither used nor removed, so it tells
    // that the migration was attempted, not that an id was adopted.
    EXPECT_TRUE(generator.didMigrate());
    EXPECT_TRUE(defaults->object(legacyAnonymousIdKey, DefaultsScope::global));
}

TEST(MigratingAnonymousIdGenerator, TwoConcurrentFirstRequestsAdoptTheLegacyIdOnce) {
    // A race shows itself only in some interleavings, hence the 20 rounds. Each round needs new
    // defaults and a new generator, because one generator adopts the legacy id only once.
    for (int round = 0; round < 20; ++round) {
        auto defaults = std::make_shared<MockAppDefaults>();
        defaults->set(Foundation::PlistValue::string("legacy-id"), legacyAnonymousIdKey, DefaultsScope::global);
        MigratingAnonymousIdGenerator generator(defaults);
        std::string first, second;
        // Each thread writes its own string and both are joined before the strings are read, so
        // the generator is the only object the threads contend for.
        std::thread a([&] { first = generator.nextAnonymousId(); });
        std::thread b([&] { second = generator.nextAnonymousId(); });
        a.join();
        b.join();
        // The two comparisons add up as integers: 1 is one adoption, 2 would mean both threads
        // took the legacy id and 0 that it was lost.
        EXPECT_EQ((first == "legacy-id") + (second == "legacy-id"), 1) << first << " " << second;
    }
}

TEST(IdentifyTraitsPlugin, OverlaysTheEventsOwnContextTraitsOnTheStoredOnes) {
    testing::PipelineHarness harness;
    harness.pipeline->add(std::make_shared<IdentifyTraitsPlugin>());
    // These traits are what the step later finds stored. The track below brings its own "plan", so
    // "monthly" must win over "yearly" while "premium", which only the stored set has, is still
    // added.
    harness.pipeline->identify("u1", AnyValue::Dictionary{{"premium", true}, {"plan", "yearly"}});
    harness.pipeline->track("Lesson Started", std::nullopt, [](std::optional<Event> event) {
        auto context = event->contextDictionary();
        context["traits"] = AnyValue::Dictionary{{"plan", "monthly"}};
        (void)event->setContext(context);
        return event;
    });
    const auto traits = harness.recorder->last().context["traits"];
    EXPECT_EQ(traits, AnyValue(AnyValue::Dictionary{{"premium", true}, {"plan", "monthly"}}));
}

TEST(IdentifyTraitsPlugin, PassesEventsUnchangedWithoutStoredTraitsOrPipeline) {
    testing::PipelineHarness harness;
    harness.pipeline->add(std::make_shared<IdentifyTraitsPlugin>());
    // An identify with an empty dictionary leaves nothing to overlay, and the track after it must
    // not gain even an empty "traits" entry.
    harness.pipeline->identify("u1", AnyValue::Dictionary{});
    harness.pipeline->track("Lesson Started");
    EXPECT_TRUE(harness.recorder->last().context["traits"].isAbsent());

    // This step was never added to a pipeline, so it has no stored traits to reach; it must hand
    // back its input, a missing event included.
    IdentifyTraitsPlugin detached;
    Event event;
    EXPECT_EQ(detached.execute(event), event);
    EXPECT_EQ(detached.execute(std::nullopt), std::nullopt);
}

TEST(SegmentAliasPreviousIdPlugin, ARecordServesOneAliasEvent) {
    testing::PipelineHarness harness;
    auto step = std::make_shared<SegmentAliasPreviousIdPlugin>();
    harness.pipeline->add(step);
    step->record("u1", "recorded-anonymous");
    // The second record for the same user replaces the first. The alias below uses it up, which
    // leaves the map empty.
    step->record("u1", "recorded-later");
    harness.pipeline->alias("u1");
    EXPECT_EQ(harness.recorder->last().previousId, "recorded-later");
    EXPECT_TRUE(step->previousIdsByUserId().empty());

    harness.pipeline->alias("u1");  // no record: the pipeline's own choice (the user id it then held)
    EXPECT_EQ(harness.recorder->last().previousId, "u1");
}

TEST(FirebaseAppInstanceIdPlugin, ReplacesANonObjectDeviceAndCachesTheFirstNonEmptyId) {
    // calls is both the count of provider calls and the index of the next answer, so running past
    // the four answers would read outside the vector.
    int calls = 0;
    std::vector<std::optional<std::string>> answers{std::nullopt, "", "instance-1", "instance-2"};
    FirebaseAppInstanceIdPlugin step([&] { return answers[static_cast<std::size_t>(calls++)]; });
    Event event;
    ASSERT_TRUE(event.setContext({{"device", "a string"}, {"locale", "en"}}));
    // The first two answers, nullopt and "", both leave the event as it was and are not cached, so
    // the provider is asked again on the next event.
    EXPECT_EQ(step.execute(event), event);
    EXPECT_EQ(step.execute(event), event);
    const auto changed = step.execute(event);
    // A string cannot hold a key, so the step puts a dictionary with just the id in its place; the
    // other context entries stay.
    EXPECT_EQ(changed->context["device"], AnyValue(AnyValue::Dictionary{{"firebaseAppInstanceId", "instance-1"}}));
    EXPECT_EQ(changed->context["locale"], AnyValue("en"));
    step.execute(event);
    // Four events but three provider calls: the fourth event was served from the cache, so
    // "instance-2" is never fetched.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(step.cachedAppInstanceId(), "instance-1");
}

TEST(FirebaseAppInstanceIdPlugin, DefaultProviderAnswersOnlyForAConfiguredApp) {
    auto& service = AppAnalytics::AppAnalytics::shared();
    // The analytics service is shared by the whole process, so the test clears it before and
    // after; otherwise an id left configured would reach other tests.
    service.resetForTesting();
    EXPECT_EQ(FirebaseAppInstanceIdPlugin::defaultAppInstanceId(), std::nullopt);
    service.configure("instance-7");
    EXPECT_EQ(FirebaseAppInstanceIdPlugin::defaultAppInstanceId(), "instance-7");
    service.resetForTesting();
}

}  // namespace
}  // namespace VurizAnalytics
