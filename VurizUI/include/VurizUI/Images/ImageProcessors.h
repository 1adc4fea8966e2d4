// The kit's image processors for the image cache: covering downsampling and SVG rendering.
//
// `CoveringDownsamplingProcessor` decodes a raster image directly at the smallest size that still
// covers a box of pixels on both sides, never larger than the source. `SVGImageProcessor` renders an
// SVG document at its declared size (within the cache's cap) and logs a warning when it cannot.
// `svgProcessor` picks the SVG processor for URLs whose path extension is exactly "svg", chained
// before the last processor the caller asked for. Immutable values; called on the cache's threads.
//   auto processor = svgProcessor(url, options);   // null for a non-SVG URL
#pragma once

#include <optional>
#include <span>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/URL.h"
#include "ImageCache/ImageProcessor.h"
#include "ImageCache/LoadOptions.h"
#include "UIKit/ImageDecoding.h"

namespace VurizUI {

class CoveringDownsamplingProcessor final : public ImageCache::ImageProcessor {
public:
    explicit CoveringDownsamplingProcessor(CoreGraphics::CGSize pixels) : pixels_(pixels) {}
    CoreGraphics::CGSize pixels() const { return pixels_; }
    // "com.vuriz.ui.CoveringDownsamplingProcessor((120.0, 80.0))".
    std::string identifier() const override;
    // Returns the covering thumbnail at scale 1, or none (no log) when the item gives no data, no
    // readable pixel size or no thumbnail.
    std::optional<UIKit::UIImage> process(const ImageCache::ImageProcessItem& item,
                                          const ImageCache::LoadOptions& options) const override;

    // Returns the covering size for a source of `source` pixels: the box scaled by the larger of its
    // two ratios to the source, capped at 1, each side rounded half away from zero.
    static CoreGraphics::CGSize coveringSize(CoreGraphics::CGSize source, CoreGraphics::CGSize pixels);

private:
    CoreGraphics::CGSize pixels_;
};

class SVGImageProcessor final : public ImageCache::ImageProcessor {
public:
    // A fixed reverse-DNS text of 26 characters.
    static constexpr std::string_view defaultIdentifier = "com.vuriz.ui.svg-processor";

    explicit SVGImageProcessor(std::string identifier = std::string(defaultIdentifier))
        : identifier_(std::move(identifier)) {}
    std::string identifier() const override { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // Returns an image item unchanged; renders data as an SVG document, or logs a warning and
    // returns none.
    std::optional<UIKit::UIImage> process(const ImageCache::ImageProcessItem& item,
                                          const ImageCache::LoadOptions& options) const override;

private:
    std::string identifier_;
};

// Returns the SVG processor for a URL whose path extension is "svg" (exactly, lower case), chained
// with the last processor entry of `options` when there is one; null for any other URL.
ImageCache::ImageProcessorRef svgProcessor(const Foundation::URL& url,
                                           const std::optional<ImageCache::LoadOptions>& options);

// Returns the pixel width and height as seen upright (swapped for EXIF orientations 5 to 8), read
// from the header without decoding; none for data without a readable raster size (SVG among them).
std::optional<CoreGraphics::CGSize> readPixelSize(std::span<const std::uint8_t> data);
// The same, from a header already read.
std::optional<CoreGraphics::CGSize> uprightPixelSize(
    const std::optional<UIKit::ImageDecoding::ImageProperties>& properties);

}  // namespace VurizUI
