/*
 * Runs bundle lookups against a real folder tree that the fixture builds anew for each test: a
 * host app holding a resource bundle with two localizations, and an extension nested in PlugIns.
 * Tests open folders by path or URL, then read property lists, resources and string tables, in
 * some cases rewriting a file in between to see the change through the bundle object already held.
 * The fixture also pins the locale variables, since they decide which localization is used. A last
 * test, outside the fixture, checks lookups while the process is exiting.
 */
#include "Foundation/Bundle.h"

#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Foundation {
namespace {

std::string infoPlist(std::string_view identifier, std::string_view extra = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>CFBundleIdentifier</key><string>)" +
           std::string(identifier) + "</string>" + std::string(extra) + "</dict></plist>";
}

// The installed layout: a host app with a resource bundle and an extension in PlugIns.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = tree.makeFolder("Vuriz.app").string();
        tree.write("Vuriz.app/Info.plist", infoPlist("com.example.vuriz"));
        tree.write("Vuriz.app/Lib_Lib.bundle/en.lproj/Localizable.strings",
                   R"("hello" = "Hello"; "only_en" = "English";)");
        tree.write("Vuriz.app/Lib_Lib.bundle/es-MX.lproj/Localizable.strings", R"("hello" = "Hola";)");
        // The x delimiter is needed because the text contains a closing parenthesis followed by a
        // quote, which would end a plain raw string.
        tree.write("Vuriz.app/Lib_Lib.bundle/es-MX.lproj/Other.strings", R"x("hello" = "Hola (otra)";)x");
        appex = tree.makeFolder("Vuriz.app/PlugIns/Widget.appex").string();
        tree.write("Vuriz.app/PlugIns/Widget.appex/Info.plist",
                   infoPlist("com.example.vuriz.widget",
                             "<key>CFBundleVersion</key><string>7</string><key>Count</key><integer>3</integer>"));
        tree.write("Vuriz.app/PlugIns/Widget.appex/Widget", "binary");
        tree.write("Vuriz.app/PlugIns/Widget.appex/Assets/flame.png", "png");
    }

    TestSupport::TemporaryFolder tree;
    std::string app;
    std::string appex;
    // These are members so the locale is fixed before SetUp runs and for the whole test; with
    // C.UTF-8 and no language list, the resource bundle resolves to English.
    ScopedEnvironmentVariable language{"LANGUAGE", std::nullopt};
    ScopedEnvironmentVariable all{"LC_ALL", std::nullopt};
    ScopedEnvironmentVariable messages{"LC_MESSAGES", std::nullopt};
    ScopedEnvironmentVariable lang{"LANG", "C.UTF-8"};
};

TEST_F(BundleTest, OpensOnlyExistingFoldersOnceEach) {
    EXPECT_EQ(Bundle::atPath(tree.pathString() + "/missing"), nullptr);
    EXPECT_EQ(Bundle::atPath(appex + "/Widget"), nullptr);
    EXPECT_EQ(Bundle::atPath(""), nullptr);
    const auto bundle = Bundle::atPath(appex);
    ASSERT_NE(bundle, nullptr);
    // Object identity is compared here, not just the path: a trailing slash or a detour through
    // Assets has to lead to the same bundle.
    EXPECT_EQ(Bundle::atPath(appex + "/"), bundle);
    EXPECT_EQ(Bundle::atPath(appex + "/Assets/.."), bundle);
    EXPECT_EQ(Bundle::atURL(URL::fileURLWithPath(appex)), bundle);
    // The path exists on disk, but the scheme is not file, so no bundle may be opened.
    EXPECT_EQ(Bundle::atURL(*URL::fromString("https://example.com" + appex)), nullptr);
    EXPECT_EQ(bundle->bundlePath(), appex);
}

