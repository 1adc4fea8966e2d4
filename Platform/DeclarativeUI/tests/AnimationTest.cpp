/*
 * Checks how animations are recorded, timed and drawn, from curve values up to rendered pixels.
 * The stateful views publish their State through a shared handle when body runs, so a test can
 * change it from outside once the ViewHost has built the tree. Draining the fixture's queue then
 * carries the change through to the host. After that a test reads the animation records, or sets a
 * presentation time and looks at frames and pixels as they stand at that instant. Instants are
 * counted from the scheduler's current time, so a test picks a moment in the flight instead of
 * waiting for it.
 */
#include "DeclarativeUI/Animation.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using Cause = AnimationRecord::Cause;

// Three children that answer the same state change differently: the first takes the animation of
// the change, the second brings its own for the value, and the third drops whatever it was given.
struct AnimationToggle {
    // Copies of the view share this one slot. The optional is empty until body has run, so it may
    // be dereferenced only after a host has built the view.
    std::shared_ptr<std::optional<State<bool>>> handle;
    View body(Context& ctx) const {
        State<bool> shown = ctx.state(false);
        *handle = shown;
        return VStack(
            {ifThen(shown.get(), Text("x").transition(Transition::opacity())),
             Text("y").animation(Animation::linear(0.2), shown.get()),
             ifThen(shown.get(), Text("z").transition(Transition::scaleBy(0.5)).transaction([](Transaction& t) {
                 // Acts on this child alone: its insertion is recorded without an animation while
                 // the first child keeps the caller's.
                 t.animation.reset();
             }))});
    }
};

// Holding the scope in the fixture puts the test queue in place before a test makes its host, and
// keeps it there until after the host is destroyed.
class AnimationTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
};

TEST_F(AnimationTest, RecordsTheAnimationOfEachChange) {
    auto handle = std::make_shared<std::optional<State<bool>>>();
    ViewHost host(View(AnimationToggle{handle}), fixedOptions({100, 100}));
    EXPECT_TRUE(host.animations().empty());
    withAnimation(Animation::easeInOut(0.25), [&] { (*handle)->set(true); });
    // The set reaches the host through the queue, so the records are complete only once it has
    // been drained.
    scope.queue().runUntilIdle();
    const auto& records = host.animations();
    // One record for the state change itself, then one per affected child in tree order. The
    // assertion guards the indexing below.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].cause, Cause::stateChange);
    EXPECT_EQ(records[0].animation, Animation::easeInOut(0.25));
    EXPECT_EQ(records[1].cause, Cause::insertion);
    EXPECT_EQ(records[1].transition, Transition::opacity());
    EXPECT_EQ(records[1].animation, Animation::easeInOut(0.25));
    EXPECT_EQ(records[2].cause, Cause::valueChange);
    EXPECT_EQ(records[2].animation, Animation::linear(0.2));
    EXPECT_EQ(records[3].cause, Cause::insertion);
    EXPECT_EQ(records[3].animation, std::nullopt);  // the transaction modifier dropped it

    host.clearAnimations();
    (*handle)->set(false);
    scope.queue().runUntilIdle();
    std::vector<Cause> causes;
    for (const auto& r : host.animations()) causes.push_back(r.cause);
    // The second child keeps its own value animation, so it still reports a change without
    // withAnimation. The removals are recorded after it, unlike the insertions, which came in tree
    // order.
    EXPECT_EQ(causes, (std::vector<Cause>{Cause::stateChange, Cause::valueChange, Cause::removal, Cause::removal}));
    EXPECT_EQ(host.animations()[0].animation, std::nullopt);
}

TEST_F(AnimationTest, AnimationValuesKeepTheirParameters) {
    // Each call in the chain must keep what the earlier ones set. The argument of repeatForever
    // ends up in autoreverses.
    const Animation a = Animation::spring(0.3, 0.8).delayed(0.1).repeatForever(false);
    EXPECT_EQ(a.curve, Animation::Curve::spring);
    EXPECT_EQ(a.response, 0.3);
    EXPECT_EQ(a.dampingFraction, 0.8);
    EXPECT_EQ(a.delay, 0.1);
    EXPECT_TRUE(a.repeatsForever);
    EXPECT_FALSE(a.autoreverses);
    const Transition t = Transition::asymmetric(
        Transition::opacity().withAnimation(Animation::easeInOut(0.2).delayed(0.3)), Transition::identity());
    // The animation attached to the opacity half is still on the first part after being wrapped,
    // with its delay.
    EXPECT_EQ(t.parts.at(0).animation->delay, 0.3);
}

