// Reading a JPEG's header by our own walk over its markers, and reduced decoding straight through
// libjpeg: the decoder reduces in its inverse DCT and writes ARGB32 rows into the bitmap itself, so
// no loader buffers, converts or scales in between. What is left is one scale from the reduced size
// to the asked one and the turn by the EXIF orientation.
#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without including its header
#include <cstring>
#include <limits>

#include <jpeglib.h>

#include "JpegLoading.h"

#include "Dispatch/Cancellation.h"
#include "ExifOrientation.h"

namespace UIKit::ImageDecoding::detail {
namespace {

// libjpeg fills in the fourth byte (0xFF) and writes each pixel as the native-endian ARGB32 word.
constexpr J_COLOR_SPACE kArgb32 = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr JDIMENSION kRowsPerRead = 16;

// The markers the walk tells apart.
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kExifMarker = 0xE1;
constexpr std::uint8_t kTemporary = 0x01;

// What a block costs a scan beside the coefficients of its band, in coefficients: measured on
// libjpeg-turbo, a scan of one coefficient refined costs 30 ns a block and one of 63 about 92 ns.
constexpr std::int64_t kBlockCost = 16;
constexpr int kCoefficientsInBlock = 64;
// libjpeg's tools shift a coefficient by at most 10 bits in a first scan (for 8-bit samples), and
// then refine one bit a scan.
constexpr std::int64_t kMostReadsOfACoefficient = 11;
// libjpeg's largest side.
constexpr int kLargestSide = 65500;

bool isRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Whether the marker starts a frame (SOF0 to SOF15 but for the tables DHT, JPG and DAC).
bool isFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Moves `at` past the next marker as libjpeg finds one, and returns it: bytes up to a 0xFF are
// skipped (scan data, or what libjpeg skips with a warning), then fill bytes of 0xFF, and a 0xFF
// followed by a zero is a byte of scan data. None at the end of the data.
std::optional<std::uint8_t> nextMarker(std::span<const std::uint8_t> data, std::size_t& at) {
    while (at < data.size()) {
        const void* found = std::memchr(data.data() + at, 0xFF, data.size() - at);
        if (!found) break;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data.data()) + 1;
        while (at < data.size() && data[at] == 0xFF) ++at;
        if (at >= data.size()) break;
        const std::uint8_t marker = data[at++];
        if (marker != 0) return marker;
    }
    at = data.size();
    return std::nullopt;
}

// The segment after the marker at `at`: its payload, when its length lies within the data.
std::optional<std::span<const std::uint8_t>> segmentAt(std::span<const std::uint8_t> data, std::size_t at) {
    if (data.size() - at < 2) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
    if (length < 2 || length > data.size() - at) return std::nullopt;
    return data.subspan(at + 2, length - 2);
}

std::int64_t divideRoundingUp(std::int64_t n, std::int64_t d) { return (n + d - 1) / d; }

struct JpegComponent {
    int id = 0;
    int horizontal = 1;  // sampling factors
    int vertical = 1;
    std::int64_t widthInBlocks = 0;
    std::int64_t heightInBlocks = 0;
};

// The frame as libjpeg reads it: its components and how many blocks a scan of them reads.
struct JpegFrame {
    std::array<JpegComponent, 4> components{};
    int count = 0;
    bool progressive = false;
    std::int64_t unitsPerRow = 0;  // interleaved scans read whole units of every component's sampling
    std::int64_t unitRows = 0;

