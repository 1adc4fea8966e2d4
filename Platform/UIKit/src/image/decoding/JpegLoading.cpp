// Reduced JPEG decoding straight through libjpeg: the decoder reduces in its inverse DCT and writes
// ARGB32 rows into the bitmap itself, so no loader buffers, converts or scales in between. What is
// left is one scale from the reduced size to the asked one and the turn by the EXIF orientation.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without including its header
#include <cstring>
#include <limits>

#include <jpeglib.h>

#include "JpegLoading.h"

#include "ExifOrientation.h"

namespace UIKit::ImageDecoding::detail {
namespace {

// libjpeg fills in the fourth byte (0xFF) and writes each pixel as the native-endian ARGB32 word.
constexpr J_COLOR_SPACE kArgb32 = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr JDIMENSION kRowsPerRead = 16;

// The markers a walk over the segments tells apart.
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kComment = 0xFE;

// Whether gdk-pixbuf's loader is given a segment: not a colour profile (APP2), nor another
// program's segment (APP3 to APP13, APP15), nor a comment. JFIF (APP0), EXIF (APP1, the
// orientation) and Adobe (APP14, how CMYK is stored) stay, as do the tables and the frame.
bool givenToTheLoader(std::uint8_t marker) {
    return !(marker >= JPEG_APP0 + 2 && marker <= JPEG_APP0 + 15 && marker != JPEG_APP0 + 14) && marker != kComment;
}

// Walks the segments from the start marker to the first scan's header, and returns whether each one
// lies within the data (a marker without a length, as restart markers are, has no segment). With
// `pieces`, appends the start marker, the segments the loader is given, and the data from the first
// scan's header on.
bool walkSegments(std::span<const std::uint8_t> data, DataPieces* pieces) {
    if (data.size() < 2 || data[0] != 0xFF || data[1] != kStartOfImage) return false;
    if (pieces) pieces->push_back(data.first(2));
    std::size_t at = 2;
    while (true) {
        // libjpeg skips what is not a marker (with a warning): bytes up to a 0xFF, fill bytes of
        // 0xFF, and a zero after one.
        while (at < data.size() && data[at] != 0xFF) ++at;
        while (at < data.size() && data[at] == 0xFF) ++at;
        if (at >= data.size()) return false;
        const std::uint8_t marker = data[at++];
        if (marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
        if (marker == kStartOfImage || marker == kEndOfImage) return false;                 // no picture
        if (data.size() - at < 2) return false;
        const std::size_t length = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
        if (length < 2 || length > data.size() - at) return false;
        if (pieces && marker == kStartOfScan) {
            pieces->push_back(data.subspan(at - 2));
            return true;
        }
        if (pieces && givenToTheLoader(marker)) {
            // The marker and its segment, without the fill bytes before it.
            appendPiece(*pieces, data.subspan(at - 2, length + 2));
        }
        at += length;
        if (marker == kStartOfScan) return true;
    }
}

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void failJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// Warnings about damaged or cut data are not fatal (the rest of the picture stays grey): keep them
// off stderr.
void ignoreMessage(j_common_ptr) {}

enum class Outcome { decoded, otherColours, failed };

// What the decode reads and fills, handed to the setjmp frame through plain pointers only (nothing
// with a destructor lives in that frame).
struct Job {
    std::span<const std::uint8_t> data;
    const TargetChooser* choose = nullptr;
    UIKit::UIImagePixels* reduced = nullptr;
    std::pair<int, int>* target = nullptr;
    std::optional<std::uint32_t>* orientation = nullptr;
    long maximumWorkingBytes = 0;
};

Outcome decodeAfterCreate(const Job* job, jpeg_decompress_struct& info);

// Uses setjmp: keep C++ objects with destructors out of this frame.
Outcome runDecode(const Job* job) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failJpeg;
    errors.base.output_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return Outcome::failed;
    }
    jpeg_create_decompress(&info);
    try {
        return decodeAfterCreate(job, info);
    } catch (...) {
        // The chooser or the bitmap's allocation threw: the decoder's memory goes with it.
        jpeg_destroy_decompress(&info);
        throw;
    }
}

// The decode proper, once `info` is created. libjpeg's errors jump over this frame back to
// runDecode's setjmp: nothing with a destructor lives here either.
Outcome decodeAfterCreate(const Job* job, jpeg_decompress_struct& info) {
    // A multi-scan (progressive) JPEG keeps every coefficient of the whole picture, however far it
    // is reduced: past this cap libjpeg would need a backing store, which it has not, and stops
    // with an error instead of allocating.
    info.mem->max_memory_to_use = job->maximumWorkingBytes;
    jpeg_mem_src(&info, job->data.data(), static_cast<unsigned long>(job->data.size()));
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return Outcome::otherColours;
    }
    const auto target = (*job->choose)(static_cast<int>(info.image_width), static_cast<int>(info.image_height), "jpeg");
    if (!target || target->first <= 0 || target->second <= 0) {
        jpeg_destroy_decompress(&info);
        return Outcome::failed;
    }
    *job->target = *target;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker && !*job->orientation; marker = marker->next) {
        if (marker->marker == kExifMarker) *job->orientation = exifOrientation(marker->data, marker->data_length);
    }
    // The smallest reduction (an eighth, a quarter, a half, none) that still covers the target.
    info.scale_num = 1;
    for (unsigned denominator = 8; denominator >= 1; denominator /= 2) {
        info.scale_denom = denominator;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= static_cast<JDIMENSION>(target->first) &&
            info.output_height >= static_cast<JDIMENSION>(target->second)) {
            break;
        }
    }
    info.out_color_space = kArgb32;
    jpeg_start_decompress(&info);
    UIKit::UIImagePixels& reduced = *job->reduced;
    reduced.width = static_cast<int>(info.output_width);
    reduced.height = static_cast<int>(info.output_height);
    reduced.argb.resize(static_cast<std::size_t>(info.output_width) * info.output_height);
    JSAMPROW rows[kRowsPerRead];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min(kRowsPerRead, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] =
                reinterpret_cast<JSAMPROW>(reduced.argb.data() + static_cast<std::size_t>(first + i) * reduced.width);
        }
        jpeg_read_scanlines(&info, rows, count);
    }
    // The trailer after the last row is not needed.
    jpeg_destroy_decompress(&info);
    return Outcome::decoded;
}

