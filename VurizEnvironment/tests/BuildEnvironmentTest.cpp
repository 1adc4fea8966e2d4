/*
 * Checks where the build flags come from, how environment, configuration and debug behaviour
 * follow from them, and how the app group identifier is put together. The flags are read once and
 * then kept for the process, so tests that need certain flags register them through a scoped
 * object or reset them by hand. Table-driven cases name each row in a trace, so that a failure
 * shows which row broke.
 */
#include "VurizEnvironment/BuildEnvironment.hpp"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"
#include "Foundation/Bundle.h"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizEnvironment;
using TestSupport::TemporaryFolder;
using VurizEnvironment::testing::ScopedMainAppValues;

namespace {

VurizMainAppValues stagingDebug() { return {.isStaging = true, .isDebug = true}; }

}  // namespace

// GoogleTest runs suites whose names end in DeathTest before the others. The statement runs in a
// child process, and its error output must match the given text.
TEST(BuildEnvironmentDeathTest, MissingProviderOutsidePreviewsAndTestsStopsTheProcess) {
    EXPECT_DEATH(detail::resolveMainAppValues({}), "Main app values not provided in current target");
}

TEST(BuildEnvironment, ResolvesFlagsFromProviderPreviewOrTestRun) {
    EXPECT_EQ(detail::resolveMainAppValues({.provider = stagingDebug}), stagingDebug());
    // A provider outranks the test-run switch: the flags are those of the provider, not all false.
    EXPECT_EQ(detail::resolveMainAppValues({.provider = stagingDebug, .isTestRun = true}), stagingDebug());
    EXPECT_EQ(detail::resolveMainAppValues({.isRunningForPreviews = true}), VurizMainAppValues{});
    EXPECT_EQ(detail::resolveMainAppValues({.isTestRun = true}), VurizMainAppValues{});
}

TEST(BuildEnvironment, ATestRunWithoutProviderIsProductionRelease) {
    // Drops flags an earlier test may have left, since a cached value would hide the case without
    // a provider.
    detail::resetMainAppValuesForTesting();
    EXPECT_TRUE(detail::isTestRun());
    // With every flag false, the environment is production and the configuration release: both are
    // what remains when no flag says otherwise.
    EXPECT_EQ(mainAppValues(), VurizMainAppValues{});
    EXPECT_EQ(currentEnvironment(), Environment::production);
    EXPECT_EQ(configuration(), Configuration::release);
    // The reads above have fixed the all-false flags, so they are dropped again for the tests that
    // follow.
    detail::resetMainAppValuesForTesting();
}

TEST(BuildEnvironment, FlagsAreReadOnceAndLaterRegistrationsAreIgnored) {
    ScopedMainAppValues values({.isDev = true});
    EXPECT_TRUE(isDevBuild());
    // The flags are already fixed by the read above, so the new provider is refused with false and
    // the staging flag stays off.
    EXPECT_FALSE(registerMainAppValuesProvider(stagingDebug));
    EXPECT_TRUE(isDevBuild());
    EXPECT_FALSE(isStagingBuild());
}

