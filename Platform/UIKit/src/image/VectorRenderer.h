// Drawing SVG documents from outside the app: what a document makes librsvg do cannot be foreseen from
// it (a filter's work, a path's, a text's, its entities, the pictures it embeds), so it is drawn in a
// process of its own, the program VurizVectorRenderer (renderer/main.cpp), whose cost cannot reach
// the program that asked. The program is started without a shell and with nothing of ours but a
// socket (its standard input and output); it limits its own address space and CPU time, sets up
// the fonts, then takes its rights away (no file but the fonts, no socket, no program, no new code:
// renderer/Sandbox.h) before it reads the document, takes out what refers outside it
// (SvgDocument.h), parses it once and draws it. Here the document goes out and the pixels come back,
// checked against what was asked before they are used; the process is ended at the time limit or at
// the caller's cancellation, whichever comes first, and always waited for. A process that crashes,
// passes a limit, is ended, or answers anything but what was asked means the document did not render.
// Several renders run at once from several threads, at most four processes at a time (the others
// wait, until their caller cancels). The app's own bundled documents are ours and drawn in process
// (Codec.h).
//
// The program is looked for beside the running program (test programs, benchmarks), then in the
// app's Helpers folder (Vuriz.app/Helpers, two folders above an app extension's .appex folder).
// Without it no document from outside is drawn, and standard error says so once.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/ImageDecoding.h"
#include "UIKit/UIImage.h"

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

// Draws an SVG document from outside as `rendering` asks, within `limits` (the renderer's address
// space, its time, the caller's cancellation). None when the document does not render: the data is
// empty or larger than an SVG document may be, no SVG document, without a size of its own, larger
// than the limits allow, or the renderer failed, passed a limit, was ended or is not installed.
std::optional<RenderedVector> renderOutsideSVG(std::span<const std::uint8_t> document, const VectorRendering& rendering,
                                               const ImageDecoding::DecodeLimits& limits = {});

// For tests: makes renders start `program` (an empty path: as if none were installed) while the
// override lives.
class ScopedVectorRendererProgram {
public:
    explicit ScopedVectorRendererProgram(std::string program);
    ~ScopedVectorRendererProgram();
    ScopedVectorRendererProgram(const ScopedVectorRendererProgram&) = delete;
    ScopedVectorRendererProgram& operator=(const ScopedVectorRendererProgram&) = delete;

private:
    std::optional<std::string> previous_;
};

// For tests: `observer` is called with the id of each renderer process once it has started, on the
// thread that renders, before the document is sent (a test may end the process there, or cancel
// the render); an empty function stops the calls.
void setVectorRendererStartObserverForTesting(std::function<void(int processId)> observer);

}  // namespace UIKit::image
