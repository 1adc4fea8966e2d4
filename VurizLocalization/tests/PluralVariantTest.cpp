// Plural variants of count-formatted texts: the category of a count in each language (ICU's plural
// rules), the shipped texts of the keys the widgets and live activities format with a count, and how
// a lookup falls back when a table has no variant.
#include "lookup/PluralVariant.h"

#include "VurizLocalization/BundleExt.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "TestSupport/TemporaryFolder.h"
#include "support/StringTables.h"

#include "Foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace VurizLocalization {
namespace {

// Checks the mapping from a language code and a count to a category name. Polish shows why the
// last digit alone is not enough: 2 and 22 are "few", but 12 and 112 are "many", and 21 is "many"
// because only 1 itself is "one". Japanese, Korean and Chinese give "other" even for 1. The
// largest 64-bit count checks that big values get through as well.
TEST(PluralVariant, CategoryOfACountFollowsTheLanguagesRules) {
    struct Case {
        const char* code;
        std::int64_t count;
        const char* category;
    };
    constexpr Case cases[] = {
        {"en", 0, "other"},
        {"en", 1, "one"},
        {"en", 2, "other"},
        {"de", 0, "other"},
        {"de", 1, "one"},
        {"de", 21, "other"},
        {"pl", 0, "many"},
        {"pl", 1, "one"},
        {"pl", 2, "few"},
        {"pl", 5, "many"},
        {"pl", 12, "many"},
        {"pl", 21, "many"},
        {"pl", 22, "few"},
        {"pl", 112, "many"},
        {"fr", 0, "one"},  // French: 0 is singular
        {"fr", 1, "one"},
        {"fr", 2, "other"},
        {"pt-BR", 0, "one"},  // so is Portuguese's
        {"pt-BR", 1, "one"},
        {"pt-BR", 2, "other"},
        {"hi", 0, "one"},
        {"es", 0, "other"},
        {"es", 1, "one"},
        {"ja", 1, "other"},
        {"zh-Hant-TW", 1, "other"},
        {"zh-Hans", 1, "other"},
        {"tr", 1, "one"},
        {"ko", 1, "other"},
        {"de", std::numeric_limits<std::int64_t>::max(), "other"},
    };
    for (const Case& c : cases) {
        // Several rows share a language, so the trace needs both the code and the count to point
        // to one of them.
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.count));
        EXPECT_EQ(detail::pluralCategory(c.code, c.count), c.category);
    }
}

// The count is 1 because many languages, English among them, would answer "one". Getting "other"
// shows that an unreadable or empty code does not borrow another language's rules.
TEST(PluralVariant, AFolderCodeICUCannotReadTakesOther) {
    EXPECT_EQ(detail::pluralCategory("not a language tag", 1), "other");
    EXPECT_EQ(detail::pluralCategory("", 1), "other");
}

// The texts of the keys the widgets and live activities format with a count, as shipped.
class ShippedPluralTexts : public ::testing::Test {
protected:
    // No language is set here, since the test sets one for each row. No bundle is made either: the
    // lookups name none and so read the shipped texts.
    void SetUp() override {
        previous_ = Localizer::current();
        localizer_ = std::make_shared<Localizer>();
        Localizer::install(localizer_);
    }
    void TearDown() override { Localizer::install(previous_); }

    std::shared_ptr<Localizer> previous_;
    std::shared_ptr<Localizer> localizer_;
};