TEST_F(AnimationTest, TimelineViewIsEvaluatedForTheHostDate) {
    auto options = fixedOptions({100, 100});
    // Set before the host is made, because the first evaluation of the timeline already shows this
    // date.
    options.date = Foundation::Date::withTimeIntervalSinceReferenceDate(90);
    ViewHost host(
        TimelineView(TimelineSchedule::animation(1.0 / 30),
                     [](const TimelineContext& c) {
                         return Text(std::to_string(static_cast<int>(c.date.timeIntervalSinceReferenceDate())));
                     }),
        options);
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"90"});
    host.setDate(Foundation::Date::withTimeIntervalSinceReferenceDate(91));
    // The new date is followed by an explicit update, after which the closure has run again with
    // 91.
    host.update();
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"91"});
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

using namespace testing;

TEST(AnimationCurve, ProgressAtATime) {
    struct Case {
        const char* description;
        Animation animation;
        double elapsed;
        double progress;
    };
    // Progress is the time after the delay, times the speed, over the duration, put through the
    // curve: with a 0.5 delay, 0.75 seconds gives 0.25. The two ease values mirror each other and
    // add up to 1. At 1.25 seconds a repeat is a quarter into its second pass, which gives 1 -
    // 0.25 = 0.75 when it runs back and 0.25 when it starts over. The critically damped spring
    // with response 0.3 follows 1 - (1 + x) * exp(-x) with x = 2 * pi * t / 0.3, so at 0.3 seconds
    // it is at 0.9864.
    const Case cases[] = {
        {"linear halfway", Animation::linear(1), 0.25, 0.25},
        {"before the delay ends", Animation::linear(1).delayed(0.5), 0.4, 0},
        {"after the delay", Animation::linear(1).delayed(0.5), 0.75, 0.25},
        {"twice the speed", Animation::linear(1).speedMultiplied(2), 0.25, 0.5},
        {"ease in-out is symmetric", Animation::easeInOut(1), 0.5, 0.5},
        {"ease in starts slowly", Animation::easeIn(1), 0.5, 0.3153},
        {"ease out starts quickly", Animation::easeOut(1), 0.5, 0.6847},
        {"the sine-like timing curve", Animation::timingCurve(0.5, 0, 0.5, 1, 0.2), 0.1, 0.5},
        {"ended", Animation::easeOut(0.3), 5, 1},
        {"reversing repeat runs back", Animation::linear(1).repeatForever(true), 1.25, 0.75},
        {"non-reversing repeat starts over", Animation::linear(1).repeatForever(false), 1.25, 0.25},
        {"a critically damped spring is nearly there after its response", Animation::spring(0.3, 1), 0.3, 0.9864},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_NEAR(c.animation.progress(c.elapsed), c.progress, 1e-3);
    }
    // An under-damped spring overshoots, then settles.
    const Animation bouncy = Animation::interpolatingSpring(1, 750, 18);
    double peak = 0;
    for (double t = 0; t < 1; t += 0.005) peak = std::max(peak, bouncy.progress(t));
    EXPECT_GT(peak, 1.05);
    EXPECT_NEAR(bouncy.progress(bouncy.passDuration()), 1, 2e-3);
    EXPECT_TRUE(std::isinf(Animation::linear(1).repeatForever().totalDuration()));
    // The delay counts once and not per repeat: 0.5 + 3 * 1 = 3.5.
    EXPECT_NEAR(Animation::linear(1).delayed(0.5).repeatCountTimes(3).totalDuration(), 3.5, 1e-9);
}

// Puts three kinds of movement in one stack: a box that slides and fades, a view inserted with a
// fade, and two views matched as one "hero" that changes place and width. The clear square keeps
// the stack at 100 by 100, so offsets can be read as host coordinates.
struct Mover {
    std::shared_ptr<std::optional<State<bool>>> handle;
    // Made by the test and kept in the view, so both hero branches use the same namespace on every
    // rebuild; with a new one per build they would not match.
    NamespaceID ns;
    View body(Context& ctx) const {
        State<bool> moved = ctx.state(false);
        *handle = moved;
        return ZStack(Alignment::topLeading(),
                      {
                          View(Color::red())
                              .frame(20, 20)
                              .accessibilityIdentifier("box")
                              .offset(moved.get() ? 80 : 0, 0)
                              .opacity(moved.get() ? 0.2 : 1),
                          ifThen(moved.get(), View(Color::blue())
                                                  .frame(20, 20)
                                                  .accessibilityIdentifier("fade")
                                                  .offset(0, 40)
                                                  .transition(Transition::opacity())),
                          ifElse(moved.get(),
                                 matchedGeometryEffect(
                                     View(Color::green()).frame(40, 20).accessibilityIdentifier("hero"), "hero", ns)
                                     .offset(60, 70),
                                 matchedGeometryEffect(
                                     View(Color::green()).frame(20, 20).accessibilityIdentifier("hero"), "hero", ns)
                                     .offset(0, 70)),
                          View(Color::clear()).frame(100, 100),
                      });
    }
};

