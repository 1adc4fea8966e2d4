/*
 * Exercises the search for the resource bundle stage by stage on small folder trees, then checks
 * the bundle that the build produces. The staged tests create folders, open them as Bundle objects
 * and compare results by path. Where precedence is tested, the bundle folder is added to one place
 * after another, from the lowest-priority stage to the highest, so each new folder must take over
 * from the one found before. The last two tests read the built bundle itself and resolve keys from
 * it through an installed Localizer.
 */
#include "VurizLocalization/BundleExt.h"

#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "bundle/ResourceBundleSearch.h"
#include "TestSupport/TemporaryFolder.h"

#include "Foundation/Bundle.h"
#include "Foundation/URL.h"

#include <gtest/gtest.h>

namespace VurizLocalization {
namespace {

using Foundation::Bundle;
using TestSupport::TemporaryFolder;

// Creating a folder of this name under a candidate makes that candidate succeed in the search.
constexpr const char* kBundleFolder = "VurizLocalization_VurizLocalization.bundle";

// Callers create the folder first, since some of them dereference the result without a check.
std::shared_ptr<Bundle> open(const std::filesystem::path& path) { return Bundle::atPath(path.string()); }

// Bundles are compared by folder: the library keeps its own registry of bundle objects.
std::string folderOf(const std::shared_ptr<Bundle>& bundle) { return bundle ? bundle->bundlePath() : "(none)"; }

// Two steps up from Host.app/PlugIns/Widget.appex is Host.app, where the bundle folder is placed.
TEST(BundleExt, HostAppStageSearchesTwoFoldersAboveAnAppExtension) {
    TemporaryFolder folder;
    const auto extension = folder.makeFolder("Host.app/PlugIns/Widget.appex");
    const auto expected = folder.makeFolder(std::string("Host.app/") + kBundleFolder);
    const auto found = BundleExt::hostAppResourceBundle(BundleExt::resourceBundleName, open(extension)->bundleURL());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(folderOf(found), folderOf(open(expected)));
}

// The layout matches the test above except for the .app suffix. A bundle does lie two levels up,
// so only the suffix can explain the null result.
TEST(BundleExt, HostAppStageSkipsProgramsThatAreNotAppExtensions) {
    TemporaryFolder folder;
    const auto program = folder.makeFolder("Host.app/PlugIns/Widget.app");
    folder.makeFolder(std::string("Host.app/") + kBundleFolder);
    EXPECT_EQ(BundleExt::hostAppResourceBundle(BundleExt::resourceBundleName, open(program)->bundleURL()), nullptr);
}

// The suffix is right but Host.app is empty of bundles. The stage answers null and leaves it to
// the caller to go on to the next stage.
TEST(BundleExt, HostAppStageGivesNoneWhenTheHostLacksTheBundle) {
    TemporaryFolder folder;
    const auto extension = folder.makeFolder("Host.app/PlugIns/Widget.appex");
    EXPECT_EQ(BundleExt::hostAppResourceBundle(BundleExt::resourceBundleName, open(extension)->bundleURL()), nullptr);
}

TEST(BundleExt, LoadedStageSearchesEachBundleThenItsParentInListOrder) {
    TemporaryFolder folder;
    const auto first = folder.makeFolder("a/First.framework");
    const auto second = folder.makeFolder("b/Second.framework");
    // In a/ the bundle lies beside the framework, in b/ inside it, so one layout covers both
    // places that the stage looks in.
    const auto inParentOfFirst = folder.makeFolder(std::string("a/") + kBundleFolder);
    const auto insideSecond = folder.makeFolder(std::string("b/Second.framework/") + kBundleFolder);
    // The first bundle's own folder has none, its parent has one: found before the second bundle's.
    EXPECT_EQ(folderOf(BundleExt::loadedResourceBundle(BundleExt::resourceBundleName, {open(first), open(second)})),
              folderOf(open(inParentOfFirst)));
    // With the list reversed, the bundle inside Second.framework wins. The order of the list
    // decides, not whether the match is in a folder or in its parent.
    EXPECT_EQ(folderOf(BundleExt::loadedResourceBundle(BundleExt::resourceBundleName, {open(second), open(first)})),
              folderOf(open(insideSecond)));
    EXPECT_EQ(BundleExt::loadedResourceBundle(BundleExt::resourceBundleName, {}), nullptr);
}

// Neither Lone.framework nor its parent x/ holds the bundle, so both places are tried before null
// comes back.
TEST(BundleExt, LoadedStageGivesNoneWhenNoCandidateHoldsTheBundle) {
    TemporaryFolder folder;
    const auto lone = folder.makeFolder("x/Lone.framework");
    EXPECT_EQ(BundleExt::loadedResourceBundle(BundleExt::resourceBundleName, {open(lone)}), nullptr);
}

TEST(BundleExt, LocateTriesHostAppThenLoadedBundlesThenPackage) {
    TemporaryFolder folder;
    const auto extension = folder.makeFolder("Host.app/PlugIns/Widget.appex");
    const auto framework = folder.makeFolder("Frameworks/Lib.framework");
    const auto code = folder.makeFolder("code");

    // The same search object serves all three checks below, although the bundle folders appear on
    // disk only later. It works because each call looks at the disk again. With loadedBundles
    // empty, the loaded stage has only the framework to go by.
    detail::ResourceBundleSearch search{
        .mainBundle = open(extension), .loadedBundles = {}, .frameworks = {open(framework)}, .codeBundle = open(code)};

    // At this point neither Host.app, Lib.framework nor Frameworks/ holds the bundle, so both
    // earlier stages come up empty.
    const auto inCode = folder.makeFolder(std::string("code/") + kBundleFolder);
    EXPECT_EQ(folderOf(detail::locateResourceBundle(search)),
              folderOf(open(inCode)));  // package stage: the code's folder

    const auto besideFramework = folder.makeFolder(std::string("Frameworks/") + kBundleFolder);
    EXPECT_EQ(folderOf(detail::locateResourceBundle(search)),
              folderOf(open(besideFramework)));  // loaded stage first

    const auto inHost = folder.makeFolder(std::string("Host.app/") + kBundleFolder);
    EXPECT_EQ(folderOf(detail::locateResourceBundle(search)),
              folderOf(open(inHost)));  // host-app stage before both
}

// The inputs of the later stages (the loaded code, the library's own folder) are gathered only when
// the host-application stage finds nothing.
TEST(BundleExt, LocateGathersTheLaterStagesInputsOnlyWhenTheHostAppHasNoBundle) {
    TemporaryFolder folder;
    const auto extension = folder.makeFolder("Host.app/PlugIns/Widget.appex");
    const auto code = folder.makeFolder("code");
    const auto inCode = folder.makeFolder(std::string("code/") + kBundleFolder);
    int gathered = 0;
    // Passing a callable instead of a finished search lets the counter show whether the later
    // stages' inputs were asked for.
    const auto search = [&] {
        ++gathered;
        return detail::ResourceBundleSearch{.mainBundle = open(extension), .codeBundle = open(code)};
    };
    // Host.app holds no bundle yet, so the callable runs once and the package stage answers from
    // the code folder.
    EXPECT_EQ(folderOf(detail::locateResourceBundle(open(extension), search)), folderOf(open(inCode)));
    EXPECT_EQ(gathered, 1);

    // The count stays at 1 from the first call, which proves that the second one was settled in
    // the host-application stage without running the callable.
    const auto inHost = folder.makeFolder(std::string("Host.app/") + kBundleFolder);
    EXPECT_EQ(folderOf(detail::locateResourceBundle(open(extension), search)), folderOf(open(inHost)));
    EXPECT_EQ(gathered, 1);
}

// The bundle in lib/ is found while it is the only one. Once Main.app has its own, that one is
// returned, so the main bundle's folder comes before the code's.
TEST(BundleExt, PackageStageOrder) {
    TemporaryFolder folder;
    const auto main = folder.makeFolder("Main.app");
    const auto code = folder.makeFolder("lib");
    const detail::ResourceBundleSearch search{.mainBundle = open(main), .codeBundle = open(code)};
    const auto inCode = folder.makeFolder(std::string("lib/") + kBundleFolder);
    EXPECT_EQ(folderOf(detail::packageResourceBundle(search)), folderOf(open(inCode)));
    const auto inMain = folder.makeFolder(std::string("Main.app/") + kBundleFolder);
    EXPECT_EQ(folderOf(detail::packageResourceBundle(search)), folderOf(open(inMain)));
}

TEST(BundleExtDeathTest, StopsWhenNoStageFindsTheBundle) {
    TemporaryFolder folder;
    const auto extension = folder.makeFolder("Host.app/PlugIns/Widget.appex");
    const auto code = folder.makeFolder("code");
    // Each stage gets folders that exist but hold no bundle, so the search has to pass through all
    // of them before it stops the process.
    const detail::ResourceBundleSearch search{.mainBundle = open(extension),
                                              .loadedBundles = {open(extension)},
                                              .frameworks = {open(code)},
                                              .codeBundle = open(code)};
    const auto children = folder.holdChildFolders();
    // EXPECT_DEATH runs the call in a child process and matches the text against that child's
    // error output, so the test program itself survives.
    EXPECT_DEATH(detail::locateResourceBundle(search),
                 "unable to find bundle named VurizLocalization_VurizLocalization");
}

// The build places the library and its resource bundle in the installed layout of the app
// (Vuriz.app/Frameworks/ and Vuriz.app/), where the running test finds the bundle beside the folder
// of the library it loaded.
TEST(BundleExt, TheBuiltBundleHoldsTheWidgetTextsInEveryLanguage) {
    // The address belongs to one of the library's own functions, so the folder found is that of
    // the library and not that of the test program.
    const auto library =
        Foundation::Bundle::containingAddress(reinterpret_cast<const void*>(&BundleExt::vurizLocalization));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->bundleURL().lastPathComponent(), "Frameworks");
    EXPECT_EQ(library->bundleURL().deletingLastPathComponent().lastPathComponent(), "Vuriz.app");
    const auto bundle = BundleExt::vurizLocalization();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->bundleURL().lastPathComponent(), kBundleFolder);
    EXPECT_EQ(bundle->bundleURL().deletingLastPathComponent().lastPathComponent(), "Vuriz.app");
    const char* widgetKeys[] = {
        "up_next_widget_selection_title",
        "up_next_widget_selection_description",
        "up_next_widget_large_up_next_title",
        "up_next_widget_no_lessons",
        "onboarding_experiment_sign_in_title",
        "streak_widget_days",
        "streak_countdown_start_streak",
        "streak_countdown_save_streak",
        "streak_countdown_left_to_save_streak",
        "streak_countdown_unfreeze_streak",
        "streak_countdown_dont_give_up",
        "streak_countdown_save_lessons",
        "streak_countdown_start_streak_affirmation",
        "streak_countdown_streak_frozen",
    };
    // Each key must have a non-empty text in each language, or a widget would show a raw key or
    // nothing at all.
    for (VurizLanguage language : VurizLanguage::allCases) {
        SCOPED_TRACE(language.localizationsCode());
        const auto table = bundle->stringsTable(std::nullopt, language.localizationsCode());
        ASSERT_NE(table, nullptr);
        for (const char* key : widgetKeys) {
            SCOPED_TRACE(key);
            const auto it = table->find(key);
            ASSERT_NE(it, table->end());
            EXPECT_FALSE(it->second.empty());
            // The streak widget shows its count on its own, beside the days text: that text holds
            // no directive (its count argument is left unused) and no number.
            const bool formatted = std::string_view(key) == "streak_countdown_save_lessons";
            // This comparison works in both directions. It fails when the lessons text lacks a %
            // and also when another text in the list contains one.
            EXPECT_EQ(it->second.find('%') != std::string::npos, formatted);
            if (std::string_view(key) == "streak_widget_days") {
                EXPECT_EQ(it->second.find_first_of("0123456789"), std::string::npos);
            }
        }
    }
}

