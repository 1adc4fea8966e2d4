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

// Blurs wider than this many pixels are made as wide as this: no image the renderer draws is large
// enough to tell them apart, and the box sums of the working form (below) stay within 32 bits.
constexpr double kWidestSigma = 10000;

// Widths of three box filters whose sequence approximates a gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    constexpr int n = 3;
    sigma = std::min(sigma, kWidestSigma);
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

// The blur's working form of a pixel: the four channels with eight bits of fraction (0...255 × 256).
// The box passes carry these fractions from one to the next and the image is rounded to whole levels
// once, at the end. Rounding after every pass instead turns the faint tail of a blur into flat
// plateaus with the box's square edges (a square halo around a round shadow) and steps a wide soft
// gradient into visible bands.
using FineLanes = std::uint16_t __attribute__((vector_size(8)));
constexpr int kFractionBits = 8;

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

FineLanes fineOf(std::uint32_t pixel) { return __builtin_convertvector(lanes(pixel) << kFractionBits, FineLanes); }

// The thresholds of a 16 × 16 ordered (Bayer) dither, one for each of the 256 fractions of a level:
// over any 16 × 16 tile a fraction f rounds up at exactly f of its pixels.
constexpr std::array<std::array<std::uint8_t, 16>, 16> kDitherThresholds = [] {
    std::array<std::array<std::uint8_t, 16>, 16> m{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int v = 0;
            for (int bit = 0; bit < 4; ++bit) {
                const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
                v |= (((xb ^ yb) << 1) | yb) << (2 * (3 - bit));
            }
            m[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
        }
    }
    return m;
}();

// The pixel of a working form whose position picks `threshold` from the dither. A channel of a level
// or more is rounded up where its fraction exceeds the threshold, so a wide soft gradient (a large blur
// of a disc on a dark page moves one level every 15 pixels) keeps its fractions as a fine pattern
// instead of flat bands with visible steps. A channel below one level is rounded to the nearest level:
// the faint tail of a blur ends where it falls below half a level, round and clean, rather than in
// scattered dots. Both keep order with one threshold for the whole pixel (and a channel below one
// level is at most one level), so a colour never exceeds its alpha.
std::uint32_t pixelOfFine(FineLanes fine, std::int32_t threshold) {
    const Lanes value = __builtin_convertvector(fine, Lanes);
    const Lanes nearest = (value + (1 << (kFractionBits - 1))) >> kFractionBits;
    const Lanes dithered = (value + threshold) >> kFractionBits;
    const Lanes faint = value < (1 << kFractionBits);
    return pixelOf((nearest & faint) | (dithered & ~faint));
}

// The mean of a box's pixels in the working form, each channel rounded to nearest. Rounding keeps
// order and the pixels are premultiplied, so the mean of a colour never exceeds the mean of alpha.
// Single precision is within a hundredth of a fraction step of the exact mean up to widths of a few
// thousand; double precision beyond.
class BoxMean {
public:
    explicit BoxMean(int width)
        : width_(width), inverse_(1.0 / width), inverseFloat_(1.0f / static_cast<float>(width)) {}
    FineLanes operator()(Lanes totals) const {
        Lanes rounded;
        if (width_ <= kLargestSinglePrecisionWidth) {
            rounded =
                __builtin_convertvector(__builtin_convertvector(totals, FloatLanes) * inverseFloat_ + 0.5f, Lanes);
        } else {
            for (int k = 0; k < 4; ++k)
                rounded[k] = static_cast<std::int32_t>(static_cast<double>(totals[k]) * inverse_ + 0.5);
        }
        return __builtin_convertvector(rounded, FineLanes);
    }

private:
    static constexpr int kLargestSinglePrecisionWidth = 4095;
    int width_;
    double inverse_;
    float inverseFloat_;
};

// An image in the working form: `width` × `height` pixels, rows packed.
struct FineImage {
    std::vector<FineLanes> pixels;
    int width = 0;
    int height = 0;
    FineLanes* row(int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; }
    const FineLanes* row(int y) const { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; }
};

// One box pass along each row, from `source` into `target` (of the same size): a running sum over
// the box.
void boxRows(const FineImage& source, FineImage& target, int radius, BlurEdges edges) {
    const int count = source.width;
    const BoxMean mean(2 * radius + 1);
    const bool extend = edges == BlurEdges::extend;
    for (int y = 0; y < source.height; ++y) {
        const FineLanes* in = source.row(y);
        FineLanes* out = target.row(y);
        const auto at = [&](int i) -> Lanes {
            if (i < 0) return extend ? __builtin_convertvector(in[0], Lanes) : Lanes{};
            if (i >= count) return extend ? __builtin_convertvector(in[count - 1], Lanes) : Lanes{};
            return __builtin_convertvector(in[i], Lanes);
        };
        Lanes totals{};
        for (int i = -radius; i <= radius; ++i) totals += at(i);
        for (int i = 0; i < count; ++i) {
            out[i] = mean(totals);
            totals += at(i + radius + 1) - at(i - radius);
        }
    }
}

