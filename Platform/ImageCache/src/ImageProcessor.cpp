/*
 * Turns an item, either encoded data or a decoded image, into the image to show, and reads
 * settings out of a LoadOptions list. A processor that fails returns nullopt, and a chain stops
 * there. Colour adjustment first gets a decoded image through the default processor, while
 * downsampling needs encoded bytes and makes them when handed an image. The option readers walk
 * the list in order and, where a single value is wanted, let the last matching option win.
 */
#include "ImageCache/ImageProcessor.h"

#include <algorithm>
#include <cmath>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/Description.h"
#include "ImageCache/ImageIO.h"
#include "ImageCache/LoadOptions.h"

namespace ImageCache {
namespace {

constexpr std::string_view kPrefix = "com.vuriz.imagecache.";

// Returns the item's image: decoded with the default processor when it is data.
std::optional<UIKit::UIImage> imageOf(const ImageProcessItem& item, const LoadOptions& options) {
    if (const auto* image = item.asImage()) return *image;
    return DefaultImageProcessor::shared()->process(item, options);
}

}  // namespace

const std::shared_ptr<const DefaultImageProcessor>& DefaultImageProcessor::shared() {
    static const auto instance = std::make_shared<const DefaultImageProcessor>();
    return instance;
}

std::optional<UIKit::UIImage> DefaultImageProcessor::process(const ImageProcessItem& item,
                                                             const LoadOptions& options) const {
    if (const auto* image = item.asImage()) return *image;
    const ImageData& data = *item.asData();
    // An item may carry a null data pointer, which counts as a failure instead of being
    // dereferenced.
    if (!data) return std::nullopt;
    return ImageIO::decode(*data, 1, decodeLimits(options));
}

std::string DownsamplingImageProcessor::identifier() const {
    return std::string(kPrefix) + "DownsamplingImageProcessor(" + CoreGraphics::describe(size_) + ")";
}

std::optional<UIKit::UIImage> DownsamplingImageProcessor::process(const ImageProcessItem& item,
                                                                  const LoadOptions& options) const {
    ImageData data;
    if (const auto* image = item.asImage()) {
        // ImageIO::downsample takes encoded bytes, so a decoded image is first written out as PNG,
        // which is lossless.
        auto png = ImageIO::pngData(*image);
        if (!png) return std::nullopt;
        data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
    } else {
        data = *item.asData();
    }
    if (!data) return std::nullopt;
    // Only the longer side is passed on: a size of 100 by 50 hands over 100.
    return ImageIO::downsample(*data, std::max(size_.width, size_.height), 1, decodeLimits(options));
}

// All four settings go into the identifier because setImage looks up cached images by it:
// processors that differ in one setting must not share an entry.
std::string ColorControlsProcessor::identifier() const {
    using Foundation::description;
    return std::string(kPrefix) + "ColorControlsProcessor(" + description(brightness_) + "_" + description(contrast_) +
           "_" + description(saturation_) + "_" + description(inputEV_) + ")";
}

std::optional<UIKit::UIImage> ColorControlsProcessor::process(const ImageProcessItem& item,
                                                              const LoadOptions& options) const {
    auto image = imageOf(item, options);
    if (!image || !image->pixels()) {
        // A vector image has no pixels to adjust, so it is drawn at its own size rounded up: 10.2
        // by 20 becomes 11 by 20.
        if (!image || !image->isVector()) return std::nullopt;
        const auto size = image->size();
        image = UIKit::UIImage(
            image->rasterized(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height))), 1);
        if (!image->pixels()) return std::nullopt;
    }
    UIKit::UIImagePixels pixels = *image->pixels();
    const double exposure = std::exp2(inputEV_);
    for (std::uint32_t& value : pixels.argb) {
        const std::uint32_t a = value >> 24;
        // Fully transparent pixels stay as they are; without this the next step would divide by
        // zero.
        if (a == 0) continue;
        double c[3];
        // Undoes the premultiplication: with alpha 128, a stored 64 becomes 0.5.
        for (int i = 0; i < 3; ++i) c[i] = static_cast<double>(value >> (16 - 8 * i) & 0xFF) / a;  // straight
        const double luminance = 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
        std::uint32_t out = a << 24;
        for (int i = 0; i < 3; ++i) {
            // Saturation 0 gives grey and 1 keeps the colour. The order of the steps matters: at
            // saturation 1, 0.6 with brightness 0.1 becomes 0.7, contrast 2 makes it 0.9, and an
            // EV of 1 doubles that to 1.8, clamped to 1.
            double v = luminance + saturation_ * (c[i] - luminance);
            v += brightness_;
            v = (v - 0.5) * contrast_ + 0.5;
            v *= exposure;
            v = std::clamp(v, 0.0, 1.0);
            // Premultiplies again. After the clamp the result lies between 0 and alpha, so it fits
            // its byte and cannot spill into the next channel.
            out |= static_cast<std::uint32_t>(std::lround(v * a)) << (16 - 8 * i);
        }
        value = out;
    }
    return UIKit::UIImage(std::move(pixels), image->scale(), image->renderingMode());
}

