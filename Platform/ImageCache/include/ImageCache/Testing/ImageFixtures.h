// Images made in code for tests and benchmarks: PNG and JPEG pictures whose top half is red and
// bottom half blue (so a turn shows), a JPEG carrying an EXIF orientation, an animated GIF, a very
// large PNG written row by row (never held whole), and SVG documents.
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
// Returns a JPEG with photo-like detail (smooth colour fields and fine noise, the same every run).
std::vector<std::uint8_t> makePhotoJPEG(int width, int height, int quality = 90);
// Returns a looping GIF of `frames` frames (at least 1), each filled with another colour.
std::vector<std::uint8_t> makeAnimatedGIF(int width, int height, int frames);
// Returns a grey PNG of the given size, written row by row (its pixels are never held whole).
std::vector<std::uint8_t> makeLargePNG(int width, int height);
// Returns an SVG document declaring `width` × `height` with a red rectangle.
std::string makeSVG(double width, double height);
// Returns data that claims to be SVG but does not parse.
std::string invalidSVG();
// Returns the bytes of a text.
std::vector<std::uint8_t> bytes(const std::string& text);

}  // namespace ImageCache::Testing
