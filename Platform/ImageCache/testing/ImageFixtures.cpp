/*
 * Builds encoded pictures in memory as byte vectors: ordinary files, and files with an unusual
 * layout, a cut-off end or a size they do not hold. Plain pictures go through gdk-pixbuf; libjpeg,
 * libpng and libwebp are driven directly where a fixture needs a coding mode or chunk of its own;
 * GIFs and the smallest headers are written byte by byte. `claimingSize`, `withSegment`,
 * `withLastScanRepeated` and `withScans` take a finished JPEG and return a changed one. Calls
 * share no changing state, and the noise starts from fixed seeds, so equal arguments give equal
 * pixels.
 */
#include "ImageCache/Testing/ImageFixtures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace ImageCache::Testing {
namespace {

// Returns an RGB picture whose pixels `paint(x, y, rgb)` sets, row by row from the top left.
template <typename Paint>
GdkPixbuf* paintedPixbuf(int width, int height, Paint&& paint) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf) throw std::runtime_error("cannot make a test picture");
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        // Rows start `stride` bytes apart, which can exceed `width * 3`: three pixels take 9
        // bytes, but the row may be padded to 12. The cast keeps the offset from overflowing an
        // int.
        guint8* p = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 3) paint(x, y, p);
    }
    return pixbuf;
}

// Red above, blue below. An odd height gives the extra row to the blue half: of 5 rows, 0 and 1
// are red, and a single row is blue.
GdkPixbuf* twoColourPixbuf(int width, int height) {
    return paintedPixbuf(width, height, [&](int, int y, guint8* p) {
        const bool top = y < height / 2;
        p[0] = top ? 255 : 0;
        p[1] = 0;
        p[2] = top ? 0 : 255;
    });
}

// Takes over the caller's reference to `pixbuf` and releases it on success and failure alike. A
// null `key` means no encoder option; gdk-pixbuf's option list ends at its first null, so one key
// and value pair goes before it.
std::vector<std::uint8_t> save(GdkPixbuf* pixbuf, const char* type, const char* key, const char* value) {
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const bool ok = key ? gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, key, value, nullptr)
                        : gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
    g_object_unref(pixbuf);
    if (error) g_error_free(error);
    if (!ok) throw std::runtime_error("cannot encode a test picture");
    std::vector<std::uint8_t> out(buffer, buffer + size);
    g_free(buffer);
    return out;
}

// An APP1 segment holding a TIFF header with one IFD entry: the orientation.
std::vector<std::uint8_t> exifOrientationSegment(std::uint32_t orientation,
                                                 ExifByteOrder order = ExifByteOrder::bigEndian) {
    const bool little = order == ExifByteOrder::littleEndian;
    std::vector<std::uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            // Lowest or highest byte first: 0x0112 in two bytes is 12 01 little-endian and 01 12
            // big-endian.
            const int shift = 8 * (little ? i : size - 1 - i);
            body.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
        }
    };
    body.push_back(little ? 'I' : 'M');
    body.push_back(little ? 'I' : 'M');
    put(42, 2);
    put(8, 4);  // the first IFD, right after the header
    put(1, 2);  // one entry: orientation, SHORT, count 1, the value in the first two bytes of four
    put(0x0112, 2);
    put(3, 2);
    put(1, 4);
    put(orientation, 2);
    put(0, 2);
    put(0, 4);  // no next IFD
    // A JPEG length counts its own two bytes but not the marker: the body is 32 bytes, so 34 is
    // written. It is big-endian whatever `order` says, which governs only the TIFF part.
    const std::size_t length = body.size() + 2;
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length & 0xFF)};
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

