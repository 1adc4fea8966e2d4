/*
 * Plays scripted audio levels on the main queue and feeds levels from a source into the
 * visualizer. subscribe() copies the script into a run of its own and returns it as an opaque
 * handle; releasing that handle stops the levels. The feed view subscribes when it appears, stores
 * each level as a fresh activity sample in its state, and drops the handle when it disappears.
 */
#include "VurizUI/Voice/AudioLevelSource.h"

#include <cmath>
#include <utility>

#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "Foundation/UUID.h"

namespace VurizUI {

AudioLevelSource::~AudioLevelSource() = default;

namespace {

// One subscriber's run through a script. The pending step holds it weakly, so releasing the
// subscription ends the run; the destructor also cancels the pending step.
struct ScriptedLevelRun : std::enable_shared_from_this<ScriptedLevelRun> {
    std::vector<double> levels;
    double interval = 0;
    ScriptedAudioLevelSource::Repeat repeat = ScriptedAudioLevelSource::Repeat::once;
    std::function<void(double)> handler;
    std::size_t next = 0;
    std::shared_ptr<Dispatch::WorkItem> pending;

    ~ScriptedLevelRun() {
        if (pending) pending->cancel();
    }

    void scheduleNext() {
        // At the end of the script a single run stops, while a repeating one starts again at the
        // first level. The first level also arrives after one interval, not at once.
        if (next >= levels.size()) {
            if (repeat == ScriptedAudioLevelSource::Repeat::once) return;
            next = 0;
        }
        std::weak_ptr<ScriptedLevelRun> weak = weak_from_this();
        pending = Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(interval), [weak] {
            auto run = weak.lock();
            if (!run) return;
            const double level = run->levels[run->next++];
            // The next step is queued before the handler runs, because the handler may release the
            // subscription. The local `run` keeps the object alive until this step returns, and
            // its destructor then cancels the queued step.
            run->scheduleNext();
            run->handler(level);
        });
    }
};

}  // namespace

ScriptedAudioLevelSource::ScriptedAudioLevelSource(std::vector<double> levels, double interval, Repeat repeat)
    : levels_(std::move(levels)), interval_(interval), repeat_(repeat) {}

std::shared_ptr<ScriptedAudioLevelSource> ScriptedAudioLevelSource::make(std::vector<double> levels, double interval,
                                                                         Repeat repeat) {
    return std::shared_ptr<ScriptedAudioLevelSource>(new ScriptedAudioLevelSource(std::move(levels), interval, repeat));
}

std::shared_ptr<void> ScriptedAudioLevelSource::subscribe(std::function<void(double level)> handler) {
    auto run = std::make_shared<ScriptedLevelRun>();
    run->levels = levels_;
    run->interval = interval_;
    run->repeat = repeat_;
    run->handler = std::move(handler);
    // An empty script, a missing handler or an interval that is not positive and finite starts
    // nothing; the caller still gets a handle. A zero interval would let a repeating script keep
    // the main queue busy without pause.
    if (!levels_.empty() && run->handler && std::isfinite(interval_) && interval_ > 0) run->scheduleNext();
    return run;
}

using namespace DeclarativeUI;

View AudioActivityVisualizerFeed::body(Context& context) const {
    const State<AudioActivityVisualizerView::ActivityData> sample = context.state(visualizer.activity);
    const State<std::shared_ptr<void>> subscription = context.state(std::shared_ptr<void>());
    AudioActivityVisualizerView shown = visualizer;
    shown.activity = sample.get();
    const auto feed = source;
    return View(std::move(shown))
        .onAppear([feed, sample, subscription] {
            if (!feed) return;
            subscription.set(feed->subscribe([sample](double level) {
                // The new id makes the visualizer take the sample even when the level repeats.
                sample.set(AudioActivityVisualizerView::ActivityData{.id = Foundation::UUID(), .activity = level});
            }));
        })
        .onDisappear([subscription] { subscription.set(nullptr); });
}

}  // namespace VurizUI
