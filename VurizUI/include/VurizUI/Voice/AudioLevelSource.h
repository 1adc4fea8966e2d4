// Where audio activity levels come from (a microphone meter, a player, a script), and the view that
// feeds a source's levels to the audio activity visualizer.
//
// `AudioLevelSource::subscribe` delivers each new level (nominally 0 to 1) on the main queue until
// the subscription it returns is released. `ScriptedAudioLevelSource` plays a fixed list of levels,
// one every `interval` seconds on the main queue's scheduler (the manual one in tests), once or in a
// loop. `AudioActivityVisualizerFeed` subscribes while it is on screen and hands every level to its
// visualizer as a new sample.
//   auto source = ScriptedAudioLevelSource::make({0, 0.6, 0.2, 0.9}, 0.3, ScriptedAudioLevelSource::Repeat::forever);
//   AudioActivityVisualizerFeed{source, AudioActivityVisualizerView{.segmentCount = 5, .baseColor = brand}}
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Voice/AudioActivityVisualizerView.h"

namespace VurizUI {

class AudioLevelSource {
public:
    virtual ~AudioLevelSource();
    // Starts delivering levels to `handler` on the main queue; they stop when the returned
    // subscription is released (the source keeps no strong reference to it).
    [[nodiscard]] virtual std::shared_ptr<void> subscribe(std::function<void(double level)> handler) = 0;
};

class ScriptedAudioLevelSource final : public AudioLevelSource {
public:
    // Whether the script starts again after its last level.
    enum class Repeat {
        once,     // each subscription hears the levels once
        forever,  // and then again from the first, until it is released
    };

    // Returns a source that gives each subscriber `levels` in order, the first `interval` seconds
    // after it subscribed and each next one `interval` seconds later. An empty script, or an interval
    // that is not a positive number, delivers nothing.
    static std::shared_ptr<ScriptedAudioLevelSource> make(std::vector<double> levels, double interval, Repeat repeat);

    [[nodiscard]] std::shared_ptr<void> subscribe(std::function<void(double level)> handler) override;

    const std::vector<double>& levels() const { return levels_; }
    double interval() const { return interval_; }

private:
    ScriptedAudioLevelSource(std::vector<double> levels, double interval, Repeat repeat);

    std::vector<double> levels_;
    double interval_;
    Repeat repeat_;
};

// Shows `visualizer` with the levels of `source` as its samples while on screen: each level becomes
// a new sample (a fresh id) in view state, starting from the visualizer's own sample.
struct AudioActivityVisualizerFeed {
    std::shared_ptr<AudioLevelSource> source;
    AudioActivityVisualizerView visualizer;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
