// Our own reading of an SVG document before the vector renderer (librsvg) sees it: the renderer
// cannot bound what a document makes it do, so it is given a document we checked and wrote out
// again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "UIKit/ImageDecoding.h"

namespace UIKit::image {

// The largest document read: the largest picture file the kit reads.
inline constexpr std::size_t kMostSvgBytes = 8 * 1024 * 1024;
// The most elements a document draws, counting each one again wherever a <use> element repeats
// it. librsvg draws an element in 5 to 20 µs; the kit's icons and illustrations hold hundreds.
inline constexpr std::int64_t kMostSvgElements = 50'000;
// The most filter work a document may ask for: the pixels of its declared size times the filter
// primitives each filtered element runs (librsvg filters a whole region in each primitive, about
// 10 ns a pixel for a blur). A drop shadow on a 1000 × 1000 picture asks for a few million.
inline constexpr std::int64_t kMostSvgFilterPixels = 64 * 1024 * 1024;

// Returns the SVG document as the renderer is given it, read by libxml2 under our bounds and
// written out again: the document type is dropped (its internal entities expanded, external ones
// never loaded), and so are processing instructions, XInclude elements, style sheets and
// attributes that refer outside the document, and every reference that is not to an element of
// the document itself. A picture embedded as data (a data: URI of an <image> or <feImage>) is
// decoded by the one budgeted decoder within `limits`, at most the size the document can show it
// at, and written back as PNG data at its own size; a picture that does not decode within them, or
// any other reference (a file, a URL), is left out. None when the data is not a well-formed
// document whose root is <svg>, or passes the bounds above.
std::optional<std::vector<std::uint8_t>> checkedSVG(std::span<const std::uint8_t> data,
                                                    const ImageDecoding::DecodeLimits& limits);

}  // namespace UIKit::image
