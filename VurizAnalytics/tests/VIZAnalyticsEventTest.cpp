/*
 * Pins the catalogue of analytics events: its size, its order, the exact text of its names and how
 * case names derive from them. The tests walk the whole catalogue and compare tallies, so adding,
 * removing or renaming an event means updating the counts here as well. A table of chosen names
 * and near-misses then checks the conversion in both directions, and the last tests cover hashing
 * and a value beyond the end.
 */
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

using VurizAnalytics::VIZAnalyticsEvent;

namespace {

std::vector<std::string_view> names() {
    std::vector<std::string_view> all;
    for (const auto& entry : Foundation::allRawValueEntries<VIZAnalyticsEvent>()) all.push_back(entry.rawValue);
    return all;
}

bool hasBlank(std::string_view name) { return name.find(' ') != std::string_view::npos; }

// Needs a lower-case first letter and nothing but letters and digits, so a blank or an underscore
// rules a name out. The casts to unsigned char are required, since the character functions are
// undefined for negative values.
bool isLowerCamelCase(std::string_view name) {
    return !name.empty() && std::islower(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The case name an event name gives by the naming rule: a blank-free lowerCamelCase name is its own;
// otherwise each word keeps only its letters and digits, the first word lower-cased whole.
std::string ruleCaseName(std::string_view name) {
    if (isLowerCamelCase(name)) return std::string(name);
    std::string result;
    bool firstWord = true;
    // "AI Data Consent Accepted" gives "aiDataConsentAccepted": the first word is lowered whole,
    // later words keep their capitals. Characters that are neither letters nor digits vanish
    // without starting a new word, so "auth_methods_parity" gives "authmethodsparity" and differs
    // from its case name authMethodsParity.
    for (char c : name) {
        if (c == ' ') {
            firstWord = false;
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            result += firstWord ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
        }
    }
    return result;
}

}  // namespace

TEST(VIZAnalyticsEvent, CatalogueHoldsDistinctNamesAndCaseNamesInDeclaredOrder) {
    const auto entries = Foundation::allRawValueEntries<VIZAnalyticsEvent>();
    // Asserted rather than expected, because front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(entries.size(), 928u);
    std::unordered_set<std::string_view> seenNames;
    std::unordered_set<std::string> seenCases;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each value equals its position, so the values run from 0 to 927 without a gap. An event
        // inserted in the middle shifts the values after it.
        EXPECT_EQ(static_cast<std::size_t>(entries[i].value), i);
        EXPECT_TRUE(seenNames.insert(entries[i].rawValue).second) << entries[i].rawValue;
        EXPECT_TRUE(seenCases.insert(description(entries[i].value)).second) << description(entries[i].value);
    }
    EXPECT_EQ(entries.front().value, VIZAnalyticsEvent::recordingPermissionsDenied);
    EXPECT_EQ(entries.back().value, VIZAnalyticsEvent::aiDataConsentPromptShown);
}

TEST(VIZAnalyticsEvent, NamesFollowTheTwoStyles) {
    const auto all = names();
    const auto titled = std::count_if(all.begin(), all.end(), hasBlank);
    EXPECT_EQ(titled, 833);
    // 833 names with a blank and 95 without make up the 928; the 95 split further into 90 camel
    // case and 5 snake case names.
    EXPECT_EQ(all.size() - titled, 95u);

    std::vector<std::string_view> snakeCase;
    int camelCase = 0;
    for (auto name : all) {
        if (hasBlank(name)) {
            EXPECT_EQ(name.find("  "), std::string_view::npos) << name;
            EXPECT_FALSE(name.starts_with(' ') || name.ends_with(' ')) << name;
        } else if (isLowerCamelCase(name)) {
            ++camelCase;
        } else {
            snakeCase.push_back(name);
        }
    }
    EXPECT_EQ(camelCase, 90);  // 89 equal to their case names, and "notifAuthStatusUpdate"
    // Compared as a list, so the order in the catalogue counts too.
    EXPECT_EQ(snakeCase, (std::vector<std::string_view>{"auth_methods_parity", "auth_methods_fetch_error",
                                                        "auth_methods_error_shown", "auth_methods_retry_tapped",
                                                        "recaptcha_prewarm"}));
}

TEST(VIZAnalyticsEvent, LastWordsOfTitleCaseNames) {
    std::map<std::string, int> tally;
    for (auto name : names()) {
        // Takes what follows the last blank: "Error Displayed" counts under "Displayed". Case
        // matters, so a name ending in "CTA tapped" counts under "tapped" and not under "Tapped".
        if (hasBlank(name)) ++tally[std::string(name.substr(name.rfind(' ') + 1))];
    }
    const std::map<std::string, int> expected{{"Tapped", 408}, {"Viewed", 43},  {"Displayed", 39},
                                              {"Toggled", 29}, {"Started", 18}, {"Dismissed", 16},
                                              {"Loaded", 16},  {"Shown", 16},   {"Error", 14}};
    // Indexing adds a zero for a word that never occurred, so a missing word fails the comparison
    // instead of throwing. Words added this way are in the expected map and are skipped by the
    // next loop.
    for (const auto& [word, count] : expected) EXPECT_EQ(tally[word], count) << word;
    for (const auto& [word, count] : tally) {
        // 14 is the smallest expected count, so a word that grows to 14 or more has to be added to
        // the map above.
        if (!expected.contains(word)) { EXPECT_LT(count, 14) << word; }
    }
}

// Compares each case name with the one the rule gives. The two totals, 801 and 127, add up to the
// 928 events, so a renamed event usually moves one from one side to the other.
TEST(VIZAnalyticsEvent, CaseNamesFollowTheRuleBut127) {
    int following = 0;
    std::vector<std::string> exceptions;
    for (const auto& entry : Foundation::allRawValueEntries<VIZAnalyticsEvent>()) {
        const std::string caseName = description(entry.value);
        if (caseName == ruleCaseName(entry.rawValue)) {
            ++following;
        } else {
            exceptions.push_back(caseName);
        }
    }
    EXPECT_EQ(following, 801);
    EXPECT_EQ(exceptions.size(), 127u);
    // The exceptions are gathered in catalogue order, so this is the first case whose name departs
    // from the rule.
    EXPECT_EQ(exceptions.front(), "onboardingSignUpOptionsDisplayed");
}

// A text and the event it must convert to; the event is none for a text that must be refused.
struct NameCase {
    const char* name;
    std::string_view eventName;
    std::optional<VIZAnalyticsEvent> event;
};

// Names that must be sent exactly as written, the rule at work and the chosen exceptions, and
// near-misses that are no event.
const NameCase nameCases[] = {
    {"ErrorDisplayed", "Error Displayed", VIZAnalyticsEvent::errorDisplayed},
    {"ErrorDisplayedLowerCase", "error displayed", std::nullopt},
    {"LowerCaseWordKept", "Auto Streak Repair Modal CTA tapped", VIZAnalyticsEvent::autoRepairStreakModalCTATapped},
    {"LowerCaseWordCapitalised", "Auto Streak Repair Modal CTA Tapped", std::nullopt},
    {"PrimaryCTATapped", "Pre Lesson Context Screen Primary CTA tapped",
     VIZAnalyticsEvent::preLessonScreenPrimaryButtonTapped},
    {"SecondaryCTATapped", "Pre Lesson Context Screen Secondary CTA tapped",
     VIZAnalyticsEvent::preLessonScreenSecondaryButtonTapped},
    {"GoToLesson", "Smart Review Concept Go to Lesson Tapped", VIZAnalyticsEvent::smartReviewConceptGotoLessonTapped},
    {"ListenToWord", "PC Onboarding Listen to Word Tooltip", VIZAnalyticsEvent::pcOnboardingListenToWordTooltip},
    {"EndOfUnit", "End of Unit Celebration Screen CTA Tapped", VIZAnalyticsEvent::eolEndOfUnitCelebrationCTATapped},
    {"TermsOfService", "Terms of Service Tapped", VIZAnalyticsEvent::termsOfServiceTapped},
    {"Apostrophe", "Smart Review Don't Review Concept Tapped", VIZAnalyticsEvent::smartReviewConceptRemoveTapped},
    {"Hyphen", "Notification Opt-in Modal Displayed", VIZAnalyticsEvent::notificationOptInModalDisplayed},
    {"Abbreviation", "AI Data Consent Accepted", VIZAnalyticsEvent::aiDataConsentAccepted},
    {"LeadingDigitWord", "B2B Welcome Modal CTA Tapped", VIZAnalyticsEvent::b2bWelcomeModalCTATapped},
    {"RuleWithAbbreviations", "Onboarding App Language Primary CTA Tapped",
     VIZAnalyticsEvent::onboardingAppLanguagePrimaryCTATapped},
    {"ShortenedName", "notifAuthStatusUpdate", VIZAnalyticsEvent::notificationAuthorizationStatusUpdate},
    {"CaseNameIsNoName", "notificationAuthorizationStatusUpdate", std::nullopt},
    {"CamelCaseName", "lessonStarted", VIZAnalyticsEvent::lessonStarted},
    {"SnakeCaseName", "auth_methods_parity", VIZAnalyticsEvent::authMethodsParity},
    {"SnakeCaseCaseNameIsNoName", "authMethodsParity", std::nullopt},
    {"ChosenApart", "Widget Tapped", VIZAnalyticsEvent::streakWidgetTapped},
    {"ScreenshotCaptured", "Screenshot Captured", VIZAnalyticsEvent::screenshotCaptured},
    {"ChallengeTab", "Challenge Tab Nav Bar Tapped", VIZAnalyticsEvent::challengeNavigationBarTapped},
    {"TrailingBlank", "Error Displayed ", std::nullopt},
    {"Empty", "", std::nullopt},
};

TEST(VIZAnalyticsEvent, NamesConvertToCasesExactly) {
    for (const auto& c : nameCases) {
        SCOPED_TRACE(c.name);
        // The match is exact, with no trimming and no folding of case: "Error Displayed " with its
        // trailing blank and "error displayed" both give none. A case name is refused too when it
        // differs from the event name, as "authMethodsParity" is.
        EXPECT_EQ(Foundation::fromRawValue<VIZAnalyticsEvent>(c.eventName), c.event);
        // The way back exists only for rows with an event; reading an empty optional would be
        // undefined.
        if (c.event) { EXPECT_EQ(rawValue(*c.event), c.eventName); }
    }
}

TEST(VIZAnalyticsEvent, EveryCaseRoundTripsAndIsNeverSampledOut) {
    // Goes through the whole catalogue, so a new event is covered here without a row of its own.
    for (const auto& entry : Foundation::allRawValueEntries<VIZAnalyticsEvent>()) {
        EXPECT_EQ(rawValue(entry.value), entry.rawValue);
        EXPECT_EQ(Foundation::fromRawValue<VIZAnalyticsEvent>(rawValue(entry.value)), entry.value) << entry.rawValue;
        // A rate other than 1.0 for even one event fails here.
        EXPECT_EQ(sampleRate(entry.value), 1.0);
    }
}

TEST(VIZAnalyticsEvent, HashesItsEventName) {
    // The hash must be that of the event's text, not of its number.
    EXPECT_EQ(std::hash<VIZAnalyticsEvent>{}(VIZAnalyticsEvent::errorDisplayed),
              std::hash<std::string_view>{}("Error Displayed"));
    // The same case given twice leaves one element, so hash and equality work together in a set.
    std::unordered_set<VIZAnalyticsEvent> events{VIZAnalyticsEvent::signedIn, VIZAnalyticsEvent::signedIn};
    EXPECT_EQ(events.size(), 1u);
}

TEST(VIZAnalyticsEvent, ValueOutsideTheCatalogueHasNoName) {
    // One past the last value, 927, which holds only while the values stay gap-free from 0. Both
    // lookups must answer such a value with an empty text.
    const auto outside = static_cast<VIZAnalyticsEvent>(928);
    EXPECT_EQ(rawValue(outside), "");
    EXPECT_EQ(description(outside), "");
    EXPECT_EQ(description(VIZAnalyticsEvent::errorDisplayed), "errorDisplayed");
}
