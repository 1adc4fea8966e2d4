/*
 * Gets an image's PNG bytes by passing the call on to UIImage.
 */
#include "ImageCache/ImageIO.h"

namespace ImageCache::ImageIO {

std::optional<std::vector<std::uint8_t>> pngData(const UIKit::UIImage& image) { return image.pngData(); }

}  // namespace ImageCache::ImageIO
