// What one decode may hold and read, judged from a picture's header before any pixel is decoded.
// Each decoder states what it will hold (its canvas, coefficients, rows and the bitmaps it hands
// over) and how many stored pixels it will read; past either bound the decode is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "ImageCache/ImageIO.h"

namespace ImageCache::ImageIO::detail {

// What a decode needs, in bytes held at once and stored pixels read.
struct DecodeNeeds {
    std::int64_t bytes = 0;
    std::int64_t sourcePixels = 0;
};

// Returns the bytes of a bitmap of `width` × `height` pixels at `bytesPerPixel`, saturating rather
// than overflowing for sizes no header can honestly claim.
inline std::int64_t bitmapBytes(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel = 4) {
    constexpr std::int64_t kLarge = std::int64_t{1} << 60;
    if (width <= 0 || height <= 0) return 0;
    if (width > kLarge / height || width * height > kLarge / bytesPerPixel) return kLarge;
    return width * height * bytesPerPixel;
}

// Returns whether `needs` stays within the limits' bytes and source pixels.
inline bool withinBudget(const DecodeNeeds& needs, const DecodeLimits& limits) {
    return needs.bytes <= limits.maximumDecodeBytes && needs.sourcePixels <= limits.maximumSourcePixels;
}

// Chooses the decoded size from the stored size and format the decoder reports, before it decodes:
// the size (stored orientation), or none to stop the decode.
using TargetChooser = std::function<std::optional<std::pair<int, int>>(int width, int height, std::string_view format)>;

}  // namespace ImageCache::ImageIO::detail
