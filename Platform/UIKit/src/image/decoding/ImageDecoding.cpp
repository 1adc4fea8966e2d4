#include "UIKit/ImageDecoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <variant>

#include "DecodeBudget.h"
#include "JpegLoading.h"
#include "PixbufLoading.h"
#include "PngStream.h"
#include "WebpLoading.h"
#include "image/Codec.h"
#include "image/VectorRenderer.h"

namespace UIKit::ImageDecoding {
namespace {

using detail::bitmapBytes;
using detail::DecodeNeeds;

// libjpeg's own tables, rows and buffers beside the coefficients and the bitmap.
constexpr std::int64_t kJpegDecoderBytes = 1 << 20;

bool isJPEG(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool isPNG(std::span<const std::uint8_t> data) {
    constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), data.begin());
}

bool quarterTurn(const ImageProperties& p) { return p.orientation && *p.orientation > 4; }

std::int64_t pixelCount(std::pair<int, int> size) { return static_cast<std::int64_t>(size.first) * size.second; }

// What libwebp's lossless decoder holds for a picture of `width` × `height` beside its own copy of
// the pixels: the entropy codes of the pixel groups its header asks for, which it allocates before
// reading them (up to 1,000 groups, never more than pixels, from a code map of a few bytes however
// few pixels follow: 20,016 bytes of tables and 584 of state a group at most, measured), the images
// of its transforms and its code map (each at most a quarter of a side, 4 bytes a pixel), its cache
// rows (17 rows of 4 bytes), and its tables and buffers of fixed size. A code map naming more than
// 1,000 groups must name each of them, at a bit or more each; those are not weighed here.
std::int64_t losslessStateBytes(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t kGroupBytes = 20'600, kMostGroups = 1000, kFixedBytes = 512 * 1024;
    const std::int64_t pixels = bitmapBytes(width, height, 1);
    return std::min(pixels, kMostGroups) * kGroupBytes + pixels + bitmapBytes(width, 17) + kFixedBytes;
}

// What libwebp holds to decode the first frame at `target` on the canvas: a lossless frame whole
// (judged by the canvas, which holds it) with the lossless decoder's state; a lossy one its
// macroblock rows and state (about 127 bytes a pixel of width, measured) and, with alpha, the alpha
// plane (decoded by the lossless decoder, a second copy of it with that decoder's state); then the
// frame's scaled bitmap and the canvas handed over.
DecodeNeeds webpNeeds(const detail::WebpFacts& facts, std::pair<int, int> target) {
    constexpr std::int64_t kLossyBytesPerColumn = 160, kLossyFixedBytes = 64 * 1024;
    std::int64_t held = 0;
    if (facts.lossless) {
        held = bitmapBytes(facts.canvasWidth, facts.canvasHeight) +
               losslessStateBytes(facts.canvasWidth, facts.canvasHeight);
    } else {
        held = bitmapBytes(facts.frameWidth, kLossyBytesPerColumn, 1) + kLossyFixedBytes;
        if (facts.hasAlpha) held += bitmapBytes(facts.frameWidth, facts.frameHeight, 1);
        if (facts.losslessAlpha) {
            held += bitmapBytes(facts.frameWidth, facts.frameHeight) +
                    losslessStateBytes(facts.frameWidth, facts.frameHeight);
        }
    }
    return {.bytes = held + 2 * bitmapBytes(target.first, target.second),
            .sourcePixels = facts.frameWidth * facts.frameHeight};
}

// What a JPEG's decode holds to reach `target` (stored orientation) from its header: the whole
// picture's coefficients for several scans, libjpeg's own state, the reduced bitmap libjpeg writes,
// its scaled and turned copies and the bitmap handed over.
DecodeNeeds jpegNeeds(const detail::JpegHeader& header, std::pair<int, int> target) {
    const auto [w, h] = detail::jpegReducedSize(header.width, header.height, target);
    return {.bytes = header.coefficientBytes + kJpegDecoderBytes + bitmapBytes(w, h) +
                     2 * bitmapBytes(target.first, target.second),
            .sourcePixels = static_cast<std::int64_t>(header.width) * header.height};
}

// libjpeg's cap on its own working memory beside the bitmap: what decoding a picture as large as the
// pixel limit allows needs (a progressive one keeps two bytes per coefficient of every component, six
// bytes a pixel with its colour at full resolution), within the byte budget.
std::int64_t jpegWorkingBytes(const DecodeLimits& limits) {
    constexpr std::int64_t kBytesPerPixel = 6;
    const std::int64_t byPixels =
        limits.maximumDecodedPixels > (std::numeric_limits<std::int64_t>::max() - kJpegDecoderBytes) / kBytesPerPixel
            ? std::numeric_limits<std::int64_t>::max()
            : std::max<std::int64_t>(limits.maximumDecodedPixels, 0) * kBytesPerPixel + kJpegDecoderBytes;
    return std::min(byPixels, limits.maximumDecodeBytes);
}

// What a gdk-pixbuf loader holds to decode at `target`: the bitmap its decoder draws into (a GIF's
// logical screen and its first frame's working copies, a PNG or JPEG at the size decoded), the scaled
// and turned copies when the target differs, and the bitmap handed over.
struct PixbufPlan {
    std::int64_t decoderBytes = 0;
    std::int64_t sourcePixels = 0;
    bool turns = false;
};
DecodeNeeds pixbufNeeds(const PixbufPlan& plan, std::pair<int, int> target, bool scales) {
    const std::int64_t out = bitmapBytes(target.first, target.second);
    return {.bytes = plan.decoderBytes + out * (1 + (scales ? 1 : 0) + (plan.turns ? 1 : 0)),
            .sourcePixels = plan.sourcePixels};
}

// The loader's plan for a GIF, which is given its first frame only: the screen it composes the frame
// on and the copy it hands over, beside what the frame costs wherever it lies on the screen (or off
// it): its colour indexes (a byte a pixel) and its rows' order, what it covers when it is disposed
// by restoring that (a copy of its rectangle), its compressed data (gathered in a buffer that
// doubles, and joined once to what came before) and the decoder's tables. None when the data holds
// no whole frame: the loader would have nothing to draw.
std::optional<PixbufPlan> gifPlan(const detail::GifHeader& gif) {
    constexpr std::int64_t kDecoderBytes = 256 * 1024;
    if (!gif.first) return std::nullopt;
    const detail::GifFrame& frame = *gif.first;
    const std::int64_t frameBytes = bitmapBytes(frame.width, frame.height, 1) + 2 * frame.height +
                                    (frame.keepsWhatItCovers ? bitmapBytes(frame.width, frame.height) : 0) +
                                    3 * static_cast<std::int64_t>(frame.dataBytes) + kDecoderBytes;
    return PixbufPlan{
        .decoderBytes = 2 * bitmapBytes(gif.screenWidth, gif.screenHeight) + frameBytes,
        .sourcePixels = static_cast<std::int64_t>(gif.screenWidth) * gif.screenHeight + frame.width * frame.height};
}

// A decode's place among the process's decodes, counted among its caller's decodes at work while
// it holds it.
class Admission {
public:
    Admission(detail::DecodeRoom::Place place, std::atomic<int>* atWork) : place_(std::move(place)), atWork_(atWork) {
        if (atWork_) atWork_->fetch_add(1);
    }
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    ~Admission() {
        if (atWork_) atWork_->fetch_sub(1);
    }

private:
    detail::DecodeRoom::Place place_;
    std::atomic<int>* atWork_;
};

// Waits until the process's decodes leave room for this one's `needs` (see DecodeRoom); none when
// the caller's load is cancelled first.
std::optional<Admission> enterRoom(const DecodeNeeds& needs, const DecodeLimits& limits) {
    auto place = detail::DecodeRoom::shared().enter(needs.bytes, limits.cancellation);
    if (!place) return std::nullopt;
    return std::optional<Admission>(std::in_place, std::move(*place), limits.decodesAtWork);
}

bool isWebPContainer(std::span<const std::uint8_t> data) { return detail::isWebP(data); }

}  // namespace