// Fills `header` from libjpeg's reading of the header. Nothing with a destructor lives here.
void describeJpeg(jpeg_decompress_struct& info, JpegHeader* header) {
    header->width = static_cast<int>(info.image_width);
    header->height = static_cast<int>(info.image_height);
    header->otherColours = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (jpeg_has_multiple_scans(&info)) {
        // libjpeg keeps a block of 64 two-byte coefficients for every block of every component,
        // each component's blocks rounded up to whole units of its sampling.
        std::int64_t blocks = 0;
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& c = info.comp_info[i];
            const auto roundUp = [](std::int64_t n, std::int64_t unit) {
                return unit <= 0 ? n : (n + unit - 1) / unit * unit;
            };
            blocks += roundUp(c.width_in_blocks, c.h_samp_factor) * roundUp(c.height_in_blocks, c.v_samp_factor);
        }
        header->coefficientBytes = blocks * DCTSIZE2 * static_cast<std::int64_t>(sizeof(JCOEF));
    }
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        header->keptSegmentBytes += marker->data_length;
        if (marker->marker == kExifMarker && !header->orientation) {
            header->orientation = exifOrientation(marker->data, marker->data_length);
        }
    }
}

// Reads the header into `header`; false when it is no JPEG or damaged. Uses setjmp: keep C++
// objects with destructors out of this frame.
bool runJpegHeader(std::span<const std::uint8_t> data, JpegHeader* header) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failJpeg;
    errors.base.output_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    // Reads the markers up to the first scan: the size, the components and the EXIF segment. No
    // pixel is decoded and nothing the size of the picture is allocated.
    jpeg_read_header(&info, TRUE);
    describeJpeg(info, header);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool jpegSegmentsFit(std::span<const std::uint8_t> data) { return walkSegments(data, nullptr); }

std::optional<DataPieces> jpegDecoderSegments(std::span<const std::uint8_t> data) {
    DataPieces pieces;
    if (!walkSegments(data, &pieces)) return std::nullopt;
    return pieces;
}

std::optional<JpegHeader> readJpegHeader(std::span<const std::uint8_t> data) {
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF || !jpegSegmentsFit(data)) {
        return std::nullopt;
    }
    JpegHeader header;
    if (!runJpegHeader(data, &header) || header.width <= 0 || header.height <= 0) return std::nullopt;
    return header;
}

std::pair<std::int64_t, std::int64_t> jpegReducedSize(std::int64_t width, std::int64_t height,
                                                      std::pair<int, int> target) {
    for (std::int64_t denominator = 8; denominator > 1; denominator /= 2) {
        const std::int64_t w = (width + denominator - 1) / denominator, h = (height + denominator - 1) / denominator;
        if (w >= target.first && h >= target.second) return {w, h};
    }
    return {width, height};
}

JpegResult reduceJpeg(std::span<const std::uint8_t> data, const TargetChooser& choose, std::int64_t maximumWorkingBytes,
                      UIKit::UIImagePixels& out, DecodeReport* report) {
    if (maximumWorkingBytes <= 0 || !jpegSegmentsFit(data)) return JpegResult::failed;
    UIKit::UIImagePixels reduced;
    std::pair<int, int> target;
    std::optional<std::uint32_t> orientation;
    const long workingBytes =
        static_cast<long>(std::min<std::int64_t>(maximumWorkingBytes, std::numeric_limits<long>::max()));
    const Job job{data, &choose, &reduced, &target, &orientation, workingBytes};
    switch (runDecode(&job)) {
        case Outcome::decoded:
            break;
        case Outcome::otherColours:
            return JpegResult::otherColours;
        case Outcome::failed:
            return JpegResult::failed;
    }
    const std::size_t reducedBytes = reduced.argb.size() * 4;
    UIKit::UIImagePixels pixels = reduced.width == target.first && reduced.height == target.second
                                      ? std::move(reduced)
                                      : UIKit::UIImage(std::move(reduced), 1).rasterized(target.first, target.second);
    if (pixels.isEmpty()) return JpegResult::failed;
    if (orientation) pixels = turnUpright(std::move(pixels), *orientation);
    if (pixels.isEmpty()) return JpegResult::failed;
    if (report) {
        report->largestBufferBytes = std::max({report->largestBufferBytes, reducedBytes, pixels.argb.size() * 4});
    }
    out = std::move(pixels);
    return JpegResult::done;
}

}  // namespace UIKit::ImageDecoding::detail