    const JpegComponent* component(int id) const {
        for (int i = 0; i < count; ++i) {
            if (components[static_cast<std::size_t>(i)].id == id) return &components[static_cast<std::size_t>(i)];
        }
        return nullptr;
    }
};

// Reads the frame header of `marker` into `header` and `frame`; false for one libjpeg refuses or we
// do not decode: another precision than 8 bits, lossless or hierarchical coding, a number of
// components other than 1, 3 or 4.
bool readFrame(std::uint8_t marker, std::span<const std::uint8_t> payload, JpegHeader& header, JpegFrame& frame) {
    // Baseline, extended and progressive, Huffman or arithmetic coded.
    if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2 && marker != 0xC9 && marker != 0xCA) return false;
    if (payload.size() < 6 || payload[0] != 8) return false;
    const int height = payload[1] << 8 | payload[2], width = payload[3] << 8 | payload[4];
    const int count = payload[5];
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return false;
    if ((count != 1 && count != 3 && count != 4) || payload.size() != 6 + 3 * static_cast<std::size_t>(count)) {
        return false;
    }
    int mostHorizontal = 1, mostVertical = 1;
    for (int i = 0; i < count; ++i) {
        JpegComponent& c = frame.components[static_cast<std::size_t>(i)];
        const std::uint8_t* entry = payload.data() + 6 + 3 * i;
        c.id = entry[0];
        c.horizontal = entry[1] >> 4;
        c.vertical = entry[1] & 0x0F;
        if (c.horizontal < 1 || c.horizontal > 4 || c.vertical < 1 || c.vertical > 4) return false;
        mostHorizontal = std::max(mostHorizontal, c.horizontal);
        mostVertical = std::max(mostVertical, c.vertical);
    }
    frame.count = count;
    frame.progressive = marker == 0xC2 || marker == 0xCA;
    frame.unitsPerRow = divideRoundingUp(width, mostHorizontal * 8);
    frame.unitRows = divideRoundingUp(height, mostVertical * 8);
    header.width = width;
    header.height = height;
    header.components = count;
    header.otherColours = count == 4;
    for (int i = 0; i < count; ++i) {
        JpegComponent& c = frame.components[static_cast<std::size_t>(i)];
        c.widthInBlocks = divideRoundingUp(std::int64_t{width} * c.horizontal, mostHorizontal * 8);
        c.heightInBlocks = divideRoundingUp(std::int64_t{height} * c.vertical, mostVertical * 8);
        header.blocks += divideRoundingUp(c.widthInBlocks, c.horizontal) * c.horizontal *
                         divideRoundingUp(c.heightInBlocks, c.vertical) * c.vertical;
    }
    return true;
}

// The coefficients of a scan's band, as libjpeg reads them: a sequential scan reads the whole
// block; a progressive band that libjpeg refuses is weighed whole.
int bandOf(bool progressive, int first, int last) {
    if (!progressive || first > last || last >= kCoefficientsInBlock) return kCoefficientsInBlock;
    return last - first + 1;
}

// Reads a scan's header and adds its work to `header`; false for one libjpeg refuses.
bool readScan(std::span<const std::uint8_t> payload, const JpegFrame& frame, JpegHeader& header,
              int* componentsInScan = nullptr) {
    if (payload.empty()) return false;
    const int count = payload[0];
    if (count < 1 || count > 4 || payload.size() != 4 + 2 * static_cast<std::size_t>(count)) return false;
    std::int64_t blocks = 0;
    for (int i = 0; i < count; ++i) {
        const JpegComponent* c = frame.component(payload[1 + 2 * i]);
        if (!c) return false;
        // A scan of one component reads its own blocks; an interleaved scan whole sampling units.
        blocks += count == 1 ? c->widthInBlocks * c->heightInBlocks
                             : frame.unitsPerRow * frame.unitRows * c->horizontal * c->vertical;
    }
    const int first = payload[1 + 2 * count], last = payload[2 + 2 * count];
    ++header.scans;
    header.scanWork += jpegScanWork(blocks, bandOf(frame.progressive, first, last));
    if (componentsInScan) *componentsInScan = count;
    return true;
}

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void failJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// Warnings about damaged or cut data are not fatal (the rest of the picture stays grey): keep them
// off stderr.
void ignoreMessage(j_common_ptr) {}

// Watches a decode as libjpeg runs it, before each scan's data and each group of rows: it stops the
// decode (through the error handler's jump) when the load is cancelled, and when the scans pass the
// bounds the header walk applied, counted as libjpeg itself reads them.
struct Watch {
    jpeg_progress_mgr base;
    const Dispatch::CancellationToken* cancellation = nullptr;
    std::int64_t mostWork = 0;
    int scan = 0;
    std::int64_t work = 0;
};

void watchDecode(j_common_ptr common) {
    auto* watch = reinterpret_cast<Watch*>(common->progress);
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (watch->cancellation && watch->cancellation->isCancelled()) failJpeg(common);
    if (info->input_scan_number == watch->scan) return;
    watch->scan = info->input_scan_number;
    const std::int64_t blocks =
        static_cast<std::int64_t>(info->MCUs_per_row) * info->MCU_rows_in_scan * info->blocks_in_MCU;
    watch->work += jpegScanWork(blocks, bandOf(info->progressive_mode, info->Ss, info->Se));
    if (watch->scan > kMostJpegScans || watch->work > watch->mostWork) failJpeg(common);
}

