/*
 * Tests the error and plain alerts presented from view controllers, together with the analytics
 * event each one sends. A parameterised test runs through the combinations of connectivity, custom
 * message, retry and cancellation in a real window harness. The remaining tests cover where the
 * event's parameters come from and which wins on a clash, what happens when the presentation is
 * refused, and how the error message is cleaned before sending. An event is expected only for an
 * alert that was really shown.
 */
#include "VurizUI/Alerts/ErrorAlerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIAlertController.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/ViewControllers/BaseVC.h"
#include "support/AlertErrors.hpp"
#include "support/HostFixture.hpp"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using Key = VurizLocalization::VurizLocalizationKey;
using Testing::AlertTestError;
using Testing::literalKey;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::MockAnalytics;

// What a shown error alert looks like, and what its event says.
struct ErrorAlertCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    std::string name;
    bool offline;
    bool customMessage;
    bool retry;
    // Makes the error a cancellation, which must call onCancel without showing an alert.
    bool suppressed;
    // Expected: none when nothing is shown.
    std::optional<std::string> title;
    std::string message;
    std::vector<std::string> buttons;
    std::string errorType;
};

// Builds 16 cases: two choices each for offline, custom message and retry give 8, and each comes
// once shown and once suppressed.
std::vector<ErrorAlertCase> errorAlertCases() {
    const std::string offlineTitle = Key::networkErrorTitle.localized();
    const std::string offlineMessage = Key::networkErrorOfflineMessage.localized();
    const std::string ok = Key::alertOkTitle.localized();
    const std::string cancel = Key::cancelButtonTitle.localized();
    const std::string retry = Key::retryButtonTitle.localized();
    const std::vector<std::string> okOnly{ok}, cancelRetry{cancel, retry};
    std::vector<ErrorAlertCase> cases;
    for (bool offline : {false, true}) {
        for (bool custom : {false, true}) {
            for (bool withRetry : {false, true}) {
                const std::string name = std::string(offline ? "Offline" : "Online") + (custom ? "Custom" : "Own") +
                                         (withRetry ? "Retry" : "NoRetry");
                // The options can replace only the message, so an online title stays "Lesson
                // failed" even with a custom text. Offline, the custom message is ignored as well.
                cases.push_back({name, offline, custom, withRetry, false, offline ? offlineTitle : "Lesson failed",
                                 offline  ? offlineMessage
                                 : custom ? "Try another lesson."
                                          : "The lesson could not load.",
                                 withRetry ? cancelRetry : okOnly, offline ? "network_offline" : "network_online"});
                // The suppressed twin has no title, which tells the test to expect no alert and no
                // event.
                cases.push_back({name + "Suppressed", offline, custom, withRetry, true, std::nullopt, "", {}, ""});
            }
        }
    }
    return cases;
}

class ErrorAlertTest : public ::testing::TestWithParam<ErrorAlertCase> {};

