#include "VurizNetworking/APIPaths.hpp"

#include <atomic>

#include <gtest/gtest.h>

namespace VurizNetworking {
namespace {

using VurizEnvironment::Environment;
using VurizEnvironment::Market;

// A build context the test controls; counts how often the environment is read.
struct Build {
    Environment environment = Environment::production;
    Market market = Market::global;
    bool debug = false;
    std::atomic<int> environmentReads{0};

    APIPaths::BuildContext context() {
        return {[this] {
                    ++environmentReads;
                    return environment;
                },
                [this] { return market; }, [this] { return debug; }};
    }
};

APIPaths::Override none() {
    return [] { return std::optional<std::string>(); };
}
APIPaths::Override fixed(std::string text) {
    return [text] { return std::optional<std::string>(text); };
}

TEST(APIPaths, BaseTable) {
    struct Row {
        Environment environment;
        Market market;
        const char* api;
        const char* web;
    };
    const Row rows[] = {
        {Environment::dev, Market::global, "https://api.dev.vuriz.com", "https://embed.dev.vuriz.com"},
        {Environment::dev, Market::china, "https://api.dev.vuriz.cn", "https://embed.dev.vuriz.cn"},
        {Environment::staging, Market::global, "https://api.staging.vuriz.com", "https://embed.staging.vuriz.com"},
        {Environment::staging, Market::china, "https://api.staging.vuriz.cn", "https://embed.staging.vuriz.cn"},
        {Environment::production, Market::global, "https://api.vuriz.com", "https://embed.vuriz.com"},
        {Environment::production, Market::china, "https://api.vuriz.cn", "https://embed.vuriz.cn"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.api);
        EXPECT_EQ(APIPaths::apiBaseURL(row.market, row.environment), row.api);
        EXPECT_EQ(APIPaths::webBaseURL(row.market, row.environment), row.web);
        Build build{.environment = row.environment, .market = row.market};
        const APIPaths paths(none(), none(), build.context());
        EXPECT_EQ(paths.apiBaseURL(), row.api);
        EXPECT_EQ(paths.webBaseURL(), row.web);
    }
}

TEST(APIPaths, ReadsTheBuildAtEveryCall) {
    Build build;
    const APIPaths paths(none(), none(), build.context());
    EXPECT_EQ(paths.apiBaseURL(), "https://api.vuriz.com");
    build.market = Market::china;
    build.environment = Environment::staging;
    EXPECT_EQ(paths.apiBaseURL(), "https://api.staging.vuriz.cn");
    EXPECT_EQ(build.environmentReads.load(), 2);
}

TEST(APIPaths, HonoursOverridesOnlyInDebugBuildsAndOnlyForHTTPS) {
    struct Case {
        const char* name;
        bool debug;
        const char* override;
        const char* expectedAPI;
    };
    const Case cases[] = {
        {"debugHTTPS", true, "https://api.tester.example", "https://api.tester.example"},
        {"debugHTTPSWithPort", true, "https://127.0.0.1:8443/base", "https://127.0.0.1:8443/base"},
        {"debugUpperCaseScheme", true, "HTTPS://api.tester.example", "HTTPS://api.tester.example"},
        {"releaseHTTPS", false, "https://api.tester.example", "https://api.vuriz.com"},
        {"debugHTTP", true, "http://api.tester.example", "https://api.vuriz.com"},
        {"debugEmpty", true, "", "https://api.vuriz.com"},
        {"debugNoHost", true, "https:///path", "https://api.vuriz.com"},
        {"debugCredentials", true, "https://user:secret@api.tester.example", "https://api.vuriz.com"},
        {"debugQuery", true, "https://api.tester.example?x=1", "https://api.vuriz.com"},
        {"debugFragment", true, "https://api.tester.example#f", "https://api.vuriz.com"},
        {"debugNotAURL", true, "https://api tester", "https://api.vuriz.com"},
        {"debugFileURL", true, "file:///etc", "https://api.vuriz.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build build{.debug = c.debug};
        const APIPaths paths(fixed(c.override), fixed(c.override), build.context());
        EXPECT_EQ(paths.apiBaseURL(), c.expectedAPI);
        const std::string expectedWeb =
            std::string(c.expectedAPI) == "https://api.vuriz.com" ? "https://embed.vuriz.com" : c.expectedAPI;
        EXPECT_EQ(paths.webBaseURL(), expectedWeb);
    }
}

TEST(APIPaths, EndpointFallbackImageAndWebSocketURLs) {
    Build build{.debug = true};
    const APIPaths paths(fixed("https://api.tester.example"), none(), build.context());
    EXPECT_EQ(paths.url(APIEndpoint::lookupABID("x"), APIVersion::v1).get(), "https://api.tester.example/v1/abid/x");
    EXPECT_EQ(paths.fallbackImageURL("a b&c", APIVersion::v2),
              "https://api.tester.example/v2/public/fallback-image?type=ai-lesson-background&seed=a%20b%26c");
    EXPECT_EQ(paths.webSocketURL().get().absoluteString(), "https://api.tester.example/v2/ws");

    const APIPaths plain(none(), none(), build.context());
    EXPECT_EQ(plain.webSocketURL().get().absoluteString(), "https://api.vuriz.com/v2/ws");
}

TEST(APIPaths, WebPages) {
    Build build;
    const APIPaths paths(none(), none(), build.context());
    const std::string base = "https://embed.vuriz.com";
    EXPECT_EQ(paths.tutorLessonURL("42").get(), base + "/ai-tutor/lesson/42");
    EXPECT_EQ(paths.tutorLessonURLSkippingPreLessonScreen("42", false).get(),
              base + "/ai-tutor/lesson/42?skipPreLessonScreen=false");
    EXPECT_EQ(paths.tutorLessonURLSkippingPreLessonScreen("42", true).get(),
              base + "/ai-tutor/lesson/42?skipPreLessonScreen=true");
    EXPECT_EQ(paths.tutorLessonURLWithCommunityFavorite("42", std::nullopt).get(), base + "/ai-tutor/lesson/42");
    EXPECT_EQ(paths.tutorLessonURLWithCommunityFavorite("42", "f 1").get(),
              base + "/ai-tutor/lesson/42?communityFavoriteId=f%201");
    EXPECT_EQ(paths.tutorHistoryURL(std::nullopt).get(), base + "/ai-tutor/history");
    EXPECT_EQ(paths.tutorHistoryURL("h").get(), base + "/ai-tutor/history/h");
    EXPECT_EQ(paths.tutorSummaryURL("s", false, false).get(), base + "/ai-tutor/summary/s");
    EXPECT_EQ(paths.tutorSummaryURL("s", true, true).get(),
              base + "/ai-tutor/summary/s?eolFlow=true&hideUserStreak=true");
    EXPECT_EQ(paths.tutorSummaryURL("s", false, true).get(), base + "/ai-tutor/summary/s?hideUserStreak=true");
    EXPECT_EQ(paths.tutorReviewURL("r", true).get(), base + "/ai-tutor/review/r?eolFlow=true");
    EXPECT_EQ(paths.tutorReviewURL("r", false).get(), base + "/ai-tutor/review/r");
    EXPECT_EQ(paths.jumpInLessonURL("j").get(), base + "/jump-in/lesson/j");
    EXPECT_EQ(paths.jumpInLessonURL("").get(), base + "/jump-in/lesson/");
    EXPECT_EQ(paths.jumpInLessonGroupURL("g", true).get(), base + "/jump-in/lesson-group/g?eolFlow=true");
    EXPECT_EQ(paths.wrappedURL(), base + "/wrapped");
}

// Ids that try to leave their segment stay inside it; "." and ".." are refused.
TEST(APIPaths, IdsStayOneSegment) {
    Build build;
    const APIPaths paths(none(), none(), build.context());
    const std::string base = "https://embed.vuriz.com/ai-tutor/lesson/";
    const std::pair<const char*, const char*> cases[] = {
        {"a/b", "a%2Fb"}, {"?x=1", "%3Fx=1"}, {"#f", "%23f"}, {"../admin", "..%2Fadmin"}, {"a b", "a%20b"},
    };
    for (const auto& [id, encoded] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(paths.tutorLessonURL(id).get(), base + encoded);
        EXPECT_EQ(paths.tutorReviewURL(id, true).get(),
                  "https://embed.vuriz.com/ai-tutor/review/" + std::string(encoded) + "?eolFlow=true");
    }
    for (const char* id : {".", ".."}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(*paths.tutorLessonURL(id).asFailure(), APIURLError::invalidPathSegment(id));
        EXPECT_TRUE(paths.tutorHistoryURL(std::string(id)).isFailure());
        EXPECT_TRUE(paths.jumpInLessonGroupURL(id, true).isFailure());
    }
}

}  // namespace
}  // namespace VurizNetworking