TEST(BundleExt, KeysResolveFromTheBuiltBundle) {
    // The current localizer is shared by the whole process, so the previous one is put back at the
    // end. The checks in between are EXPECT, which do not leave the test early, so a failed one
    // cannot skip that step.
    const auto previous = Localizer::current();
    // The test keeps its own pointer to the installed localizer, so that it can switch the
    // language between lookups without installing again.
    auto localizer = std::make_shared<Localizer>();
    Localizer::install(localizer);
    localizer->set(VurizLanguage::english);
    // The 12 does not appear in the result, because the English text has no directive to take it.
    EXPECT_EQ(VurizLocalizationKey::streakWidgetDays(12).localized(), "day streak");
    for (VurizLanguage language : VurizLanguage::allCases) {
        SCOPED_TRACE(language.localizationsCode());
        localizer->set(language);
        // The count goes unused: the days text comes out exactly as the table holds it.
        EXPECT_EQ(VurizLocalizationKey::streakWidgetDays(27).localized(),
                  VurizLocalizationKey::unformatted_streakWidgetDays.localized());
    }
    // The loop leaves the localizer on the last language, so English has to be set again.
    localizer->set(VurizLanguage::english);
    EXPECT_EQ(VurizLocalizationKey::upNextWidgetNoLessons.localized(), "No lessons yet");
    localizer->set(VurizLanguage::german);
    EXPECT_EQ(VurizLocalizationKey::streakCountdownSaveStreak.localized(), "Rette deine Serie");
    // A key without German or English text resolves to itself.
    EXPECT_EQ(VurizLocalizationKey::homeTabTitle.localized(), "home_tab_title");
    Localizer::install(previous);
}

}  // namespace
}  // namespace VurizLocalization
