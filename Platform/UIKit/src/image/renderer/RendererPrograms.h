// What the kit's renderer programs share on the kit's side (VectorRenderer.h for SVG documents,
// OutsideAnimation.h for vector animations): where each program is found, the pool their processes
// are kept in (which tells the tests' observers what happens to them), and the wait of one call.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "image/renderer/RendererPool.h"

namespace UIKit::image::renderer {

// Returns the path of the renderer program `name` to start: beside the running program, else in the
// app's Helpers folder (or where a test put it). Empty when there is none: standard error then says
// so once, naming what is not drawn without it (`notDrawn`: "SVG documents").
std::string rendererProgram(std::string_view name, std::string_view notDrawn);
// Returns, when the program `name` is not installed, the paths it was looked for at; none when it is.
std::optional<std::vector<std::string>> missingRendererProgram(std::string_view name);
// For tests: makes the program `name` be looked for at `path` (empty: as if not installed) instead of
// where it is installed, or again there (none); returns what was set before.
std::optional<std::string> overrideRendererProgram(std::string_view name, std::optional<std::string> path);

// Returns the program's pool of renderer processes.
RendererPool& rendererPool();
// For tests: the observers of the renderers started, of those given a request and of those a whole
// document was sent to (empty: none).
void setRendererStartObserver(std::function<void(int processId)> observer);
void setRendererRequestObserver(std::function<void(int processId)> observer);
void setRendererSentObserver(std::function<void(int processId)> observer);

// Returns `value` seconds, at most a day (the longest CPU time and wait a caller may ask for).
std::chrono::nanoseconds callerSeconds(double value);

// The wait limits of one call: its deadline, `waitSeconds` from now on `watch`'s clock, and the
// caller's cancellation, which wakes the waits on a renderer through a descriptor it makes readable
// (kept open for as long as its handler may run).
class CallerWait {
public:
    CallerWait(const RendererWatch& watch, double waitSeconds, const Dispatch::CancellationToken* cancellation);
    // Whether the wake could be set up; a call must not wait without it.
    bool valid() const { return valid_; }
    const WaitLimits& limits() const { return limits_; }

private:
    WaitLimits limits_;
    bool valid_ = true;
    std::shared_ptr<int> cancelled_;
    Dispatch::CancellationRegistration registration_;
};

}  // namespace UIKit::image::renderer
