// Images made in code for tests and benchmarks: PNG and JPEG pictures whose top half is red and
// bottom half blue (so a turn shows), a JPEG carrying an EXIF orientation, a JPEG of four coloured
// quarters (so every turn and mirror shows), CMYK, greyscale and progressive JPEGs, an animated
// GIF, a very large PNG written row by row (never held whole), and SVG documents.
//   auto jpeg = ImageCache::Testing::makeJPEG(40, 30, 6);   // stored 40 × 30, shown 30 × 40
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ImageCache::Testing {

// Returns an opaque PNG, top half red and bottom half blue.
std::vector<std::uint8_t> makePNG(int width, int height);
// Returns a JPEG of the same picture, with an EXIF orientation segment when `orientation` is given.
std::vector<std::uint8_t> makeJPEG(int width, int height, std::optional<std::uint32_t> orientation = std::nullopt,
                                   int quality = 90);
// The byte order of the TIFF data in an EXIF segment.
enum class ExifByteOrder { bigEndian, littleEndian };
// Returns a JPEG of four quarters, red and green above, blue and white below, with an EXIF segment
// right after the start marker holding `orientation` in `order`. For tests that damage the segment:
// its TIFF data starts at byte 12 of the file, the first directory's offset is at bytes 16–19, the
// orientation entry's type at bytes 24–25 and its value at bytes 30–31.
std::vector<std::uint8_t> makeQuartersJPEG(int width, int height, std::uint32_t orientation, ExifByteOrder order);
// Returns a JPEG stored as CMYK (inverted, with the Adobe segment, as photo editors write it), all
// one colour: pure red once converted; in several scans when `progressive`.
std::vector<std::uint8_t> makeCMYKJPEG(int width, int height, bool progressive = false);
// Returns a greyscale JPEG (one component), all light grey (200); in several scans when `progressive`.
std::vector<std::uint8_t> makeGreyJPEG(int width, int height, bool progressive = false);
// Returns a greyscale JPEG all light grey, its data coded arithmetically (a few hundred bytes for
// millions of pixels).
std::vector<std::uint8_t> makeArithmeticJPEG(int width, int height);
// Returns the JPEG with its frame header rewritten to claim `width` × `height` (its data then ends
// long before such a picture would).
std::vector<std::uint8_t> claimingSize(std::vector<std::uint8_t> jpeg, int width, int height);
// Returns a progressive JPEG (the picture in several scans), all one colour; its colour at half the
// resolution each way (4:2:0), or at full resolution (4:4:4) when `fullColourResolution`.
std::vector<std::uint8_t> makeProgressiveJPEG(int width, int height, bool fullColourResolution = false);
// Returns a JPEG with photo-like detail (smooth colour fields and fine noise, the same every run).
std::vector<std::uint8_t> makePhotoJPEG(int width, int height, int quality = 90);
// Returns a looping GIF of `frames` frames (at least 1), each filled with another colour.
std::vector<std::uint8_t> makeAnimatedGIF(int width, int height, int frames);
// Returns a lossless WebP of `frames` frames filling the canvas, red then blue in turn; one frame
// gives a still picture. The two pictures are encoded once, so many frames cost little to make.
std::vector<std::uint8_t> makeWebP(int width, int height, int frames = 1);
// Returns a grey PNG of the given size, written row by row (its pixels are never held whole).
std::vector<std::uint8_t> makeLargePNG(int width, int height);
// Returns the start of a PNG declaring `width` × `height` at `bitDepth` of `colourType` (libpng's
// PNG_COLOR_TYPE_*), interlaced or not: its header and
// the image data of its first rows (of the first pass when interlaced), then nothing.
std::vector<std::uint8_t> makePNGStart(int width, int height, int bitDepth, int colourType, bool interlaced);
// Returns an opaque interlaced PNG (its rows in seven passes), top half red and bottom half blue.
std::vector<std::uint8_t> makeInterlacedPNG(int width, int height);
// Returns an opaque red 1 × 1 PNG with a private chunk of `chunkBytes` bytes before its image data.
std::vector<std::uint8_t> makePNGWithPrivateChunk(std::size_t chunkBytes);
// Returns an opaque red 1 × 1 PNG whose chunk of `type` ("zTXt", "tEXt", "iTXt", "sPLT"), before its
// image data, declares `declaredLength` bytes: a kilobyte of it follows, then the file ends.
std::vector<std::uint8_t> makePNGDeclaringChunk(const char* type, std::uint32_t declaredLength);
// Returns an opaque red 1 × 1 PNG with, before its image data, a text, a compressed text, an
// international text, a colour profile and a suggested palette of about `chunkBytes` each, as
// photo editors write them (metadata and profiles of a megabyte are common).
std::vector<std::uint8_t> makePNGWithAncillaryChunks(std::size_t chunkBytes);
// Returns the JPEG with a segment (`marker` and `payload`), `count` times over, put right after its
// start marker.
std::vector<std::uint8_t> withSegment(std::vector<std::uint8_t> jpeg, std::uint8_t marker,
                                      const std::vector<std::uint8_t>& payload, int count = 1);
// Returns the JPEG with its last scan (header and data) repeated `times` more times before its end.
std::vector<std::uint8_t> withLastScanRepeated(std::vector<std::uint8_t> jpeg, int times);
// One scan of a JPEG's scan script, as jpegtran -scans reads it ("0,1,2: 1-5, 0, 2;"): the indexes of
// its components, the first and last coefficient of its band, and the bit positions of successive
// approximation (the one refined and the one reached; 0 and the shift for a first scan).
struct JPEGScan {
    std::vector<int> components;
    int first = 0;
    int last = 0;
    int high = 0;
    int low = 0;
};
// Returns the JPEG rewritten with the scan script `scans`, its coefficients unchanged, as jpegtran
// -scans writes it.
std::vector<std::uint8_t> withScans(const std::vector<std::uint8_t>& jpeg, const std::vector<JPEGScan>& scans);
// Returns the first part of a colour profile split over `parts` segments (APP2 payload).
std::vector<std::uint8_t> profileSegmentPayload(int parts);
// Returns a lossless WebP of 30 bytes: a header declaring `width` × `height` and a few bytes of data.
std::vector<std::uint8_t> makeLosslessWebPHeader(int width, int height);
// Returns a lossless WebP of a few dozen bytes declaring `width` × `height` whose header asks for
// `groups` sets of entropy codes with the largest colour cache (its code map names group
// `groups` − 1 everywhere); its data ends before the first set.
std::vector<std::uint8_t> makeLosslessWebPAskingForCodes(int width, int height, int groups);
// Returns a lossy WebP of noise (the same every run), with alpha noise when `alpha` (compressed by
// the lossless coder, as the encoder does by default).
std::vector<std::uint8_t> makeLossyWebP(int width, int height, bool alpha);
// Returns a GIF whose logical screen is `width` × `height`, holding one 1 × 1 frame.
std::vector<std::uint8_t> makeGIFOnScreen(int width, int height);
// A frame of a GIF: where it lies (anywhere, off the screen too), its size, and whether it is
// disposed by restoring what it covers.
struct GIFFrame {
    int x = 0, y = 0;
    int width = 1, height = 1;
    bool restoresWhatItCovers = false;
};
// Returns a GIF whose logical screen is `width` × `height`, holding `frames`, each of one pixel's
// data (its decoder unpacks a frame at its size all the same); `beforeFirstFrame` goes right before
// the first frame (an extension, or a stray byte).
std::vector<std::uint8_t> makeGIFWithFrames(int width, int height, const std::vector<GIFFrame>& frames,
                                            const std::vector<std::uint8_t>& beforeFirstFrame = {});
// Returns an SVG document declaring `width` × `height` with a red rectangle.
std::string makeSVG(double width, double height);
// Returns data that claims to be SVG but does not parse.
std::string invalidSVG();
// Returns the bytes of a text.
std::vector<std::uint8_t> bytes(const std::string& text);

}  // namespace ImageCache::Testing
