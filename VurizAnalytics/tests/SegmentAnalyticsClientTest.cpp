/*
 * Checks the client that puts an application's analytics calls into the event pipeline, from its
 * settings to the JSON it delivers. The fixture builds clients on storage, a scheduler, a random
 * source and an attribution client that the test owns, then adds a recorder, so a call on the
 * client can be compared with the event that comes out. Settings and track options are also tested
 * through static functions that need no client. The last test replaces the recorder with a
 * loopback HTTP server and reads the batch it receives.
 */
#include "VurizAnalytics/SegmentAnalyticsClient.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>

#include "AppAnalytics/AppAnalytics.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIApplication.h"
#include "HTTP/Testing/TestServer.h"
#include "VurizAnalytics/Testing/FixedSamplingRandomSource.hpp"
#include "VurizEnvironment/EnvVal.hpp"
#include "VurizFoundation/MockAppDefaults.h"
#include "support/PipelineHarness.hpp"
#include "support/RecordedLog.hpp"

namespace VurizAnalytics {
namespace {

using EventPipeline::Event;
using Foundation::AnyValue;
using VurizEnvironment::Environment;
using VurizEnvironment::Market;

// A step that records the user activities offered to it.
class ActivityRecorder final : public EventPipeline::Plugin, public EventPipeline::UserActivityHandling {
public:
    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::utility; }
    void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) override {
        activities.push_back(activity);
    }
    std::vector<std::shared_ptr<Foundation::NSUserActivity>> activities;
};

// The fixture keeps its own pointers to the random source, scheduler and attribution client it
// hands to each client, so a test can change a draw or set an installation id after the client
// exists.
class SegmentAnalyticsClientTest : public ::testing::Test {
protected:
    testing::RecordedLog log;
    // Builds a client on the fixture's dependencies. The caller's legacy defaults, configuration
    // hook, random source and attribution client are overwritten; of the options set here, only
    // the advertising id provider keeps a value the caller gave.
    std::shared_ptr<SegmentAnalyticsClient> make(SegmentAnalyticsClient::Options options = {}) {
        options.legacyDefaults = std::make_shared<VurizFoundation::MockAppDefaults>();
        options.adjustConfiguration = [this](EventPipeline::Configuration& c) { testing::isolate(c, root, scheduler); };
        // Without a provider from the caller, one that has no id to give is put in, so that the
        // client does not fall back on a provider of its own.
        if (!options.advertisingIdProvider) options.advertisingIdProvider = [] { return std::optional<std::string>(); };
        options.samplingRandomSource = random;
        options.attributionClient = attribution;
        auto client = SegmentAnalyticsClient::create(std::move(options));
        // The recorder joins after create has returned. Events produced during creation therefore
        // do not appear in it; the lifecycle test counts those through queuedEventCount instead.
        client->analytics()->add(recorder);
        return client;
    }

    TestSupport::TemporarySystemRoot root;
    std::shared_ptr<Dispatch::ManualScheduler> scheduler = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<testing::RecordingDestination> recorder = std::make_shared<testing::RecordingDestination>();
    // Half of stepCount gives a draw of 0.5, just as the full stepCount gives 1.
    std::shared_ptr<VurizAnalytics::testing::FixedSamplingRandomSource> random =
        std::make_shared<VurizAnalytics::testing::FixedSamplingRandomSource>(SamplingRandomSource::stepCount / 2);
    std::shared_ptr<InstallAttribution::AttributionClient> attribution =
        std::make_shared<InstallAttribution::AttributionClient>();
};

