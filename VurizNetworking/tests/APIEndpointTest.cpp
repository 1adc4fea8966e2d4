/*
 * Checks what an endpoint contributes to a request: its relative path, category, query items, case
 * name and equality. valuedCases() lists the endpoints that carry a value or a choice, and both
 * the path test and the count test walk that one list, so a row added there is seen by both.
 * Endpoints without values come from plainEndpointTable(): the count test goes through all of
 * their names, while another test checks the paths of a few. The last tests go one level down, to
 * the raw values and the nested path types. No state is shared between the tests.
 */
#include "VurizNetworking/APIEndpoint.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "VurizNetworking/APIURLBuilder.hpp"

namespace VurizNetworking {
namespace {

using E = APIEndpoint;
// Only letters, so percent-escaping leaves it as it is and the same text can be expected in the
// relative path and in the full URL. It must not contain "{}", or fill() would find a new
// placeholder after each replacement and never end.
constexpr const char* kValue = "val";

// One row of the table of endpoints with values: the endpoint made with the value "val" wherever
// it takes text, its relative path with "{}" where the value goes, and its category.
struct ValuedCase {
    // A label for the failure trace, not the case name: the rows "chatThread" and "chatHistory"
    // are both made by E::chat. The count test therefore asks the endpoint for its caseName() and
    // does not use this field.
    std::string name;
    APIEndpoint endpoint;
    // Empty where the endpoint adds nothing after its category, as for survey, whose two values go
    // into the query instead.
    std::string pathTemplate;
    APICategory category;
};

// Replaces the placeholders from left to right until none is left: "chat/save-message/{}/item/{}"
// becomes "chat/save-message/val/item/{}" and then "chat/save-message/val/item/val". Text without
// a placeholder, the empty string included, comes back unchanged. The parameter is a copy, so the
// template in the row stays as it was.
std::string fill(std::string text) {
    for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}")) text.replace(at, 2, kValue);
    return text;
}

// Builds a new list on each call. An endpoint with a nested path or a flag has a row for each
// choice listed, so there are more rows than cases. A new case with values needs a row here, or
// the count of distinct names in the count test falls short.
std::vector<ValuedCase> valuedCases() {
    using C = APICategory;
    // Optional text is tried in three forms, which give three paths: a value gives
    // "chat/thread/val", std::nullopt gives "chat/thread", and an empty string keeps the slash,
    // "chat/thread/". The category can depend on the value too: languages(true) is under users and
    // languages(false) under util, with the same path. Similar names don't imply the same category
    // either, since lessonInfo is under users but lesson is under util.
    return {
        {"lookupABID", E::lookupABID(kValue), "{}", C::abid},
        {"appAssessment", E::appAssessment(kValue), "{}", C::standaloneAssessments},
        {"resetAppAssessmentFailedTasks", E::resetAppAssessmentFailedTasks(kValue), "{}/reset-failed-tasks",
         C::standaloneAssessments},
        {"requestAppAssessmentReportReadyNotification", E::requestAppAssessmentReportReadyNotification(kValue),
         "{}/request-report-ready-notification", C::standaloneAssessments},
        {"appAssessmentReportStatus", E::appAssessmentReportStatus(kValue), "reports/{}/status",
         C::standaloneAssessments},
        {"appAssessmentReport", E::appAssessmentReport(kValue), "reports/{}", C::standaloneAssessments},
        {"appAssessmentReportExplanation", E::appAssessmentReportExplanation(kValue), "reports/{}/explanation",
         C::standaloneAssessments},
        {"chatThread", E::chat(ChatPath::thread(kValue)), "chat/thread/{}", C::users},
        {"chatThreadWithoutId", E::chat(ChatPath::thread(std::nullopt)), "chat/thread", C::users},
        {"chatThreadEmptyId", E::chat(ChatPath::thread("")), "chat/thread/", C::users},
        {"chatAgentTurn", E::chat(ChatPath::agentTurn(kValue)), "chat/agent-turn/{}", C::users},
        {"chatUserTurn", E::chat(ChatPath::userTurn(std::nullopt)), "chat/user-turn", C::users},
        {"chatViewed", E::chat(ChatPath::viewed(kValue)), "chat/viewed/{}", C::users},
        {"chatSaveMessage", E::chat(ChatPath::saveMessage(kValue, kValue)), "chat/save-message/{}/item/{}", C::users},
        {"chatSuggestedResponses", E::chat(ChatPath::suggestedResponses(kValue)), "chat/suggested-responses/{}",
         C::users},
        {"chatHistory", E::chat(ChatPath::history()), "chat/history", C::users},
        {"chatThreads", E::chat(ChatPath::threads()), "chat/threads", C::users},
        {"chatSuggestedActions", E::chat(ChatPath::suggestedActions()), "chat/suggested-actions", C::users},
        {"chatUnread", E::chat(ChatPath::unread()), "chat/unread", C::users},
        {"chatSavedMessages", E::chat(ChatPath::savedMessages()), "chat/saved-messages", C::users},
        {"chatDynamicPlaceholders", E::chat(ChatPath::dynamicPlaceholders()), "chat/entry-point-placeholders",
         C::users},
        {"chatPersonalizedLessons", E::chat(ChatPath::personalizedLessons()), "chat/personalized-lessons", C::users},
        {"chatExpression", E::chat(ChatPath::expression()), "chat/dictionary/expression", C::users},
        {"chatDictionaryTurn", E::chat(ChatPath::dictionaryTurn()), "chat/dictionary/turn", C::users},
        {"course", E::course(kValue), "course/{}", C::users},
        {"summary", E::summary(kValue), "summary/{}", C::users},
        {"coursePersonalizedLessons", E::coursePersonalizedLessons(kValue), "course/{}/personalized-lessons-info",
         C::users},
        {"nextLevelPart", E::nextLevelPart(kValue), "next-level-part/{}", C::users},
        {"showUnitRefresher", E::showUnitRefresher(kValue), "course/{}/show-unit-refresher", C::users},
        {"unitRefresher", E::unitRefresher(kValue), "course/{}/unit-refresher", C::users},
        {"courseSideQuests", E::courseSideQuests(kValue), "course/{}/side-quests", C::users},
        {"courseLessonActivity", E::courseLessonActivity(kValue), "course/{}/activity", C::users},
        {"intercomMessengerToken", E::intercomMessengerToken(kValue), "messenger-token", C::intercom},
        {"lessonInfo", E::lessonInfo(kValue), "lesson-info/{}", C::users},
        {"lesson", E::lesson(kValue), "lesson/{}", C::util},
        {"lessonActivity", E::lessonActivity(kValue), "lesson-activity/{}", C::users},
        {"savedLessonProgress", E::savedLessonProgress(kValue), "lesson-progress/{}", C::users},
        {"preLessonFlow", E::preLessonFlow(kValue), "pre-lesson-flow/{}", C::users},
        {"personalizedLessonInfo", E::personalizedLessonInfo(kValue), "personalized-lesson-info/{}", C::users},
        {"lessonLines", E::lessonLines(kValue), "lesson-lines/{}", C::users},
        {"settingsLeagues", E::settings(SettingsPath::leagues), "settings/leagues", C::users},
        {"settingsBeta", E::settings(SettingsPath::beta), "settings/beta-features", C::users},
        {"settingsArticleLesson", E::settings(SettingsPath::articleLesson), "settings/articleLesson", C::users},
        {"deleteMistake", E::deleteMistake(kValue), "mistakes/{}", C::users},
        {"deleteInterest", E::deleteInterest(kValue), "interests/{}", C::users},
        {"notificationSettings", E::notificationSettings(false), "settings/notifications", C::users},
        {"notificationSettingsAll", E::notificationSettings(true), "settings/notifications/all", C::users},
        {"onboardingAgentTurn", E::onboarding(OnboardingPath::agentTurn), "onboarding/agent-turn", C::util},
        {"onboardingFallbackQuestions", E::onboarding(OnboardingPath::fallbackQuestions),
         "onboarding/fallback-questions", C::util},
        {"onboardingCurriculum", E::onboarding(OnboardingPath::curriculum), "onboarding/curriculum", C::util},
        {"onboardingSummary", E::onboarding(OnboardingPath::summary), "onboarding/summary", C::users},
        {"onboardingStorybook", E::onboarding(OnboardingPath::storybook), "onboarding/storybook", C::util},
        {"pronunciation", E::pronunciation(kValue), "pronunciation/{}", C::users},
        {"pronunciationWithoutWord", E::pronunciation(std::nullopt), "pronunciation", C::users},
        {"pronunciationEmptyWord", E::pronunciation(""), "pronunciation/", C::users},
        {"smartReviewGenerateLesson", E::smartReview(SmartReviewPath::generateLesson(kValue)),
         "smart-review/generate-lesson/{}", C::users},
        {"smartReviewOverview", E::smartReview(SmartReviewPath::overview()), "smart-review/overview", C::users},
        {"smartReviewLauncher", E::smartReview(SmartReviewPath::launcher()), "smart-review/launcher", C::users},
        {"smartReviewConcepts", E::smartReview(SmartReviewPath::concepts()), "smart-review/concepts", C::users},
        {"smartReviewGenerate", E::smartReview(SmartReviewPath::generate()), "smart-review/generate", C::users},
        {"smartReviewGenerateLessonInfo", E::smartReview(SmartReviewPath::generateLessonInfo()),
         "smart-review/generate-lesson", C::users},
        {"smartReviewProgress", E::smartReview(SmartReviewPath::progress()), "smart-review/progress", C::users},
        {"smartReviewUpdate", E::smartReview(SmartReviewPath::update()), "smart-review/update", C::users},
        {"smartReviewEarnedConcepts", E::smartReview(SmartReviewPath::earnedConcepts()), "smart-review/earned-concepts",
         C::users},
        {"phoneVurizSessionEnd", E::phoneVurizSessionEnd(kValue), "sessions/{}/end", C::phoneVuriz},
        {"phoneVurizActivitySummary", E::phoneVurizActivitySummary(kValue), "activities/{}/summary", C::phoneVuriz},
        {"phoneVurizSurvey", E::phoneVurizSurvey(kValue), "sessions/{}/survey", C::phoneVuriz},
        {"phoneVurizSurveyResult", E::phoneVurizSurveyResult(kValue), "sessions/{}/survey-result", C::phoneVuriz},
        {"survey", E::survey(kValue, kValue), "", C::surveys},
        {"betaLessonFeedback", E::betaLessonFeedback(kValue), "beta-lesson-feedback/{}", C::surveys},
        {"saveWord", E::saveWord(kValue), "save-word/{}", C::users},
        {"savedItemDelete", E::savedItemDelete(kValue), "saved-items/{}", C::users},
        {"streakDebugPreset", E::streakDebugPreset(kValue), "streak/debug-state/presets/{}", C::users},
        {"streakCountdownCardToken", E::streakCountdownCardToken(kValue), "streak-countdown/cards/{}/token", C::users},
        {"streakImportWithoutPath", E::streakImport(std::nullopt), "", C::streakImport},
        {"streakImportExtractions", E::streakImport(StreakImportPath::extractions), "extractions", C::streakImport},
        {"streakImportConfirm", E::streakImport(StreakImportPath::confirm), "confirm", C::streakImport},
        {"freeTalkCatalogCategoryPage", E::freeTalk(FreeTalkPath::catalogCategoryPage(kValue)), "free-talk/home/{}",
         C::users},
        {"freeTalkCatalogHome", E::freeTalk(FreeTalkPath::catalogHome()), "free-talk/home", C::users},
        {"freeTalkLessonFavorite", E::freeTalk(FreeTalkPath::lessonFavorite()), "free-talk/lesson/favorite", C::users},
        {"freeTalkFavorites", E::freeTalk(FreeTalkPath::favorites()), "free-talk/favorites", C::users},
        {"tutorLesson", E::tutor(TutorPath::lesson(kValue)), "ai-tutor/lesson/{}", C::users},
        {"tutorHome", E::tutor(TutorPath::home()), "ai-tutor/home", C::users},
        {"tutorQuota", E::tutor(TutorPath::quota()), "ai-tutor/quota", C::users},
        {"tutorAnnotate", E::tutor(TutorPath::annotate(AnnotateAction::explain)), "ai-tutor/annotate/explain",
         C::users},
        {"tutorAssessment", E::tutor(TutorPath::assessment()), "ai-tutor/assessment", C::users},
        {"tutorGenerateImages", E::tutor(TutorPath::generateImages()), "ai-tutor/generate-images", C::users},
        {"tutorHistory", E::tutor(TutorPath::history()), "ai-tutor/history", C::users},
        {"tutorCommunityFavoritesList", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::list),
         "ai-tutor/community-favorites", C::users},
        {"tutorCommunityFavoritesSubmit", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::submit),
         "ai-tutor/community-favorites/submit", C::users},
        {"tutorCommunityFavoritesLike", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::like),
         "ai-tutor/community-favorites/like", C::users},
        {"tutorCommunityFavoritesReport", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::report),
         "ai-tutor/community-favorites/report", C::users},
        {"tutorCommunityFavoritesSuggest", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::suggest),
         "ai-tutor/community-favorites/suggest", C::users},
        {"tutorCommunityFavoritesDefaultLesson", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::defaultLesson),
         "ai-tutor/community-favorites/default-lesson", C::users},
        {"tutorCommunityFavoritesItem", E::tutorCommunityFavoritesItem(kValue), "ai-tutor/community-favorite/{}",
         C::users},
        {"learningLanguageSettings", E::learningLanguageSettings(kValue), "settings/learningLanguage/{}", C::users},
        {"languagesSignedIn", E::languages(true), "languages", C::users},
        {"languagesSignedOut", E::languages(false), "languages", C::util},
        {"learningLanguagesSignedIn", E::learningLanguages(true), "learning-languages", C::users},
        {"learningLanguagesSignedOut", E::learningLanguages(false), "learning-languages", C::util},
        {"deleteUnitPersonalization", E::deleteUnitPersonalization(kValue), "unit-personalization/{}", C::users},
        {"deleteDayPersonalization", E::deleteDayPersonalization(kValue), "day-personalization/{}", C::users},
        {"b2bAccessInvitationAcknowledge", E::b2bAccessInvitationAcknowledge(kValue),
         "access-invitations/{}/acknowledge", C::partners},
        {"phoneVerifyCode", E::phoneVerifyCode(OtpVerifyTokenFormat::customToken), "phone/verify-code", C::auth},
        {"emailVerifyCode", E::emailVerifyCode(OtpVerifyTokenFormat::authorizationCode), "email/verify-code", C::auth},
        {"customUnitApprove", E::customUnitApprove(kValue), "custom-unit/approve/{}", C::users},
        {"customUnitRetryLesson", E::customUnitRetryLesson(kValue), "custom-unit/lesson/{}/retry", C::users},
        {"customUnitRegenerateAnchorPhrase", E::customUnitRegenerateAnchorPhrase(kValue),
         "custom-unit/plan/{}/regenerate-key-pattern", C::users},
        {"customUnitPlan", E::customUnitPlan(kValue), "custom-unit/plan/{}", C::users},
        {"customUnitStatus", E::customUnitStatus(kValue), "custom-unit/status/{}", C::users},
        {"customUnitDiscardActivity", E::customUnitDiscardActivity(kValue), "custom-unit/activity/{}", C::users},
        {"customCourse", E::customCourse(kValue), "custom-unit/course/{}", C::users},
        {"showCustomUnitAppOpenModal", E::showCustomUnitAppOpenModal(kValue), "custom-unit/show-app-open-modal",
         C::users},
    };
}

