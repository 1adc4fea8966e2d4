// Row-streaming PNG reduction: libpng hands over one row at a time and each row is averaged into the
// target rows it falls on, so the full-size image never exists in memory. Before libpng sees a PNG
// its chunks are walked against the bytes present, and libpng keeps only the chunks that make the
// pixels: nothing is allocated from a length the file does not hold.
#include "PngStream.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace UIKit::ImageDecoding::detail {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length, type and check around its data.
constexpr std::size_t kChunkFrame = 12;
// A chunk's length has 31 bits.
constexpr std::uint32_t kLargestChunkLength = 0x7FFFFFFF;
// The end chunk: no data, its type and check.
constexpr std::uint8_t kEndChunk[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// The largest chunk libpng may hold: a palette is 768 bytes, a transparency table 256.
constexpr png_alloc_size_t kLargestHeldChunk = 64 * 1024;

std::uint32_t readBig32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool isType(const std::uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

// Walks the chunks from the signature to the end chunk or the end of the data, and returns whether
// each one up to the first image data lies within the data (a chunk cut short after it ends the
// walk: the row stream then fails where the data ends). With `pieces`, appends to them the
// signature and the whole chunks that make the pixels: header, palette, transparency, image data.
bool walkChunks(std::span<const std::uint8_t> data, DataPieces* pieces) {
    if (data.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), data.begin())) {
        return false;
    }
    if (pieces) pieces->push_back(data.first(sizeof kSignature));
    bool imageData = false;
    for (std::size_t at = sizeof kSignature; data.size() - at >= kChunkFrame;) {
        const std::uint32_t length = readBig32(&data[at]);
        const std::uint8_t* type = &data[at + 4];
        imageData = imageData || isType(type, "IDAT");
        // Past the first image data the header has been read; before it, libpng would read this chunk.
        if (length > kLargestChunkLength || length > data.size() - at - kChunkFrame) return imageData;
        const std::span<const std::uint8_t> chunk = data.subspan(at, kChunkFrame + length);
        if (pieces && (isType(type, "IHDR") || isType(type, "PLTE") || isType(type, "tRNS") || isType(type, "IDAT"))) {
            appendPiece(*pieces, chunk);
        }
        if (isType(type, "IEND")) break;
        at += chunk.size();
    }
    return imageData;
}

// Keeps libpng to the chunks that make the pixels: every other chunk is skipped by its length
// without being read into memory (libpng would otherwise allocate a text or suggested-palette
// chunk's declared length first), none is cached, and none larger than a palette is held.
void readPixelChunksOnly(png_structp png) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(png, 1);
    png_set_chunk_malloc_max(png, kLargestHeldChunk);
}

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
    readPixelChunksOnly(png);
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
    // Chunks before the image data are read once each; those that do not make the pixels are skipped
    // by their length.
    readPixelChunksOnly(png);
    png_read_info(png, info);
    header->width = static_cast<int>(png_get_image_width(png, info));
    header->height = static_cast<int>(png_get_image_height(png, info));
    header->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool pngChunksFit(std::span<const std::uint8_t> data) { return walkChunks(data, nullptr); }

std::optional<DataPieces> pngPixelChunks(std::span<const std::uint8_t> data) {
    DataPieces pieces;
    if (!walkChunks(data, &pieces)) return std::nullopt;
    pieces.emplace_back(kEndChunk);
    return pieces;
}

std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> data) {
    if (!pngChunksFit(data)) return std::nullopt;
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
    if (width <= 0 || height <= 0 || !pngChunksFit(data)) return PngStreamResult::failed;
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

}  // namespace UIKit::ImageDecoding::detail
