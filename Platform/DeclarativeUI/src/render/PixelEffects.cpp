#include "render/PixelEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

namespace DeclarativeUI::detail {

namespace {

using Channels = std::array<std::uint32_t, 4>;

Channels unpack(std::uint32_t p) { return {p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}; }
std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
std::uint32_t clampByte(double v, std::uint32_t max) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, static_cast<long>(max)));
}

// Widths of three box filters whose sequence approximates a gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    const int small = static_cast<int>(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i) widths[static_cast<std::size_t>(i)] = i < small ? lower : upper;
    return widths;
}

// The four channels of a pixel (in memory order) as lanes of one vector.
using Lanes = std::int32_t __attribute__((vector_size(16)));
using FloatLanes = float __attribute__((vector_size(16)));
using ByteLanes = std::uint8_t __attribute__((vector_size(4)));

Lanes lanes(std::uint32_t pixel) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(pixel));
    return reinterpret_cast<Lanes>(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
#else
    ByteLanes bytes;
    std::memcpy(&bytes, &pixel, sizeof pixel);
    return __builtin_convertvector(bytes, Lanes);
#endif
}

// The pixel of four lanes of 0...255.
std::uint32_t pixelOf(Lanes channels) {
#ifdef __SSE2__
    const __m128i words = _mm_packs_epi32(reinterpret_cast<__m128i>(channels), reinterpret_cast<__m128i>(channels));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    const ByteLanes bytes = __builtin_convertvector(channels, ByteLanes);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, &bytes, sizeof pixel);
    return pixel;
#endif
}

// The mean of a box's pixels, each channel rounded to nearest. The width is odd, so a mean never lies
// on a half, and its distance to one (at least 1 / (2 × width)) is above the error of one
// multiplication in single precision up to widths of several thousand (in double beyond): the result
// is that of rounding the exact quotient. The pixels are premultiplied, so the mean of a colour never
// exceeds the mean of alpha.
class BoxMean {
public:
    explicit BoxMean(int width)
        : width_(width), inverse_(1.0 / width), inverseFloat_(1.0f / static_cast<float>(width)) {}
    std::uint32_t operator()(Lanes totals) const {
        Lanes rounded;
        if (width_ <= kLargestSinglePrecisionWidth) {
            rounded =
                __builtin_convertvector(__builtin_convertvector(totals, FloatLanes) * inverseFloat_ + 0.5f, Lanes);
        } else {
            for (int k = 0; k < 4; ++k)
                rounded[k] = static_cast<std::int32_t>(static_cast<double>(totals[k]) * inverse_ + 0.5);
        }
        return pixelOf(rounded);
    }

private:
    static constexpr int kLargestSinglePrecisionWidth = 4095;
    int width_;
    double inverse_;
    float inverseFloat_;
};

// One box pass along each row, in place: a running sum over the box, from a copy of the row.
void boxRows(const PixelBuffer& image, int radius, BlurEdges edges, std::vector<std::uint32_t>& copy) {
    const int count = image.width;
    const BoxMean mean(2 * radius + 1);
    const bool extend = edges == BlurEdges::extend;
    copy.resize(static_cast<std::size_t>(count));
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        std::copy(row, row + count, copy.begin());
        const auto at = [&](int i) -> Lanes {
            if (i < 0) return extend ? lanes(copy.front()) : Lanes{};
            if (i >= count) return extend ? lanes(copy.back()) : Lanes{};
            return lanes(copy[static_cast<std::size_t>(i)]);
        };
        Lanes totals{};
        for (int i = -radius; i <= radius; ++i) totals += at(i);
        for (int i = 0; i < count; ++i) {
            row[i] = mean(totals);
            totals += at(i + radius + 1) - at(i - radius);
        }
    }
}

// One box pass along each column, row by row (memory in order): running sums of every column over
// the box, from a copy of the image.
void boxColumns(const PixelBuffer& image, int radius, BlurEdges edges, std::vector<std::uint32_t>& copy,
                std::vector<Lanes>& totals) {
    const int width = image.width, height = image.height;
    const BoxMean mean(2 * radius + 1);
    const bool extend = edges == BlurEdges::extend;
    copy.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        std::copy(row, row + width, copy.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    // The row `y` of the copy, the edge row beyond the edges when they extend, none when clear.
    const auto rowAt = [&](int y) -> const std::uint32_t* {
        if (y < 0 || y >= height) {
            if (!extend) return nullptr;
            y = std::clamp(y, 0, height - 1);
        }
        return copy.data() + static_cast<std::ptrdiff_t>(y) * width;
    };
    totals.assign(static_cast<std::size_t>(width), Lanes{});
    for (int y = -radius; y <= radius; ++y) {
        if (const std::uint32_t* row = rowAt(y)) {
            for (int x = 0; x < width; ++x) totals[static_cast<std::size_t>(x)] += lanes(row[x]);
        }
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        const std::uint32_t* entering = rowAt(y + radius + 1);
        const std::uint32_t* leaving = rowAt(y - radius);
        for (int x = 0; x < width; ++x) {
            Lanes& t = totals[static_cast<std::size_t>(x)];
            out[x] = mean(t);
            if (entering) t += lanes(entering[x]);
            if (leaving) t -= lanes(leaving[x]);
        }
    }
}

PixelRect grown(const PixelRect& r, int by, const PixelBuffer& within) {
    const int left = std::max(0, r.x - by), top = std::max(0, r.y - by);
    const int right = std::min(within.width, r.x + r.width + by), bottom = std::min(within.height, r.y + r.height + by);
    return {left, top, right - left, bottom - top};
}

template <class F>
void eachPixel(const PixelBuffer& image, F f) {
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x) row[x] = f(row[x]);
    }
}

