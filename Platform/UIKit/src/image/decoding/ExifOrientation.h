// Private helpers for the EXIF orientation of a picture: reading it from a JPEG's APP1 segment and
// turning a bitmap upright by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "UIKit/UIImage.h"

namespace UIKit::ImageDecoding::detail {

// Returns the orientation (tag 0x0112, a SHORT, of the first image directory) of a JPEG's APP1
// segment; none when the segment is not Exif data, holds no orientation or points outside itself.
std::optional<std::uint32_t> exifOrientation(const std::uint8_t* segment, std::size_t size);

// Returns the bitmap turned upright by an EXIF orientation (1–8; others leave it as it is), empty
// when out of memory.
UIKit::UIImagePixels turnUpright(UIKit::UIImagePixels pixels, std::uint32_t orientation);

}  // namespace UIKit::ImageDecoding::detail
