// WebP decoding straight through libwebp: the container is read for its canvas and frames without
// decoding, and only the first frame is decoded, scaled by the decoder to the size asked. An
// animation of many frames thus costs one reduced frame, never every frame at full size.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "WebpLoading.h"

namespace UIKit::ImageDecoding::detail {
namespace {

// libwebp writes premultiplied pixels in the byte order of a native-endian ARGB32 word.
constexpr WEBP_CSP_MODE kWebpArgb32 = std::endian::native == std::endian::little ? MODE_bgrA : MODE_Argb;

struct Demuxer {
    WebPDemuxer* ptr = nullptr;
    explicit Demuxer(std::span<const std::uint8_t> data) {
        const WebPData whole{data.data(), data.size()};
        ptr = WebPDemux(&whole);  // none for data that is not a complete WebP container
    }
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer() { WebPDemuxDelete(ptr); }
};

struct Frame {
    WebPIterator iterator{};
    bool valid = false;
    Frame(WebPDemuxer* demux, int number) { valid = WebPDemuxGetFrame(demux, number, &iterator) != 0; }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
        if (valid) WebPDemuxReleaseIterator(&iterator);
    }
};

}  // namespace

bool isWebP(std::span<const std::uint8_t> data) {
    return data.size() >= 12 && std::equal(data.begin(), data.begin() + 4, "RIFF") &&
           std::equal(data.begin() + 8, data.begin() + 12, "WEBP");
}

std::optional<WebpFacts> webpFacts(std::span<const std::uint8_t> data) {
    if (!isWebP(data)) return std::nullopt;
    const Demuxer demux(data);
    if (!demux.ptr) return std::nullopt;
    WebpFacts facts{.canvasWidth = static_cast<std::int64_t>(WebPDemuxGetI(demux.ptr, WEBP_FF_CANVAS_WIDTH)),
                    .canvasHeight = static_cast<std::int64_t>(WebPDemuxGetI(demux.ptr, WEBP_FF_CANVAS_HEIGHT)),
                    .frames = static_cast<std::int64_t>(WebPDemuxGetI(demux.ptr, WEBP_FF_FRAME_COUNT))};
    if (facts.canvasWidth <= 0 || facts.canvasHeight <= 0 || facts.frames <= 0) return std::nullopt;
    // The first frame's own header: how it is coded, and its size.
    const Frame frame(demux.ptr, 1);
    if (!frame.valid) return std::nullopt;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(frame.iterator.fragment.bytes, frame.iterator.fragment.size, &features) != VP8_STATUS_OK) {
        return std::nullopt;
    }
    facts.lossless = features.format == 2;
    facts.hasAlpha = features.has_alpha != 0;
    // A lossy frame's alpha comes first, in its own chunk: the low two bits of its first byte say how
    // it is compressed (1: by the lossless coder).
    const std::span<const std::uint8_t> fragment(frame.iterator.fragment.bytes, frame.iterator.fragment.size);
    facts.losslessAlpha = !facts.lossless && fragment.size() > 8 &&
                          std::equal(fragment.begin(), fragment.begin() + 4, "ALPH") && (fragment[8] & 3) == 1;
    facts.frameWidth = frame.iterator.width;
    facts.frameHeight = frame.iterator.height;
    return facts;
}

bool reduceWebp(std::span<const std::uint8_t> data, const TargetChooser& choose, UIKit::UIImagePixels& out,
                DecodeReport* report) {
    if (!isWebP(data)) return false;
    const Demuxer demux(data);
    if (!demux.ptr) return false;
    const int canvasWidth = static_cast<int>(WebPDemuxGetI(demux.ptr, WEBP_FF_CANVAS_WIDTH));
    const int canvasHeight = static_cast<int>(WebPDemuxGetI(demux.ptr, WEBP_FF_CANVAS_HEIGHT));
    if (canvasWidth <= 0 || canvasHeight <= 0) return false;
    const auto target = choose(canvasWidth, canvasHeight, "webp");
    if (!target || target->first <= 0 || target->second <= 0) return false;
    const Frame frame(demux.ptr, 1);
    if (!frame.valid) return false;
    const WebPIterator& it = frame.iterator;
    // The first frame lies somewhere on the canvas (over nothing: there is no earlier frame); it is
    // scaled by the canvas's factors and placed at its scaled offset.
    const double sx = static_cast<double>(target->first) / canvasWidth;
    const double sy = static_cast<double>(target->second) / canvasHeight;
    const int x = std::clamp(static_cast<int>(std::lround(it.x_offset * sx)), 0, target->first - 1);
    const int y = std::clamp(static_cast<int>(std::lround(it.y_offset * sy)), 0, target->second - 1);
    const int width = std::clamp(static_cast<int>(std::lround(it.width * sx)), 1, target->first - x);
    const int height = std::clamp(static_cast<int>(std::lround(it.height * sy)), 1, target->second - y);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (width != it.width || height != it.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    config.output.colorspace = kWebpArgb32;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(pixels.data());
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = pixels.size() * 4;
    const VP8StatusCode status = WebPDecode(it.fragment.bytes, it.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);  // external memory: only the decoder's own state
    if (status != VP8_STATUS_OK) return false;

    out = UIKit::UIImagePixels::transparent(target->first, target->second);
    for (int row = 0; row < height; ++row) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                    out.argb.begin() + static_cast<std::ptrdiff_t>(y + row) * target->first + x);
    }
    if (report) {
        report->largestBufferBytes = std::max({report->largestBufferBytes, pixels.size() * 4, out.argb.size() * 4});
    }
    return true;
}

}  // namespace UIKit::ImageDecoding::detail
