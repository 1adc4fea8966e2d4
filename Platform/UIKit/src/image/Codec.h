// Vector rendering, scaling and PNG encoding behind UIImage (librsvg and cairo stay in this
// folder's .cpp; pictures are decoded in decoding/, see UIKit/ImageDecoding.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/SymbolGlyph.h"
#include "UIKit/UIImage.h"

namespace UIKit::image {

// Returns whether the data looks like an SVG document (an "<svg" element near the start).
bool looksLikeSVG(std::span<const std::uint8_t> data);
// Returns the SVG document's own size in points (CSS pixels), from its width and height or its
// view box; nothing when the document does not parse or has no size. For the app's own documents
// only, drawn in process: documents from outside are drawn by the renderer program (VectorRenderer.h).
std::optional<CoreGraphics::CGSize> svgSize(std::span<const std::uint8_t> data);
// Renders the app's own SVG document stretched to a bitmap of the given size, as a bitmap is scaled (its own
// proportions are not kept; empty on failure); with `part`, only that
// part of it (pixels of the whole bitmap, inside it), into a bitmap of the part's size.
UIImagePixels renderSVG(std::span<const std::uint8_t> data, int width, int height,
                        const std::optional<UIImagePixelRect>& part = std::nullopt);
// Draws the symbol glyph in black into a bitmap of the given size, in the largest centred square
// (empty for an invalid size).
UIImagePixels renderSymbol(const SymbolGlyph& glyph, int width, int height);
// Returns the bitmap scaled to the given size with smooth filtering.
UIImagePixels scaleBitmap(const UIImagePixels& source, int width, int height);
// Returns the part `part` of the bitmap (inside it) in a bitmap of the part's size.
UIImagePixels cutOut(const UIImagePixels& whole, const UIImagePixelRect& part);
// Returns the bitmap as PNG data; nothing for an empty bitmap.
std::optional<std::vector<std::uint8_t>> encodePNG(const UIImagePixels& pixels);

}  // namespace UIKit::image