// Every row of the table: the path and category, and a value holding "/" kept in one URL segment.
TEST(APIEndpoint, ValuedEndpointsHaveTheirPathsAndCategories) {
    // The list is a temporary, but the range-based loop keeps it alive until the last pass, so c
    // may be a reference into it.
    for (const ValuedCase& c : valuedCases()) {
        SCOPED_TRACE(c.name);
        // The relative path has no leading slash and no query. Values that belong in the query
        // must not show up here: intercomMessengerToken is made with "val" and still has the path
        // "messenger-token".
        EXPECT_EQ(c.endpoint.path(), fill(c.pathTemplate));
        EXPECT_EQ(c.endpoint.category(), c.category);

        // The version passed here only has to agree with the "v3" in the prefix below. An endpoint
        // holds no version of its own, so the builder takes it as a separate argument.
        const auto url = APIURLBuilder{"https://api.example"}.url(c.endpoint, APIVersion::v3).get();
        std::string prefix = "https://api.example/v3/" + std::string(Foundation::rawValue(c.category));
        // An empty path adds no slash, so the prefix for survey or streakImport(std::nullopt) ends
        // with the category itself.
        if (!c.pathTemplate.empty()) prefix += "/" + fill(c.pathTemplate);
        // Compares only the start, because a query may follow the path, as it does for survey and
        // phoneVerifyCode. If the URL is shorter than the prefix, substr returns what there is and
        // the comparison fails without throwing.
        EXPECT_EQ(url.substr(0, prefix.size()), prefix);
    }
}