TEST_P(ErrorAlertTest, ShowsTheTextsAndButtonsAndTracksTheShownAlert) {
    const ErrorAlertCase& c = GetParam();
    Testing::WindowHarness h;
    auto root = std::make_shared<UIKit::UIViewController>();
    h.show(root);
    MockAnalytics analytics;
    std::vector<std::string> calls;
    ErrorAlertOptions options{.onCancel = [&] { calls.push_back("cancel"); }};
    if (c.customMessage) options.customMessage = literalKey("Try another lesson.");
    if (c.retry) options.onRetry = [&] { calls.push_back("retry"); };
    const AlertTestError error({.offline = c.offline, .cancellation = c.suppressed});

    UIViewControllerExt::presentErrorAlert(*root, error, analytics, "Lesson", options,
                                           AnalyticsParameters{{"lessonId", "7"}});

    // Casting a null pointer gives null again, so this also covers the case where nothing was
    // presented.
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(root->presentedViewController());
    if (!c.title) {
        EXPECT_FALSE(alert);
        EXPECT_TRUE(analytics.trackedEvents().empty());
        // The cancel handler has already run at this point, without settling the harness first.
        EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
        return;
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), *c.title);
    EXPECT_EQ(alert->message(), c.message);
    std::vector<std::string> buttons;
    for (const auto& a : alert->actions()) buttons.push_back(*a->title());
    EXPECT_EQ(buttons, c.buttons);
    // The first button has the cancel style whether it reads OK or Cancel.
    EXPECT_EQ(alert->actions()[0]->style(), UIKit::UIAlertActionStyle::cancel);
    if (c.retry) { EXPECT_EQ(alert->actions()[1]->style(), UIKit::UIAlertActionStyle::defaultStyle); }
    // Showing the alert must not run a handler; that is left to the tap at the end.
    EXPECT_TRUE(calls.empty());

    ASSERT_EQ(analytics.trackedEvents().size(), 1u);
    const auto& event = analytics.trackedEvents()[0];
    EXPECT_EQ(event.event.name(), "Error Displayed");
    // The caller's lessonId is merged with the event's own six keys, and the reported message is
    // the text that was displayed.
    EXPECT_EQ(event.parameters, (AnalyticsParameters{{"displayedMessage", c.message},
                                                     {"screen", "Lesson"},
                                                     {"hasRetry", c.retry},
                                                     {"errorType", c.errorType},
                                                     {"errorCode", "42"},
                                                     {"errorMessage", "server said no"},
                                                     {"lessonId", "7"}}));

    // Lets the presentation finish before the button is tapped.
    h.settle();
    // The last button is Retry if there is one, otherwise the lone OK, which counts as a cancel.
    EXPECT_TRUE(alert->simulateTap(alert->actions().back()));
    EXPECT_EQ(calls, std::vector<std::string>{c.retry ? "retry" : "cancel"});
}

INSTANTIATE_TEST_SUITE_P(ErrorAlerts, ErrorAlertTest, ::testing::ValuesIn(errorAlertCases()),
                         [](const auto& info) { return info.param.name; });

// A screen with its own tracking name and parameters.
class ErrorAlertTrackedScreen final : public UIKit::UIViewController,
                                      public ErrorAlertTrackingParametersProviding,
                                      public VurizAnalytics::AnalyticsScreenNameProviding {
public:
    // Can be changed between two alerts, so one screen can serve both halves of the test below.
    AnalyticsParameters parameters;
    AnalyticsParameters errorAlertTrackingParameters() const override { return parameters; }
    std::string screenName() const override { return "Own Screen"; }
};

TEST(ErrorAlerts, TrackedAlertsTakeTheScreensParametersOverTheCallers) {
    Testing::WindowHarness h;
    auto screen = std::make_shared<ErrorAlertTrackedScreen>();
    // The screen's parameters include "screen" itself, which must beat the name returned by
    // screenName.
    screen->parameters = {{"screen", "Overridden"}, {"source", "screen"}};
    h.show(screen);
    MockAnalytics analytics;
    const AlertTestError error({});

    UIViewControllerExt::presentTrackedErrorAlert(*screen, error, analytics);
    ASSERT_EQ(analytics.trackedEvents().size(), 1u);
    EXPECT_EQ(analytics.trackedEvents()[0].parameters->at("screen"), Foundation::AnyValue("Overridden"));
    h.settle();
    // The first alert has to be gone before the second is presented, because a controller that is
    // already presenting refuses another.
    screen->dismiss(UIKit::Animated::no);
    h.settle();

    screen->parameters = {{"source", "screen"}};
    const AlertConfiguration configuration(literalKey("Sign out?"), std::nullopt, {AlertConfiguration::Action::ok()});
    // Both sides supply "source" and the screen's value must win, while "step", given only by the
    // caller, is kept. The name passed here, "Settings", is used rather than the screen's own.
    UIViewControllerExt::presentTrackedAlert(*screen, configuration, analytics, "Settings",
                                             VurizAnalytics::HasRetry::no,
                                             AnalyticsParameters{{"source", "caller"}, {"step", "2"}});
    ASSERT_EQ(analytics.trackedEvents().size(), 2u);
    // A plain alert has no error keys, and its missing message is reported as an empty string.
    EXPECT_EQ(analytics.trackedEvents()[1].parameters, (AnalyticsParameters{{"displayedMessage", ""},
                                                                            {"screen", "Settings"},
                                                                            {"hasRetry", false},
                                                                            {"source", "screen"},
                                                                            {"step", "2"}}));
}

