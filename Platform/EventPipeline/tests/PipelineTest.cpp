/*
 * Runs the event pipeline end to end against a temporary storage folder and a loopback collector,
 * and checks its URL, redaction and base64 helpers on their own. Most pipeline tests build a
 * configuration, create a pipeline, send events through its public calls, then look at what came
 * out: the steps' records, the queue folder, the log lines or the events the collector accepted.
 * Tests of restored state make several pipelines one after another on the same folder, ending each
 * before the next begins. Time stands still unless a test moves the manual clock, so timestamps
 * can be compared exactly.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "EventPipeline/Pipeline.h"
#include "Foundation/NotificationCenter.h"
#include "PeakMemory.h"
#include "PipelineFixture.h"
#include "Support.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace EventPipelineTesting {
namespace {

using EventPipeline::EventType;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

using PipelineTest = PipelineFixture;

// The steps are added in a scrambled order on purpose, so the expected journal can only come from
// sorting by kind. Within one kind the order of adding holds: "enrichment 1" runs before
// "enrichment 2".
TEST_F(PipelineTest, StepsRunInKindOrderAndMayChangeOrDropAnEvent) {
    auto pipeline = started();
    auto journal = std::make_shared<std::vector<std::string>>();
    pipeline->add(std::make_shared<JournalStep>(PluginType::after, "after", journal));
    pipeline->add(std::make_shared<JournalStep>(PluginType::utility, "utility", journal));
    // This step writes through `properties`, so the event must carry a dictionary, which is why
    // the tracked events below pass an empty one.
    pipeline->add(std::make_shared<JournalStep>(PluginType::enrichment, "enrichment 1", journal, [](Event e) {
        e.properties->insert_or_assign("enriched", true);
        return std::optional<Event>(e);
    }));
    pipeline->add(std::make_shared<JournalStep>(PluginType::destination, "destination", journal));
    pipeline->add(std::make_shared<JournalStep>(PluginType::before, "before", journal, [](Event e) {
        return e.event == "Dropped" ? std::nullopt : std::optional<Event>(e);
    }));
    pipeline->add(std::make_shared<JournalStep>(PluginType::enrichment, "enrichment 2", journal));
    auto recorder = std::make_shared<RecordingDestination>();
    pipeline->add(recorder);

    pipeline->track("Kept", AnyValue::Dictionary{});
    // The journal is read right after `track` without any waiting, so the steps must have run
    // before `track` returned. "utility" is absent because steps of that kind are not called for
    // events.
    EXPECT_THAT(*journal, ElementsAre("before", "enrichment 1", "enrichment 2", "destination", "after"));
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].properties, (AnyValue::Dictionary{{"enriched", true}}));

    journal->clear();
    pipeline->track("Dropped", AnyValue::Dictionary{});
    // A `JournalStep` notes its name even when it is handed no event, so this shows that the later
    // steps are not called at all after a drop, not merely that they are called with nothing.
    EXPECT_THAT(*journal, ElementsAre("before"));
    EXPECT_EQ(recorder->events.size(), 1u);
    // The one queued event is "Kept": a dropped event never reaches the queue.
    EXPECT_EQ(pipeline->queuedEventCount(), 1u);
}

// The step outlives the pipeline here. Were its reference a strong one, pipeline and step would
// own each other, the pipeline would survive the inner scope and the last check would still find
// it.
TEST_F(PipelineTest, StepsHoldThePipelineWeakly) {
    auto step = std::make_shared<Unblocker>();
    {
        auto pipeline = started();
        pipeline->add(step);
        EXPECT_EQ(step->analytics(), pipeline);
    }
    EXPECT_EQ(step->analytics(), nullptr);
}

// One call of each event kind, in a fixed order that the indexed checks below rely on: identify is
// 0, track 1, screen 2, group 3 and alias 4. The first loop checks what all five share, the rest
// what is particular to each.
TEST_F(PipelineTest, EventsCarryTheStandardEnvelope) {
    auto pipeline = started();
    auto recorder = std::make_shared<RecordingDestination>();
    pipeline->add(recorder);
    pipeline->identify("user-1", AnyValue::Dictionary{{"plan", "pro"}});
    pipeline->track("Lesson Started", AnyValue::Dictionary{{"lessonId", 42}});
    pipeline->screen("Home", "Tabs", AnyValue::Dictionary{{"from", "push"}});
    pipeline->group("team-7", AnyValue::Dictionary{{"size", 3}});
    pipeline->alias("user-2");
    ASSERT_EQ(recorder->events.size(), 5u);

    // A random (version 4) UUID in upper case: the third group starts with 4 and the fourth with
    // 8, 9, A or B.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> ids;
    for (const auto& event : recorder->events) {
        const auto json = event.toJSON();
        SCOPED_TRACE(*json.at("type").asString());
        EXPECT_TRUE(std::regex_match(event.messageId, uuid)) << event.messageId;
        ids.insert(event.messageId);
        // The fixture's clock stands at 1,797,000,000.25 seconds after 1970, which is 14:40:00 on
        // 11 December 2026 in UTC; the quarter second shows as ".250". No test step moves the
        // clock, so all five events carry the same time.
        EXPECT_EQ(json.at("timestamp"), AnyValue("2026-12-11T14:40:00.250Z"));
        EXPECT_EQ(json.at("anonymousId"), AnyValue(pipeline->anonymousId()));
        const auto& context = json.at("context");
        EXPECT_EQ(context["library"]["name"], AnyValue("vuriz-event-pipeline"));
        for (const char* key : {"app", "device", "os"}) EXPECT_NE(context[key].asDictionary(), nullptr) << key;
        EXPECT_NE(context["locale"].asString(), nullptr);
        EXPECT_NE(context["timezone"].asString(), nullptr);
        EXPECT_EQ(json.at("integrations"), AnyValue(AnyValue::Dictionary{}));
        // The event has two ways to JSON, a value and a text, and they must agree. The text is
        // parsed before comparing, so key order and spacing do not count.
        EXPECT_EQ(Foundation::JSONSerialization::jsonObject(event.jsonText()),
                  AnyValue(json));  // written once, directly
    }
    // A set keeps one copy of equal ids, so five entries mean that no two events share a message
    // id.
    EXPECT_EQ(ids.size(), 5u);

    const auto identify = recorder->events[0].toJSON();
    EXPECT_EQ(identify.at("type"), AnyValue("identify"));
    EXPECT_EQ(identify.at("userId"), AnyValue("user-1"));
    EXPECT_EQ(identify.at("traits"), AnyValue(AnyValue::Dictionary{{"plan", "pro"}}));
    const auto track = recorder->events[1].toJSON();
    EXPECT_EQ(track.at("event"), AnyValue("Lesson Started"));
    EXPECT_EQ(track.at("properties"), AnyValue(AnyValue::Dictionary{{"lessonId", 42}}));
    // The track call names no user: the id comes from the identify call before it.
    EXPECT_EQ(track.at("userId"), AnyValue("user-1"));
    const auto screen = recorder->events[2].toJSON();
    EXPECT_EQ(screen.at("name"), AnyValue("Home"));
    EXPECT_EQ(screen.at("category"), AnyValue("Tabs"));
    const auto group = recorder->events[3].toJSON();
    EXPECT_EQ(group.at("groupId"), AnyValue("team-7"));
    const auto alias = recorder->events[4].toJSON();
    // Alias reads the current user id before replacing it, so the event holds both the old id and
    // the new one.
    EXPECT_EQ(alias.at("previousId"), AnyValue("user-1"));
    EXPECT_EQ(alias.at("userId"), AnyValue("user-2"));
    // Reading the JSON back must give an event equal to the first, so a field lost in either
    // direction fails here.
    EXPECT_EQ(Event::fromJSON(AnyValue(alias)), recorder->events[4]);
}

// JSON has no way to write NaN, so one such value makes `setContext` refuse the whole dictionary
// and return false. The earlier context stays as it was, with none of the new keys merged in.
TEST_F(PipelineTest, ContextThatIsNotJSONLeavesTheEventUnchanged) {
    Event event;
    auto context = event.contextDictionary();
    context["ratio"] = std::nan("");
    EXPECT_FALSE(event.setContext(context));
    EXPECT_EQ(event.context, AnyValue(AnyValue::Dictionary{}));
    EXPECT_TRUE(event.setContext(AnyValue::Dictionary{{"ok", 1}}));
    EXPECT_EQ(event.context, AnyValue(AnyValue::Dictionary{{"ok", 1}}));
}

TEST_F(PipelineTest, IdentityIsRestoredAtStartAndResetMakesANewOne) {
    std::string firstAnonymousId;
    {
        auto pipeline = started();
        firstAnonymousId = pipeline->anonymousId();
        pipeline->identify("user-1", AnyValue::Dictionary{{"plan", "pro"}});
    }
    auto pipeline = started();
    EXPECT_EQ(pipeline->anonymousId(), firstAnonymousId);
    EXPECT_EQ(pipeline->userId(), "user-1");
    EXPECT_EQ(pipeline->traits(), (AnyValue::Dictionary{{"plan", "pro"}}));

    pipeline->reset();
    EXPECT_NE(pipeline->anonymousId(), firstAnonymousId);
    EXPECT_EQ(pipeline->userId(), std::nullopt);
    EXPECT_EQ(pipeline->traits(), std::nullopt);
    const std::string resetId = pipeline->anonymousId();
    // This resets the shared pointer and so ends the pipeline, unlike `pipeline->reset()` above,
    // which replaces the identity. The next pipeline must find the new id on disk, not the first
    // one.
    pipeline.reset();
    EXPECT_EQ(started()->anonymousId(), resetId);
}

// The generator numbers its calls, so the ids also tell how often it was asked: once for a start
// without a stored identity and once for the reset. An extra call would make the second id
// "anon-3" or later.
TEST_F(PipelineTest, TheAnonymousIdComesFromTheGenerator) {
    struct Counter final : EventPipeline::AnonymousIdGenerator {
        int calls = 0;
        std::string nextAnonymousId() override { return "anon-" + std::to_string(++calls); }
    };
    auto generator = std::make_shared<Counter>();
    auto c = configuration();
    c.anonymousIdGenerator = generator;
    auto pipeline = started(c);
    EXPECT_EQ(pipeline->anonymousId(), "anon-1");
    pipeline->reset();
    EXPECT_EQ(pipeline->anonymousId(), "anon-2");
}

TEST_F(PipelineTest, AnEventIsOnDiskWhenTrackReturns) {
    auto pipeline = started();
    pipeline->track("Saved", AnyValue::Dictionary{{"n", 1}});
    std::string contents;
    // Each file read replaces `contents`, so the check relies on the queue holding a single file.
    // The pipeline is still alive and was not flushed, so the line was not written by a flush or
    // by its end.
    for (const auto& entry : fs::directory_iterator(pipeline->storageDirectory() + "/queue")) {
        std::ifstream in(entry.path());
        contents.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(contents.find("\"event\":\"Saved\""), std::string::npos) << contents;
    // The newline ends the record. A last line without one is how a write cut short looks, as in
    // the next test.
    EXPECT_TRUE(contents.ends_with("\n"));
}

TEST_F(PipelineTest, ATornLastLineIsSkippedAndTheRestOfTheFileSent) {
    const auto queue = root.pathString() + "/store/queue";
    fs::create_directories(queue);
    // Two whole lines, then one that stops inside a key and has no newline, as if the process had
    // ended while writing. The file must be in place before the pipeline starts, since the queue
    // is recovered then.
    std::ofstream(queue + "/0000000000000007.open") << R"({"type":"track","event":"A","messageId":"m-1"})" << '\n'
                                                    << R"({"type":"track","event":"B","messageId":"m-2"})" << '\n'
                                                    << R"({"type":"track","event":"C","mess)";
    // A pipeline that starts running with queued events sends them by itself, so the recovered batch may
    // already be on its way when the explicit flush comes: wait for what the collector received.
    auto pipeline = started();
    flushed(*pipeline);
    ASSERT_TRUE(collector.waitForAcceptedEvents(2));
    const auto events = collector.acceptedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["messageId"], AnyValue("m-1"));
    EXPECT_EQ(events[1]["messageId"], AnyValue("m-2"));
    // New events go to a new batch after the recovered one, never glued onto its torn line.
    pipeline->track("D");
    flushed(*pipeline);
    ASSERT_EQ(collector.acceptedEvents().size(), 3u);
    EXPECT_EQ(collector.acceptedEvents()[2]["event"], AnyValue("D"));
}

// The cap comes to 120 bytes for each of the 100 events, and the envelope alone takes more than
// that, so the queue must overflow. Whole batches of up to 10 events go at a time, so the test
// only bounds what is left: fewer than 100, but not none.
TEST_F(PipelineTest, TheQueueDropsItsOldestBatchesBeyondItsCap) {
    auto c = configuration();
    c.maximumBatchEvents = 10;
    c.maximumQueueBytes = 12'000;
    auto pipeline = EventPipeline::Pipeline::create(c);  // not running: nothing is sent
    for (int i = 0; i < 100; ++i) pipeline->track("Event", AnyValue::Dictionary{{"i", i}});
    EXPECT_LT(pipeline->queuedEventCount(), 100u);
    EXPECT_GT(pipeline->queuedEventCount(), 0u);
    pipeline.reset();
    // The drops of the whole run are told in one line, when the pipeline ends.
    const auto lines = logs();
    // Exactly one matching line is wanted: a line for each dropped batch would flood the log of a
    // process that stays offline.
    const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return std::regex_search(line, std::regex("^the event queue went over its limit of 12000 bytes: dropped its "
                                                  "[0-9]+ oldest batches \\([0-9]+ bytes\\)$"));
    });
    EXPECT_EQ(told, 1) << ::testing::PrintToString(lines);
}

TEST_F(PipelineTest, OversizedIdentityAndSettingsFilesAreNotRead) {
    constexpr off_t kGiB = off_t{1} << 30;
    collector.serveSettings(500, "");  // the defaults stay in effect
    fs::create_directories(root.pathString() + "/store");
    for (const char* name : {"identity.json", "settings.json"}) {
        // The file begins with a readable "anonymousId", so a reader that took only its first part
        // could still pick up "kept"; the check below rules that out too.
        std::ofstream(root.pathString() + "/store/" + name) << R"({"anonymousId":"kept",)";
        fs::resize_file(root.pathString() + "/store/" + name, kGiB);  // sparse: no disk taken
    }
    // Taken after the files are made and just before the pipeline is created, so the growth is
    // that of the start alone. The limit of 64 MiB is a sixteenth of one file, so reading either
    // file whole would exceed it. Where the kernel cannot lower the peak, `mark` records a skip
    // but returns here, and the other checks still run.
    const auto mark = PeakMemory::mark();
    auto pipeline = EventPipeline::Pipeline::create(configuration());
    EXPECT_LT(PeakMemory::growthSince(mark), 64u << 20);
    EXPECT_NE(pipeline->anonymousId(), "kept");
    EXPECT_FALSE(pipeline->anonymousId().empty());
    EXPECT_EQ(pipeline->settings(), EventPipeline::defaultSettings(collector.host()));
}

TEST_F(PipelineTest, AnEventThatCannotBeQueuedIsLoggedWithItsCause) {
    // The storage folder is a file: nothing can be created in it.
    std::ofstream(root.pathString() + "/store") << "not a folder";
    auto pipeline = EventPipeline::Pipeline::create(configuration());
    pipeline->track("Lost");
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    const auto lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("an event is not queued: cannot create a queue file in ") &&
               line.find("Not a directory") != std::string::npos;
    })) << ::testing::PrintToString(lines);
    // The failure must be told by its real cause, not as an event that is too large.
    for (const auto& line : lines) EXPECT_EQ(line.find("does not fit a batch"), std::string::npos) << line;
}

// The storage folder is a folder of the user's data: made under umask 002 with the user's private
// group, the pipeline keeps its identity and queue there; once another account shares that group,
// nothing is read or written there (the events are not queued, and the log says why).
TEST_F(PipelineTest, TheStorageFolderIsKeptOnlyInFoldersOfTheUsersOwn) {
    const TestSupport::ScopedUmask mask(002);
    const auto accounts = TestSupport::AccountTable::withPrivateGroupOfRunningUser();
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    // Under umask 002 these folders get mode 0775, writable by the group, so whether they count as
    // the user's own depends on who is in that group.
    fs::create_directories(root.path() / "store/queue");
    {
        auto pipeline = EventPipeline::Pipeline::create(configuration());
        pipeline->track("Kept");
        EXPECT_EQ(pipeline->queuedEventCount(), 1u);
    }
    EXPECT_TRUE(fs::exists(root.path() / "store/identity.json"));
    const auto kept = std::distance(fs::directory_iterator(root.path() / "store/queue"), {});
    EXPECT_EQ(kept, 1);

    // The new member has a user id other than the running one and joins the group of this process.
    // The folder modes stay the same; only the group's membership turns the folders into shared
    // ones.
    accounts->addGroupMember(::getegid(), "other", ::geteuid() + 1);
    // Removed so that a new identity file would prove a write. The queue file of the first run
    // stays, and the unchanged count below shows that nothing was added beside it or taken away.
    fs::remove(root.path() / "store/identity.json");
    auto pipeline = EventPipeline::Pipeline::create(configuration());
    pipeline->track("Lost");
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    EXPECT_FALSE(fs::exists(root.path() / "store/identity.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "store/queue"), {}), kept);
    const auto lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("cannot create the storage folder ");
    })) << ::testing::PrintToString(lines);
}

TEST_F(PipelineTest, ApplicationLifecycleEventsAreRecordedOnlyWhenAsked) {
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // One launch of the application: start, go to the background, come back, flush. The
    // notification centre is shared by the process, so the pipeline must end with each launch, or
    // it would also record the notifications of the next. Flushing first makes the collector
    // receive the events in launch order.
    const auto launch = [&](EventPipeline::LifecycleEvents lifecycle) {
        auto c = configuration();
        c.trackApplicationLifecycleEvents = lifecycle;
        auto pipeline = started(c);
        center.post(Foundation::Notification::Name("UIApplicationDidEnterBackgroundNotification"));
        center.post(Foundation::Notification::Name("UIApplicationWillEnterForegroundNotification"));
        flushed(*pipeline);
    };
    launch(EventPipeline::LifecycleEvents::none);
    launch(EventPipeline::LifecycleEvents::all);  // the first launch that records them
    launch(EventPipeline::LifecycleEvents::all);  // the same version again
    // Replaces the record left by the launch before, so the next launch sees a different version
    // and reports an update rather than an install.
    std::ofstream(root.pathString() + "/store/lifecycle.json") << R"({"version":"0.9","build":"7"})";
    launch(EventPipeline::LifecycleEvents::all);  // after another version

    std::vector<std::string> names;
    for (const auto& event : collector.acceptedEvents()) {
        // Both a start and a return from the background are named "Application Opened"; the suffix
        // tells them apart by `from_background`.
        names.push_back(*event["event"].asString() +
                        (event["properties"]["from_background"] == AnyValue(true) ? " again" : ""));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Application Installed", "Application Opened", "Application Backgrounded",
                                        "Application Opened again", "Application Opened", "Application Backgrounded",
                                        "Application Opened again", "Application Updated", "Application Opened",
                                        "Application Backgrounded", "Application Opened again"}));
    // The launch without lifecycle events adds nothing, the first recorded one adds four events
    // and the repeat adds three, so the update is at index 7.
    const auto updated = collector.acceptedEvents()[7];
    EXPECT_EQ(updated["properties"]["previous_version"], AnyValue("0.9"));
    EXPECT_EQ(updated["properties"]["previous_build"], AnyValue("7"));
}

// The older file ends in ".batch" instead of ".open" and is sent ahead of the new event, so the
// order of the queue holds across the two formats.
TEST_F(PipelineTest, QueueFilesOfTheEarlierFormatAreStillSent) {
    const auto queue = root.pathString() + "/store/queue";
    fs::create_directories(queue);
    std::ofstream(queue + "/0000000000000003.batch") << R"({"type":"track","event":"Old","messageId":"m-old"})" << '\n';
    auto pipeline = started();
    pipeline->track("New");
    flushed(*pipeline);
    ASSERT_TRUE(collector.waitForAcceptedEvents(2));
    const auto events = collector.acceptedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["messageId"], AnyValue("m-old"));
    EXPECT_EQ(events[1]["event"], AnyValue("New"));
}

TEST(EndpointTest, PlainHTTPOnlyForLoopbackHosts) {
    struct Case {
        const char* host;
        const char* url;
    };
    // The pairs show that the host is compared whole, not by its beginning:
    // "127.0.0.1.example.com" and "localhostx" get https. The URL keeps the host as it was
    // written, such as "LocalHost" or the short form "127.1", and a slash at the end of the path
    // is not doubled: "localhost/v1/" gives "/v1/batch".
    const Case cases[] = {
        {"events.vuriz.app/v1", "https://events.vuriz.app/v1/batch"},
        {"127.0.0.1:8080/v1", "http://127.0.0.1:8080/v1/batch"},
        {"localhost/v1/", "http://localhost/v1/batch"},
        {"[::1]:99", "http://[::1]:99/batch"},
        {"127.0.0.1.example.com/v1", "https://127.0.0.1.example.com/v1/batch"},
        {"localhostx:80", "https://localhostx:80/batch"},
        {"LocalHost:8080/v1", "http://LocalHost:8080/v1/batch"},
        {"[::1]", "http://[::1]/batch"},
        {"[::1]x:99", ""},  // not a URL
        {"[::2]:99", "https://[::2]:99/batch"},
        // Judged on the host of the URL as the transfer library parses it.
        {"127.0.0.2:8099", "http://127.0.0.2:8099/batch"},
        {"127.255.255.254", "http://127.255.255.254/batch"},
        {"127.1:8099", "http://127.1:8099/batch"},
        {"[::ffff:127.0.0.1]:8099", "http://[::ffff:127.0.0.1]:8099/batch"},
        {"localhost.:8099", "http://localhost.:8099/batch"},
        // An address that names no host: no URL at all, so nothing goes to it or through a proxy.
        {"0.0.0.0:8099", ""},
        {"0:8099", ""},
        {"[::]:8099", ""},
        {"[::ffff:0.0.0.0]", ""},
        {"128.0.0.1", "https://128.0.0.1/batch"},
        {"[::ffff:128.0.0.1]", "https://[::ffff:128.0.0.1]/batch"},
        {"localhost.example:80", "https://localhost.example:80/batch"},
        // User info, a query or a fragment: no URL at all.
        {"127.0.0.1:1@127.0.0.2:8099", ""},
        {"user@127.0.0.1", ""},
        {"127.0.0.1\\@example.com", ""},
        {"127.0.0.1#@example.com", ""},
        {"127.0.0.1?x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(EventPipeline::detail::endpointURL(c.host, "/batch"), c.url);
    }
}

TEST(EndpointTest, RedactingHidesEveryOccurrenceOfTheSecret) {
    EXPECT_EQ(EventPipeline::redacting("key k3y and k3y", "k3y"), "key <redacted> and <redacted>");
    EXPECT_EQ(EventPipeline::redacting("nothing", ""), "nothing");
    // Three bytes fill four characters exactly, while the two bytes of "ab" fill three and need
    // one "=" as padding, so both endings are covered.
    EXPECT_EQ(EventPipeline::detail::base64("wk:"), "d2s6");
    EXPECT_EQ(EventPipeline::detail::base64("ab"), "YWI=");
}

}  // namespace
}  // namespace EventPipelineTesting