TEST(SegmentAnalyticsClientSettings, ChoosesTheWriteKeyAndChinaCollectorFromSettings) {
    testing::RecordedLog log;
    Foundation::ScopedEnvironmentVariable devChina("VURIZ_SERVICE_KEY_analyticsWriteKeyDevChina", std::string(37, 'k'));
    Foundation::ScopedEnvironmentVariable host("VURIZ_SERVICE_KEY_analyticsCollectorHostStagingChina",
                                               "collector.test.invalid");
    // Loads the service keys again so that the two variables set above take effect; keys read
    // earlier in the process would otherwise still be in use.
    VurizEnvironment::EnvVal::detail::reloadServiceKeysForTesting();
    EXPECT_EQ(SegmentAnalyticsClient::writeKey(Environment::dev, Market::china), std::string(37, 'k'));
    // Only the dev key was set for China, so staging answers with an empty key rather than
    // borrowing the one from dev.
    EXPECT_EQ(SegmentAnalyticsClient::writeKey(Environment::staging, Market::china), "");
    EXPECT_EQ(SegmentAnalyticsClient::writeKey(Environment::production, Market::global),
              VurizEnvironment::EnvVal::analyticsWriteKeyProduction());

    const auto china =
        SegmentAnalyticsClient::configuration({.environment = Environment::staging, .market = Market::china});
    // The setting holds only the host; the configuration appends "/v1" and uses the result for the
    // API, the CDN and the built-in default settings.
    EXPECT_EQ(china.apiHost, "collector.test.invalid/v1");
    EXPECT_EQ(china.cdnHost, "collector.test.invalid/v1");
    EXPECT_EQ(china.defaultSettings, EventPipeline::defaultSettings("collector.test.invalid/v1"));
    EXPECT_EQ(china.trackApplicationLifecycleEvents, EventPipeline::LifecycleEvents::none);

    const auto global = SegmentAnalyticsClient::configuration(
        {.market = Market::global, .trackApplicationLifecycleEvents = ApplicationLifecycleEvents::track});
    // The global market keeps the pipeline's own host and gets no default settings, and the track
    // switch maps to all lifecycle events. The China case above left that switch out and got none.
    EXPECT_EQ(global.apiHost, EventPipeline::defaultAPIHost);
    EXPECT_EQ(global.defaultSettings, std::nullopt);
    EXPECT_EQ(global.trackApplicationLifecycleEvents, EventPipeline::LifecycleEvents::all);
    VurizEnvironment::EnvVal::detail::reloadServiceKeysForTesting();
}

TEST_F(SegmentAnalyticsClientTest, InstallsItsStepsInOrderAndStartsAtOnceWhenAsked) {
    // Configured before the client is built and reset right after, so the cached "instance-1"
    // checked below can only have been fetched while make was running.
    AppAnalytics::AppAnalytics::shared().configure("instance-1");
    auto client = make(
        {.startProcessing = ProcessingStart::immediately, .addsFirebaseIntegrations = AppAnalyticsIntegration::add});
    AppAnalytics::AppAnalytics::shared().resetForTesting();
    const auto steps = client->analytics()->plugins();
    ASSERT_EQ(steps.size(), 7u);  // with the pipeline's own collector and the test's recorder
    // Positions matter here, not just presence: the casts and comparisons pin the client's steps
    // to indexes 0 to 3 and 5. That leaves 4 and 6 for the collector and the recorder.
    auto firebase = std::dynamic_pointer_cast<FirebaseAppInstanceIdPlugin>(steps[0]);
    ASSERT_TRUE(firebase);
    EXPECT_EQ(firebase->cachedAppInstanceId(), "instance-1");
    EXPECT_TRUE(std::dynamic_pointer_cast<IdentifyTraitsPlugin>(steps[1]));
    EXPECT_EQ(steps[2], client->aliasPreviousIdPlugin());
    EXPECT_TRUE(std::dynamic_pointer_cast<AdvertisingIdPlugin>(steps[3]));
    EXPECT_TRUE(std::dynamic_pointer_cast<AppAnalytics::PipelineDestination>(steps[5]));
    EXPECT_TRUE(client->analytics()->isRunning());
}

