/*
 * Tests the declarative alert modifiers by hosting a root view whose alert is bound to a value the
 * test owns. Setting the value shows an alert, while tapping a button or clearing the value closes
 * it. Error states also report to a mock analytics object, and cancellations run their handler
 * without showing anything. Work put on the main queue runs only when a test calls settle, so the
 * tests can look at the state both before and after it.
 */
#include "VurizUI/Alerts/AlertModifiers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/Text.h"
#include "Dispatch/MainQueue.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "support/AlertErrors.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Key = VurizLocalization::VurizLocalizationKey;
using Action = AlertConfiguration::Action;
using Style = AlertConfiguration::Action::Style;
using Testing::AlertTestError;
using Testing::literalKey;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::MockAnalytics;

// A value the test owns, behind a binding that counts its writes.
template <class T>
struct AlertModifierSlot {
    std::optional<T> value;
    int writes = 0;
    // Both closures hold a pointer to this slot, so it must stay in place and outlive the host
    // that uses the binding. The tests declare the slot before the host, which makes it the later
    // of the two to be destroyed.
    Binding<std::optional<T>> binding() {
        return Binding<std::optional<T>>([this] { return value; },
                                         [this](std::optional<T> v) {
                                             // Only writes made through the binding are counted; a
                                             // test that assigns value directly leaves the count
                                             // alone.
                                             ++writes;
                                             value = std::move(v);
                                         });
    }
};

class AlertModifiersTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<MockAnalytics> analytics = std::make_shared<MockAnalytics>();
    // Runs the queued main-queue work until none is left, which the handlers and the clearing of a
    // bound value may wait for.
    void settle() { scope.queue().runUntilIdle(); }

    // Builds a state whose handlers append their names to calls, so that list must outlive the
    // state. Without retry the last argument is an empty function, and the alert then offers a
    // single button.
    DisplayableErrorState errorState(AlertTestError::Flags flags,
                                     std::optional<DisplayableErrorState::CustomOnlineText> custom,
                                     std::vector<std::string>* calls, bool retry) {
        return DisplayableErrorState(
            std::make_shared<AlertTestError>(flags), std::move(custom), "Lesson", analytics,
            AnalyticsParameters{{"lessonId", "7"}}, [calls] { calls->push_back("cancel"); },
            retry ? std::function<void()>([calls] { calls->push_back("retry"); }) : nullptr);
    }
};

TEST_F(AlertModifiersTest, ShowsTheConfigurationsButtonsWithRolesDefaultAndIdentifiers) {
    AlertModifierSlot<AlertConfiguration> slot;
    std::vector<std::string> calls;
    // One action of each style, so that the mapping to roles can be told apart: destructive and
    // cancel become roles, while bold has no role and marks the default button instead.
    slot.value = AlertConfiguration(
        literalKey("Delete lesson?"), literalKey("This cannot be undone."),
        {Action(literalKey("Delete"), Style::destructive, "alert.delete", [&] { calls.push_back("delete"); }),
         Action(literalKey("Keep"), Style::cancel), Action(literalKey("Save"), Style::bold)},
        "ignored.in.declarative");
    PresentationHost host(ViewExt::alert(Text("Root"), slot.binding()));
    ASSERT_EQ(host.layers().size(), 1u);
    const PresentedLayer alert = host.layers()[0];
    EXPECT_EQ(alert.kind, PresentationKind::alert);
    EXPECT_EQ(alert.title, "Delete lesson?");
    EXPECT_EQ(alert.message, "This cannot be undone.");
    ASSERT_EQ(alert.buttons.size(), 3u);
    EXPECT_EQ(alert.buttons[0].role, ButtonRole::destructive);
    EXPECT_EQ(alert.buttons[0].identifier, "alert.delete");
    EXPECT_EQ(alert.buttons[1].role, ButtonRole::cancel);
    EXPECT_FALSE(alert.buttons[2].role);
    EXPECT_TRUE(alert.buttons[2].isDefault);
    EXPECT_FALSE(alert.buttons[0].isDefault);
    // The configuration's own identifier must not reach the view tree; only the identifiers of its
    // actions are used.
    EXPECT_FALSE(host.top().root().findIdentifier("ignored.in.declarative"));

    // The tap is followed by settle before the checks, and it must both run the action and write
    // an empty value through the binding.
    ASSERT_TRUE(host.tapButton("Delete"));
    settle();
    EXPECT_FALSE(slot.value);
    EXPECT_EQ(calls, std::vector<std::string>{"delete"});
    EXPECT_TRUE(host.layers().empty());
}