TEST_F(BundleTest, EverySpellingOfAFolderGivesItsOneBundle) {
    const auto bundle = Bundle::atPath(appex);
    ASSERT_NE(bundle, nullptr);
    const std::string spellings[] = {
        appex + "/",
        appex + "//",
        appex + "/.",
        appex + "/./",
        app + "//PlugIns/Widget.appex",
        app + "/./PlugIns/Widget.appex",
        app + "/PlugIns/../PlugIns/Widget.appex/",
    };
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(Bundle::atPath(spelling), bundle);
    }
    // The parent of the root is the root itself, so /.. also has to come out as / and not as a
    // null bundle.
    for (const char* root : {"/", "//", "///", "/.", "/.."}) {
        SCOPED_TRACE(root);
        const auto bundle = Bundle::atPath(root);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->bundlePath(), "/");
    }
}

TEST_F(BundleTest, MainBundleOfAnExtensionLeadsToTheHostApp) {
    const ScopedMainBundleOverride main(Bundle::atPath(appex));
    const URL mainURL = Bundle::main()->bundleURL();
    EXPECT_EQ(mainURL.pathExtension(), "appex");
    const URL host = mainURL.deletingLastPathComponent().deletingLastPathComponent();
    EXPECT_EQ(host.path(), app);
    const auto resources = Bundle::atURL(host.appendingPathComponent("Lib_Lib.bundle"));
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(Bundle::main()->bundleIdentifier(), "com.example.vuriz.widget");
    EXPECT_EQ(Bundle::allBundles(), std::vector{Bundle::atPath(appex)});
}

TEST_F(BundleTest, OverridesNestAndRestore) {
    const auto before = Bundle::main();
    {
        const ScopedMainBundleOverride outer(Bundle::atPath(app));
        {
            // Destroying inner at the end of its block brings back outer's bundle, not the
            // original main bundle, so overrides have to end in reverse order.
            const ScopedMainBundleOverride inner(Bundle::atPath(appex));
            EXPECT_EQ(Bundle::main(), Bundle::atPath(appex));
        }
        EXPECT_EQ(Bundle::main(), Bundle::atPath(app));
    }
    EXPECT_EQ(Bundle::main(), before);
}

TEST_F(BundleTest, ExecutableBundleIsTheFolderOfTheRunningProgram) {
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(Bundle::ofExecutable()->bundlePath(), executable.parent_path().string());
    const ScopedMainBundleOverride main(Bundle::atPath(appex));
    // The address of a static belongs to the test program's own image, and that is expected to map
    // to the overridden main bundle, not to the program's folder.
    static int marker = 0;
    EXPECT_EQ(Bundle::containingAddress(&marker), Bundle::atPath(appex));
}

TEST_F(BundleTest, InfoDictionaryHasTypedValues) {
    const auto bundle = Bundle::atPath(appex);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion")->stringValue(), "7");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Count")->integerValue(), 3);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Count")->stringValue(), std::nullopt);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Missing"), std::nullopt);
    EXPECT_EQ(Bundle::atPath(appex + "/Assets")->bundleIdentifier(), std::nullopt);
    EXPECT_TRUE(Bundle::atPath(appex + "/Assets")->infoDictionary().empty());
}

TEST_F(BundleTest, LocalizedInfoDictionaryComesFromInfoPlistStrings) {
    const auto widget = Bundle::atPath(appex);
    // No InfoPlist.strings exists yet. The same bundle object must find the files written next, so
    // this empty answer may not be remembered.
    EXPECT_EQ(widget->localizedInfoDictionary(), std::nullopt);
    tree.write("Vuriz.app/PlugIns/Widget.appex/en.lproj/InfoPlist.strings", R"("CFBundleDisplayName" = "Streak";)");
    tree.write("Vuriz.app/PlugIns/Widget.appex/es-MX.lproj/InfoPlist.strings", R"("CFBundleDisplayName" = "Racha";)");
    EXPECT_EQ(widget->localizedInfoDictionary(),
              (PlistValue::Dictionary{{"CFBundleDisplayName", PlistValue::string("Streak")}}));
    const ScopedEnvironmentVariable mexico("LANG", "es_MX.UTF-8");
    EXPECT_EQ(widget->localizedInfoDictionary()->at("CFBundleDisplayName").stringValue(), "Racha");
}

