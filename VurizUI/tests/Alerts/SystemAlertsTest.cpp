/*
 * Follows a system alert from a plain configuration value, through its mapping to a UIKit alert
 * controller, to its presentation by a view controller. The early tests call handlers and build
 * controllers with nothing on screen; the last two put a root controller in a window harness and
 * look at what it presents. The permission tests depend on order and on shared state: one records
 * calls through an application double, the other reads the URLs opened by the shared application.
 */
#include "VurizUI/Alerts/SystemAlerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIView.h"
#include "VurizFoundation/BundleExt.h"
#include "support/HostFixture.hpp"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using Key = VurizLocalization::VurizLocalizationKey;
using Action = AlertConfiguration::Action;
using Style = AlertConfiguration::Action::Style;
using Testing::literalKey;

// An application double that records what it is asked to open.
class SystemAlertsRecordingApplication final : public UIApplicationProtocol {
public:
    using UIApplicationProtocol::open;
    // Folds the call into one string, so a single comparison covers the URL, whether options were
    // passed and whether a completion was given. The completion is noted but never run, so code
    // that waited for it would leave its own entry out of the log.
    void open(const Foundation::URL& url, const OpenOptions& options, std::function<void(bool)> completion) override {
        calls->push_back("open " + url.absoluteString() + (options.empty() ? " no options" : " options") +
                         (completion ? " completion" : ""));
    }
    // Shared so that a test's lambdas can hold the same list and append to it; hook, open and
    // completion then land in one sequence and their order can be compared.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

std::vector<std::string> systemAlertTitles(const UIKit::UIAlertController& alert) {
    std::vector<std::string> titles;
    for (const auto& a : alert.actions()) titles.push_back(a->title().value_or("<none>"));
    return titles;
}

TEST(AlertConfiguration, OkComesFirstThenTheAdditionalActionsAndAMissingTitleIsTheDisplayName) {
    int oks = 0;
    AlertConfiguration configuration(AlertConfiguration::WithOk{
        .message = literalKey("Saved."),
        .okStyle = Style::bold,
        .onOk = [&] { ++oks; },
        .additionalActions = {Action::cancel(), Action(literalKey("Undo"), Style::destructive, "undo")}});
    ASSERT_TRUE(configuration.title);
    EXPECT_EQ(configuration.title->localized(), VurizFoundation::BundleExt::displayName(*Foundation::Bundle::main()));
    ASSERT_EQ(configuration.actions.size(), 3u);
    EXPECT_EQ(configuration.actions[0].title, Key::alertOkTitle);
    EXPECT_EQ(configuration.actions[0].style, Style::bold);
    EXPECT_FALSE(configuration.actions[0].accessibilityIdentifier);
    // Calling the handler directly proves that the onOk closure was stored in the first action,
    // without building a UIKit alert.
    configuration.actions[0].handler();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(configuration.actions[1].title, Key::cancelButtonTitle);
    EXPECT_EQ(configuration.actions[2].accessibilityIdentifier, "undo");
    EXPECT_FALSE(configuration.accessibilityIdentifier);

    // The three-argument constructor takes its values as given: a missing title stays missing,
    // while the WithOk form above fills in the display name.
    const AlertConfiguration memberwise(std::nullopt, std::nullopt, {});
    EXPECT_FALSE(memberwise.title);
}

TEST(AlertConfiguration, ActionsHaveFreshIdsThatCopiesKeep) {
    const Action a = Action::ok();
    const Action b = Action::ok();
    const Action copy = a;
    // Two OK actions built the same way still differ by id, while a copy carries the id along.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(copy.id, a.id);
}

TEST(AlertConfiguration, StylesMapToUIKitStylesAndDeclarativeRoles) {
    struct Case {
        const char* name;
        std::optional<Style> style;
        UIKit::UIAlertActionStyle alertStyle;
        std::optional<DeclarativeUI::ButtonRole> role;
    };
    // Bold and no style give the same results, the default UIKit style and no role, so neither
    // output tells them apart.
    const Case cases[] = {
        {"cancel", Style::cancel, UIKit::UIAlertActionStyle::cancel, DeclarativeUI::ButtonRole::cancel},
        {"destructive", Style::destructive, UIKit::UIAlertActionStyle::destructive,
         DeclarativeUI::ButtonRole::destructive},
        {"bold", Style::bold, UIKit::UIAlertActionStyle::defaultStyle, std::nullopt},
        {"none", std::nullopt, UIKit::UIAlertActionStyle::defaultStyle, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Action action(literalKey("A"), c.style);
        EXPECT_EQ(action.alertActionStyle(), c.alertStyle);
        EXPECT_EQ(action.buttonRole(), c.role);
    }
}

TEST(UIAlertControllerExt, BuildsTheAlertFromTheConfigurationWithoutAPreferredAction) {
    int taps = 0;
    const AlertConfiguration configuration(literalKey("Delete lesson?"), std::nullopt,
                                           {Action(literalKey("Delete"), Style::bold, "delete", [&] { ++taps; }),
                                            Action(literalKey("Keep"), Style::cancel)},
                                           "deleteAlert");
    const auto alert = UIAlertControllerExt::make(configuration);
    EXPECT_EQ(alert->preferredStyle(), UIKit::UIAlertControllerStyle::alert);
    EXPECT_EQ(alert->title(), "Delete lesson?");
    EXPECT_FALSE(alert->message());
    EXPECT_EQ(alert->view()->accessibilityIdentifier(), "deleteAlert");
    ASSERT_EQ(systemAlertTitles(*alert), (std::vector<std::string>{"Delete", "Keep"}));
    EXPECT_EQ(alert->actions()[0]->style(), UIKit::UIAlertActionStyle::defaultStyle);
    EXPECT_EQ(alert->actions()[0]->accessibilityIdentifier(), "delete");
    EXPECT_EQ(alert->actions()[1]->style(), UIKit::UIAlertActionStyle::cancel);
    EXPECT_FALSE(alert->actions()[1]->accessibilityIdentifier());
    // A bold action does not become the preferred one; the mapping leaves that property null.
    EXPECT_EQ(alert->preferredAction(), nullptr);
    EXPECT_TRUE(alert->simulateTap(alert->actions()[0]));
    EXPECT_TRUE(alert->simulateTap(alert->actions()[1]));  // no handler: only closes
    EXPECT_EQ(taps, 1);
}

TEST(UIAlertControllerExt, AConfigurationWithoutActionsGetsAnOkButton) {
    // With an empty action list the alert would have no button to close it, so the result must
    // hold exactly one, titled from the OK key.
    const auto alert = UIAlertControllerExt::make(AlertConfiguration(std::nullopt, literalKey("Done."), {}));
    EXPECT_FALSE(alert->title());
    EXPECT_EQ(alert->message(), "Done.");
    // An absent identifier reads back from the view as an empty string, unlike the action
    // identifiers, which stay empty optionals.
    EXPECT_EQ(alert->view()->accessibilityIdentifier(), "");
    EXPECT_EQ(systemAlertTitles(*alert), std::vector<std::string>{Key::alertOkTitle.localized()});
}

TEST(RequiredPermissionsAlert, SettingsRunsTheHookOpensSettingsThenCompletesAndCancelOnlyCompletes) {
    auto application = std::make_shared<SystemAlertsRecordingApplication>();
    auto calls = application->calls;
    const AlertConfiguration alert = RequiredPermissionsAlert::microphone(
        literalKey("Voice mode"), application, [calls] { calls->push_back("onOpenSettings"); },
        [calls] { calls->push_back("completion"); });
    EXPECT_EQ(alert.title->localized(), "Voice mode");
    EXPECT_EQ(alert.message, Key::tutorLessonMicrophonePermissionsError);
    ASSERT_EQ(alert.actions.size(), 2u);
    EXPECT_EQ(alert.actions[0].title, Key::cancelButtonTitle);
    EXPECT_EQ(alert.actions[0].style, Style::cancel);
    EXPECT_EQ(alert.actions[1].title, Key::lessonSystemSettings);
    EXPECT_FALSE(alert.actions[1].style);
    EXPECT_FALSE(alert.accessibilityIdentifier || alert.actions[0].accessibilityIdentifier ||
                 alert.actions[1].accessibilityIdentifier);

    alert.actions[1].handler();
    // The open call carries no completion, so the final entry shows that the alert's own
    // completion runs without waiting for the URL to open.
    EXPECT_EQ(*calls, (std::vector<std::string>{"onOpenSettings",
                                                "open " + UIKit::UIApplication::openSettingsURLString + " no options",
                                                "completion"}));
    // Emptied so that the cancel action is judged alone: one completion entry, with neither hook
    // nor open.
    calls->clear();
    alert.actions[0].handler();
    EXPECT_EQ(*calls, std::vector<std::string>{"completion"});
}

TEST(UIViewControllerExt, PresentsAlertsAndPicksThePresenterOfAScreenBeingDismissed) {
    Testing::WindowHarness h;
    auto root = std::make_shared<UIKit::UIViewController>();
    h.show(root);
    auto sheet = std::make_shared<UIKit::UIViewController>();
    root->present(sheet, UIKit::Animated::no);
    h.settle();
    EXPECT_EQ(UIViewControllerExt::alertPresentationTarget(sheet), sheet);
    // An animated dismissal stays in progress until the harness settles, which gives the test a
    // moment where the sheet is still there but on its way out.
    sheet->dismiss(UIKit::Animated::yes);
    ASSERT_TRUE(sheet->isBeingDismissed());
    // An alert presented on a sheet that is leaving would be lost with it, so the target moves to
    // the controller that presented the sheet.
    EXPECT_EQ(UIViewControllerExt::alertPresentationTarget(sheet), root);
    // Finishes the dismissal, leaving root with nothing presented before it is asked to show the
    // alert.
    h.settle();

    ViewControllerAlertPresenter presenter(root);
    presenter.presentAlert(std::nullopt, literalKey("Saved."), nullptr);
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), VurizFoundation::BundleExt::displayName(*Foundation::Bundle::main()));
    EXPECT_EQ(systemAlertTitles(*alert), std::vector<std::string>{Key::alertOkTitle.localized()});
}

TEST(UIViewControllerExt, TheMicrophoneAlertOpensSettingsThroughTheSharedApplication) {
    Testing::WindowHarness h;
    auto root = std::make_shared<UIKit::UIViewController>();
    h.show(root);
    int completions = 0;
    UIViewControllerExt::presentMicrophonePermissionAlert(*root, literalKey("Voice mode"), [&] { ++completions; });
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    h.settle();
    ASSERT_EQ(alert->actions().size(), 2u);
    // Index 1 is the settings action, since cancel comes first in the permission alert.
    EXPECT_TRUE(alert->simulateTap(alert->actions()[1]));
    EXPECT_EQ(UIKit::UIApplication::shared().openedURLs(),
              std::vector<std::string>{UIKit::UIApplication::openSettingsURLString});
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace VurizUI