// Turns libjpeg's CMYK rows (four bytes a pixel, inverted as photo editors store them) into opaque
// ARGB32 words in place.
void convertInvertedCmyk(UIKit::UIImagePixels& pixels) {
    for (std::uint32_t& word : pixels.argb) {
        std::uint8_t cmyk[4];
        std::memcpy(cmyk, &word, sizeof cmyk);
        const std::uint32_t k = cmyk[3];
        word = 0xFF000000u | (k * cmyk[0] / 255) << 16 | (k * cmyk[1] / 255) << 8 | k * cmyk[2] / 255;
    }
}

// What the decode reads and fills, handed to the setjmp frame through plain pointers only (nothing
// with a destructor lives in that frame).
struct Job {
    std::span<const std::uint8_t> data;
    const JpegHeader* header = nullptr;
    std::pair<int, int> target;
    long maximumWorkingBytes = 0;
    Watch* watch = nullptr;
    UIKit::UIImagePixels* reduced = nullptr;
};

bool decodeAfterCreate(const Job* job, jpeg_decompress_struct& info);

// Uses setjmp: keep C++ objects with destructors out of this frame.
bool runDecode(const Job* job) {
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
    try {
        return decodeAfterCreate(job, info);
    } catch (...) {
        // The bitmap's allocation threw: the decoder's memory goes with it.
        jpeg_destroy_decompress(&info);
        throw;
    }
}

// Returns whether libjpeg read the header as the walk did: the same size, components and blocks.
bool readsAsWalked(jpeg_decompress_struct& info, const JpegHeader& header) {
    if (static_cast<int>(info.image_width) != header.width || static_cast<int>(info.image_height) != header.height ||
        info.num_components != header.components) {
        return false;
    }
    std::int64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& c = info.comp_info[i];
        blocks += divideRoundingUp(c.width_in_blocks, c.h_samp_factor) * c.h_samp_factor *
                  divideRoundingUp(c.height_in_blocks, c.v_samp_factor) * c.v_samp_factor;
    }
    const bool multipleScans = jpeg_has_multiple_scans(&info);
    return blocks == header.blocks && multipleScans == (header.coefficientBytes > 0);
}

// The decode proper, once `info` is created. libjpeg's errors jump over this frame back to
// runDecode's setjmp: nothing with a destructor lives here either.
bool decodeAfterCreate(const Job* job, jpeg_decompress_struct& info) {
    // A multi-scan (progressive) JPEG keeps every coefficient of the whole picture, however far it
    // is reduced: past this cap libjpeg would need a backing store, which it has not, and stops
    // with an error instead of allocating.
    info.mem->max_memory_to_use = job->maximumWorkingBytes;
    jpeg_mem_src(&info, job->data.data(), static_cast<unsigned long>(job->data.size()));
    // No segment is saved: the orientation came from the walk's EXIF segment.
    jpeg_read_header(&info, TRUE);
    const JpegHeader& header = *job->header;
    if (!readsAsWalked(info, header)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    job->watch->mostWork = header.mostScanWork(job->maximumWorkingBytes);
    info.progress = &job->watch->base;
    // The smallest reduction (an eighth, a quarter, a half, none) that still covers the target.
    info.scale_num = 1;
    for (unsigned denominator = 8; denominator >= 1; denominator /= 2) {
        info.scale_denom = denominator;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= static_cast<JDIMENSION>(job->target.first) &&
            info.output_height >= static_cast<JDIMENSION>(job->target.second)) {
            break;
        }
    }
    info.out_color_space = header.otherColours ? JCS_CMYK : kArgb32;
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
    return true;
}

}  // namespace

std::int64_t jpegScanWork(std::int64_t blocks, int band) { return blocks * (band + kBlockCost); }

std::int64_t jpegMostScanWork(std::int64_t workingBytes) {
    constexpr std::int64_t kBlockBytes = kCoefficientsInBlock * static_cast<std::int64_t>(sizeof(JCOEF));
    constexpr std::int64_t kMostBlockWork =
        kMostJpegScans * kBlockCost + kMostReadsOfACoefficient * kCoefficientsInBlock;
    const std::int64_t blocks = std::max<std::int64_t>(workingBytes, 0) / kBlockBytes;
    return blocks > std::numeric_limits<std::int64_t>::max() / kMostBlockWork ? std::numeric_limits<std::int64_t>::max()
                                                                              : blocks * kMostBlockWork;
}

