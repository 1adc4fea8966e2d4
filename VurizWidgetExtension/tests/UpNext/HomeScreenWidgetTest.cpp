/*
 * Follows the up-next widget from the stored day file to the link on the drawn view. The provider
 * reads the file and the sign-in state and answers with entries; the entry view then shows the
 * signed-out invitation, the day, or a redacted placeholder when there is no day. The tests take
 * these stages one by one, and the last test runs them together through the widget host. Tests
 * that store a file or sign out first need a WidgetTestSystem, and provider tests must drive the
 * serial queue and then the main queue before they look at an answer.
 */
#include "VurizWidgetExtension/UpNext/HomeScreenWidget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "Foundation/ProcessInfo.h"
#include "ImageCache/Testing/MainLoop.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizWidgetExtension/AppGroupState.h"
#include "VurizWidgetExtension/UpNext/UpNextFamilyViews.h"
#include "VurizWidgetExtension/VurizWidgetBundle.h"
#include "VurizWidgetExtension/WidgetSignedOutView.h"
#include "WidgetKit/WidgetHost.h"
#include "support/UpNextFixtures.h"
#include "support/ViewTesting.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using namespace DeclarativeUI;
using Foundation::Date;
using nlohmann::json;
using testing::activityJSON;
using testing::dayWithFinishedFlags;
using testing::layOut;
using testing::storeUpNextFile;
using testing::upNextJSON;
using testing::widgetURL;

// The manual clock gives this instant, so entry dates can be compared exactly.
const Date kNow = Date::withTimeIntervalSince1970(1797291000);

CGSize sizeOf(WidgetFamily family) { return WidgetKit::displaySize(family, WidgetKit::Device::phone3x()); }

// Sets the migration flag and stores no user id, which is enough for the provider to report signed
// out. Without this call the same test system gives entries that are not signed out.
void signOut(const testing::WidgetTestSystem& system) {
    system.suite()->set(UserDefaultsExt::didMigrateCachedUserIDToAppGroupKey, Foundation::PlistValue::boolean(true));
}

TEST(HomeScreenWidget, Configuration) {
    for (const int major : {16, 17}) {
        SCOPED_TRACE(major);
        // Lives for one pass of the loop, so body() has to be called while it is in scope to see
        // this version.
        Foundation::ScopedOperatingSystemVersion version({major, 0, 0});
        const auto configuration = HomeScreenWidget{}.body();
        EXPECT_EQ(configuration.kind(), "courseUpNext");
        EXPECT_EQ(configuration.displayName(),
                  VurizLocalization::VurizLocalizationKey::upNextWidgetSelectionTitle.localized());
        EXPECT_EQ(configuration.description(),
                  VurizLocalization::VurizLocalizationKey::upNextWidgetSelectionDescription.localized());
        EXPECT_EQ(configuration.supportedFamilies(),
                  (std::vector<WidgetFamily>{WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                             WidgetFamily::systemLarge}));
        // Content margins are disabled on 17 but not on 16, which is why the loop runs both
        // versions.
        EXPECT_EQ(configuration.isContentMarginsDisabled(), major >= 17);
    }
    // Pins the widget's place in the bundle: it is the second one.
    EXPECT_EQ(VurizWidgetBundle{}.body().at(1).kind(), "courseUpNext");
}

// Holds one provider whose file reading runs on a serial queue and whose answers arrive on the
// main queue. Members are built in the order they are declared, and the provider's initializer
// uses scope and queue, so both must stay above it.
class ProviderTest : public ::testing::Test {
protected:
    WidgetKit::TimelineProviderContext context() const {
        WidgetKit::TimelineProviderContext c;
        c.clock = std::make_shared<Foundation::ManualClock>(kNow);
        return c;
    }