// One box pass along each column, from `source` into `target` (of the same size), row by row
// (memory in order): running sums of every column over the box.
void boxColumns(const FineImage& source, FineImage& target, int radius, BlurEdges edges, std::vector<Lanes>& totals) {
    const int width = source.width, height = source.height;
    const BoxMean mean(2 * radius + 1);
    const bool extend = edges == BlurEdges::extend;
    // The row `y` of the source, the edge row beyond the edges when they extend, none when clear.
    const auto rowAt = [&](int y) -> const FineLanes* {
        if (y < 0 || y >= height) {
            if (!extend) return nullptr;
            y = std::clamp(y, 0, height - 1);
        }
        return source.row(y);
    };
    totals.assign(static_cast<std::size_t>(width), Lanes{});
    for (int y = -radius; y <= radius; ++y) {
        if (const FineLanes* row = rowAt(y)) {
            for (int x = 0; x < width; ++x)
                totals[static_cast<std::size_t>(x)] += __builtin_convertvector(row[x], Lanes);
        }
    }
    for (int y = 0; y < height; ++y) {
        FineLanes* out = target.row(y);
        const FineLanes* entering = rowAt(y + radius + 1);
        const FineLanes* leaving = rowAt(y - radius);
        for (int x = 0; x < width; ++x) {
            Lanes& t = totals[static_cast<std::size_t>(x)];
            out[x] = mean(t);
            if (entering) t += __builtin_convertvector(entering[x], Lanes);
            if (leaving) t -= __builtin_convertvector(leaving[x], Lanes);
        }
    }
}

// Writes the blurred image back, `fineAt(x, y)` giving each pixel's working form: at the output's
// opacity, then rounded to whole levels.
template <class FineAt>
void writeFine(const PixelBuffer& image, const BlurOutput& output, FineAt fineAt) {
    const float opacity = static_cast<float>(std::clamp(output.opacity, 0.0, 1.0));
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        const auto& thresholds = kDitherThresholds[static_cast<std::size_t>((output.originY + y) & 15)];
        for (int x = 0; x < image.width; ++x) {
            FineLanes fine = fineAt(x, y);
            if (opacity < 1) {
                fine = __builtin_convertvector(
                    __builtin_convertvector(__builtin_convertvector(fine, FloatLanes) * opacity + 0.5f, Lanes),
                    FineLanes);
            }
            row[x] = pixelOfFine(fine, thresholds[static_cast<std::size_t>((output.originX + x) & 15)]);
        }
    }
}

// Blurs an image whose colour channels are all clear (a black shadow: only its alpha holds anything)
// with transparent edges, giving the pixels `gaussianBlur` gives, at a quarter of the work: each lane
// of the working form carries the alpha of another pixel instead of a channel of one. The passes
// along rows take four rows at once (a lane per row), the passes along columns four columns at once
// (a lane per column); the alphas are regrouped between them. Lanes never mix, and each runs the sums
// and rounding the four-channel blur runs on that pixel's alpha.
void blurAlpha(const PixelBuffer& image, const std::array<int, 3>& widths, const BlurOutput& output) {
    constexpr int kAlphaLane = 3;  // a pixel's alpha, in memory order
    const bool blurs = std::any_of(widths.begin(), widths.end(), [](int w) { return w > 1; });
    if (!blurs && !(output.opacity < 1)) return;
    const int width = image.width, height = image.height;
    const int bands = (height + 3) / 4, strips = (width + 3) / 4;
    // Four rows per element: element (x, band) holds column x of rows 4 × band ... 4 × band + 3.
    FineImage byRows{std::vector<FineLanes>(static_cast<std::size_t>(width) * bands), width, bands};
    FineImage byRowsPassed{std::vector<FineLanes>(byRows.pixels.size()), width, bands};
    // Four columns per element: element (strip, y) holds row y of columns 4 × strip ... 4 × strip + 3.
    FineImage byColumns{std::vector<FineLanes>(static_cast<std::size_t>(strips) * height), strips, height};
    FineImage byColumnsPassed{std::vector<FineLanes>(byColumns.pixels.size()), strips, height};
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        FineLanes* band = byRows.row(y / 4);
        for (int x = 0; x < width; ++x) band[x][y % 4] = static_cast<std::uint16_t>((row[x] >> 24) << kFractionBits);
    }
    // Lanes beyond the image's last row or column stay clear in both forms, as the edges are.
    const auto toColumns = [&] {
        for (int y = 0; y < height; ++y) {
            const FineLanes* band = byRowsPassed.row(y / 4);
            FineLanes* out = byColumns.row(y);
            for (int x = 0; x < width; ++x) out[x / 4][x % 4] = band[x][y % 4];
        }
    };
    const auto toRows = [&] {
        for (int y = 0; y < height; ++y) {
            const FineLanes* in = byColumnsPassed.row(y);
            FineLanes* band = byRows.row(y / 4);
            for (int x = 0; x < width; ++x) band[x][y % 4] = in[x / 4][x % 4];
        }
    };
    std::vector<Lanes> totals;
    bool inRows = true;  // where the latest pass left the image: `byRows`, or `byColumnsPassed`
    for (int boxWidth : widths) {
        const int radius = (boxWidth - 1) / 2;
        if (radius <= 0) continue;
        if (!inRows) toRows();
        boxRows(byRows, byRowsPassed, radius, BlurEdges::transparent);
        toColumns();
        boxColumns(byColumns, byColumnsPassed, radius, BlurEdges::transparent, totals);
        inRows = false;
    }
    writeFine(image, output, [&](int x, int y) {
        const std::uint16_t alpha = inRows ? byRows.row(y / 4)[x][y % 4] : byColumnsPassed.row(y)[x / 4][x % 4];
        FineLanes fine{};
        fine[kAlphaLane] = alpha;
        return fine;
    });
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

