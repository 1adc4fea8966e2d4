/*
 * Runs the animated button on a manual clock and checks its layout, its veil sweep and when its
 * completion callback fires. A host struct owns the trigger flag, the callback counters and the
 * view host. Tests call show to set the trigger and render, then advance the clock or tap, and
 * read the counters. Calling show again updates the same host, so view state such as a full veil
 * carries over between calls. A picture test checks the drawn colours before and after a sweep.
 */
#include "VurizUI/Voice/AnimatedButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "Dispatch/MainQueue.h"
#include "Voice/VoicePictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// An animated button on the manual clock, with the caller's trigger and counters for its callbacks.
struct AnimatedButtonHost {
    // Declared first so that it outlives the view host, which is declared last and therefore
    // destroyed first.
    Dispatch::MainQueueTestScope scope;
    // Held by shared pointer so that each button made here reads and writes the same flag.
    std::shared_ptr<bool> trigger = std::make_shared<bool>(false);
    int taps = 0;
    int completions = 0;
    std::optional<ViewHost> host;

    // The binding captures the flag itself, but the two callbacks capture this. The struct must
    // therefore stay alive and in place while a completion is pending.
    AnimatedButton button(double duration, std::optional<std::string> identifier = std::nullopt) {
        auto flag = trigger;
        return AnimatedButton{
            .buttonText = "Continue",
            .textColor = Color::white(),
            .animationDuration = duration,
            .triggerAnimation = Binding<bool>([flag] { return *flag; }, [flag](bool on) { *flag = on; }),
            .accessibilityIdentifier = std::move(identifier),
            .onTap = [this] { ++taps; },
            .onCompletion = [this] { ++completions; }};
    }
    void show(double duration, bool triggered, std::optional<std::string> identifier = std::nullopt) {
        *trigger = triggered;
        // The first call builds the host; later ones swap the root view inside it. Building a new
        // host each time would lose the state that the retrigger tests depend on.
        if (!host) {
            host.emplace(button(duration, std::move(identifier)), Testing::fixedMetrics({300, 100}));
        } else {
            host->setRootView(button(duration, std::move(identifier)));
            host->update();
        }
        // Runs the work queued by the render without moving the clock, so delayed completions stay
        // pending.
        scope.queue().runUntilIdle();
    }
    void advance(double seconds) {
        scope.scheduler().advance(Dispatch::fromSeconds(seconds));
        scope.queue().runUntilIdle();
    }
    bool tap() {
        // The centre of the button: half of 300 across and half of 52 down.
        const bool tapped = host->tap({150, 26});
        scope.queue().runUntilIdle();
        return tapped;
    }
    // The width of the veil's visible part.
    CGFloat veilWidth() const { return Testing::frameOf(host->root().find("Rectangle")).size.width; }
    // Whether an update recorded the veil's linear sweep of `duration` seconds.
    bool sweptLinearly(double duration) const {
        // Records pile up from the first render on, so a test interested in a later sweep has to
        // clear them first. The exact comparison of durations works because the value passed to
        // show is the one looked for.
        for (const auto& r : host->animations()) {
            if (r.cause == AnimationRecord::Cause::stateChange && r.animation &&
                r.animation->curve == Animation::Curve::linear && r.animation->duration == duration) {
                return true;
            }
        }
        return false;
    }
};

TEST(AnimatedButton, FillsItsContainersWidthAt52PointsWithTheLabelAsWritten) {
    AnimatedButtonHost h;
    h.show(2, false);
    // The host offers 300 by 100. The button takes the full width but keeps its own height of 52.
    EXPECT_EQ(h.host->size(), (CGSize{300, 52}));
    auto label = h.host->root().findText("Continue");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->environment().font, VurizDesignTokens::VurizTextStyle::regular17().font());
    EXPECT_EQ(h.veilWidth(), 0) << "no sweep until triggered";
    EXPECT_FALSE(
        h.host->root().find([](const ViewRef& v) { return v.modifier<AccessibilityIdentifierModifier>() != nullptr; }));
    EXPECT_EQ(h.completions, 0);
}

TEST(AnimatedButton, ASweepThatStartsOnAppearanceCompletesOnceAfterItsDuration) {
    AnimatedButtonHost h;
    h.show(3, true, "lesson.next");
    EXPECT_TRUE(h.host->root().findIdentifier("lesson.next"));
    // The view tree holds the end state as soon as the sweep starts, so the width is full at once;
    // the animation record is what shows the movement.
    EXPECT_EQ(h.veilWidth(), 300);
    EXPECT_TRUE(h.sweptLinearly(3));
    // The two steps bracket the deadline: nothing at 2.999 s, one completion at 3 s.
    h.advance(2.999);
    EXPECT_EQ(h.completions, 0);
    h.advance(0.001);
    EXPECT_EQ(h.completions, 1);
    h.advance(10);
    EXPECT_EQ(h.completions, 1);
    EXPECT_EQ(h.taps, 0);
}

