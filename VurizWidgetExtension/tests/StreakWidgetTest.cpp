/*
 * Checks the streak widget from the outside: its configuration on two system versions, and the
 * JSON a widget host prints for it. The host tests store state in a test system, run the widget
 * bundle with command-line arguments, and compare the exit status, the parsed output and the error
 * text. They cover a stored model, no model, a signed-out user and a family the widget does not
 * offer.
 */
#include "VurizWidgetExtension/StreakWidget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "Foundation/ProcessInfo.h"
#include "VurizWidgetExtension/AppGroupState.h"
#include "VurizWidgetExtension/VurizWidgetBundle.h"
#include "WidgetKit/WidgetHost.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using nlohmann::json;
using WidgetKit::WidgetFamily;

TEST(StreakWidget, Configuration) {
    // The two versions lie on either side of a switch: from 17 on the content margins are disabled
    // and the container background is not removable, and on 16 it is the other way round. The
    // version must be in force before body() is called.
    for (const int major : {16, 17}) {
        SCOPED_TRACE(major);
        Foundation::ScopedOperatingSystemVersion version({major, 0, 0});
        const auto configuration = StreakWidget{}.body();
        EXPECT_EQ(configuration.kind(), "streak");
        EXPECT_EQ(configuration.displayName(), "Streak");
        EXPECT_EQ(configuration.description(), "Track your learning streak.");
        EXPECT_EQ(configuration.supportedFamilies(),
                  (std::vector<WidgetFamily>{WidgetFamily::systemSmall, WidgetFamily::systemMedium}));
        EXPECT_EQ(configuration.isContentMarginsDisabled(), major >= 17);
        EXPECT_EQ(configuration.isContainerBackgroundRemovable(), major < 17);
    }
}

// When the host prints nothing, out is a null JSON value, so check status before reading entries
// from it.
struct StreakHostAnswer {
    WidgetKit::HostExitStatus status;
    json out;
    std::string err;
};

StreakHostAnswer runStreakHost(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const auto status =
        WidgetKit::runWidgetHost(VurizWidgetBundle{}.body(), arguments, out, err, "VurizWidgetExtension");
    // Parsing an empty string would throw, so empty output becomes a null value. Output that is
    // not valid JSON still throws and fails the test.
    return {status, out.str().empty() ? json() : json::parse(out.str()), err.str()};
}

TEST(StreakWidget, HostAnswersForAKnownAppGroup) {
    testing::WidgetTestSystem system;
    // Written by the main app at 08:30 in Seoul; the clock of the request is 10:00 the same day.
    system.storeStreakJSON(R"({"streakCount":1234,"state":"atRisk",)"
                           R"("calendarDays":["frozen","completed","completed","incomplete","completed"],)"
                           R"("generatedAt":818983800,"generatedTimeZone":{"identifier":"Asia/Seoul"}})");
    // 10:00 at +09:00 is 01:00 UTC, and the host prints its dates in UTC. The model's 23:30 UTC
    // falls on the previous UTC day but on the same day in Seoul, so the days and the state must
    // come back without a roll.
    const StreakHostAnswer answer = runStreakHost(
        {"timeline", "--kind", "streak", "--family", "systemMedium", "--now", "2026-12-15T10:00:00+09:00"});
    ASSERT_EQ(answer.status, WidgetKit::HostExitStatus::success) << answer.err;
    const json expectedEntry = json::parse(R"({
        "date": "2026-12-15T01:00:00Z",
        "streak": {"streakCount": 1234, "state": "atRisk",
                   "calendarDays": ["frozen", "completed", "completed", "incomplete", "completed"],
                   "generatedAt": "2026-12-14T23:30:00Z", "generatedTimeZone": {"identifier": "Asia/Seoul"}},
        "isSignedOut": false})");
    const json& entry = answer.out["entries"][0];
    EXPECT_EQ(entry["entry"], expectedEntry);
    EXPECT_EQ(entry["widgetURL"], "vuriz://streak?source=widget&size=medium");
    EXPECT_EQ(entry["links"], json::array());
    EXPECT_EQ(entry["texts"][0], "1234");
    EXPECT_EQ(entry["texts"][1], "day streak");
    EXPECT_EQ(entry["texts"].size(), 7u);  // count, days text and five weekday letters
    // An hour after 01:00 UTC, as midnight in Seoul is still far off. The extra parentheses keep
    // the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(answer.out["policy"], (json{{"kind", "after"}, {"date", "2026-12-15T02:00:00Z"}}));
    EXPECT_EQ(answer.out["size"], (json{{"width", 364.0}, {"height", 170.0}}));
}

TEST(StreakWidget, HostFallsBackWithoutDataAndRefusesOtherFamilies) {
    testing::WidgetTestSystem system;
    // Neither a kind nor a family is given: the answer must name the streak kind, and its link
    // must be the one for the small size.
    const StreakHostAnswer empty = runStreakHost({"snapshot", "--now", "2026-12-14T23:40:00+09:00"});
    ASSERT_EQ(empty.status, WidgetKit::HostExitStatus::success) << empty.err;
    EXPECT_EQ(empty.out["kind"], "streak");
    EXPECT_FALSE(empty.out["entries"][0]["entry"].contains("streak"));
    EXPECT_EQ(empty.out["entries"][0]["widgetURL"], "vuriz://streak?source=widget&size=small");

    // Set after the first run, which needs a user who does not count as signed out. From here on
    // the flag without a stored id makes the entry signed out.
    system.suite()->set(UserDefaultsExt::didMigrateCachedUserIDToAppGroupKey, Foundation::PlistValue::boolean(true));
    // No time is passed, so the checks keep to the link and the text, which do not depend on the
    // date.
    const StreakHostAnswer signedOut = runStreakHost({"timeline"});
    EXPECT_EQ(signedOut.out["entries"][0]["widgetURL"], "vuriz://");
    EXPECT_EQ(signedOut.out["entries"][0]["texts"], json::array({"Sign in"}));

    const StreakHostAnswer large = runStreakHost({"timeline", "--family", "systemLarge"});
    EXPECT_EQ(large.status, WidgetKit::HostExitStatus::usage);
    EXPECT_NE(large.err.find("does not offer systemLarge"), std::string::npos) << large.err;
}

}  // namespace
}  // namespace VurizWidgetExtension
