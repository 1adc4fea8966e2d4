/*
 * Drives the widget bundle through the widget host's command line, inside the test process, and
 * judges each run by its exit status, its JSON answer and its error text. One test looks at the
 * bundle's list of widgets directly; the others prepare a temporary system root, run a timeline,
 * activity or intent command, and then inspect the output and the files left behind. Activity
 * commands take their attributes and state from JSON files written into that root. The exit intent
 * leaves its flag in the app group's suite, so a suite that is damaged or blocked must be set up
 * before the host runs.
 */
#include "VurizWidgetExtension/VurizWidgetBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/UIImage.h"
#include "WidgetKit/ActivityConfiguration.h"
#include "WidgetKit/WidgetHost.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using nlohmann::json;

// Builds the bundle afresh on each call, so the list follows the system version in force at that
// moment, and keeps the order body() gives.
std::vector<std::string> kinds() {
    std::vector<std::string> list;
    for (const auto& widget : VurizWidgetBundle{}.body()) list.push_back(widget.kind());
    return list;
}

TEST(VurizWidgetBundle, LiveActivitiesJoinFromSystem16_2InGalleryOrder) {
    const std::vector<std::string> homeScreen{"streak", "courseUpNext"};
    std::vector<std::string> all = homeScreen;
    all.insert(all.end(), {"voiceMode", "streakCountdown"});
    // 16.1.9 and 16.2.0 sit on either side of the boundary: a high patch number must not let the
    // live activities in early.
    const struct {
        Foundation::OperatingSystemVersion version;
        std::vector<std::string> kinds;
    } cases[] = {{{16, 0, 0}, homeScreen}, {{16, 1, 9}, homeScreen}, {{16, 2, 0}, all}, {{27, 0, 0}, all}};
    for (const auto& c : cases) {
        // Shows the version as one number in a failure: 16.2 reads 1602 and 27.0 reads 2700.
        SCOPED_TRACE(c.version.majorVersion * 100 + c.version.minorVersion);
        Foundation::ScopedOperatingSystemVersion version(c.version);
        EXPECT_EQ(kinds(), c.kinds);
    }
    // The loop's version overrides have ended here, so this list is for the default version. That
    // has to be 16.2 or later, or the last widget would be courseUpNext, which is no live
    // activity.
    const auto widgets = VurizWidgetBundle{}.body();
    EXPECT_TRUE(widgets.back().asActivityConfiguration());
    EXPECT_FALSE(widgets.front().asActivityConfiguration());
}

struct HostRun {
    WidgetKit::HostExitStatus status;
    std::string out;
    std::string err;
};

// The arguments begin at the command word (timeline, activity or intent) with no program name
// before it. Both streams are collected in full, so a test can also require that one of them
// stayed empty.
HostRun runBundleHost(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const auto status = WidgetKit::runWidgetHost(VurizWidgetBundle{}.body(), extensionIntents(), arguments, out, err,
                                                 "VurizWidgetExtension");
    return {status, out.str(), err.str()};
}

// An app group the main app made under umask 002, on a system that gives each user a private group
// (every folder 0775, the group the user's alone), is the user's own: the streak widget shows the
// stored streak and the exit intent is stored. Once another account shares that group, the host
// refuses the root and says who else can write it.
TEST(VurizWidgetBundleHost, AnAppGroupMadeUnderUmask002IsTheUsersOwn) {
    testing::WidgetTestSystem system;
    // Folders made from here on get 0777 less 002, which is 0775.
    const TestSupport::ScopedUmask mask(002);
    const auto accounts = TestSupport::AccountTable::withPrivateGroupOfRunningUser();
    // The root was made before the mask took effect, so its mode has to be set by hand.
    ASSERT_EQ(::chmod(system.root().c_str(), 0775), 0);
    // As the main app makes them, with the user's umask.
    std::filesystem::create_directories(system.root() + "/AppGroups/" + VurizEnvironment::appGroupIdentifier() +
                                        "/Library/Preferences");
    ASSERT_NE(system.suite(), nullptr);
    system.storeStreakJSON(
        R"({"streakCount":27,"state":"normal","calendarDays":["completed","completed","frozen","completed",)"
        R"("completed"],"generatedAt":818910300.0,"generatedTimeZone":{"identifier":"Asia/Seoul"}})");
    // Confirms that the mask really gave group-writable folders. With a stricter mode the runs
    // below would succeed without touching the rule under test.
    struct stat info{};
    ASSERT_EQ(::stat((system.root() + "/AppGroups").c_str(), &info), 0);
    ASSERT_EQ(info.st_mode & 0777, 0775u);
    const std::vector<std::string> timeline = {
        "timeline", "--kind", "streak", "--family", "systemMedium", "--now", "2026-12-14T18:30:00+09:00"};

    const HostRun shown = runBundleHost(timeline);
    ASSERT_EQ(shown.status, WidgetKit::HostExitStatus::success) << shown.err;
    const json texts = json::parse(shown.out)["entries"][0]["texts"];
    // Looks for one text that is exactly 27; the entry's other texts are left open.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "27"), texts.end()) << shown.out;
    const HostRun exited = runBundleHost({"intent", "ExitVoiceModeIntent"});
    ASSERT_EQ(exited.status, WidgetKit::HostExitStatus::success) << exited.err;
    EXPECT_TRUE(system.suite()->boolForKey("exitTrueVoiceModeKey"));

    // Only the account table changes between the two timeline runs, while folder modes and stored
    // data stay the same, so the refusal can only come from the new member. The id is the user's
    // own plus one, which makes it another account.
    accounts->addGroupMember(::getegid(), "other", ::geteuid() + 1);
    const HostRun refused = runBundleHost(timeline);
    EXPECT_EQ(refused.status, WidgetKit::HostExitStatus::failure);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("the folder " + system.root() +
                               " is not the user's own (mode 0775, writable by group \"learner\", which has "
                               "other members)"),
              std::string::npos)
        << refused.err;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own system and no
