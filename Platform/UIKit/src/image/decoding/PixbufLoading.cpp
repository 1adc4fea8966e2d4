// gdk-pixbuf's loaders, for the pictures the other decoders do not take, and the walk over a GIF's
// blocks that tells its sizes before a loader sees it. A loader is given only the parts of a
// picture that make its pixels, each walked against the bytes present first.
#include "PixbufLoading.h"

#include "image/GObjectRef.h"
#include "PngStream.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <exception>
#include <string_view>
#include <cstring>
#include <string>
#include <vector>

namespace UIKit::ImageDecoding::detail {

using image::GObjectRef;
namespace {

struct LoadState {
    std::optional<std::pair<int, int>> target;
    const TargetChooser* choose = nullptr;  // when set, it gives `target` from the header
    std::optional<std::uint32_t> orientation;
    std::size_t bufferBytes = 0;
    // What a handler threw: it must not unwind through gdk-pixbuf (C), so it ends the decode and is
    // thrown again once the loader has returned.
    std::exception_ptr thrown;
};

std::optional<std::uint32_t> orientationOption(GdkPixbuf* pixbuf) {
    const gchar* text = gdk_pixbuf_get_option(pixbuf, "orientation");
    if (!text) return std::nullopt;
    const std::string value(text);
    if (value.size() != 1 || value[0] < '1' || value[0] > '8') return std::nullopt;
    return static_cast<std::uint32_t>(value[0] - '0');
}

void prepareSize(GdkPixbufLoader* loader, gint width, gint height, LoadState* state) {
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

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* state = static_cast<LoadState*>(data);
    if (state->thrown) return;
    try {
        prepareSize(loader, width, height, state);
    } catch (...) {
        state->thrown = std::current_exception();
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

void prepareArea(GdkPixbufLoader* loader, LoadState* state) {
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!pixbuf) return;
    state->orientation = orientationOption(pixbuf);
    state->bufferBytes = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf)) *
                         static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf));
}

void onAreaPrepared(GdkPixbufLoader* loader, gpointer data) {
    auto* state = static_cast<LoadState*>(data);
    if (state->thrown) return;
    try {
        prepareArea(loader, state);
    } catch (...) { state->thrown = std::current_exception(); }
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

// A gdk-pixbuf loader's type and the parts of the data it is given.
struct LoaderInput {
    const char* type = nullptr;
    DataPieces pieces;
};

// Returns the loader for the raster formats it decodes (PNG, GIF), told by their signatures, with
// what it is given: a PNG's pixel chunks, a GIF's first frame (its loader's work grows with the
// square of the number of frames). None for any other data (JPEG and WebP have decoders of their
// own; an SVG document or a format no picture uses is never handed to a loader) and for data whose
// walk refuses it.
std::optional<LoaderInput> loaderInput(std::span<const std::uint8_t> data) {
    const auto startsWith = [data](std::string_view signature) {
        return data.size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), data.begin(),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    std::optional<DataPieces> pieces;
    const char* type = nullptr;
    if (startsWith("\x89PNG\r\n\x1a\n")) {
        type = "png";
        pieces = pngPixelChunks(data);
    } else if (startsWith("GIF87a") || startsWith("GIF89a")) {
        type = "gif";
        pieces = gifFirstFrame(data);
    }
    if (!pieces) return std::nullopt;
    return LoaderInput{type, std::move(*pieces)};
}

std::optional<UIKit::UIImagePixels> load(std::span<const std::uint8_t> data, LoadState state, DecodeReport* report) {
    const auto input = loaderInput(data);
    if (!input) return std::nullopt;
    GError* newError = nullptr;
    GObjectRef loaderRef(gdk_pixbuf_loader_new_with_type(input->type, &newError));
    if (newError) g_error_free(newError);
    if (!loaderRef.ptr) return std::nullopt;
    auto* loader = static_cast<GdkPixbufLoader*>(loaderRef.ptr);
    const std::optional<std::pair<int, int>>& target = state.target;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &state);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(onAreaPrepared), &state);
    // Each part in one write: a loader that keeps what it was given and reads it again on each write
    // would take time growing with the square of the data fed in small pieces.
    GError* error = nullptr;
    bool ok = true;
    for (const auto piece : input->pieces) {
        if (!ok) break;
        ok = piece.empty() || gdk_pixbuf_loader_write(loader, piece.data(), piece.size(), &error);
    }
    if (error) g_error_free(error);
    GError* closeError = nullptr;
    const bool closed = gdk_pixbuf_loader_close(loader, &closeError);
    if (closeError) g_error_free(closeError);
    if (state.thrown) std::rethrow_exception(state.thrown);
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

