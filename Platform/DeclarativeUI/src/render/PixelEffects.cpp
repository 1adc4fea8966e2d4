#include "render/PixelEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Divides by the box width rounding halves up (as rounding the exact quotient would), with one
// multiplication: for totals up to 255 × width the reciprocal below is exact.
class RoundedQuotient {
public:
    explicit RoundedQuotient(std::uint32_t width)
        : width_(width), reciprocal_((std::uint64_t{1} << kShift) / (2 * std::uint64_t{width}) + 1) {}
    std::uint32_t operator()(std::uint32_t total) const {
        if (width_ > kLargestExactWidth) return (2 * total + width_) / (2 * width_);
        return static_cast<std::uint32_t>(((2 * std::uint64_t{total} + width_) * reciprocal_) >> kShift);
    }

private:
    // Exact while (2 × total + width) × 2 × width < 2^kShift, that is 1022 × width² < 2^40.
    static constexpr int kShift = 40;
    static constexpr std::uint32_t kLargestExactWidth = 32000;
    std::uint32_t width_;
    std::uint64_t reciprocal_;
};

// One box pass over a line of `count` pixels `step` apart.
void boxLine(std::uint32_t* line, int count, int step, int radius, BlurEdges edges, std::vector<Channels>& sums) {
    if (count <= 0 || radius <= 0) return;
    sums.resize(static_cast<std::size_t>(count) + 1);
    sums[0] = Channels{};
    for (int i = 0; i < count; ++i) {
        const Channels c = unpack(line[static_cast<std::ptrdiff_t>(i) * step]);
        const Channels& before = sums[static_cast<std::size_t>(i)];
        sums[static_cast<std::size_t>(i) + 1] = {before[0] + c[0], before[1] + c[1], before[2] + c[2], before[3] + c[3]};
    }
    const Channels first = unpack(line[0]);
    const Channels last = unpack(line[static_cast<std::ptrdiff_t>(count - 1) * step]);
    const RoundedQuotient average(static_cast<std::uint32_t>(2 * radius + 1));
    for (int i = 0; i < count; ++i) {
        const int lo = std::max(0, i - radius);
        const int hi = std::min(count - 1, i + radius);
        const Channels& upper = sums[static_cast<std::size_t>(hi) + 1];
        const Channels& lower = sums[static_cast<std::size_t>(lo)];
        Channels total{upper[0] - lower[0], upper[1] - lower[1], upper[2] - lower[2], upper[3] - lower[3]};
        if (edges == BlurEdges::extend) {
            const auto before = static_cast<std::uint32_t>(std::max(0, radius - i));
            const auto after = static_cast<std::uint32_t>(std::max(0, i + radius - (count - 1)));
            for (std::size_t k = 0; k < 4; ++k) total[k] += before * first[k] + after * last[k];
        }
        const std::uint32_t a = std::min<std::uint32_t>(average(total[0]), 255);
        line[static_cast<std::ptrdiff_t>(i) * step] = pack(a, std::min(average(total[1]), a), std::min(average(total[2]), a),
                                                         std::min(average(total[3]), a));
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
    std::vector<Channels> sums;
    for (int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        for (int y = 0; y < image.height; ++y) {
            boxLine(image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride, image.width, 1, radius, edges, sums);
        }
        for (int x = 0; x < image.width; ++x) boxLine(image.pixels + x, image.height, image.stride, radius, edges, sums);
    }
}

int blurReach(double sigma) {
    if (!(sigma > 0)) return 0;
    int reach = 0;
    for (int width : boxWidths(sigma)) reach += (width - 1) / 2;
    return reach;
}

PixelBuffer subBuffer(const PixelBuffer& image, const PixelRect& rect) {
    return {image.pixels + static_cast<std::ptrdiff_t>(rect.y) * image.stride + rect.x, rect.width, rect.height, image.stride};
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
