#include "VurizUI/Loading/PercentChecklistLoadingViewModel.h"

#include <chrono>
#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "VurizUI/Haptics/Haptic.h"

namespace VurizUI {

using DeclarativeUI::Animation;
using DeclarativeUI::withAnimation;

namespace {

constexpr auto checklistTick = std::chrono::milliseconds(50);
constexpr auto checklistRevealDelay = std::chrono::milliseconds(100);

Dispatch::Instant checklistClockNow() { return Dispatch::MainQueue::shared()->scheduler()->now(); }

double checklistSecondsSince(Dispatch::Instant start) {
    return std::chrono::duration<double>(checklistClockNow() - start).count();
}

}  // namespace

// A progress loop: its cancellation flag and its step. The pending tick holds the loop and the step
// holds the model, so a running loop keeps the model alive; the model only points back weakly, and
// when the main queue drops its pending work everything goes. Cancelling drops the pending tick,
// which ends the loop at once, as an interrupted wait followed by the cancellation test does.
struct PercentChecklistLoadingViewModel::ProgressTask : std::enable_shared_from_this<ProgressTask> {
    bool cancelled = false;
    int lastHapticPercent = 0;  // the timed curve's counter of the last progress tick
    std::function<void()> step;
    std::weak_ptr<Dispatch::WorkItem> pendingTick;

