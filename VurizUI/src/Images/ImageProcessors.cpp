/*
 * Turns encoded image data into images for the image cache, either downsampled to cover a pixel
 * box or rendered from SVG. The covering processor reads the upright size from the header, works
 * out the target and decodes once at that size. The SVG processor renders the data and logs a
 * warning when rendering fails without having been cancelled. svgProcessor chooses the SVG step
 * from a URL's extension and chains a requested processor behind it.
 */
#include "VurizUI/Images/ImageProcessors.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "ImageCache/ImageIO.h"
#include "ImageCache/LoadOptions.h"
#include "VurizLogging/Logger.hpp"

namespace VurizUI {
namespace {

// The warning for a document that did not render: what happened where the renderer's program is not
// installed (`rendererLookedFor`: where it was looked for), else that the renderer failed on it.
std::string svgWarning(const std::optional<std::vector<std::string>>& rendererLookedFor) {
    // An absent list means the renderer is installed but failed. A list with places means it was
    // not found there, and a list that yields no text means the places could not be worked out.
    constexpr std::string_view failed = "The vector image renderer failed to process the SVG data.";
    if (!rendererLookedFor) {
        return std::string(failed) +
               " This may be an issue of this Linux build's renderer (librsvg) only. Try the image in the app on a "
               "device.";
    }
    // Joins the places into a phrase: three of them read as "A, at B and at C", and two as "A and
    // at B".
    std::string where;
    for (std::size_t i = 0; i < rendererLookedFor->size(); ++i) {
        if (i > 0) where += i + 1 == rendererLookedFor->size() ? " and at " : ", at ";
        where += (*rendererLookedFor)[i];
    }
    if (where.empty()) {
        return std::string(failed) +
               " Its program is not installed, and where it would be could not be told (the running program's "
               "own path could not be read). Install the app whole, its Helpers folder with it.";
    }
    return std::string(failed) + " Its program is not installed: it was looked for at " + where +
           ". Install the app whole, its Helpers folder with it.";
}

}  // namespace

// The pixel box is part of the identifier, so results for different boxes are told apart in the
// cache.
std::string CoveringDownsamplingProcessor::identifier() const {
    return "com.vuriz.ui.CoveringDownsamplingProcessor(" + CoreGraphics::describe(pixels_) + ")";
}

// Scales the source so that both sides reach the box, without enlarging it. For a 4000 by 3000
// source and a 300 by 300 box the ratios are 0.075 and 0.1; the larger wins and gives 400 by 300.
// A 200 by 100 source has a ratio of 3, which is capped at 1, so it keeps its size.
CoreGraphics::CGSize CoveringDownsamplingProcessor::coveringSize(CoreGraphics::CGSize source,
                                                                 CoreGraphics::CGSize pixels) {
    if (!(source.width > 0 && source.height > 0)) return pixels;
    const double ratio = std::max(pixels.width / source.width, pixels.height / source.height);
    // The negated test catches NaN as well as a negative ratio. Both give an empty size.
    if (!(ratio >= 0)) return {0, 0};
    const double factor = std::min(1.0, ratio);
    return {std::round(factor * source.width), std::round(factor * source.height)};
}

std::optional<UIKit::UIImage> CoveringDownsamplingProcessor::process(const ImageCache::ImageProcessItem& item,
                                                                     const ImageCache::LoadOptions& options) const {
    ImageCache::ImageData data;
    // An image that is already decoded is encoded as PNG first, so that both kinds of input take
    // the same path through the header and the decode.
    if (const auto* image = item.asImage()) {
        auto png = ImageCache::ImageIO::pngData(*image);
        if (!png) return std::nullopt;
        data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
    } else {
        data = *item.asData();
    }
    if (!data) return std::nullopt;
    // The header is read once, for the size and for the decode.
    const ImageCache::ImageIO::ImageSource source(*data);
    // The upright size is needed because the box describes the picture as shown. With the stored
    // size, a photo turned by a quarter would be measured against the wrong sides.
    const auto size = uprightPixelSize(source.properties());
    if (!size) return std::nullopt;
    const CoreGraphics::CGSize target = coveringSize(*size, pixels_);
    // A box that rounds to nothing gives no image (a zero-size thumbnail has no meaning).
    return source.downsample(std::max(target.width, target.height), 1, ImageCache::decodeLimits(options));
}

std::optional<UIKit::UIImage> SVGImageProcessor::process(const ImageCache::ImageProcessItem& item,
                                                         const ImageCache::LoadOptions& options) const {
    // A decoded image passes through untouched, since there is no SVG left to render.
    if (const auto* image = item.asImage()) return *image;
    const ImageCache::ImageData& data = *item.asData();
    const auto limits = ImageCache::decodeLimits(options);
    const auto* cancellation = limits.cancellation;
    if (data) {
        if (auto image = ImageCache::ImageIO::renderVector(*data, limits)) return image;
    }
    // A render its caller cancelled (at its deadline), waiting for room or at work in the renderer's
    // process, says nothing of the document.
    if (cancellation && cancellation->isCancelled()) return std::nullopt;
    VurizLogging::Logger::warning(
        svgWarning(UIKit::ImageDecoding::missingVectorRenderer()), VurizLogging::Logger::Category::general,
        VurizLogging::LogLocation{"VurizUI/SVGImageProcessor", __LINE__, "process(item:options:)"});
    return std::nullopt;
}

// Returns null unless the extension is exactly "svg" in lower case. Of the processors in the
// options only the last is kept, and it runs on the rendered image.
ImageCache::ImageProcessorRef svgProcessor(const Foundation::URL& url,
                                           const std::optional<ImageCache::LoadOptions>& options) {
    if (url.pathExtension() != "svg") return nullptr;
    auto svg = std::make_shared<SVGImageProcessor>();
    const auto requested = options ? ImageCache::processors(*options) : std::vector<ImageCache::ImageProcessorRef>{};
    if (requested.empty()) return svg;
    return ImageCache::append(std::move(svg), requested.back());
}

std::optional<CoreGraphics::CGSize> readPixelSize(std::span<const std::uint8_t> data) {
    return uprightPixelSize(ImageCache::ImageIO::readProperties(data));
}

std::optional<CoreGraphics::CGSize> uprightPixelSize(
    const std::optional<UIKit::ImageDecoding::ImageProperties>& properties) {
    if (!properties) return std::nullopt;
    const double width = properties->pixelWidth, height = properties->pixelHeight;
    // EXIF orientations 5 to 8 include a quarter turn, so the sides swap: 4000 by 3000 stored with
    // orientation 6 gives 3000 by 4000.
    if (properties->orientation && *properties->orientation > 4) return CoreGraphics::CGSize{height, width};
    return CoreGraphics::CGSize{width, height};
}

}  // namespace VurizUI