TEST_F(SegmentAnalyticsClientTest, ApplicationLifecycleEventsFollowTheSwitch) {
    struct Case {
        ApplicationLifecycleEvents lifecycle;
        // Number of events expected in the queue as soon as the client has been made.
        std::size_t atStart;                  // installed and opened
        std::vector<std::string> afterwards;  // as the application moves to the background and back
    };
    const Case cases[] = {
        {ApplicationLifecycleEvents::track, 2, {"Application Backgrounded", "Application Opened"}},
        {ApplicationLifecycleEvents::ignore, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atStart);
        // The client of the case before may still be saving its back-off (its collector is unreachable).
        std::error_code busy;
        // The error_code overload reports a failure instead of throwing, so the loop tries again
        // until the directory is gone. A directory that does not exist is no error, so the first
        // case passes straight through. Stored state left by the first case would otherwise be
        // picked up by the second client.
        do { std::filesystem::remove_all(root.pathString() + "/pipeline", busy); } while (busy);
        UIKit::UIApplicationTestScope application;
        // make adds whatever recorder the fixture holds at that moment; with the old one, the
        // names from the first case would be counted again in the second.
        recorder = std::make_shared<testing::RecordingDestination>();
        auto client = make({.trackApplicationLifecycleEvents = c.lifecycle});
        // Two events are queued with tracking on, yet the names compared below start with
        // "Application Backgrounded", because the recorder was added after those two had been
        // produced.
        EXPECT_EQ(client->analytics()->queuedEventCount(), c.atStart);
        UIKit::UIApplication::shared().setApplicationState(UIKit::UIApplicationState::background);
        UIKit::UIApplication::shared().setApplicationState(UIKit::UIApplicationState::active);
        std::vector<std::string> names;
        // An event without a name is listed as an empty string instead of being skipped, so a
        // stray one makes the comparison fail.
        for (const auto& event : recorder->events()) names.push_back(event.event.value_or(""));
        EXPECT_EQ(names, c.afterwards);
    }
}

TEST_F(SegmentAnalyticsClientTest, CleansSamplesAndEnrichesEvents) {
    auto client = make();
    // U+2060 is the word joiner, a character with no visible width. Cleaning takes it out of
    // strings, those inside arrays included ("c", joiner, "d" becomes "cd"), and drops a key whose
    // optional holds no value.
    const AnyValue::Dictionary parameters{
        {"missing", std::optional<std::string>()}, {"word", "a\u2060b"}, {"nested", AnyValue::Array{"c\u2060d"}}};
    client->track(AnalyticsEvent("Sampled", 1.0), parameters, std::nullopt);
    EXPECT_EQ(recorder->last().properties, (AnyValue::Dictionary{{"word", "ab"}, {"nested", AnyValue::Array{"cd"}}}));
    // An event of rate 1 passes without a draw from the random source.
    EXPECT_EQ(random->draws, 0);

    // A call with a plain name instead of an AnalyticsEvent skips the cleaning, so the word joiner
    // is still there.
    client->track("Raw", AnyValue::Dictionary{{"word", "a\u2060b"}}, std::nullopt);
    EXPECT_EQ(recorder->last().properties, (AnyValue::Dictionary{{"word", "a\u2060b"}}));

    // Remembers the count so that a dropped event can be told from a delivered one: three calls
    // follow and only two events may arrive.
    const auto before = recorder->events().size();
    // With the draw still at 0.5, a rate of 0 must drop the event.
    client->track(AnalyticsEvent("Never", 0.0), std::nullopt, std::nullopt);
    random->step = SamplingRandomSource::stepCount;  // the draw u = 1 never drops an event of rate 1
    client->track(AnalyticsEvent("Always", 1.0), std::nullopt, std::nullopt);
    client->trackSmartReviewEvent(VIZAnalyticsEvent::errorDisplayed, std::nullopt, std::nullopt);
    const auto events = recorder->events();
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before].event, "Always");
    EXPECT_EQ(events[before + 1].event, "Error Displayed");

    // Leaving out the options argument selects another overload, which sends a screen event. Its
    // only property has no value, so the cleaned properties are an empty dictionary and not
    // absent.
    client->track("Screen", AnyValue::Dictionary{{"a", std::optional<int>()}});
    EXPECT_EQ(recorder->last().type, EventPipeline::EventType::screen);
    EXPECT_EQ(recorder->last().properties, AnyValue::Dictionary{});
}

