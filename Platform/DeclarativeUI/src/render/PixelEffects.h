// Pixel effects on premultiplied ARGB32 buffers (private): gaussian blur, shadow colouring,
// brightness, desaturation and the blend modes cairo has no operator for. Pure functions; the
// renderer applies them to offscreen image surfaces.
#pragma once

#include <cstdint>
#include <span>

namespace DeclarativeUI::detail {

// A view of a premultiplied ARGB32 image (cairo's layout: one uint32 per pixel, rows `stride`
// pixels apart).
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
};

// How a blur treats the pixels outside the buffer.
enum class BlurEdges {
    transparent,  // outside is clear: content fades out at the edges
    extend,       // outside repeats the edge pixels: an opaque content stays opaque
};

// Blurs every channel with a gaussian of standard deviation `sigma` pixels (three box passes per
// axis). Does nothing for sigma <= 0 or an empty buffer.
void gaussianBlur(const PixelBuffer& image, double sigma, BlurEdges edges);

// Replaces every pixel by `color` (non-premultiplied components 0...1) at the pixel's coverage.
void fillCoverage(const PixelBuffer& image, double red, double green, double blue, double alpha);

// Adds `amount` (-1...1) to every colour component, keeping it within the pixel's alpha.
void addBrightness(const PixelBuffer& image, double amount);

// Replaces the colour of every pixel by its luminance (Rec. 709 weights), keeping alpha; with a
// tint, multiplies that grey by the tint (non-premultiplied components 0...1).
void desaturate(const PixelBuffer& image);
void desaturateAndTint(const PixelBuffer& image, double red, double green, double blue);

// Composites `source` over `destination` (same size) with the plus-darker rule:
// result = max(0, 1 - ((1 - D) + (1 - S))) in premultiplied form.
void compositePlusDarker(const PixelBuffer& source, const PixelBuffer& destination);

}  // namespace DeclarativeUI::detail
