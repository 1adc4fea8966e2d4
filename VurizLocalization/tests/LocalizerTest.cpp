/*
 * Exercises the lookup order for localized texts, the replacement of the installed localizer, and
 * the choice of the first language. Most lookup tests share a fixture that writes small string
 * tables to a temporary bundle, installs a Korean localizer and puts the earlier one back, because
 * the installed localizer is state shared by the whole process. Lookups go either directly through
 * the current localizer or through a key that finds the localizer itself. The tests of the initial
 * language leave the bundle out: they set environment variables for a scope, or pass the variables
 * in as plain values.
 */
#include "VurizLocalization/Localizer.h"

#include "VurizLocalization/VurizLocalizationKey.h"
#include "TestSupport/TemporaryFolder.h"
#include "language/LocaleIdentifiers.h"
#include "support/StringTables.h"

#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace VurizLocalization {
namespace {

using TestSupport::TemporaryFolder;

// Installs a fresh localizer for the test and puts the previous one back afterwards.
class LocalizerTest : public ::testing::Test {
protected:
    // The previous localizer has to be read before the new one is installed, or TearDown would put
    // the test's own localizer back. The tables are on disk before the bundle is opened. If the
    // bundle cannot be opened, the fatal assertion keeps the test body from running, while
    // TearDown still does its work.
    void SetUp() override {
        previous_ = Localizer::current();
        localizer_ = std::make_shared<Localizer>();
        localizer_->set(VurizLanguage::korean);
        Localizer::install(localizer_);
        const auto root = folder_.makeFolder("Strings.bundle");
        // English has a text for every key that Korean lacks or spoils, and marks most of them
        // with "(en)", so an expected value shows which table answered.
        testing::writeTable(root, "en",
                            {{"both", "Both (en)"},
                             {"english_only", "English only"},
                             {"empty_in_korean", "Empty (en)"},
                             {"key_in_korean", "Key (en)"},
                             {"plain_percent", "100%"},
                             {"percent_format", "%d%%"},
                             {"greeting", "Hi %@"},
                             {"ratio", "%.1f"},
                             {"K", "Kelvin (en)"},
                             {"caf\u00e9", "Coffee (en)"}});
        // Only "both" and "greeting" have usable Korean texts. The other four entries exist but
        // have to be passed over, each for its own reason: an empty text, a text equal to its key,
        // and two that differ from their key in code points only.
        testing::writeTable(root, "ko",
                            {{"both", "둘 다"},
                             {"empty_in_korean", ""},
                             {"key_in_korean", "key_in_korean"},
                             {"greeting", "%@님 안녕하세요"},
                             {"K", "\u212a"},
                             {"caf\u00e9", "cafe\u0301"}});
        // The same key gets a different text here, so reading the wrong table cannot go unnoticed.
        testing::writeTable(root, "ko", {{"both", "다른 표"}}, "Other");
        bundle_ = Foundation::Bundle::atPath(root.string());
        ASSERT_NE(bundle_, nullptr);
    }
    void TearDown() override { Localizer::install(previous_); }

    // Asks for the current localizer on each call instead of using localizer_, so a test that
    // installs another one sees its effect here.
    std::string lookup(std::string_view key, std::optional<std::string_view> table = std::nullopt) const {
        return Localizer::current()->localizedString(key, table, bundle_);
    }

    TemporaryFolder folder_;
    std::shared_ptr<Localizer> previous_;
    // This is the very object that is installed, so calling set() on it changes later lookups
    // without another install.
    std::shared_ptr<Localizer> localizer_;
    std::shared_ptr<Foundation::Bundle> bundle_;
};

TEST_F(LocalizerTest, FallsBackFromTheCurrentLanguageToEnglishToTheKey) {
    struct Case {
        const char* key;
        const char* expected;
    };
    constexpr Case cases[] = {
        {"both", "둘 다"},
        {"english_only", "English only"},
        {"empty_in_korean", "Empty (en)"},  // an empty text counts as absent
        {"key_in_korean", "Key (en)"},      // so does a text equal to its key
        {"K", "Kelvin (en)"},               // or canonically equivalent to it (KELVIN SIGN)
        {"caf\u00e9", "Coffee (en)"},       // (decomposed accent)
        {"missing_everywhere", "missing_everywhere"},
    };
    // The trace names the key, since a failure inside the loop would otherwise not tell which row
    // broke.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(lookup(c.key), c.expected);
    }
}

TEST_F(LocalizerTest, ANamedTableIsReadInsteadOfTheDefaultOne) {
    // A named table takes the place of the default one and is not merged with it: "english_only"
    // has an English text in the default table, yet asking for it in "Other" gives the key back.
    EXPECT_EQ(lookup("both", "Other"), "다른 표");
    EXPECT_EQ(lookup("english_only", "Other"), "english_only");  // English has no such table
}

