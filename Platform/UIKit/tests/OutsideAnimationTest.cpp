// A vector animation from outside is parsed and drawn frame by frame in the animation renderer's own
// process: its frames as rlottie draws them, what ends a frame, what is the animation's own failure,
// and what the renderer may do.
#include "UIKit/OutsideAnimation.h"

#include <gtest/gtest.h>
#include <rlottie.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Scheduler.h"
#include "image/AnimationRendererProtocol.h"
#include "image/VectorRenderer.h"
#include "image/renderer/RendererPool.h"
#include "support/RendererObservers.h"

namespace UIKit {
namespace {

using image::Renderers;
using image::waitedFor;

// A number property from `from` at frame 0 to `to` at frame 29.
std::string animationRunning(const std::string& from, const std::string& to) {
    return R"({"a":1,"k":[{"t":0,"s":[)" + from +
           R"(],"i":{"x":[0.5],"y":[1]},"o":{"x":[0.5],"y":[0]}},{"t":29,"s":[)" + to + "]}]}";
}

// An animation of 100 × 100, frames 0 to 29 at 30 a second, with two markers: a rounded square
// moving, turning and filled, and a star stroked in dashes; `strokeWidth` and `dash` set the star's
// stroke.
std::string animationSample(const std::string& strokeWidth = "3", const std::string& dash = "4") {
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":100,"h":100,"layers":[)"
           R"({"ty":4,"ind":1,"ip":0,"op":30,"st":0,"ks":{"p":)" +
           animationRunning("20,20", "80,70") + R"(,"r":)" + animationRunning("0", "180") +
           R"(},"shapes":[{"ty":"rc","p":{"k":[0,0]},"s":{"k":[30,20]},"r":{"k":4}},)"
           R"({"ty":"fl","c":{"k":[0.9,0.2,0.1,1]},"o":{"k":100}}]},)"
           R"({"ty":4,"ind":2,"ip":0,"op":30,"st":0,"ks":{"p":{"k":[50,50]}},"shapes":[)"
           R"({"ty":"sr","sy":1,"pt":{"k":5},"p":{"k":[0,0]},"r":{"k":0},"ir":{"k":12},"is":{"k":0},)"
           R"("or":{"k":30},"os":{"k":0}},{"ty":"st","c":{"k":[0.1,0.3,0.8,1]},"o":{"k":100},"w":{"k":)" +
           strokeWidth + R"(},"d":[{"n":"d","v":{"k":)" + dash + R"(}},{"n":"g","v":{"k":)" + dash +
           R"(}}]}]}],"markers":[{"cm":"LoopStart","tm":10,"dr":0},{"cm":"LoopEnd","tm":20,"dr":9}]})";
}

// A static rectangle of 1000 × 1000 stroked 1000 wide in dashes of 0.5, on a frame its size: a
// moment for rlottie drawn small, seconds at 384 × 384.
const std::string kAnimationThickStroke =
    R"({"v":"5.7.4","fr":30,"ip":0,"op":10,"w":1000,"h":1000,"layers":[{"ty":4,"ip":0,"op":10,"st":0,)"
    R"("ks":{"p":{"k":[500,500]}},"shapes":[{"ty":"rc","p":{"k":[0,0]},"s":{"k":[1000,1000]},"r":{"k":0}},)"
    R"({"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":1000},)"
    R"("d":[{"n":"d","v":{"k":0.5}},{"n":"g","v":{"k":0.5}}]}]}]})";

// rlottie's own drawing of `text`, in this process.
class AnimationReference {
public:
    explicit AnimationReference(const std::string& text)
        : animation_(rlottie::Animation::loadFromData(text, "reference", "", false)) {}
    const rlottie::Animation& animation() const { return *animation_; }
    std::vector<std::uint32_t> frame(std::size_t frame, int width, int height) const {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
        rlottie::Surface surface(pixels.data(), width, height, static_cast<std::size_t>(width) * 4);
        animation_->renderSync(frame, surface, true);
        return pixels;
    }

private:
    std::unique_ptr<rlottie::Animation> animation_;
};

// The CPU clock of a renderer, for a test: the real one, read `extra` more from the second reading
// after the renderer was given a request that `charge` chose (the first reading is the request's
// start).
class AnimationCharge {
public:
    AnimationCharge() {
        image::setVectorRendererClocksForTesting(image::VectorRendererClocks{
            .now = [] { return std::chrono::steady_clock::now(); },
            .cpuTime = [this](pid_t pid) -> std::optional<std::chrono::nanoseconds> {
                clockid_t clock{};
                timespec time{};
                if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) return std::nullopt;
                const auto real = std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
                const std::lock_guard lock(mutex_);
                auto found = readings_.find(pid);
                if (found == readings_.end()) return real;
                return found->second++ > 0 ? real + std::chrono::seconds(10) : real;
            }});
    }
    ~AnimationCharge() { image::setVectorRendererClocksForTesting(std::nullopt); }
    // Charges the request the renderer `pid` is given now.
    void charge(int pid) {
        const std::lock_guard lock(mutex_);
        readings_[pid] = 0;
    }

private:
    std::mutex mutex_;
    std::map<pid_t, int> readings_;
};

class OutsideAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { image::endIdleVectorRenderers(); }
    void TearDown() override { image::endIdleVectorRenderers(); }
};