// Pins the size of each catalogue, so that adding or dropping a case fails here until the numbers
// are changed on purpose. It then checks that a case name stands for one case only: 142 plain
// names and 62 names with values, with no overlap, make 204 different names.
TEST(APIEndpoint, CataloguesHaveTheirCounts) {
    EXPECT_EQ(plainEndpointCount, 142u);
    EXPECT_EQ(plainEndpointTable().size(), 142u);
    // The declared number of cases with values. The set built from valuedCases() below must reach
    // the same number, which ties the constant to the rows of the table.
    EXPECT_EQ(APIEndpoint::valuedCaseCount, 62u);
    EXPECT_EQ(Foundation::allRawValueEntries<APICategory>().size(), 13u);
    EXPECT_EQ(Foundation::allRawValueEntries<APIVersion>().size(), 8u);

    // Every case with values appears in the table above.
    std::set<std::string_view> valuedNames;
    // Rows of the same case fall together in the set, so all the E::chat rows count once. The set
    // holds views and the list is destroyed when this loop ends, so caseName() has to refer to
    // text that is not stored inside the endpoint.
    for (const auto& c : valuedCases()) valuedNames.insert(c.endpoint.caseName());
    EXPECT_EQ(valuedNames.size(), 62u);

    std::set<std::string_view> plainNames;
    for (const auto& row : plainEndpointTable()) {
        plainNames.insert(row.caseName);
        // Wraps the plain endpoint in an APIEndpoint and asks for its name again, so the name in
        // the table and the one the wrapper reports can't drift apart.
        EXPECT_EQ(APIEndpoint(row.endpoint).caseName(), row.caseName);
        EXPECT_FALSE(valuedNames.count(row.caseName)) << row.caseName;
    }
    // The table has 142 rows, so 142 distinct names mean that no name occurs twice.
    EXPECT_EQ(plainNames.size(), 142u);
}

