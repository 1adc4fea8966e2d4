/*
 * Checks that findResourceBundle takes the first candidate folder that holds the bundle, and that
 * a program without the token bundle dies with a fixed message. Both tests work in a TempDir,
 * which lives as long as the test body and supplies the folders.
 */
#include "VurizDesignTokens/ResourceBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Foundation/ProcessInfo.h"

using namespace VurizDesignTokens;
using Foundation::URL;

namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string and
        // afterwards holds the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "tokens-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path() const { return path_; }
    URL url(const std::string& sub) const {
        // The folder is made before its URL is returned, so a candidate exists even when it holds
        // no bundle.
        std::filesystem::create_directories(path_ / sub);
        return URL::fileURLWithPath((path_ / sub).string());
    }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(ResourceBundle, SearchesTheCandidatesInOrder) {
    const TempDir temp;
    const URL main = temp.url("main"), module = temp.url("module"), app = temp.url("app");
    std::filesystem::create_directories(temp.path() / "module/Kit_Kit.bundle");
    std::filesystem::create_directories(temp.path() / "app/Kit_Kit.bundle");
    std::filesystem::create_directories(temp.path() / "app/Only_Only.bundle");

    // main holds no bundle and is passed over; module and app both hold Kit_Kit, and module wins
    // because it is listed first.
    auto found = findResourceBundle("Kit_Kit", {main, module, app});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->bundlePath(), (temp.path() / "module/Kit_Kit.bundle").string());

    // An absent main resource folder is skipped.
    found = findResourceBundle("Kit_Kit", {std::nullopt, std::nullopt, app});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->bundlePath(), (temp.path() / "app/Kit_Kit.bundle").string());

    EXPECT_EQ(findResourceBundle("Only_Only", {main, module, app})->bundlePath(),
              (temp.path() / "app/Only_Only.bundle").string());
    EXPECT_EQ(findResourceBundle("None_None", {main, module, app}), nullptr);
}

TEST(ResourceBundleDeathTest, MissingTokenBundleStopsWithTheExactMessage) {
    const TempDir temp;
    // The child re-runs this test and dies without removing its own folder: it makes it in this one.
    const Foundation::ScopedEnvironmentVariable children("TMPDIR", temp.path().string());
    EXPECT_DEATH(
        {
            Foundation::ScopedMainBundleOverride guard(Foundation::Bundle::atPath(temp.path().string()));
            // The test program's own folder holds no token bundle either.
            (void)BundleExt::vurizDesignTokens();
        },
        "unable to find bundle named VurizDesignTokens_VurizDesignTokens");
}
