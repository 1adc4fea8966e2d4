#include "DeclarativeUI/Animation.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using Cause = AnimationRecord::Cause;

struct Toggle {
    std::shared_ptr<std::optional<State<bool>>> handle;
    View body(Context& ctx) const {
        State<bool> shown = ctx.state(false);
        *handle = shown;
        return VStack({ifThen(shown.get(), Text("x").transition(Transition::opacity())),
                       Text("y").animation(Animation::linear(0.2), shown.get()),
                       ifThen(shown.get(), Text("z").transition(Transition::scaleBy(0.5)).transaction(
                                              [](Transaction& t) { t.animation.reset(); }))});
    }
};

class AnimationTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
};

TEST_F(AnimationTest, RecordsTheAnimationOfEachChange) {
    auto handle = std::make_shared<std::optional<State<bool>>>();
    ViewHost host(View(Toggle{handle}), fixedOptions({100, 100}));
    EXPECT_TRUE(host.animations().empty());
    withAnimation(Animation::easeInOut(0.25), [&] { (*handle)->set(true); });
    scope.queue().runUntilIdle();
    const auto& records = host.animations();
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
    EXPECT_EQ(causes, (std::vector<Cause>{Cause::stateChange, Cause::valueChange, Cause::removal, Cause::removal}));
    EXPECT_EQ(host.animations()[0].animation, std::nullopt);
}

TEST_F(AnimationTest, AnimationValuesKeepTheirParameters) {
    const Animation a = Animation::spring(0.3, 0.8).delayed(0.1).repeatForever(false);
    EXPECT_EQ(a.curve, Animation::Curve::spring);
    EXPECT_EQ(a.response, 0.3);
    EXPECT_EQ(a.dampingFraction, 0.8);
    EXPECT_EQ(a.delay, 0.1);
    EXPECT_TRUE(a.repeatsForever);
    EXPECT_FALSE(a.autoreverses);
    const Transition t = Transition::asymmetric(Transition::opacity().withAnimation(Animation::easeInOut(0.2).delayed(0.3)),
                                                Transition::identity());
    EXPECT_EQ(t.parts.at(0).animation->delay, 0.3);
}

TEST_F(AnimationTest, TimelineViewIsEvaluatedForTheHostDate) {
    auto options = fixedOptions({100, 100});
    options.date = Foundation::Date::withTimeIntervalSinceReferenceDate(90);
    ViewHost host(TimelineView(TimelineSchedule::animation(1.0 / 30),
                               [](const TimelineContext& c) {
                                   return Text(std::to_string(static_cast<int>(c.date.timeIntervalSinceReferenceDate())));
                               }),
                  options);
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"90"});
    host.setDate(Foundation::Date::withTimeIntervalSinceReferenceDate(91));
    host.update();
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"91"});
}

}  // namespace
}  // namespace DeclarativeUI