TEST_F(BundleTest, InfoDictionaryFollowsRewrites) {
    const auto bundle = Bundle::atPath(app);
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.vuriz");
    // Both identifiers have the same length, so the file size does not change and cannot be what
    // reveals the rewrite.
    tree.write("Vuriz.app/Info.plist", infoPlist("com.example.other"));
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.other");
    // A file that no longer parses gives no identifier; the last good one is not kept.
    tree.write("Vuriz.app/Info.plist", "not a plist");
    EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt);
}

TEST_F(BundleTest, FindsResourcesAndLocalizationFolders) {
    const auto resources = Bundle::atPath(app + "/Lib_Lib.bundle");
    EXPECT_EQ(resources->localizations(), (std::vector<std::string>{"en", "es-MX"}));
    EXPECT_EQ(resources->pathForResource("es-MX", "lproj"), app + "/Lib_Lib.bundle/es-MX.lproj");
    EXPECT_EQ(resources->pathForResource("fr", "lproj"), std::nullopt);
    const auto widget = Bundle::atPath(appex);
    EXPECT_EQ(widget->pathForResource("flame", "png", "Assets"), appex + "/Assets/flame.png");
    EXPECT_EQ(widget->pathForResource("flame.png", std::nullopt, "Assets"), appex + "/Assets/flame.png");
    // Subfolders are not searched: flame.png lies in Assets and is found only when that folder is
    // named.
    EXPECT_EQ(widget->pathForResource("flame", "png"), std::nullopt);
    EXPECT_EQ(widget->urlForResource("Assets", "")->absoluteString(), "file://" + appex + "/Assets/");
    EXPECT_EQ(widget->urlForResource("flame", "png", "Assets")->lastPathComponent(), "flame.png");
}

TEST_F(BundleTest, LooksUpStringsInALocalizationFolderBundle) {
    const auto resources = Bundle::atPath(app + "/Lib_Lib.bundle");
    // An lproj folder opened as a bundle has its string tables directly inside, so lookups give
    // Spanish although the locale set by the fixture leads to English.
    const auto spanish = Bundle::atPath(*resources->pathForResource("es-MX", "lproj"));
    ASSERT_NE(spanish, nullptr);
    EXPECT_EQ(spanish->localizedString("hello", std::nullopt, std::nullopt), "Hola");
    EXPECT_EQ(spanish->localizedString("hello", std::nullopt, "Other"), "Hola (otra)");
    // A key missing from this table comes back as itself; the English folder beside it is not
    // consulted.
    EXPECT_EQ(spanish->localizedString("only_en", std::nullopt, std::nullopt), "only_en");
    EXPECT_EQ(spanish->localizedString("only_en", "fallback", std::nullopt), "fallback");
    EXPECT_EQ(spanish->localizedString("only_en", "", std::nullopt), "only_en");
    EXPECT_EQ(spanish->localizedString("hello", std::nullopt, "Missing"), "hello");
}

TEST_F(BundleTest, LooksUpStringsInTheUsersLocalization) {
    const auto resources = Bundle::atPath(app + "/Lib_Lib.bundle");
    EXPECT_EQ(resources->localizedString("hello", std::nullopt, std::nullopt), "Hello");
    {
        const ScopedEnvironmentVariable mexico("LANG", "es_MX.UTF-8");
        // The locale's es_MX matches the folder es-MX despite the different separator, and en
        // follows as fallback.
        EXPECT_EQ(resources->preferredLocalizations(), (std::vector<std::string>{"es-MX", "en"}));
        EXPECT_EQ(resources->localizedString("hello", std::nullopt, std::nullopt), "Hola");
    }
    {
        // There is no es-ES folder, so the shared language es leads to es-MX.
        const ScopedEnvironmentVariable spain("LANG", "es_ES.UTF-8");
        EXPECT_EQ(resources->localizedString("hello", std::nullopt, std::nullopt), "Hola");
    }
    EXPECT_EQ(resources->localizedString("hello", std::nullopt, std::nullopt, "es-MX"), "Hola");
    // An explicitly named localization that is not there yields the key, without falling back to
    // English.
    EXPECT_EQ(resources->localizedString("hello", std::nullopt, std::nullopt, "fr"), "hello");
}