TEST_F(AlertModifiersTest, WithoutTitleMessageOrActionsShowsAnEmptyTitleNoMessageAndOk) {
    AlertModifierSlot<AlertConfiguration> slot;
    // With nothing given, the title falls back to an empty string while the message stays absent,
    // and an OK button is supplied so the alert can be closed.
    slot.value = AlertConfiguration(std::nullopt, std::nullopt, {});
    PresentationHost host(ViewExt::alert(Text("Root"), slot.binding()));
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_EQ(host.layers()[0].title, "");
    EXPECT_FALSE(host.layers()[0].message);
    ASSERT_EQ(host.layers()[0].buttons.size(), 1u);
    EXPECT_EQ(host.layers()[0].buttons[0].label, Key::alertOkTitle.localized());
    EXPECT_FALSE(host.layers()[0].buttons[0].isImplicit);
}

TEST_F(AlertModifiersTest, ClearingTheBindingFromOutsideClosesTheAlertAndRunsNothing) {
    AlertModifierSlot<AlertConfiguration> slot;
    int runs = 0;
    slot.value = AlertConfiguration(literalKey("Title"), std::nullopt, {Action::cancel([&] { ++runs; })});
    PresentationHost host(ViewExt::alert(Text("Root"), slot.binding()));
    ASSERT_EQ(host.layers().size(), 1u);
    // Assigning the slot directly bypasses the binding's setter, so the host learns of it only at
    // the next update. The cancel action must stay silent, since no button was tapped.
    slot.value.reset();
    host.update();
    settle();
    EXPECT_TRUE(host.layers().empty());
    EXPECT_EQ(runs, 0);
}

struct ErrorStateCase {
    const char* name;
    bool offline;
    bool customMessage;
    bool retry;
};

