// VurizVectorRenderer: draws SVG documents from outside the app, one after another, in a process of
// its own that the kit starts and keeps for them (src/image/VectorRenderer.h). What a document makes
// librsvg do cannot be foreseen from the document; here it costs no more than the limits the kit
// names and watches, and reaches nothing but the fonts: the process limits itself, sets up what the
// kit says its documents may need from the system (fontconfig and the font map, the picture
// loaders), takes its own rights away (Sandbox.h), and says it is ready. Only then does it read a
// document: our own reading first (SvgDocument.h), which takes out what refers outside it, then
// librsvg's, once. The reply and the pixels go to its standard output, and the next request is read
// from its standard input, until the kit closes its end.
//   VurizVectorRenderer --address-space BYTES --cpu-seconds N [--fonts] [--pictures]
#include <librsvg/rsvg.h>
#include <malloc.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "RendererIO.h"
#include "Sandbox.h"
#include "SvgSetUp.h"
#include "image/SvgDocument.h"
#include "image/SvgRendering.h"
#include "image/VectorRendererProtocol.h"

namespace {

using namespace UIKit::image;
using namespace VectorRenderer;
namespace protocol = UIKit::image::renderer;

// Clears what a document left in a buffer and frees it: the documents that come after it in this
// process find none of its bytes or pixels in the memory they are given.
template <typename T>
void clearAndFree(std::vector<T>& buffer) {
    if (!buffer.empty()) explicit_bzero(buffer.data(), buffer.size() * sizeof(T));
    std::vector<T>().swap(buffer);
}

bool reply(const protocol::Reply& header, const std::vector<std::uint32_t>& pixels = {}) {
    return writeWhole(STDOUT_FILENO, &header, sizeof header) &&
           writeWhole(STDOUT_FILENO, pixels.data(), pixels.size() * sizeof(std::uint32_t));
}

bool validRequest(const protocol::Request& request) {
    const bool sizeOnly = request.width == -1 && request.height == -1;
    const bool ownSize = request.width == 0 && request.height == 0;
    const bool sized = request.width > 0 && request.height > 0;
    const bool wholePart =
        request.partWidth == 0 && request.partHeight == 0 && request.partX == 0 && request.partY == 0;
    return request.magic == protocol::kRequestMagic && request.documentBytes > 0 &&
           request.documentBytes <= kMostSvgBytes && (sizeOnly || ownSize || sized) && request.maximumSide > 0 &&
           request.maximumPixels > 0 && (sized || wholePart);
}

// Answers the request: the document's size, and its pixels when asked. Returns the process's exit
// status when the reply could not be written, else none.
std::optional<int> answer(const protocol::Request& request, std::vector<std::uint8_t>& document,
                          const protocol::Needs& setUp) {
    protocol::Reply header;
    const auto refuse = [&](protocol::Outcome outcome) -> std::optional<int> {
        header.outcome = outcome;
        if (!reply(header)) return protocol::kExitTransfer;
        return std::nullopt;
    };
    // A document that needs what was not set up is not read: the fonts and loaders cannot be set up
    // once the rights are gone (the kit starts another renderer for it).
    if (!setUp.cover(protocol::needsOf(document))) {
        clearAndFree(document);
        return refuse(protocol::Outcome::failed);
    }
    std::optional<std::vector<std::uint8_t>> kept = withoutOutsideReferences(document);
    clearAndFree(document);
    if (!kept) return refuse(protocol::Outcome::notADocument);
    RsvgHandle* const svg = parseSVG(*kept);
    clearAndFree(*kept);
    if (!svg) return refuse(protocol::Outcome::notADocument);
    struct Release {
        RsvgHandle* svg;
        ~Release() { g_object_unref(svg); }
    } const release{svg};
    const auto size = svgDocumentSize(svg);
    if (!size) return refuse(protocol::Outcome::notADocument);
    header.documentWidth = size->first;
    header.documentHeight = size->second;
    if (request.width < 0) return refuse(protocol::Outcome::sized);
    int width = request.width, height = request.height;
    if (width == 0) {
        const double w = std::ceil(size->first), h = std::ceil(size->second);
        if (!(w >= 1 && h >= 1) || w > request.maximumSide || h > request.maximumSide ||
            w * h > static_cast<double>(request.maximumPixels)) {
            return refuse(protocol::Outcome::tooLarge);
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    SvgPixelPart part{0, 0, width, height};
    if (request.partWidth > 0) part = {request.partX, request.partY, request.partWidth, request.partHeight};
#ifdef VURIZ_RENDERER_STOPS_BEFORE_DRAWING
    // The tests' renderer stops here, with the document read, for a test to end it while it draws.
    raise(SIGSTOP);
#endif
    std::vector<std::uint32_t> pixels;
    try {
        pixels.assign(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height), 0);
    } catch (const std::bad_alloc&) { return refuse(protocol::Outcome::tooLarge); }
    if (!drawSVG(svg, width, height, part, pixels.data())) {
        clearAndFree(pixels);
        return refuse(protocol::Outcome::failed);
    }
    header.outcome = protocol::Outcome::drawn;
    header.width = part.width;
    header.height = part.height;
    const bool sent = reply(header, pixels);
    clearAndFree(pixels);
    if (!sent) return protocol::kExitTransfer;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const auto addressSpace = numberArgument(argc, argv, protocol::kAddressSpaceArgument);
    const auto cpuSeconds = numberArgument(argc, argv, protocol::kCpuSecondsArgument);
    if (!addressSpace || !cpuSeconds || *cpuSeconds > INT_MAX) return protocol::kExitUsage;
    const protocol::Needs needs{.fonts = hasArgument(argc, argv, protocol::kFontsArgument),
                                .pictures = hasArgument(argc, argv, protocol::kPicturesArgument)};
    if (!VectorRenderer::limitProcess(*addressSpace, static_cast<int>(*cpuSeconds))) return protocol::kExitSandbox;
    if (!VectorRenderer::enterSandbox(VectorRenderer::setUp({.fonts = needs.fonts, .pictures = needs.pictures}))) {
        return protocol::kExitSandbox;
    }
    const protocol::Ready ready;
    if (!writeWhole(STDOUT_FILENO, &ready, sizeof ready)) return protocol::kExitTransfer;
    for (;;) {
        protocol::Request request;
        switch (readWhole(STDIN_FILENO, &request, sizeof request)) {
            case Read::whole:
                break;
            case Read::ended:
                return 0;
            case Read::broken:
                return protocol::kExitTransfer;
        }
        if (request.magic == protocol::kRestMagic) {
            // Idle for a while: what the documents left of the heap goes back to the system (kept
            // between documents otherwise, see setUpAllocator).
            if (request.documentBytes != 0) return protocol::kExitUsage;
            malloc_trim(0);
            continue;
        }
        if (!validRequest(request)) return protocol::kExitUsage;
        std::vector<std::uint8_t> document(static_cast<std::size_t>(request.documentBytes));
        if (readWhole(STDIN_FILENO, document.data(), document.size()) != Read::whole) return protocol::kExitTransfer;
        if (const auto status = answer(request, document, needs)) return *status;
    }
}