void gaussianBlur(const PixelBuffer& image, double sigma, BlurEdges edges, const BlurOutput& output) {
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return;
    const auto widths = sigma > 0 ? boxWidths(sigma) : std::array<int, 3>{1, 1, 1};
    const bool blurs = std::any_of(widths.begin(), widths.end(), [](int width) { return width > 1; });
    if (!blurs && !(output.opacity < 1)) return;
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    FineImage work{std::vector<FineLanes>(count), image.width, image.height};
    FineImage passed{std::vector<FineLanes>(count), image.width, image.height};
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        FineLanes* fine = work.row(y);
        for (int x = 0; x < image.width; ++x) fine[x] = fineOf(row[x]);
    }
    std::vector<Lanes> totals;
    for (int width : widths) {
        const int radius = (width - 1) / 2;
        if (radius <= 0) continue;
        boxRows(work, passed, radius, edges);
        boxColumns(passed, work, radius, edges, totals);
    }
    writeFine(image, output, [&](int x, int y) { return work.row(y)[x]; });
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
        // Most rows of a page-sized group are clear: one pass of wide ors tells, without stopping at
        // each pixel.
        std::uint32_t any = 0;
        for (int x = 0; x < image.width; ++x) any |= row[x];
        if (any == 0) continue;
        // Only ink beyond the bounds so far can widen them.
        int first = 0;
        while (first < left && row[first] == 0) ++first;
        int last = image.width - 1;
        while (last > right && row[last] == 0) --last;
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
PixelRect blurAround(const PixelBuffer& image, const PixelRect& ink, double sigma, double opacity = 1,
                     bool alphaOnly = false) {
    if (ink.empty()) return {};
    const PixelRect region = grown(ink, blurReach(sigma), image);
    const BlurOutput output{region.x, region.y, opacity};
    if (alphaOnly && sigma > 0) {
        blurAlpha(subBuffer(image, region), boxWidths(sigma), output);
    } else {
        gaussianBlur(subBuffer(image, region), sigma, BlurEdges::transparent, output);
    }
    return region;
}

}  // namespace

PixelRect gaussianBlurInk(const PixelBuffer& image, double sigma, double opacity) {
    if (image.pixels == nullptr) return {};
    return blurAround(image, inkBounds(image), sigma, opacity);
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
    // A black shadow's colour channels are clear: only its alpha needs blurring.
    const bool black = !(red > 0) && !(green > 0) && !(blue > 0);
    return blurAround(image, ink, sigma, 1, black);
}

void addBrightness(const PixelBuffer& image, double amount) {
    eachPixel(image, [&](std::uint32_t p) {
        const Channels c = unpack(p);
        const double add = amount * c[0];
        return pack(c[0], clampByte(c[1] + add, c[0]), clampByte(c[2] + add, c[0]), clampByte(c[3] + add, c[0]));
    });
}

void desaturate(const PixelBuffer& image) {
    eachPixel(image, [&](std::uint32_t p) {
        const Channels c = unpack(p);
        const std::uint32_t l = clampByte(luminance(c), c[0]);
        return pack(c[0], l, l, l);
    });
}

void luminanceToAlpha(const PixelBuffer& image) {
    eachPixel(image, [&](std::uint32_t p) {
        // Premultiplied components: their luminance already carries the alpha.
        const std::uint32_t a = clampByte(luminance(unpack(p)), 255);
        return pack(a, a, a, a);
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