// Walks through online and offline states with and without custom texts or a retry handler,
// checking the alert, its single event and the handler that a tap runs.
TEST_F(AlertModifiersTest, ErrorStatesShowTheirTextsAndButtonsAndSendOneEventPerState) {
    const ErrorStateCase cases[] = {
        {"online", false, false, false},      {"onlineCustom", false, true, false}, {"onlineRetry", false, false, true},
        {"offlineCustom", true, true, false}, {"offlineRetry", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's mock is shared by the cases, so events of the previous one are dropped
        // before the count is checked.
        analytics->reset();
        std::vector<std::string> calls;
        AlertModifierSlot<DisplayableErrorState> slot;
        std::optional<DisplayableErrorState::CustomOnlineText> custom;
        if (c.customMessage)
            custom = DisplayableErrorState::CustomOnlineText{literalKey("Oops"), literalKey("Try later.")};
        slot.value = errorState({.offline = c.offline}, custom, &calls, c.retry);
        PresentationHost host(ViewExt::errorAlert(Text("Root"), slot.binding()));
        host.update();
        settle();
        ASSERT_EQ(host.layers().size(), 1u);
        const PresentedLayer alert = host.layers()[0];
        // Being offline wins over a custom text: the offlineCustom case supplies "Oops" but must
        // still show the network title. The message below follows the same order.
        const std::string title = c.offline         ? Key::networkErrorTitle.localized()
                                  : c.customMessage ? "Oops"
                                                    : "Lesson failed";
        const std::string message = c.offline         ? Key::networkErrorOfflineMessage.localized()
                                    : c.customMessage ? "Try later."
                                                      : "The lesson could not load.";
        EXPECT_EQ(alert.title, title);
        EXPECT_EQ(alert.message, message);
        ASSERT_EQ(alert.buttons.size(), c.retry ? 2u : 1u);
        // The first button has the cancel role in both layouts; only its label changes, from OK to
        // Cancel once a retry button stands beside it.
        EXPECT_EQ(alert.buttons[0].label, (c.retry ? Key::cancelButtonTitle : Key::alertOkTitle).localized());
        EXPECT_EQ(alert.buttons[0].role, ButtonRole::cancel);
        if (c.retry) {
            EXPECT_EQ(alert.buttons[1].label, Key::retryButtonTitle.localized());
            EXPECT_FALSE(alert.buttons[1].role);
        }
        // Several reads and updates of one state send one event.
        ASSERT_EQ(analytics->trackedEvents().size(), 1u);
        EXPECT_EQ(analytics->trackedEvents()[0].parameters,
                  (AnalyticsParameters{{"displayedMessage", message},
                                       {"screen", "Lesson"},
                                       {"hasRetry", c.retry},
                                       {"errorType", c.offline ? "network_offline" : "network_online"},
                                       {"errorCode", "42"},
                                       {"errorMessage", "server said no"},
                                       {"lessonId", "7"}}));

        // The last button is Retry when there is one, otherwise OK, and tapping that lone OK runs
        // the cancel handler.
        ASSERT_TRUE(host.tapButton(alert.buttons.back().label));
        settle();
        EXPECT_FALSE(slot.value);
        EXPECT_EQ(calls, std::vector<std::string>{c.retry ? "retry" : "cancel"});
    }
}

TEST_F(AlertModifiersTest, ACustomTextWithoutMessageShowsOnlyATitleAndReportsTheTitle) {
    std::vector<std::string> calls;
    AlertModifierSlot<DisplayableErrorState> slot;
    slot.value =
        errorState({}, DisplayableErrorState::CustomOnlineText{literalKey("Oops"), std::nullopt}, &calls, false);
    PresentationHost host(ViewExt::errorAlert(Text("Root"), slot.binding()));
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_FALSE(host.layers()[0].message);
    ASSERT_EQ(analytics->trackedEvents().size(), 1u);
    // With no message to report, the event's displayedMessage takes the title instead.
    EXPECT_EQ(analytics->trackedEvents()[0].parameters->at("displayedMessage"), Foundation::AnyValue("Oops"));
}

TEST_F(AlertModifiersTest, ANewStateWhileShownUpdatesTheAlertAndSendsItsOwnEvent) {
    std::vector<std::string> calls;
    AlertModifierSlot<DisplayableErrorState> slot;
    slot.value = errorState({}, std::nullopt, &calls, false);
    PresentationHost host(ViewExt::errorAlert(Text("Root"), slot.binding()));
    // Replaces the state while its alert is still up. The layer count must stay at one with the
    // new text, and the second state must be reported as well, giving two events.
    slot.value = errorState({.offline = true}, std::nullopt, &calls, false);
    host.update();
    settle();
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_EQ(host.layers()[0].message, Key::networkErrorOfflineMessage.localized());
    EXPECT_EQ(analytics->trackedEvents().size(), 2u);
}

TEST_F(AlertModifiersTest, ACancellationShowsNothingRunsOnCancelOnceAndClearsTheState) {
    std::vector<std::string> calls;
    AlertModifierSlot<DisplayableErrorState> slot;
    // A retry handler is supplied too, to show that a cancellation still brings up no alert.
    slot.value = errorState({.cancellation = true}, std::nullopt, &calls, true);
    PresentationHost host(ViewExt::errorAlert(Text("Root"), slot.binding()));
    // Repeated updates before the queue runs must not schedule the cancel handler twice; the
    // single entry in calls and the single write below check this.
    host.update();
    host.update();
    EXPECT_TRUE(host.layers().empty());
    EXPECT_TRUE(calls.empty());  // deferred to a later turn of the main queue
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(slot.value);
    EXPECT_EQ(slot.writes, 1);
    EXPECT_TRUE(analytics->trackedEvents().empty());
}

TEST_F(AlertModifiersTest, AClearingDoesNotDropANewerStateSetMeanwhile) {
    std::vector<std::string> calls;
    AlertModifierSlot<DisplayableErrorState> slot;
    slot.value = errorState({.cancellation = true}, std::nullopt, &calls, false);
    PresentationHost host(ViewExt::errorAlert(Text("Root"), slot.binding()));
    // The newer state arrives after the cancellation was seen but before its deferred clearing has
    // run. The old state's cancel handler must still run, yet the clearing must leave the new
    // state in place.
    slot.value = errorState({}, std::nullopt, &calls, false);
    settle();
    // Lets the host read the slot again, so that the surviving state is on screen when the layers
    // are counted.
    host.update();
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    ASSERT_TRUE(slot.value);
    EXPECT_EQ(host.layers().size(), 1u);
}

}  // namespace
}  // namespace VurizUI