// files from another.
class ActivityHost : public ::testing::Test {
protected:
    // Puts a file in the system root and returns its path, ready to pass as an argument. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // the path is returned. Writing the same name again replaces the file.
    std::string write(const std::string& name, const std::string& text) const {
        const auto path = std::filesystem::path(system.root()) / name;
        std::ofstream(path) << text;
        return path.string();
    }
    testing::WidgetTestSystem system;
};

TEST_F(ActivityHost, DescribesAndRendersAPresentation) {
    const std::string attributes = write("a.json", R"({"cioInstanceId": "card-1"})");
    const std::string state = write("s.json", R"({"deadline": 1797294600, "streakCount": 47, "artBucket": 1,)"
                                              R"( "civilDay": "2026-12-14", "revision": 3})");
    const std::string picture = (std::filesystem::path(system.root()) / "compact.png").string();
    // The deadline is 1797294600 and now is 1797291000, 3600 seconds earlier, which is where the
    // 1:00:00 expected below comes from.
    const HostRun run = runBundleHost({"activity", "--kind", "streakCountdown", "--attributes", attributes, "--state",
                                       state, "--presentation", "compact", "--now", "1797291000", "--render", picture});
    ASSERT_EQ(run.status, WidgetKit::HostExitStatus::success) << run.err;
    const json answer = json::parse(run.out);
    EXPECT_EQ(answer["presentation"], "compact");
    EXPECT_EQ(answer["size"]["height"], 37.0);
    EXPECT_EQ(answer["texts"], (json::array({"1:00:00"})));  // the hidden width reserve left out
    // The link draws on both input files: card-1 is from the attributes, the civil day and the
    // streak count are from the state.
    EXPECT_EQ(answer["widgetURL"],
              "vuriz-streak-countdown://open?vuriz_card_id=card-1&vuriz_scene=scene_2"
              "&vuriz_civil_day=2026-12-14&vuriz_streak_count=47");
    // file_size throws when there is no file, so a picture that was never written fails the test
    // as well.
    EXPECT_TRUE(std::filesystem::file_size(picture) > 0);

    // The same two files serve another presentation, this time without a picture.
    const HostRun banner = runBundleHost({"activity", "--kind", "streakCountdown", "--attributes", attributes,
                                          "--state", state, "--presentation", "lockScreen", "--now", "1797291000"});
    ASSERT_EQ(banner.status, WidgetKit::HostExitStatus::success) << banner.err;
    EXPECT_EQ(json::parse(banner.out)["backgroundTint"], "#260451");
    // The streak countdown paints its banner to the edges: no content margins around its 160 points.
    EXPECT_EQ(json::parse(banner.out)["size"]["height"], 160.0);
    EXPECT_EQ(json::parse(banner.out)["systemActionForegroundColor"], "#FFFFFF");
}

TEST_F(ActivityHost, ListsOnlyTheVisibleExitButton) {
    const HostRun run =
        runBundleHost({"activity", "--kind", "voiceMode", "--attributes", write("a.json", "{}"), "--state",
                       write("s.json", R"({"labelText": "Listening"})"), "--presentation", "lockScreen"});
    ASSERT_EQ(run.status, WidgetKit::HostExitStatus::success) << run.err;
    const json answer = json::parse(run.out);
    // The view itself holds two buttons, the leading one a hidden copy that only keeps the logo
    // centred. The answer must list just the one a user can press.
    ASSERT_EQ(answer["buttons"].size(), 1u);
    EXPECT_EQ(answer["buttons"][0]["intent"], "ExitVoiceModeIntent");
    // The button's 46 points end at the banner's trailing content margin.
    EXPECT_EQ(answer["buttons"][0]["frame"]["x"], 361.0 - WidgetKit::systemLockScreenContentMargin - 46);
    EXPECT_EQ(answer["backgroundTint"], "#000000");
    // The key must be present with a null value: reading a missing key from a const json object is
    // undefined.
    EXPECT_EQ(answer["widgetURL"], nullptr);
    EXPECT_EQ(answer["texts"], json::array({"Listening"}));
}