TEST(BuildEnvironment, PreviewVariableMustBeExactlyOne) {
    struct Case {
        const char* name;
        std::optional<std::string> value;
        bool expected;
    };
    // The comparison is with the whole text "1": other affirmative words, an empty value and a
    // trailing blank all count as no.
    const Case cases[] = {
        {"one", "1", true},   {"true", "true", false},        {"yes", "yes", false},
        {"empty", "", false}, {"unset", std::nullopt, false}, {"oneWithBlank", "1 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so a row does not see the variable of the row before.
        // The unset row passes nullopt, which differs from the empty text in the row beside it.
        Foundation::ScopedEnvironmentVariable variable("XCODE_RUNNING_FOR_PREVIEWS", c.value);
        EXPECT_EQ(isRunningForPreviews(), c.expected);
    }
}

TEST(BuildEnvironment, EnvironmentAndConfigurationFollowTheFlags) {
    struct Case {
        const char* name;
        VurizMainAppValues flags;
        Environment environment;
        Configuration configuration;
        bool debugBehaviour;
    };
    // Dev outranks staging when both are set, and no environment flag at all means production. The
    // configuration depends on the debug flag alone. Debug behaviour needs dev, staging or debug:
    // staging has it even in release, while production has it only with the debug flag.
    const Case cases[] = {
        {"devDebug", {.isDev = true, .isDebug = true}, Environment::dev, Configuration::debug, true},
        {"devAndStaging", {.isDev = true, .isStaging = true}, Environment::dev, Configuration::release, true},
        {"staging", {.isStaging = true}, Environment::staging, Configuration::release, true},
        {"production", {.isProduction = true}, Environment::production, Configuration::release, false},
        {"productionDebug",
         {.isProduction = true, .isDebug = true},
         Environment::production,
         Configuration::debug,
         true},
        {"noEnvironmentFlag", {}, Environment::production, Configuration::release, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMainAppValues values(c.flags);
        EXPECT_EQ(currentEnvironment(), c.environment);
        EXPECT_EQ(configuration(), c.configuration);
        EXPECT_EQ(isDebugBehaviourEnabled(), c.debugBehaviour);
    }
}

TEST(BuildEnvironment, DisplayNamesAndRawValues) {
    EXPECT_EQ(displayName(Environment::dev), "💚 Dev 💚");
    EXPECT_EQ(displayName(Environment::staging), "💛 Staging 💛");
    EXPECT_EQ(displayName(Environment::production), "🛑 Production 🛑");
    EXPECT_EQ(displayName(Configuration::debug), "🐞 Debug 🐞");
    EXPECT_EQ(displayName(Configuration::release), "🦋 Release 🦋");
    // Raw values match by exact case, so "Staging" and "RELEASE" are not recognised.
    EXPECT_EQ(Foundation::fromRawValue<Environment>("staging"), Environment::staging);
    EXPECT_EQ(Foundation::fromRawValue<Environment>("Staging"), std::nullopt);
    EXPECT_EQ(Foundation::fromRawValue<Configuration>("release"), Configuration::release);
    EXPECT_EQ(Foundation::fromRawValue<Configuration>("RELEASE"), std::nullopt);
}

TEST(BuildEnvironment, AppGroupIdentifierAddsQaAndEnvironmentSuffixes) {
    struct Case {
        const char* name;
        std::optional<std::string> bundleIdentifier;
        Environment environment;
        std::string expected;
    };
    const std::string base(appGroupBaseIdentifier);
    // The identifier is split at the dots and one whole piece must equal "qa", in lower case and
    // at any position; "qa1", "qaapp" and "QA" do not count. The qa suffix comes before the
    // environment suffix, and production adds none: a staging build with a qa piece gives base +
    // ".qa.staging".
    const Case cases[] = {
        {"productionPlain", "com.vuriz.app", Environment::production, base},
        {"stagingWithQa", "com.vuriz.qa.app", Environment::staging, base + ".qa.staging"},
        {"devNoBundle", std::nullopt, Environment::dev, base + ".dev"},
        {"qaFirstPiece", "qa.vuriz", Environment::production, base + ".qa"},
        {"qaLastPiece", "com.vuriz.qa", Environment::dev, base + ".qa.dev"},
        {"qaOnly", "qa", Environment::production, base + ".qa"},
        {"emptyPiecesDropped", "com..qa..app", Environment::production, base + ".qa"},
        {"upperCaseQa", "com.vuriz.QA.app", Environment::production, base},
        {"longerPiece", "com.vuriz.qa1.app", Environment::production, base},
        {"qaPrefixInPiece", "com.vuriz.qaapp", Environment::staging, base + ".staging"},
        {"emptyBundle", "", Environment::production, base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appGroupIdentifier(c.bundleIdentifier, c.environment), c.expected);
    }
}

TEST(BuildEnvironment, ProgramAppGroupIdentifierUsesMainBundleAndEnvironment) {
    // Staging is used because it adds a suffix, which shows that the environment reaches the
    // result along with the bundle.
    ScopedMainAppValues values({.isStaging = true});
    TemporaryFolder folder;
    folder.write("QA.app/Info.plist",
                 R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                 R"(<key>CFBundleIdentifier</key><string>com.vuriz.qa.widgets</string></dict></plist>)");
    folder.write("Plain.app/Info.plist",
                 R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
    {
        // Each override sits in its own block, so the first bundle is given up before the second
        // takes its place.
        Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath((folder.path() / "QA.app").string()));
        EXPECT_EQ(appGroupIdentifier(), std::string(appGroupBaseIdentifier) + ".qa.staging");
    }
    {
        Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath((folder.path() / "Plain.app").string()));
        // This bundle has no identifier in its property list, so the qa suffix is absent while the
        // environment suffix remains.
        EXPECT_EQ(appGroupIdentifier(), std::string(appGroupBaseIdentifier) + ".staging");
    }
}
