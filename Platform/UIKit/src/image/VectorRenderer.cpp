#include "image/VectorRenderer.h"

#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>

#include "Dispatch/Cancellation.h"
#include "Foundation/HelperProgram.h"
#include "image/SvgDocument.h"
#include "image/VectorRendererProtocol.h"
#include "image/renderer/RendererPool.h"

namespace UIKit::image {
namespace {

namespace protocol = renderer;
using renderer::RendererPool;

// The longest CPU time and wait a caller may ask for: a day.
constexpr double kLongestSeconds = 24.0 * 60 * 60;

struct ProgramState {
    std::mutex mutex;
    std::optional<std::string> overridden;
    std::function<void(int)> startObserver;
    std::function<void(int)> documentObserver;
    bool reportedMissing = false;
};

ProgramState& programState() {
    static ProgramState* const state = new ProgramState;
    return *state;
}

// The program to start, or where it was looked for.
struct Lookup {
    std::string found;
    std::vector<std::string> lookedAt;
};

Lookup lookUp() {
    static const std::vector<std::string> installed = Foundation::helperProgramCandidates(protocol::kProgramName);
    std::optional<std::string> overridden;
    {
        const std::lock_guard lock(programState().mutex);
        overridden = programState().overridden;
    }
    if (overridden) {
        if (overridden->empty()) return {.lookedAt = installed};
        if (!Foundation::isExecutableFile(*overridden)) return {.lookedAt = {*overridden}};
        return {.found = *overridden, .lookedAt = {*overridden}};
    }
    for (const auto& candidate : installed) {
        if (Foundation::isExecutableFile(candidate)) return {.found = candidate, .lookedAt = installed};
    }
    return {.lookedAt = installed};
}

// The program to start; empty when there is none (said once on standard error).
std::string program() {
    Lookup lookup = lookUp();
    if (!lookup.found.empty()) return lookup.found;
    ProgramState& state = programState();
    const std::lock_guard lock(state.mutex);
    if (!state.reportedMissing) {
        state.reportedMissing = true;
        std::cerr << "UIKit: the vector renderer program (" << protocol::kProgramName
                  << ") is neither beside this program nor in the app's Helpers folder: SVG documents from "
                     "outside are not drawn\n";
    }
    return {};
}

RendererPool& pool() {
    static RendererPool& shared = []() -> RendererPool& {
        RendererPool& made = RendererPool::shared();
        made.setObserver([](renderer::RendererEvent event, pid_t process) {
            std::function<void(int)> observer;
            {
                const std::lock_guard lock(programState().mutex);
                observer = event == renderer::RendererEvent::started ? programState().startObserver
                                                                     : programState().documentObserver;
            }
            if (observer) observer(process);
        });
        return made;
    }();
    return shared;
}

bool validRendering(const VectorRendering& rendering) {
    if (rendering.sizeOnly) return !rendering.bitmapSize && !rendering.part;
    if (!rendering.bitmapSize) return !rendering.part;
    const auto [width, height] = *rendering.bitmapSize;
    if (width <= 0 || height <= 0) return false;
    if (!rendering.part) return true;
    const UIImagePixelRect& part = *rendering.part;
    return part.x >= 0 && part.y >= 0 && part.width > 0 && part.height > 0 && part.x <= width - part.width &&
           part.y <= height - part.height;
}

protocol::Request requestFor(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                             const ImageDecoding::DecodeLimits& limits) {
    protocol::Request request;
    if (rendering.sizeOnly) {
        request.width = request.height = -1;
    } else if (rendering.bitmapSize) {
        request.width = rendering.bitmapSize->first;
        request.height = rendering.bitmapSize->second;
        if (rendering.part) {
            request.partX = rendering.part->x;
            request.partY = rendering.part->y;
            request.partWidth = rendering.part->width;
            request.partHeight = rendering.part->height;
        }
    }
    request.maximumSide = limits.maximumVectorSide;
    request.maximumPixels = limits.maximumVectorPixels;
    request.documentBytes = document.size();
    return request;
}

// Why a document's exchange with a renderer gave no drawing.
VectorFailure failureOf(renderer::Exchanged how) {
    switch (how) {
        case renderer::Exchanged::answered:  // with an answer that it is not drawn
        case renderer::Exchanged::crashed:
        case renderer::Exchanged::spent:
            return VectorFailure::notDrawn;
        case renderer::Exchanged::stopped:
            return VectorFailure::stopped;
        case renderer::Exchanged::refused:
        case renderer::Exchanged::ended:
            return VectorFailure::interrupted;
    }
    return VectorFailure::interrupted;
}

std::chrono::nanoseconds seconds(double value) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::min(value, kLongestSeconds)));
}

}  // namespace