struct ImageSource::Header {
    std::variant<std::monostate, detail::WebpFacts, detail::JpegHeader, detail::PngHeader, detail::GifHeader> facts;
    bool webpContainer = false;  // starts as WebP does, complete or not
};

ImageSource::ImageSource(std::span<const std::uint8_t> data) : data_(data) {
    auto header = std::make_shared<Header>();
    header->webpContainer = isWebPContainer(data);
    if (auto facts = detail::webpFacts(data)) {
        if (facts->canvasWidth <= std::numeric_limits<int>::max() &&
            facts->canvasHeight <= std::numeric_limits<int>::max()) {
            properties_ = ImageProperties{.pixelWidth = static_cast<int>(facts->canvasWidth),
                                          .pixelHeight = static_cast<int>(facts->canvasHeight),
                                          .format = "webp"};
        }
        header->facts = *facts;
    } else if (isJPEG(data)) {
        if (auto jpeg = detail::readJpegHeader(data)) {
            properties_ = ImageProperties{.pixelWidth = jpeg->width,
                                          .pixelHeight = jpeg->height,
                                          .orientation = jpeg->orientation,
                                          .format = "jpeg"};
            header->facts = *jpeg;
        }
    } else if (isPNG(data)) {
        if (auto png = detail::readPngHeader(data)) {
            properties_ = ImageProperties{.pixelWidth = png->width, .pixelHeight = png->height, .format = "png"};
            header->facts = *png;
        }
    } else if (auto gif = detail::readGifHeader(data)) {
        properties_ =
            ImageProperties{.pixelWidth = gif->screenWidth, .pixelHeight = gif->screenHeight, .format = "gif"};
        header->facts = std::move(*gif);
    }
    header_ = std::move(header);
}

