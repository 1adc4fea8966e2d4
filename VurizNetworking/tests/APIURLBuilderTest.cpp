#include "VurizNetworking/APIURLBuilder.hpp"

#include <gtest/gtest.h>

namespace VurizNetworking {
namespace {

using E = APIEndpoint;
constexpr const char* kBase = "https://api.example";

std::string urlOf(const APIEndpoint& endpoint, APIVersion version = APIVersion::v1, std::string base = kBase) {
    return APIURLBuilder{std::move(base)}.url(endpoint, version).get();
}

TEST(APIURLBuilder, JoinsBaseVersionCategoryAndPath) {
    struct Case {
        const char* name;
        APIEndpoint endpoint;
        APIVersion version;
        const char* expected;
    };
    const Case cases[] = {
        {"emptyPathAddsNoSlash", E::computeABID(), APIVersion::v1, "https://api.example/v1/abid"},
        {"emptyPathAssessment", E::startAppAssessment(), APIVersion::v1,
         "https://api.example/v1/standalone-assessments"},
        {"emptyStreakImport", E::streakImport(std::nullopt), APIVersion::v1, "https://api.example/v1/streak-import"},
        {"surveyQuery", E::survey("lesson", "42"), APIVersion::v1,
         "https://api.example/v1/surveys?sourceType=lesson&sourceId=42"},
        {"lookupABID", E::lookupABID("x"), APIVersion::v1, "https://api.example/v1/abid/x"},
        {"appAssessment", E::appAssessment("a"), APIVersion::v2, "https://api.example/v2/standalone-assessments/a"},
        {"customToken", E::phoneVerifyCode(OtpVerifyTokenFormat::customToken), APIVersion::v4,
         "https://api.example/v4/auth/phone/verify-code?tokenFormat=custom_token"},
        {"authorizationCode", E::emailVerifyCode(OtpVerifyTokenFormat::authorizationCode), APIVersion::v1,
         "https://api.example/v1/auth/email/verify-code?tokenFormat=authorization_code"},
        {"spaceInValue", E::lesson("a b"), APIVersion::v1, "https://api.example/v1/util/lesson/a%20b"},
        {"queryValueEncoded", E::intercomMessengerToken("a b&c"), APIVersion::v9,
         "https://api.example/v9/intercom/messenger-token?intercomAppId=a%20b%26c"},
        {"chatEmptyThread", E::chat(ChatPath::thread("")), APIVersion::v1, "https://api.example/v1/users/chat/thread/"},
        {"tutorFavoritesList", E::tutorCommunityFavorites(TutorCommunityFavoritesPath::list), APIVersion::v1,
         "https://api.example/v1/users/ai-tutor/community-favorites"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(urlOf(c.endpoint, c.version), c.expected);
    }
}

TEST(APIURLBuilder, UsesTheBaseAsGiven) {
    EXPECT_EQ(urlOf(E::streak(), APIVersion::v1, "https://api.example/"), "https://api.example//v1/users/streak");
    EXPECT_EQ(urlOf(E::streak(), APIVersion::v1, ""), "v1/users/streak");
    // A base that does not parse still gives the joined text, without the query.
    EXPECT_EQ(urlOf(E::survey("a", "b"), APIVersion::v1, "not a url"), "not a url/v1/surveys");
}

TEST(APIURLBuilder, KnownDuplicateURLs) {
    EXPECT_EQ(urlOf(E::savedItemsList()), urlOf(E::savedItemCreate()));
    EXPECT_EQ(urlOf(E::savedItemsList()), "https://api.example/v1/users/saved-items");
    EXPECT_EQ(urlOf(E::preferredTranscriptionMode()) + "/x", urlOf(E::learningLanguageSettings("x")));
    EXPECT_EQ(urlOf(E::generateLessonInfo()), "https://api.example/v1/users/generate-lesson");
    EXPECT_EQ(urlOf(E::smartReview(SmartReviewPath::generateLessonInfo())),
              "https://api.example/v1/users/smart-review/generate-lesson");
}

// Values that try to leave their segment stay inside it; "." and ".." are refused.
TEST(APIURLBuilder, ValuesNeverLeaveTheirSegment) {
    struct Case {
        const char* name;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"slash", "a/b", "https://api.example/v1/users/course/a%2Fb/activity"},
        {"dotsInsideSlashes", "../user", "https://api.example/v1/users/course/..%2Fuser/activity"},
        {"query", "?x=1", "https://api.example/v1/users/course/%3Fx=1/activity"},
        {"fragment", "#f", "https://api.example/v1/users/course/%23f/activity"},
        {"percent", "%2F", "https://api.example/v1/users/course/%252F/activity"},
        {"semicolon", "a;b", "https://api.example/v1/users/course/a%3Bb/activity"},
        {"backslash", "a\\b", "https://api.example/v1/users/course/a%5Cb/activity"},
        {"nonAscii", "é", "https://api.example/v1/users/course/%C3%A9/activity"},
        {"threeDots", "...", "https://api.example/v1/users/course/.../activity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(urlOf(E::courseLessonActivity(c.value)), c.expected);
    }
    for (const char* value : {".", ".."}) {
        SCOPED_TRACE(value);
        const auto result = APIURLBuilder{kBase}.url(E::courseLessonActivity(value), APIVersion::v1);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(*result.asFailure(), APIURLError::invalidPathSegment(value));
        EXPECT_TRUE(APIURLBuilder{kBase}.url(E::chat(ChatPath::saveMessage("m", value)), APIVersion::v1).isFailure());
        EXPECT_TRUE(APIURLBuilder{kBase}.url(E::pronunciation(value), APIVersion::v1).isFailure());
    }
}

TEST(APIURLBuilder, EncodesOneSegment) {
    EXPECT_EQ(encodedPathSegment("").get(), "");
    EXPECT_EQ(encodedPathSegment("a b/c?d#e").get(), "a%20b%2Fc%3Fd%23e");
    EXPECT_EQ(encodedPathSegment("..").asFailure()->localizedDescription(),
              "The value \"..\" cannot be a path segment.");
}

}  // namespace
}  // namespace VurizNetworking