TEST_F(AnimationTest, PicturesOfInFlightStates) {
    auto handle = std::make_shared<std::optional<State<bool>>>();
    ViewHost host(View(Mover{handle, NamespaceID::make()}), fixedOptions({100, 100}));
    withAnimation(Animation::linear(1), [&] { (*handle)->set(true); });
    scope.queue().runUntilIdle();
    // The animation is timed from this instant, so it is taken right after the change has been
    // processed and before a presentation time is set.
    const auto start = scope.scheduler().now();
    auto frameAt = [&](double seconds, const std::string& id) {
        host.setPresentationTime(start + Dispatch::fromSeconds(seconds));
        return frameOf(host, id);
    };
    EXPECT_TRUE(nearlyEqual(frameAt(0, "box"), CGRect(0, 0, 20, 20)));
    // A quarter of the way from 0 to 80.
    EXPECT_TRUE(nearlyEqual(frameAt(0.25, "box"), CGRect(20, 0, 20, 20)));
    // Position and width both run from the old hero to the new: x from 0 to 60 is 30 halfway, and
    // width from 20 to 40 is 30.
    EXPECT_TRUE(nearlyEqual(frameAt(0.5, "hero"), CGRect(30, 70, 30, 20)));  // flies from the old match
    EXPECT_TRUE(nearlyEqual(frameAt(1, "box"), CGRect(80, 0, 20, 20)));
    // Without a presentation time the host shows animations as they end, here the new hero's own
    // frame.
    host.setPresentationTime(std::nullopt);
    EXPECT_TRUE(nearlyEqual(frameOf(host, "hero"), CGRect(60, 70, 40, 20)));

    // Halfway: the box half-faded on its way, the inserted view half in.
    host.setPresentationTime(start + Dispatch::fromSeconds(0.5));
    const auto px = renderToPixels(host);
    // At half time the box covers x 40 to 60, so this point is inside it. Its opacity is midway
    // between 1 and 0.2, which is 0.6. The red channel stays at 255 because the fade shows up in
    // alpha alone.
    const auto boxColor = px.colorAt(50, 10);
    EXPECT_EQ(boxColor.red, 255);
    EXPECT_NEAR(boxColor.alpha, 255 * 0.6, 2);
    EXPECT_NEAR(px.colorAt(10, 50).alpha, 255 * 0.5, 2);
}

// A box moved by a state change. The tree after the change may wrap it in a transaction modifier
// that animates, which the tree before did not have (a padding of nothing stands in for it there).
struct Nudged {
    std::shared_ptr<std::optional<State<bool>>> handle;
    // Makes the moved tree carry its own animation, so the box flies even when the caller sets the
    // state plainly.
    bool animatedWhenMoved;
    // Shown as the second candidate of a fitting container whose first is too wide.
    bool inFittingContainer = false;
    View body(Context& ctx) const {
        State<bool> moved = ctx.state(false);
        *handle = moved;
        View content =
            ZStack(Alignment::topLeading(),
                   {View(Color::red()).frame(20, 20).accessibilityIdentifier("box").offset(moved.get() ? 80 : 0, 0),
                    View(Color::clear()).frame(100, 100)});
        if (inFittingContainer) {
            // The first candidate is 300 wide and cannot fit the 100 wide host, so the container
            // has to choose the second. Only the horizontal axis is tested for fit.
            content = ViewThatFits({View(Color::blue()).frame(300, 20), std::move(content)},
                                   {.horizontal = true, .vertical = false});
        }
        if (animatedWhenMoved && moved.get()) {
            return std::move(content).transaction([](Transaction& t) { t.animation = Animation::linear(1); });
        }
        return std::move(content).padding(0);
    }
};

TEST_F(AnimationTest, AMoveFliesOnlyUnderAnAnimation) {
    struct Case {
        const char* description;
        bool animatedWhenMoved;
        bool withAnimation;
        // The box travels 80 points in one second at constant speed, so it is at 20 after a
        // quarter of a second; 80 means it did not fly at all.
        CGFloat xAtAQuarter;
        bool inFittingContainer = false;
    };
    const Case cases[] = {
        {"no animation anywhere: the box is there at once", false, false, 80},
        {"an animated state change", false, true, 20},
        {"a transaction modifier only the new tree has", true, false, 20},
        // The candidate not chosen is let go before the new tree is built; the one shown stays for
        // the flight to start from.
        {"an animated state change, in the candidate a fitting container chose", false, true, 20, true},
        {"a transaction modifier only the new tree has, in a fitting container", true, false, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // A new handle and host per case, so that the box starts unmoved each time.
        auto handle = std::make_shared<std::optional<State<bool>>>();
        ViewHost host(View(Nudged{handle, c.animatedWhenMoved, c.inFittingContainer}), fixedOptions({100, 100}));
        if (c.withAnimation) {
            withAnimation(Animation::linear(1), [&] { (*handle)->set(true); });
        } else {
            (*handle)->set(true);
        }
        scope.queue().runUntilIdle();
        host.setPresentationTime(scope.scheduler().now() + Dispatch::fromSeconds(0.25));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "box"), CGRect(c.xAtAQuarter, 0, 20, 20)))
            << frameOf(host, "box").origin.x;
    }
}

