/*
 * Checks the display name of a bundle and the lookup of its resources by full file name. Each test
 * builds small bundle folders on disk under a temporary root, opens them through
 * Foundation::Bundle and compares the answers.
 */
#include "VurizFoundation/BundleExt.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TestSupport/TemporaryFolder.h"

namespace BundleExt = VurizFoundation::BundleExt;
namespace fs = std::filesystem;

namespace {

// GoogleTest makes a new fixture object for each test, so bundles from one test are not seen by
// another. `root_` is initialised from `folder_` and must stay declared after it.
class BundleExtTest : public testing::Test {
protected:
    fs::path makeBundle(const std::string& name) {
        const fs::path path = root_ / name;
        fs::create_directories(path);
        return path;
    }
    static void write(const fs::path& path, const std::string& text) {
        // Opening an output stream does not create folders, so the parents, such as en.lproj, are
        // made first.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    TestSupport::TemporaryFolder folder_;
    const fs::path root_ = folder_.path();
};

}  // namespace

TEST_F(BundleExtTest, DisplayNameFallsBackToVuriz) {
    const auto plain = Foundation::Bundle::atPath(makeBundle("Plain.bundle").string());
    ASSERT_TRUE(plain);
    EXPECT_EQ(BundleExt::displayName(*plain), "Vuriz");

    const auto withoutKey = makeBundle("NoKey.bundle");
    // The strings file exists here but lacks CFBundleDisplayName; CFBundleName is not used in its
    // place.
    write(withoutKey / "en.lproj" / "InfoPlist.strings", "\"CFBundleName\" = \"Other\";\n");
    EXPECT_EQ(BundleExt::displayName(*Foundation::Bundle::atPath(withoutKey.string())), "Vuriz");

    const auto named = makeBundle("Named.bundle");
    write(named / "en.lproj" / "InfoPlist.strings", "\"CFBundleDisplayName\" = \"Vuriz Beta\";\n");
    EXPECT_EQ(BundleExt::displayName(*Foundation::Bundle::atPath(named.string())), "Vuriz Beta");
}

TEST_F(BundleExtTest, FindsResourcesByFullName) {
    const auto path = makeBundle("Res.bundle");
    write(path / "sound.mp3", "x");
    write(path / "LICENSE", "x");
    write(path / "archive.tar.gz", "x");
    const auto bundle = Foundation::Bundle::atPath(path.string());
    ASSERT_TRUE(bundle);
    struct Case {
        const char* name;
        std::optional<std::string> resource;
        std::optional<std::string> expectedFile;
    };
    // A name without an extension and a name with two dots must both be found, while an absent
    // name gives no URL.
    const Case cases[] = {
        {"WithExtension", "sound.mp3", "sound.mp3"},
        {"WithoutExtension", "LICENSE", "LICENSE"},
        {"LastExtensionOnly", "archive.tar.gz", "archive.tar.gz"},
        {"Missing", "missing.mp3", std::nullopt},
        {"None", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = BundleExt::urlForResourceNamed(*bundle, c.resource);
        // Also guards the dereference of `expectedFile` below: past this line, a URL implies an
        // expected name.
        ASSERT_EQ(url.has_value(), c.expectedFile.has_value());
        if (url) { EXPECT_EQ(fs::path(url->path()).filename(), *c.expectedFile); }
    }
}
