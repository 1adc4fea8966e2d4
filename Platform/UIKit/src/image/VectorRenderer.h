// Drawing SVG documents from outside the app: what a document makes librsvg do cannot be foreseen
// from it (a filter's work, a path's, a text's, its entities, the pictures it embeds), so it is drawn
// in a process of its own, the program VurizVectorRenderer (renderer/main.cpp), whose cost cannot
// reach the program that asked. The program is started without a shell and with nothing of ours but
// a socket (its standard input and output); it limits its own address space and CPU time, sets up
// what its documents may need (the fonts, the picture loaders), then takes its rights away (no file
// but the fonts, no socket, no program, no new code: renderer/Sandbox.h) before it reads a document,
// takes out what refers outside it (SvgDocument.h), parses it once and draws it. Here the document
// goes out and the pixels come back, checked against what was asked before they are used.
//
// A document is bounded by its work, not by the clock: it may take `maximumVectorCPUSeconds` of the
// renderer's CPU time, its threads' together (renderer/RendererBudget.h), and the renderer's
// address space. The wall clock ends a render only at the caller's cancellation (its own deadline)
// or at the limits' longest wait. A renderer that crashes, passes a limit, is ended, or answers
// anything but what was asked means the document did not render, and is replaced. Only what the
// document caused is its own failure, which asking again would only repeat: its answer (no
// document, too large, failed), a crash while it was drawn in a new renderer, or its CPU time spent
// in a new renderer. A document that spends its CPU time, or crashes, in a renderer that drew others
// before is drawn once more in a new one (so that what the others left cannot cost it its picture,
// nor it two budgets more than once); a renderer ended by a kill the kit did not send, or for a
// cause that cannot be told, is not the document's failure.
//
// Documents come in numbers (icons in a list), so a renderer that answered is kept and given the
// next document, one after another, and ended once idle for a while (renderer/RendererPool.h); at
// most four renderers run at once, for renders on several threads (the others wait, within their
// callers' deadlines). The app's own bundled documents are ours and drawn in process (Codec.h).
//
// The program is looked for beside the running program (test programs, benchmarks), then in the
// app's Helpers folder (Vuriz.app/Helpers, two folders above an app extension's .appex folder).
// Without it no document from outside is drawn, and standard error says so once.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/ImageDecoding.h"
#include "UIKit/UIImage.h"

namespace Dispatch {
class Scheduler;
}

namespace UIKit::image {

// What the renderer is asked for.
struct VectorRendering {
    // The bitmap the document is stretched to, as a bitmap is scaled (its own proportions are not
    // kept); none for the document's own size, each side rounded up, which must keep within the
    // limits' vector side and pixels: that bitmap is then held among the process's decodes.
    std::optional<std::pair<int, int>> bitmapSize;
    // The part of the bitmap drawn and handed back; none for all of it.
    std::optional<UIImagePixelRect> part;
    // Only the document's own size is asked for; nothing is drawn.
    bool sizeOnly = false;
};

struct RenderedVector {
    // The document's own size in points (CSS pixels).
    CoreGraphics::CGSize documentSize;
    // The part drawn; empty when only the size was asked for.
    UIImagePixels pixels;
};

// Why a render gave nothing.
enum class VectorFailure {
    notDrawn,      // the document's own: it is none, passes the limits, or its renderer failed on it,
                   // or a new renderer crashed drawing it or it spent its CPU time there (asking
                   // again gives the same)
    interrupted,   // the renderer ended, or answered what was not asked, for a cause that is not the
                   // document's (a kill the kit did not send) or cannot be told: asking again may draw it
    notInstalled,  // the renderer program is not installed
    stopped,       // the caller's cancellation or the longest wait came first
    unavailable,   // no renderer could be started
};

// Draws an SVG document from outside as `rendering` asks, within `limits` (the renderer's address
// space, the document's CPU time, the caller's cancellation, the longest wait). None when the
// document does not render: the data is empty or larger than an SVG document may be, no SVG
// document, without a size of its own, larger than the limits allow, or the renderer failed, passed
// a limit, was ended or is not installed; `failure`, when given, then says which.
std::optional<RenderedVector> renderOutsideSVG(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                                               const ImageDecoding::DecodeLimits& limits = {},
                                               VectorFailure* failure = nullptr);

// Returns the paths the renderer program was looked for at when it is not installed; none when it is.
std::optional<std::vector<std::string>> missingVectorRendererProgram();

// Ends the renderers that are not drawing a document.
void endIdleVectorRenderers();

// For tests: makes renders start another program while it lives (UIKit/ImageDecoding.h).
using ImageDecoding::ScopedVectorRendererProgram;

// For tests: `observer` is called with the id of each renderer process once it has started, on the
// thread that renders, before it is ready; an empty function stops the calls.
void setVectorRendererStartObserverForTesting(std::function<void(int processId)> observer);
// For tests: `observer` is called with the id of the renderer process a document is given to, on
// the thread that renders, before the document is sent (a test may end the process there, or
// cancel the render); an empty function stops the calls.
void setVectorRendererDocumentObserverForTesting(std::function<void(int processId)> observer);
// For tests: `observer` is called with the id of the renderer process a document was given to, on
// the thread that renders, once the whole document is on its socket and before its answer is read
// (a test may end the process there while it draws); an empty function stops the calls.
void setVectorRendererSentObserverForTesting(std::function<void(int processId)> observer);

// For tests: the clocks renders watch their renderers by, the wall clock and a process's CPU time
// (none: the real ones).
struct VectorRendererClocks {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<std::optional<std::chrono::nanoseconds>(pid_t)> cpuTime;
};
void setVectorRendererClocksForTesting(std::optional<VectorRendererClocks> clocks);
// For tests: the scheduler whose time ends idle renderers (none: the system's).
void setVectorRendererSchedulerForTesting(std::shared_ptr<Dispatch::Scheduler> scheduler);

}  // namespace UIKit::image