    void cancel() {
        cancelled = true;
        end();
    }
    // Forgets the step and the pending tick: the loop is over.
    void end() {
        if (const auto pending = pendingTick.lock()) pending->cancel();
        pendingTick.reset();
        step = nullptr;
    }
    // Runs the step after one tick unless the loop is cancelled or over by then.
    void afterTick() {
        if (cancelled || !step) return;
        pendingTick = Dispatch::MainQueue::shared()->asyncAfter(checklistTick, [task = shared_from_this()] {
            if (task->cancelled || !task->step) return;
            const auto step = task->step;  // the step may end the loop while it runs
            step();
        });
    }
};

std::shared_ptr<PercentChecklistLoadingViewModel> PercentChecklistLoadingViewModel::create(
    std::shared_ptr<HapticFeedback> haptics) {
    return std::shared_ptr<PercentChecklistLoadingViewModel>(new PercentChecklistLoadingViewModel(std::move(haptics)));
}

double PercentChecklistLoadingViewModel::timedValue(double t) { return (1 - std::pow(1 - t, 2.5)) * 100; }

void PercentChecklistLoadingViewModel::raiseExternalTarget(double progress) {
    if (std::isnan(progress)) return;
    if (std::isnan(externalTarget_) || progress > externalTarget_) externalTarget_ = progress;
}

void PercentChecklistLoadingViewModel::cancelAnimationTask() {
    if (const auto task = animationTask_.lock()) task->cancel();
    animationTask_.reset();
}

void PercentChecklistLoadingViewModel::start(std::vector<int> thresholds, PercentChecklistProgressSource source,
                                             std::function<void()> onFinished) {
    if (const auto running = animationTask_.lock()) running->cancel();
    checklistThresholds_ = std::move(thresholds);
    onFinished_ = std::move(onFinished);
    std::set<int> checkedAtOnce;
    for (int index = 0; index < static_cast<int>(checklistThresholds_.size()); ++index) {
        if (checklistThresholds_[static_cast<std::size_t>(index)] <= 0) checkedAtOnce.insert(index);
    }
    checkedIndices_.set(std::move(checkedAtOnce));
    externalDisplayed_ = 0;
    externalLastHapticPercent_ = 0;
    if (source.kind == PercentChecklistProgressSource::Kind::external) externalTarget_ = source.value;
    if (haptics_) {
        haptics_->prepare(Haptic::tick());
        haptics_->prepare(Haptic::buttonTap());
        haptics_->prepare(Haptic::success());
    }
    revealRobot();
    auto task = std::make_shared<ProgressTask>();
    animationTask_ = task;
    if (source.kind == PercentChecklistProgressSource::Kind::timed) {
        runTimed(task, source.value);
    } else {
        runExternal(task);
    }
}

void PercentChecklistLoadingViewModel::revealRobot() {
    // Nothing cancels the reveal: it shows the card 0.1 s after every start.
    Dispatch::MainQueue::shared()->asyncAfter(checklistRevealDelay, [self = shared_from_this()] {
        withAnimation(Animation::spring(0.6, 0.8, 0), [&] { self->showRobot_.set(true); });
    });
}

void PercentChecklistLoadingViewModel::runTimed(const std::shared_ptr<ProgressTask>& task, double duration) {
    // A duration that is not a positive finite number finishes at the first tick instead of never.
    const double seconds = std::isfinite(duration) && duration > 0 ? duration : 0;
    const auto start = checklistClockNow();
    task->step = [self = shared_from_this(), loop = task.get(), seconds, start] {
        const double t = seconds > 0 ? std::min(checklistSecondsSince(start) / seconds, 1.0) : 1.0;
        self->applyPercent(timedValue(t), loop->lastHapticPercent);
        if (t >= 1) {
            loop->end();
            self->finish();
            return;
        }
        loop->afterTick();
    };
    task->afterTick();
}

void PercentChecklistLoadingViewModel::runExternal(const std::shared_ptr<ProgressTask>& task) {
    task->step = [self = shared_from_this(), loop = task.get()] {
        if (!self->isPaused_) {
            const double target = self->externalTarget_;
            if (target >= 1) {
                self->finishSweep(loop->shared_from_this(), self->externalDisplayed_);
                return;
            }
            if (target < 1) {
                const double goal = target * 100;
                const double cap = std::min(goal + 8, 97.0);
                const double shown = self->externalDisplayed_;
                double increment = std::max(goal - shown, 0.0) * 2 * tickSeconds;
                if (increment <= 0.025) increment = 0.025;
                const double next = std::max(shown, std::min(cap, shown + increment));
                self->externalDisplayed_ = next;
                self->applyPercent(next, self->externalLastHapticPercent_);
            }
            // A target that is not a number passes both tests: the display holds.
        }
        loop->afterTick();
    };
    task->afterTick();
}

void PercentChecklistLoadingViewModel::finishSweep(const std::shared_ptr<ProgressTask>& task, double from) {
    const auto start = checklistClockNow();
    // The sweep continues in the same loop: cancelling the loop stops it too.
    task->step = [self = shared_from_this(), loop = task.get(), from, start] {
        const double t = std::min(checklistSecondsSince(start) / sweepSeconds, 1.0);
        self->applyPercent(from + (100 - from) * (1 - (1 - t) * (1 - t)), self->externalLastHapticPercent_);
        if (t >= 1) {
            loop->end();
            self->finish();
            return;
        }
        loop->afterTick();
    };
    task->afterTick();
}

void PercentChecklistLoadingViewModel::finish() {
    checkThresholds(100);
    if (haptics_) haptics_->play(Haptic::success());
    if (auto finished = onFinished_) finished();
}

void PercentChecklistLoadingViewModel::applyPercent(double value, int& lastHapticPercent) {
    const int n = static_cast<int>(std::trunc(value));
    if (n == percent_.get()) return;
    publishPercent(n);
    if (n >= lastHapticPercent + 5) {
        if (haptics_) haptics_->play(Haptic::progressTick(0.2 + 0.8 * n / 100.0));
        lastHapticPercent = n;
    }
    checkThresholds(n);
}

void PercentChecklistLoadingViewModel::publishPercent(int percent) {
    withAnimation(Animation::linear(tickSeconds), [&] { percent_.set(percent); });
}

void PercentChecklistLoadingViewModel::checkThresholds(int percent) {
    const auto thresholds = checklistThresholds_;
    for (int index = 0; index < static_cast<int>(thresholds.size()); ++index) {
        const int threshold = thresholds[static_cast<std::size_t>(index)];
        if (threshold < 1 || threshold > percent || checkedIndices_.get().contains(index)) continue;
        withAnimation(Animation::easeInOut(0.3), [&] { markChecked(index); });
        if (haptics_) haptics_->play(Haptic::buttonTap());
    }
}

void PercentChecklistLoadingViewModel::markChecked(int index) {
    auto indices = checkedIndices_.get();
    indices.insert(index);
    checkedIndices_.set(std::move(indices));
}

}  // namespace VurizUI
