// Fuzzes the image cache's readers with arbitrary bytes (images arrive from any server): nothing may
// crash, a thumbnail never passes the asked size, and a decode never passes the pixel limit.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.hpp"
#include "ImageCache/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace ImageIO = ImageCache::ImageIO;
    const std::span<const std::uint8_t> bytes(data, size);
    const ImageIO::DecodeLimits limits{
        .maximumDecodedPixels = 4'000'000, .maximumVectorSide = 512, .maximumVectorPixels = 262'144};
    (void)ImageIO::readProperties(bytes);
    if (const auto thumbnail = ImageIO::downsample(bytes, 64, 1, limits)) {
        const auto s = thumbnail->size();
        if (s.width > 64 || s.height > 64) VurizFuzz::fail("a thumbnail passed its size", std::to_string(size));
    }
    if (const auto image = ImageIO::decode(bytes, 1, limits)) {
        const auto s = image->size();
        if (s.width * s.height > 4'000'000) VurizFuzz::fail("a decode passed the pixel limit", std::to_string(size));
    }
    if (const auto vector = ImageIO::renderVector(bytes, limits)) {
        if (vector->size().width > 512 || vector->size().height > 512) {
            VurizFuzz::fail("a rendered document passed its cap", std::to_string(size));
        }
    }
    return 0;
}
