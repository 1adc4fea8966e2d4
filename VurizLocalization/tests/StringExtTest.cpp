/*
 * Checks lookups by arbitrary strings, both in the library's own texts and in a named table of a
 * given bundle. A string without an entry comes back as it is, and only the formatting call
 * replaces directives. The fixture installs an English localizer for each test and restores the
 * earlier one.
 */
#include "VurizLocalization/StringExt.h"

#include "VurizLocalization/Localizer.h"
#include "TestSupport/TemporaryFolder.h"
#include "support/StringTables.h"

#include "Foundation/Bundle.h"

#include <gtest/gtest.h>

namespace VurizLocalization {
namespace {

using Argument = VurizLocalizationFormatArgument;

class StringExtTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Localizer::current();
        auto localizer = std::make_shared<Localizer>();
        localizer->set(VurizLanguage::english);
        Localizer::install(localizer);
    }
    void TearDown() override { Localizer::install(previous_); }

    std::shared_ptr<Localizer> previous_;
};

TEST_F(StringExtTest, LooksUpAnyStringInTheLibrarysBundle) {
    EXPECT_EQ(StringExt::unsafe_localized("streak_countdown_save_streak"), "Save your streak");
    EXPECT_EQ(StringExt::unsafe_localized("not a catalogue key"), "not a catalogue key");
    // Never formatted: the directive stays.
    EXPECT_EQ(StringExt::unsafe_localized("streak_countdown_save_lessons"), "Lessons left to save it: %d");
    EXPECT_EQ(StringExt::unsafe_localizedFormat("streak_countdown_save_lessons", {Argument::int_(3)}),
              "Lessons left to save it: 3");
    // This string has no entry, so it serves as the format itself: 40 fills "%d", "%%" becomes
    // "%", and "x" fills "%@".
    EXPECT_EQ(StringExt::unsafe_localizedFormat("%d%% of %@", {Argument::int_(40), Argument::string("x")}), "40% of x");
}

TEST_F(StringExtTest, ReadsANamedTableOfAGivenBundle) {
    TestSupport::TemporaryFolder folder;
    const auto root = folder.makeFolder("Other.bundle");
    // Only the table "Extra" is written. The lookup without a table name therefore finds nothing
    // and returns "k".
    testing::writeTable(root, "en", {{"k", "from table %d"}}, "Extra");
    const auto bundle = Foundation::Bundle::atPath(root.string());
    EXPECT_EQ(StringExt::unsafe_localized("k", "Extra", bundle), "from table %d");
    EXPECT_EQ(StringExt::unsafe_localized("k", std::nullopt, bundle), "k");
}

}  // namespace
}  // namespace VurizLocalization
