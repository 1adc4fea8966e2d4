// The EXIF orientation: read from a JPEG's APP1 segment, and applied to a bitmap by gdk-pixbuf's
// turns and mirrors.
#include "ExifOrientation.h"

#include "image/GObjectRef.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <string>
#include <vector>

namespace UIKit::ImageDecoding::detail {

using image::GObjectRef;

std::optional<std::uint32_t> exifOrientation(const std::uint8_t* segment, std::size_t size) {
    constexpr std::uint8_t kIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
    // Six identifier bytes and the eight-byte TIFF header must be there, 14 in all, so the fixed
    // reads up to tiff[7] need no checks of their own.
    if (size < sizeof kIdentifier + 8 || std::memcmp(segment, kIdentifier, sizeof kIdentifier) != 0) {
        return std::nullopt;
    }
    // Offsets inside the data count from the byte-order mark, not from the start of the segment.
    const std::uint8_t* tiff = segment + sizeof kIdentifier;
    const std::size_t length = size - sizeof kIdentifier;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (!(tiff[0] == 'M' && tiff[1] == 'M')) {
        return std::nullopt;
    }
    // Callers keep `at` + 2 (or + 4) within `length`.
    const auto read16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    const auto read32 = [&](std::size_t at) -> std::uint32_t {
        // read16 returns an unsigned 32-bit value, so shifting the upper half by 16 cannot
        // overflow a signed int.
        return little ? read16(at) | read16(at + 2) << 16 : read16(at) << 16 | read16(at + 2);
    };
    if (read16(2) != 42) return std::nullopt;
    const std::size_t directory = read32(4);
    // length is at least 8 here, so the subtraction cannot wrap, and the two-byte entry count lies
    // inside the data.
    if (directory > length - 2) return std::nullopt;
    const std::size_t entries = read16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after the two-byte count: with the directory at 8, entry 1
        // starts at 22.
        const std::size_t entry = directory + 2 + i * 12;
        // Checked for each entry, since the count comes from the data and may claim more entries
        // than fit. length can be as small as 8, where length - 12 would wrap.
        if (length < 12 || entry > length - 12) return std::nullopt;
        if (read16(entry) != 0x0112) continue;
        // A SHORT sits in the first two bytes of the four-byte value field in either byte order.
        const std::uint32_t value = read16(entry + 8);
        if (read16(entry + 2) != 3 || value < 1 || value > 8) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

UIKit::UIImagePixels turnUpright(UIKit::UIImagePixels pixels, std::uint32_t orientation) {
    if (orientation < 2 || orientation > 8 || pixels.isEmpty()) return pixels;
    // The turns and mirrors move whole pixels: ARGB32 words pass as four-channel pixels.
    GObjectRef stored(gdk_pixbuf_new_from_data(reinterpret_cast<guint8*>(pixels.argb.data()), GDK_COLORSPACE_RGB, TRUE,
                                               8, pixels.width, pixels.height, pixels.width * 4, nullptr, nullptr));
    if (!stored.ptr) return {};
    const std::string value = std::to_string(orientation);
    // gdk_pixbuf_apply_embedded_orientation takes the orientation from this option, as text.
    gdk_pixbuf_set_option(static_cast<GdkPixbuf*>(stored.ptr), "orientation", value.c_str());
    GObjectRef upright(gdk_pixbuf_apply_embedded_orientation(static_cast<GdkPixbuf*>(stored.ptr)));
    if (!upright.ptr) return {};
    auto* turned = static_cast<GdkPixbuf*>(upright.ptr);
    // Orientations 5 to 8 swap the sides, so the size comes from the result: 40 × 30 under 6
    // becomes 30 × 40.
    const int width = gdk_pixbuf_get_width(turned), height = gdk_pixbuf_get_height(turned);
    const int rowstride = gdk_pixbuf_get_rowstride(turned);
    const guint8* rows = gdk_pixbuf_read_pixels(turned);
    UIKit::UIImagePixels out{
        .width = width, .height = height, .argb = std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    // Copied row by row because rowstride may exceed width * 4, while argb has no padding.
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.argb.data() + static_cast<std::size_t>(y) * width,
                    rows + static_cast<std::size_t>(y) * rowstride, static_cast<std::size_t>(width) * 4);
    }
    return out;
}

}  // namespace UIKit::ImageDecoding::detail
