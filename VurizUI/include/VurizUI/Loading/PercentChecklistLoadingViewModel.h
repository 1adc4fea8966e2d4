// PercentChecklistLoadingViewModel: drives the percent checklist loading screen — a whole-number
// percentage that climbs from 0 to 100, checklist items checked off at their thresholds, a mascot
// card revealed 0.1 s after each start, haptics on the way and one completion at 100.
//
// The percentage follows a fixed time curve (timed source: 1 − (1 − t)^2.5 over the duration) or
// chases a progress fraction reported from outside (external source: a tenth of the remaining
// distance per tick, at least 0.025 points, never more than 8 points ahead of the goal, never past
// 97 before the target reaches 1, never backwards; a target of 1 ends with a 0.6 s sweep to 100).
// Everything runs on the main queue in ticks of 0.05 s on its scheduler's clock; curves are computed
// from the time elapsed since their start, so late ticks do not slow them down. A restart cancels the
// running progress task first; a cancelled run ends silently (no completion, no further haptic).
// While a task runs it keeps the model alive; the model holds it weakly, so a run the main queue
// drops leaves nothing behind.
//
//   auto model = PercentChecklistLoadingViewModel::create(std::make_shared<HapticPlayer>());
//   model->start({0, 30, 70}, PercentChecklistProgressSource::timed(4), [] { proceed(); });
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "DeclarativeUI/State.h"

namespace VurizUI {

class HapticFeedback;

// Where the percentage comes from: a timed run of `value` seconds, or external progress starting
// at the fraction `value`. Equal when the same kind with equal values (a NaN value is never equal).
struct PercentChecklistProgressSource {
    enum class Kind { timed, external };
    Kind kind = Kind::timed;
    double value = 0;  // timed: the duration in seconds; external: the starting progress fraction

    static PercentChecklistProgressSource timed(double duration) { return {Kind::timed, duration}; }
    static PercentChecklistProgressSource external(double progress) { return {Kind::external, progress}; }
    friend bool operator==(const PercentChecklistProgressSource& a, const PercentChecklistProgressSource& b) {
        return a.kind == b.kind && a.value == b.value;
    }
};

class PercentChecklistLoadingViewModel final : public DeclarativeUI::ObservableObject,
                                               public std::enable_shared_from_this<PercentChecklistLoadingViewModel> {
public:
    static std::shared_ptr<PercentChecklistLoadingViewModel> create(std::shared_ptr<HapticFeedback> haptics);

    // The percentage on screen, 0 to 100.
    int percent() const { return percent_.get(); }
    // Indices (into the thresholds given to `start`) of the items shown as checked.
    const std::set<int>& checkedIndices() const { return checkedIndices_.get(); }
    // Whether the mascot card is revealed; never hidden again once shown.
    bool showRobot() const { return showRobot_.get(); }

    // Begins a run: `thresholds` holds one percentage per checklist item, in checklist order (0 or
    // less: checked at once; above 100: never). Cancels the running progress task first and replaces
    // `onFinished`, which is called once when this run reaches 100. `percent` and `showRobot` keep
    // their values until the run changes them.
    void start(std::vector<int> thresholds, PercentChecklistProgressSource source, std::function<void()> onFinished);

    // The latest external progress fraction (1 means done), read at each tick. Setting lowers it too.
    double externalTarget() const { return externalTarget_; }
    void setExternalTarget(double target) { externalTarget_ = target; }
    // Raises the target to `progress` when that is larger; a `progress` that is not a number leaves
    // the target as it is, and a number replaces a target that is not one.
    void raiseExternalTarget(double progress);
    // While paused, external progress holds (ticks pass without change); a timed run ignores it, and
    // a finishing sweep that has begun does not stop.
    bool isPaused() const { return isPaused_; }
    void setPaused(bool paused) { isPaused_ = paused; }

    // Whether a progress task runs.
    bool hasAnimationTask() const { return !animationTask_.expired(); }
    // Cancels the progress task, if any, and forgets it (what the view does when it goes away). The
    // pending reveal is not cancelled.
    void cancelAnimationTask();

    // The interval between two ticks, and the length of the finishing sweep, in seconds.
    static constexpr double tickSeconds = 0.05;
    static constexpr double sweepSeconds = 0.6;
    // The timed curve: the percentage (as a fraction of 100) at the share `t` of the duration.
    static double timedValue(double t);

private:
    struct ProgressTask;
    explicit PercentChecklistLoadingViewModel(std::shared_ptr<HapticFeedback> haptics) : haptics_(std::move(haptics)) {}

    void revealRobot();
    void runTimed(const std::shared_ptr<ProgressTask>& task, double duration);
    void runExternal(const std::shared_ptr<ProgressTask>& task);
    void finishSweep(const std::shared_ptr<ProgressTask>& task, double from);
    void finish();
    void applyPercent(double value, int& lastHapticPercent);
    void publishPercent(int percent);
    void checkThresholds(int percent);
    void markChecked(int index);

    DeclarativeUI::Published<int> percent_{*this, 0};
    DeclarativeUI::Published<std::set<int>> checkedIndices_{*this, {}};
    DeclarativeUI::Published<bool> showRobot_{*this, false};
    std::weak_ptr<ProgressTask> animationTask_;
    std::vector<int> checklistThresholds_;
    double externalTarget_ = 0;
    double externalDisplayed_ = 0;
    int externalLastHapticPercent_ = 0;
    bool isPaused_ = false;
    std::function<void()> onFinished_;
    std::shared_ptr<HapticFeedback> haptics_;
};

}  // namespace VurizUI