double luminance(const Channels& c) { return 0.2126 * c[1] + 0.7152 * c[2] + 0.0722 * c[3]; }

}  // namespace

void gaussianBlur(const PixelBuffer& image, double sigma, BlurEdges edges) {
    if (!(sigma > 0) || image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return;
    std::vector<std::uint32_t> copy;
    std::vector<Lanes> totals;
    for (int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        if (radius <= 0) continue;
        boxRows(image, radius, edges, copy);
        boxColumns(image, radius, edges, copy, totals);
    }
}

int blurReach(double sigma) {
    if (!(sigma > 0)) return 0;
    int reach = 0;
    for (int width : boxWidths(sigma)) reach += (width - 1) / 2;
    return reach;
}

PixelBuffer subBuffer(const PixelBuffer& image, const PixelRect& rect) {
    return {image.pixels + static_cast<std::ptrdiff_t>(rect.y) * image.stride + rect.x, rect.width, rect.height,
            image.stride};
}

PixelRect inkBounds(const PixelBuffer& image) {
    int left = image.width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        int first = 0;
        while (first < image.width && row[first] == 0) ++first;
        if (first == image.width) continue;
        int last = image.width - 1;
        while (row[last] == 0) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

namespace {

// Blurs the part of `image` within the blur's reach of `ink`, outside which the image is clear.
// Clear pixels farther than the reach from any content stay clear, and the pixels within it read only
// pixels that are clear in the whole image too: the same result as blurring everything.
PixelRect blurAround(const PixelBuffer& image, const PixelRect& ink, double sigma) {
    if (ink.empty()) return {};
    const PixelRect region = grown(ink, blurReach(sigma), image);
    gaussianBlur(subBuffer(image, region), sigma, BlurEdges::transparent);
    return region;
}

}  // namespace

PixelRect gaussianBlurInk(const PixelBuffer& image, double sigma) {
    if (image.pixels == nullptr) return {};
    return blurAround(image, inkBounds(image), sigma);
}

void fillCoverage(const PixelBuffer& image, double red, double green, double blue, double alpha) {
    // A pixel's new value depends on its alpha only: one value per alpha.
    const double a = std::clamp(alpha, 0.0, 1.0);
    std::array<std::uint32_t, 256> byAlpha{};
    for (std::uint32_t alphaIn = 0; alphaIn < 256; ++alphaIn) {
        const double coverage = alphaIn / 255.0 * a;
        const std::uint32_t pa = clampByte(coverage * 255, 255);
        byAlpha[alphaIn] = pack(pa, clampByte(std::clamp(red, 0.0, 1.0) * coverage * 255, pa),
                                clampByte(std::clamp(green, 0.0, 1.0) * coverage * 255, pa),
                                clampByte(std::clamp(blue, 0.0, 1.0) * coverage * 255, pa));
    }
    eachPixel(image, [&](std::uint32_t p) { return byAlpha[p >> 24]; });
}

PixelRect castShadow(const PixelBuffer& image, double red, double green, double blue, double alpha, double sigma) {
    if (image.pixels == nullptr) return {};
    const PixelRect ink = inkBounds(image);
    if (ink.empty()) return {};
    // Outside its ink the image is clear, and clear pixels stay clear when coloured.
    fillCoverage(subBuffer(image, ink), red, green, blue, alpha);
    return blurAround(image, ink, sigma);
}

void addBrightness(const PixelBuffer& image, double amount) {
    eachPixel(image, [&](std::uint32_t p) {
        const Channels c = unpack(p);
        const double add = amount * c[0];
        return pack(c[0], clampByte(c[1] + add, c[0]), clampByte(c[2] + add, c[0]), clampByte(c[3] + add, c[0]));
    });
}

void desaturate(const PixelBuffer& image) { desaturateAndTint(image, 1, 1, 1); }

void desaturateAndTint(const PixelBuffer& image, double red, double green, double blue) {
    eachPixel(image, [&](std::uint32_t p) {
        const Channels c = unpack(p);
        const double l = luminance(c);
        return pack(c[0], clampByte(l * red, c[0]), clampByte(l * green, c[0]), clampByte(l * blue, c[0]));
    });
}

void compositePlusDarker(const PixelBuffer& source, const PixelBuffer& destination) {
    const int w = std::min(source.width, destination.width);
    const int h = std::min(source.height, destination.height);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = source.pixels + static_cast<std::ptrdiff_t>(y) * source.stride;
        std::uint32_t* d = destination.pixels + static_cast<std::ptrdiff_t>(y) * destination.stride;
        for (int x = 0; x < w; ++x) {
            const Channels sc = unpack(s[x]);
            if (sc[0] == 0) continue;
            const Channels dc = unpack(d[x]);
            const double sa = sc[0] / 255.0, da = dc[0] / 255.0;
            const double ra = sa + da - sa * da;
            std::array<std::uint32_t, 3> out{};
            for (std::size_t k = 1; k < 4; ++k) {
                const double v = ra - ((da - dc[k] / 255.0) + (sa - sc[k] / 255.0));
                out[k - 1] = clampByte(std::max(0.0, v) * 255, clampByte(ra * 255, 255));
            }
            d[x] = pack(clampByte(ra * 255, 255), out[0], out[1], out[2]);
        }
    }
}

}  // namespace DeclarativeUI::detail