std::optional<UIKit::UIImage> ChainedImageProcessor::process(const ImageProcessItem& item,
                                                             const LoadOptions& options) const {
    auto image = first_->process(item, options);
    if (!image) return std::nullopt;
    return second_->process(ImageProcessItem::image(std::move(*image)), options);
}

ImageProcessorRef append(ImageProcessorRef first, ImageProcessorRef second) {
    return std::make_shared<ChainedImageProcessor>(std::move(first), std::move(second));
}

std::vector<ImageProcessorRef> processors(const LoadOptions& options) {
    std::vector<ImageProcessorRef> out;
    for (const auto& option : options) {
        if (const auto* p = option.asProcessor(); p && p->processor) out.push_back(p->processor);
    }
    return out;
}

// Uses the last processor option alone; earlier ones are not chained to it, which takes append.
// The default processor stands in when there is none, so callers need no null check.
ImageProcessorRef effectiveProcessor(const LoadOptions& options) {
    auto all = processors(options);
    if (all.empty()) return DefaultImageProcessor::shared();
    return all.back();
}

std::optional<double> fadeDuration(const LoadOptions& options) {
    std::optional<double> out;
    for (const auto& option : options) {
        if (const auto* f = option.asFade()) out = f->seconds;
    }
    return out;
}

// A later option with a null cache overrides an earlier one; setImage then falls back to the
// manager's cache.
std::shared_ptr<ImageCache> targetCache(const LoadOptions& options) {
    std::shared_ptr<ImageCache> out;
    for (const auto& option : options) {
        if (const auto* t = option.asTargetCache()) out = t->cache;
    }
    return out;
}

// The result points at the option's own token, not a copy, so the options must outlive its use.
const Dispatch::CancellationToken* cancellation(const LoadOptions& options) {
    const Dispatch::CancellationToken* out = nullptr;
    for (const auto& option : options) {
        if (const auto* c = option.asCancellation()) out = &c->token;
    }
    return out;
}

// Both limits are borrowed pointers into the cancellation option, which has to stay alive while
// the decode runs. Without such an option the limits keep their defaults.
UIKit::ImageDecoding::DecodeLimits decodeLimits(const LoadOptions& options) {
    UIKit::ImageDecoding::DecodeLimits limits;
    for (const auto& option : options) {
        if (const auto* c = option.asCancellation()) {
            limits.cancellation = &c->token;
            limits.decodesAtWork = c->decodesAtWork.get();
        }
    }
    return limits;
}

Source ImageResource::asSource() const {
    if (downloadURL.isFileURL()) return Source::localFile(downloadURL, cacheKey);
    return Source::network(downloadURL, cacheKey);
}

}  // namespace ImageCache
