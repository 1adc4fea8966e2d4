// OutsideAnimation: a vector animation from outside the app (the JSON animation format, as rlottie
// reads it), parsed and drawn frame by frame in a process of its own: what a file makes rlottie do,
// to parse it or to draw one of its frames, cannot be foreseen from the file, so that cost cannot
// reach the program that asked. The renderer program (VurizAnimationRenderer) is started and kept as
// the renderer of SVG documents is (ImageDecoding.h, `renderVector`: the same pool, in which at most
// four renderers of each program run, ended when idle, the same limits and sandbox), given the
// animation's text once and its frames one at a time; each frame comes back through memory the two
// processes share. A renderer keeps the animations drawn last, and a frame goes to one that keeps
// its animation where one is free.
//
// An animation and each of its frames are bounded by their work, not by the clock: the parse may
// take `loadCPUSeconds` of the renderer's CPU time, a frame `frameCPUSeconds`, its threads'
// together (rlottie rasterises on as many threads as it may use processors). A frame past its
// budget ends its renderer; where that renderer had done other work before, the frame is asked once
// more of a new one, which parses the animation again (so at most two budgets a frame), and past its
// budget there too it is not drawn. The wall clock ends a load or a frame only at the caller's
// cancellation (its own deadline) or at the longest wait. A failure is the animation's own (asking
// again gives the same) only where the animation caused it: its answer (no animation), or its budget
// spent or a crash in a fresh renderer (one that crashed where it had done other work is asked once
// more of a new one, as one that spent its budget there); a frame refused so is remembered and not
// asked for again. Thread-safe; an animation may be drawn on several threads at once.
//   auto animation = UIKit::OutsideAnimation::load(text);
//   if (animation) auto pixels = animation->frame(12, 200, 200);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIImage.h"

namespace Dispatch {
class CancellationToken;
}

namespace UIKit {

// What loading an animation and drawing its frames may take.
struct OutsideAnimationLimits {
    // The renderer's CPU time, its threads' together, for the parse of the animation and for one
    // frame.
    double loadCPUSeconds = 1;
    double frameCPUSeconds = 0.25;
    // The renderer's address space (within the program's own hard limit).
    std::int64_t rendererBytes = 256 * 1024 * 1024;
    // The longest a load or a frame is waited for, from the call: for a free renderer and for its
    // answer. The caller's cancellation ends the wait sooner. A frame waits for a free renderer no
    // longer than `frameCPUSeconds` besides (a player asks for the next by then): it is then not
    // drawn, `unavailable`.
    double waitSeconds = 30;
    // Not owned; it outlives the call.
    const Dispatch::CancellationToken* cancellation = nullptr;
};

// Why an animation or a frame gave nothing.
enum class OutsideAnimationFailure {
    refused,       // the animation's own: asking again gives the same
    notInstalled,  // the renderer program is not installed
    stopped,       // the caller's cancellation or the longest wait came first
    unavailable,   // no renderer could draw it, for causes not the animation's: ask again
};

class OutsideAnimation {
public:
    // A named range of frames, as rlottie reads it.
    struct Marker {
        std::string name;
        std::int64_t startFrame = 0;
        std::int64_t endFrame = 0;
        friend bool operator==(const Marker&, const Marker&) = default;
    };
    // What the renderer read of the animation.
    struct Facts {
        double frameRate = 0;
        std::size_t totalFrames = 0;
        std::size_t width = 0;
        std::size_t height = 0;
        std::vector<Marker> markers;
    };

    // Returns the animation parsed by a renderer from `text` (at most 16 MiB); none when the text is
    // no animation (one holding more than a marker for each 16 of its bytes is none) or the load
    // failed, `failure` then saying why.
    static std::shared_ptr<const OutsideAnimation> load(std::string text, const OutsideAnimationLimits& limits = {},
                                                        OutsideAnimationFailure* failure = nullptr);
    OutsideAnimation(const OutsideAnimation&) = delete;
    OutsideAnimation& operator=(const OutsideAnimation&) = delete;
    ~OutsideAnimation();

    const Facts& facts() const { return facts_; }

    // Returns frame `frame` (past the last: the last) drawn into a transparent bitmap of `width` ×
    // `height` (at most 4096 × 4096 pixels), aspect kept and centred, as rlottie draws it; none when
    // it is not drawn, `failure` then saying why.
    std::optional<UIImagePixels> frame(std::size_t frame, int width, int height,
                                       const OutsideAnimationLimits& limits = {},
                                       OutsideAnimationFailure* failure = nullptr) const;

    struct State;

private:
    OutsideAnimation(std::unique_ptr<State> state, Facts facts);
    std::unique_ptr<State> state_;
    Facts facts_;
};

// Returns, when the animation renderer program is not installed (no animation from outside is then
// drawn), the paths it was looked for at; none when it is installed.
std::optional<std::vector<std::string>> missingAnimationRenderer();

// For tests: while the scope lives, loads and frames start the program at `program` instead of
// looking for it where it is installed (an empty path: as if it were not installed).
class ScopedAnimationRendererProgram {
public:
    explicit ScopedAnimationRendererProgram(std::string program);
    ~ScopedAnimationRendererProgram();
    ScopedAnimationRendererProgram(const ScopedAnimationRendererProgram&) = delete;
    ScopedAnimationRendererProgram& operator=(const ScopedAnimationRendererProgram&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace UIKit