// LANGUAGE's list comes first unless the locale is "C"; its entries the bundle lacks are passed over.
TEST_F(BundleTest, PreferredLocalizationsFollowTheUsersListOfLanguages) {
    const auto resources = Bundle::atPath(app + "/Lib_Lib.bundle");
    const std::nullopt_t none = std::nullopt;
    // In list_without_a_shipped_language neither fr nor de exists, and the es_MX locale is not
    // tried in their place, so just en is left.
    const struct {
        const char* name;
        std::optional<std::string> language, lang;
        std::vector<std::string> preferred;
    } cases[] = {
        {"list_first", "fr:es_MX:de", "de_DE.UTF-8", {"es-MX", "en"}},
        {"list_without_a_shipped_language", "fr:de", "es_MX.UTF-8", {"en"}},
        {"c_ignores_the_list", "es_MX", "C", {"en"}},
        {"unset_locale_ignores_the_list", "es_MX", none, {"en"}},
        {"c_utf8_keeps_the_list", "es", "C.UTF-8", {"es-MX", "en"}},
        {"no_list", none, "es_ES.UTF-8", {"es-MX", "en"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironmentVariable list("LANGUAGE", c.language);
        const ScopedEnvironmentVariable locale("LANG", c.lang);
        EXPECT_EQ(resources->preferredLocalizations(), c.preferred);
    }
}

TEST_F(BundleTest, StringTablesFollowRewritesAndSurviveMalformedFiles) {
    const auto english = Bundle::atPath(app + "/Lib_Lib.bundle/en.lproj");
    EXPECT_EQ(english->localizedString("hello", std::nullopt, std::nullopt), "Hello");
    const auto first = english->stringsTable(std::nullopt, std::nullopt);
    EXPECT_EQ(english->stringsTable(std::nullopt, std::nullopt), first);  // cached

    tree.write("Vuriz.app/Lib_Lib.bundle/en.lproj/Localizable.strings", R"("hello" = "Hi there";)");
    EXPECT_EQ(english->localizedString("hello", std::nullopt, std::nullopt), "Hi there");

    // The closing quote is missing, so the whole table is null and the lookup gives the key
    // instead of the earlier "Hi there".
    tree.write("Vuriz.app/Lib_Lib.bundle/en.lproj/Localizable.strings", R"("hello" = "unterminated)");
    EXPECT_EQ(english->stringsTable(std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(english->localizedString("hello", std::nullopt, std::nullopt), "hello");
}

}  // namespace
}  // namespace Foundation

// An exit handler registered before the first bundle lookup runs after the statics created by that lookup are
// torn down; the lookup it makes must still work.
TEST(BundleExitTest, LookupsFromAnExitHandlerRegisteredBeforeTheFirstLookupWork) {
    // The threadsafe style runs the binary again for the child with just this test, so bundle
    // statics created by earlier tests in the parent do not exist there and the handler really is
    // registered first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit(1) starts the handlers, and _Exit inside the handler ends the process at once with
    // its own status: 0 if the lookup works, 3 if it returns null. A status of 1 would mean the
    // handler did not decide the outcome.
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(Foundation::Bundle::atPath("/") ? 0 : 3); });
            (void)Foundation::Bundle::atPath("/");
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}