// The renderer reads the animation as rlottie reads it here, and draws each of its frames, at any
// size, as rlottie draws it: all in one renderer, started for the animation and kept for its frames.
TEST_F(OutsideAnimationTest, DrawsEveryFrameAsRlottieDrawsItInAProcessOfItsOwn) {
    const std::string text = animationSample();
    const AnimationReference reference(text);
    const Renderers renderers;
    const auto animation = OutsideAnimation::load(text);
    ASSERT_TRUE(animation);
    const auto& facts = animation->facts();
    EXPECT_DOUBLE_EQ(facts.frameRate, reference.animation().frameRate());
    EXPECT_EQ(facts.totalFrames, reference.animation().totalFrame());
    EXPECT_EQ(facts.width, 100U);
    EXPECT_EQ(facts.height, 100U);
    EXPECT_EQ(facts.markers, (std::vector<OutsideAnimation::Marker>{{"LoopStart", 10, 10}, {"LoopEnd", 20, 29}}));
    for (const auto& [width, height] : {std::pair{64, 64}, std::pair{160, 90}, std::pair{33, 200}}) {
        for (std::size_t frame = 0; frame < facts.totalFrames; ++frame) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", frame " + std::to_string(frame));
            const auto drawn = animation->frame(frame, width, height);
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->width, width);
            EXPECT_EQ(drawn->height, height);
            EXPECT_TRUE(drawn->argb == reference.frame(frame, width, height));
        }
    }
    // Past the last frame: the last.
    EXPECT_TRUE(animation->frame(1000, 64, 64)->argb == reference.frame(29, 64, 64));
    ASSERT_EQ(renderers.started().size(), 1U);
    EXPECT_NE(renderers.started()[0], getpid());
}

// Animations drawn one after another share a renderer and none of their pixels; it keeps them all,
// so that drawn in turn they are not loaded again, until it keeps the most it may: then the one used
// longest ago is let go, and loaded again when its frame is asked for.
TEST_F(OutsideAnimationTest, AnimationsOneAfterAnotherShareARendererAndNothingElse) {
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<const OutsideAnimation>> animations;
    for (int i = 0; i < 6; ++i) {
        texts.push_back(animationSample(std::to_string(1 + i), std::to_string(2 + i)));
        animations.push_back(OutsideAnimation::load(texts.back()));
        ASSERT_TRUE(animations.back());
    }
    {
        const Renderers renderers;
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < animations.size(); ++i) {
                SCOPED_TRACE(i);
                const auto drawn = animations[i]->frame(7 + round, 80, 80);
                ASSERT_TRUE(drawn);
                EXPECT_TRUE(drawn->argb == AnimationReference(texts[i]).frame(7 + round, 80, 80));
            }
        }
        EXPECT_EQ(renderers.given().size(), 3 * animations.size());
        EXPECT_TRUE(renderers.started().empty());
    }
    // As many more as it may keep: the first is let go.
    const std::string small = R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":10,"h":10,"layers":[]})";
    for (std::size_t i = 0; i < image::renderer::kMostKeptAnimations; ++i) ASSERT_TRUE(OutsideAnimation::load(small));
    const Renderers renderers;
    const auto drawn = animations[0]->frame(7, 80, 80);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->argb == AnimationReference(texts[0]).frame(7, 80, 80));
    EXPECT_EQ(renderers.given().size(), 3U);  // the draw, answered that the animation is let go; the load; the draw
    EXPECT_TRUE(renderers.started().empty());
}

