// Row-streaming PNG reduction: libpng hands over one row at a time and each row is averaged into the
// target rows it falls on, so the full-size image never exists in memory.
#include "PngStream.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace ImageCache::ImageIO::detail {
namespace {

struct MemoryReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "truncated data");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

void ignoreWarning(png_structp, png_const_charp) {}

// Sums of premultiplied components for one target row.
struct RowAccumulator {
    std::vector<std::uint64_t> sums;  // red, green, blue, alpha per target column
    std::vector<std::uint32_t> counts;
};

// The parts of the decode that touch C++ objects, called from inside the setjmp frame through plain
// pointers only (nothing with a destructor lives in that frame).
struct StreamTarget {
    int width = 0;
    int height = 0;
    UIKit::UIImagePixels* out = nullptr;
    RowAccumulator* accumulator = nullptr;
    std::vector<std::uint8_t>* row = nullptr;
    std::vector<int>* columnOf = nullptr;
};

void flushRow(const StreamTarget& t, int targetRow) {
    auto& acc = *t.accumulator;
    for (int x = 0; x < t.width; ++x) {
        const std::uint32_t n = acc.counts[x];
        std::uint32_t value = 0;
        if (n > 0) {
            const auto avg = [&](int c) { return static_cast<std::uint32_t>((acc.sums[x * 4 + c] + n / 2) / n); };
            value = avg(3) << 24 | avg(0) << 16 | avg(1) << 8 | avg(2);
        }
        t.out->argb[static_cast<std::size_t>(targetRow) * t.width + x] = value;
    }
    std::fill(acc.sums.begin(), acc.sums.end(), 0);
    std::fill(acc.counts.begin(), acc.counts.end(), 0);
}

void addRow(const StreamTarget& t, int sourceWidth) {
    const std::uint8_t* p = t.row->data();
    auto& acc = *t.accumulator;
    const int* columnOf = t.columnOf->data();
    for (int x = 0; x < sourceWidth; ++x, p += 4) {
        const int tx = columnOf[x];
        const std::uint32_t a = p[3];
        std::uint64_t* s = &acc.sums[static_cast<std::size_t>(tx) * 4];
        s[0] += (p[0] * a + 127) / 255;
        s[1] += (p[1] * a + 127) / 255;
        s[2] += (p[2] * a + 127) / 255;
        s[3] += a;
        ++acc.counts[tx];
    }
}

// Returns 0 on success, 1 for interlaced files, 2 on failure. Uses setjmp: keep C++ objects out.
int runStream(MemoryReader* reader, const StreamTarget* target, std::size_t* rowBytesOut) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (!png) return 2;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 2;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 2;
    }
    png_set_read_fn(png, reader, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 1;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4 || width == 0 || height == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 2;
    }
    *rowBytesOut = static_cast<std::size_t>(width) * 4;
    target->row->resize(*rowBytesOut);
    target->columnOf->resize(width);
    for (png_uint_32 x = 0; x < width; ++x) {
        (*target->columnOf)[x] = static_cast<int>(static_cast<std::uint64_t>(x) * target->width / width);
    }
    int currentRow = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, target->row->data(), nullptr);
        const int ty = static_cast<int>(static_cast<std::uint64_t>(y) * target->height / height);
        if (ty != currentRow) {
            flushRow(*target, currentRow);
            currentRow = ty;
        }
        addRow(*target, static_cast<int>(width));
    }
    flushRow(*target, currentRow);
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

// Reads the header into `header`; false when the data is no PNG or damaged before its image data.
// Uses setjmp: keep C++ objects out.
bool runPngHeader(MemoryReader* reader, PngHeader* header) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, readFromMemory);
    // Chunks before the image data are read once each, a chunk of no known kind skipped by its length.
    png_read_info(png, info);
    header->width = static_cast<int>(png_get_image_width(png, info));
    header->height = static_cast<int>(png_get_image_height(png, info));
    header->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> data) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return std::nullopt;
    MemoryReader reader{data.data(), data.size(), 0};
    PngHeader header;
    if (!runPngHeader(&reader, &header) || header.width <= 0 || header.height <= 0) return std::nullopt;
    return header;
}

std::int64_t pngStreamWorkingBytes(std::int64_t width, std::int64_t targetWidth) {
    // The row handed over (4 bytes a pixel) and its column map (4), libpng's current and previous
    // rows (up to 8 bytes a pixel each, at 16 bits a channel); sums and counts of a target row (36).
    return width * (4 + 4 + 2 * 8) + targetWidth * 36;
}

PngStreamResult streamPng(std::span<const std::uint8_t> data, int width, int height, UIKit::UIImagePixels& out,
                          DecodeReport* report) {
    if (width <= 0 || height <= 0) return PngStreamResult::failed;
    MemoryReader reader{data.data(), data.size(), 0};
    UIKit::UIImagePixels result = UIKit::UIImagePixels::transparent(width, height);
    RowAccumulator accumulator;
    accumulator.sums.assign(static_cast<std::size_t>(width) * 4, 0);
    accumulator.counts.assign(static_cast<std::size_t>(width), 0);
    std::vector<std::uint8_t> row;
    std::vector<int> columnOf;
    const StreamTarget target{width, height, &result, &accumulator, &row, &columnOf};
    std::size_t rowBytes = 0;
    const int status = runStream(&reader, &target, &rowBytes);
    if (status == 1) return PngStreamResult::interlaced;
    if (status != 0) return PngStreamResult::failed;
    if (report) {
        const std::size_t outputBytes = result.argb.size() * 4;
        report->largestBufferBytes = std::max({report->largestBufferBytes, outputBytes, rowBytes});
    }
    out = std::move(result);
    return PngStreamResult::done;
}

}  // namespace ImageCache::ImageIO::detail
