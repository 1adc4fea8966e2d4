/*
 * Checks which parameters go out with the errorDisplayed event, as a table of cases that each run
 * against a fresh MockAnalytics. The message, screen name and retry flag form a base shared by the
 * cases. An error, when there is one, adds its type, code and message, and the caller's extra
 * parameters are laid on top.
 */
#include "VurizAnalytics/ErrorAnalyticsHelper.hpp"

#include <gtest/gtest.h>

#include "VurizAnalytics/MockAnalytics.hpp"
#include "support/RecordedLog.hpp"

namespace VurizAnalytics {
namespace {

// Stub error in which only the offline flag varies. Both instances return the code -1009, so the
// differing errorType values in the table must come from isOffline() and not from the code.
class ShownError final : public VurizFoundation::DisplayableError {
public:
    explicit ShownError(bool offline) : offline_(offline) {}
    bool isOffline() const override { return offline_; }
    bool isCancellation() const override { return false; }
    VurizFoundation::DisplayableErrorAnalyticsDetails analyticsDetails() const override { return {"-1009", ""}; }
    std::string localizedDescription() const override { return "shown"; }

private:
    bool offline_;
};

TEST(ErrorAnalyticsHelper, BuildsTheErrorDisplayedParameters) {
    testing::RecordedLog log;
    const ShownError offline(true);
    const ShownError online(false);
    struct Case {
        const char* name;
        // Null means a message shown without an error behind it; none of the three error keys may
        // then appear.
        const VurizFoundation::DisplayableError* error;
        OptionalAnalyticsParameters extra;
        AnalyticsParameters expected;
    };
    const AnalyticsParameters base{{"displayedMessage", "No connection"}, {"screen", "Home"}, {"hasRetry", true}};
    // Assigning through operator[] overwrites, so {"screen", "Settings"} replaces "Home" while
    // "lessonId" is simply added.
    auto with = [&](AnalyticsParameters more) {
        auto result = base;
        for (auto& [k, v] : more) result[k] = v;
        return result;
    };
    const std::vector<Case> cases{
        {"noError", nullptr, std::nullopt, base},
        {"offline", &offline, std::nullopt,
         with({{"errorType", "network_offline"}, {"errorCode", "-1009"}, {"errorMessage", ""}})},
        {"online", &online, std::nullopt,
         with({{"errorType", "network_online"}, {"errorCode", "-1009"}, {"errorMessage", ""}})},
        {"extraWins", nullptr, AnalyticsParameters{{"screen", "Settings"}, {"lessonId", "42"}},
         with({{"screen", "Settings"}, {"lessonId", "42"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MockAnalytics analytics;
        ErrorAnalyticsHelper::trackErrorDisplayed(c.error, "No connection", "Home", HasRetry::yes, c.extra, analytics);
        // Has to be an ASSERT, because the next two lines dereference the optional.
        ASSERT_TRUE(analytics.lastTrackedEvent());
        EXPECT_EQ(analytics.lastTrackedEvent()->event, AnalyticsEvent(VIZAnalyticsEvent::errorDisplayed));
        EXPECT_EQ(analytics.lastTrackedEvent()->parameters, c.expected);
    }
}

}  // namespace
}  // namespace VurizAnalytics
