/*
 * Checks which values AppStaticData::current() takes from the main bundle's Info.plist and from
 * the device, and which it leaves empty. The in-process tests write a plist into a temporary
 * folder and make that folder the main bundle while a scope object lives, so the bundle has to
 * exist before current() is called. A death test covers the rule that the call belongs on the main
 * thread.
 */
#include "VurizFoundation/AppStaticData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using VurizFoundation::AppStaticData;

// A bundle folder whose Info.plist holds `entries` (XML property-list fragments).
class TemporaryBundle {
public:
    explicit TemporaryBundle(const std::string& entries) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the bundle is opened from the folder below.
        std::ofstream(folder_ / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                                 "<plist version=\"1.0\"><dict>"
                                              << entries << "</dict></plist>\n";
        override_.emplace(Foundation::Bundle::atPath(folder_.string()));
    }
    // The override has to end while its folder still exists. Member order gives the same result,
    // since `override_` is declared last and so destroyed first.
    ~TemporaryBundle() { override_.reset(); }

private:
    TestSupport::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path();
    std::optional<Foundation::ScopedMainBundleOverride> override_;
};

TEST(AppStaticData, ReadsTheMainBundleAndDevice) {
    TemporaryBundle bundle(
        "<key>CFBundleIdentifier</key><string>com.example.app</string>"
        "<key>CFBundleShortVersionString</key><string>5.2</string>"
        "<key>CFBundleVersion</key><string>1034</string>"
        "<key>BuildCommitSHA</key><string>0123456789abcdef0123456789abcdef01234567</string>");
    // The zero patch number is dropped from the text: 17.4.0 is expected as "17.4" below.
    Foundation::ScopedOperatingSystemVersion version({17, 4, 0});
    const auto data = AppStaticData::current();
    EXPECT_EQ(data.bundleId, "com.example.app");
    EXPECT_EQ(data.versionString, "5.2");
    EXPECT_EQ(data.buildString, "1034");
    EXPECT_EQ(data.versionAndBuild, "v5.2 (1034)");
    EXPECT_EQ(data.systemName, "Linux");
    EXPECT_EQ(data.systemVersion, "17.4");
    EXPECT_EQ(data.systemNameAndVersion, "Linux 17.4");
    // The 40-digit commit is cut to its first seven characters; a shorter one stays whole, as the
    // "abcde" case shows.
    EXPECT_EQ(data.buildCommitSHA, "0123456");
    EXPECT_FALSE(data.deviceModelIdentifier.empty());
}

TEST(AppStaticData, MissingAndMistypedValues) {
    struct Case {
        const char* name;
        const char* entries;
        std::optional<std::string> versionAndBuild;
        std::optional<std::string> commit;
    };
    const Case cases[] = {
        {"version_without_build", "<key>CFBundleShortVersionString</key><string>5.2</string>", std::nullopt,
         std::nullopt},
        {"build_without_version", "<key>CFBundleVersion</key><string>7</string>", std::nullopt, std::nullopt},
        {"short_commit_kept_whole", "<key>BuildCommitSHA</key><string>abcde</string>", std::nullopt, "abcde"},
        {"numeric_commit_is_none", "<key>BuildCommitSHA</key><integer>1234567890</integer>", std::nullopt,
         std::nullopt},
        {"numeric_version_is_none",
         "<key>CFBundleShortVersionString</key><real>5.2</real><key>CFBundleVersion</key><string>7</string>",
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryBundle bundle(c.entries);
        const auto data = AppStaticData::current();
        // None of the cases supplies CFBundleIdentifier, so each one also exercises the fallback
        // identifier.
        EXPECT_EQ(data.bundleId, AppStaticData::fallbackBundleId);
        EXPECT_EQ(data.versionAndBuild, c.versionAndBuild);
        EXPECT_EQ(data.buildCommitSHA, c.commit);
    }
}

TEST(AppStaticDataDeathTest, OffTheMainThreadStops) {
    // The thread starts inside the death-test statement, so it runs in the child process. The
    // parentheses in the message are escaped because the expected text is a regular expression.
    EXPECT_DEATH(std::thread([] { (void)AppStaticData::current(); }).join(),
                 "AppStaticData.current\\(\\) must be called on the main thread");
}

}  // namespace