TEST_F(SegmentAnalyticsClientTest, TrackOptionsMergeContextAndReplaceIntegrations) {
    // enriches tells whether the options hold anything to apply. If not, enrichment returns an
    // empty function, which converts to false, so the caller has no closure to run.
    struct Case {
        const char* name;
        OptionalAnalyticsParameters options;
        bool enriches;
    };
    const std::vector<Case> cases{
        {"none", std::nullopt, false},
        {"empty", AnalyticsParameters{}, false},
        {"contextNotADictionary", AnalyticsParameters{{"context", "x"}}, false},
        {"context", AnalyticsParameters{{"context", AnyValue::Dictionary{{"campaign", "spring"}}}}, true},
        {"integrations", AnalyticsParameters{{"integrations", AnyValue::Dictionary{{"All", false}}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(SegmentAnalyticsClient::enrichment(c.options)), c.enriches);
    }
    Event event;
    // The starting event makes the two rules visible. Context is merged key by key: "campaign"
    // goes from "winter" to "spring" and "locale" stays. Integrations are replaced as a whole:
    // "Recorder" and "Other" vanish and only "All" is left.
    ASSERT_TRUE(event.setContext({{"campaign", "winter"}, {"locale", "en"}}));
    ASSERT_TRUE(event.setIntegrations({{"Recorder", true}, {"Other", true}}));
    const auto enriched = SegmentAnalyticsClient::enrichment(
        AnalyticsParameters{{"context", AnyValue::Dictionary{{"campaign", "spring"}}},
                            {"integrations", AnyValue::Dictionary{{"All", false}}}})(event);
    EXPECT_EQ(enriched->context, AnyValue(AnyValue::Dictionary{{"campaign", "spring"}, {"locale", "en"}}));
    EXPECT_EQ(enriched->integrations, AnyValue(AnyValue::Dictionary{{"All", false}}));

    // NaN has no form in JSON, so the merged context cannot be set. The event still comes through,
    // but with its context absent, so "campaign" and "locale" are gone as well.
    const auto failed = SegmentAnalyticsClient::enrichment(
        AnalyticsParameters{{"context", AnyValue::Dictionary{{"ratio", std::nan("")}}}})(event);
    EXPECT_TRUE(failed->context.isAbsent());
    // A missing event stays missing: the closure must not create one merely because it has
    // integrations to set.
    EXPECT_EQ(
        SegmentAnalyticsClient::enrichment(AnalyticsParameters{{"integrations", AnyValue::Dictionary{}}})(std::nullopt),
        std::nullopt);
}

TEST_F(SegmentAnalyticsClientTest, UserPropertiesBecomeAnIdentifyWithoutUserId) {
    auto client = make();
    // Gives the client a user id first, so that the last check can show that sending user
    // properties leaves it alone.
    client->identify("u1", std::nullopt);
    // 9 is a status the mapping has no name for, so it is sent as "unknown" rather than left out
    // or passed on as a number.
    client->track(AnalyticsUserProperties{.isPremiumUser = false, .notificationAuthorizationStatus = 9});
    EXPECT_EQ(recorder->last().type, EventPipeline::EventType::identify);
    EXPECT_EQ(recorder->last().traits, (AnyValue::Dictionary{{"premium", false}, {"notifAuthStatus", "unknown"}}));
    EXPECT_EQ(client->userId(), "u1");
}

TEST_F(SegmentAnalyticsClientTest, AliasCarriesTheAnonymousIdOfTheLatestRequest) {
    auto client = make();
    // Read before the alias, while it is still the id that events so far belong to.
    const auto anonymous = client->anonymousId();
    client->alias("u9");
    EXPECT_EQ(recorder->last().previousId, anonymous);
    EXPECT_EQ(recorder->last().userId, "u9");
    // No record is left behind that a later alias to the same user could pick up by mistake.
    EXPECT_TRUE(client->aliasPreviousIdPlugin()->previousIdsByUserId().empty());
}

TEST_F(SegmentAnalyticsClientTest, HoldsUserActivitiesUntilAttributionIsConfigured) {
    auto client = make();
    auto steps = std::make_shared<ActivityRecorder>();
    client->analytics()->add(steps);
    auto early = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
    // Attribution has not been configured yet, so nothing is held back and the activity reaches
    // the step at once.
    client->continueUserActivity(early);
    EXPECT_EQ(steps->activities.size(), 1u);

    // Both callbacks do nothing; the test only needs a delegate that is not null, since without
    // one the gate stays inactive.
    struct Host : InstallAttribution::ConversionDelegate {
        void onConversionDataSuccess(const InstallAttribution::AttributionData&) override {}
        void onConversionDataFail(const std::shared_ptr<const Foundation::Error>&) override {}
    };
    auto host = std::make_shared<Host>();
    client->configureInstallAttribution(host, nullptr);
    auto first = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
    auto second = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
    client->continueUserActivity(first);
    client->continueUserActivity(second);
    // The count has not moved: both new activities are waiting, because the attribution account is
    // not known until settings arrive.
    EXPECT_EQ(steps->activities.size(), 1u);

    // Settings carry the account under the attribution destination's key. Both the developer key
    // and the app id are given here, and both must end up in the attribution client's account.
    EventPipeline::Settings settings{
        {{"integrations",
          AnyValue::Dictionary{{InstallAttribution::AttributionDestination::destinationKey,
                                AnyValue::Dictionary{{"appsFlyerDevKey", "k"}, {"appleAppID", "1"}}}}}}};
    client->appsFlyerDelegate()->update(settings, EventPipeline::UpdateType::refresh);
    // The held activities come out in the order they arrived, and the early one is not delivered a
    // second time.
    EXPECT_EQ(steps->activities, (std::vector<std::shared_ptr<Foundation::NSUserActivity>>{early, first, second}));
    EXPECT_EQ(attribution->account(), (InstallAttribution::AttributionAccount{"k", "1"}));

    // The installation id becomes known only now, after the destination was set up, and the next
    // event must already carry it in its device context.
    attribution->setInstallationId("af-1");
    client->track("After", std::nullopt, std::nullopt);
    EXPECT_EQ(recorder->last().context["device"]["appsFlyerId"], AnyValue("af-1"));
}

TEST_F(SegmentAnalyticsClientTest, WithoutAConversionDelegateTheGateStaysInactive) {
    auto client = make();
    // The destination is still installed without a conversion delegate, as the last check shows;
    // only the delegate that would feed the gate is not created.
    client->configureInstallAttribution(nullptr, nullptr);
    EXPECT_EQ(client->appsFlyerDelegate(), nullptr);
    EXPECT_EQ(client->appsFlyerUserActivityGate().state(), AppsFlyerUserActivityGate::State::inactive);
    EXPECT_TRUE(client->analytics()->find(InstallAttribution::AttributionDestination::destinationKey));
}

// One track, one identify and one alias through the real pipeline into a loopback collector.
TEST(SegmentAnalyticsClientDelivery, SendsTrackIdentifyAndAliasToTheCollector) {
    testing::RecordedLog log;
    // The handler runs on a server thread while the test waits on its own, so batch may be touched
    // only under this mutex.
    std::mutex mutex;
    std::condition_variable received;
    std::vector<AnyValue> batch;
    HTTP::Testing::TestServer server;
    server.server().Post("/v1/batch", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        const auto body = Foundation::JSONSerialization::jsonObject(request.body);
        // Appends instead of assigning, because the three events may arrive in more than one
        // request. A body without a "batch" array adds nothing.
        if (const auto* events = body["batch"].asArray()) batch.insert(batch.end(), events->begin(), events->end());
        response.status = 200;
        received.notify_all();
    });
    // The pipeline asks for its settings by write key; the pattern accepts whichever key it sends
    // and answers that no integrations are configured.
    server.server().Get(R"(/v1/projects/([^/]+)/settings)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"integrations":{}})", "application/json");
    });
    server.start();
    // The port comes from the running server. "/v1" belongs to the host value, so that the
    // pipeline's requests land on the routes registered above.
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/v1";

    TestSupport::TemporarySystemRoot root;
    auto legacy = std::make_shared<VurizFoundation::MockAppDefaults>();
    // A known legacy id makes the anonymous id predictable, and the batch below can be compared
    // with a fixed text instead of a random UUID.
    legacy->set(Foundation::PlistValue::string("legacy-anonymous"), legacyAnonymousIdKey,
                VurizFoundation::DefaultsScope::global);
    auto client = SegmentAnalyticsClient::create(
        {.advertisingIdProvider = [] { return std::optional<std::string>("6D92078A-8246-4BA4-AE5B-76104861E7DC"); },
         .startProcessing = ProcessingStart::immediately,
         .legacyDefaults = legacy,
         .adjustConfiguration =
             [&](EventPipeline::Configuration& c) {
                 c.writeKey = "deliveryKey";
                 c.apiHost = host;
                 c.cdnHost = host;
                 c.storageDirectory = root.pathString() + "/pipeline";
                 c.flushAt = 0;
                 c.scheduler = std::make_shared<Dispatch::ManualScheduler>();
                 c.logHandler = [](EventPipeline::LogLevel, const std::string&) {};
             }});
    EXPECT_EQ(client->anonymousId(), "legacy-anonymous");
    client->track(AnalyticsEvent("Lesson Started"), AnalyticsParameters{{"lessonId", "42"}}, std::nullopt);
    client->identify("u1", AnalyticsParameters{{"premium", true}});
    client->alias("u2");

    // The pipeline may already be sending on its own; the flush sends whatever is left.
    client->flush();
    // Taken after the flush, since the handler needs the same mutex; the wait releases it while it
    // sleeps. The predicate is also checked before the first sleep, so a batch that arrived
    // earlier is not missed.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(received.wait_for(lock, std::chrono::seconds(20), [&] { return batch.size() >= 3; }));
    // The wait ends at three or more, so this check is what catches an event that was delivered
    // twice.
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["type"], AnyValue("track"));
    EXPECT_EQ(batch[0]["event"], AnyValue("Lesson Started"));
    EXPECT_EQ(batch[0]["properties"]["lessonId"], AnyValue("42"));
    EXPECT_EQ(batch[0]["anonymousId"], AnyValue("legacy-anonymous"));
    EXPECT_EQ(batch[0]["context"]["device"]["advertisingId"], AnyValue("6D92078A-8246-4BA4-AE5B-76104861E7DC"));
    EXPECT_EQ(batch[1]["type"], AnyValue("identify"));
    EXPECT_EQ(batch[1]["userId"], AnyValue("u1"));
    EXPECT_EQ(batch[1]["traits"]["premium"], AnyValue(true));
    // The identify carries its own traits in its context too, so the trait overlay already covers
    // the event that sets them.
    EXPECT_EQ(batch[1]["context"]["traits"]["premium"], AnyValue(true));
    EXPECT_EQ(batch[2]["type"], AnyValue("alias"));
    EXPECT_EQ(batch[2]["userId"], AnyValue("u2"));
    // By now "u1" is identified. Without the recorded anonymous id, the pipeline would choose the
    // user id it held as the previous id.
    EXPECT_EQ(batch[2]["previousId"], AnyValue("legacy-anonymous"));
}

}  // namespace
}  // namespace VurizAnalytics