std::int64_t JpegHeader::mostScanWork(std::int64_t workingBytes) const {
    return std::max(jpegMostScanWork(workingBytes), jpegScanWork(blocks, kCoefficientsInBlock));
}

bool JpegHeader::scansWithinBounds(std::int64_t workingBytes) const {
    return scans <= kMostJpegScans && scanWork <= mostScanWork(workingBytes);
}

std::optional<JpegHeader> readJpegHeader(std::span<const std::uint8_t> data) {
    if (data.size() < 3 || data[0] != 0xFF || data[1] != kStartOfImage || data[2] != 0xFF) return std::nullopt;
    JpegHeader header;
    JpegFrame frame;
    bool sawExif = false;
    std::size_t at = 2;
    // The segments up to the first scan, each within the data.
    while (true) {
        const auto marker = nextMarker(data, at);
        if (!marker) return std::nullopt;
        if (*marker == kTemporary || isRestart(*marker)) continue;  // no segment
        if (*marker == kStartOfImage || *marker == kEndOfImage) return std::nullopt;
        const auto payload = segmentAt(data, at);
        if (!payload) return std::nullopt;
        at += payload->size() + 2;
        if (isFrame(*marker)) {
            // libjpeg refuses a second frame.
            if (frame.count > 0 || !readFrame(*marker, *payload, header, frame)) return std::nullopt;
        } else if (*marker == kExifMarker && !sawExif && payload->size() >= 6 &&
                   std::memcmp(payload->data(), "Exif\0\0", 6) == 0) {
            sawExif = true;
            header.orientation = exifOrientation(payload->data(), payload->size());
        } else if (*marker == kStartOfScan) {
            int componentsInScan = 0;
            if (frame.count == 0 || !readScan(*payload, frame, header, &componentsInScan)) return std::nullopt;
            // Several scans, or one component a scan: the decoder keeps every coefficient.
            if (frame.progressive || componentsInScan < frame.count) {
                header.coefficientBytes =
                    header.blocks * kCoefficientsInBlock * static_cast<std::int64_t>(sizeof(JCOEF));
            }
            break;
        }
    }
    // The scans that follow, each at the next marker after the data before it, as libjpeg reads them
    // up to the end marker; a segment between them is skipped by its length. Where libjpeg would stop
    // with an error the walk stops too.
    while (const auto marker = nextMarker(data, at)) {
        if (*marker == kTemporary || isRestart(*marker)) continue;
        if (*marker == kEndOfImage || *marker == kStartOfImage || isFrame(*marker)) break;
        const auto payload = segmentAt(data, at);
        if (!payload) break;
        at += payload->size() + 2;
        if (*marker == kStartOfScan && !readScan(*payload, frame, header)) break;
    }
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

bool reduceJpeg(std::span<const std::uint8_t> data, const JpegHeader& header, std::pair<int, int> target,
                std::int64_t maximumWorkingBytes, const Dispatch::CancellationToken* cancellation,
                UIKit::UIImagePixels& out, DecodeReport* report) {
    if (maximumWorkingBytes <= 0 || target.first <= 0 || target.second <= 0 ||
        !header.scansWithinBounds(maximumWorkingBytes)) {
        return false;
    }
    UIKit::UIImagePixels reduced;
    Watch watch{};
    watch.base.progress_monitor = watchDecode;
    watch.cancellation = cancellation;
    const long workingBytes =
        static_cast<long>(std::min<std::int64_t>(maximumWorkingBytes, std::numeric_limits<long>::max()));
    const Job job{data, &header, target, workingBytes, &watch, &reduced};
    if (!runDecode(&job)) return false;
    if (header.otherColours) convertInvertedCmyk(reduced);
    const std::size_t reducedBytes = reduced.argb.size() * 4;
    UIKit::UIImagePixels pixels = reduced.width == target.first && reduced.height == target.second
                                      ? std::move(reduced)
                                      : UIKit::UIImage(std::move(reduced), 1).rasterized(target.first, target.second);
    if (pixels.isEmpty()) return false;
    if (header.orientation) pixels = turnUpright(std::move(pixels), *header.orientation);
    if (pixels.isEmpty()) return false;
    if (report) {
        report->largestBufferBytes = std::max({report->largestBufferBytes, reducedBytes, pixels.argb.size() * 4});
    }
    out = std::move(pixels);
    return true;
}

}  // namespace UIKit::ImageDecoding::detail
