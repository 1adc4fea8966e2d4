/*
 * Exercises the info message screen: what it shows with and without a model, what it reports to
 * analytics, and which source it names when it goes away. A test gives the message a model, then
 * loads its view or presents it in a harness, and reads the labels and the button through weak
 * outlets. Dismissals arrive through a callback that appends to a local list, so a missing or
 * repeated report shows up in the comparison. The marker switch is global state, which the fixture
 * puts back.
 */
#include "VurizUI/Modals/InfoMessageVC.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "support/ModalFixture.hpp"

namespace VurizUI {
namespace {

using Foundation::AnyValue;
using DismissSource = InfoMessageVC::DismissSource;
using VurizUITest::ModalExit;

class InfoMessageVCTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion leaves the test early, so a changed marker setting does not
    // reach the next test.
    ~InfoMessageVCTest() override { AutomationStateMarkers::setEnabled(savedMarkers); }
    // Initialised while the fixture is built, before the test body can change the setting.
    bool savedMarkers = AutomationStateMarkers::isEnabled();
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
};

// With no model the outlets exist but stay hidden. The button still carries its configuration,
// with an empty title and the rounded corners, so a later model only has to fill it in.
TEST_F(InfoMessageVCTest, WithoutAModelShowsNothingAndIsTrackedUnderItsName) {
    VurizUITest::ModalHarness h;
    auto message = InfoMessageVC::instantiate(analytics);
    h.present(message);
    EXPECT_TRUE(message->titleLabel.lock()->isHidden());
    EXPECT_TRUE(message->descriptionLabel.lock()->isHidden());
    EXPECT_TRUE(message->button.lock()->isHidden());
    EXPECT_EQ(message->button.lock()->configuration()->attributedTitle->string(), "");
    EXPECT_EQ(message->button.lock()->configuration()->background.cornerRadius, 16);
    // Presenting the message once must track exactly one screen; the check is fatal because
    // front() needs an entry.
    ASSERT_EQ(analytics->trackedLifecycleScreens().size(), 1u);
    EXPECT_EQ(analytics->trackedLifecycleScreens().front().name, "InfoMessageVC");
}

TEST_F(InfoMessageVCTest, AppliesTheModelAtOnceAndMergesTheScreenProperties) {
    // Switched on before the view is loaded, so that the marker checked further down is there
    // whatever the setting was before.
    AutomationStateMarkers::setEnabled(true);
    auto message = InfoMessageVC::instantiate(analytics);
    // Description and button title are left out, so both views must stay hidden while the title
    // shows.
    message->setModel(InfoMessageVC::Model::plain(
        "Saved", std::nullopt, std::nullopt, InfoMessageVC::AccessibilityIdentifiers{"info.saved", "info.ok"},
        "Saved Info", VurizAnalytics::AnalyticsParameters{{"screen", AnyValue("Custom")}, {"lesson", AnyValue(3)}}));
    message->loadViewIfNeeded();
    const auto title = message->titleLabel.lock();
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->attributedText()->string(), "Saved");
    EXPECT_TRUE(message->descriptionLabel.lock()->isHidden());
    EXPECT_TRUE(message->button.lock()->isHidden());
    EXPECT_EQ(message->button.lock()->accessibilityIdentifier(), "info.ok") << "set even while hidden";
    ASSERT_TRUE(message->screenMarker());
    EXPECT_EQ(message->screenMarker()->accessibilityIdentifier(), "info.saved");
    EXPECT_EQ(message->screenName(), "Saved Info");
    // The model's own "screen" value wins over the default one, and defaults it does not name,
    // such as "applicationState", survive the merge.
    const auto properties = message->screenAnalyticsProperties();
    EXPECT_EQ(properties.at("screen"), AnyValue("Custom"));
    EXPECT_EQ(properties.at("lesson"), AnyValue(3));
    EXPECT_TRUE(properties.contains("applicationState"));

    // The view is already loaded, so the edit has to reach the button without another load. The
    // callback dereferences the optional, which is valid only because a model was set above.
    message->updateModel([](std::optional<InfoMessageVC::Model>& model) { model->buttonTitle = "Got it"; });
    EXPECT_FALSE(message->button.lock()->isHidden());
    EXPECT_EQ(message->button.lock()->configuration()->attributedTitle->string(), "Got it");
}

// Only the message's own button counts as the button source; a swipe and a dismissal by the host
// are both reported as other. Being covered is no dismissal, so that list stays empty and the
// message remains presented.
TEST_F(InfoMessageVCTest, TellsHowItWentAway) {
    struct ExitCase {
        const char* name;
        ModalExit exit;
        std::vector<DismissSource> reported;
    };
    const ExitCase cases[] = {
        {"button", ModalExit::ownButton, {DismissSource::button}},
        {"swipe", ModalExit::swipe, {DismissSource::other}},
        {"host", ModalExit::host, {DismissSource::other}},
        {"covered", ModalExit::covered, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VurizUITest::ModalHarness h;
        auto message = InfoMessageVC::instantiate(analytics);
        message->setModel(InfoMessageVC::Model::plain("Title", "Body", "OK"));
        std::vector<DismissSource> reported;
        message->onDismiss = [&](DismissSource source) { reported.push_back(source); };
        h.present(message);
        switch (c.exit) {
            case ModalExit::ownButton:
                message->button.lock()->simulateTap();
                // The dismissal has to run to its end before the reported list is compared.
                h.w.settle();
                break;
            case ModalExit::swipe:
                h.swipe(message);
                break;
            case ModalExit::host:
                h.hostDismisses();
                break;
            case ModalExit::covered:
                h.cover(message);
                break;
        }
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(h.isPresented(message), c.exit == ModalExit::covered);
    }
}

// Goes through the constructor instead of the factory and repeats the button path, to show that
// the outlets and the tap handling exist on this route too.
TEST_F(InfoMessageVCTest, AControllerMadeInCodeBuildsItsOwnLayout) {
    VurizUITest::ModalHarness h;
    auto message = std::make_shared<InfoMessageVC>(analytics);
    message->setModel(InfoMessageVC::Model::plain("Title", "Body", "OK"));
    std::vector<DismissSource> reported;
    message->onDismiss = [&](DismissSource source) { reported.push_back(source); };
    h.present(message);
    // Fatal, because the outlet is dereferenced below and would be empty if the layout had not
    // been built.
    ASSERT_TRUE(message->button.lock());
    EXPECT_EQ(message->descriptionLabel.lock()->attributedText()->string(), "Body");
    message->button.lock()->simulateTap();
    h.w.settle();
    EXPECT_EQ(reported, std::vector<DismissSource>{DismissSource::button});
}

// A suite name ending in DeathTest makes GoogleTest run it ahead of the other suites. The
// statement runs in a child process, which must end with the given message on its error output.
TEST(InfoMessageVCDeathTest, TheCoderAloneIsRefused) {
    EXPECT_DEATH(InfoMessageVC(UIKit::NSCoder{"InfoMessage", "InfoMessageVC"}), "Use the designated initializer");
}

}  // namespace
}  // namespace VurizUI