// Packs GIF LZW codes (least significant bit first) into sub-blocks.
struct BitWriter {
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int count = 0;
    // Places `code` above the bits still waiting, then moves out whole bytes. `code` must fit in
    // `width` bits, or its upper bits would mix with the next code. At most 7 bits wait between
    // calls, so a width of up to 25 fits the buffer. Putting 4, 0 and 5 in 3 bits each gives
    // 0x144: the byte 0x44 goes out and one bit waits.
    void put(unsigned code, int width) {
        buffer |= code << count;
        count += width;
        while (count >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    // Call it after the last code: the waiting bits go out as a final byte, padded with zeros at
    // the top. When no bits wait, no byte is added.
    void flush() {
        if (count > 0) bytes.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
        buffer = 0;
        count = 0;
    }
};

void appendLittle16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void appendWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Encodes a picture of one colour (`pixel`, one sample per component of `space`) with libjpeg, for
// what gdk-pixbuf's writer does not offer. A failure ends the test program.
std::vector<std::uint8_t> encodeJPEG(int width, int height, J_COLOR_SPACE space, const std::vector<JSAMPLE>& pixel,
                                     bool progressive, bool fullColourResolution = false, bool arithmetic = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = static_cast<int>(pixel.size());
    info.in_color_space = space;
    // The defaults depend on `in_color_space` and overwrite sampling, scans and arithmetic coding,
    // so they come after the former and before the settings below.
    jpeg_set_defaults(&info);
    if (space == JCS_CMYK) jpeg_set_colorspace(&info, JCS_CMYK);  // stored as CMYK, with the Adobe segment
    // In a YCbCr file the first component normally has factors of 2 × 2 against 1 × 1 for the
    // colour components, which halves the colour in each direction. Factor 1 stores all of them at
    // full size.
    if (fullColourResolution) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&info);
    info.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // `buffer` and `size` hold their final values only after this call, as libjpeg may replace the
    // buffer while it grows. The memory comes from malloc and is ours to free.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace

std::vector<std::uint8_t> makePNG(int width, int height) {
    return save(twoColourPixbuf(width, height), "png", nullptr, nullptr);
}

std::vector<std::uint8_t> makeJPEG(int width, int height, std::optional<std::uint32_t> orientation, int quality) {
    const std::string q = std::to_string(quality);
    auto jpeg = save(twoColourPixbuf(width, height), "jpeg", "quality", q.c_str());
    if (orientation) {
        const auto segment = exifOrientationSegment(*orientation);
        jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // right after the start marker
    }
    return jpeg;
}

std::vector<std::uint8_t> makeQuartersJPEG(int width, int height, std::uint32_t orientation, ExifByteOrder order) {
    // Four colours tell every rotation and mirroring apart: red and green above, blue and white
    // below. The middle column and row of an odd size go to the right and lower parts.
    GdkPixbuf* pixbuf = paintedPixbuf(width, height, [&](int x, int y, guint8* p) {
        const bool left = x < width / 2, top = y < height / 2;
        p[0] = top ? (left ? 255 : 0) : (left ? 0 : 255);
        p[1] = top ? (left ? 0 : 255) : (left ? 0 : 255);
        p[2] = top ? 0 : 255;
    });
    auto jpeg = save(pixbuf, "jpeg", "quality", "95");
    const auto segment = exifOrientationSegment(orientation, order);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

std::vector<std::uint8_t> makeCMYKJPEG(int width, int height, bool progressive) {
    // Inverted CMYK: 255 is no ink. Red is full magenta and yellow.
    const std::vector<JSAMPLE> pixel = {255, 0, 0, 255};
    return encodeJPEG(width, height, JCS_CMYK, pixel, progressive);
}

std::vector<std::uint8_t> makeGreyJPEG(int width, int height, bool progressive) {
    const std::vector<JSAMPLE> pixel = {200};
    return encodeJPEG(width, height, JCS_GRAYSCALE, pixel, progressive);
}

std::vector<std::uint8_t> makeArithmeticJPEG(int width, int height) {
    const std::vector<JSAMPLE> pixel = {200};
    return encodeJPEG(width, height, JCS_GRAYSCALE, pixel, false, false, true);
}

std::vector<std::uint8_t> claimingSize(std::vector<std::uint8_t> jpeg, int width, int height) {
    // Markers from the start: 0xFF, the marker, a two-byte length counting itself; the frame header
    // (SOF0 to SOF2) holds the precision, then the height and width, big-endian.
    for (std::size_t at = 2; at + 9 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const std::uint8_t marker = jpeg[at + 1];
        // Height comes before width. A claim of 4000 × 3000 writes 0x0B 0xB8 for the height, then
        // 0x0F 0xA0 for the width; each has 16 bits, so values above 65535 lose their upper bits.
        // The coded data stays as it was.
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height & 0xFF);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width & 0xFF);
            return jpeg;
        }
        // The length counts itself but not the marker, hence the 2: an APP0 segment of length 16
        // at offset 2 leads to offset 20.
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    throw std::runtime_error("no frame header in the test JPEG");
}

std::vector<std::uint8_t> makeProgressiveJPEG(int width, int height, bool fullColourResolution) {
    const std::vector<JSAMPLE> pixel = {0, 128, 255};
    return encodeJPEG(width, height, JCS_RGB, pixel, true, fullColourResolution);
}

std::vector<std::uint8_t> makePhotoJPEG(int width, int height, int quality) {
    std::uint32_t seed = 12345;
    GdkPixbuf* pixbuf = paintedPixbuf(width, height, [&](int x, int y, guint8* p) {
        seed = seed * 1664525u + 1013904223u;
        // The top 4 bits give 0 to 15, shifted to −8 to 7; the three channels of a pixel share the
        // value.
        const int noise = static_cast<int>(seed >> 28) - 8;
        const auto channel = [&](int base) { return static_cast<guint8>(std::clamp(base + noise, 0, 255)); };
        p[0] = channel(x * 255 / std::max(1, width - 1));
        p[1] = channel(y * 255 / std::max(1, height - 1));
        p[2] = channel(((x / 64 + y / 64) % 2) * 160 + 40);
    });
    const std::string q = std::to_string(quality);
    return save(pixbuf, "jpeg", "quality", q.c_str());
}

std::vector<std::uint8_t> makeAnimatedGIF(int width, int height, int frames) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    appendLittle16(out, width);
    appendLittle16(out, height);
    out.insert(out.end(), {0x81, 0, 0});  // 4-colour global table
    out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    const char loop[] = "NETSCAPE2.0";
    out.insert(out.end(), {0x21, 0xFF, 11});
    out.insert(out.end(), loop, loop + 11);
    out.insert(out.end(), {3, 1, 0, 0, 0});
    for (int frame = 0; frame < std::max(frames, 1); ++frame) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04, 10, 0, 0, 0});  // 0.1 s, keep previous
        out.push_back(0x2C);
        appendLittle16(out, 0);
        appendLittle16(out, 0);
        appendLittle16(out, width);
        appendLittle16(out, height);
        out.push_back(0);
        out.push_back(2);  // minimum code size: codes of 3 bits
        // A clear code before every second pixel keeps the dictionary small and the codes 3 bits wide.
        BitWriter bits;
        const unsigned colour = static_cast<unsigned>(frame % 4);
        const long pixels = static_cast<long>(width) * height;
        for (long i = 0; i < pixels; ++i) {
            // 4 is the clear code and 5 the end code for a minimum size of 2. Two pixels after a
            // clear add a single entry, number 6, below the 8 that would need codes of 4 bits.
            if (i % 2 == 0) bits.put(4, 3);
            bits.put(colour, 3);
        }
        bits.put(5, 3);
        bits.flush();
        // GIF image data comes in sub-blocks of at most 255 bytes, each after its length: 600
        // bytes go out as 255, 255 and 90. The zero after the loop ends the list.
        for (std::size_t offset = 0; offset < bits.bytes.size(); offset += 255) {
            const std::size_t n = std::min<std::size_t>(255, bits.bytes.size() - offset);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), bits.bytes.begin() + static_cast<long>(offset),
                       bits.bytes.begin() + static_cast<long>(offset + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

std::vector<std::uint8_t> makeLargePNG(int width, int height) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // One row serves the whole picture, so a large size costs a row and the compressed output, not
    // the pixels.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
    // libpng reports errors by jumping back here, so the write struct is freed at this point and
    // the error leaves as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write a test PNG");
    }
    png_set_write_fn(png, &out, appendWrite, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// Writes a PNG with libpng: the header, then whatever `body` writes. A failure ends the test program.
template <typename Body>
std::vector<std::uint8_t> writePNG(int width, int height, int bitDepth, int colourType, bool interlaced, Body body) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write a test PNG");
    }
    png_set_write_fn(png, &out, appendWrite, nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // `body` writes the rows and decides whether the file is finished: libpng adds the end chunk
    // only when `png_write_end` is called. It runs under the jump point above, so its libpng
    // errors end there too.
    body(png);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> makePNGStart(int width, int height, int bitDepth, int colourType, bool interlaced) {
    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    // Bytes in a packed row, rounded up: 10 pixels of one 1-bit channel are 10 bits, so 2 bytes.
    std::vector<std::uint8_t> row((static_cast<std::size_t>(width) * channels * bitDepth + 7) / 8, 0);
    return writePNG(width, height, bitDepth, colourType, interlaced, [&](png_structp png) {
        // Stored as it comes, the rows fill libpng's buffer and go out as image data at once; the
        // picture is never finished. An interlaced picture's first pass takes every eighth row: all
        // are handed over, the others skipped.
        png_set_compression_level(png, 0);
        // The comma drops the number of passes, as a single pass is written. `png_write_row` then
        // takes full rows and leaves out by itself those the pass does not use. A plain picture
        // stops after 64 rows.
        const int rows = interlaced ? (png_set_interlace_handling(png), height) : std::min(height, 64);
        for (int y = 0; y < rows; ++y) png_write_row(png, row.data());
    });
}

std::vector<std::uint8_t> makeInterlacedPNG(int width, int height) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rows[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = y < height / 2 ? 255 : 0;
            p[2] = y < height / 2 ? 0 : 255;
        }
    }
    return writePNG(width, height, 8, PNG_COLOR_TYPE_RGB, true, [&](png_structp png) {
        // Seven for Adam7. Each pass is handed every full row, and libpng picks the pixels that
        // belong to it.
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < height; ++y) png_write_row(png, &rows[static_cast<std::size_t>(y) * width * 3]);
        }
        png_write_end(png, nullptr);
    });
}

