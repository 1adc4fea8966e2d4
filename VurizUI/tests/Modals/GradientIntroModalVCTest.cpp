/*
 * Drives the gradient intro modal through its model, its layout, its ways of closing and its
 * screen tracking. A test sets a model, which loads the view, and then reads the controls and
 * layers directly, or presents the modal in a harness and taps its buttons. A recording delegate
 * turns the callbacks into a list of words, so that one comparison checks their order and their
 * number. The analytics mock is handed to each modal and keeps the tracked screens for later
 * checks.
 */
#include "VurizUI/Modals/GradientIntroModalVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIColorExt.h"
#include "support/ModalFixture.hpp"

namespace VurizUI {
namespace {

using Foundation::AnyValue;
using IntroType = GradientIntroModalVC::PredefinedModelType;
using VurizUITest::ModalExit;

class GradientIntroRecorder : public GradientOverlayModalVCDelegate {
public:
    std::vector<std::string> calls;
    void gradientOverlayModalDidTapPrimaryButton(GradientIntroModalVC&) override { calls.push_back("primary"); }
    void gradientOverlayModalDidTapSecondaryButton(GradientIntroModalVC&) override { calls.push_back("secondary"); }
    void gradientOverlayModalDidDismiss(GradientIntroModalVC&) override { calls.push_back("dismiss"); }
};

// The smallest model the tests start from: caption and secondary button stay unset, and so do the
// close button and gradient flags, so a test changes only what it is about.
GradientIntroModalVC::Model gradientIntroModel() {
    return {.type = IntroType::aiHeavyLoadWait,
            .title = "Busy right now",
            .description = "Try again in a few minutes.",
            .primaryButtonTitle = "OK"};
}

class GradientIntroModalVCTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the tracked screens start out empty; the
    // cases looped over inside one test share this mock.
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
    std::shared_ptr<GradientIntroRecorder> recorder = std::make_shared<GradientIntroRecorder>();
};

// An absent caption or secondary button must give up its space as well as its visibility. Without
// a caption the gap below it drops from 12 to 0, and without a secondary button the space below
// the buttons grows from 8 to 24.
TEST_F(GradientIntroModalVCTest, TheModelDecidesCaptionButtonsCloseAndGradients) {
    struct ModelCase {
        const char* name;
        // An empty optional stands for a modal whose model is cleared; close button and gradients
        // are then still expected to show.
        std::optional<GradientIntroModalVC::Model> model;
        bool captionShown;
        double captionSpace;
        bool secondaryShown;
        double buttonsSpace;
        bool closeShown;
        bool gradientsShown;
    };
    auto withCaption = gradientIntroModel();
    withCaption.caption = "AI tutor";
    withCaption.secondaryButtonTitle = "Notify me";
    auto plain = gradientIntroModel();
    plain.gradientBackground = false;
    plain.showsCloseButton = false;
    const ModelCase cases[] = {
        {"no_model", std::nullopt, false, 0, false, 24, true, true},
        {"caption_and_secondary", withCaption, true, 12, true, 8, true, true},
        {"no_gradients_no_close", plain, false, 0, false, 24, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto modal = GradientIntroModalVC::instantiate(analytics);
        modal->setModel(c.model);  // loads the view
        // Fatal on purpose: the checks below dereference the locked weak outlets without testing
        // them, which needs a loaded view.
        ASSERT_TRUE(modal->isViewLoaded());
        EXPECT_EQ(!modal->captionLabel.lock()->isHidden(), c.captionShown);
        EXPECT_EQ(modal->captionLabelBottomConstraint.lock()->constant(), c.captionSpace);
        EXPECT_EQ(!modal->secondaryActionButton.lock()->isHidden(), c.secondaryShown);
        EXPECT_EQ(modal->buttonsStackViewBottomConstraint.lock()->constant(), c.buttonsSpace);
        EXPECT_EQ(!modal->closeButton.lock()->isHidden(), c.closeShown);
        EXPECT_EQ(!modal->bottomBackgroundGradientView.lock()->isHidden(), c.gradientsShown);
        EXPECT_EQ(!modal->topBackgroundGradientView.lock()->isHidden(), c.gradientsShown);
        // A missing title and an empty one count as the same here, since the case without a model
        // only needs a button with no text.
        EXPECT_EQ(modal->primaryActionButton.lock()->title(UIKit::UIControlState::normal()).value_or(""),
                  c.model ? "OK" : "");
        const auto& sublayers = modal->view()->layer()->sublayers();
        // The border layer is expected in each case, including the one that turns the background
        // gradients off.
        EXPECT_NE(std::find(sublayers.begin(), sublayers.end(), modal->gradientBorderLayer()), sublayers.end());
    }
}

// Covers what the view sets up once, whatever the model says, and then lays the view out twice to
// see that the border is resized rather than added again.
TEST_F(GradientIntroModalVCTest, SetsUpIdentifiersGradientsAndOneBorderThatFollowsLayout) {
    auto modal = GradientIntroModalVC::instantiate(analytics);
    modal->setModel(gradientIntroModel());
    EXPECT_EQ(modal->closeButton.lock()->accessibilityIdentifier(), "course.gradient-intro.action.close");
    EXPECT_EQ(modal->primaryActionButton.lock()->accessibilityIdentifier(), "course.gradient-intro.action.primary");
    EXPECT_EQ(modal->secondaryActionButton.lock()->accessibilityIdentifier(), "course.gradient-intro.action.secondary");
    EXPECT_EQ(modal->primaryActionButton.lock()->layer()->cornerRadius(), 16);

    const auto bottom = modal->bottomBackgroundGradientView.lock()->gradientLayer();
    EXPECT_EQ(bottom->locations(), (std::vector<double>{0, 0.25, 0.75, 1}));
    // Fatal, because the next check indexes into the colours.
    ASSERT_EQ(bottom->colors().size(), 4u);
    EXPECT_EQ(bottom->colors()[1], UIColorExt::hex("#2848F5", 0.3));
    EXPECT_EQ(bottom->startPoint(), (UIKit::CGPoint{0, 0}));
    EXPECT_EQ(bottom->endPoint(), (UIKit::CGPoint{1, 0}));
    const auto top = modal->topBackgroundGradientView.lock()->gradientLayer();
    EXPECT_EQ(top->locations(), (std::vector<double>{0, 0.5}));
    std::vector<std::string> light;
    std::vector<std::string> dark;
    // The colours depend on the interface style, so each one is resolved for light and for dark
    // and compared as text.
    for (const auto& colour : top->colors()) {
        light.push_back(UIColorExt::hexDescription(colour.resolvedColor(
            UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light))));
        dark.push_back(UIColorExt::hexDescription(
            colour.resolvedColor(UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark))));
    }
    const auto surface = VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor();
    // Builds the expected pair for one style: the surface colour at zero opacity, then the opaque
    // one. The first seven characters are the # and six hex digits, so the clear end keeps the
    // surface's own hue and differs in alpha alone.
    const auto surfaceHex = [&surface](UIKit::UIUserInterfaceStyle style) {
        const std::string opaque =
            UIColorExt::hexDescription(surface.resolvedColor(UIKit::UITraitCollection::withUserInterfaceStyle(style)));
        return std::vector<std::string>{opaque.substr(0, 7) + ", 0.00", opaque};
    };
    EXPECT_EQ(light, surfaceHex(UIKit::UIUserInterfaceStyle::light));
    EXPECT_EQ(dark, surfaceHex(UIKit::UIUserInterfaceStyle::dark));

