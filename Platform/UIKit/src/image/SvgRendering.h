// The drawing of an SVG document with librsvg and cairo, shared by the kit's own rendering of its
// bundled documents (Codec.h) and by the renderer program that draws documents from outside
// (VectorRenderer.h). Uses nothing else of the kit, so that the program can be built from it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

using RsvgHandle = struct _RsvgHandle;

namespace UIKit::image {

// The whole-pixel rectangle of a bitmap that is drawn.
struct SvgPixelPart {
    int x = 0, y = 0, width = 0, height = 0;
};

// Returns a new handle of the document parsed by librsvg at 96 dots an inch (release it with
// g_object_unref); null when it does not parse.
RsvgHandle* parseSVG(std::span<const std::uint8_t> data);

// Returns the document's own size in CSS pixels: its width and height, else its view box; none
// without either.
std::optional<std::pair<double, double>> svgDocumentSize(RsvgHandle* svg);

// Draws the document stretched to a bitmap of `width` × `height` pixels, as a bitmap is scaled (its
// own proportions are not kept), and keeps the part `part` of it: `pixels` holds the part's
// premultiplied ARGB32 pixels (native byte order, rows of part.width pixels, transparent before the
// call). False when the sizes are invalid (the part must lie inside the bitmap) or the renderer
// fails.
bool drawSVG(RsvgHandle* svg, int width, int height, const SvgPixelPart& part, std::uint32_t* pixels);

}  // namespace UIKit::image
