#include "PixbufLoading.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ImageCache::ImageIO::detail {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct GObjectRef {
    gpointer ptr = nullptr;
    explicit GObjectRef(gpointer p = nullptr) : ptr(p) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef() {
        if (ptr) g_object_unref(ptr);
    }
};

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
    bool ok = true;
    for (std::size_t offset = 0; ok && offset < data.size(); offset += kChunk) {
        GError* error = nullptr;
        ok = gdk_pixbuf_loader_write(loader, data.data() + offset, std::min(kChunk, data.size() - offset), &error);
        if (error) g_error_free(error);
    }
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

UIKit::UIImagePixels turnUpright(UIKit::UIImagePixels pixels, std::uint32_t orientation) {
    if (orientation < 2 || orientation > 8 || pixels.isEmpty()) return pixels;
    // The turns and mirrors move whole pixels: ARGB32 words pass as four-channel pixels.
    GObjectRef stored(gdk_pixbuf_new_from_data(reinterpret_cast<guint8*>(pixels.argb.data()), GDK_COLORSPACE_RGB, TRUE,
                                               8, pixels.width, pixels.height, pixels.width * 4, nullptr, nullptr));
    if (!stored.ptr) return {};
    const std::string value = std::to_string(orientation);
    gdk_pixbuf_set_option(static_cast<GdkPixbuf*>(stored.ptr), "orientation", value.c_str());
    GObjectRef upright(gdk_pixbuf_apply_embedded_orientation(static_cast<GdkPixbuf*>(stored.ptr)));
    if (!upright.ptr) return {};
    auto* turned = static_cast<GdkPixbuf*>(upright.ptr);
    const int width = gdk_pixbuf_get_width(turned), height = gdk_pixbuf_get_height(turned);
    const int rowstride = gdk_pixbuf_get_rowstride(turned);
    const guint8* rows = gdk_pixbuf_read_pixels(turned);
    UIKit::UIImagePixels out{
        .width = width, .height = height, .argb = std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.argb.data() + static_cast<std::size_t>(y) * width,
                    rows + static_cast<std::size_t>(y) * rowstride, static_cast<std::size_t>(width) * 4);
    }
    return out;
}

std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data,
                                                   std::optional<std::pair<int, int>> target, DecodeReport* report) {
    return load(data, LoadState{.target = target}, report);
}

std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data, const TargetChooser& choose,
                                                   DecodeReport* report) {
    return load(data, LoadState{.choose = &choose}, report);
}

}  // namespace ImageCache::ImageIO::detail
