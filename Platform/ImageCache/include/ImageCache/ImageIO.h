// ImageIO: the image pipeline's reading of pictures: image headers, decoding and downsampling on
// decode, each within a budget judged from the header, and rendering SVG documents in the renderer's
// own limited process (see UIKit/ImageDecoding.h, the decoder `UIImage::fromData` shares), and the
// writing of images as PNG data.
//   auto size = ImageIO::readProperties(bytes);               // stored size and orientation
//   auto thumb = ImageIO::downsample(bytes, 400);              // longer side at most 400 pixels
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "UIKit/ImageDecoding.h"
#include "UIKit/UIImage.h"

namespace ImageCache::ImageIO {

using UIKit::ImageDecoding::DecodeLimits;
using UIKit::ImageDecoding::DecodeReport;
using UIKit::ImageDecoding::ImageProperties;
using UIKit::ImageDecoding::ImageSource;
using UIKit::ImageDecoding::processDecodeBytes;

using UIKit::ImageDecoding::decode;
using UIKit::ImageDecoding::downsample;
using UIKit::ImageDecoding::isAnimated;
using UIKit::ImageDecoding::readProperties;
using UIKit::ImageDecoding::renderVector;
using UIKit::ImageDecoding::thumbnailSize;

// Returns the image as PNG data (a vector image rasterized at its size); none for the empty image.
std::optional<std::vector<std::uint8_t>> pngData(const UIKit::UIImage& image);

}  // namespace ImageCache::ImageIO
