// Private helpers around libwebp: reading a WebP container's canvas, frames and first frame's
// coding without decoding, and decoding its first frame at a reduced size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "DecodeBudget.h"
#include "UIKit/ImageDecoding.h"

namespace UIKit::ImageDecoding::detail {

// Returns whether the data starts as a WebP container does.
bool isWebP(std::span<const std::uint8_t> data);

// What a WebP container says of itself, read from its chunk headers without decoding.
struct WebpFacts {
    std::int64_t canvasWidth = 0;
    std::int64_t canvasHeight = 0;
    std::int64_t frames = 0;     // 1 for a still picture
    bool lossless = false;       // the first frame is lossless: its decoder holds the whole frame
    bool hasAlpha = false;       // a lossy first frame with alpha holds a byte a pixel of it
    bool losslessAlpha = false;  // ... decoded by the lossless decoder, which holds the whole plane
    std::int64_t frameWidth = 0;
    std::int64_t frameHeight = 0;
};
// Returns the container's facts; none when the data is no complete WebP container.
std::optional<WebpFacts> webpFacts(std::span<const std::uint8_t> data);

// Decodes the first frame of a WebP (a still picture, or an animation's first frame on a clear
// canvas) at the size `choose` gives from the canvas size, libwebp scaling while it decodes; false
// when the data does not decode or `choose` gives no size. Records the decoder's bitmap in `report`.
bool reduceWebp(std::span<const std::uint8_t> data, const TargetChooser& choose, UIKit::UIImagePixels& out,
                DecodeReport* report);

}  // namespace UIKit::ImageDecoding::detail
