// Private helpers around gdk-pixbuf loaders, libjpeg and libpng row streaming (C headers stay in the
// .cpp files).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "ImageCache/ImageIO.h"

typedef struct _GdkPixbufLoader GdkPixbufLoader;

namespace ImageCache::ImageIO::detail {

// Decodes the first frame with a gdk-pixbuf loader, at `target` (stored orientation) when given,
// else at full size; applies the EXIF orientation. Records the decoder's buffer in `report`.
std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data,
                                                   std::optional<std::pair<int, int>> target, DecodeReport* report);

// Chooses the decoded size from the stored size and format the decoder reports, before it decodes:
// the size (stored orientation), or none to stop the decode.
using TargetChooser = std::function<std::optional<std::pair<int, int>>(int width, int height, std::string_view format)>;

// As above, with the size chosen by `choose` once the decoder has read the header, so that the header
// is read once.
std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data, const TargetChooser& choose,
                                                   DecodeReport* report);

// Returns the bitmap turned upright by an EXIF orientation (1–8; others leave it as it is), empty
// when out of memory.
UIKit::UIImagePixels turnUpright(UIKit::UIImagePixels pixels, std::uint32_t orientation);

// Returns the orientation (tag 0x0112, a SHORT, of the first image directory) of a JPEG's APP1
// segment; none when the segment is not Exif data, holds no orientation or points outside itself.
std::optional<std::uint32_t> exifOrientation(const std::uint8_t* segment, std::size_t size);

// Outcome of decoding a JPEG through libjpeg.
enum class JpegResult {
    done,          // `out` holds the upright bitmap
    otherColours,  // stored as CMYK or YCCK, which libjpeg does not turn into RGB: decode it another way
    failed,        // not a readable JPEG, or `choose` gave no size
};

// Decodes a JPEG at the size `choose` gives from its stored size (stored orientation): libjpeg
// reduces to the smallest eighth, quarter or half that covers that size, the result is scaled to
// it and turned upright by the EXIF orientation. libjpeg's working memory beside the bitmap (the
// whole picture's coefficients for a progressive JPEG) stays within `maximumWorkingBytes`, else the
// decode fails. Records the decoder's bitmap in `report`.
JpegResult reduceJpeg(std::span<const std::uint8_t> data, const TargetChooser& choose, std::int64_t maximumWorkingBytes,
                      UIKit::UIImagePixels& out, DecodeReport* report);

// Outcome of streaming a PNG's rows into a reduced bitmap.
enum class PngStreamResult {
    done,        // `out` holds the bitmap
    interlaced,  // the file is interlaced: rows do not arrive in order, decode another way
    failed,      // not a readable PNG
};

// Streams the PNG's rows into an area-averaged bitmap of `width` × `height`, holding one source row
// at a time.
PngStreamResult streamPng(std::span<const std::uint8_t> data, int width, int height, UIKit::UIImagePixels& out,
                          DecodeReport* report);

// Returns whether the data starts as a WebP container does.
bool isWebP(std::span<const std::uint8_t> data);

// What a WebP container says of itself, read from its chunk headers without decoding.
struct WebpFacts {
    std::int64_t canvasWidth = 0;
    std::int64_t canvasHeight = 0;
    std::int64_t frames = 0;  // 1 for a still picture
};
// Returns the container's facts; none when the data is no complete WebP container.
std::optional<WebpFacts> webpFacts(std::span<const std::uint8_t> data);

// Decodes the first frame of a WebP (a still picture, or an animation's first frame on a clear
// canvas) at the size `choose` gives from the canvas size, libwebp scaling while it decodes; false
// when the data does not decode or `choose` gives no size. Records the decoder's bitmap in `report`.
bool reduceWebp(std::span<const std::uint8_t> data, const TargetChooser& choose, UIKit::UIImagePixels& out,
                DecodeReport* report);

// Returns a gdk-pixbuf loader for the raster formats pictures come in (PNG, JPEG, GIF), told by
// their signatures, or null for any other data (WebP has its own decoder; an SVG document or a
// format no picture uses is never handed to a loader). The caller unrefs it.
GdkPixbufLoader* newRasterLoader(std::span<const std::uint8_t> data);

}  // namespace ImageCache::ImageIO::detail
