// gdk-pixbuf's loaders, for the pictures the other decoders do not take, and the walk over a GIF's
// blocks that tells its sizes before a loader sees it.
#include "PixbufLoading.h"

#include "GObjectRef.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <string_view>
#include <cstring>
#include <string>
#include <vector>

namespace ImageCache::ImageIO::detail {
namespace {

struct LoadState {
    std::optional<std::pair<int, int>> target;
    const TargetChooser* choose = nullptr;  // when set, it gives `target` from the header
    std::optional<std::uint32_t> orientation;
    std::size_t bufferBytes = 0;
};

std::optional<std::uint32_t> orientationOption(GdkPixbuf* pixbuf) {
    const gchar* text = gdk_pixbuf_get_option(pixbuf, "orientation");
    if (!text) return std::nullopt;
    const std::string value(text);
    if (value.size() != 1 || value[0] < '1' || value[0] > '8') return std::nullopt;
    return static_cast<std::uint32_t>(value[0] - '0');
}

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* state = static_cast<LoadState*>(data);
    if (state->choose) {
        std::string format;
        if (GdkPixbufFormat* f = gdk_pixbuf_loader_get_format(loader)) {
            gchar* name = gdk_pixbuf_format_get_name(f);
            format = name ? name : "";
            g_free(name);
        }
        state->target = (*state->choose)(width, height, format);
        if (!state->target) {
            gdk_pixbuf_loader_set_size(loader, 0, 0);  // a zero size ends the decode
            return;
        }
    }
    if (state->target) gdk_pixbuf_loader_set_size(loader, state->target->first, state->target->second);
}

void onAreaPrepared(GdkPixbufLoader* loader, gpointer data) {
    auto* state = static_cast<LoadState*>(data);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!pixbuf) return;
    state->orientation = orientationOption(pixbuf);
    state->bufferBytes = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf)) *
                         static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf));
}

UIKit::UIImagePixels toPixels(GdkPixbuf* pixbuf) {
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return {};
    }
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (width <= 0 || height <= 0 || channels != (hasAlpha ? 4 : 3)) return {};
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* rows = gdk_pixbuf_read_pixels(pixbuf);
    UIKit::UIImagePixels out = UIKit::UIImagePixels::transparent(width, height);
    for (int y = 0; y < height; ++y) {
        const guint8* p = rows + static_cast<std::size_t>(y) * rowstride;
        std::uint32_t* o = out.argb.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x, p += channels) {
            const std::uint32_t a = hasAlpha ? p[3] : 255;
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            o[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    }
    return out;
}

}  // namespace

namespace {

std::optional<UIKit::UIImagePixels> load(std::span<const std::uint8_t> data, LoadState state, DecodeReport* report) {
    GObjectRef loaderRef(newRasterLoader(data));
    if (!loaderRef.ptr) return std::nullopt;
    auto* loader = static_cast<GdkPixbufLoader*>(loaderRef.ptr);
    const std::optional<std::pair<int, int>>& target = state.target;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &state);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(onAreaPrepared), &state);
    // All the data in one write: a loader that keeps what it was given and reads it again on each
    // write would take time growing with the square of the data fed in small pieces. Only a GIF's
    // first frame is drawn: its loader gets the blocks up to the end of that frame, then the trailer,
    // as its work grows with the square of the number of frames.
    std::span<const std::uint8_t> fed = data;
    if (const auto gif = readGifHeader(data); gif && gif->firstFrameEnd > 0 && gif->firstFrameEnd < data.size()) {
        fed = data.first(gif->firstFrameEnd);
    }
    static constexpr std::uint8_t kGifTrailer = 0x3B;
    GError* error = nullptr;
    bool ok = fed.empty() || gdk_pixbuf_loader_write(loader, fed.data(), fed.size(), &error);
    if (ok && fed.size() < data.size()) ok = gdk_pixbuf_loader_write(loader, &kGifTrailer, 1, &error);
    if (error) g_error_free(error);
    GError* closeError = nullptr;
    const bool closed = gdk_pixbuf_loader_close(loader, &closeError);
    if (closeError) g_error_free(closeError);
    if (!ok || !closed) return std::nullopt;
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);  // owned by the loader
    if (!decoded) return std::nullopt;
    if (report) report->largestBufferBytes = std::max(report->largestBufferBytes, state.bufferBytes);
    // A reduced decode may come back as a scaled copy without the header's options: restore the
    // orientation read when the decoder started, then turn the picture upright.
    if (!gdk_pixbuf_get_option(decoded, "orientation") && state.orientation) {
        const std::string value = std::to_string(*state.orientation);
        gdk_pixbuf_set_option(decoded, "orientation", value.c_str());
    }
    // Decoders that cannot reduce (animations among them) hand back the full frame: scale it here.
    GObjectRef scaled(nullptr);
    if (target &&
        (gdk_pixbuf_get_width(decoded) != target->first || gdk_pixbuf_get_height(decoded) != target->second)) {
        scaled.ptr = gdk_pixbuf_scale_simple(decoded, target->first, target->second, GDK_INTERP_BILINEAR);
        if (!scaled.ptr) return std::nullopt;
        const std::string value = std::to_string(state.orientation.value_or(1));
        gdk_pixbuf_set_option(static_cast<GdkPixbuf*>(scaled.ptr), "orientation", value.c_str());
        decoded = static_cast<GdkPixbuf*>(scaled.ptr);
    }
    GObjectRef upright(gdk_pixbuf_apply_embedded_orientation(decoded));
    if (!upright.ptr) return std::nullopt;
    UIKit::UIImagePixels pixels = toPixels(static_cast<GdkPixbuf*>(upright.ptr));
    if (pixels.isEmpty()) return std::nullopt;
    return pixels;
}

}  // namespace