// Starts with its views shown, so setting the state to false exercises removal: one fades, one
// moves towards the bottom, and one has a transition for its insertion but none for its removal.
// The clear square stays and keeps the stack's size while the others go.
struct Leaver {
    std::shared_ptr<std::optional<State<bool>>> handle;
    View body(Context& ctx) const {
        State<bool> shown = ctx.state(true);
        *handle = shown;
        return ZStack(
            Alignment::topLeading(),
            {
                View(Color::clear()).frame(100, 100),
                ifThen(shown.get(), View(Color::red()).frame(20, 20).transition(Transition::opacity())),
                ifThen(shown.get(),
                       View(Color::blue()).frame(20, 20).offset(40, 0).transition(Transition::move(EdgeSet::bottom()))),
                ifThen(shown.get(),
                       View(Color::green())
                           .frame(20, 20)
                           .offset(0, 40)
                           .transition(Transition::asymmetric(Transition::opacity(), Transition::identity()))),
            });
    }
};

TEST_F(AnimationTest, PicturesOfViewsLeavingWithTheirTransition) {
    auto handle = std::make_shared<std::optional<State<bool>>>();
    ViewHost host(View(Leaver{handle}), fixedOptions({100, 100}));
    withAnimation(Animation::linear(1), [&] { (*handle)->set(false); });
    scope.queue().runUntilIdle();
    const auto start = scope.scheduler().now();

    // Halfway: the faded view half gone, the moved one half its height down, the one whose removal
    // is the identity already gone.
    host.setPresentationTime(start + Dispatch::fromSeconds(0.5));
    auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(10, 10).red, 255);
    EXPECT_NEAR(px.colorAt(10, 10).alpha, 255 * 0.5, 2);
    // The blue view has moved down by half its height of 20, from y 0 to 20 to y 10 to 30. So y 5
    // is already empty and y 25 is covered.
    EXPECT_EQ(px.colorAt(50, 5).alpha, 0);
    EXPECT_EQ(px.colorAt(50, 25).blue, 255);
    EXPECT_EQ(px.colorAt(10, 50).alpha, 0);

    // At the end, and when animations are shown as they end, nothing is left.
    for (std::optional<Dispatch::Instant> at :
         {std::optional(start + Dispatch::fromSeconds(1)), std::optional<Dispatch::Instant>()}) {
        host.setPresentationTime(at);
        px = renderToPixels(host);
        EXPECT_EQ(px.colorAt(10, 10).alpha, 0);
        EXPECT_EQ(px.colorAt(50, 15).alpha, 0);
    }

    // Without an animation a view goes at once; a view that comes back ends its leaving.
    (*handle)->set(true);
    // Draining between the two sets makes them separate updates, so the views really come back
    // before they go again.
    scope.queue().runUntilIdle();
    (*handle)->set(false);
    scope.queue().runUntilIdle();
    // No time is added, so a removal that was still being animated would show up in the pixel.
    host.setPresentationTime(scope.scheduler().now());
    EXPECT_EQ(renderToPixels(host).colorAt(10, 10).alpha, 0);
    withAnimation(Animation::linear(1), [&] { (*handle)->set(true); });
    scope.queue().runUntilIdle();
    withAnimation(Animation::linear(1), [&] { (*handle)->set(false); });
    scope.queue().runUntilIdle();
    // Shown again at the same instant the animated removal began, so the views return while they
    // are still leaving.
    withAnimation(Animation::linear(1), [&] { (*handle)->set(true); });
    scope.queue().runUntilIdle();
    // Two seconds is past the end of the one second animations, so whatever is drawn now is there
    // to stay.
    host.setPresentationTime(scope.scheduler().now() + Dispatch::fromSeconds(2));
    px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(10, 10).alpha, 255);
    EXPECT_EQ(px.colorAt(50, 25).alpha, 0);  // the blue view is back at its place, not leaving
}

}  // namespace
}  // namespace DeclarativeUI
