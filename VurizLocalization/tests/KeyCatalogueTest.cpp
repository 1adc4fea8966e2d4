/*
 * Pins the contents of the table that `detail::catalogueEntries()` returns and its agreement with
 * the members of `VurizLocalizationKey`. Some tests read the table itself, checking its counts,
 * the uniqueness of its names and that member names follow from raw keys through
 * `catalogueMemberName`. Others go to the real members, comparing the constants with the table
 * position by position and the results of formatted functions with keys built by hand. The tests
 * share no state and can run in any order. The counts are exact, so adding or removing a key means
 * changing the expected numbers too.
 */
#include "VurizLocalization/VurizLocalizationKey.h"

#include "catalogue/KeyCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace VurizLocalization {
namespace {

using detail::CatalogueKind;
using Argument = VurizLocalizationFormatArgument;

TEST(KeyCatalogue, CountsPerSectionKindAndShape) {
    // A label gets into the map only when an entry is tallied under it, so sections without
    // formatted keys, such as "picker", have no zero count to list in the expectation.
    std::map<std::string, int> counts;
    for (const auto& entry : detail::catalogueEntries()) {
        const std::string section(entry.section);
        counts[section + (entry.kind == CatalogueKind::plain ? " plain" : " formatted")] += 1;
        // A formatted entry is tallied twice, under its kind and under its shape, so the shape
        // counts of a section add up to its formatted count: for "a-c", 25 + 18 + 2 + 5 + 1 = 51.
        if (entry.kind == CatalogueKind::formatted) counts[section + " " + std::string(entry.shape)] += 1;
    }
    const std::map<std::string, int> expected = {
        {"picker plain", 3},   {"a-c plain", 529},    {"a-c formatted", 51}, {"a-c s", 25},      {"a-c i", 18},
        {"a-c ss", 2},         {"a-c ii", 5},         {"a-c is", 1},         {"d-m plain", 548}, {"d-m formatted", 76},
        {"d-m i", 31},         {"d-m ii", 4},         {"d-m s", 32},         {"d-m ss", 7},      {"d-m sss", 2},
        {"n-r plain", 496},    {"n-r formatted", 74}, {"n-r s", 35},         {"n-r i", 20},      {"n-r ss", 9},
        {"n-r ii", 8},         {"n-r sss", 1},        {"n-r ssss", 1},       {"s-y plain", 768}, {"s-y formatted", 95},
        {"s-y i", 42},         {"s-y s", 37},         {"s-y ii", 12},        {"s-y ss", 3},      {"s-y si", 1},
        {"addendum plain", 2},
    };
    // Comparing the whole maps also catches a label that the expectation lacks, such as a new
    // section or a shape that a section did not use before.
    EXPECT_EQ(counts, expected);
}

// The totals follow from the table of the test above. Without the addendum there are 2344 plain
// and 296 formatted entries, which gives 2344 + 296 = 2640 raw keys and 2344 + 2 * 296 = 2936
// members.
TEST(KeyCatalogue, TotalsOfRawKeysAndMembers) {
    int rawKeys = 0;
    int members = 0;
    for (const auto& entry : detail::catalogueEntries()) {
        // A key added to the addendum therefore changes the counts per section but neither of
        // these totals.
        if (entry.section == "addendum") continue;
        rawKeys += 1;
        // A formatted key has two members, the function that takes the arguments and the
        // `unformatted_` constant; a plain key has just its constant.
        members += entry.kind == CatalogueKind::formatted ? 2 : 1;
    }
    EXPECT_EQ(rawKeys, 2640);
    EXPECT_EQ(members, 2936);
}

TEST(KeyCatalogue, MemberNamesAndRawKeysAreUnique) {
    std::set<std::string> names;
    std::set<std::string> rawKeys;
    for (const auto& entry : detail::catalogueEntries()) {
        SCOPED_TRACE(entry.rawKey);
        // `insert` reports false in `second` when the value is already in the set, so the second
        // of two equal names fails, with its raw key in the trace.
        EXPECT_TRUE(rawKeys.insert(std::string(entry.rawKey)).second);
        EXPECT_TRUE(names.insert(std::string(entry.memberName)).second);
        if (entry.kind == CatalogueKind::formatted) {
            // The companions go into the same set as the other names because they are members of
            // the same class: a plain member must not already have the prefixed name of a
            // formatted one.
            EXPECT_TRUE(names.insert("unformatted_" + std::string(entry.memberName)).second);
        }
    }
}

TEST(KeyCatalogue, MemberNamesFollowTheRuleExceptForThePickerKeys) {
    for (const auto& entry : detail::catalogueEntries()) {
        // Only the picker section is exempt. The addendum, which the totals leave out, has to
        // follow the rule as well.
        if (entry.section == "picker") continue;
        SCOPED_TRACE(entry.rawKey);
        EXPECT_EQ(detail::catalogueMemberName(entry.rawKey), entry.memberName);
    }
}

// In these cases `_`, `-` and `.` separate words and disappear, the first word starts in lower
// case and later words start with a capital, with their other letters lowered:
// "lesson_type_smartReview" becomes "lessonTypeSmartreview". Digits on both sides of a separator
// run together, so "3-5" becomes "35". Because separators vanish, different raw keys can lead to
// one member name, which the uniqueness test above would report.
TEST(KeyCatalogue, MemberNameRule) {
    struct Case {
        const char* rawKey;
        const char* member;
    };
    constexpr Case cases[] = {
        {"lesson_type_smartReview", "lessonTypeSmartreview"},
        {"article_lesson_3-5_min_read_badge", "articleLesson35MinReadBadge"},
        {"practice.view.quick-lessons.section.title", "practiceViewQuickLessonsSectionTitle"},
        {"duration_minutes", "durationMinutes"},
        {"adaptive-onboarding.age-range-screen.answer1", "adaptiveOnboardingAgeRangeScreenAnswer1"},
        {"app_assessment_5_7_min", "appAssessment57Min"},
        {"daily_reminder_body_1", "dailyReminderBody1"},
        {"magic_onboarding_curriculum_loading_key1", "magicOnboardingCurriculumLoadingKey1"},
        {"live_lesson_mic_mute_a11y", "liveLessonMicMuteA11y"},
        {"onboarding_line_with_language_button_title_chineseTW", "onboardingLineWithLanguageButtonTitleChinesetw"},
        {"onboarding-value-prop-copy-1", "onboardingValuePropCopy1"},
        {"onboarding_experiment_b_detail1_subtitle", "onboardingExperimentBDetail1Subtitle"},
        {"vuriz-score.takeaway-lesson.title", "vurizScoreTakeawayLessonTitle"},
        {"vocab-side-quests-intro-description", "vocabSideQuestsIntroDescription"},
        {"vocab_side_quests_intro_title", "vocabSideQuestsIntroTitle"},
        {"smart_review_onboarding_card_1_info", "smartReviewOnboardingCard1Info"},
        {"widget_eol_title2", "widgetEolTitle2"},
        {"save_your_x_day_streak", "saveYourXDayStreak"},
        {"__leading__and..double--", "leadingAndDouble"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawKey);
        EXPECT_EQ(detail::catalogueMemberName(c.rawKey), c.member);
    }
}

// The included list and the table are matched by position, so a constant that is listed out of
// order fails here even if its own raw key is right.
TEST(KeyCatalogue, EveryConstantIsAPlainKeyOfItsRawKey) {
    // The plain members and `unformatted_` companions in catalogue order.
    const VurizLocalizationKey* const constants[] = {
#include "CatalogueConstants.inc"
    };
    const auto entries = detail::catalogueEntries();
    // The loop indexes `constants` with positions of `entries`, so a difference in length has to
    // end the test before an index can run past the array.
    ASSERT_EQ(std::size(constants), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].rawKey);
        // For a formatted entry the constant is its `unformatted_` companion, which must equal a
        // plain key without arguments, not a formatted one.
        EXPECT_EQ(*constants[i], VurizLocalizationKey::localizationKey(std::string(entries[i].rawKey)));
        // One array in catalogue order: a program loading the library registers one destructor for
        // all of them, not one per constant.
        EXPECT_EQ(constants[i], constants[0] + i);
    }
}

