// Private helpers around libjpeg: reading a JPEG's header (its size, colours, scans and EXIF
// orientation) without decoding, and reduced decoding straight into a bitmap.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "DecodeBudget.h"
#include "UIKit/ImageDecoding.h"

namespace UIKit::ImageDecoding::detail {

// What a JPEG's header says, read by libjpeg without decoding a pixel.
struct JpegHeader {
    int width = 0;
    int height = 0;
    bool otherColours = false;  // stored as CMYK or YCCK, which libjpeg does not turn into RGB
    // The bytes of the whole picture's coefficients, which a decoder holds for a JPEG of several
    // scans (progressive) however far it reduces; 0 for a single-scan JPEG, decoded row by row.
    std::int64_t coefficientBytes = 0;
    std::optional<std::uint32_t> orientation;  // from the EXIF segment, when there is one
    std::int64_t keptSegmentBytes = 0;         // the EXIF segments, which a decoder keeps while it decodes
};

// Returns whether the data is a JPEG whose segments, up to its first scan, each lie wholly within
// the data: a segment declaring more bytes than the file holds is refused before libjpeg reads it
// (libjpeg allocates a kept segment's declared length before reading it). Walked without a library,
// skipping what lies between segments as libjpeg does, in time linear in the data before the scan.
bool jpegSegmentsFit(std::span<const std::uint8_t> data);

// Returns the JPEG as gdk-pixbuf's loader is given it: its segments up to the first scan without
// colour profiles, comments and other programs' segments (the loader allocates a profile's declared
// number of parts × 64 KB from its first part), then the scans as they are; none when
// `jpegSegmentsFit` refuses the data.
std::optional<DataPieces> jpegDecoderSegments(std::span<const std::uint8_t> data);

// Returns the header of a JPEG; none when the data is no JPEG or its header is damaged or cut.
std::optional<JpegHeader> readJpegHeader(std::span<const std::uint8_t> data);

// Returns the size libjpeg decodes a `width` × `height` JPEG at to cover `target`: the smallest
// reduction by an eighth, a quarter or a half that still covers it, else the stored size.
std::pair<std::int64_t, std::int64_t> jpegReducedSize(std::int64_t width, std::int64_t height,
                                                      std::pair<int, int> target);

// Outcome of decoding a JPEG through libjpeg.
enum class JpegResult {
    done,          // `out` holds the upright bitmap
    otherColours,  // stored as CMYK or YCCK, which libjpeg does not turn into RGB: decode it another way
    failed,        // not a readable JPEG, or `choose` gave no size
};

// Decodes a JPEG at the size `choose` gives from its stored size (stored orientation): libjpeg
// reduces to the smallest eighth, quarter or half that covers that size, the result is scaled to
// it and turned upright by the EXIF orientation. libjpeg's working memory beside the bitmap (the
// whole picture's coefficients for a progressive JPEG) stays within `maximumWorkingBytes`, else the
// decode fails. Records the decoder's bitmap in `report`.
JpegResult reduceJpeg(std::span<const std::uint8_t> data, const TargetChooser& choose, std::int64_t maximumWorkingBytes,
                      UIKit::UIImagePixels& out, DecodeReport* report);

}  // namespace UIKit::ImageDecoding::detail
