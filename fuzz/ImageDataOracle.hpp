// The oracle of the image cache's readers, for arbitrary bytes (images arrive from any server).
// `findFault` runs every path a picture takes, from the first byte to the bitmap, and returns the
// first way one is wrong: it crashes (a sanitizer report), a thumbnail passes the asked size, a
// decode passes the pixel limit, or a path does not keep to its budget: reading a header holds next
// to nothing, a decode what its budget allows (judged from the header before any library
// allocates), rendering a document its bitmap within the vector limits, every allocation counted
// (the C decoders' and the renderer's alike), and each path's time within a bound. Each path runs
// at the fuzz target's own small limits, where a fault is cheap to reach, and again at the
// product's own limits (`DecodeLimits{}`), which a faulty estimate can pass only there: one that
// leaves out part of what a decoder holds stays far below small limits for other reasons.
// The decode paths are the product's, or a mutant of them in the oracle's own tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ImageCache/ImageIO.h"
#include "ParserOracle.hpp"

namespace VurizFuzz::ImageDataOracle {

using ImageCache::ImageIO::DecodeLimits;

// The decoding paths held to their limits: the product's, or a mutant of them.
struct Decoder {
    std::function<std::optional<UIKit::UIImage>(std::span<const std::uint8_t>, double maximumPixelSize,
                                                const DecodeLimits&)>
        downsample = [](std::span<const std::uint8_t> bytes, double size, const DecodeLimits& limits) {
            return ImageCache::ImageIO::downsample(bytes, size, 1, limits);
        };
    std::function<std::optional<UIKit::UIImage>(std::span<const std::uint8_t>, const DecodeLimits&)> decode =
        [](std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
            return ImageCache::ImageIO::decode(bytes, 1, limits);
        };
};

// What the oracle found wrong: a one-line account and its detail.
struct Fault {
    std::string what;
    std::string detail;
};

// The fuzz target's own limits: small enough that a fault shows in a fraction of a second.
inline const DecodeLimits kSmallLimits{.maximumDecodedPixels = 4'000'000,
                                       .maximumDecodeBytes = 16 * 1024 * 1024,
                                       .maximumSourcePixels = 4'000'000,
                                       .maximumVectorSide = 512,
                                       .maximumVectorPixels = 262'144};

// The decoders' own state beside what the budget counts: loader and decoder structures, zlib's
// window, libwebp's tables.
constexpr std::int64_t kDecoderStateBytes = 2 * 1024 * 1024;
// The vector renderer's document tree and its state beside the rendered bitmap, per byte of the
// document. The pictures a document embeds are decoded within the budget, and kept (as PNG data
// and as the renderer's copies) within it: twice the budget in all.
constexpr std::int64_t kRendererBytesPerDocumentByte = 256;
// CPU time: at the small limits, far more than reading their source pixels takes, even under the
// sanitizers; at the product's, the widget's 5 s deadline, four times over for the sanitizers.
constexpr double kMostSecondsAtSmallLimits = 5;
constexpr double kMostSecondsAtProductLimits = 20;

// Returns the first fault of the paths on `bytes`; none when every path keeps to its limits.
inline std::optional<Fault> findFault(std::span<const std::uint8_t> bytes, const Decoder& decoder = {}) {
    namespace ImageIO = ImageCache::ImageIO;
    std::optional<Fault> fault;
    const auto check = [&](const std::string& what, const AllocationMeasure& cost, std::int64_t budgetBytes,
                           double mostSeconds) {
        if (fault) return;
        if (cost.peakLiveBytes > budgetBytes + kDecoderStateBytes) {
            fault = Fault{what + " held past its budget", describe(cost)};
        } else if (cost.cpuSeconds > mostSeconds) {
            fault = Fault{what + " took too long", describe(cost)};
        }
    };
    const auto size = std::to_string(bytes.size()) + " bytes";
    check("reading the header", measureAllocations([&] { (void)ImageIO::readProperties(bytes); }), 0,
          kMostSecondsAtSmallLimits);
    check("telling an animation", measureAllocations([&] { (void)ImageIO::isAnimated(bytes); }), 0,
          kMostSecondsAtSmallLimits);
    for (const bool product : {false, true}) {
        const DecodeLimits limits = product ? DecodeLimits{} : kSmallLimits;
        const double seconds = product ? kMostSecondsAtProductLimits : kMostSecondsAtSmallLimits;
        const std::string at = product ? " at the product's limits" : " at small limits";
        std::optional<UIKit::UIImage> thumbnail;
        check("a downsample" + at, measureAllocations([&] { thumbnail = decoder.downsample(bytes, 64, limits); }),
              limits.maximumDecodeBytes, seconds);
        if (!fault && thumbnail && (thumbnail->size().width > 64 || thumbnail->size().height > 64)) {
            fault = Fault{"a thumbnail passed its size" + at, size};
        }
        std::optional<UIKit::UIImage> image;
        check("a decode" + at, measureAllocations([&] { image = decoder.decode(bytes, limits); }),
              limits.maximumDecodeBytes, seconds);
        if (!fault && image &&
            image->size().width * image->size().height > static_cast<double>(limits.maximumDecodedPixels)) {
            fault = Fault{"a decode passed the pixel limit" + at, size};
        }
        std::optional<UIKit::UIImage> vector;
        check("a rendered document" + at, measureAllocations([&] { vector = ImageIO::renderVector(bytes, limits); }),
              4 * limits.maximumVectorPixels + 2 * limits.maximumDecodeBytes +
                  kRendererBytesPerDocumentByte * static_cast<std::int64_t>(bytes.size()),
              seconds);
        if (!fault && vector &&
            (vector->size().width > limits.maximumVectorSide || vector->size().height > limits.maximumVectorSide)) {
            fault = Fault{"a rendered document passed its cap" + at, size};
        }
    }
    return fault;
}

}  // namespace VurizFuzz::ImageDataOracle