// Spells out raw keys by hand for a few members, so these pairs are checked without relying on the
// table. They include names that are easily confused, such as the premium and premium plus
// statuses.
TEST(KeyCatalogue, NamedMembersHoldTheirRawKeys) {
    struct Case {
        const VurizLocalizationKey* member;
        const char* rawKey;
    };
    const Case cases[] = {
        {&VurizLocalizationKey::lessonTypeSmartreview, "lesson_type_smartReview"},
        {&VurizLocalizationKey::practiceViewQuickLessonsSectionTitle, "practice.view.quick-lessons.section.title"},
        {&VurizLocalizationKey::unformatted_durationMinutes, "duration_minutes"},
        {&VurizLocalizationKey::unformatted_articleLesson35MinReadBadge, "article_lesson_3-5_min_read_badge"},
        {&VurizLocalizationKey::onboardingLineWithLanguageButtonTitleChinesetw,
         "onboarding_line_with_language_button_title_chineseTW"},
        {&VurizLocalizationKey::settingsManageMembershipStatusPremium, "settings_manage_membership_status_premium"},
        {&VurizLocalizationKey::settingsManageMembershipStatusPremiumPlus,
         "settings_manage_membership_status_premium_plus"},
        {&VurizLocalizationKey::countryCodePickerTitle, "CountryCodePicker.Title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawKey);
        // The next line reads through `asLocalizationKey()`, so a member that holds something else
        // must stop the test first.
        ASSERT_TRUE(c.member->isLocalizationKey());
        EXPECT_EQ(c.member->asLocalizationKey()->rawKey.view(), c.rawKey);
    }
}

// A shape has one letter per parameter in call order, `i` for an integer and `s` for a string:
// `aiLessonQnaSectionTitle(1, "Intro")` has the shape "is". Swapping the two letters would keep
// the number of arguments but change the signature.
TEST(KeyCatalogue, MixedSignaturesKeepTheirParameterOrder) {
    auto find = [](std::string_view rawKey) -> std::string_view {
        for (const auto& entry : detail::catalogueEntries()) {
            if (entry.rawKey == rawKey) return entry.shape;
        }
        // Neither expected shape equals this word, so a key that is gone from the table shows up
        // in the failure message as "missing" rather than as an empty shape.
        return "missing";
    };
    EXPECT_EQ(find("ai_lesson_qna_section_title"), "is");
    EXPECT_EQ(find("tutor_general_error_message_base"), "si");
}

// Compares what the functions return with keys assembled argument by argument, so the raw key, the
// argument kinds and their order all have to agree.
TEST(KeyCatalogue, FormattedMembersBuildTheirArgumentsInParameterOrder) {
    struct Case {
        const char* name;
        VurizLocalizationKey key;
        VurizLocalizationKey expected;
    };
    // Where a call takes several arguments, their values differ, as in `scoreHubLevelRange(2, 5)`.
    // With equal values, a function that swapped its parameters would still pass.
    const Case cases[] = {
        {"oneInt", VurizLocalizationKey::durationMinutes(5),
         VurizLocalizationKey::formattedLocalizationKey("duration_minutes", {Argument::int_(5)})},
        {"intThenString", VurizLocalizationKey::aiLessonQnaSectionTitle(1, "Intro"),
         VurizLocalizationKey::formattedLocalizationKey("ai_lesson_qna_section_title",
                                                        {Argument::int_(1), Argument::string("Intro")})},
        {"stringThenInt", VurizLocalizationKey::tutorGeneralErrorMessageBase("s", 3),
         VurizLocalizationKey::formattedLocalizationKey("tutor_general_error_message_base",
                                                        {Argument::string("s"), Argument::int_(3)})},
        {"twoInts", VurizLocalizationKey::scoreHubLevelRange(2, 5),
         VurizLocalizationKey::formattedLocalizationKey("score_hub_level_range",
                                                        {Argument::int_(2), Argument::int_(5)})},
        {"twoIntsStepCount", VurizLocalizationKey::phoneVurizCallLessonStepCount(2, 5),
         VurizLocalizationKey::formattedLocalizationKey("phone_vuriz_call_lesson_step_count",
                                                        {Argument::int_(2), Argument::int_(5)})},
        {"threeStrings", VurizLocalizationKey::goalTrackingPeriodDateRange("a", "b", "c"),
         VurizLocalizationKey::formattedLocalizationKey(
             "goal_tracking_period_date_range", {Argument::string("a"), Argument::string("b"), Argument::string("c")})},
        {"fourStrings", VurizLocalizationKey::onboardingPasswordHelperText("a", "b", "c", "d"),
         VurizLocalizationKey::formattedLocalizationKey(
             "onboarding_password_helper_text",
             {Argument::string("a"), Argument::string("b"), Argument::string("c"), Argument::string("d")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key, c.expected);
    }
    // Arguments are `int`, never `int64`: the same values as int64 give a different key.
    EXPECT_NE(VurizLocalizationKey::durationMinutes(5),
              VurizLocalizationKey::formattedLocalizationKey("duration_minutes", {Argument::int64(5)}));
}

}  // namespace
}  // namespace VurizLocalization