std::vector<std::uint8_t> makePNGWithPrivateChunk(std::size_t chunkBytes) {
    const std::vector<std::uint8_t> chunk(chunkBytes, 0x5A);
    return writePNG(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, [&](png_structp png) {
        // The case of the letters carries flags in PNG: the small first letter makes the chunk
        // ancillary, so a reader may skip it, and the small second one makes it private.
        static const png_byte name[] = {'p', 'r', 'I', 'v', 0};
        png_write_chunk(png, name, chunk.data(), chunk.size());
        png_byte red[] = {255, 0, 0, 255};
        png_write_row(png, red);
        png_write_end(png, nullptr);
    });
}

namespace {

void appendBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
}

// Appends a PNG chunk of `type` and `data` with its check; its length field says `length`.
void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data,
                 std::uint32_t length) {
    appendBig32(out, length);
    // The check covers the type and data but not the length, so it starts here and matches the
    // bytes even when `length` is not their real size.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong check = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    appendBig32(out, static_cast<std::uint32_t>(check));
}

std::vector<std::uint8_t> zlibCompressed(const std::vector<std::uint8_t>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
        throw std::runtime_error("cannot compress a test chunk");
    }
    out.resize(size);
    return out;
}

// An opaque red 1 × 1 PNG: its signature and header, `chunks` (whatever comes before the image
// data), then its image data and end.
std::vector<std::uint8_t> redPixelPNG(const std::vector<std::uint8_t>& chunks, bool ends = true) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(out, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}, 13);
    out.insert(out.end(), chunks.begin(), chunks.end());
    if (!ends) return out;
    // A filter byte of 0 (none) opens the row, then comes the pixel's RGBA.
    const auto pixels = zlibCompressed({0, 255, 0, 0, 255});
    appendChunk(out, "IDAT", pixels, static_cast<std::uint32_t>(pixels.size()));
    appendChunk(out, "IEND", {}, 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> makePNGDeclaringChunk(const char* type, std::uint32_t declaredLength) {
    std::vector<std::uint8_t> chunk;
    // Written by hand and not with `appendChunk`, as this chunk carries no check. Its real body is
    // 1032 bytes, 8 of keyword and 1024 of filler, whatever length is declared.
    appendBig32(chunk, declaredLength);
    chunk.insert(chunk.end(), type, type + 4);
    const char keyword[] = "Comment";
    chunk.insert(chunk.end(), keyword, keyword + sizeof keyword);  // with its terminating zero
    chunk.insert(chunk.end(), 1024, 'x');
    return redPixelPNG(chunk, false);
}

std::vector<std::uint8_t> makePNGWithAncillaryChunks(std::size_t chunkBytes) {
    std::vector<std::uint8_t> text(chunkBytes, 'x');
    const auto keyworded = [&](const char* keyword, std::initializer_list<std::uint8_t> after,
                               const std::vector<std::uint8_t>& body) {
        std::vector<std::uint8_t> data(keyword, keyword + std::char_traits<char>::length(keyword) + 1);
        data.insert(data.end(), after);
        data.insert(data.end(), body.begin(), body.end());
        return data;
    };
    std::vector<std::uint8_t> palette;  // a suggested palette of 8-bit entries: RGBA and frequency
    // Whole entries of 6 bytes: for 20 bytes there are 3, making 18. The red value wraps round
    // after 256 entries.
    for (std::size_t i = 0; palette.size() + 6 <= chunkBytes; ++i) {
        palette.insert(palette.end(), {static_cast<std::uint8_t>(i), 0, 0, 255, 0, 1});
    }
    std::vector<std::uint8_t> chunks;
    const auto add = [&](const char* type, const std::vector<std::uint8_t>& data) {
        appendChunk(chunks, type, data, static_cast<std::uint32_t>(data.size()));
    };
    add("tEXt", keyworded("Comment", {}, text));
    add("zTXt", keyworded("Description", {0}, zlibCompressed(text)));
    // Four zeros: not compressed, method 0, then an empty language tag and an empty translated
    // keyword, each just its terminator.
    add("iTXt", keyworded("XML:com.adobe.xmp", {0, 0, 0, 0}, text));
    add("iCCP", keyworded("profile", {0}, zlibCompressed(text)));
    add("sPLT", keyworded("palette", {8}, palette));
    return redPixelPNG(chunks);
}

std::vector<std::uint8_t> withSegment(std::vector<std::uint8_t> jpeg, std::uint8_t marker,
                                      const std::vector<std::uint8_t>& payload, int count) {
    // The length field has 16 bits and counts itself, so a payload may have up to 65533 bytes.
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> segment = {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length & 0xFF)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    // Gathered first, so the rest of the file moves once and not `count` times. A count of zero or
    // less returns the JPEG as it was.
    std::vector<std::uint8_t> segments;
    segments.reserve(segment.size() * static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) segments.insert(segments.end(), segment.begin(), segment.end());
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    return jpeg;
}

std::vector<std::uint8_t> withLastScanRepeated(std::vector<std::uint8_t> jpeg, int times) {
    // The last scan runs from its header (0xFF 0xDA; scan data never holds that pair) to the end
    // marker.
    std::size_t last = std::string::npos;
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) last = at;
    }
    if (last == std::string::npos || jpeg.size() < 2 || jpeg[jpeg.size() - 2] != 0xFF ||
        jpeg[jpeg.size() - 1] != 0xD9) {
        throw std::runtime_error("no scan and end marker in the test JPEG");
    }
    // Header and coded data without the end marker. With `times` 2 the scan appears three times;
    // tables defined before it stay in force for the copies. Zero or less gives back the same
    // bytes.
    const std::vector<std::uint8_t> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.end() - 2);
    out.reserve(out.size() + scan.size() * static_cast<std::size_t>(std::max(times, 0)) + 2);
    for (int i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

std::vector<std::uint8_t> withScans(const std::vector<std::uint8_t>& jpeg, const std::vector<JPEGScan>& scans) {
    jpeg_decompress_struct source{};
    jpeg_error_mgr sourceErrors{};
    source.err = jpeg_std_error(&sourceErrors);
    jpeg_create_decompress(&source);
    jpeg_mem_src(&source, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&source, TRUE);
    // Reads the quantised coefficients without decoding to pixels, so the rewrite loses nothing.
    // The arrays belong to `source`, and libjpeg writes them out in `jpeg_finish_compress`, so
    // `source` has to live until then.
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);
    jpeg_compress_struct written{};
    jpeg_error_mgr writtenErrors{};
    written.err = jpeg_std_error(&writtenErrors);
    jpeg_create_compress(&written);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&written, &buffer, &size);
    // Copies size, sampling and quantisation tables, and resets the scan list on the way, so the
    // script is set after it.
    jpeg_copy_critical_parameters(&source, &written);
    std::vector<jpeg_scan_info> script(scans.size());
    for (std::size_t i = 0; i < scans.size(); ++i) {
        script[i].comps_in_scan = static_cast<int>(scans[i].components.size());
        std::copy(scans[i].components.begin(), scans[i].components.end(), script[i].component_index);
        // `first` to `last` is a range of coefficients in zigzag order, 0 being the DC one. `high`
        // and `low` split their bits between scans: 0 and 1 leave out the lowest bit, and a later
        // scan with 1 and 0 adds it.
        script[i].Ss = scans[i].first;
        script[i].Se = scans[i].last;
        script[i].Ah = scans[i].high;
        script[i].Al = scans[i].low;
    }
    written.scan_info = script.data();
    written.num_scans = static_cast<int>(script.size());
    jpeg_write_coefficients(&written, coefficients);
    jpeg_finish_compress(&written);
    jpeg_destroy_compress(&written);
    jpeg_finish_decompress(&source);
    jpeg_destroy_decompress(&source);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<std::uint8_t> profileSegmentPayload(int parts) {
    // The name with its zero takes 12 bytes, the numbering 2 and the filler 16: 30 in all. `parts`
    // goes into one byte, so it should not exceed 255.
    const char identifier[] = "ICC_PROFILE";
    std::vector<std::uint8_t> payload(identifier, identifier + sizeof identifier);  // with its zero
    payload.push_back(1);                                                           // this is the first part
    payload.push_back(static_cast<std::uint8_t>(parts));                            // of so many
    payload.insert(payload.end(), 16, 0);
    return payload;
}

