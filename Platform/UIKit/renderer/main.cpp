// VurizVectorRenderer: draws one SVG document from outside the app, in a process of its own that the
// kit starts for it (src/image/VectorRenderer.h). What a document makes librsvg do cannot be foreseen
// from the document; here it costs no more than the limits the kit names, and reaches nothing but the
// fonts: the process limits itself, takes the request and the document's bytes from its standard
// input, sets up what drawing them may need from the system (fontconfig and the font map, the
// picture loaders), takes its own rights away (Sandbox.h), and only then reads the document: our
// own reading first (SvgDocument.h), which takes out what refers outside it, then librsvg's, once.
// The reply and the pixels go to its standard output.
//   VurizVectorRenderer --address-space BYTES --cpu-seconds N   < request > reply
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Sandbox.h"
#include "image/SvgDocument.h"
#include "image/SvgRendering.h"
#include "image/VectorRendererProtocol.h"

namespace {

using namespace UIKit::image;
namespace protocol = UIKit::image::renderer;

bool readWhole(int fd, void* buffer, std::size_t size) {
    auto* at = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeWhole(int fd, const void* buffer, std::size_t size) {
    const auto* at = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = write(fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool holds(std::span<const std::uint8_t> bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                       [](std::uint8_t a, char b) { return std::tolower(a) == b; }) != bytes.end();
}

// What drawing the document may need, from its bytes alone (nothing of it is read before the
// process has taken its rights away): text needs an element named text, written out or brought in
// by an entity, or a document it embeds as data; pictures are embedded as data. A document in UTF-16
// or UTF-32 (bytes that hold a NUL) spells none of these in single bytes, and may need both. Fonts
// cost the process most of its start (fontconfig reads its whole configuration), and most icons
// draw no text.
VectorRenderer::DrawingNeeds drawingNeeds(std::span<const std::uint8_t> document) {
    const bool wide = std::find(document.begin(), document.end(), 0) != document.end();
    const bool embeds = wide || holds(document, "data:");
    return {.fonts = embeds || holds(document, "text") || holds(document, "&"), .pictures = embeds};
}

std::optional<long long> numberArgument(int argc, char** argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] != name) continue;
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(argv[i + 1], &end, 10);
        if (errno != 0 || end == argv[i + 1] || *end != '\0' || value <= 0) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

bool reply(const protocol::Reply& header, const std::vector<std::uint32_t>& pixels = {}) {
    return writeWhole(STDOUT_FILENO, &header, sizeof header) &&
           writeWhole(STDOUT_FILENO, pixels.data(), pixels.size() * sizeof(std::uint32_t));
}

// Answers the request: the document's size, and its pixels when asked.
int answer(const protocol::Request& request, std::vector<std::uint8_t> document) {
    protocol::Reply header;
    const auto refuse = [&](protocol::Outcome outcome) {
        header.outcome = outcome;
        return reply(header) ? 0 : protocol::kExitTransfer;
    };
    std::optional<std::vector<std::uint8_t>> kept = withoutOutsideReferences(document);
    document = {};
    if (!kept) return refuse(protocol::Outcome::notADocument);
    RsvgHandle* svg = parseSVG(*kept);
    kept.reset();
    if (!svg) return refuse(protocol::Outcome::notADocument);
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
    std::vector<std::uint32_t> pixels;
    try {
        pixels.assign(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height), 0);
    } catch (const std::bad_alloc&) { return refuse(protocol::Outcome::tooLarge); }
    if (!drawSVG(svg, width, height, part, pixels.data())) return refuse(protocol::Outcome::failed);
    header.outcome = protocol::Outcome::drawn;
    header.width = part.width;
    header.height = part.height;
    return reply(header, pixels) ? 0 : protocol::kExitTransfer;
}

}  // namespace

int main(int argc, char** argv) {
    const auto addressSpace = numberArgument(argc, argv, "--address-space");
    const auto cpuSeconds = numberArgument(argc, argv, "--cpu-seconds");
    if (!addressSpace || !cpuSeconds || *cpuSeconds > INT_MAX) return protocol::kExitUsage;
    if (!VectorRenderer::limitProcess(*addressSpace, static_cast<int>(*cpuSeconds))) return protocol::kExitSandbox;

    protocol::Request request;
    if (!readWhole(STDIN_FILENO, &request, sizeof request) || request.magic != protocol::kRequestMagic ||
        request.documentBytes == 0 || request.documentBytes > kMostSvgBytes) {
        return protocol::kExitTransfer;
    }
    const bool sizeOnly = request.width == -1 && request.height == -1;
    const bool ownSize = request.width == 0 && request.height == 0;
    const bool sized = request.width > 0 && request.height > 0;
    const bool wholePart =
        request.partWidth == 0 && request.partHeight == 0 && request.partX == 0 && request.partY == 0;
    if (!(sizeOnly || ownSize || sized) || request.maximumSide <= 0 || request.maximumPixels <= 0 ||
        (!sized && !wholePart)) {
        return protocol::kExitUsage;
    }
    std::vector<std::uint8_t> document(static_cast<std::size_t>(request.documentBytes));
    if (!readWhole(STDIN_FILENO, document.data(), document.size())) return protocol::kExitTransfer;
    if (!VectorRenderer::enterSandbox(VectorRenderer::setUp(drawingNeeds(document)))) return protocol::kExitSandbox;
    return answer(request, std::move(document));
}