    modal->view()->setFrame({0, 0, 345, 500});
    modal->view()->layoutIfNeeded();
    // The second size makes layout run again with the border already in place; a border inserted
    // on each pass would then be counted twice below.
    modal->view()->setFrame({0, 0, 345, 540});
    modal->view()->layoutIfNeeded();
    const auto& sublayers = modal->view()->layer()->sublayers();
    EXPECT_EQ(std::count(sublayers.begin(), sublayers.end(), modal->gradientBorderLayer()), 1);
    // The last sublayer is drawn on top, so the border is not hidden behind the background
    // gradients.
    EXPECT_EQ(sublayers.back(), modal->gradientBorderLayer());
    EXPECT_EQ(modal->gradientBorderLayer()->frame(), (UIKit::CGRect{0, 0, 345, 540}));
}

// Both buttons are tapped before the exit, so each list starts with their two calls and a
// dismissal adds exactly one more. A modal covered by another one is still presented and must not
// report a dismissal.
TEST_F(GradientIntroModalVCTest, EveryDismissalIsReportedOnceAndButtonsDoNotDismiss) {
    struct ExitCase {
        const char* name;
        ModalExit exit;
        std::vector<std::string> calls;
    };
    const ExitCase cases[] = {
        {"close_button", ModalExit::ownButton, {"primary", "secondary", "dismiss"}},
        {"host", ModalExit::host, {"primary", "secondary", "dismiss"}},
        {"swipe", ModalExit::swipe, {"primary", "secondary", "dismiss"}},
        {"covered", ModalExit::covered, {"primary", "secondary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VurizUITest::ModalHarness h;
        auto modal = GradientIntroModalVC::instantiate(analytics);
        // Each case gets its own recorder, so calls from an earlier case cannot leak into the
        // comparison.
        auto log = std::make_shared<GradientIntroRecorder>();
        modal->delegate = log;
        auto model = gradientIntroModel();
        model.secondaryButtonTitle = "Later";
        modal->setModel(model);
        h.present(modal);
        modal->primaryActionButton.lock()->simulateTap();
        modal->secondaryActionButton.lock()->simulateTap();
        // Lets pending work finish first; a dismissal started by one of the taps would otherwise
        // go unnoticed by the next checks.
        h.w.settle();
        EXPECT_TRUE(modal->didTapCTAButton());
        EXPECT_TRUE(h.isPresented(modal));
        switch (c.exit) {
            case ModalExit::ownButton:
                modal->closeButton.lock()->simulateTap();
                h.w.settle();
                break;
            case ModalExit::swipe:
                h.swipe(modal);
                break;
            case ModalExit::host:
                h.hostDismisses();
                break;
            case ModalExit::covered:
                h.cover(modal);
                break;
        }
        EXPECT_EQ(log->calls, c.calls);
        EXPECT_EQ(h.isPresented(modal), c.exit == ModalExit::covered);
    }
}

// Uses the constructor instead of the factory, so a modal made in code goes through presentation,
// tracking and closing too.
TEST_F(GradientIntroModalVCTest, TrackingMergesTheModelsDataAndCloseWorksWithoutADelegate) {
    VurizUITest::ModalHarness h;
    auto modal = std::make_shared<GradientIntroModalVC>(analytics);
    auto model = gradientIntroModel();
    // A key without a value removes that entry from the tracked parameters, while a key with a
    // value is added: "screen" has to vanish and "kind" has to arrive.
    model.analyticsData =
        std::map<std::string, std::optional<AnyValue>>{{"screen", std::nullopt}, {"kind", AnyValue("wait")}};
    modal->setModel(model);
    {
        auto gone = std::make_shared<GradientIntroRecorder>();
        modal->delegate = gone;
    }
    h.present(modal);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(analytics->trackedLifecycleScreens().size(), 1u);
    const auto& tracked = analytics->trackedLifecycleScreens().front();
    EXPECT_EQ(tracked.name, "GradientIntroModalVC");
    ASSERT_TRUE(tracked.parameters);
    EXPECT_FALSE(tracked.parameters->contains("screen"));
    EXPECT_EQ(tracked.parameters->at("kind"), AnyValue("wait"));
    modal->primaryActionButton.lock()->simulateTap();
    // Closing must work by itself, since no delegate is there to do it.
    modal->closeButton.lock()->simulateTap();
    h.w.settle();
    EXPECT_FALSE(h.isPresented(modal));
}

}  // namespace
}  // namespace VurizUI