std::optional<RenderedVector> renderOutsideSVG(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                                               const ImageDecoding::DecodeLimits& limits, VectorFailure* failure) {
    const auto fail = [&](VectorFailure why) -> std::optional<RenderedVector> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    if (document.empty() || document.size() > kMostSvgBytes || !validRendering(rendering)) {
        return fail(VectorFailure::notDrawn);
    }
    if (!(limits.maximumVectorCPUSeconds > 0) || limits.maximumVectorRendererBytes <= 0) {
        return fail(VectorFailure::notDrawn);
    }
    if (!(limits.maximumVectorWaitSeconds > 0)) return fail(VectorFailure::stopped);
    if (limits.cancellation && limits.cancellation->isCancelled()) return fail(VectorFailure::stopped);
    const std::string path = program();
    if (path.empty()) return fail(VectorFailure::notInstalled);

    renderer::RendererPool& renderers = pool();
    const renderer::RendererWatch watch = renderers.watch();
    renderer::WaitLimits wait{.deadline = watch.now() + seconds(limits.maximumVectorWaitSeconds),
                              .cancellation = limits.cancellation};
    // The caller's cancellation wakes the waits on a renderer through a descriptor it makes
    // readable; the handler keeps the descriptor open for as long as it may run.
    std::shared_ptr<int> cancelled;
    Dispatch::CancellationRegistration registration;
    if (limits.cancellation && limits.cancellation->canBeCancelled()) {
        cancelled = std::shared_ptr<int>(new int(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), [](int* fd) {
            if (*fd >= 0) close(*fd);
            delete fd;
        });
        if (*cancelled < 0) return fail(VectorFailure::unavailable);
        registration = limits.cancellation->onCancel([cancelled] {
            const std::uint64_t one = 1;
            (void)!write(*cancelled, &one, sizeof one);
        });
        wait.cancelled = *cancelled;
    }
    RendererPool::Ask ask{.program = path,
                          .needs = protocol::needsOf(document),
                          .allowance = renderer::processAllowance(limits.maximumVectorRendererBytes,
                                                                  renderer::InheritedLimits::ofThisProcess()),
                          .budget = seconds(limits.maximumVectorCPUSeconds)};
    const protocol::Request request = requestFor(document, rendering, limits);
    for (;;) {
        RendererPool::Refusal refusal = RendererPool::Refusal::unavailable;
        auto taken = renderers.take(ask, wait, &refusal);
        if (!taken) {
            return fail(refusal == RendererPool::Refusal::stopped ? VectorFailure::stopped
                                                                  : VectorFailure::unavailable);
        }
        renderers.tell(renderer::RendererEvent::documentGiven, taken->process->id());
        std::optional<RenderedVector> drawn;
        const renderer::Exchanged how =
            taken->process->draw(request, document, rendering, limits, wait, taken->budget, watch, drawn);
        if (how == renderer::Exchanged::answered) {
            renderers.giveBack(std::move(taken->process));
            if (!drawn) return fail(failureOf(how));
            return drawn;
        }
        const bool drewOthers = taken->process->documents() > 0;
        renderers.drop(std::move(taken->process));
        // What the documents before left in the renderer may have cost the document its time: it is
        // drawn once more in a new one, whose answer is its own.
        if (how == renderer::Exchanged::spent && drewOthers && !ask.fresh) {
            ask.fresh = true;
            continue;
        }
        return fail(failureOf(how));
    }
}

std::optional<std::vector<std::string>> missingVectorRendererProgram() {
    Lookup lookup = lookUp();
    if (!lookup.found.empty()) return std::nullopt;
    return std::move(lookup.lookedAt);
}

void endIdleVectorRenderers() { pool().endIdle(); }

void setVectorRendererStartObserverForTesting(std::function<void(int processId)> observer) {
    (void)pool();
    const std::lock_guard lock(programState().mutex);
    programState().startObserver = std::move(observer);
}

void setVectorRendererDocumentObserverForTesting(std::function<void(int processId)> observer) {
    (void)pool();
    const std::lock_guard lock(programState().mutex);
    programState().documentObserver = std::move(observer);
}

void setVectorRendererClocksForTesting(std::optional<VectorRendererClocks> clocks) {
    if (!clocks) return pool().setWatch(std::nullopt);
    pool().setWatch(renderer::RendererWatch{.now = std::move(clocks->now), .cpuTime = std::move(clocks->cpuTime)});
}

void setVectorRendererSchedulerForTesting(std::shared_ptr<Dispatch::Scheduler> scheduler) {
    pool().setScheduler(std::move(scheduler));
}

}  // namespace UIKit::image

namespace UIKit::ImageDecoding {

std::optional<std::vector<std::string>> missingVectorRenderer() { return image::missingVectorRendererProgram(); }

void endIdleVectorRenderers() { image::endIdleVectorRenderers(); }

ScopedVectorRendererProgram::ScopedVectorRendererProgram(std::string program) {
    const std::lock_guard lock(image::programState().mutex);
    previous_ = std::exchange(image::programState().overridden, std::move(program));
}

ScopedVectorRendererProgram::~ScopedVectorRendererProgram() {
    const std::lock_guard lock(image::programState().mutex);
    image::programState().overridden = std::move(previous_);
}

}  // namespace UIKit::ImageDecoding