TEST(AnimatedButton, ATapDuringTheSweepCancelsTheCompletionButNotTheVeil) {
    AnimatedButtonHost h;
    h.show(3, true);
    h.advance(1);
    EXPECT_TRUE(h.tap());
    EXPECT_EQ(h.taps, 1);
    // Moves to 6 s, well past the 3 s at which the completion was due.
    h.advance(5);
    EXPECT_EQ(h.completions, 0);
    EXPECT_EQ(h.veilWidth(), 300);
    EXPECT_TRUE(h.tap()) << "a tap after the cancelled sweep only taps";
    EXPECT_EQ(h.taps, 2);
    EXPECT_EQ(h.completions, 0);
}

TEST(AnimatedButton, ATapAfterCompletionOnlyTaps) {
    AnimatedButtonHost h;
    h.show(1, true);
    h.advance(1);
    ASSERT_EQ(h.completions, 1);
    EXPECT_TRUE(h.tap());
    h.advance(5);
    EXPECT_EQ(h.taps, 1);
    EXPECT_EQ(h.completions, 1);
}

TEST(AnimatedButton, TriggeringAgainShowsNoSecondSweepButCompletesAgain) {
    AnimatedButtonHost h;
    h.show(2, true);
    h.advance(2);
    ASSERT_EQ(h.completions, 1);
    // The trigger has to go off before it can go on again, since the button reacts to the change.
    h.show(2, false);
    h.advance(5);
    EXPECT_EQ(h.completions, 1) << "turning the trigger off does nothing";
    // Without this the record of the first sweep would still be found and the next check would
    // fail.
    h.host->clearAnimations();
    h.show(2, true);
    EXPECT_FALSE(h.sweptLinearly(2)) << "the veil is already full";
    EXPECT_EQ(h.veilWidth(), 300);
    h.advance(2);
    EXPECT_EQ(h.completions, 2);
}

TEST(AnimatedButton, ANewStartReplacesThePendingCompletion) {
    AnimatedButtonHost h;
    h.show(2, true);
    h.advance(1);
    h.show(2, false);
    h.show(2, true);  // restarts at 1 s: the first completion (due at 2 s) is cancelled
    // Now at 2.5 s: past the first deadline of 2 s, but short of the new one at 1 + 2 = 3 s.
    h.advance(1.5);
    EXPECT_EQ(h.completions, 0);
    h.advance(0.5);
    EXPECT_EQ(h.completions, 1);
}

TEST(AnimatedButton, AZeroDurationFillsAtOnceAndCompletesWithoutWaiting) {
    AnimatedButtonHost h;
    h.show(0, true);
    EXPECT_EQ(h.veilWidth(), 300);
    // The clock has not moved, so the completion came from the queued work alone.
    EXPECT_EQ(h.completions, 1);
}

TEST(AnimatedButton, CompletionOutlivingTheViewCallsTheCallerWithoutTouchingTheView) {
    AnimatedButtonHost h;
    h.show(1, true);
    // The counters live in the struct and not in the view, so the closure still has a valid target
    // after this.
    h.host.reset();  // the view is gone; its pending completion still runs the caller's closure
    h.advance(1);
    EXPECT_EQ(h.completions, 1);
}

TEST(AnimatedButtonPictures, TheVeilCoversTheSweptPartInLightAndDark) {
    Dispatch::MainQueueTestScope scope;
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto trigger = std::make_shared<bool>(false);
        const AnimatedButton idle{.buttonText = "Continue",
                                  .textColor = Color::white(),
                                  .animationDuration = 2,
                                  .triggerAnimation = Binding<bool>::constant(false)};
        const auto before = Testing::voicePicture(idle, {240, 52}, scheme, "animated-button-idle");
        // Points near the left and right ends, so a veil covering just part of the button would be
        // noticed.
        EXPECT_TRUE(Testing::voiceNearColor(before.colorAt(10, 26), 0x1C49FF));
        EXPECT_TRUE(Testing::voiceNearColor(before.colorAt(230, 26), 0x1C49FF));
        AnimatedButton swept = idle;
        swept.triggerAnimation = Binding<bool>::constant(true);
        // The appearance starts the sweep; draw the state after it.
        ViewHost host(swept, {.proposal = {240, 52}, .environment = [&] {
                                  EnvironmentValues e;
                                  e.colorScheme = scheme;
                                  return e;
                              }()});
        // Lets the queued appearance work run, so the host is drawn after the sweep has started.
        scope.queue().runUntilIdle();
        const auto after = renderToPixels(host, {.background = Color::white(0.5)});
        // Files are written just when the variable is set; the colour checks use the pixels
        // already rendered and do not depend on it.
        if (const char* dir = std::getenv("VURIZ_PICTURES_DIR")) {
            renderToFile(host,
                         std::string(dir) + "/animated-button-swept" +
                             (scheme == ColorScheme::dark ? "-dark" : "-light") + ".png",
                         ImageFormat::png, {.scale = 2, .background = Color::white(0.5)});
        }
        // Black at 30 % leaves 70 % of each channel of 0x1C49FF: 28 becomes about 20, 73 about 51
        // and 255 about 179, which is 0x1433B3.
        EXPECT_TRUE(Testing::voiceNearColor(after.colorAt(10, 26), 0x1433B3)) << "brand blue under the 30 % black veil";
        EXPECT_TRUE(Testing::voiceNearColor(after.colorAt(230, 26), 0x1433B3));
    }
}

}  // namespace
}  // namespace VurizUI