// Checks a few endpoints without values against paths written out by hand, so an error in the
// table is not simply compared with itself.
TEST(APIEndpoint, PlainEndpointsTakeTheirRowOfTheTable) {
    struct Row {
        const char* name;
        APIEndpoint endpoint;
        const char* path;
        APICategory category;
    };
    // The rows reach categories that the table of valued cases doesn't have, such as counters and
    // liveLessons. The enumerator public_ ends in an underscore because public is a C++ keyword;
    // its raw value is plain "public". The first two rows have an empty path and differ in
    // category.
    const Row rows[] = {
        {"computeABID", E::computeABID(), "", APICategory::abid},
        {"startAppAssessment", E::startAppAssessment(), "", APICategory::standaloneAssessments},
        {"courseProgressCursor", E::courseProgressCursor(), "learning-path/progress-cursor", APICategory::users},
        {"xpGain", E::xpGain(), "permanent/xp", APICategory::counters},
        {"fallbackImage", E::fallbackImage(), "fallback-image", APICategory::public_},
        {"liveLessonSession", E::liveLessonSession(), "session", APICategory::liveLessons},
        {"customUnitFeedback", E::customUnitFeedback(), "custom-unit/feedback", APICategory::users},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.endpoint.path(), row.path);
        EXPECT_EQ(row.endpoint.category(), row.category);
        // With no values to carry, these endpoints have nothing to put into a query.
        EXPECT_TRUE(row.endpoint.queryItems().empty());
    }
}

