// What the vector renderer program loads from the system before it takes its rights away
// (Sandbox.h): what drawing an SVG document may need.
#pragma once

#include <string>
#include <vector>

namespace VectorRenderer {

// What of the system drawing a document needs.
struct DrawingNeeds {
    bool fonts = true;     // it may draw text
    bool pictures = true;  // it may embed pictures (as data)
};

// Sets the allocator up (setUpAllocator) and loads what drawing needs from the system while the
// process may still read it: for fonts,
// fontconfig's configuration and caches and the font map librsvg draws text with; for pictures, the
// picture loaders that are modules of their own: GIF, WebP and SVG (a document a document embeds),
// PNG and JPEG being built into gdk-pixbuf; pictures of other formats are not drawn. Returns the
// folders the fonts and fontconfig's caches lie in (as named and as they really are), which the
// process may go on reading.
std::vector<std::string> setUp(const DrawingNeeds& needs = {});

}  // namespace VectorRenderer