std::vector<std::uint8_t> makeLosslessWebPHeader(int width, int height) {
    // 22 counts what follows the size field: 4 for `WEBP`, 8 for the chunk's name and size, 10 for
    // its data. Those 10 are the signature, 4 bytes of packed size and 5 zeros.
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 22,  0,   0,  0, 'W', 'E',
                                     'B', 'P', 'V', 'P', '8', 'L', 10, 0, 0,   0};
    // The lossless signature, then 14 bits each of width − 1 and height − 1, no alpha, version 0.
    const std::uint32_t bits = static_cast<std::uint32_t>(width - 1) | static_cast<std::uint32_t>(height - 1) << 14;
    out.push_back(0x2F);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    out.insert(out.end(), 5, 0);
    return out;
}

std::vector<std::uint8_t> makeLosslessWebPAskingForCodes(int width, int height, int groups) {
    BitWriter bits;
    bits.put(0x2F, 8);  // the lossless signature
    bits.put(static_cast<unsigned>(width - 1), 14);
    bits.put(static_cast<unsigned>(height - 1), 14);
    bits.put(0, 4);   // no alpha, version 0
    bits.put(0, 1);   // no transform
    bits.put(1, 1);   // a colour cache,
    bits.put(11, 4);  // of the largest size
    bits.put(1, 1);   // a code map,
    bits.put(7, 3);   // of blocks of 512 pixels (at least one block)
    bits.put(0, 1);   // the map has no cache; each of its five codes has one symbol, so no pixel takes a bit
    // A map pixel names its block's code group as green plus red × 256. With one symbol per code,
    // every block names the last group: 300 groups give 299, so green 0x2B and red 1, and a reader
    // that takes the highest number plus one expects 300 groups of codes.
    const unsigned group = static_cast<unsigned>(groups - 1);
    for (const unsigned symbol : {group & 0xFF, group >> 8 & 0xFF, 0u, 0u, 0u}) {
        bits.put(1, 1);  // a simple code
        bits.put(0, 1);  // of one symbol
        bits.put(1, 1);  // written in 8 bits
        bits.put(symbol, 8);
    }
    bits.flush();
    std::vector<std::uint8_t> stream = bits.bytes;
    stream.insert(stream.end(), 4, 0);  // more data follows than the map needs: the codes are read
    if (stream.size() % 2 != 0) stream.push_back(0);
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    const auto put32 = [&](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    out.insert(out.end(), 4, 0);
    // Offset 16 holds the chunk's size. Offset 4 holds the size of all that follows it, so it is
    // filled in last, once the stream has been appended.
    put32(16, stream.size());
    out.insert(out.end(), stream.begin(), stream.end());
    put32(4, out.size() - 8);
    return out;
}

std::vector<std::uint8_t> makeLossyWebP(int width, int height, bool alpha) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Every fourth byte is alpha: 255 unless `alpha` is asked for. The generator steps for it
        // all the same, so the colours given to the encoder are equal with and without alpha.
        rgba[i] = (i % 4 == 3 && !alpha) ? 255 : static_cast<std::uint8_t>(state >> 16);
    }
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80, &encoded);
    if (size == 0) throw std::runtime_error("cannot encode a test WebP");
    std::vector<std::uint8_t> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

