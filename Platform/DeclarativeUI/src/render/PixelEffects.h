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

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Returns the part of `image` inside `rect` (which must lie within it).
PixelBuffer subBuffer(const PixelBuffer& image, const PixelRect& rect);

// Returns the smallest rectangle holding every pixel of `image` that is not fully clear; empty when
// the whole image is clear.
PixelRect inkBounds(const PixelBuffer& image);

// How a blur treats the pixels outside the buffer.
enum class BlurEdges {
    transparent,  // outside is clear: content fades out at the edges
    extend,       // outside repeats the edge pixels: an opaque content stays opaque
};

// How a blur's result is rounded to whole levels.
struct BlurOutput {
    // The buffer's place in a larger image it is part of, which keeps the dither's pattern in step
    // across the parts.
    int originX = 0;
    int originY = 0;
    // The opacity (0...1) the result is painted at, applied before rounding: the blurred image at this
    // opacity rounded once, where painting it at the opacity would round it a second time and bring
    // back half of the bands the dither took out.
    double opacity = 1;
};

// Blurs every channel with a gaussian of standard deviation `sigma` pixels (three box passes per
// axis), rounding the result to whole levels through an ordered dither so soft gradients show no
// bands. Blurs nothing for sigma <= 0 (but still applies `output.opacity`).
void gaussianBlur(const PixelBuffer& image, double sigma, BlurEdges edges, const BlurOutput& output = {});

// Returns how many pixels beyond itself `gaussianBlur` with `sigma` spreads a content (0 for
// sigma <= 0): outside that reach the blurred image stays clear.
int blurReach(double sigma);

// Blurs like `gaussianBlur` with transparent edges, but works only on the part of the image the blur
// can reach from its content (its ink bounds grown by the reach), which gives the same pixels. Returns
// that part, empty when the image is clear.
PixelRect gaussianBlurInk(const PixelBuffer& image, double sigma, double opacity = 1);

// Replaces every pixel by `color` (non-premultiplied components 0...1) at the pixel's coverage.
void fillCoverage(const PixelBuffer& image, double red, double green, double blue, double alpha);

// Turns `image` into the drop shadow of its content: coloured like `fillCoverage`, then blurred like
// `gaussianBlurInk`. Returns the part of the image that holds the shadow, empty when there is none.
PixelRect castShadow(const PixelBuffer& image, double red, double green, double blue, double alpha, double sigma);

// Adds `amount` (-1...1) to every colour component, keeping it within the pixel's alpha.
void addBrightness(const PixelBuffer& image, double amount);

// Replaces the colour of every pixel by its luminance (Rec. 709 weights), keeping alpha.
void desaturate(const PixelBuffer& image);

// Makes every pixel's luminance (Rec. 709 weights) times its alpha its new alpha, in white: the
// image as a mask in which light parts are opaque and dark or clear parts clear.
void luminanceToAlpha(const PixelBuffer& image);

// Composites `source` over `destination` (same size) with the plus-darker rule:
// result = max(0, 1 - ((1 - D) + (1 - S))) in premultiplied form.
void compositePlusDarker(const PixelBuffer& source, const PixelBuffer& destination);

}  // namespace DeclarativeUI::detail