std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data,
                                                   std::optional<std::pair<int, int>> target, DecodeReport* report) {
    return load(data, LoadState{.target = target}, report);
}

std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data, const TargetChooser& choose,
                                                   DecodeReport* report) {
    return load(data, LoadState{.choose = &choose}, report);
}

namespace {

// Where the parts of a GIF that its decoder is given lie in the data.
struct GifLayout {
    GifHeader header;
    std::span<const std::uint8_t> screen;   // the signature, the logical screen and its colour table
    std::span<const std::uint8_t> control;  // the last graphic control before the first frame, if any
    std::span<const std::uint8_t> frame;    // the first frame: descriptor, colour table, code size, data
};

constexpr std::uint8_t kGifExtension = 0x21;
constexpr std::uint8_t kGifGraphicControl = 0xF9;
constexpr std::uint8_t kGifFrame = 0x2C;
constexpr std::uint8_t kGifTrailer = 0x3B;

std::optional<GifLayout> walkGif(std::span<const std::uint8_t> data) {
    const auto startsWith = [data](std::string_view signature) {
        return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
    };
    // The signature, then the logical screen: width and height (little-endian), flags, background
    // and aspect; a global colour table of 3 × 2^(n + 1) bytes when the flags say so.
    if (data.size() < 13 || !(startsWith("GIF87a") || startsWith("GIF89a"))) return std::nullopt;
    const auto read16 = [data](std::size_t at) { return data[at] | data[at + 1] << 8; };
    GifLayout layout{.header = {.screenWidth = read16(6), .screenHeight = read16(8)}};
    GifHeader& header = layout.header;
    if (header.screenWidth <= 0 || header.screenHeight <= 0) return std::nullopt;
    const auto colourTable = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) ? 3 * (std::size_t{2} << (flags & 7)) : 0;
    };
    std::size_t at = 13 + colourTable(data[10]);
    if (at > data.size()) return layout;
    layout.screen = data.first(at);
    // Skips a run of data sub-blocks (a length byte, then that many bytes) up to its empty one,
    // counting their bytes; false when the data ends first.
    std::size_t blockBytes = 0;
    const auto skipSubBlocks = [&] {
        blockBytes = 0;
        while (at < data.size()) {
            const std::size_t length = data[at++];
            if (length == 0) return at <= data.size();
            at += length;
            blockBytes += length;
        }
        return false;
    };
    bool keepsWhatItCovers = false;
    while (at < data.size()) {
        const std::size_t start = at;
        const std::uint8_t introducer = data[at++];
        if (introducer == kGifExtension) {  // its label, then sub-blocks
            if (at >= data.size()) break;
            const std::uint8_t label = data[at++];
            // A graphic control's one block holds four bytes: flags (the disposal in bits 2–4),
            // delay and transparent colour. One of another size is not given to the decoder.
            const bool control = label == kGifGraphicControl && at < data.size() && data[at] == 4;
            if (!skipSubBlocks()) break;
            if (control && header.frames == 0) {
                layout.control = data.subspan(start, at - start);
                keepsWhatItCovers = (data[start + 3] >> 2 & 7) == 3;
            }
        } else if (introducer == kGifFrame) {  // position, size, flags, colour table, code size, data
            if (data.size() - at < 9) break;
            const std::int64_t width = read16(at + 4), height = read16(at + 6);
            ++header.frames;
            at += 9 + colourTable(data[at + 8]) + 1;
            if (!skipSubBlocks()) break;
            if (header.frames == 1) {
                layout.frame = data.subspan(start, at - start);
                header.first = GifFrame{
                    .width = width, .height = height, .keepsWhatItCovers = keepsWhatItCovers, .dataBytes = blockBytes};
            }
        } else {  // the trailer, or data no decoder reads on from
            break;
        }
    }
    return layout;
}

}  // namespace

std::optional<GifHeader> readGifHeader(std::span<const std::uint8_t> data) {
    auto layout = walkGif(data);
    if (!layout) return std::nullopt;
    return layout->header;
}

std::optional<DataPieces> gifFirstFrame(std::span<const std::uint8_t> data) {
    const auto layout = walkGif(data);
    if (!layout || layout->frame.empty()) return std::nullopt;
    static constexpr std::uint8_t kTrailer[] = {kGifTrailer};
    DataPieces pieces{layout->screen};
    if (!layout->control.empty()) pieces.push_back(layout->control);
    pieces.push_back(layout->frame);
    pieces.emplace_back(kTrailer);
    return pieces;
}

}  // namespace UIKit::ImageDecoding::detail