TEST_F(LocalizerTest, ALanguageWithoutAFolderReadsEnglish) {
    // No "th" table is written to the bundle. "both" has a Korean text as well, so the English
    // answer also shows that the language set before plays no part.
    localizer_->set(VurizLanguage::thai);
    EXPECT_EQ(lookup("both"), "Both (en)");
    EXPECT_EQ(lookup("nowhere"), "nowhere");
}

TEST_F(LocalizerTest, SetLanguageAndInstallTakeEffectAtTheNextLookup) {
    EXPECT_EQ(lookup("both"), "둘 다");
    // The same object stays installed, so the change has to be picked up from its language at
    // lookup time and not from a text remembered from the lookup above.
    localizer_->set(VurizLanguage::english);
    EXPECT_EQ(localizer_->language(), VurizLanguage::english);
    EXPECT_EQ(lookup("both"), "Both (en)");

    // localizer_ is left at English, so a Korean answer below can only come from the newly
    // installed object.
    auto other = std::make_shared<Localizer>();
    other->set(VurizLanguage::korean);
    Localizer::install(other);
    EXPECT_EQ(Localizer::current(), other);
    EXPECT_EQ(lookup("both"), "둘 다");
}

// A localizer whose lookups resolve another key themselves, and may install a localizer meanwhile.
class NestingLocalizer : public Localizer {
public:
    // Called at the start of a lookup, before any text is read. It may be left empty.
    std::function<void()> duringLookup;
    std::string localizedString(std::string_view key, std::optional<std::string_view> table,
                                const std::shared_ptr<Foundation::Bundle>& bundle) const override {
        if (duringLookup) duringLookup();
        // This key is resolved through the installed localizer, not through this object. By then
        // duringLookup has to have installed another one, since with this object still in place
        // the call would come back here without end.
        const std::string inner = VurizLocalizationKey::localizationKey("english_only").localized(table, bundle);
        // The qualified call reads the outer key with this object's own language, whichever
        // localizer is installed by now.
        return Localizer::localizedString(key, table, bundle) + " / " + inner;
    }
};

TEST_F(LocalizerTest, InstallsOnOtherThreadsReachTheNextResolutionAndReleaseTheOldLocalizer) {
    const auto key = VurizLocalizationKey::localizationKey("both");
    // A weak pointer watches the localizer without keeping it alive, which is what makes the final
    // check meaningful.
    std::weak_ptr<Localizer> first = localizer_;
    std::string before;
    std::string after;
    std::thread worker([&] {
        before = key.localized(std::nullopt, bundle_);  // the worker now uses the first localizer
        auto english = std::make_shared<Localizer>();
        english->set(VurizLanguage::english);
        // The install happens on a third thread, so the worker has to notice a change it did not
        // make itself. Joining at once fixes the order: the install is complete before the second
        // lookup begins.
        std::thread([&] { Localizer::install(english); }).join();
        after = key.localized(std::nullopt, bundle_);
    });
    // The worker writes both strings through references, so they may be read only after this join.
    worker.join();
    EXPECT_EQ(before, "둘 다");
    EXPECT_EQ(after, "Both (en)");
    // Drops the fixture's own reference. The English localizer has been installed in its place, so
    // nothing in the test owns the first one after this.
    localizer_.reset();
    EXPECT_TRUE(first.expired());  // no thread holds it any more
}

TEST_F(LocalizerTest, ALocalizerMayResolveKeysAndInstallDuringItsOwnLookup) {
    auto nesting = std::make_shared<NestingLocalizer>();
    nesting->set(VurizLanguage::korean);
    auto replacement = std::make_shared<Localizer>();
    replacement->set(VurizLanguage::korean);
    // The replacement is captured by reference and outlives both lookups below. The callback runs
    // once, because the second resolution already goes to the plain replacement.
    nesting->duringLookup = [&] { Localizer::install(replacement); };
    Localizer::install(nesting);
    std::weak_ptr<Localizer> weakNesting = nesting;
    const auto key = VurizLocalizationKey::localizationKey("both");
    // Gives up the test's own reference, so when the callback replaces the localizer in
    // mid-lookup, only the resolution in progress can keep it alive.
    nesting.reset();
    // The lookup goes on safely with the localizer it started with, although it was replaced.
    EXPECT_EQ(key.localized(std::nullopt, bundle_), "둘 다 / English only");
    EXPECT_EQ(Localizer::current(), replacement);
    // This thread lets go of it at its next resolution.
    EXPECT_EQ(key.localized(std::nullopt, bundle_), "둘 다");
    EXPECT_TRUE(weakNesting.expired());
}

