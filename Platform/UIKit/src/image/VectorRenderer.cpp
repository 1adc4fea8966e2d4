/*
 * Has an SVG document drawn by a separate renderer process and returns its pixels, or the reason
 * there are none. renderOutsideSVG checks the request and the limits, finds the program, takes a
 * process from the shared pool and has it draw, then gives the process back or drops it. How that
 * exchange ended decides between the drawing, a second attempt in a new process, and a failure.
 * The remaining functions hand test observers, clocks and a scheduler to the same machinery, or
 * change which program is started.
 */
#include "image/VectorRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "Dispatch/Cancellation.h"
#include "image/SvgDocument.h"
#include "image/VectorRendererProtocol.h"
#include "image/renderer/RendererPool.h"
#include "image/renderer/RendererPrograms.h"

namespace UIKit::image {
namespace {

namespace protocol = renderer;
using renderer::RendererPool;

// A size-only request may name neither a bitmap nor a part, and a part needs a bitmap size to be
// checked against.
bool validRendering(const VectorRendering& rendering) {
    if (rendering.sizeOnly) return !rendering.bitmapSize && !rendering.part;
    if (!rendering.bitmapSize) return !rendering.part;
    const auto [width, height] = *rendering.bitmapSize;
    if (width <= 0 || height <= 0) return false;
    if (!rendering.part) return true;
    const UIImagePixelRect& part = *rendering.part;
    // The widths are compared by subtraction because part.x + part.width could overflow an int. In
    // a bitmap 100 wide, a part 40 wide may start at 60 at most.
    return part.x >= 0 && part.y >= 0 && part.width > 0 && part.height > 0 && part.x <= width - part.width &&
           part.y <= height - part.height;
}

protocol::Request requestFor(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                             const ImageDecoding::DecodeLimits& limits) {
    protocol::Request request;
    if (rendering.sizeOnly) {
        // A side of -1 marks a request for the size alone. With neither that nor a bitmap size,
        // the sides keep the request's defaults, and so does the part when none is given. The
        // rendering must have passed validRendering.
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
    // Crashed and spent count as the document's own failure because renderOutsideSVG asks here
    // only once no second attempt is due. Answered comes here only without a drawing.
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

}  // namespace

std::optional<RenderedVector> renderOutsideSVG(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                                               const ImageDecoding::DecodeLimits& limits, VectorFailure* failure) {
    // Writes the reason only when the caller gave a place for it. A successful render leaves that
    // place untouched, so the returned value must be looked at first.
    const auto fail = [&](VectorFailure why) -> std::optional<RenderedVector> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    if (document.empty() || document.size() > kMostSvgBytes || !validRendering(rendering)) {
        return fail(VectorFailure::notDrawn);
    }
    // Without CPU time or memory nothing can be drawn, which is reported as notDrawn; a wait that
    // is not above zero counts as stopped instead. The negated comparisons also refuse a NaN.
    if (!(limits.maximumVectorCPUSeconds > 0) || limits.maximumVectorRendererBytes <= 0) {
        return fail(VectorFailure::notDrawn);
    }
    if (!(limits.maximumVectorWaitSeconds > 0)) return fail(VectorFailure::stopped);
    if (limits.cancellation && limits.cancellation->isCancelled()) return fail(VectorFailure::stopped);
    const std::string path = renderer::rendererProgram(protocol::kProgramName, "SVG documents");
    if (path.empty()) return fail(VectorFailure::notInstalled);

    renderer::RendererPool& renderers = renderer::rendererPool();
    const renderer::RendererWatch watch = renderers.watch();
    // Made once, before the loop, so that taking a renderer and both attempts work under the same
    // wait and cancellation.
    const renderer::CallerWait call(watch, limits.maximumVectorWaitSeconds, limits.cancellation);
    if (!call.valid()) return fail(VectorFailure::unavailable);
    const renderer::WaitLimits& wait = call.limits();
    RendererPool::Ask ask{.program = path,
                          .needs = protocol::needsOf(document),
                          .allowance = renderer::processAllowance(limits.maximumVectorRendererBytes,
                                                                  renderer::InheritedLimits::ofThisProcess()),
                          .budget = renderer::callerSeconds(limits.maximumVectorCPUSeconds),
                          .rest = protocol::restRequest()};
    const protocol::Request request = requestFor(document, rendering, limits);
    // Runs at most twice, since only a first attempt that did not ask for a fresh renderer can
    // continue. Say a renderer that drew three documents crashes: it is dropped and a fresh one is
    // asked for. If that one crashes too, ask.fresh is already set and the result is notDrawn.
    for (;;) {
        RendererPool::Refusal refusal = RendererPool::Refusal::unavailable;
        auto taken = renderers.take(ask, wait, &refusal);
        if (!taken) {
            return fail(refusal == RendererPool::Refusal::stopped ? VectorFailure::stopped
                                                                  : VectorFailure::unavailable);
        }
        const pid_t given = taken->process->id();
        renderers.tell(renderer::RendererEvent::documentGiven, given);
        std::optional<RenderedVector> drawn;
        const renderer::Exchanged how =
            taken->process->draw(request, document, rendering, limits, wait, taken->budget, watch, drawn,
                                 [&] { renderers.tell(renderer::RendererEvent::documentSent, given); });
        // A renderer that answered goes back to the pool even when it drew nothing, and before the
        // result is returned, so that other renders can use it.
        if (how == renderer::Exchanged::answered) {
            renderers.giveBack(std::move(taken->process));
            if (!drawn) return fail(failureOf(how));
            return drawn;
        }
        // Read before the process is moved into drop, after which taken no longer holds it.
        const bool drewOthers = taken->process->documents() > 0;
        renderers.drop(std::move(taken->process));
        // What the documents before left in the renderer (its heap grown, or damaged) may have cost
        // the document its time or made the renderer crash: it is drawn once more in a new one,
        // whose answer is its own.
        const bool maybeTheOthers = how == renderer::Exchanged::spent || how == renderer::Exchanged::crashed;
        if (maybeTheOthers && drewOthers && !ask.fresh) {
            ask.fresh = true;
            continue;
        }
        return fail(failureOf(how));
    }
}

std::optional<std::vector<std::string>> missingVectorRendererProgram() {
    return renderer::missingRendererProgram(protocol::kProgramName);
}

void endIdleVectorRenderers() { renderer::rendererPool().endIdle(); }

// The observers set here and below are held by the renderer code; renderOutsideSVG reports to them
// through the pool's tell.
void setVectorRendererStartObserverForTesting(std::function<void(int processId)> observer) {
    renderer::setRendererStartObserver(std::move(observer));
}

void setVectorRendererDocumentObserverForTesting(std::function<void(int processId)> observer) {
    renderer::setRendererRequestObserver(std::move(observer));
}

void setVectorRendererSentObserverForTesting(std::function<void(int processId)> observer) {
    renderer::setRendererSentObserver(std::move(observer));
}

// Both clocks are replaced together, and none brings the real ones back. A render copies the watch
// when it starts, so one already under way keeps the clocks it began with.
void setVectorRendererClocksForTesting(std::optional<VectorRendererClocks> clocks) {
    if (!clocks) return renderer::rendererPool().setWatch(std::nullopt);
    renderer::rendererPool().setWatch(
        renderer::RendererWatch{.now = std::move(clocks->now), .cpuTime = std::move(clocks->cpuTime)});
}

void setVectorRendererSchedulerForTesting(std::shared_ptr<Dispatch::Scheduler> scheduler) {
    renderer::rendererPool().setScheduler(std::move(scheduler));
}

}  // namespace UIKit::image

namespace UIKit::ImageDecoding {

std::optional<std::vector<std::string>> missingVectorRenderer() { return image::missingVectorRendererProgram(); }

void endIdleVectorRenderers() { image::endIdleVectorRenderers(); }

// Installs the new program and keeps what overrideRendererProgram returns, which the destructor
// puts back. Nested scopes must therefore end in the reverse order of their creation, or an
// earlier program would be restored too soon.
ScopedVectorRendererProgram::ScopedVectorRendererProgram(std::string program)
    : previous_(image::renderer::overrideRendererProgram(image::renderer::kProgramName, std::move(program))) {}

ScopedVectorRendererProgram::~ScopedVectorRendererProgram() {
    image::renderer::overrideRendererProgram(image::renderer::kProgramName, std::move(previous_));
}

}  // namespace UIKit::ImageDecoding