// Of the idle renderers, a frame is given to one that keeps its animation, not to the one used last.
TEST_F(OutsideAnimationTest, AFrameGoesToARendererThatKeepsItsAnimation) {
    const auto first = OutsideAnimation::load(animationSample("1", "2"));
    ASSERT_TRUE(first);
    // While the renderer that keeps the first draws it, the second is loaded into another, and drawn.
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false;
    const Renderers holding({}, [&](int) {
        std::unique_lock lock(mutex);
        if (held) return;
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    std::thread drawing([&] { EXPECT_TRUE(first->frame(3, 64, 64)); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    const auto second = OutsideAnimation::load(animationSample("5", "6"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->frame(3, 64, 64));
    {
        const std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    drawing.join();
    ASSERT_EQ(holding.started().size(), 1U);
    // The renderer used last keeps the first only; each is drawn by its own, without a load.
    const Renderers renderers;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(second->frame(4 + round, 64, 64));
        ASSERT_TRUE(first->frame(4 + round, 64, 64));
    }
    EXPECT_EQ(renderers.given().size(), 4U);
    EXPECT_TRUE(renderers.started().empty());
}

// A frame waits for a free renderer no longer than its budget: while every renderer of the program
// draws, it is left blank at its budget, on the pool's clock, for a cause that is not the
// animation's; asked for again, it is drawn.
TEST_F(OutsideAnimationTest, AFrameWaitsForAFreeRendererNoLongerThanItsBudget) {
    const std::string text = animationSample();
    const auto animation = OutsideAnimation::load(text);
    ASSERT_TRUE(animation);
    const auto scheduler = std::make_shared<Dispatch::ManualScheduler>();
    image::setVectorRendererSchedulerForTesting(scheduler);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t drawing = 0;
    bool release = false;
    const Renderers renderers({}, [&](int) {
        std::unique_lock lock(mutex);
        ++drawing;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < image::renderer::kMostRenderers; ++i) {
        threads.emplace_back([&, i] { EXPECT_TRUE(animation->frame(i, 64, 64)); });
    }
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return drawing == image::renderer::kMostRenderers; });
    }
    const std::size_t pending = scheduler->pendingCount();
    std::optional<OutsideAnimationFailure> failure;
    std::stop_source returned;
    std::thread waiting([&] {
        OutsideAnimationFailure why{};
        EXPECT_FALSE(animation->frame(9, 64, 64, {.frameCPUSeconds = 0.2, .waitSeconds = 5}, &why));
        failure = why;
        returned.request_stop();
    });
    EXPECT_TRUE(scheduler->waitForPending(pending + 1, returned.get_token()));
    scheduler->advance(std::chrono::milliseconds(200));
    waiting.join();
    EXPECT_EQ(failure, OutsideAnimationFailure::unavailable);
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(drawing, image::renderer::kMostRenderers);
        release = true;
        changed.notify_all();
    }
    for (auto& thread : threads) thread.join();
    const auto drawn = animation->frame(9, 64, 64);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->argb == AnimationReference(text).frame(9, 64, 64));
    image::endIdleVectorRenderers();
    image::setVectorRendererSchedulerForTesting(nullptr);
}

// A frame that spends its CPU time is not drawn, and its renderer is ended; the animation goes on. In
// a renderer that did other work before, the frame is asked once more of a new one, which loads the
// animation first: only there is a spent budget the frame's own, and then it is not asked for again at
// that size.
TEST_F(OutsideAnimationTest, AFramePastItsBudgetIsNotDrawnAndTheAnimationGoesOn) {
    const std::string text = animationSample();
    const AnimationReference reference(text);
    const auto animation = OutsideAnimation::load(text);
    ASSERT_TRUE(animation);
    ASSERT_TRUE(animation->frame(0, 64, 64));
    AnimationCharge charge;
    OutsideAnimationFailure failure{};
    {
        // Charged in the renderer that drew frame 0: drawn by a new one.
        int requests = 0;
        const Renderers renderers({}, [&](int pid) {
            if (++requests == 1) charge.charge(pid);
        });
        const auto drawn = animation->frame(5, 64, 64, {}, &failure);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(drawn->argb == reference.frame(5, 64, 64));
        EXPECT_EQ(renderers.started().size(), 1U);
        // The frame; then the load and the frame in the new renderer.
        ASSERT_EQ(renderers.given().size(), 3U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    {
        // Charged in the new one too: the frame's own.
        int requests = 0;
        const Renderers renderers({}, [&](int pid) {
            if (++requests != 2) charge.charge(pid);
        });
        EXPECT_FALSE(animation->frame(6, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
        EXPECT_EQ(renderers.started().size(), 1U);
        ASSERT_EQ(renderers.given().size(), 3U);
        for (const int pid : renderers.given()) EXPECT_TRUE(waitedFor(pid));
        EXPECT_FALSE(animation->frame(6, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
        EXPECT_EQ(renderers.given().size(), 3U);
    }
    // Asked for at another size, and the next frame is drawn.
    EXPECT_TRUE(animation->frame(6, 65, 64)->argb == reference.frame(6, 65, 64));
    EXPECT_TRUE(animation->frame(7, 64, 64)->argb == reference.frame(7, 64, 64));
    // Loaded by a new renderer, whose first frame is charged: the frame's own (the load, in the
    // same renderer, is no frame's).
    image::endIdleVectorRenderers();
    const auto loaded = OutsideAnimation::load(text);
    ASSERT_TRUE(loaded);
    const Renderers again({}, [&](int pid) { charge.charge(pid); });
    EXPECT_FALSE(loaded->frame(0, 64, 64, {}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::refused);
    EXPECT_TRUE(again.started().empty());
}

// A parse that spends its CPU time ends its renderer, which is waited for. In a renderer that did
// other work before, the animation is loaded once more in a new one; spent in a new renderer, the
// parse is the animation's own.
TEST_F(OutsideAnimationTest, AParsePastItsBudgetEndsItsRenderer) {
    const std::string text = animationSample();
    AnimationCharge charge;
    OutsideAnimationFailure failure{};
    {
        const Renderers renderers({}, [&](int pid) { charge.charge(pid); });
        EXPECT_FALSE(OutsideAnimation::load(text, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
        ASSERT_EQ(renderers.given().size(), 1U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    ASSERT_TRUE(OutsideAnimation::load(animationSample("2", "3")));
    int requests = 0;
    const Renderers renderers({}, [&](int pid) {
        if (++requests == 1) charge.charge(pid);
    });
    const auto animation = OutsideAnimation::load(text, {}, &failure);
    ASSERT_TRUE(animation);
    EXPECT_EQ(renderers.started().size(), 1U);
    ASSERT_EQ(renderers.given().size(), 2U);
    EXPECT_TRUE(waitedFor(renderers.given()[0]));
    EXPECT_TRUE(animation->frame(3, 64, 64)->argb == AnimationReference(text).frame(3, 64, 64));
}

// A frame is bounded by the CPU time its renderer spends, all its threads together: a thick stroke in
// fine dashes, which takes rlottie seconds at 384 × 384, is ended at its budget, in the renderer that
// drew it small and once more in a new one, and refused; drawn small.
TEST_F(OutsideAnimationTest, AFrameIsEndedAtItsBudgetOfCPUTime) {
    const auto animation = OutsideAnimation::load(kAnimationThickStroke);
    ASSERT_TRUE(animation);
    const auto drawn = animation->frame(0, 64, 64);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->argb == AnimationReference(kAnimationThickStroke).frame(0, 64, 64));
    const Renderers renderers;
    OutsideAnimationFailure failure{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(animation->frame(0, 384, 384, {.frameCPUSeconds = 0.05}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::refused);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(renderers.given().size(), 3U);
    for (const int pid : renderers.given()) EXPECT_TRUE(waitedFor(pid));
}

// The caller's cancellation ends a frame at once, and one already cancelled asks no renderer; a
// renderer ended by someone else than the kit is not the animation's doing: the frame is asked for
// again, and drawn.
TEST_F(OutsideAnimationTest, ACancelledFrameOrARendererEndedFromOutsideIsAskedForAgain) {
    const std::string text = animationSample();
    const auto animation = OutsideAnimation::load(text);
    ASSERT_TRUE(animation);
    Dispatch::CancellationSource source;
    const auto token = source.token();
    OutsideAnimationFailure failure{};
    {
        const Renderers renderers({}, [&](int) { source.cancel(); });
        EXPECT_FALSE(animation->frame(3, 64, 64, {.cancellation = &token}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::stopped);
        ASSERT_EQ(renderers.given().size(), 1U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    {
        const Renderers renderers;
        EXPECT_FALSE(animation->frame(3, 64, 64, {.cancellation = &token}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::stopped);
        EXPECT_TRUE(renderers.given().empty());
    }
    {
        const Renderers renderers({}, [&](int pid) { kill(pid, SIGKILL); });
        EXPECT_FALSE(animation->frame(3, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::unavailable);
    }
    EXPECT_TRUE(animation->frame(3, 64, 64)->argb == AnimationReference(text).frame(3, 64, 64));
}

// A renderer that crashes while it draws a frame (a fault, an abort) where it had done nothing but
// load the animation crashed on the animation's doing: the frame is not asked for again at that size,
// and the others are drawn. One that had drawn before may have crashed on what it did before: the
// frame is asked once more of a new one, whose crash is the animation's.
TEST_F(OutsideAnimationTest, AFrameThatCrashesItsRendererIsTheAnimationsOwn) {
    const std::string text = animationSample();
    const AnimationReference reference(text);
    const auto animation = OutsideAnimation::load(text);
    ASSERT_TRUE(animation);
    OutsideAnimationFailure failure{};
    {
        const Renderers renderers({}, [&](int pid) { kill(pid, SIGSEGV); });
        EXPECT_FALSE(animation->frame(4, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
        ASSERT_EQ(renderers.given().size(), 1U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    ASSERT_TRUE(animation->frame(5, 64, 64));
    {
        int requests = 0;
        const Renderers renderers({}, [&](int pid) {
            if (++requests == 1) kill(pid, SIGSEGV);
        });
        const auto drawn = animation->frame(6, 64, 64, {}, &failure);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(drawn->argb == reference.frame(6, 64, 64));
        EXPECT_EQ(renderers.started().size(), 1U);
        ASSERT_EQ(renderers.given().size(), 3U);
        EXPECT_TRUE(waitedFor(renderers.given()[0]));
    }
    {
        const Renderers renderers({}, [&](int pid) { kill(pid, SIGSEGV); });
        EXPECT_FALSE(animation->frame(7, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
        // The frame in the renderer that drew frame 6, then the load in a new one.
        ASSERT_EQ(renderers.given().size(), 2U);
        for (const int pid : renderers.given()) EXPECT_TRUE(waitedFor(pid));
    }
    const Renderers renderers;
    for (const std::size_t frame : {4, 7}) {
        EXPECT_FALSE(animation->frame(frame, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
    }
    EXPECT_TRUE(renderers.given().empty());
    EXPECT_TRUE(animation->frame(5, 64, 64)->argb == reference.frame(5, 64, 64));
}

// A frame refused past the last is the last frame refused, however far past it is asked for.
TEST_F(OutsideAnimationTest, AFrameRefusedPastTheLastIsTheLast) {
    const auto animation = OutsideAnimation::load(animationSample());
    ASSERT_TRUE(animation);
    AnimationCharge charge;
    OutsideAnimationFailure failure{};
    {
        const Renderers renderers({}, [&](int pid) { charge.charge(pid); });
        EXPECT_FALSE(animation->frame(1000, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
        EXPECT_EQ(renderers.given().size(), 1U);
    }
    const Renderers renderers;
    for (const std::size_t frame : {std::size_t{29}, std::size_t{2000}, std::numeric_limits<std::size_t>::max()}) {
        EXPECT_FALSE(animation->frame(frame, 64, 64, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
    }
    EXPECT_TRUE(renderers.given().empty());
    EXPECT_TRUE(animation->frame(28, 64, 64));
}

// What is no animation is refused, by the renderer or before it; without the program nothing is
// drawn, and where it was looked for is told.
TEST_F(OutsideAnimationTest, RefusesWhatIsNoAnimationAndDrawsNothingWithoutTheRenderer) {
    OutsideAnimationFailure failure{};
    for (const std::string& text : {std::string("{not an animation"), std::string(), std::string("[]")}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(OutsideAnimation::load(text, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::refused);
    }
    const auto animation = OutsideAnimation::load(animationSample());
    ASSERT_TRUE(animation);
    EXPECT_FALSE(animation->frame(0, 0, 10, {}, &failure));
    EXPECT_FALSE(animation->frame(0, 5000, 5000, {}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::refused);
    EXPECT_FALSE(missingAnimationRenderer());
    const ScopedAnimationRendererProgram none("");
    EXPECT_FALSE(OutsideAnimation::load(animationSample(), {}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::notInstalled);
    EXPECT_FALSE(animation->frame(0, 64, 64, {}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::notInstalled);
    const auto lookedAt = missingAnimationRenderer();
    ASSERT_TRUE(lookedAt && !lookedAt->empty());
    EXPECT_EQ(lookedAt->front(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/VurizAnimationRenderer");
}

// The descriptors this program holds open.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// An animation of more markers than a file of its bytes holds is refused by the renderer itself.
TEST_F(OutsideAnimationTest, RefusesAnAnimationOfMoreMarkersThanItsBytesHold) {
    std::string markers;
    for (int i = 0; i < 2000; ++i) markers += std::string(i ? "," : "") + R"({"tm":)" + std::to_string(i % 30) + "}";
    std::string text = animationSample();
    text.replace(text.find(R"("markers":[)") + 11, 0, markers + ",");
    const AnimationReference reference(text);
    ASSERT_EQ(reference.animation().markers().size(), 2002U);
    OutsideAnimationFailure failure{};
    EXPECT_FALSE(OutsideAnimation::load(text, {}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::refused);
}

// A renderer taken over by what it parsed may answer anything: the kit believes no more of it than
// was asked, and holds no more for it than the animation's text can. Markers more than the text
// holds, taking fewer bytes than their headers, or named longer than the text, are no load, and
// markers after a frame no frame; none is the animation's own (asking again may draw it). The
// memory a frame is drawn into cannot be shrunk under the kit, and descriptors passed back are not
// kept.
TEST_F(OutsideAnimationTest, BelievesOfARendererOnlyWhatItWasAsked) {
    const ScopedAnimationRendererProgram standIn(VURIZ_STAND_IN_ANIMATION_RENDERER);
    OutsideAnimationFailure failure{};
    for (const std::string& text : {"many-markers " + std::string(4 * 1024 * 1024, ' '), std::string("short-markers"),
                                    std::string("long-names")}) {
        SCOPED_TRACE(text.substr(0, text.find(' ')));
        EXPECT_FALSE(OutsideAnimation::load(text, {}, &failure));
        EXPECT_EQ(failure, OutsideAnimationFailure::unavailable);
    }
    const std::vector<std::uint32_t> red(64 * 64, 0xffff0000);
    for (const std::string mode : {"behaves", "shrink", "descriptors"}) {
        SCOPED_TRACE(mode);
        const int before = openDescriptors();
        const auto animation = OutsideAnimation::load(mode);
        ASSERT_TRUE(animation);
        for (std::size_t frame = 0; frame < 3; ++frame) {
            const auto drawn = animation->frame(frame, 64, 64);
            ASSERT_TRUE(drawn);
            if (mode != "shrink") EXPECT_TRUE(drawn->argb == red);
        }
        image::endIdleVectorRenderers();
        EXPECT_EQ(openDescriptors(), before);
    }
    const auto animation = OutsideAnimation::load("draw-markers");
    ASSERT_TRUE(animation);
    EXPECT_FALSE(animation->frame(0, 64, 64, {}, &failure));
    EXPECT_EQ(failure, OutsideAnimationFailure::unavailable);
}

}  // namespace
}  // namespace UIKit