TEST_F(ActivityHost, TheVoiceModeBannerKeepsItsContentInsideTheContentMargins) {
    const std::string picture = (std::filesystem::path(system.root()) / "banner.png").string();
    const HostRun run = runBundleHost({"activity", "--kind", "voiceMode", "--attributes", write("a.json", "{}"),
                                       "--state", write("s.json", R"({"labelText": "Listening"})"), "--presentation",
                                       "lockScreen", "--render", picture});
    ASSERT_EQ(run.status, WidgetKit::HostExitStatus::success) << run.err;
    const auto image = UIKit::UIImage::contentsOfFile(picture);
    // Stops when the file is missing or did not decode, before the pixels are dereferenced.
    ASSERT_TRUE(image && image->pixels());
    const UIKit::UIImagePixels& px = *image->pixels();
    // Rows holding anything but the banner's black tint (or the clear corners outside its card).
    int first = -1, last = -1;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            const auto c = px.colorAt(x, y);
            // Asking for full alpha leaves out the clear corners and their blended edges; the
            // threshold of 16 lets nearly black pixels count as tint.
            if (c.alpha == 255 && (c.red > 16 || c.green > 16 || c.blue > 16)) {
                // The first row is set once while the last keeps moving down. One bright pixel
                // settles a row, hence the break.
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    const int margin = static_cast<int>(WidgetKit::systemLockScreenContentMargin * 3);  // at 3 pixels a point
    // Still -1 if no row held anything bright, in which case the margins would say nothing.
    ASSERT_GE(first, 0);
    EXPECT_GE(first, margin);
    // Rows count from 0, hence the extra 1: in a picture 480 rows high with a margin of 48, the
    // last drawn row could be 431 at most.
    EXPECT_LE(last, px.height - 1 - margin);
}

TEST_F(ActivityHost, RefusesBadInput) {
    const std::string attributes = write("a.json", "{}");
    const std::string state = write("s.json", R"({"labelText": "Hi"})");
    // A state just past the cap of the app group's files (spaces after the JSON are still JSON).
    const std::string huge =
        write("huge.json", R"({"labelText": "Hi"})" + std::string(Foundation::FileManager::appGroupFileReadLimit, ' '));
    // Usage is the status for wrong arguments and for files over the size cap, failure for a file
    // that cannot be read or does not decode. The bad presentation is reported although both files
    // are missing too. /dev/zero never ends, so the reader has to stop at the cap by itself. The
    // huge state is 19 bytes over it: the JSON text, followed by a full cap of spaces. The last
    // activity case passes readable JSON of the wrong shape, so it fails at decoding.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        WidgetKit::HostExitStatus status;
        std::string message;
    } cases[] = {
        {"unknown kind",
         {"activity", "--kind", "nope", "--attributes", attributes, "--state", state},
         WidgetKit::HostExitStatus::usage,
         "no live activity of kind \"nope\" (the bundle has voiceMode, streakCountdown)"},
        {"missing state",
         {"activity", "--kind", "voiceMode", "--attributes", attributes},
         WidgetKit::HostExitStatus::usage,
         "missing --state"},
        {"unknown presentation",
         {"activity", "--kind", "voiceMode", "--presentation", "huge"},
         WidgetKit::HostExitStatus::usage,
         "--presentation: unknown value \"huge\""},
        {"unreadable file",
         {"activity", "--kind", "voiceMode", "--attributes", attributes, "--state", state + ".gone"},
         WidgetKit::HostExitStatus::failure,
         "cannot read the content state file"},
        {"endless attributes",
         {"activity", "--kind", "voiceMode", "--attributes", "/dev/zero", "--state", state},
         WidgetKit::HostExitStatus::usage,
         "the attributes file /dev/zero holds more than 4194304 bytes"},
        {"huge state",
         {"activity", "--kind", "voiceMode", "--attributes", attributes, "--state", huge},
         WidgetKit::HostExitStatus::usage,
         "the content state file " + huge + " holds more than 4194304 bytes"},
        {"state of another activity",
         {"activity", "--kind", "streakCountdown", "--attributes", attributes, "--state", state},
         WidgetKit::HostExitStatus::failure,
         "do not decode"},
        {"unknown intent",
         {"intent", "Nope"},
         WidgetKit::HostExitStatus::usage,
         "no intent called \"Nope\" (the extension has ExitVoiceModeIntent)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runBundleHost(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // The message may stand anywhere in the error text, so the wording around it can change
        // freely.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refused run must print nothing to the output stream, not even part of an answer.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ActivityHost, RunsTheExitIntent) {
    const HostRun run = runBundleHost({"intent", "ExitVoiceModeIntent"});
    ASSERT_EQ(run.status, WidgetKit::HostExitStatus::success) << run.err;
    EXPECT_EQ(json::parse(run.out)["title"], "Exit Voice Mode");
    EXPECT_TRUE(system.suite()->boolForKey("exitTrueVoiceModeKey"));
    // Empty when the store had nothing to report; the next test shows the record that appears when
    // it did.
    EXPECT_EQ(json::parse(run.out)["defaults"], json::array());
}

TEST_F(ActivityHost, TheExitIntentKeepsAnUnreadableSuiteAsideAndSaysSo) {
    const std::string path = system.suite()->filePath();
    { std::ofstream(path, std::ios::binary) << "bplist00 cut short"; }
    // The inner block above closes the stream, so the broken bytes are on disk before the host
    // opens the suite.
    const HostRun run = runBundleHost({"intent", "ExitVoiceModeIntent"});
    // A damaged suite does not stop the intent: the old file is moved aside, the flag is stored,
    // and the event is reported in the answer.
    ASSERT_EQ(run.status, WidgetKit::HostExitStatus::success) << run.err;
    const json defaults = json::parse(run.out)["defaults"];
    ASSERT_EQ(defaults.size(), 1u) << run.out;
    EXPECT_EQ(defaults[0]["event"], "keptUnreadableFile");
    EXPECT_EQ(defaults[0]["file"], path);
    // The record names where the old bytes went, and they must be there unchanged.
    std::ifstream kept(defaults[0]["keptAs"].get<std::string>(), std::ios::binary);
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), "bplist00 cut short");
    // Read through the suite's usual path, which now holds a sound file again.
    EXPECT_TRUE(system.suite()->boolForKey("exitTrueVoiceModeKey"));
}

