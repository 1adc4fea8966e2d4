// Private helpers around libjpeg: reading a JPEG's header (its size, colours, scans and EXIF
// orientation) by our own walk over its markers, without a library, and reduced decoding straight
// into a bitmap.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "DecodeBudget.h"
#include "UIKit/ImageDecoding.h"

namespace UIKit::ImageDecoding::detail {

// The most scans a JPEG may have: libjpeg's own tools read a scan script of at most 100 scans, the
// most they write; writers measured write at most 18 (libjpeg's default script for four components;
// mozjpeg and jpegtran -optimize write 5 to 10), scripts for jpegtran -scans up to the 100.
inline constexpr int kMostJpegScans = 100;

// The work, in coefficients, one scan of `blocks` blocks over a band of `band` coefficients does:
// it visits the coefficients of its band in every block of its components, and costs about 16
// coefficients' worth a block besides (a scan of one coefficient still reads, or skips, every
// block).
std::int64_t jpegScanWork(std::int64_t blocks, int band);

// The most work a JPEG's scans may do in a decode holding at most `workingBytes` of coefficients:
// what the densest scans libjpeg's tools write do over as many blocks as those bytes hold. Each of
// at most 100 scans visits a block, and each of its 64 coefficients is read by at most 11 of them (a
// first scan dropping up to 10 low bits, then a refinement for each bit): 2,304 coefficients' worth
// a block, 28.8 passes over it. libjpeg's default scripts do at most 3.6 passes, a jpegtran script
// in bands of 4 coefficients refined once 8.4. A scan repeated, or a band refined past its bits,
// does more: over a 5000 x 5000 picture, seconds of work from a file of a few kilobytes. At the
// default budget (96 MiB of coefficients, 786,432 blocks) the bound is about the work of decoding a
// 7000 x 7000 grey picture in the densest scans, which libjpeg-turbo's djpeg does in 2.2 s.
std::int64_t jpegMostScanWork(std::int64_t workingBytes);

// What a JPEG's header and scans say, read by our own walk over its markers.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    bool otherColours = false;  // four components, stored as CMYK or YCCK
    // The picture's blocks of 64 coefficients, each component's rounded up to whole units of its
    // sampling, as libjpeg keeps them.
    std::int64_t blocks = 0;
    // The bytes of the whole picture's coefficients, which a decoder holds for a JPEG of several
    // scans (progressive) however far it reduces; 0 for a single-scan JPEG, decoded row by row.
    std::int64_t coefficientBytes = 0;
    int scans = 0;                             // every scan up to the end marker (or the end of the data)
    std::int64_t scanWork = 0;                 // what they do together, as `jpegScanWork` weighs it
    std::optional<std::uint32_t> orientation;  // from the EXIF segment, when there is one

    // Returns the most work its scans may do in a decode holding at most `workingBytes` of
    // coefficients: `jpegMostScanWork(workingBytes)`, or one pass over the picture where that is
    // more (a single scan reads each block once, as many as its source pixels allow).
    std::int64_t mostScanWork(std::int64_t workingBytes) const;
    // Returns whether the scans keep within what libjpeg's tools write, in a decode holding at most
    // `workingBytes` of coefficients: `kMostJpegScans` scans, doing at most `mostScanWork`.
    bool scansWithinBounds(std::int64_t workingBytes) const;
};

// Returns the header of a JPEG, read in one walk over its markers, in time linear in the data: its
// frame, the orientation from its first EXIF segment (the APP1 segment holding "Exif") and every
// scan's header. None when the data is no JPEG libjpeg decodes (no frame, a frame of another
// precision, coding or number of components), or when a segment before the first scan runs past the
// end of the data (libjpeg would allocate a kept segment's declared length before reading it).
// Scan data is skipped as libjpeg skips it, up to the next marker.
std::optional<JpegHeader> readJpegHeader(std::span<const std::uint8_t> data);

// Returns the size libjpeg decodes a `width` × `height` JPEG at to cover `target`: the smallest
// reduction by an eighth, a quarter or a half that still covers it, else the stored size.
std::pair<std::int64_t, std::int64_t> jpegReducedSize(std::int64_t width, std::int64_t height,
                                                      std::pair<int, int> target);

// Decodes the JPEG whose header is `header` (read from the same data) at `target` (stored
// orientation), through libjpeg alone: it reduces to the smallest eighth, quarter or half that
// covers the target, the result is scaled to it and turned upright by the EXIF orientation; CMYK
// and YCCK pictures are turned into RGB as photo editors store them (inverted). libjpeg reads the
// header once more, as it must to decode, and saves no segment; the decode fails where libjpeg reads
// the header otherwise, where its working memory beside the bitmap (the whole picture's
// coefficients for several scans) would pass `maximumWorkingBytes`, where the scans pass the
// bounds of `JpegHeader::scansWithinBounds` for those bytes as libjpeg counts them, and when
// `cancellation` is cancelled while it works. Records the decoder's bitmap in `report`.
bool reduceJpeg(std::span<const std::uint8_t> data, const JpegHeader& header, std::pair<int, int> target,
                std::int64_t maximumWorkingBytes, const Dispatch::CancellationToken* cancellation,
                UIKit::UIImagePixels& out, DecodeReport* report);

}  // namespace UIKit::ImageDecoding::detail