    // Runs one timeline request to its end and returns its answer, checking that the completion ran once.
    WidgetKit::Timeline<SimpleEntry> timeline() {
        // The completion writes to these locals by reference, so the function must not return
        // before it has run.
        int calls = 0;
        WidgetKit::Timeline<SimpleEntry> answer;
        provider.getTimeline(context(), [&](WidgetKit::Timeline<SimpleEntry> t) {
            ++calls;
            answer = std::move(t);
        });
        // An empty block on a serial queue runs after the work queued before it, so the request's
        // work on this queue is over when sync returns.
        queue->sync([] {});
        EXPECT_TRUE(ImageCache::Testing::runMainUntil([&] { return calls > 0; }));
        // Runs whatever is still queued after the first answer, so that a second call of the
        // completion would be counted below.
        scope.queue().runUntilIdle();
        EXPECT_EQ(calls, 1);
        return answer;
    }

    testing::WidgetTestSystem system;
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<Dispatch::SerialQueue> queue = Dispatch::SerialQueue::create("up-next-provider-test");
    // The repository takes its scheduler from the test scope, so its prefetch deadline follows the
    // test's time and not the wall clock.
    Provider provider{UpNextDataRepository({.scheduler = scope.schedulerPointer(),
                                            .completionQueue = ImageCache::Testing::wakingMainQueue()}),
                      queue};
};

// A day file and the signed-out state are both in place, so reading either one would show up in
// the entry as a day or as isSignedOut.
TEST_F(ProviderTest, PlaceholderReadsNothing) {
    storeUpNextFile(upNextJSON("[" + activityJSON("l1", "Warm-up") + "]"));
    signOut(system);
    const SimpleEntry entry = provider.placeholder(context());
    EXPECT_EQ(entry.date, kNow);
    EXPECT_FALSE(entry.day);
    EXPECT_FALSE(entry.isSignedOut);
}

// With nothing stored the provider still returns an entry, so the widget has something to draw,
// and the policy asks for no later reload.
TEST_F(ProviderTest, NoFileGivesOneEntryWithoutDayAndNoReload) {
    const auto t = timeline();
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].date, kNow);
    EXPECT_FALSE(t.entries[0].day);
    EXPECT_FALSE(t.entries[0].isSignedOut);
    EXPECT_TRUE(t.policy.isNever());
}

// Being signed out does not stop the file from being read. The entry carries both facts, and the
// choice between them is left to the view.
TEST_F(ProviderTest, SignedOutEntryKeepsItsDay) {
    storeUpNextFile(upNextJSON("[" + activityJSON("l1", "Warm-up") + "]"));
    signOut(system);
    const auto t = timeline();
    EXPECT_TRUE(t.entries[0].isSignedOut);
    ASSERT_TRUE(t.entries[0].day);
    EXPECT_EQ(t.entries[0].day->lessons.at(0).title, "Warm-up");

    int calls = 0;
    SimpleEntry snapshot;
    // A snapshot takes the same route as a timeline, so it needs the same two waits: first the
    // serial queue, then the main queue.
    provider.getSnapshot(context(), [&](SimpleEntry e) {
        ++calls;
        snapshot = std::move(e);
    });
    queue->sync([] {});
    ASSERT_TRUE(ImageCache::Testing::runMainUntil([&] { return calls > 0; }));
    EXPECT_TRUE(snapshot.isSignedOut);
    EXPECT_TRUE(snapshot.day);
}

// Small and accessory families link to the first unfinished lesson, here l2 because l1 is done.
// Medium, large and extra large link to the day alone. Once every lesson is finished there is no
// lesson to name, so all families give the day link.
TEST(UpNextFamilyWidget, WidgetLinkPerFamily) {
    const CourseDayModel day = dayWithFinishedFlags({true, false, false});
    const CourseDayModel allDone = dayWithFinishedFlags({true, true});
    const std::string dayLink = "vuriz://course?id=c1&day=d3&source=widget";
    struct Case {
        WidgetFamily family;
        std::string link;
        std::string allDoneLink;
    };
    const Case cases[] = {
        {WidgetFamily::systemSmall, dayLink + "&lesson=l2", dayLink},
        {WidgetFamily::systemMedium, dayLink, dayLink},
        {WidgetFamily::systemLarge, dayLink, dayLink},
        {WidgetFamily::systemExtraLarge, dayLink, dayLink},
        {WidgetFamily::accessoryCircular, dayLink + "&lesson=l2", dayLink},
        {WidgetFamily::accessoryRectangular, dayLink + "&lesson=l2", dayLink},
        {WidgetFamily::accessoryInline, dayLink + "&lesson=l2", dayLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Foundation::rawValue(c.family));
        EXPECT_EQ(UpNextFamilyWidget{day}.widgetLink(c.family)->absoluteString(), c.link);
        EXPECT_EQ(UpNextFamilyWidget{allDone}.widgetLink(c.family)->absoluteString(), c.allDoneLink);
        // The placeholder has no course or day id, so the family widget opens the next day instead
        // of using the day's own link.
        EXPECT_EQ(UpNextFamilyWidget{CourseDayModel::placeholder()}.widgetLink(c.family)->absoluteString(),
                  "vuriz://course/next-day");
        // The view attaches the same link.
        EXPECT_EQ(widgetURL(*layOut(UpNextFamilyWidget{day}, {364, 382}, c.family)), c.link);
    }
}

