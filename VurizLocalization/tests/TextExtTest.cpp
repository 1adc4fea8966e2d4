/*
 * Checks that text views show the resolved wording and that the interface language follows the
 * localizer. Views are placed in a host and searched for an exact text. The installed localizer
 * and the interface language are both shared by the process, so each test saves what it changes
 * and restores it at its end.
 */
#include "VurizLocalization/TextExt.h"

#include "VurizLocalization/Localizer.h"

#include "DeclarativeUI/InterfaceLanguage.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"

#include <gtest/gtest.h>

namespace VurizLocalization {
namespace {

// Returns whether the view shows exactly `expected`.
bool shows(DeclarativeUI::Text view, std::string_view expected) {
    DeclarativeUI::ViewHost::Options options;
    options.textMeasurer = std::make_shared<const DeclarativeUI::FixedMetricTextMeasurer>();
    DeclarativeUI::ViewHost host(std::move(view), options);
    return host.root().findText(expected).has_value();
}

TEST(TextExt, ShowsTheResolvedTextVerbatim) {
    const auto previous = Localizer::current();
    auto localizer = std::make_shared<Localizer>();
    localizer->set(VurizLanguage::english);
    Localizer::install(localizer);
    EXPECT_TRUE(shows(TextExt::text(VurizLocalizationKey::upNextWidgetNoLessons), "No lessons yet"));
    // The raw key must not appear, which would mean that the view had been given the key instead
    // of its text.
    EXPECT_FALSE(shows(TextExt::text(VurizLocalizationKey::upNextWidgetNoLessons), "up_next_widget_no_lessons"));
    EXPECT_TRUE(
        shows(TextExt::text(VurizLocalizationKey::streakCountdownSaveLessons(4)), "Lessons left to save it: 4"));
    EXPECT_TRUE(shows(TextExt::text("streak_countdown_save_lessons"), "Lessons left to save it: %d"));
    EXPECT_TRUE(shows(TextExt::text(VurizLocalizationKey::alreadyLocalized("**not markup**")), "**not markup**"));
    // The checks above are non-fatal, so this line is reached even when one of them fails.
    Localizer::install(previous);
}

// Texts are shaped in the language their lookups are made in: the one the localizer chose from the user's
// languages (its identifier, "zh-TW" for Traditional Chinese of Taiwan and Hong Kong alike).
TEST(TextExt, TextsAreShapedInTheLanguageTheyAreLookedUpIn) {
    const auto previous = Localizer::current();
    // Taken as an owned string before the loop changes the language, so the old value is still
    // there to restore.
    const std::string previousLanguage(DeclarativeUI::interfaceLanguage());
    auto localizer = std::make_shared<Localizer>();
    Localizer::install(localizer);
    for (const auto& [language, identifier] :
         {std::pair{VurizLanguage::japanese, "ja-JP"}, std::pair{VurizLanguage::chineseTW, "zh-TW"},
          std::pair{VurizLanguage::korean, "ko-KR"}}) {
        localizer->set(language);
        // Has to follow set(): it passes on the language the localizer has at the moment of the
        // call.
        TextExt::shapeTextsInCurrentLanguage();
        EXPECT_EQ(DeclarativeUI::interfaceLanguage(), identifier);
    }
    DeclarativeUI::setInterfaceLanguage(previousLanguage);
    Localizer::install(previous);
}

}  // namespace
}  // namespace VurizLocalization