GdkPixbufLoader* newRasterLoader(std::span<const std::uint8_t> data) {
    const auto startsWith = [data](std::string_view signature) {
        return data.size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), data.begin(),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    const char* type = nullptr;
    if (startsWith("\x89PNG\r\n\x1a\n")) {
        type = "png";
    } else if (startsWith("\xFF\xD8\xFF")) {
        type = "jpeg";
    } else if (startsWith("GIF87a") || startsWith("GIF89a")) {
        type = "gif";
    }
    if (!type) return nullptr;
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
    if (error) g_error_free(error);
    return loader;
}

std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data,
                                                   std::optional<std::pair<int, int>> target, DecodeReport* report) {
    return load(data, LoadState{.target = target}, report);
}

std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data, const TargetChooser& choose,
                                                   DecodeReport* report) {
    return load(data, LoadState{.choose = &choose}, report);
}

std::optional<GifHeader> readGifHeader(std::span<const std::uint8_t> data) {
    const auto startsWith = [data](std::string_view signature) {
        return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
    };
    // The signature, then the logical screen: width and height (little-endian), flags, background
    // and aspect; a global colour table of 3 × 2^(n + 1) bytes when the flags say so.
    if (data.size() < 13 || !(startsWith("GIF87a") || startsWith("GIF89a"))) return std::nullopt;
    const auto read16 = [data](std::size_t at) { return data[at] | data[at + 1] << 8; };
    GifHeader header{.screenWidth = read16(6), .screenHeight = read16(8)};
    if (header.screenWidth <= 0 || header.screenHeight <= 0) return std::nullopt;
    const auto colourTable = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) ? 3 * (std::size_t{2} << (flags & 7)) : 0;
    };
    std::size_t at = 13 + colourTable(data[10]);
    // Skips a run of data sub-blocks (a length byte, then that many bytes) up to its empty one;
    // false when the data ends first.
    const auto skipSubBlocks = [&] {
        while (at < data.size()) {
            const std::size_t length = data[at++];
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    while (at < data.size()) {
        const std::uint8_t introducer = data[at++];
        if (introducer == 0x21) {  // an extension: its label, then sub-blocks
            ++at;
            if (!skipSubBlocks()) break;
        } else if (introducer == 0x2C) {  // a frame: position, size, flags, colour table, code size, data
            if (data.size() - at < 9) break;
            const std::int64_t width = read16(at + 4), height = read16(at + 6);
            header.largestFramePixels = std::max(header.largestFramePixels, width * height);
            ++header.frames;
            at += 9 + colourTable(data[at + 8]) + 1;
            if (!skipSubBlocks()) break;
            if (header.frames == 1 && at <= data.size()) header.firstFrameEnd = at;
        } else {  // the trailer, or data no decoder reads on from
            break;
        }
    }
    return header;
}

}  // namespace ImageCache::ImageIO::detail