bool ImageSource::isAnimated() const {
    // A WebP container lists its frames, and a GIF's blocks are walked: no frame is decoded to count them.
    if (const auto* facts = std::get_if<detail::WebpFacts>(&header_->facts)) return facts->frames > 1;
    if (const auto* gif = std::get_if<detail::GifHeader>(&header_->facts)) return gif->frames > 1;
    return false;
}

std::optional<ImageProperties> readProperties(std::span<const std::uint8_t> data) {
    return ImageSource(data).properties();
}

std::pair<int, int> thumbnailSize(int width, int height, double maximumPixelSize) {
    const int longer = std::max(width, height);
    if (longer <= 0 || !(maximumPixelSize < longer)) return {width, height};
    const double factor = maximumPixelSize / longer;
    const auto side = [factor](int v) { return std::max(1, static_cast<int>(std::lround(v * factor))); };
    return {side(width), side(height)};
}

std::optional<UIKit::UIImage> ImageSource::decode(double scale, const DecodeLimits& limits,
                                                  DecodeReport* report) const {
    const std::span<const std::uint8_t> data = data_;
    if (const auto* facts = std::get_if<detail::WebpFacts>(&header_->facts)) {
        // Only the first frame is decoded, however many follow.
        const std::pair<int, int> canvas{static_cast<int>(std::min<std::int64_t>(facts->canvasWidth, 1 << 24)),
                                         static_cast<int>(std::min<std::int64_t>(facts->canvasHeight, 1 << 24))};
        const DecodeNeeds needs = webpNeeds(*facts, canvas);
        if (pixelCount(canvas) > limits.maximumDecodedPixels || !detail::withinBudget(needs, limits)) {
            return std::nullopt;
        }
        const auto place = enterRoom(needs, limits);
        if (!place) return std::nullopt;
        UIKit::UIImagePixels out;
        const detail::TargetChooser whole = [&](int width, int height,
                                                std::string_view) -> std::optional<std::pair<int, int>> {
            if (static_cast<std::int64_t>(width) * height > limits.maximumDecodedPixels) return std::nullopt;
            return std::pair{width, height};
        };
        if (!detail::reduceWebp(data, whole, out, report)) return std::nullopt;
        return UIKit::UIImage(std::move(out), scale);
    }
    if (!properties_) return std::nullopt;
    const std::pair<int, int> size{properties_->pixelWidth, properties_->pixelHeight};
    if (pixelCount(size) > limits.maximumDecodedPixels) return std::nullopt;
    PixbufPlan plan{.decoderBytes = bitmapBytes(size.first, size.second), .sourcePixels = pixelCount(size)};
    if (const auto* jpeg = std::get_if<detail::JpegHeader>(&header_->facts)) {
        // libjpeg decodes it whole, the bitmap turned when the orientation asks.
        plan.decoderBytes += jpeg->coefficientBytes + kJpegDecoderBytes;
        plan.turns = jpeg->orientation && *jpeg->orientation > 1;
        const std::int64_t workingBytes = jpegWorkingBytes(limits);
        const DecodeNeeds needs = pixbufNeeds(plan, size, false);
        if (!jpeg->scansWithinBounds(workingBytes) || jpeg->coefficientBytes > workingBytes ||
            !detail::withinBudget(needs, limits)) {
            return std::nullopt;
        }
        const auto place = enterRoom(needs, limits);
        if (!place) return std::nullopt;
        UIKit::UIImagePixels out;
        if (!detail::reduceJpeg(data, *jpeg, size, workingBytes, limits.cancellation, out, report)) {
            return std::nullopt;
        }
        return UIKit::UIImage(std::move(out), scale);
    }
    if (const auto* gif = std::get_if<detail::GifHeader>(&header_->facts)) {
        const auto gifDecode = gifPlan(*gif);
        if (!gifDecode) return std::nullopt;
        plan = *gifDecode;
    }
    const DecodeNeeds needs = pixbufNeeds(plan, size, false);
    if (!detail::withinBudget(needs, limits)) return std::nullopt;
    const auto place = enterRoom(needs, limits);
    if (!place) return std::nullopt;
    auto decoded = detail::loadWithPixbuf(data, std::nullopt, report);
    if (!decoded) return std::nullopt;
    return UIKit::UIImage(std::move(*decoded), scale);
}

