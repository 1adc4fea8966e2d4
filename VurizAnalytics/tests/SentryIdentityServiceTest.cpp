/*
 * Feeds one service a run of identity states and checks what the crash reporter is left holding
 * after each. The same service and reporter are used throughout, so every step also shows that
 * nothing of the previous identity remains.
 */
#include "VurizAnalytics/SentryIdentityService.hpp"

#include <gtest/gtest.h>

#include "support/HostDoubles.hpp"

namespace VurizAnalytics {
namespace {

TEST(SentryIdentityService, FollowsTheIdentityWithUserRecordAndLocaleTags) {
    auto reporter = std::make_shared<testing::RecordingCrashReporterIdentity>();
    SentryIdentityService service(reporter);
    SharedModels::LanguagePairModel pair;
    pair.nativeLocale = "ko";
    pair.learningLocale = "en_US";
    // The fraction must be cut off, not rounded: 09.75 seconds appears below as 09, not 10.
    const auto joined = Foundation::Date::withTimeIntervalSince1970(1709647629.75);  // 2024-03-05 14:07:09.75 UTC

    service.updateErrorIdentity(
        AnalyticsErrorIdentityState::authenticated({.userID = "u1", .joinDate = joined, .languagePair = pair}, "a1"));
    EXPECT_EQ(reporter->user,
              (CrashReporterUser{"u1", {{"anonymousId", "a1"}, {"accountCreatedAt", "2024-03-05T14:07:09Z"}}}));
    EXPECT_EQ(reporter->tags,
              (std::map<std::string, std::string>{{"nativeLocaleId", "ko"}, {"learningLocaleId", "en_US"}}));

    // This user has no join date and no language pair, so the accountCreatedAt entry is left out
    // and both tags set for "u1" must be removed.
    service.updateErrorIdentity(AnalyticsErrorIdentityState::authenticated({.userID = "u2"}, "a2"));
    EXPECT_EQ(reporter->user, (CrashReporterUser{"u2", {{"anonymousId", "a2"}}}));
    EXPECT_TRUE(reporter->tags.empty());

    // An anonymous identity still sets a user, one without an id that carries the anonymous id as
    // data; only the cleared state below leaves no user.
    service.updateErrorIdentity(AnalyticsErrorIdentityState::anonymous("a3"));
    EXPECT_EQ(reporter->user, (CrashReporterUser{std::nullopt, {{"anonymousId", "a3"}}}));

    service.updateErrorIdentity(AnalyticsErrorIdentityState::cleared());
    EXPECT_EQ(reporter->user, std::nullopt);
    EXPECT_TRUE(reporter->tags.empty());
}

}  // namespace
}  // namespace VurizAnalytics
