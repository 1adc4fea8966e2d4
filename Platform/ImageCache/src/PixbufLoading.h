// Private helpers around gdk-pixbuf's loaders, which decode what the other decoders do not: GIF,
// CMYK JPEG and interlaced PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "DecodeBudget.h"
#include "ImageCache/ImageIO.h"

typedef struct _GdkPixbufLoader GdkPixbufLoader;

namespace ImageCache::ImageIO::detail {

// Decodes the first frame with a gdk-pixbuf loader, at `target` (stored orientation) when given,
// else at full size; applies the EXIF orientation. Records the decoder's buffer in `report`.
std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data,
                                                   std::optional<std::pair<int, int>> target, DecodeReport* report);

// As above, with the size chosen by `choose` once the decoder has read the header, so that the header
// is read once.
std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data, const TargetChooser& choose,
                                                   DecodeReport* report);

// Returns a gdk-pixbuf loader for the raster formats pictures come in (PNG, JPEG, GIF), told by
// their signatures, or null for any other data (WebP has its own decoder; an SVG document or a
// format no picture uses is never handed to a loader). The caller unrefs it.
GdkPixbufLoader* newRasterLoader(std::span<const std::uint8_t> data);

// What a GIF says of itself, read from its blocks without decoding a frame.
struct GifHeader {
    int screenWidth = 0;  // the logical screen, which a decoder draws every frame onto
    int screenHeight = 0;
    std::int64_t frames = 0;
    std::int64_t largestFramePixels = 0;  // a decoder unpacks a frame's colour indexes whole
    std::size_t firstFrameEnd = 0;        // the offset just past the first frame's data; 0 when cut
};

// Returns the GIF's header and frame sizes; none when the data is no GIF or holds no logical screen.
// Blocks are walked to the trailer or the end of the data, each skipped by its length.
std::optional<GifHeader> readGifHeader(std::span<const std::uint8_t> data);

}  // namespace ImageCache::ImageIO::detail