std::optional<UIKit::UIImage> ImageSource::downsample(double maximumPixelSize, double scale, const DecodeLimits& limits,
                                                      DecodeReport* report) const {
    if (!(maximumPixelSize >= 1)) return std::nullopt;
    const std::span<const std::uint8_t> data = data_;
    if (const auto* facts = std::get_if<detail::WebpFacts>(&header_->facts)) {
        // libwebp scales the first frame while it decodes it; the frames after it are never read.
        if (!properties_) return std::nullopt;
        const auto planned = thumbnailSize(properties_->pixelWidth, properties_->pixelHeight, maximumPixelSize);
        const DecodeNeeds needs = webpNeeds(*facts, planned);
        if (!detail::withinBudget(needs, limits)) return std::nullopt;
        const auto place = enterRoom(needs, limits);
        if (!place) return std::nullopt;
        UIKit::UIImagePixels out;
        const detail::TargetChooser choose = [&](int width, int height,
                                                 std::string_view) -> std::optional<std::pair<int, int>> {
            const auto target = thumbnailSize(width, height, maximumPixelSize);
            if (pixelCount(target) > limits.maximumDecodedPixels) return std::nullopt;
            return target;
        };
        if (!detail::reduceWebp(data, choose, out, report)) return std::nullopt;
        return UIKit::UIImage(std::move(out), scale);
    }
    if (header_->webpContainer) return std::nullopt;  // no complete container
    if (!properties_) return std::nullopt;
    if (const auto* jpeg = std::get_if<detail::JpegHeader>(&header_->facts)) {
        const std::pair<int, int> target = thumbnailSize(jpeg->width, jpeg->height, maximumPixelSize);
        const auto reducedSize = detail::jpegReducedSize(jpeg->width, jpeg->height, target);
        const std::int64_t workingBytes = jpegWorkingBytes(limits);
        const DecodeNeeds needs = jpegNeeds(*jpeg, target);
        if (reducedSize.first * reducedSize.second > limits.maximumDecodedPixels ||
            !jpeg->scansWithinBounds(workingBytes) || jpeg->coefficientBytes > workingBytes ||
            !detail::withinBudget(needs, limits)) {
            return std::nullopt;
        }
        const auto place = enterRoom(needs, limits);
        if (!place) return std::nullopt;
        UIKit::UIImagePixels reduced;
        if (!detail::reduceJpeg(data, *jpeg, target, workingBytes, limits.cancellation, reduced, report)) {
            return std::nullopt;
        }
        return UIKit::UIImage(std::move(reduced), scale);
    }
    // The longer side is the same before and after a quarter turn, so the reduced size can be
    // worked out on the stored picture and turned afterwards.
    const std::pair<int, int> size{properties_->pixelWidth, properties_->pixelHeight};
    const std::pair<int, int> target = thumbnailSize(size.first, size.second, maximumPixelSize);
    if (pixelCount(target) > limits.maximumDecodedPixels) return std::nullopt;
    PixbufPlan plan{.decoderBytes = bitmapBytes(size.first, size.second), .sourcePixels = pixelCount(size)};
    if (const auto* png = std::get_if<detail::PngHeader>(&header_->facts)) {
        if (!png->interlaced) {
            const DecodeNeeds needs{.bytes = bitmapBytes(target.first, target.second) +
                                             detail::pngStreamWorkingBytes(size.first, target.first),
                                    .sourcePixels = pixelCount(size)};
            if (!detail::withinBudget(needs, limits)) return std::nullopt;
            const auto place = enterRoom(needs, limits);
            if (!place) return std::nullopt;
            UIKit::UIImagePixels out;
            switch (detail::streamPng(data, target.first, target.second, out, report)) {
                case detail::PngStreamResult::done:
                    return UIKit::UIImage(std::move(out), scale);
                case detail::PngStreamResult::failed:
                case detail::PngStreamResult::interlaced:
                    return std::nullopt;
            }
        }
        // Rows arrive in passes: the loader decodes the whole picture, then scales it.
    } else if (const auto* gif = std::get_if<detail::GifHeader>(&header_->facts)) {
        const auto gifDecode = gifPlan(*gif);
        if (!gifDecode) return std::nullopt;
        plan = *gifDecode;
    }
    const DecodeNeeds needs = pixbufNeeds(plan, target, target != size);
    if (pixelCount(size) > limits.maximumDecodedPixels || !detail::withinBudget(needs, limits)) { return std::nullopt; }
    const auto place = enterRoom(needs, limits);
    if (!place) return std::nullopt;
    auto decoded = detail::loadWithPixbuf(data, target, report);
    if (!decoded) return std::nullopt;
    const std::pair<int, int> upright = quarterTurn(*properties_) ? std::pair{target.second, target.first} : target;
    if (decoded->width != upright.first || decoded->height != upright.second) return std::nullopt;
    return UIKit::UIImage(std::move(*decoded), scale);
}

std::optional<UIKit::UIImage> decode(std::span<const std::uint8_t> data, double scale, const DecodeLimits& limits,
                                     DecodeReport* report) {
    return ImageSource(data).decode(scale, limits, report);
}

std::optional<UIKit::UIImage> downsample(std::span<const std::uint8_t> data, double maximumPixelSize, double scale,
                                         const DecodeLimits& limits, DecodeReport* report) {
    return ImageSource(data).downsample(maximumPixelSize, scale, limits, report);
}

bool isAnimated(std::span<const std::uint8_t> data, const DecodeLimits&) { return ImageSource(data).isAnimated(); }

std::optional<UIKit::UIImage> renderVector(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
    // Only an SVG document is drawn as a vector: other data is refused here, never decoded.
    if (!image::looksLikeSVG(data)) return std::nullopt;
    auto rendered = image::renderOutsideSVG(data, {}, limits);
    if (!rendered || rendered->pixels.isEmpty()) return std::nullopt;
    return UIKit::UIImage(std::move(rendered->pixels), 1);
}

}  // namespace UIKit::ImageDecoding