// Equality takes in both the case and what it holds: course("a") differs from course("b") by its
// value and from summary("a") by its case, although the text is the same.
TEST(APIEndpoint, ComparesByCaseAndValues) {
    EXPECT_EQ(E::course("a"), E::course("a"));
    EXPECT_NE(E::course("a"), E::course("b"));
    EXPECT_NE(E::course("a"), E::summary("a"));
    EXPECT_EQ(E::streak(), E::streak());
    EXPECT_NE(E::streak(), E::tabs());
    EXPECT_EQ(E::chat(ChatPath::thread(std::nullopt)), E::chat(ChatPath::thread(std::nullopt)));
    // Absent and empty ids have to stay distinct, because they lead to different paths,
    // "chat/thread" and "chat/thread/".
    EXPECT_NE(E::chat(ChatPath::thread(std::nullopt)), E::chat(ChatPath::thread("")));
}

// Compares whole vectors, so the order of the items counts as well as their names and values. The
// expected lists stand in parentheses because the preprocessor would otherwise take the commas
// inside the braces as separators between macro arguments.
TEST(APIEndpoint, QueryItemsInOrder) {
    using Items = std::vector<Foundation::URLQueryItem>;
    // Two different values show which one lands under which name. The table of valued cases passes
    // "val" for both, so a swap would go unnoticed there.
    EXPECT_EQ(E::survey("lesson", "42").queryItems(), (Items{{"sourceType", "lesson"}, {"sourceId", "42"}}));
    EXPECT_EQ(E::intercomMessengerToken("app").queryItems(), (Items{{"intercomAppId", "app"}}));
    // The query carries the raw value "custom_token", not the enumerator name customToken.
    EXPECT_EQ(E::phoneVerifyCode(OtpVerifyTokenFormat::customToken).queryItems(),
              (Items{{"tokenFormat", "custom_token"}}));
    EXPECT_EQ(E::emailVerifyCode(OtpVerifyTokenFormat::authorizationCode).queryItems(),
              (Items{{"tokenFormat", "authorization_code"}}));
    EXPECT_EQ(E::showCustomUnitAppOpenModal("p").queryItems(), (Items{{"languagePairId", "p"}}));
    // A value that goes into the path is not repeated in the query.
    EXPECT_TRUE(E::course("x").queryItems().empty());
}