TEST_F(ShippedPluralTexts, ChooseTheVariantOfTheCount) {
    struct Case {
        VurizLanguage language;
        std::int64_t count;
        const char* days;     // streak_widget_days, shown beside the count
        const char* lessons;  // streak_countdown_save_lessons
    };
    // The count selects the variant of both texts, but only the lessons text also prints it; the
    // days text stands beside a number drawn elsewhere. French 0 therefore reads "jour" and German
    // 0 "Tage in Serie". Polish 2 and 5 fall into different categories, "few" and "many", yet
    // expect the same wording, so a change to one of those variants has to be matched in the
    // other.
    const Case cases[] = {
        {VurizLanguage::english, 1, "day streak", "Lesson left to save it: 1"},
        {VurizLanguage::english, 0, "day streak", "Lessons left to save it: 0"},
        {VurizLanguage::english, 2, "day streak", "Lessons left to save it: 2"},
        {VurizLanguage::german, 1, "Tag in Serie", "Lektion bis zur Rettung: 1"},
        {VurizLanguage::german, 0, "Tage in Serie", "Lektionen bis zur Rettung: 0"},
        {VurizLanguage::german, 21, "Tage in Serie", "Lektionen bis zur Rettung: 21"},
        {VurizLanguage::polish, 0, "dni z rzędu", "Lekcje do uratowania serii: 0"},
        {VurizLanguage::polish, 1, "dzień z rzędu", "Lekcja do uratowania serii: 1"},
        {VurizLanguage::polish, 2, "dni z rzędu", "Lekcje do uratowania serii: 2"},
        {VurizLanguage::polish, 5, "dni z rzędu", "Lekcje do uratowania serii: 5"},
        {VurizLanguage::polish, 21, "dni z rzędu", "Lekcje do uratowania serii: 21"},
        {VurizLanguage::french, 0, "jour", "Leçon restante pour la sauver : 0"},
        {VurizLanguage::french, 1, "jour", "Leçon restante pour la sauver : 1"},
        {VurizLanguage::french, 2, "jours", "Leçons restantes pour la sauver : 2"},
        {VurizLanguage::portugueseBR, 0, "dia", "Lição para salvá-la: 0"},
        {VurizLanguage::portugueseBR, 1, "dia", "Lição para salvá-la: 1"},
        {VurizLanguage::portugueseBR, 5, "dias", "Lições para salvá-la: 5"},
        {VurizLanguage::spanishMX, 0, "días", "Lecciones para salvarla: 0"},
        {VurizLanguage::spanishMX, 1, "día", "Lección para salvarla: 1"},
        {VurizLanguage::italian, 1, "giorno di fila", "Lezione per salvarla: 1"},
        {VurizLanguage::italian, 2, "giorni di fila", "Lezioni per salvarla: 2"},
        {VurizLanguage::japanese, 1, "日連続", "あと1回のレッスンで連続記録を守れます"},
        {VurizLanguage::turkish, 1, "günlük seri", "Serini kurtarmak için 1 ders tamamla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language.localizationsCode()) + " " + std::to_string(c.count));
        // Has to come before the two resolutions below, because a key takes its language from the
        // installed localizer when it is resolved.
        localizer_->set(c.language);
        EXPECT_EQ(VurizLocalizationKey::streakWidgetDays(c.count).localized(), c.days);
        EXPECT_EQ(VurizLocalizationKey::streakCountdownSaveLessons(c.count).localized(), c.lessons);
    }
}

// A table without variants reads as before; a variant is looked for in each table of the lookup,
// by that table's language, before its key's own text.
class PluralVariantLookup : public ::testing::Test {
protected:
    // Polish is the current language because its counts spread over "one", "few" and "many", while
    // English knows only "one" and "other". That difference lets the tests tell whose rules were
    // applied.
    void SetUp() override {
        previous_ = Localizer::current();
        localizer_ = std::make_shared<Localizer>();
        localizer_->set(VurizLanguage::polish);
        Localizer::install(localizer_);
        const auto root = folder_.makeFolder("Plurals.bundle");
        // A variant is stored under its key, a "#" and the category. English has no "#other"
        // entries, so counts in that category read the key's own text.
        testing::writeTable(root, "en",
                            {{"files", "%d files"},
                             {"files#one", "%d file"},
                             {"english_only", "%d items"},
                             {"english_only#one", "%d item"}});
        // The plain text of "files" uses a word form found in none of its variants, so a lookup
        // that missed the variant would show. "english_only" is left out on purpose, to send its
        // lookups on to the English table.
        testing::writeTable(root, "pl",
                            {{"files", "%d pliku"},
                             {"files#one", "%d plik"},
                             {"files#few", "%d pliki"},
                             {"files#many", "%d plików"},
                             {"no_variants", "Liczba: %d"},
                             {"empty_variant", "%d rzeczy"},
                             {"empty_variant#one", ""}});
        bundle_ = Foundation::Bundle::atPath(root.string());
        // A fatal failure here skips the test body, which would otherwise resolve its keys with a
        // null bundle.
        ASSERT_NE(bundle_, nullptr);
    }
    void TearDown() override { Localizer::install(previous_); }

    // Builds a formatted key with the count as its only argument. That one argument both selects
    // the variant and fills in the "%d".
    std::string text(std::string_view key, VurizLocalizationFormatArgument count) const {
        return VurizLocalizationKey::formattedLocalizationKey(std::string(key), {std::move(count)})
            .localized(std::nullopt, bundle_);
    }

    TestSupport::TemporaryFolder folder_;
    std::shared_ptr<Localizer> previous_;
    std::shared_ptr<Localizer> localizer_;
    std::shared_ptr<Foundation::Bundle> bundle_;
};

TEST_F(PluralVariantLookup, ReadsTheVariantOfTheCountsCategory) {
    using Argument = VurizLocalizationFormatArgument;
    struct Case {
        const char* key;
        Argument count;
        const char* expected;
    };
    // In Polish 22 is "few", so "files#few" gives "22 pliki", and 25 is "many", giving "25
    // plików". "english_only" with 2 would be "few" by Polish rules, but the text is found in the
    // English table, where 2 is "other"; no such variant exists there, so "%d items" is used.
    // "empty_variant" with 1 finds an empty "#one" text and goes on to the key's own text in the
    // same table, not to English.
    const Case cases[] = {
        {"files", Argument::int_(1), "1 plik"},
        {"files", Argument::int_(3), "3 pliki"},
        {"files", Argument::int_(5), "5 plików"},
        {"files", Argument::int64(22), "22 pliki"},  // every integer case counts
        {"files", Argument::uInt64(25), "25 plików"},
        {"no_variants", Argument::int_(1), "Liczba: 1"},   // a table without variants reads as before
        {"empty_variant", Argument::int_(1), "1 rzeczy"},  // an empty variant counts as absent
        {"english_only", Argument::int_(1), "1 item"},     // English's table by English's rules
        {"english_only", Argument::int_(2), "2 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(c.key, c.count), c.expected);
    }
}

// A lookup without arguments has no count, so no category is chosen and the directive stays in the
// text. A variant's full name, "#" included, works as an ordinary key.
TEST_F(PluralVariantLookup, APlainLookupReadsTheKeysOwnText) {
    EXPECT_EQ(localizer_->localizedString("files", std::nullopt, bundle_), "%d pliku");
    EXPECT_EQ(localizer_->localizedString("files#few", std::nullopt, bundle_), "%d pliki");
}

}  // namespace
}  // namespace VurizLocalization