// A list the readers refuse for a limit may be sound: the intent leaves it as it is, byte for byte,
// and fails naming the limit, in one line (the store's own reports would repeat it).
TEST_F(ActivityHost, TheExitIntentLeavesAListPastTheLimitsAsItIsAndSaysWhy) {
    const std::string path = system.suite()->filePath();
    std::string list =
        "<plist version=\"1.0\"><dict><key>cachedLastSignedInUserIdDefaultsKey</key>"
        "<string>learner-2041</string><key>deep</key>";
    // 300 levels go past the limit of 256, yet every array is closed again, so the list is well
    // formed and only its depth is refused.
    for (int i = 0; i < 300; ++i) list += "<array>";
    for (int i = 0; i < 300; ++i) list += "</array>";
    list += "</dict></plist>";
    { std::ofstream(path, std::ios::binary) << list; }
    ::testing::internal::CaptureStderr();
    const HostRun run = runBundleHost({"intent", "ExitVoiceModeIntent"});
    // This call also ends the capture, so it comes straight after the run. The host's message goes
    // to run.err; anything caught here would be a second report written to the process's own
    // stderr.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(run.status, WidgetKit::HostExitStatus::failure);
    EXPECT_NE(run.err.find("property list nested deeper than 256 levels"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("left as it is"), std::string::npos) << run.err;
    // One newline in all means one line of error text.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), list);
    // Only the list and lock files may be in the folder, so a copy set aside or a temporary file
    // left over fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == std::filesystem::path(path).filename() || name.ends_with(".lock")) << name;
    }
}

TEST_F(ActivityHost, TheExitIntentFailsWhenItsFlagCannotBeStored) {
    const std::string path = system.suite()->filePath();
    // A file cannot be written over a folder, and unlike permission bits this also holds when the
    // tests run as root.
    std::filesystem::create_directories(path);  // a folder where the suite's file belongs
    const HostRun run = runBundleHost({"intent", "ExitVoiceModeIntent"});
    EXPECT_EQ(run.status, WidgetKit::HostExitStatus::failure);
    EXPECT_NE(run.err.find("could not be stored in " + path), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(ActivityHost, TheExitIntentFailsWhenTheAppGroupCannotBeOpened) {
    system.breakAppGroups();  // the Preferences folder cannot be created
    // Performed directly, the intent returns its ordinary result even with the app group broken.
    // It is the host that turns the lost write into a failure, giving both the loss and its cause.
    const HostRun run = runBundleHost({"intent", "ExitVoiceModeIntent"});
    EXPECT_EQ(run.status, WidgetKit::HostExitStatus::failure);
    EXPECT_NE(run.err.find("its change could not be stored"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot be created"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace VurizWidgetExtension
