/*
 * Checks a labelled progress bar at three levels: the observable model, the pure layout
 * arithmetic, and the view hosted off screen. The model tests build their input with one helper
 * and compare values directly. The hosted tests share a pattern: a model goes into a view state, a
 * host renders it, a model write is followed by draining the main queue, and then the host's texts
 * or animation records are read.
 */
#include "VurizUI/Progress/SUILabeledProgressView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using Model = SUILabeledProgressView::Model;

// Only the progress and the identity vary between tests. The other ten values are fixed, so two
// models built here differ in nothing else; the 0.3 and the label "Level 3" are matched by later
// expectations.
Model::Fields fields(double progress, std::string id = "bar") {
    return {std::move(id),
            Color::gray(),
            Color::blue(),
            Color::white(),
            Color::black(),
            progress,
            false,
            false,
            0.3,
            1,
            2,
            std::string("Level 3")};
}

TEST(SUILabeledProgressView, ClampsProgressWhenWrittenAndKeepsNaN) {
    struct Case {
        double in, stored;
    };
    // Infinities clamp like any out-of-range number, but NaN is stored as it is. The matcher must
    // be NaN-sensitive because NaN never equals itself.
    const Case cases[] = {{-0.5, 0}, {1.7, 1}, {0.4, 0.4}, {std::nan(""), std::nan("")}, {INFINITY, 1}, {-INFINITY, 0}};
    for (const auto& c : cases) {
        // The same input goes through each way of writing progress: construction, update from
        // another model, and the setter.
        Model model(fields(c.in));
        EXPECT_THAT(model.progress(), testing::NanSensitiveDoubleEq(c.stored)) << c.in;
        Model other(fields(0.5));
        other.update(model);
        EXPECT_THAT(other.progress(), testing::NanSensitiveDoubleEq(c.stored)) << c.in;
        other.setProgress(c.in);
        EXPECT_THAT(other.progress(), testing::NanSensitiveDoubleEq(c.stored)) << c.in;
    }
}

TEST(SUILabeledProgressView, UpdateAnnouncesElevenChangesAndTakesTheIdentity) {
    Model model(fields(0.2, "a"));
    Model other(fields(0.9, "b"));
    int announcements = 0;
    auto token = model.subscribe([&] { ++announcements; });
    EXPECT_FALSE(model == other);
    model.update(other);
    // The model has twelve fields and each one except the identity announces itself, even when its
    // value is unchanged: here only the progress and the identity differ, yet eleven announcements
    // arrive.
    EXPECT_EQ(announcements, 11);
    EXPECT_TRUE(model == other);
    EXPECT_EQ(model.hash(), other.hash());
    EXPECT_EQ(model.progress(), 0.9);
}

TEST(SUILabeledProgressView, LaysOutTheFillAndTheLabelMask) {
    struct Case {
        double width, height, progress;
        bool minimum;
        double progressWidth, viewWidth, offset;
    };
    // The offset is (w × p − w) / 2, so 300 wide at 0.5 gives (150 − 300) / 2 = −75. With the
    // minimum indication the fill is at least as wide as the bar is high, and the view width is
    // that fill capped at the bar's width: 10 × 40 gives a fill of 40 but a view of 10. NaN lays
    // out like 0.
    const Case cases[] = {
        // The mask follows w × p, also where the minimum indication widens the fill.
        {300, 24, 0.5, false, 150, 150, -75},
        {300, 24, 0.01, true, 24, 24, -148.5},
        {300, 24, 0.01, false, 3, 3, -148.5},
        {300, 24, 1, false, 300, 300, 0},
        {300, 24, 0, false, 0, 0, -150},
        {10, 40, 0.1, true, 40, 10, -4.5},
        {300, 24, std::nan(""), false, 0, 0, -150},
    };
    for (const auto& c : cases) {
        auto l = SUILabeledProgressView::layout({c.width, c.height}, c.progress, c.minimum);
        EXPECT_DOUBLE_EQ(l.progressWidth, c.progressWidth) << c.width << "x" << c.height << " at " << c.progress;
        EXPECT_DOUBLE_EQ(l.progressViewWidth, c.viewWidth) << c.width << "x" << c.height << " at " << c.progress;
        EXPECT_DOUBLE_EQ(l.overlayLabelViewOffset, c.offset) << c.width << "x" << c.height << " at " << c.progress;
    }
}

TEST(SUILabeledProgressView, FollowsTheCurrentModelOnly) {
    Dispatch::MainQueueTestScope scope;
    auto first = std::make_shared<Model>(fields(0.5, "first"));
    auto state = std::make_shared<SUILabeledProgressView::ViewState>(first);
    DeclarativeUI::ViewHost host(SUILabeledProgressView{state}, {.proposal = {300, 24}});
    // The label text appears twice in the tree while it is set, and not at all once it is null.
    EXPECT_EQ(host.root().texts(), (std::vector<std::string>{"Level 3", "Level 3"}));

    first->labelText.set(std::string("Level 4"));
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().texts().front(), "Level 4");

    auto second = std::make_shared<Model>(fields(0.5, "second"));
    second->labelText.set(std::nullopt);
    state->setModel(second);
    scope.queue().runUntilIdle();
    EXPECT_TRUE(host.root().texts().empty());

    // The replaced model must no longer reach the view, so writing to it leaves the host with
    // nothing to update.
    first->labelText.set(std::string("Level 5"));
    EXPECT_FALSE(host.needsUpdate());
}

TEST(SUILabeledProgressView, AnimatesProgressChangesOnlyWhenAsked) {
    Dispatch::MainQueueTestScope scope;
    for (bool animate : {false, true}) {
        auto model = std::make_shared<Model>(fields(0.2));
        model->animateProgressChanges.set(animate);
        auto state = std::make_shared<SUILabeledProgressView::ViewState>(model);
        DeclarativeUI::ViewHost host(SUILabeledProgressView{state}, {.proposal = {300, 24}});
        // Drops whatever the first rendering recorded, so that only the coming progress change is
        // examined.
        host.clearAnimations();
        model->setProgress(0.6);
        scope.queue().runUntilIdle();
        bool animated = false;
        for (const auto& r : host.animations()) {
            // The duration 0.3 is the one set in fields(), which shows that the animation takes
            // its length from the model.
            if (r.cause == DeclarativeUI::AnimationRecord::Cause::valueChange && r.animation &&
                r.animation->curve == DeclarativeUI::Animation::Curve::easeInOut && r.animation->duration == 0.3) {
                animated = true;
            }
        }
        EXPECT_EQ(animated, animate);
        host.clearAnimations();
        host.setProposal({200, 24});  // a resize lays out again without animation
        host.update();
        for (const auto& r : host.animations()) EXPECT_NE(r.cause, DeclarativeUI::AnimationRecord::Cause::valueChange);
    }
}

}  // namespace
}  // namespace VurizUI