// Backgrounds are left out only when the system is 18 and the mode is not full color. The accented
// case on 17 shows that the mode alone does not remove them.
TEST(UpNextFamilyWidget, LayoutAndBackgroundsByFamilyAndRenderingMode) {
    struct Case {
        const char* name;
        int major;
        WidgetRenderingMode mode;
        bool backgrounds;
    };
    const Case cases[] = {
        {"fullColorOn18", 18, WidgetRenderingMode::fullColor, true},
        {"accentedOn18", 18, WidgetRenderingMode::accented, false},
        {"vibrantOn18", 18, WidgetRenderingMode::vibrant, false},
        {"accentedOn17", 17, WidgetRenderingMode::accented, true},
    };
    const CourseDayModel day = dayWithFinishedFlags({true, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Foundation::ScopedOperatingSystemVersion version({c.major, 0, 0});
        for (const WidgetFamily family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
            ViewHost::Options options;
            options.proposal = ProposedViewSize::from(sizeOf(family));
            options.environment.widgetFamily = family;
            options.environment.widgetRenderingMode = c.mode;
            // Fixed text metrics keep the layout independent of the fonts on the machine.
            options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
            ViewHost host(View(UpNextFamilyWidget{day}).frame(sizeOf(family).width, sizeOf(family).height), options);
            host.update();
            const auto medium = host.root().find<UpNextMedium>();
            const auto large = host.root().find<UpNextLarge>();
            // Besides checking that the family picks its own layout, this guards the dereference
            // below, which reads the optional for the same family.
            ASSERT_TRUE(family == WidgetFamily::systemMedium ? medium.has_value() : large.has_value());
            // Reads the flag from the component in the view tree, so the test sees what the family
            // view passed down and not what was painted.
            const bool drawn =
                family == WidgetFamily::systemMedium
                    ? medium->element().nodeAs<detail::ComponentNode<UpNextMedium>>()->component.includeBackgrounds
                    : large->element().nodeAs<detail::ComponentNode<UpNextLarge>>()->component.includeBackgrounds;
            EXPECT_EQ(drawn, c.backgrounds);
        }
    }
}

// The signed-out state is decided first and wins over a day that is present; a missing day matters
// only after that.
TEST(VurizWidgetEntryView, SignedOutDayAndPlaceholder) {
    const CourseDayModel day = dayWithFinishedFlags({true, false});

    // Signed out: the invitation with the bare scheme link, whatever the day.
    const auto signedOut = layOut(VurizWidgetEntryView{{.date = kNow, .day = day, .isSignedOut = true}},
                                  sizeOf(WidgetFamily::systemMedium), WidgetFamily::systemMedium);
    EXPECT_TRUE(signedOut->root().find<WidgetSignedOutView>());
    EXPECT_FALSE(signedOut->root().find<UpNextFamilyWidget>());
    EXPECT_EQ(widgetURL(*signedOut), "vuriz://");

    // A day: its layout, not redacted.
    const auto shown = layOut(VurizWidgetEntryView{{.date = kNow, .day = day, .isSignedOut = false}},
                              sizeOf(WidgetFamily::systemMedium), WidgetFamily::systemMedium);
    EXPECT_TRUE(shown->root().findText("Ordering coffee"));
    EXPECT_TRUE(shown->root().find<UpNextFamilyWidget>()->environment().redactionReasons.isEmpty());
    EXPECT_EQ(widgetURL(*shown), "vuriz://course?id=c1&day=d3&source=widget");

    // No data: the placeholder day, redacted, opening the next day.
    const auto placeholder = layOut(VurizWidgetEntryView{{.date = kNow, .day = std::nullopt, .isSignedOut = false}},
                                    sizeOf(WidgetFamily::systemSmall), WidgetFamily::systemSmall);
    const auto title = placeholder->root().findText("기초부터 스피킹으로!");
    ASSERT_TRUE(title);
    // Redaction is read from the environment of the title itself, which shows that it reaches the
    // text inside the layout.
    EXPECT_TRUE(title->environment().redactionReasons.contains(RedactionReasons::placeholder()));
    EXPECT_EQ(widgetURL(*placeholder), "vuriz://course/next-day");
}

struct HostAnswer {
    WidgetKit::HostExitStatus status;
    json out;
    std::string err;
};

// Runs the whole bundle as the host would, with its output and errors caught in strings.
HostAnswer runHost(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const auto status =
        WidgetKit::runWidgetHost(VurizWidgetBundle{}.body(), arguments, out, err, "VurizWidgetExtension");
    // Parsing empty text would throw, so a run that printed nothing gives a null json and the
    // caller can still report its status and error text.
    return {status, out.str().empty() ? json() : json::parse(out.str()), err.str()};
}

// Takes one stored day through argument parsing, provider and view, and reads the result as JSON.
// The file holds two activities and one optional activity, with l1 finished.
TEST(HomeScreenWidget, HostAnswersATimelineRequest) {
    testing::WidgetTestSystem system;
    storeUpNextFile(upNextJSON("[" + activityJSON("l1", "Warm-up") + "," + activityJSON("l2", "Dialogue") + "]",
                               "[" + activityJSON("l3", "Bonus") + "]", R"(["l1"])"));
    const HostAnswer answer = runHost(
        {"timeline", "--kind", "courseUpNext", "--family", "systemLarge", "--now", "2026-12-15T10:00:00+09:00"});
    ASSERT_EQ(answer.status, WidgetKit::HostExitStatus::success) << answer.err;
    EXPECT_EQ(answer.out["policy"], (json{{"kind", "never"}}));
    const json& entry = answer.out["entries"][0];
    // The request gives 10:00 at +09:00 and the answer is in UTC, nine hours earlier, so 01:00 on
    // the same day.
    EXPECT_EQ(entry["date"], "2026-12-15T01:00:00Z");
    EXPECT_EQ(entry["entry"]["isSignedOut"], false);
    EXPECT_EQ(entry["entry"]["day"]["lessons"][0],
              json::parse(R"({"courseId":"c1","dayId":"d3","id":"l1","title":"Warm-up","isFinished":true})"));
    EXPECT_EQ(entry["widgetURL"], "vuriz://course?id=c1&day=d3&source=widget");
    // The large widget gives one link per lesson, the optional l3 included, while its own URL
    // stays on the day.
    ASSERT_EQ(entry["links"].size(), 3u);
    EXPECT_EQ(entry["links"][0]["url"], "vuriz://course?id=c1&day=d3&lesson=l1&source=widget");
    EXPECT_EQ(entry["links"][2]["url"], "vuriz://course?id=c1&day=d3&lesson=l3&source=widget");

    // The same stored file serves this second run. The small family has no links per lesson, so
    // its single URL names the lesson: l2, since l1 is finished.
    const HostAnswer small = runHost({"snapshot", "--kind", "courseUpNext", "--family", "systemSmall"});
    ASSERT_EQ(small.status, WidgetKit::HostExitStatus::success) << small.err;
    EXPECT_EQ(small.out["entries"][0]["widgetURL"], "vuriz://course?id=c1&day=d3&source=widget&lesson=l2");
    EXPECT_EQ(small.out["entries"][0]["links"], json::array());
}

}  // namespace
}  // namespace VurizWidgetExtension
