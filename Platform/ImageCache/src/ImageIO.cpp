#include "ImageCache/ImageIO.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PixbufLoading.h"

namespace ImageCache::ImageIO {
namespace {

constexpr std::size_t kHeaderChunk = 16 * 1024;

struct HeaderState {
    ImageProperties properties;
    bool sized = false;
    bool prepared = false;
    bool readsOn = false;  // the decoder goes on to the orientation
};

void headerSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* state = static_cast<HeaderState*>(data);
    state->properties.pixelWidth = width;
    state->properties.pixelHeight = height;
    state->sized = true;
    if (GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader)) {
        gchar* name = gdk_pixbuf_format_get_name(format);
        state->properties.format = name ? name : "";
        g_free(name);
    }
    // JPEG keeps its orientation in a header segment that is read when the decoder starts: let it
    // start at its own smallest reduced size (an eighth), unless even that would be a huge buffer.
    // Every other decoder is stopped here (a zero size ends it).
    const std::int64_t eighth =
        (static_cast<std::int64_t>(width) + 7) / 8 * ((static_cast<std::int64_t>(height) + 7) / 8);
    if (state->properties.format == "jpeg" && eighth <= DecodeLimits{}.maximumDecodedPixels) {
        gdk_pixbuf_loader_set_size(loader, (width + 7) / 8, (height + 7) / 8);
        state->readsOn = true;
    } else {
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

void headerAreaPrepared(GdkPixbufLoader* loader, gpointer data) {
    auto* state = static_cast<HeaderState*>(data);
    state->prepared = true;
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        if (const gchar* text = gdk_pixbuf_get_option(pixbuf, "orientation")) {
            const int value = std::atoi(text);
            if (value >= 1 && value <= 8) state->properties.orientation = static_cast<std::uint32_t>(value);
        }
    }
}

bool isVectorFormat(const std::string& format) { return format == "svg"; }

// Returns the pixels the decoder holds to reach `target` from a stored `width` × `height`: JPEG
// decodes at 1/2, 1/4 or 1/8 when the result still covers the target, the others at full size.
std::int64_t decodedPixels(const ImageProperties& p, std::pair<int, int> target) {
    std::int64_t w = p.pixelWidth, h = p.pixelHeight;
    if (p.format == "jpeg") {
        for (int denominator = 8; denominator > 1; denominator /= 2) {
            const std::int64_t dw = (w + denominator - 1) / denominator, dh = (h + denominator - 1) / denominator;
            if (dw >= target.first && dh >= target.second) return dw * dh;
        }
    }
    return w * h;
}

bool quarterTurn(const ImageProperties& p) { return p.orientation && *p.orientation > 4; }

bool isJPEG(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

std::optional<ImageProperties> readProperties(std::span<const std::uint8_t> data) {
    if (const auto facts = detail::webpFacts(data)) {
        if (facts->canvasWidth > std::numeric_limits<int>::max() ||
            facts->canvasHeight > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return ImageProperties{.pixelWidth = static_cast<int>(facts->canvasWidth),
                               .pixelHeight = static_cast<int>(facts->canvasHeight),
                               .format = "webp"};
    }
    GdkPixbufLoader* loader = detail::newRasterLoader(data);
    if (!loader) return std::nullopt;
    HeaderState state;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(headerSizePrepared), &state);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(headerAreaPrepared), &state);
    for (std::size_t offset = 0; offset < data.size() && !state.prepared; offset += kHeaderChunk) {
        GError* error = nullptr;
        const bool ok =
            gdk_pixbuf_loader_write(loader, data.data() + offset, std::min(kHeaderChunk, data.size() - offset), &error);
        if (error) g_error_free(error);
        if (!ok || (state.sized && !state.readsOn)) break;
    }
    GError* error = nullptr;
    gdk_pixbuf_loader_close(loader, &error);  // the decode was cut short on purpose
    if (error) g_error_free(error);
    g_object_unref(loader);
    if (!state.sized || state.properties.pixelWidth <= 0 || state.properties.pixelHeight <= 0 ||
        isVectorFormat(state.properties.format)) {
        return std::nullopt;
    }
    return state.properties;
}

std::pair<int, int> thumbnailSize(int width, int height, double maximumPixelSize) {
    const int longer = std::max(width, height);
    if (longer <= 0 || !(maximumPixelSize < longer)) return {width, height};
    const double factor = maximumPixelSize / longer;
    const auto side = [factor](int v) { return std::max(1, static_cast<int>(std::lround(v * factor))); };
    return {side(width), side(height)};
}

std::optional<UIKit::UIImage> decode(std::span<const std::uint8_t> data, double scale, const DecodeLimits& limits,
                                     DecodeReport* report) {
    if (detail::isWebP(data)) {
        // Only the first frame is decoded, however many follow.
        UIKit::UIImagePixels pixels;
        const detail::TargetChooser whole = [&](int width, int height,
                                                std::string_view) -> std::optional<std::pair<int, int>> {
            if (static_cast<std::int64_t>(width) * height > limits.maximumDecodedPixels) return std::nullopt;
            return std::pair{width, height};
        };
        if (!detail::reduceWebp(data, whole, pixels, report)) return std::nullopt;
        return UIKit::UIImage(std::move(pixels), scale);
    }
    const auto properties = readProperties(data);
    if (!properties) return std::nullopt;
    if (static_cast<std::int64_t>(properties->pixelWidth) * properties->pixelHeight > limits.maximumDecodedPixels) {
        return std::nullopt;
    }
    auto pixels = detail::loadWithPixbuf(data, std::nullopt, report);
    if (!pixels) return std::nullopt;
    return UIKit::UIImage(std::move(*pixels), scale);
}

std::optional<UIKit::UIImage> downsample(std::span<const std::uint8_t> data, double maximumPixelSize, double scale,
                                         const DecodeLimits& limits, DecodeReport* report) {
    if (!(maximumPixelSize >= 1)) return std::nullopt;
    if (detail::isWebP(data)) {
        // libwebp scales the first frame while it decodes it; the frames after it are never read.
        UIKit::UIImagePixels pixels;
        const detail::TargetChooser choose = [&](int width, int height,
                                                 std::string_view) -> std::optional<std::pair<int, int>> {
            const auto target = thumbnailSize(width, height, maximumPixelSize);
            if (static_cast<std::int64_t>(target.first) * target.second > limits.maximumDecodedPixels) {
                return std::nullopt;
            }
            return target;
        };
        if (!detail::reduceWebp(data, choose, pixels, report)) return std::nullopt;
        return UIKit::UIImage(std::move(pixels), scale);
    }
    if (isJPEG(data)) {
        // One decoder reads the header and decodes at the size chosen from it: reading the header
        // apart first would start a second decoder. libjpeg itself reduces every JPEG it can turn
        // into RGB; gdk-pixbuf's loader takes the others.
        std::optional<ImageProperties> properties;
        std::pair<int, int> target;
        bool otherFormat = false;
        const detail::TargetChooser choose = [&](int width, int height,
                                                 std::string_view format) -> std::optional<std::pair<int, int>> {
            if (format != "jpeg") {
                otherFormat = true;
                return std::nullopt;
            }
            if (width <= 0 || height <= 0) return std::nullopt;
            properties = ImageProperties{.pixelWidth = width, .pixelHeight = height, .format = "jpeg"};
            target = thumbnailSize(width, height, maximumPixelSize);
            if (decodedPixels(*properties, target) > limits.maximumDecodedPixels) return std::nullopt;
            return target;
        };
        UIKit::UIImagePixels reduced;
        // The decoder's working memory may be what decoding a picture as large as the limit allows
        // needs: a progressive one keeps two bytes per coefficient of every component, six bytes a pixel
        // with its colour at full resolution, plus the decoder's own tables and rows.
        constexpr std::int64_t kBytesPerPixel = 6;
        constexpr std::int64_t kDecoderBytes = 1 << 20;
        const std::int64_t workingBytes =
            limits.maximumDecodedPixels > (std::numeric_limits<std::int64_t>::max() - kDecoderBytes) / kBytesPerPixel
                ? std::numeric_limits<std::int64_t>::max()
                : std::max<std::int64_t>(limits.maximumDecodedPixels, 0) * kBytesPerPixel + kDecoderBytes;
        switch (detail::reduceJpeg(data, choose, workingBytes, reduced, report)) {
            case detail::JpegResult::done:
                return UIKit::UIImage(std::move(reduced), scale);
            case detail::JpegResult::failed:
                return std::nullopt;
            case detail::JpegResult::otherColours:
                break;  // gdk-pixbuf's loader converts CMYK
        }
        auto pixels = detail::loadWithPixbuf(data, choose, report);
        if (!otherFormat) {
            if (!pixels || !properties) return std::nullopt;
            // The pixels come upright: a quarter turn swaps the sides of the stored size.
            const bool stored = pixels->width == target.first && pixels->height == target.second;
            const bool turned = pixels->width == target.second && pixels->height == target.first;
            if (!stored && !turned) return std::nullopt;
            return UIKit::UIImage(std::move(*pixels), scale);
        }
    }
    const auto properties = readProperties(data);
    if (!properties) return std::nullopt;
    // The longer side is the same before and after a quarter turn, so the reduced size can be
    // worked out on the stored picture and turned afterwards.
    const std::pair<int, int> target = thumbnailSize(properties->pixelWidth, properties->pixelHeight, maximumPixelSize);
    if (static_cast<std::int64_t>(target.first) * target.second > limits.maximumDecodedPixels) return std::nullopt;
    if (properties->format == "png") {
        UIKit::UIImagePixels pixels;
        switch (detail::streamPng(data, target.first, target.second, pixels, report)) {
            case detail::PngStreamResult::done:
                return UIKit::UIImage(std::move(pixels), scale);
            case detail::PngStreamResult::failed:
                return std::nullopt;
            case detail::PngStreamResult::interlaced:
                break;  // rows arrive in passes: decode whole, within the limit
        }
    }
    if (decodedPixels(*properties, target) > limits.maximumDecodedPixels) return std::nullopt;
    auto pixels = detail::loadWithPixbuf(data, target, report);
    if (!pixels) return std::nullopt;
    const std::pair<int, int> upright = quarterTurn(*properties) ? std::pair{target.second, target.first} : target;
    if (pixels->width != upright.first || pixels->height != upright.second) return std::nullopt;
    return UIKit::UIImage(std::move(*pixels), scale);
}

bool isAnimated(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
    // A WebP container lists its frames: none is decoded to count them.
    if (const auto facts = detail::webpFacts(data)) return facts->frames > 1;
    const auto properties = readProperties(data);
    if (!properties ||
        static_cast<std::int64_t>(properties->pixelWidth) * properties->pixelHeight > limits.maximumDecodedPixels) {
        return false;
    }
    // gdk-pixbuf keeps a GIF's frames compressed and draws only the first one here: the cost is one
    // canvas, within the limit above.
    GdkPixbufLoader* loader = detail::newRasterLoader(data);
    if (!loader) return false;
    GError* error = nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, data.data(), data.size(), &error);
    if (error) g_error_free(error);
    error = nullptr;
    ok = gdk_pixbuf_loader_close(loader, &error) && ok;
    if (error) g_error_free(error);
    bool animated = false;
    if (ok) {
        if (GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader)) {
            animated = !gdk_pixbuf_animation_is_static_image(animation);
        }
    }
    g_object_unref(loader);
    return animated;
}

std::optional<UIKit::UIImage> renderVector(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
    if (data.empty() || readProperties(data)) return std::nullopt;  // raster data is not a document
    const auto document = UIKit::UIImage::fromData(data);
    if (!document || !document->isVector()) return std::nullopt;
    const CoreGraphics::CGSize size = document->size();
    const double width = std::ceil(size.width), height = std::ceil(size.height);
    if (!(width >= 1 && height >= 1) || width > limits.maximumVectorSide || height > limits.maximumVectorSide ||
        width * height > static_cast<double>(limits.maximumVectorPixels)) {
        return std::nullopt;
    }
    UIKit::UIImagePixels pixels = document->rasterized(static_cast<int>(width), static_cast<int>(height));
    if (pixels.isEmpty()) return std::nullopt;
    return UIKit::UIImage(std::move(pixels), 1);
}

std::optional<std::vector<std::uint8_t>> pngData(const UIKit::UIImage& image) { return image.pngData(); }

}  // namespace ImageCache::ImageIO