// A kit screen: the screen-name form takes its name from the screen itself.
class ErrorAlertKitScreen final : public BaseVC {
public:
    using BaseVC::BaseVC;
    std::string screenName() const override { return "Kit Screen"; }
};

TEST(ErrorAlerts, AKitScreenIsTrackedUnderItsOwnName) {
    Testing::WindowHarness h;
    auto screen = std::make_shared<ErrorAlertKitScreen>(nullptr);
    h.show(screen);
    MockAnalytics analytics;
    // No screen name is passed, so the event must take "Kit Screen" from the controller.
    UIViewControllerExt::presentTrackedErrorAlert(*screen, AlertTestError({}), analytics);
    ASSERT_EQ(analytics.trackedEvents().size(), 1u);
    EXPECT_EQ(analytics.trackedEvents()[0].parameters->at("screen"), Foundation::AnyValue("Kit Screen"));
}

TEST(ErrorAlerts, WithNoExtraParametersTheEventCarriesOnlyItsOwnKeys) {
    Testing::WindowHarness h;
    auto root = std::make_shared<UIKit::UIViewController>();
    h.show(root);
    MockAnalytics analytics;
    UIViewControllerExt::presentTrackedErrorAlert(*root, AlertTestError({}), analytics, "Home");
    ASSERT_EQ(analytics.trackedEvents().size(), 1u);
    // The six keys are displayedMessage, screen, hasRetry, errorType, errorCode and errorMessage.
    EXPECT_EQ(analytics.trackedEvents()[0].parameters->size(), 6u);
}

TEST(ErrorAlerts, ARefusedPresentationRecordsNothing) {
    Testing::WindowHarness h;
    auto root = std::make_shared<UIKit::UIViewController>();
    h.show(root);
    // Occupies the root with another controller, so that the alert cannot be presented on it.
    root->present(std::make_shared<UIKit::UIViewController>(), UIKit::Animated::no);
    h.settle();
    MockAnalytics analytics;
    // Anything written to stderr by the refused presentation is captured and dropped, keeping the
    // test output quiet.
    testing::internal::CaptureStderr();
    UIViewControllerExt::presentErrorAlert(*root, AlertTestError({}), analytics, "Home");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(analytics.trackedEvents().empty());
}

TEST(ErrorAlerts, TheErrorMessageIsRedactedAndCut) {
    Testing::WindowHarness h;
    auto root = std::make_shared<UIKit::UIViewController>();
    h.show(root);
    MockAnalytics analytics;
    // The text is 13 + 2000 = 2013 characters long, well over the limit. The token stands at the
    // very start, where cutting the end could not remove it, so its absence below proves the
    // redaction.
    const std::string longMessage = "token=abc123 " + std::string(2000, 'x');
    UIViewControllerExt::presentErrorAlert(*root, AlertTestError({.analyticsMessage = longMessage}), analytics, "Home");
    ASSERT_EQ(analytics.trackedEvents().size(), 1u);
    const std::string* sent = analytics.trackedEvents()[0].parameters->at("errorMessage").asString();
    ASSERT_TRUE(sent);
    // The sent text fills the limit of 500 exactly, counting whatever the redaction left in place
    // of the token.
    EXPECT_EQ(sent->size(), 500u);
    EXPECT_EQ(sent->find("abc123"), std::string::npos);
}

}  // namespace
}  // namespace VurizUI