TEST_F(LocalizerTest, ResolvesEveryCaseOfKey) {
    using Key = VurizLocalizationKey;
    using Argument = VurizLocalizationFormatArgument;
    struct Case {
        const char* name;
        // The key holds only what to look up. Its text is resolved in the loop below, with the
        // language and bundle in force then.
        Key key;
        const char* expected;
    };
    // Plain keys are never formatted, so "100%" stays as it is. A formatted key with an empty
    // argument list still is: in "%d%%" the "%d" has no argument and stays, while "%%" becomes
    // "%", giving "%d%". A formatted key without a text serves as its own format, so "nowhere %d"
    // with 3 gives "nowhere 3". Placeholders and already localized texts ignore the table,
    // although "both" has an entry there.
    const Case cases[] = {
        {"plain", Key::localizationKey("both"), "둘 다"},
        {"plainKeepsPercent", Key::localizationKey("plain_percent"), "100%"},
        {"formatted", Key::formattedLocalizationKey("greeting", {Argument::string("민수")}), "민수님 안녕하세요"},
        {"formattedEnglishFallback", Key::formattedLocalizationKey("percent_format", {Argument::int_(50)}), "50%"},
        {"percentPercentWithNoArguments", Key::formattedLocalizationKey("percent_format", {}), "%d%"},
        {"doubleWithoutLocale", Key::formattedLocalizationKey("ratio", {Argument::double_(1.5)}), "1.5"},
        {"characterAsString", Key::formattedLocalizationKey("greeting", {Argument::character("A")}), "A님 안녕하세요"},
        {"missingFormattedKey", Key::formattedLocalizationKey("nowhere %d", {Argument::int_(3)}), "nowhere 3"},
        {"placeholder", Key::unlocalizedPlaceholder("both"), "<both>"},
        {"emptyPlaceholder", Key::unlocalizedPlaceholder(""), "<>"},
        {"alreadyLocalized", Key::alreadyLocalized("both"), "both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.localized(std::nullopt, bundle_), c.expected);
    }
}

TEST(LocalizerInitialLanguage, ComesFromTheUsersLocale) {
    struct Case {
        const char* name;
        std::optional<std::string> lcAll;
        std::optional<std::string> lcMessages;
        std::optional<std::string> lang;
        VurizLanguage expected;
    };
    // Rows give LC_ALL, LC_MESSAGES and LANG in falling order of precedence. With "ko_KR", "ja_JP"
    // and "de_DE" the first wins; without LC_ALL Japanese does; empty strings are passed over like
    // unset ones.
    const Case cases[] = {
        {"spanishOfAnyRegion", std::nullopt, std::nullopt, "es_ES.UTF-8", VurizLanguage::spanishMX},
        {"taiwan", std::nullopt, std::nullopt, "zh_TW.UTF-8", VurizLanguage::chineseTW},
        {"hongKong", std::nullopt, std::nullopt, "zh_HK.UTF-8", VurizLanguage::chineseTW},
        {"mainlandChina", std::nullopt, std::nullopt, "zh_CN.UTF-8", VurizLanguage::chineseCN},
        {"russianFallsToEnglish", std::nullopt, std::nullopt, "ru_RU.UTF-8", VurizLanguage::english},
        {"posixLocale", std::nullopt, std::nullopt, "C", VurizLanguage::english},
        {"nothingSet", std::nullopt, std::nullopt, std::nullopt, VurizLanguage::english},
        {"lcAllWins", "ko_KR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", VurizLanguage::korean},
        {"lcMessagesBeforeLang", std::nullopt, "ja_JP.UTF-8", "de_DE.UTF-8", VurizLanguage::japanese},
        {"emptyValuesAreSkipped", "", "", "pt_BR.UTF-8", VurizLanguage::portugueseBR},
        {"modifierDropped", std::nullopt, std::nullopt, "de_DE.UTF-8@euro", VurizLanguage::german},
    };
    // LANGUAGE would outrank the locale variables, so a value from the machine running the tests
    // has to be kept out.
    const Foundation::ScopedEnvironmentVariable noList("LANGUAGE", std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three variables are set in each round, absent ones included, so neither the
        // machine's environment nor an earlier row leaks into this one.
        const Foundation::ScopedEnvironmentVariable lcAll("LC_ALL", c.lcAll);
        const Foundation::ScopedEnvironmentVariable lcMessages("LC_MESSAGES", c.lcMessages);
        const Foundation::ScopedEnvironmentVariable lang("LANG", c.lang);
        EXPECT_EQ(Localizer::initialLanguage(), c.expected);
        // A newly constructed localizer has to start in the same language that the static function
        // reports.
        EXPECT_EQ(Localizer().language(), c.expected);
    }
}

// The user's list of languages (LANGUAGE) comes before the locale unless the locale is "C": the
// first language of the list that ships, else the next, else English.
TEST(LocalizerInitialLanguage, TakesTheFirstShippedLanguageOfTheUsersList) {
    const std::nullopt_t none = std::nullopt;
    const struct {
        const char* name;
        // The values stand in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. In
        // "eo:ru_RU:nl:pt_BR" the first three entries are skipped and the fourth gives Brazilian
        // Portuguese. If no entry ships, as in "eo:ru", the answer is English even though LANG
        // names Korean; only an empty list lets the locale decide.
        Foundation::MessageLocaleVariables variables;
        VurizLanguage expected;
    } cases[] = {
        {"firstOfTheList", {"fr:de:en", none, none, "ko_KR.UTF-8"}, VurizLanguage::french},
        {"unshippedFirstSkipped", {"eo:de:en", none, none, "ko_KR.UTF-8"}, VurizLanguage::german},
        {"severalUnshippedSkipped", {"eo:ru_RU:nl:pt_BR", none, none, "fr_FR.UTF-8"}, VurizLanguage::portugueseBR},
        {"englishInTheList", {"eo:en:de", none, none, "ko_KR.UTF-8"}, VurizLanguage::english},
        {"noneShippedIsEnglishNotTheLocale", {"eo:ru", none, none, "ko_KR.UTF-8"}, VurizLanguage::english},
        {"listBeforeLcAll", {"ja", "ko_KR.UTF-8", none, none}, VurizLanguage::japanese},
        {"regionsAndScripts", {"zh_TW:ko", none, none, "de_DE.UTF-8"}, VurizLanguage::chineseTW},
        {"scriptOfChinese", {"zh_Hant_HK", none, none, "de_DE.UTF-8"}, VurizLanguage::chineseTW},
        {"codesetInAnEntry", {"ko_KR.UTF-8:fr", none, none, "de_DE.UTF-8"}, VurizLanguage::korean},
        {"emptyEntriesSkipped", {"::it:", none, none, "de_DE.UTF-8"}, VurizLanguage::italian},
        {"emptyListIsTheLocale", {"", none, none, "de_DE.UTF-8"}, VurizLanguage::german},
        {"cLocaleIgnoresTheList", {"fr:de", "C", none, "ko_KR.UTF-8"}, VurizLanguage::english},
        {"posixLocaleIgnoresTheList", {"fr:de", none, "POSIX", none}, VurizLanguage::english},
        {"noLocaleIgnoresTheList", {"fr:de", none, none, none}, VurizLanguage::english},
        {"cUtf8KeepsTheList", {"fr:de", none, none, "C.UTF-8"}, VurizLanguage::french},
        {"cEntryIsEnglish", {"C:fr", none, none, "ko_KR.UTF-8"}, VurizLanguage::english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This overload takes the variables as values, so the process environment has no influence
        // on these rows.
        EXPECT_EQ(detail::initialLanguage(c.variables), c.expected);
    }
}

// Runs the list rule through the real environment: "eo" is skipped, "it" is taken, and the Korean
// LANG loses to the list.
TEST(LocalizerInitialLanguage, ReadsTheProcesssList) {
    const Foundation::ScopedEnvironmentVariable list("LANGUAGE", "eo:it:fr");
    const Foundation::ScopedEnvironmentVariable lcAll("LC_ALL", std::nullopt);
    const Foundation::ScopedEnvironmentVariable lcMessages("LC_MESSAGES", std::nullopt);
    const Foundation::ScopedEnvironmentVariable lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(Localizer::initialLanguage(), VurizLanguage::italian);
    EXPECT_EQ(Localizer().language(), VurizLanguage::italian);
}

TEST(LocalizerInitialLanguage, DoesNotFollowLaterLocaleChanges) {
    const Foundation::ScopedEnvironmentVariable noList("LANGUAGE", std::nullopt);
    const Foundation::ScopedEnvironmentVariable lcAll("LC_ALL", std::nullopt);
    const Foundation::ScopedEnvironmentVariable lcMessages("LC_MESSAGES", std::nullopt);
    // The optional lets the localizer be built inside the inner scope, under the French LANG, and
    // still be there after that scope has ended.
    std::optional<Localizer> localizer;
    {
        const Foundation::ScopedEnvironmentVariable lang("LANG", "fr_FR.UTF-8");
        localizer.emplace();
    }
    // Set only after the French value has gone out of scope. A localizer that read the environment
    // on each call would now answer Italian.
    const Foundation::ScopedEnvironmentVariable lang("LANG", "it_IT.UTF-8");
    EXPECT_EQ(localizer->language(), VurizLanguage::french);
}

}  // namespace
}  // namespace VurizLocalization
