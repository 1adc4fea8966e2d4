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

// One box pass over a line of `count` pixels `step` apart.
void boxLine(std::uint32_t* line, int count, int step, int radius, BlurEdges edges, std::vector<Channels>& sums) {
    if (count <= 0 || radius <= 0) return;
    sums.assign(static_cast<std::size_t>(count) + 1, Channels{});
    for (int i = 0; i < count; ++i) {
        const Channels c = unpack(line[static_cast<std::ptrdiff_t>(i) * step]);
        for (std::size_t k = 0; k < 4; ++k) sums[static_cast<std::size_t>(i) + 1][k] = sums[static_cast<std::size_t>(i)][k] + c[k];
    }
    const Channels first = unpack(line[0]);
    const Channels last = unpack(line[static_cast<std::ptrdiff_t>(count - 1) * step]);
    const double width = 2.0 * radius + 1;
    for (int i = 0; i < count; ++i) {
        const int lo = std::max(0, i - radius);
        const int hi = std::min(count - 1, i + radius);
        std::array<double, 4> total{};
        for (std::size_t k = 0; k < 4; ++k) {
            total[k] = static_cast<double>(sums[static_cast<std::size_t>(hi) + 1][k] - sums[static_cast<std::size_t>(lo)][k]);
        }
        if (edges == BlurEdges::extend) {
            const int before = std::max(0, radius - i);
            const int after = std::max(0, i + radius - (count - 1));
            for (std::size_t k = 0; k < 4; ++k) total[k] += before * double(first[k]) + after * double(last[k]);
        }
        const std::uint32_t a = clampByte(total[0] / width, 255);
        line[static_cast<std::ptrdiff_t>(i) * step] =
            pack(a, clampByte(total[1] / width, a), clampByte(total[2] / width, a), clampByte(total[3] / width, a));
    }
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

void fillCoverage(const PixelBuffer& image, double red, double green, double blue, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    eachPixel(image, [&](std::uint32_t p) {
        const double coverage = (p >> 24) / 255.0 * a;
        const std::uint32_t pa = clampByte(coverage * 255, 255);
        return pack(pa, clampByte(std::clamp(red, 0.0, 1.0) * coverage * 255, pa),
                    clampByte(std::clamp(green, 0.0, 1.0) * coverage * 255, pa),
                    clampByte(std::clamp(blue, 0.0, 1.0) * coverage * 255, pa));
    });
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
