// ImageProcessor: what turns loaded bytes (or an image) into the image the cache keeps and shows.
//
// Every load names one processor (the last processor entry of its options; the default one when
// none). Its `identifier` is part of the cache key, so processors with equal identifiers must give
// equal images from equal input. Processors are immutable and called on the cache's worker threads,
// several at once. `append` chains two: the second works on the first one's image.
//   auto gray = ImageCache::ColorControlsProcessor::make(0, 1, 0, 0);
//   auto chain = ImageCache::append(ImageCache::DownsamplingImageProcessor::make({400, 400}), gray);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIImage.h"

namespace ImageCache {

class LoadOption;
using LoadOptions = std::vector<LoadOption>;
using ImageData = std::shared_ptr<const std::vector<std::uint8_t>>;

// What a processor works on: the encoded data as loaded, or an already decoded image.
class ImageProcessItem {
public:
    static ImageProcessItem data(ImageData bytes) { return ImageProcessItem(Storage(std::move(bytes))); }
    static ImageProcessItem image(UIKit::UIImage image) { return ImageProcessItem(Storage(std::move(image))); }
    // Returns the data of a data item (never null for one), else null.
    const ImageData* asData() const { return std::get_if<ImageData>(&storage_); }
    // Returns the image of an image item, else null.
    const UIKit::UIImage* asImage() const { return std::get_if<UIKit::UIImage>(&storage_); }

private:
    using Storage = std::variant<ImageData, UIKit::UIImage>;
    explicit ImageProcessItem(Storage s) : storage_(std::move(s)) {}
    Storage storage_;
};

class ImageProcessor {
public:
    virtual ~ImageProcessor() = default;
    // Returns the text that names the processor with its parameters.
    virtual std::string identifier() const = 0;
    // Returns the processed image, or none when the item cannot be processed.
    virtual std::optional<UIKit::UIImage> process(const ImageProcessItem& item, const LoadOptions& options) const = 0;
};

using ImageProcessorRef = std::shared_ptr<const ImageProcessor>;

// Decodes data at full size (first frame, upright, refused above the decode limit); an image item
// is returned unchanged. Identifier: the empty string.
class DefaultImageProcessor final : public ImageProcessor {
public:
    static const std::shared_ptr<const DefaultImageProcessor>& shared();
    std::string identifier() const override { return {}; }
    std::optional<UIKit::UIImage> process(const ImageProcessItem& item, const LoadOptions& options) const override;
};

// Decodes data directly at a reduced size whose longer side is at most the longer side of `size`
// (aspect kept, never enlarged); an image item is converted to PNG data first. A size whose longer
// side is below 1 pixel gives no image.
class DownsamplingImageProcessor final : public ImageProcessor {
public:
    explicit DownsamplingImageProcessor(CoreGraphics::CGSize size) : size_(size) {}
    static ImageProcessorRef make(CoreGraphics::CGSize size) {
        return std::make_shared<DownsamplingImageProcessor>(size);
    }
    CoreGraphics::CGSize size() const { return size_; }
    // "com.vuriz.imagecache.DownsamplingImageProcessor((120.0, 80.0))".
    std::string identifier() const override;
    std::optional<UIKit::UIImage> process(const ImageProcessItem& item, const LoadOptions& options) const override;

private:
    CoreGraphics::CGSize size_;
};

// Adjusts colours: `saturation` blends with the luminance (0 gives grey), `brightness` is added,
// `contrast` scales around the middle grey and `inputEV` multiplies by 2^EV. Data items are decoded
// with the default processor first.
class ColorControlsProcessor final : public ImageProcessor {
public:
    ColorControlsProcessor(double brightness, double contrast, double saturation, double inputEV)
        : brightness_(brightness), contrast_(contrast), saturation_(saturation), inputEV_(inputEV) {}
    static ImageProcessorRef make(double brightness, double contrast, double saturation, double inputEV) {
        return std::make_shared<ColorControlsProcessor>(brightness, contrast, saturation, inputEV);
    }
    double brightness() const { return brightness_; }
    double contrast() const { return contrast_; }
    double saturation() const { return saturation_; }
    double inputEV() const { return inputEV_; }
    // "com.vuriz.imagecache.ColorControlsProcessor(0.0_1.0_0.0_0.0)".
    std::string identifier() const override;
    std::optional<UIKit::UIImage> process(const ImageProcessItem& item, const LoadOptions& options) const override;

private:
    double brightness_, contrast_, saturation_, inputEV_;
};

// Runs `first`, then `second` on its image; none as soon as one gives none. Identifier:
// first's identifier, "|>", second's.
class ChainedImageProcessor final : public ImageProcessor {
public:
    ChainedImageProcessor(ImageProcessorRef first, ImageProcessorRef second)
        : first_(std::move(first)), second_(std::move(second)) {}
    const ImageProcessorRef& first() const { return first_; }
    const ImageProcessorRef& second() const { return second_; }
    std::string identifier() const override { return first_->identifier() + "|>" + second_->identifier(); }
    std::optional<UIKit::UIImage> process(const ImageProcessItem& item, const LoadOptions& options) const override;

private:
    ImageProcessorRef first_, second_;
};

// Returns `first` followed by `second`.
ImageProcessorRef append(ImageProcessorRef first, ImageProcessorRef second);

}  // namespace ImageCache
