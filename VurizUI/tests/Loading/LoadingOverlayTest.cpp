/*
 * Mounts a button under the loading overlay in a test host and checks what taps, accessibility and
 * animation see of it. Two tests build the same screen with loading on and off, one switches it on
 * inside an animated change, and the last builds the overlay from a LoadingState. Results are read
 * from the host's view tree, hit test and animation records. In each test the main queue scope is
 * declared before the host, so it is destroyed after it.
 */
#include "VurizUI/Loading/LoadingOverlay.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Loading/Loader.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// A screen with one button that counts taps, under the overlay when `loading`.
struct Screen {
    bool loading = false;
    std::optional<std::string> identifier;
    // Shared, so a copy of the screen held by a host counts into the same number the test reads.
    std::shared_ptr<int> taps = std::make_shared<int>(0);
    View body() const {
        // The action keeps its own pointer to the counter instead of this, so it does not depend
        // on the Screen that built it staying alive.
        auto t = taps;
        return loadingOverlay(Button([t] { ++*t; }, Text("Tap me")).frame(200, 100), loading, identifier);
    }
};

// The bare button and text carry no label modifier, as the test without loading shows, so a match
// while loading comes from the overlay.
std::vector<ViewRef> labelledElements(const ViewHost& host) {
    return host.root().findAll([](const ViewRef& v) { return v.modifier<AccessibilityLabelModifier>() != nullptr; });
}

TEST(LoadingOverlay, BlocksTouchesAndIsTheOnlyElementWhileLoading) {
    Dispatch::MainQueueTestScope scope;
    Screen screen{.loading = true, .identifier = "lesson.loading"};
    ViewHost host(screen, {.proposal = {200, 100}});
    auto hit = host.hitTest({100, 50});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, ViewHost::HitKind::tapGesture);  // the blocker, not the button below
    host.tap({100, 50});
    EXPECT_EQ(*screen.taps, 0);
    auto labelled = labelledElements(host);
    ASSERT_EQ(labelled.size(), 1u);
    // The label may sit on the blocker itself or on its direct child; both are accepted.
    EXPECT_TRUE(labelled[0].is<LoadingTouchBlocker>() || labelled[0].parent()->is<LoadingTouchBlocker>());
    EXPECT_EQ(labelled[0].modifier<AccessibilityLabelModifier>()->label,
              VurizLocalization::VurizLocalizationKey::loadingOverlayAccessibilityLabel.localized());
    EXPECT_TRUE(host.root().findIdentifier("lesson.loading"));
    // A hidden subtree that contains the Loader does not count, so the match cannot be the
    // overlay's own branch.
    auto hidden = host.root().find([](const ViewRef& v) {
        auto* m = v.modifier<AccessibilityHiddenModifier>();
        return m && m->hidden && !v.find<Loader>();
    });
    EXPECT_TRUE(hidden);  // the covered content
    auto loader = host.root().find<Loader>();
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->frame()->size, (CoreGraphics::CGSize{48, 48}));
}

TEST(LoadingOverlay, LeavesTheViewAsItIsWhenNotLoading) {
    Dispatch::MainQueueTestScope scope;
    Screen screen{.loading = false, .identifier = "lesson.loading"};
    ViewHost host(screen, {.proposal = {200, 100}});
    EXPECT_TRUE(host.tap({100, 50}));
    EXPECT_EQ(*screen.taps, 1);
    EXPECT_TRUE(labelledElements(host).empty());
    EXPECT_FALSE(host.root().find<Loader>());
    EXPECT_FALSE(host.root().findIdentifier("lesson.loading"));
}

TEST(LoadingOverlay, FadesTheDimmingInLateButShowsTheBlockerAtOnce) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(Screen{.loading = false}, {.proposal = {200, 100}});
    withAnimation(Animation::spring(), [&] { host.setRootView(Screen{.loading = true}); });
    host.update();
    // Set only by a matching record. Without it the test would pass when the loop finds no
    // insertion at all.
    bool dimmingInsertedLate = false;
    for (const auto& record : host.animations()) {
        if (record.cause != AnimationRecord::Cause::insertion || !record.transition) continue;
        ASSERT_EQ(record.transition->kind, Transition::Kind::asymmetric);
        // Part 0 is the way in and part 1 the way out: the dimming waits 0.15 s and is full at 0.3
        // s, but leaves without a delay.
        const auto& in = record.transition->parts.at(0);
        ASSERT_TRUE(in.animation);
        EXPECT_EQ(in.animation->curve, Animation::Curve::easeIn);
        EXPECT_DOUBLE_EQ(in.animation->delay, 0.15);
        EXPECT_DOUBLE_EQ(in.animation->duration, 0.15);
        const auto& out = record.transition->parts.at(1);
        EXPECT_EQ(out.animation->curve, Animation::Curve::easeOut);
        EXPECT_DOUBLE_EQ(out.animation->delay, 0);
        dimmingInsertedLate = true;
    }
    EXPECT_TRUE(dimmingInsertedLate);
    auto rewritten = host.root().find([](const ViewRef& v) { return v.modifier<TransactionModifier>() != nullptr; });
    ASSERT_TRUE(rewritten);
    // Runs the modifier's transform by hand on a transaction that has an animation, to see it
    // taken away.
    Transaction animated{Animation::spring()};
    rewritten->modifier<TransactionModifier>()->transform(animated);
    EXPECT_FALSE(animated.animation);  // the blocker never animates
}

TEST(LoadingOverlay, FollowsALoadingStateWhenBuilt) {
    Dispatch::MainQueueTestScope scope;
    auto state = LoadingState::make(nullptr);
    auto task = state->begin();
    ViewHost host(loadingOverlay(Text("Lesson"), *state), {.proposal = {200, 100}});
    EXPECT_TRUE(host.root().find<LoadingTouchBlocker>());
    task.stop();
    // The overlay is built again from the stopped state; nothing is expected of the one already
    // shown.
    host.setRootView(loadingOverlay(Text("Lesson"), *state));
    host.update();
    EXPECT_FALSE(host.root().find<LoadingTouchBlocker>());
}

}  // namespace
}  // namespace VurizUI