// Raw values are looked up by exact text. Different letter case, as in "Users" or "Explain", and
// an enumerator name in place of its raw value, as in "customToken", both give std::nullopt.
TEST(APIEndpoint, RawValuesMatchExactly) {
    EXPECT_EQ(Foundation::fromRawValue<APICategory>("phone-vuriz"), APICategory::phoneVuriz);
    EXPECT_EQ(Foundation::fromRawValue<APICategory>("public"), APICategory::public_);
    EXPECT_EQ(Foundation::fromRawValue<APICategory>("Users"), std::nullopt);
    EXPECT_EQ(Foundation::fromRawValue<APIVersion>("v9"), APIVersion::v9);
    // The versions have a gap: "v9" is one and "v7" is not, so a version can't be worked out by
    // counting.
    EXPECT_EQ(Foundation::fromRawValue<APIVersion>("v7"), std::nullopt);
    EXPECT_EQ(Foundation::fromRawValue<OtpVerifyTokenFormat>("custom_token"), OtpVerifyTokenFormat::customToken);
    EXPECT_EQ(Foundation::fromRawValue<OtpVerifyTokenFormat>("customToken"), std::nullopt);
    EXPECT_EQ(Foundation::fromRawValue<TutorCommunityFavoritesPath>("default-lesson"),
              TutorCommunityFavoritesPath::defaultLesson);
    EXPECT_EQ(Foundation::rawValue(FallbackImageType::aiLessonBackground), "ai-lesson-background");
    EXPECT_EQ(Foundation::fromRawValue<AnnotateAction>("Explain"), std::nullopt);
}

// Checks the part that a nested path adds after its parent's own segment: "lesson/7" here becomes
// "ai-tutor/lesson/7" in the endpoint's path.
TEST(APIEndpoint, NestedPathsGiveTheirComponents) {
    // The message comes first and the item second. Distinct letters make the order visible, which
    // the table can't do with "val" in both places.
    EXPECT_EQ(ChatPath::saveMessage("m", "i").pathComponent(), "save-message/m/item/i");
    EXPECT_EQ(TutorPath::annotate(AnnotateAction::explain).pathComponent(), "annotate/explain");
    EXPECT_EQ(TutorPath::lesson("7").pathComponent(), "lesson/7");
    EXPECT_EQ(TutorPath::home().category(), APICategory::users);
    EXPECT_EQ(FreeTalkPath::catalogCategoryPage("c").pathComponent(), "home/c");
    // Shares its segment with generateLesson(value) but has no id after it, so "generate-lesson"
    // and "generate-lesson/val" are two different paths.
    EXPECT_EQ(SmartReviewPath::generateLessonInfo().pathComponent(), "generate-lesson");
    // These three path types are passed to a free function, whereas the ones above, which can hold
    // text, have pathComponent() as a member. The segment may differ from the enumerator's name,
    // as beta gives "beta-features".
    EXPECT_EQ(pathComponent(OnboardingPath::fallbackQuestions), "fallback-questions");
    EXPECT_EQ(pathComponent(SettingsPath::beta), "beta-features");
    EXPECT_EQ(pathComponent(StreakImportPath::extractions), "extractions");
}

}  // namespace
}  // namespace VurizNetworking
