// Images made in code for tests and benchmarks: PNG and JPEG pictures whose top half is red and
// bottom half blue (so a turn shows), a JPEG carrying an EXIF orientation, a JPEG of four coloured
// quarters (so every turn and mirror shows), CMYK, greyscale and progressive JPEGs, an animated
// GIF, a very large PNG written row by row (never held whole), and SVG documents.
//   auto jpeg = ImageCache::Testing::makeJPEG(40, 30, 6);   // stored 40 × 30, shown 30 × 40
#pragma once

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
// one colour: pure red once converted.
std::vector<std::uint8_t> makeCMYKJPEG(int width, int height);
// Returns a greyscale JPEG (one component), all light grey (200).
std::vector<std::uint8_t> makeGreyJPEG(int width, int height);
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
// Returns an SVG document declaring `width` × `height` with a red rectangle.
std::string makeSVG(double width, double height);
// Returns data that claims to be SVG but does not parse.
std::string invalidSVG();
// Returns the bytes of a text.
std::vector<std::uint8_t> bytes(const std::string& text);

}  // namespace ImageCache::Testing