std::vector<std::uint8_t> makeGIFWithFrames(int width, int height, const std::vector<GIFFrame>& frames,
                                            const std::vector<std::uint8_t>& beforeFirstFrame) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    appendLittle16(out, width);
    appendLittle16(out, height);
    out.insert(out.end(), {0x80, 0, 0});  // 2-colour global table
    out.insert(out.end(), {255, 0, 0, 0, 0, 255});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const GIFFrame& frame = frames[i];
        // 3 brings back what was there before the frame, 1 leaves the frame in place; the value
        // sits above the two lowest bits of the flags byte, giving 0x0C or 0x04.
        const std::uint8_t disposal = frame.restoresWhatItCovers ? 3 : 1;
        out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(disposal << 2), 10, 0, 0, 0});
        // Goes between the first frame's control block and its picture, so `beforeFirstFrame` must
        // hold whole GIF blocks, such as extensions, for what follows to parse. Without frames it
        // is not written.
        if (i == 0) out.insert(out.end(), beforeFirstFrame.begin(), beforeFirstFrame.end());
        out.push_back(0x2C);
        appendLittle16(out, frame.x);
        appendLittle16(out, frame.y);
        appendLittle16(out, frame.width);
        appendLittle16(out, frame.height);
        out.push_back(0);
        out.push_back(2);                           // minimum code size: codes of 3 bits
        // Codes 4, 0 and 5 packed in 9 bits. One pixel is stored whatever the frame's size, so a
        // huge frame costs no more bytes than a small one.
        out.insert(out.end(), {2, 0x44, 0x01, 0});  // clear, colour 0, end
    }
    out.push_back(0x3B);
    return out;
}

