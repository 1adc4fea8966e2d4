// Fuzzes the image cache's readers with arbitrary bytes (images arrive from any server): nothing may
// crash, a thumbnail never passes the asked size, a decode never passes the pixel limit, and every
// path keeps to its budget from the first byte to the bitmap: reading a header holds next to
// nothing, a decode what its budget allows (judged from the header before any library allocates),
// and rendering a document its bitmap within the vector limits; every allocation counted (the C
// decoders' and the renderer's alike), and each path's time within what reading the budget's source
// pixels takes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.hpp"
#include "ImageCache/ImageIO.h"
#include "ParserOracle.hpp"

namespace FuzzImageDataTarget {

// The decoders' own state beside what the budget counts: loader and decoder structures, zlib's
// window, libwebp's tables.
constexpr std::int64_t kDecoderStateBytes = 2 * 1024 * 1024;
// The vector renderer's document tree and its state beside the rendered bitmap, per byte of the
// document.
constexpr std::int64_t kRendererBytesPerDocumentByte = 256;
// Far more CPU time than reading the budget's source pixels takes, even under the sanitizers.
constexpr double kMaximumSeconds = 5;

void check(const char* what, const VurizFuzz::AllocationMeasure& cost, std::int64_t budgetBytes) {
    if (cost.peakLiveBytes > budgetBytes + kDecoderStateBytes) {
        VurizFuzz::fail(what, "held past its budget: " + VurizFuzz::describe(cost));
    }
    if (cost.cpuSeconds > kMaximumSeconds) VurizFuzz::fail(what, "took too long: " + VurizFuzz::describe(cost));
}

}  // namespace FuzzImageDataTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace ImageIO = ImageCache::ImageIO;
    using FuzzImageDataTarget::check;
    using FuzzImageDataTarget::kRendererBytesPerDocumentByte;
    const std::span<const std::uint8_t> bytes(data, size);
    const ImageIO::DecodeLimits limits{.maximumDecodedPixels = 4'000'000,
                                       .maximumDecodeBytes = 16 * 1024 * 1024,
                                       .maximumSourcePixels = 4'000'000,
                                       .maximumVectorSide = 512,
                                       .maximumVectorPixels = 262'144};
    check("reading the header", VurizFuzz::measureAllocations([&] { (void)ImageIO::readProperties(bytes); }), 0);
    check("telling an animation", VurizFuzz::measureAllocations([&] { (void)ImageIO::isAnimated(bytes, limits); }), 0);
    std::optional<UIKit::UIImage> thumbnail;
    check("a downsample", VurizFuzz::measureAllocations([&] { thumbnail = ImageIO::downsample(bytes, 64, 1, limits); }),
          limits.maximumDecodeBytes);
    if (thumbnail) {
        const auto s = thumbnail->size();
        if (s.width > 64 || s.height > 64) VurizFuzz::fail("a thumbnail passed its size", std::to_string(size));
    }
    std::optional<UIKit::UIImage> image;
    check("a decode", VurizFuzz::measureAllocations([&] { image = ImageIO::decode(bytes, 1, limits); }),
          limits.maximumDecodeBytes);
    if (image) {
        const auto s = image->size();
        if (s.width * s.height > 4'000'000) VurizFuzz::fail("a decode passed the pixel limit", std::to_string(size));
    }
    std::optional<UIKit::UIImage> vector;
    check("a rendered document", VurizFuzz::measureAllocations([&] { vector = ImageIO::renderVector(bytes, limits); }),
          4 * limits.maximumVectorPixels + kRendererBytesPerDocumentByte * static_cast<std::int64_t>(size));
    if (vector && (vector->size().width > 512 || vector->size().height > 512)) {
        VurizFuzz::fail("a rendered document passed its cap", std::to_string(size));
    }
    return 0;
}