std::vector<std::uint8_t> makeGIFOnScreen(int width, int height) {
    // Bytes 6 to 9 hold the screen size, low byte first, so 1000 becomes 0xE8 0x03; the frame
    // itself stays 1 × 1.
    auto gif = makeAnimatedGIF(1, 1, 1);
    gif[6] = static_cast<std::uint8_t>(width & 0xFF);
    gif[7] = static_cast<std::uint8_t>(width >> 8);
    gif[8] = static_cast<std::uint8_t>(height & 0xFF);
    gif[9] = static_cast<std::uint8_t>(height >> 8);
    return gif;
}

std::string makeSVG(double width, double height) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\">"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"#ff0000\"/></svg>",
                  width, height);
    return text;
}

// Breaks off inside the `rect` tag, so it is not well-formed XML.
std::string invalidSVG() { return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect"; }

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> makeWebP(int width, int height, int frames) {
    std::vector<std::uint8_t> stills[2];
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // Two stills, red and blue, are encoded once each and then shared by the frames: even frames
    // are red, odd ones blue.
    for (int still = 0; still < 2; ++still) {
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = still == 0 ? 255 : 0;
            rgba[i + 1] = 0;
            rgba[i + 2] = still == 0 ? 0 : 255;
            rgba[i + 3] = 255;
        }
        std::uint8_t* encoded = nullptr;
        const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
        if (size == 0) throw std::runtime_error("cannot encode a test WebP");
        stills[still].assign(encoded, encoded + size);
        WebPFree(encoded);
    }
    if (frames <= 1) return stills[0];
    WebPMux* mux = WebPMuxNew();
    for (int frame = 0; frame < frames; ++frame) {
        WebPMuxFrameInfo info{};
        info.bitstream = {stills[frame % 2].data(), stills[frame % 2].size()};
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_NO_BLEND;
        WebPMuxPushFrame(mux, &info, 1);
    }
    const WebPMuxAnimParams animation{0xFFFFFFFFu, 0};
    WebPMuxSetAnimationParams(mux, &animation);
    WebPData assembled;
    WebPDataInit(&assembled);
    // The assembled bytes belong to `assembled` and not to the mux, so the mux can go first. The
    // outcome is checked at the end, when both have been released.
    const bool ok = WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    if (!ok) throw std::runtime_error("cannot assemble a test WebP");
    return out;
}

}  // namespace ImageCache::Testing
