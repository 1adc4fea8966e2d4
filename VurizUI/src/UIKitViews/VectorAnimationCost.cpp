#include "UIKitViews/VectorAnimationCost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace VurizUI::detail {
namespace {
// Named apart: the kit's unity build compiles this file with the reader's, whose helpers share names.
namespace costing {

using Json = nlohmann::ordered_json;
using Model = VectorAnimationCostModel;
constexpr double unbounded = VectorAnimationStretch::unbounded;
// What a transform the weight cannot bound may do to what it draws.
constexpr VectorAnimationStretch boundless{.norm = unbounded,
                                           .aspect = unbounded,
                                           .perspective = true,
                                           .alignedAspect = unbounded,
                                           .keepsDiagonal = false,
                                           .extent = unbounded,
                                           .diagonalNorm = unbounded,
                                           .diagonalLeast = 0,
                                           .linesOverDiagonal = unbounded};
// Less than any transform stretches: where the most of several starts.
constexpr VectorAnimationStretch stretchOfNone{
    .norm = 0, .extent = 0, .diagonalNorm = 0, .diagonalLeast = unbounded, .linesOverDiagonal = 0};
// Ten times the layers the reading lets an animation build.
constexpr std::uint64_t maximumLayersDrawn = 100'000;

// What the renderer spends on each thing it does, in CPU seconds of all its threads together,
// measured with the release build on the 8-core development machine under load (the renderer's
// rasteriser runs on a thread per core; the figures are its CPU time, which more or fewer cores do
// not change) by drawing animations of many copies of each thing at 384 × 384 and at 128 × 128, and
// rounded up.
struct Costs {
    // A pixel a paint covers: 0.6 ns opaque, 0.9 ns translucent (1,000 squares over the frame).
    static constexpr double paintPixel = 1.2e-9;
    // A pixel a gradient covers: its colour is looked up in the stops' table by the pixel's place
    // along the gradient's line, or (radial) by a square root of its distance from the focus:
    // 3.0-5.1 ns linear, 5.7-7.1 ns radial (300 gradients over the frame, opaque and translucent,
    // animated so that each frame updates them).
    static constexpr double linearGradientPixel = 6e-9;
    static constexpr double radialGradientPixel = 9e-9;
    // Each number of a gradient's stops, each time the gradient is drawn: its keyframes are
    // interpolated into new lists, its stops rebuilt from them and compared with the tables the
    // renderer shares between drawings, a new table made where none matches: 5.4-6.0 ns (1,000
    // repeated copies of gradients of 1,000 to 10,000 stops, on their first frame and animated).
    // Each copy keeps its stops: 8 bytes for each, at most one to two numbers, in a list that may
    // hold twice what it needs (2 bytes a number measured, all colour stops).
    static constexpr double gradientValue = 8e-9;
    static constexpr double gradientValueBytes = 8;
    // A pixel of a picture, sampled through its transform: 5.4 ns (300 pictures over the frame).
    static constexpr double picturePixel = 7e-9;
    // Drawn in perspective (through a layer turned about the x or y axis), a gradient's or a
    // picture's pixel is found by dividing its place by its depth, in floating point: 1.3-1.8 times
    // as long linear, 2.7-2.8 times radial, 1.6 times a picture (300 layers over the frame turned
    // by 1 degree, against the same unturned, in the same run).
    static constexpr double perspectiveLinearGradient = 2;
    static constexpr double perspectiveRadialGradient = 3;
    static constexpr double perspectivePicture = 2;
    // A pixel of an outline: its cells are rasterised one by one (a zigzag path of 20,000 points
    // across the frame: 3.4 ns a pixel of outline).
    static constexpr double outlinePixel = 4e-9;
    // A pixel of the frame, for each mask (rasterised, then combined with the frame's clip): 3.9 ns
    // (300 masks over one square).
    static constexpr double maskPixel = 6e-9;
    // For each layer drawn through a matte, two bitmaps of the frame are allocated, cleared, drawn,
    // blended into each other and into the frame: 1.3 ms and 47 ns a pixel of the frame (5 to 200
    // pairs at 128 × 128 to 384 × 384).
    static constexpr double matte = 2e-3;
    static constexpr double mattePixel = 70e-9;
    // A pixel of the frame, for each translucent precomposition: drawn into a bitmap of the frame,
    // then blended (4.5 ns; 200 precompositions of two squares).
    static constexpr double offscreenPixel = 8e-9;
    // A step of the dasher (a dash or a gap): the dashed path grows by a move and a line, then each
    // dash is stroked and rasterised on its own: 2.2 µs (20 to 100 copies of a square of 8,000
    // steps); 0.36 µs where a path of more than 32,767 points is dropped after dashing. The
    // dashed path holds about 20 bytes a step, its stroke more.
    static constexpr double dashStep = 2.5e-6;
    static constexpr double dashStepBytes = 64;
    // Each layer and each paint drawn: updated, listed, handed to the rasteriser's threads and
    // painted (9,000 layers of one small paint: 21 µs each; 20,000 repeated small squares: 11 µs
    // each).
    static constexpr double layer = 5e-6;
    static constexpr double paint = 15e-6;
    // A row of a precomposition's clip: rasterised each frame and combined with every mask and
    // clip below it (7,167 clipped precompositions holding nothing: 0.34 µs a row).
    static constexpr double clipRow = 0.5e-6;
    // The rasteriser's runs: one per row a shape covers, and one per change of coverage along an
    // outline, each held until the frame is drawn.
    static constexpr double runBytes = 8;
};

// The renderer measures lengths with a cheap estimate up to 7 % longer than the line.
constexpr double lineEstimate = 1.07;

// The rasteriser walks a straight line of an outline from cell to cell, keeping in a 32-bit integer
// the line's width and height (in 1/256 of a pixel) each times a position inside a cell (up to 256):
// a line whose width plus height reaches 32,768 pixels overflows it, and the walk may never end
// (a 100 × 100 square stroked 10,000 wide, at 384 × 384). A frame that may hand it such a line is
// not drawn. A line's width plus height is at most √2 times its length, and its length at most the
// width plus the height of a box that holds it.
constexpr double longestLine = 32768;

bool isFinite(double value) { return std::isfinite(value); }

double finiteOr(double value, double otherwise) { return std::isfinite(value) ? value : otherwise; }

const Json* field(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Returns the number `value` is read as, as the renderer reads a single number (the first of a
// list), or NaN when it is not one.
double scalarOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_array() && !value.empty() && value.front().is_number()) return value.front().get<double>();
    return std::nan("");
}

// Returns the point `value` is read as: the first two numbers of a list (missing ones 0), or a
// single number as its first coordinate; NaN when it is neither.
std::array<double, 2> pointOf(const Json& value) {
    if (value.is_number()) return {value.get<double>(), 0};
    if (!value.is_array()) return {std::nan(""), std::nan("")};
    std::array<double, 2> point{0, 0};
    for (std::size_t i = 0; i < std::min<std::size_t>(2, value.size()); ++i) {
        point[i] = value[i].is_number() ? value[i].get<double>() : std::nan("");
    }
    return point;
}

// The numbers from `low` to `high`, both included; none when `low` > `high`. An end may be
// infinite where a number has no bound.
struct Interval {
    double low = unbounded;
    double high = -unbounded;

    static constexpr Interval point(double value) { return std::isnan(value) ? whole() : Interval{value, value}; }
    static constexpr Interval whole() { return {-unbounded, unbounded}; }
    static constexpr Interval between(double a, double b) {
        if (std::isnan(a) || std::isnan(b)) return whole();
        return {std::min(a, b), std::max(a, b)};
    }
    bool empty() const { return !(low <= high); }
    // The largest magnitude it holds, and the smallest (0 where it holds 0).
    double magnitude() const { return empty() ? 0.0 : std::max(std::fabs(low), std::fabs(high)); }
    double leastMagnitude() const {
        if (empty() || (low <= 0 && high >= 0)) return 0;
        return std::min(std::fabs(low), std::fabs(high));
    }
    Interval with(Interval other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {std::min(low, other.low), std::max(high, other.high)};
    }
};

Interval operator+(Interval a, Interval b) {
    if (a.empty() || b.empty()) return {};
    const double low = a.low + b.low;
    const double high = a.high + b.high;
    // Infinities of both signs: the sum may be anything.
    return std::isnan(low) || std::isnan(high) ? Interval::whole() : Interval{low, high};
}

Interval operator-(Interval a) { return a.empty() ? a : Interval{-a.high, -a.low}; }

Interval operator-(Interval a, Interval b) { return a + -b; }

Interval operator*(Interval a, Interval b) {
    if (a.empty() || b.empty()) return {};
    // Zero times a number without bound is still zero: the bound stands for a finite number.
    const auto times = [](double x, double y) { return x == 0 || y == 0 ? 0.0 : x * y; };
    const double products[] = {times(a.low, b.low), times(a.low, b.high), times(a.high, b.low), times(a.high, b.high)};
    return {*std::min_element(std::begin(products), std::end(products)),
            *std::max_element(std::begin(products), std::end(products))};
}

// Divides by a divisor that holds only numbers above zero.
Interval operator/(Interval a, Interval positive) {
    if (a.empty() || positive.empty()) return {};
    return a * Interval{1 / positive.high, 1 / positive.low};
}

// One stretch of an animated value: it runs from `from` towards `to` by an eased progress between
// `low` and `high` (an easing curve may overshoot both ends).
struct Piece {
    const Json* from;
    const Json* to;
    double low;
    double high;
    const Json* key = nullptr;  // the keyframe it runs in, if any
};

// Returns how far the easing of keyframe `key` may carry its progress: the curve runs through 0
// and 1 within the hull of its control points' heights.
Interval easingRange(const Json& key) {
    Interval range{0, 1};
    for (const char* name : {"i", "o"}) {
        const Json* handle = field(key, name);
        const Json* height = handle ? field(*handle, "y") : nullptr;
        if (!height) continue;
        const double y = scalarOf(*height);
        if (!isFinite(y)) return Interval::whole();
        range = range.with(Interval::point(y));
    }
    return range;
}

const Json& zeroValue() {
    static const Json zero = 0;
    return zero;
}

// Returns the stretches a property `{"k": …}` takes over every frame: its one value, or each
// keyframe's run from its start to its end (its own "e", else the next keyframe's "s", else the
// renderer's default of zero). None when the property is absent or holds no value.
std::vector<Piece> piecesOf(const Json* property) {
    std::vector<Piece> pieces;
    const Json* value = property ? field(*property, "k") : nullptr;
    if (!value) return pieces;
    const bool keyframes = value->is_array() && !value->empty() && value->front().is_object();
    if (!keyframes) {
        pieces.push_back({value, value, 0, 0});
        return pieces;
    }
    for (std::size_t i = 0; i < value->size(); ++i) {
        const Json& key = (*value)[i];
        const Json* start = field(key, "s");
        if (!start) continue;
        const Json* end = field(key, "e");
        if (!end && i + 1 < value->size()) end = field((*value)[i + 1], "s");
        if (!end) end = &zeroValue();
        const Json* hold = field(key, "h");
        if (hold && hold->is_number() && hold->get<double>() != 0) {
            pieces.push_back({start, start, 0, 0, &key});
            continue;
        }
        const auto [low, high] = easingRange(key);
        pieces.push_back({start, end, low, high, &key});
    }
    return pieces;
}

// The two ends a piece reaches, as points.
std::array<std::array<double, 2>, 2> pointEnds(const Piece& piece) {
    const auto a = pointOf(*piece.from);
    const auto b = pointOf(*piece.to);
    std::array<std::array<double, 2>, 2> ends{};
    for (int e = 0; e < 2; ++e) {
        const double p = e == 0 ? piece.low : piece.high;
        for (int c = 0; c < 2; ++c) ends[e][c] = p == 0 ? a[c] : a[c] + (b[c] - a[c]) * p;
    }
    return ends;
}

// Returns the smallest and largest number a scalar property takes (`fallback` when absent).
Interval scalarRange(const Json* property, double fallback) {
    const auto pieces = piecesOf(property);
    if (pieces.empty()) return Interval::point(fallback);
    Interval range;
    for (const auto& piece : pieces) {
        const double a = scalarOf(*piece.from);
        const double b = scalarOf(*piece.to);
        if (!isFinite(a) || !isFinite(b)) return Interval::whole();
        for (const double p : {piece.low, piece.high}) {
            const double v = p == 0 ? a : a + (b - a) * p;
            if (std::isnan(v)) return Interval::whole();
            range = range.with(Interval::point(v));
        }
    }
    return range;
}

double largestMagnitude(const Json* property, double fallback) { return scalarRange(property, fallback).magnitude(); }

// Where what a transform draws may lie, in its units: a box, empty when it draws nothing.
struct Box {
    Interval x;
    Interval y;

    static Box at(std::array<double, 2> point) { return {Interval::point(point[0]), Interval::point(point[1])}; }
    static Box whole() { return {Interval::whole(), Interval::whole()}; }
    // The box from the origin to (`width`, `height`).
    static Box sized(double width, double height) {
        return {Interval::between(0, width), Interval::between(0, height)};
    }
    // The square of the points within `radius` of the origin.
    static Box around(double radius) {
        return {Interval::between(-radius, radius), Interval::between(-radius, radius)};
    }
    bool empty() const { return x.empty() || y.empty(); }
    Box with(const Box& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {x.with(other.x), y.with(other.y)};
    }
    // How far from the origin a point of it may lie (0 when it is empty).
    double radius() const { return empty() ? 0.0 : finiteOr(std::hypot(x.magnitude(), y.magnitude()), unbounded); }
    // The longest line it holds.
    double diagonal() const { return empty() ? 0.0 : finiteOr(std::hypot(x.high - x.low, y.high - y.low), unbounded); }
};

Box operator+(const Box& a, const Box& b) { return {a.x + b.x, a.y + b.y}; }

// How far a scale property (in percent) may stretch, over every frame.
struct ScaleRange {
    double largest = 1;   // the largest magnitude of either coordinate
    double smallest = 1;  // the smallest magnitude of either coordinate (0 where one may cross 0)
    double aspect = 1;    // the most one coordinate may exceed the other
    bool negative = false;
    Interval x = Interval::point(1);  // each coordinate's factors
    Interval y = Interval::point(1);
};

ScaleRange scaleRange(const Json* property) {
    const auto pieces = piecesOf(property);
    ScaleRange range;
    if (pieces.empty()) return range;
    constexpr ScaleRange without{.largest = unbounded,
                                 .smallest = 0,
                                 .aspect = unbounded,
                                 .negative = true,
                                 .x = Interval::whole(),
                                 .y = Interval::whole()};
    range.largest = 0;
    range.smallest = unbounded;
    range.aspect = 1;
    range.x = {};
    range.y = {};
    for (const auto& piece : pieces) {
        auto ends = pointEnds(piece);
        for (auto& end : ends) {
            for (double& c : end) {
                c /= 100;
                if (std::isnan(c)) return without;
                range.largest = std::max(range.largest, std::fabs(c));
                range.smallest = std::min(range.smallest, std::fabs(c));
                range.negative = range.negative || c < 0;
            }
            // Both coordinates run from one end to the other by the same progress.
            range.x = range.x.with(Interval::point(end[0]));
            range.y = range.y.with(Interval::point(end[1]));
        }
        for (int c = 0; c < 2; ++c) {
            if (ends[0][c] * ends[1][c] < 0) range.smallest = 0;
        }
        // Both coordinates run by the same progress: in proportion, their ratio holds.
        const double cross = ends[0][0] * ends[1][1] - ends[1][0] * ends[0][1];
        const bool proportional =
            std::fabs(cross) <= 1e-12 * (std::fabs(ends[0][0] * ends[1][1]) + std::fabs(ends[1][0] * ends[0][1]));
        for (const auto& end : ends) {
            const double x = std::fabs(end[0]);
            const double y = std::fabs(end[1]);
            if (x == 0 && y == 0) continue;
            if (x == 0 || y == 0) {
                range.aspect = unbounded;
                continue;
            }
            range.aspect = std::max(range.aspect, std::max(x / y, y / x));
        }
        if (!proportional) {
            for (int c = 0; c < 2; ++c) {
                if (ends[0][c] * ends[1][c] <= 0 && (ends[0][c] != 0 || ends[1][c] != 0)) range.aspect = unbounded;
            }
        }
    }
    return range;
}

// Returns where a point property (a position or an anchor) may lie over every frame: each
// keyframe's ends as its easing carries them and, for a position moving along a curve, the
// curve's control points (its keyframe's "to" and "ti" from its ends), within whose hull the
// renderer keeps it. The origin when absent, as the renderer reads it.
Box pointBox(const Json* property) {
    const auto pieces = piecesOf(property);
    if (pieces.empty()) return Box::at({0, 0});
    Box box;
    const auto plus = [](std::array<double, 2> a, std::array<double, 2> b) {
        return std::array<double, 2>{a[0] + b[0], a[1] + b[1]};
    };
    for (const auto& piece : pieces) {
        const auto ends = pointEnds(piece);
        box = box.with(Box::at(ends[0])).with(Box::at(ends[1]));
        if (!piece.key) continue;
        const Json* out = field(*piece.key, "to");
        const Json* in = field(*piece.key, "ti");
        if (out) box = box.with(Box::at(plus(pointOf(*piece.from), pointOf(*out))));
        if (in) box = box.with(Box::at(plus(pointOf(*piece.to), pointOf(*in))));
    }
    return box;
}

// How far a point property may lie from the origin over every frame.
double pointReach(const Json* property) { return pointBox(property).radius(); }

// Returns what sin and cos of a turn (in degrees) take over every frame.
struct Tilt {
    Interval sine = Interval::point(0);
    Interval cosine = Interval::point(1);
};

Tilt tiltOf(const Json* turn) {
    const auto [low, high] = scalarRange(turn, 0);
    // Far turns (and a range of a whole turn or more) take every sine and cosine.
    constexpr double far = 1e6;
    if (!(low >= -far && high <= far) || high - low >= 360) return {{-1, 1}, {-1, 1}};
    // Whether the range holds an angle of `phase` + 360k degrees.
    const auto reaches = [&](double phase) { return std::ceil((low - phase) / 360) <= (high - phase) / 360; };
    const double a = low * std::numbers::pi / 180;
    const double b = high * std::numbers::pi / 180;
    Tilt tilt{Interval::between(std::sin(a), std::sin(b)), Interval::between(std::cos(a), std::cos(b))};
    if (reaches(90)) tilt.sine.high = 1;
    if (reaches(270)) tilt.sine.low = -1;
    if (reaches(0)) tilt.cosine.high = 1;
    if (reaches(180)) tilt.cosine.low = -1;
    return tilt;
}

// What a transform (a layer's "ks", a group's "tr") does to what it draws over every frame: its
// scale, where its position and anchor lie, whether it turns about the z axis, and a layer's turns
// about the x and y axes.
struct TransformRange {
    ScaleRange scale;
    Box position = Box::at({0, 0});
    Box anchor = Box::at({0, 0});
    bool turned = false;  // about the z axis, at some frame
    bool tilted = false;  // about the x or y axis, at some frame
    Tilt aboutX;
    Tilt aboutY;
    bool unknown = false;  // weighed without bound
};

// Whether an angle property is anything but 0 at some frame.
bool turns(const Json* angle) {
    if (!angle) return false;
    const auto [low, high] = scalarRange(angle, 0);
    return !(low == 0 && high == 0);
}

TransformRange transformRange(const Json* transform, bool ofLayer) {
    TransformRange range;
    if (!transform) return range;
    if (!transform->is_object()) return {.unknown = true};
    const Json* aboutX = field(*transform, "rx");
    const Json* aboutY = field(*transform, "ry");
    if (turns(aboutX) || turns(aboutY)) {
        // The renderer refuses an animation whose group turns about the x or y axis.
        if (!ofLayer) return {.unknown = true};
        range.tilted = true;
        range.aboutX = tiltOf(aboutX);
        range.aboutY = tiltOf(aboutY);
    }
    range.turned = turns(field(*transform, "r")) || turns(field(*transform, "rz"));
    range.scale = scaleRange(field(*transform, "s"));
    range.anchor = pointBox(field(*transform, "a"));
    if (const Json* position = field(*transform, "p")) {
        range.position = pointBox(position);
        // A position given as two numbers apart.
        if (const Json *x = field(*position, "x"), *y = field(*position, "y"); x || y) {
            range.position = range.position.with({scalarRange(x, 0), scalarRange(y, 0)});
        }
    }
    return range;
}

// Where what a transform draws lies, and where among it lie the diagonals by which the renderer
// scales strokes (from (0, 0) to (√2, √2) in each stroke's group).
struct Drawing {
    Box box;
    Box diagonals;

    static Drawing whole() { return {Box::whole(), Box::whole()}; }
    Drawing with(const Drawing& other) const { return {box.with(other.box), diagonals.with(other.diagonals)}; }
};

// What a transform does to what it draws.
struct Placed {
    VectorAnimationStretch stretch;
    Drawing drawing;  // where in the units it draws into what it draws then lies
};

// Returns what a layer's or a group's transform does to what it draws within `drawn`, in its units.
//
// The renderer takes a point from the anchor and scales it (u = s (q − a)), then, for a layer
// turned about the x and y axes, draws it in perspective, seen from 1,024 units away, at
// (ux cos ry, uy cos rx) over its depth w = 1 − (ux sin ry + uy sin rx) / 1024, then turns it about
// the z axis and moves it to the position. Each turn counts on its own axis, over the box of what
// is drawn taken from the anchor. Where the depth stays above zero, the drawing's derivative there
// is J = C K / w², with C = diag(cos ry, cos rx), a = sin ry / 1024, b = sin rx / 1024 and
//   K = [1 − uy b   ux b    ]   (where 1 − uy b = w + ux a and 1 − ux a = w + uy b),
//       [uy a       1 − ux a]
// whose largest stretch is at most its Frobenius norm, and at most the root of its largest row sum
// times its largest column sum; its determinant, cos rx cos ry / w³, keeps the least stretch above
// that over the largest. The renderer scales a stroke's width and dashes by how its diagonal grows:
// a line of the stroke grows over it by |C v| / |C f| at most, v a row-wise bound of K t / w² over
// the drawing and f one of K e / w² at the diagonals (e the diagonal's direction, where the layer's
// groups keep it), which is at most the larger of |v1| / |f1| and |v2| / |f2| whatever C is: a card
// flipping about either axis, or both, keeps its dashes. A layer whose drawing may reach the eye's
// depth (w ≤ 0) is drawn without bound.
Placed placed(const TransformRange& range, const Drawing& drawn) {
    if (range.unknown) return {boundless, Drawing::whole()};
    const ScaleRange& scale = range.scale;
    const auto fromAnchor = [&](const Box& box) {
        if (box.empty()) return box;
        const Box moved = box + Box{-range.anchor.x, -range.anchor.y};
        return Box{moved.x * scale.x, moved.y * scale.y};
    };
    const Box u = fromAnchor(drawn.box);
    const Box diagonals = fromAnchor(drawn.diagonals);
    // Turned about the z axis, a point keeps only its distance from the position.
    const auto moved = [&](const Box& image) {
        if (image.empty()) return image;
        return range.position + (range.turned ? Box::around(image.radius()) : image);
    };
    // A line keeps its length turned about the z axis; a diagonal grows by at least the least scale.
    const double least = scale.smallest;
    if (!range.tilted) {
        return {{.norm = scale.largest,
                 .aspect = scale.aspect,
                 .perspective = false,
                 .alignedAspect = scale.aspect,
                 .keepsDiagonal = !range.turned && scale.aspect == 1,
                 .extent = u.diagonal(),
                 .diagonalNorm = scale.largest,
                 .diagonalLeast = least,
                 .linesOverDiagonal = least > 0 ? finiteOr(u.diagonal() / least, unbounded) : unbounded},
                {moved(u), moved(diagonals)}};
    }
    const Interval one = Interval::point(1);
    const Interval a = range.aboutY.sine * Interval::point(1.0 / 1024);
    const Interval b = range.aboutX.sine * Interval::point(1.0 / 1024);
    const Interval& cosY = range.aboutY.cosine;
    const Interval& cosX = range.aboutX.cosine;
    const auto depthOver = [&](const Box& box) { return one - (box.x * a + box.y * b); };
    // A drawing of nothing is weighed at its anchor.
    const Box at = u.empty() ? Box::at({0, 0}) : u;
    const Interval depth = depthOver(at);
    if (!(depth.low > 0) || !std::isfinite(depth.high)) return {boundless, Drawing::whole()};
    // The magnitudes of K's entries over w², over a box, the diagonal ones each the least of its
    // two forms.
    struct Entries {
        double k11, k12, k21, k22;
    };
    const auto entries = [&](const Box& box) {
        const Interval w = depthOver(box);
        const double nearest = w.low * w.low;
        return Entries{
            std::min((one - box.y * b).magnitude() / nearest, 1 / w.low + (box.x * a).magnitude() / nearest),
            (box.x * b).magnitude() / nearest, (box.y * a).magnitude() / nearest,
            std::min((one - box.x * a).magnitude() / nearest, 1 / w.low + (box.y * b).magnitude() / nearest)};
    };
    const auto largestOver = [&](const Entries& k) {
        const double m11 = cosY.magnitude() * k.k11, m12 = cosY.magnitude() * k.k12;
        const double m21 = cosX.magnitude() * k.k21, m22 = cosX.magnitude() * k.k22;
        return std::min(std::sqrt(m11 * m11 + m12 * m12 + m21 * m21 + m22 * m22),
                        std::sqrt(std::max(m11 + m12, m21 + m22) * std::max(m11 + m21, m12 + m22)));
    };
    const Entries k = entries(at);
    const double largest = largestOver(k);
    const double determinant = cosX.leastMagnitude() * cosY.leastMagnitude() / (depth.high * depth.high * depth.high);
    const double leastOver = largest > 0 ? determinant / largest : 0;
    const double aspect = leastOver > 0 ? finiteOr(scale.aspect * largest / leastOver, unbounded) : unbounded;
    // Where the turn puts the box before the cosines: each point at (ux, uy) / w, which over a box
    // and over the sines' ranges is largest and smallest at its corners and the sines' ends (the
    // depth stays above zero); the interval bound where a corner lies without bound.
    const auto projected = [&](const Box& box) {
        if (box.empty()) return box;
        Box corners;
        for (const double x : {box.x.low, box.x.high}) {
            for (const double y : {box.y.low, box.y.high}) {
                for (const double sa : {a.low, a.high}) {
                    for (const double sb : {b.low, b.high}) {
                        const double w = 1 - (x * sa + y * sb);
                        corners = corners.with(Box::at({x / w, y / w}));
                    }
                }
            }
        }
        const Interval depth = depthOver(box);
        if (!(depth.low > 0)) return Box::whole();
        const Box bound{box.x / depth, box.y / depth};
        if (!std::isfinite(corners.radius()) || corners.empty()) return bound;
        return corners;
    };
    const auto image = [&](const Box& box) {
        if (box.empty()) return box;
        const Box turned = projected(box);
        return Box{turned.x * cosY, turned.y * cosX};
    };
    const Box drawnImage = image(u);
    const double diagonalNorm = diagonals.empty() ? largest : largestOver(entries(diagonals));
    double alignedAspect = aspect;
    double diagonalLeast = 0;
    double linesOverDiagonal = unbounded;
    if (scale.aspect == 1 && !diagonals.empty()) {
        // f: row-wise least bounds of |K e| / w² at the diagonals, e their direction: (1, 1) / √2, or
        // (1, −1) / √2 where a scale mirrors one axis, so that √2 K e is (1 + b (ux − uy),
        // 1 − a (ux − uy)) or (1 − b (ux + uy), −1 + a (ux + uy)).
        const Interval farthest = depthOver(diagonals);
        const double far = farthest.high * farthest.high * std::sqrt(2.0);
        const Interval across = diagonals.x - diagonals.y;
        const Interval along = diagonals.x + diagonals.y;
        const double f1 = std::min((one + b * across).leastMagnitude(), (one - b * along).leastMagnitude()) / far;
        const double f2 = std::min((one - a * across).leastMagnitude(), (one - a * along).leastMagnitude()) / far;
        double grows = unbounded;
        if (f1 > 0 && f2 > 0) grows = std::max(std::hypot(k.k11, k.k12) / f1, std::hypot(k.k21, k.k22) / f2);
        if (f1 > 0 && cosY.leastMagnitude() > 0) grows = std::min(grows, largest / (cosY.leastMagnitude() * f1));
        if (f2 > 0 && cosX.leastMagnitude() > 0) grows = std::min(grows, largest / (cosX.leastMagnitude() * f2));
        alignedAspect = std::min(aspect, finiteOr(grows, unbounded));
        // A diagonal grows by |C K e| / w² at least; a line of the drawing, across the turned box,
        // by at most the box's image, and so, row by row, over the diagonal by at most the larger of
        // each row's extent over its f, whatever the cosines are.
        diagonalLeast =
            least * std::hypot(cosY.leastMagnitude() * std::max(f1, 0.0), cosX.leastMagnitude() * std::max(f2, 0.0));
        const Box turned = projected(u);
        double lines = diagonalLeast > 0 ? drawnImage.diagonal() / diagonalLeast : unbounded;
        if (f1 > 0 && f2 > 0 && least > 0 && !turned.empty()) {
            const double rows = std::max((turned.x.high - turned.x.low) / f1, (turned.y.high - turned.y.low) / f2);
            lines = std::min(lines, rows / least);
        }
        linesOverDiagonal = finiteOr(lines, unbounded);
    }
    const bool perspective = !(a.magnitude() == 0 && b.magnitude() == 0);
    return {{.norm = finiteOr(scale.largest * largest, unbounded),
             .aspect = aspect,
             .perspective = perspective,
             .alignedAspect = alignedAspect,
             .keepsDiagonal = false,
             .extent = drawnImage.diagonal(),
             .diagonalNorm = finiteOr(scale.largest * diagonalNorm, unbounded),
             .diagonalLeast = diagonalLeast,
             .linesOverDiagonal = linesOverDiagonal},
            {moved(drawnImage), moved(image(diagonals))}};
}

// The least a stretch may shrink a line of what it draws, in any direction.
double leastOf(const VectorAnimationStretch& stretch) {
    return stretch.aspect > 0 && isFinite(stretch.aspect) ? stretch.norm / stretch.aspect : 0.0;
}

VectorAnimationStretch combine(VectorAnimationStretch inner, VectorAnimationStretch outer) {
    const auto times = [](double a, double b) {
        if (a == 0 || b == 0) return isFinite(a) && isFinite(b) ? 0.0 : unbounded;
        return a * b;
    };
    // A line over the diagonal grows as the outer stretch makes a line grow over the inner's
    // diagonal; or, where the inner keeps the diagonal's direction, the outer's lines (which hold the
    // inner's) over its diagonal, shrunk as the inner shrinks that diagonal.
    const double linesOver = std::min(
        times(inner.linesOverDiagonal, inner.keepsDiagonal ? outer.alignedAspect : outer.aspect),
        inner.keepsDiagonal && inner.diagonalLeast > 0 ? outer.linesOverDiagonal / inner.diagonalLeast : unbounded);
    return {.norm = times(inner.norm, outer.norm),
            .aspect = times(inner.aspect, outer.aspect),
            .perspective = inner.perspective || outer.perspective,
            .alignedAspect = times(inner.alignedAspect, inner.keepsDiagonal ? outer.alignedAspect : outer.aspect),
            .keepsDiagonal = inner.keepsDiagonal && outer.keepsDiagonal,
            .extent = std::min(times(inner.extent, outer.norm), outer.extent),
            .diagonalNorm = times(inner.diagonalNorm, outer.diagonalNorm),
            .diagonalLeast = inner.diagonalLeast * (inner.keepsDiagonal ? outer.diagonalLeast : leastOf(outer)),
            .linesOverDiagonal = finiteOr(linesOver, unbounded)};
}

// The most either stretches.
VectorAnimationStretch most(VectorAnimationStretch a, VectorAnimationStretch b) {
    return {.norm = std::max(a.norm, b.norm),
            .aspect = std::max(a.aspect, b.aspect),
            .perspective = a.perspective || b.perspective,
            .alignedAspect = std::max(a.alignedAspect, b.alignedAspect),
            .keepsDiagonal = a.keepsDiagonal && b.keepsDiagonal,
            .extent = std::max(a.extent, b.extent),
            .diagonalNorm = std::max(a.diagonalNorm, b.diagonalNorm),
            .diagonalLeast = std::min(a.diagonalLeast, b.diagonalLeast),
            .linesOverDiagonal = std::max(a.linesOverDiagonal, b.linesOverDiagonal)};
}

// The paths a paint paints, in the units of the group it is in.
struct Paths {
    double area = 0;     // the sum of their bounding boxes
    double outline = 0;  // the sum of their outlines' lengths (control polygons, which are longer)
    double extents = 0;  // the sum of their bounding boxes' widths and heights
    double count = 0;
    double vertices = 0;
    // How many lines as long as the longest of their box they are at most as long as, however a map
    // that keeps lines straight (a turn in 3-D too) draws them: each line of their control polygons
    // is one, and a convex outline (a rectangle's, an ellipse's) at most the box's perimeter.
    double lines = 0;
    Box box;        // where in the group's units any of their points lies
    Box diagonals;  // where among them lie the diagonals its strokes are scaled by

    // Adds `other`, drawn stretched by `norm`, its points then within `drawn`.
    void add(const Paths& other, double norm, const Drawing& drawn) {
        box = box.with(drawn.box);
        diagonals = diagonals.with(drawn.diagonals);
        const auto scaled = [norm](double value, double power) {
            if (value == 0) return 0.0;
            return power == 2 ? value * norm * norm : value * norm;
        };
        area += scaled(other.area, 2);
        outline += scaled(other.outline, 1);
        extents += scaled(other.extents, 1);
        count += other.count;
        vertices += other.vertices;
        lines += other.lines;
    }
};

// The convex outline (a rectangle's, an ellipse's) of a box of `width` × `height` whose centre lies
// within `centre`.
Paths box(double width, double height, double vertices, const Box& centre) {
    width = std::fabs(width);
    height = std::fabs(height);
    const Box half{Interval::between(-width / 2, width / 2), Interval::between(-height / 2, height / 2)};
    return {.area = width * height,
            .outline = 2 * (width + height),
            .extents = width + height,
            .count = 1,
            .vertices = vertices,
            .lines = 2 * std::numbers::sqrt2,
            .box = centre + half};
}

// Returns the box a size property (a rectangle's or an ellipse's "s") may reach, about its "p".
Paths sizedPath(const Json& item, double vertices) {
    double width = 0;
    double height = 0;
    for (const auto& piece : piecesOf(field(item, "s"))) {
        for (const auto& end : pointEnds(piece)) {
            width = std::max(width, std::fabs(finiteOr(end[0], unbounded)));
            height = std::max(height, std::fabs(finiteOr(end[1], unbounded)));
        }
    }
    return box(width, height, vertices, pointBox(field(item, "p")));
}

// Returns the extents, control polygon length and points of one path value ({"v", "i", "o"}).
Paths pathValue(const Json& value) {
    const Json* shape = &value;
    if (shape->is_array() && !shape->empty()) shape = &shape->front();
    const Json* vertices = field(*shape, "v");
    if (!vertices || !vertices->is_array()) return {};
    const Json* in = field(*shape, "i");
    const Json* out = field(*shape, "o");
    const auto at = [](const Json* list, std::size_t i) -> std::array<double, 2> {
        if (!list || !list->is_array() || i >= list->size()) return {0, 0};
        const auto point = pointOf((*list)[i]);
        return {finiteOr(point[0], unbounded), finiteOr(point[1], unbounded)};
    };
    Box reached;
    double outline = 0;
    std::array<double, 2> previous{};
    const auto reach = [&](std::array<double, 2> point) {
        reached = reached.with(Box::at(point));
        outline += std::hypot(point[0] - previous[0], point[1] - previous[1]);
        previous = point;
    };
    const std::size_t count = vertices->size();
    for (std::size_t i = 0; i <= count && count > 0; ++i) {
        const std::size_t v = i % count;
        const auto point = at(vertices, v);
        if (i == 0) {
            previous = point;
            reach(point);
            continue;
        }
        const auto last = at(vertices, i - 1);
        const auto lastOut = at(out, i - 1);
        const auto thisIn = at(in, v);
        reach({last[0] + lastOut[0], last[1] + lastOut[1]});
        reach({point[0] + thisIn[0], point[1] + thisIn[1]});
        reach(point);
    }
    if (count == 0) return {};
    const double width = finiteOr(reached.x.high - reached.x.low, unbounded);
    const double height = finiteOr(reached.y.high - reached.y.low, unbounded);
    return {.area = width * height,
            .outline = finiteOr(outline, unbounded),
            .extents = width + height,
            .count = 1,
            .vertices = 3.0 * static_cast<double>(count) + 1,
            .lines = 3.0 * static_cast<double>(count) + 1,
            .box = reached};
}

// Returns the most a path property (a path item's "ks", a mask's "pt") may reach over its
// keyframes: an interpolated path's extents and outline are at most its ends' times how far the
// easing overshoots.
Paths freePath(const Json* property) {
    Paths most;
    for (const auto& piece : piecesOf(property)) {
        const Paths from = pathValue(*piece.from);
        const Paths to = pathValue(*piece.to);
        const double overshoot = std::max(std::fabs(1 - piece.low) + std::fabs(piece.low),
                                          std::fabs(1 - piece.high) + std::fabs(piece.high));
        const double width = overshoot * std::max(from.extents, to.extents);
        const double outline = overshoot * std::max(from.outline, to.outline);
        // A point between two keyframes' points, (1 − p) f + p t, lies where its ends' boxes
        // carry it at the least and the most progress p (an empty path at the origin).
        const Box fromBox = from.box.empty() ? Box::at({0, 0}) : from.box;
        const Box toBox = to.box.empty() ? Box::at({0, 0}) : to.box;
        for (const double p : {piece.low, piece.high}) {
            const Interval keep = Interval::point(1 - p);
            const Interval take = Interval::point(p);
            most.box = most.box.with({fromBox.x * keep + toBox.x * take, fromBox.y * keep + toBox.y * take});
        }
        most.area = std::max(most.area, width * width / 4 * 2);
        most.extents = std::max(most.extents, width);
        most.outline = std::max(most.outline, outline);
        most.vertices = std::max({most.vertices, from.vertices, to.vertices});
        most.lines = std::max({most.lines, from.lines, to.lines});
    }
    most.count = 1;
    return most;
}

// Returns the most a star or polygon ("sr") may reach: its points at the outer and inner radii,
// their roundness pulling the curves out by up to the radius again.
Paths starPath(const Json& item, double maximumCount) {
    const double radius = largestMagnitude(field(item, "or"), 0) + largestMagnitude(field(item, "ir"), 0);
    const double roundness = (largestMagnitude(field(item, "os"), 0) + largestMagnitude(field(item, "is"), 0)) / 100;
    const double points = std::min(std::ceil(largestMagnitude(field(item, "pt"), 0)), maximumCount);
    const double reach = 2 * radius * (1 + roundness);
    return {.area = reach * reach,
            .outline = 2 * points * reach,
            .extents = 2 * reach,
            .count = 1,
            .vertices = 6 * points + 2,
            .lines = 6 * points + 2,
            .box = pointBox(field(item, "p")) + Box::around(finiteOr(reach / 2, unbounded))};
}

class Builder {
public:
    explicit Builder(std::vector<Model::Paint>& paints) : paints_(paints) {}

    // Walks the items of a group whose units reach the layer's by `toLayer`, adding a paint for each
    // fill and stroke (with every copy a repeater makes), and returns the paths it holds in the
    // group's own units.
    Paths items(const Json& items, VectorAnimationStretch toLayer) {
        Paths paths;
        if (!items.is_array()) return paths;
        const std::size_t begin = paints_.size();
        for (const auto& item : items) {
            const Json* type = field(item, "ty");
            if (!type || !type->is_string()) continue;
            const std::string& name = type->get_ref<const std::string&>();
            if (name == "gr") {
                // The renderer takes a group's last item as its transform when it is one; any of
                // them may be.
                std::vector<TransformRange> transforms;
                VectorAnimationStretch own = stretchOfNone;
                const Json* children = field(item, "it");
                if (children && children->is_array()) {
                    for (const auto& child : *children) {
                        const Json* childType = field(child, "ty");
                        if (childType && childType->is_string() && childType->get_ref<const std::string&>() == "tr") {
                            transforms.push_back(transformRange(&child, false));
                            own = most(own, placed(transforms.back(), {}).stretch);
                        }
                    }
                }
                if (transforms.empty()) own = {};
                const Paths inner = children ? this->items(*children, combine(own, toLayer)) : Paths{};
                const Drawing held{inner.box, inner.diagonals};
                Drawing drawn = transforms.empty() ? held : Drawing{};
                for (const auto& transform : transforms) drawn = drawn.with(placed(transform, held).drawing);
                paths.add(inner, own.norm, drawn);
            } else if (name == "rc" || name == "el" || name == "sh" || name == "sr") {
                Paths path;
                if (name == "rc") path = sizedPath(item, 9);
                if (name == "el") path = sizedPath(item, 13);
                if (name == "sh") path = freePath(field(item, "ks"));
                if (name == "sr") path = starPath(item, maximumCopies);
                paths.add(path, 1, {path.box, {}});
            } else if (name == "fl" || name == "gf") {
                Model::Paint& added = paints_.emplace_back(paint(paths, toLayer, 0, std::nullopt));
                added.span = scaledBy(paths.extents, toLayer.norm);
                if (name == "gf") gradient(item, added);
            } else if (name == "st" || name == "gs") {
                const double width = largestMagnitude(field(item, "w"), 0);
                // The miter limit is a plain number.
                const Json* limit = field(item, "ml");
                const double miter = std::max(1.0, std::fabs(finiteOr(limit ? scalarOf(*limit) : 4, unbounded)));
                // The renderer scales the stroke's width (and dashes) by how its group's transform
                // stretches the diagonal from (0, 0) to (√2, √2): those points are drawn too.
                const Box diagonal = Box::at({0, 0}).with(Box::at({std::sqrt(2.0), std::sqrt(2.0)}));
                paths.box = paths.box.with(diagonal);
                paths.diagonals = paths.diagonals.with(diagonal);
                Model::Paint& added = paints_.emplace_back(paint(paths, toLayer, width * miter, dashPeriod(item)));
                // Each point of the stroke's outline lies within half its width times the miter limit
                // (or √2, a square cap's corner) of the path or, at an inner corner between two lines,
                // within half its width plus the shorter line's length of the corner: a line of the
                // outline is at most three times the path's extent and the width times the larger.
                added.widthSpan = scaledBy(width * std::max(miter, std::sqrt(2.0)), toLayer.norm);
                added.span = scaledBy(3 * paths.extents, toLayer.norm) + added.widthSpan;
                if (name == "gs") gradient(item, added);
            } else if (name == "rp") {
                repeat(item, begin, paths);
            }
        }
        return paths;
    }

    static constexpr double maximumCopies = 1e6;

private:
    static double scaledBy(double value, double factor) {
        return value == 0 ? 0.0 : finiteOr(value * factor, unbounded);
    }

    // Reads what the gradient paint `item` adds to `paint`: the renderer draws type 1 (or none) as a
    // linear gradient and any other as radial; its stops are the numbers of its longest keyframe.
    static void gradient(const Json& item, Model::Paint& paint) {
        const Json* type = field(item, "t");
        const bool linear = !type || (type->is_number_integer() && type->get<std::int64_t>() == 1);
        paint.brush = linear ? Model::Paint::Brush::linearGradient : Model::Paint::Brush::radialGradient;
        const Json* stops = field(item, "g");
        for (const auto& piece : piecesOf(stops ? field(*stops, "k") : nullptr)) {
            for (const Json* value : {piece.from, piece.to}) {
                if (value->is_array()) {
                    paint.gradientValues = std::max(paint.gradientValues, static_cast<double>(value->size()));
                }
            }
        }
    }

    // What the dashes of a stroke repeat: the shortest their period may be at any frame, and how
    // many dashes and gaps it holds. None without dashes; a period of 0 when the dasher may never
    // end (a dash or gap below zero runs it backwards for ever).
    struct Dashes {
        double period = 0;
        double entries = 0;
    };

    static std::optional<Dashes> dashPeriod(const Json& stroke) {
        const Json* dashes = field(stroke, "d");
        if (!dashes || !dashes->is_array()) return std::nullopt;
        std::vector<const Json*> values;
        for (const auto& dash : *dashes) {
            if (const Json* value = field(dash, "v")) values.push_back(value);
        }
        // The last of an odd count is the offset.
        const std::size_t entries = values.size() / 2 * 2;
        if (entries == 0) return std::nullopt;
        Dashes result{0, static_cast<double>(entries)};
        for (std::size_t i = 0; i < entries; ++i) {
            const double low = scalarRange(values[i], 0).low;
            if (!(low >= 0)) return Dashes{0, result.entries};
            result.period += low;
        }
        return result;
    }

    // A paint over `paths` (in its group's units, reaching the layer's by `toLayer`), its reach past
    // them `reach` (a stroke's width, its miters included).
    static Model::Paint paint(const Paths& paths, VectorAnimationStretch toLayer, double reach,
                              std::optional<Dashes> dashes) {
        Model::Paint paint;
        const double grown = paths.area + reach * paths.extents * 2 + reach * reach * 4 * paths.count;
        paint.area = finiteOr(grown * toLayer.norm * toLayer.norm, unbounded);
        if (toLayer.norm == 0) paint.area = 0;
        paint.outline = toLayer.norm == 0 ? 0 : finiteOr(paths.outline * toLayer.norm, unbounded);
        paint.vertices = paths.vertices;
        paint.aligned = toLayer.keepsDiagonal;
        if (dashes && paths.outline > 0) {
            // The dasher walks the path in the frame's pixels, its dashes scaled by how the stroke's
            // transform stretches the diagonal: the steps are the outline over the period, times
            // how much longer a line may grow than that diagonal (√2 for one transform, times each
            // further transform's aspect).
            const double steps = dashes->period > 0 ? lineEstimate * std::sqrt(2.0) * paths.outline / dashes->period *
                                                          dashes->entries * toLayer.aspect
                                                    : unbounded;
            paint.dashSteps = finiteOr(steps + paths.vertices, unbounded);
            // Where the groups keep the diagonal's direction, the steps over each unit of path drawn
            // into the layer, the dashes shrunk by as little as the groups shrink the diagonal.
            const double period = dashes->period * toLayer.diagonalLeast;
            paint.dashRate = period > 0 ? finiteOr(dashes->entries / period, unbounded) : unbounded;
            paint.lines = paths.lines;
        }
        return paint;
    }

    // Replaces what came before a repeater in its group (the paints from `begin` on and `paths`)
    // with its copies: copy i transformed by the repeater's transform raised to (offset + i).
    void repeat(const Json& repeater, std::size_t begin, Paths& paths) {
        const double copies = std::min(std::ceil(largestMagnitude(field(repeater, "c"), 0)), maximumCopies);
        const auto [offsetLow, offsetHigh] = scalarRange(field(repeater, "o"), 0);
        const Json* transform = field(repeater, "tr");
        const ScaleRange scale = scaleRange(transform ? field(*transform, "s") : nullptr);
        // Copy k is drawn at k times the position, turned and scaled about the anchor.
        const double position = transform ? pointReach(field(*transform, "p")) : 0;
        const double anchor = transform ? pointReach(field(*transform, "a")) : 0;
        const bool turned = transform && turns(field(*transform, "r"));
        const std::size_t end = paints_.size();
        const std::vector<Model::Paint> prefix(paints_.begin() + static_cast<std::ptrdiff_t>(begin),
                                               paints_.begin() + static_cast<std::ptrdiff_t>(end));
        paints_.resize(begin);
        Paths repeated;
        for (double copy = 0; copy < copies; ++copy) {
            const VectorAnimationStretch stretch = copyStretch(scale, offsetLow + copy, offsetHigh + copy);
            const double multiplier = std::max(std::fabs(offsetLow + copy), std::fabs(offsetHigh + copy));
            const double anchored = paths.box.radius() + anchor;
            const double reach = position * multiplier + anchor + (anchored == 0 ? 0 : stretch.norm * anchored);
            const Box copies = Box::around(finiteOr(reach, unbounded));
            repeated.add(paths, stretch.norm,
                         {paths.box.empty() ? Box{} : copies, paths.diagonals.empty() ? Box{} : copies});
            for (const auto& paint : prefix) {
                if (paints_.size() >= maximumPaints) {
                    overflow_ = true;
                    break;
                }
                Model::Paint copied = paint;
                copied.area = scaledBy(paint.area, stretch.norm * stretch.norm);
                copied.outline = scaledBy(paint.outline, stretch.norm);
                copied.span = scaledBy(paint.span, stretch.norm);
                copied.widthSpan = scaledBy(paint.widthSpan, stretch.norm);
                copied.dashSteps = scaledBy(paint.dashSteps, stretch.aspect);
                copied.dashRate =
                    stretch.diagonalLeast > 0 ? finiteOr(paint.dashRate / stretch.diagonalLeast, unbounded) : unbounded;
                copied.aligned = paint.aligned && !turned && stretch.aspect == 1;
                paints_.push_back(copied);
            }
        }
        paths = repeated;
    }

    // How a repeater copy's transform stretches: its scale raised to the copy's multiplier, which
    // lies between `low` and `high`.
    static VectorAnimationStretch copyStretch(const ScaleRange& scale, double low, double high) {
        if (!isFinite(low) || !isFinite(high)) return boundless;
        VectorAnimationStretch stretch{.norm = 0, .diagonalLeast = unbounded};
        for (const double power : {low, high}) {
            if (scale.negative && power != std::floor(power)) return boundless;
            const double norm = power >= 0 ? std::pow(scale.largest, power) : std::pow(scale.smallest, power);
            stretch.norm = std::max(stretch.norm, finiteOr(norm, unbounded));
            const double least = power >= 0 ? std::pow(scale.smallest, power) : std::pow(scale.largest, power);
            stretch.diagonalLeast = std::min(stretch.diagonalLeast, std::isnan(least) ? 0.0 : least);
            const double aspect = std::pow(scale.aspect, std::fabs(power));
            stretch.aspect = std::max(stretch.aspect, std::isnan(aspect) ? unbounded : aspect);
        }
        if (low <= 0 && high >= 0) {
            stretch.norm = std::max(stretch.norm, 1.0);
            stretch.diagonalLeast = std::min(stretch.diagonalLeast, 1.0);
        }
        stretch.alignedAspect = stretch.aspect;
        stretch.diagonalNorm = stretch.norm;
        return stretch;
    }

public:
    // Past this many paints the load's own count of shapes has refused the animation; the builder
    // stops adding and the weight is unbounded.
    static constexpr std::size_t maximumPaints = 400'000;
    bool overflow_ = false;

private:
    std::vector<Model::Paint>& paints_;
};

// The time the renderer spends on a pixel a paint of `brush` covers, drawn in perspective or not.
double pixelSeconds(Model::Paint::Brush brush, bool perspective) {
    switch (brush) {
        case Model::Paint::Brush::colour:
            return Costs::paintPixel;
        case Model::Paint::Brush::linearGradient:
            return Costs::linearGradientPixel * (perspective ? Costs::perspectiveLinearGradient : 1);
        case Model::Paint::Brush::radialGradient:
            return Costs::radialGradientPixel * (perspective ? Costs::perspectiveRadialGradient : 1);
    }
    return Costs::radialGradientPixel * Costs::perspectiveRadialGradient;
}

double integerFrame(const Json* value, double fallback, bool rounded) {
    if (!value) return fallback;
    const double number = scalarOf(*value);
    if (!isFinite(number)) return fallback;
    return rounded ? std::round(number) : std::trunc(number);
}

// A layer as its transform places what it draws: its index and its parent's, how far from its
// origin what it draws lies (its own drawing, then its children's too), and what its transform
// then does to it.
struct Placement {
    TransformRange transform;
    double index = std::nan("");
    double parent = std::nan("");
    Drawing drawn;
    VectorAnimationStretch own;
};

// Returns every composition, each after those its precompositions show. In a cycle of
// precompositions (which the reading refuses) the one that closes it is taken as unknown.
std::vector<std::size_t> compositionsShownFirst(const std::vector<Model::Composition>& compositions) {
    enum class State : std::uint8_t { unseen, open, done };
    std::vector<State> states(compositions.size(), State::unseen);
    std::vector<std::size_t> order;
    struct Step {
        std::size_t composition;
        std::size_t next = 0;  // the next of its layers to follow
    };
    std::vector<Step> pending;
    for (std::size_t root = 0; root < compositions.size(); ++root) {
        if (states[root] != State::unseen) continue;
        states[root] = State::open;
        pending.push_back({root});
        while (!pending.empty()) {
            const std::size_t composition = pending.back().composition;
            const auto& layers = compositions[composition].layers;
            if (pending.back().next < layers.size()) {
                const Model::Layer& layer = layers[pending.back().next++];
                if (layer.kind == Model::Layer::Kind::precomposition && states[layer.shows] == State::unseen) {
                    states[layer.shows] = State::open;
                    pending.push_back({layer.shows});
                }
                continue;
            }
            states[composition] = State::done;
            order.push_back(composition);
            pending.pop_back();
        }
    }
    return order;
}

// The layers holding each index, by which the renderer finds a layer's parent.
std::map<double, std::vector<std::size_t>> holdersOf(const std::vector<Placement>& layers) {
    std::map<double, std::vector<std::size_t>> holders;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (isFinite(layers[i].index)) holders[layers[i].index].push_back(i);
    }
    return holders;
}

// Places the layers of one composition, children first: what a layer draws grows by what each
// layer naming its index as parent places, and its own stretch follows from it. Returns where in
// the composition's units its layers draw: what the layers without a parent there place; anywhere
// where parents form a cycle.
Drawing placeLayers(std::vector<Placement>& layers) {
    const auto holders = holdersOf(layers);
    std::map<double, std::size_t> waiting;    // per index: the children not yet placed
    std::map<double, Drawing> childrenDrawn;  // per index: where its children place what they draw
    for (const auto& layer : layers) {
        if (isFinite(layer.parent)) ++waiting[layer.parent];
    }
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!isFinite(layers[i].index) || !waiting.contains(layers[i].index)) ready.push_back(i);
    }
    std::vector<bool> done(layers.size(), false);
    std::size_t placedLayers = 0;
    Drawing drawnHere;
    while (!ready.empty()) {
        Placement& layer = layers[ready.back()];
        done[ready.back()] = true;
        ready.pop_back();
        ++placedLayers;
        if (const auto children = childrenDrawn.find(layer.index); children != childrenDrawn.end()) {
            layer.drawn = layer.drawn.with(children->second);
        }
        const Placed drawn = placed(layer.transform, layer.drawn);
        layer.own = drawn.stretch;
        const auto parents = isFinite(layer.parent) ? holders.find(layer.parent) : holders.end();
        if (parents == holders.end()) {
            drawnHere = drawnHere.with(drawn.drawing);
            continue;
        }
        Drawing& placedByChildren = childrenDrawn[layer.parent];
        placedByChildren = placedByChildren.with(drawn.drawing);
        if (--waiting[layer.parent] == 0) ready.insert(ready.end(), parents->second.begin(), parents->second.end());
    }
    if (placedLayers == layers.size()) return drawnHere;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!done[i]) layers[i].own = placed(layers[i].transform, Drawing::whole()).stretch;
    }
    return Drawing::whole();
}

// Returns each layer's transform followed by its parent's, and so on up. The renderer finds a
// parent by its index: where several layers hold it, any may be the one, so each step takes the
// most any of them stretches; a chain that never ends has no bound. What the layers holding an
// index stretch is found once, so that layers sharing parents cost no more than their number.
std::vector<VectorAnimationStretch> chainLayers(const std::vector<Placement>& layers) {
    const auto holders = holdersOf(layers);
    const auto parentOf = [&](std::size_t i) {
        const double parent = layers[i].parent;
        return isFinite(parent) && holders.contains(parent) ? parent : std::nan("");
    };
    // Per index: whether it is still being found (on a cycle when met again), and the most the
    // chains of the layers holding it stretch.
    std::map<double, std::pair<bool, VectorAnimationStretch>> above;
    struct Step {
        double index;
        std::size_t next = 0;  // the next of its holders to weigh
        VectorAnimationStretch most = stretchOfNone;
    };
    std::vector<Step> pending;
    for (const auto& [index, held] : holders) {
        if (above.contains(index)) continue;
        above[index] = {true, {}};
        pending.push_back({index});
        while (!pending.empty()) {
            Step& step = pending.back();
            const auto& holding = holders.at(step.index);
            if (step.next == holding.size()) {
                above[step.index] = {false, step.most};
                pending.pop_back();
                continue;
            }
            const std::size_t j = holding[step.next];
            VectorAnimationStretch chain = layers[j].own;
            if (const double up = parentOf(j); isFinite(up)) {
                const auto found = above.find(up);
                if (found == above.end()) {
                    above[up] = {true, {}};
                    pending.push_back({up});  // weighs `j` once its parent's chain is known
                    continue;
                }
                chain = found->second.first ? boundless : combine(chain, found->second.second);
            }
            step.most = most(step.most, chain);
            ++step.next;
        }
    }
    std::vector<VectorAnimationStretch> chains(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const double up = parentOf(i);
        chains[i] = isFinite(up) ? combine(layers[i].own, above.at(up).second) : layers[i].own;
    }
    return chains;
}

}  // namespace costing
}  // namespace

VectorAnimationCostModel VectorAnimationCostModel::fromTree(const nlohmann::ordered_json& tree) {
    using namespace costing;
    VectorAnimationCostModel model;
    const auto number = [&](const char* key, double fallback) {
        const Json* value = field(tree, key);
        const double read = value ? scalarOf(*value) : std::nan("");
        return isFinite(read) ? read : fallback;
    };
    model.width_ = std::trunc(number("w", 0));
    model.height_ = std::trunc(number("h", 0));
    model.startFrame_ = std::trunc(number("ip", 0));
    const double frameRate = number("fr", 0);

    std::vector<const Json*> lists;
    std::map<std::string, std::size_t, std::less<>> compositionById;
    std::map<std::string, const Json*, std::less<>> pictureById;
    if (const Json* assets = field(tree, "assets"); assets && assets->is_array()) {
        for (const auto& asset : *assets) {
            const Json* id = field(asset, "id");
            const std::string name = id && id->is_string() ? id->get<std::string>() : std::string();
            if (const Json* layers = field(asset, "layers")) {
                compositionById.emplace(name, lists.size());
                lists.push_back(layers);
            } else if (field(asset, "p")) {
                pictureById.emplace(name, &asset);
            }
        }
    }
    const Json* ownLayers = field(tree, "layers");
    lists.push_back(ownLayers);
    model.compositions_.resize(lists.size());

    Builder builder(model.paints_);
    // What each layer's transform is and where it draws, read once; its stretch, which a turn about
    // the x or y axis makes depend on where what it draws lies, is found once every composition's
    // reach is known.
    std::vector<std::vector<Placement>> placements(lists.size());
    for (std::size_t c = 0; c < lists.size(); ++c) {
        if (!lists[c] || !lists[c]->is_array()) continue;
        const Json& list = *lists[c];
        auto& layers = model.compositions_[c].layers;
        layers.resize(list.size());
        placements[c].resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& json = list[i];
            Layer& layer = layers[i];
            Placement& placement = placements[c][i];
            placement.transform = transformRange(field(json, "ks"), true);
            // A layer oriented along its path turns with it.
            if (const Json* orient = field(json, "ao");
                orient && !(orient->is_number() && orient->get<double>() == 0)) {
                placement.transform.turned = true;
            }
            if (const Json* ind = field(json, "ind")) placement.index = scalarOf(*ind);
            if (const Json* up = field(json, "parent")) placement.parent = scalarOf(*up);
            const double stretch = field(json, "sr") ? scalarOf(*field(json, "sr")) : 1;
            layer.stretch = stretch;
            const double in = integerFrame(field(json, "ip"), -unbounded, true);
            const double out = integerFrame(field(json, "op"), unbounded, true);
            const double stretchFactor = isFinite(stretch) ? stretch : 1;
            // A frame at the edge of a layer's frames counts: the renderer rounds times its own way.
            layer.in = std::min(in, in * stretchFactor) - 1;
            layer.out = std::max(out, out * stretchFactor) + 1;
            if (!isFinite(stretch) || stretch == 0) {
                layer.in = -unbounded;
                layer.out = unbounded;
            }
            layer.start = integerFrame(field(json, "st"), 0, false);
            if (const Json* remap = field(json, "tm")) {
                layer.remapped = true;
                const auto [low, high] = scalarRange(remap, 0);
                layer.remapLow = isFinite(frameRate) ? low * frameRate : -unbounded;
                layer.remapHigh = isFinite(frameRate) ? high * frameRate : unbounded;
                if (std::isnan(layer.remapLow) || std::isnan(layer.remapHigh)) {
                    layer.remapLow = -unbounded;
                    layer.remapHigh = unbounded;
                }
            }
            const Json* transform = field(json, "ks");
            layer.mayBeTranslucent = !(scalarRange(transform ? field(*transform, "o") : nullptr, 100).low >= 100);
            const Json* matte = field(json, "tt");
            layer.matte = matte && !(matte->is_number() && matte->get<double>() == 0);
            if (const Json* masks = field(json, "masksProperties"); masks && masks->is_array()) {
                layer.masks = static_cast<std::uint32_t>(std::min<std::size_t>(masks->size(), UINT32_MAX));
                for (const auto& mask : *masks) {
                    const Paths path = freePath(field(mask, "pt"));
                    layer.maskSpan = std::max(layer.maskSpan, path.extents);
                    placement.drawn.box = placement.drawn.box.with(path.box);
                }
            }
            const Json* hidden = field(json, "hd");
            if (hidden && hidden->is_boolean() && hidden->get<bool>()) continue;  // drawn as nothing
            const Json* type = field(json, "ty");
            const double kind = type ? scalarOf(*type) : std::nan("");
            // Only a layer naming an asset shows it (the reading counts the same).
            const Json* reference = field(json, "refId");
            const bool refers = reference && reference->is_string();
            const std::string referenced = refers ? reference->get<std::string>() : "";
            // A side as read; a missing one reads as 1 (so that one side alone can be read).
            const auto side = [&](const Json& object, const char* key) {
                const Json* value = field(object, key);
                return value ? finiteOr(scalarOf(*value), unbounded) : 1.0;
            };
            // A size's product.
            const auto size = [&](const Json& object, const char* width, const char* height) {
                return std::fabs(side(object, width)) * std::fabs(side(object, height));
            };
            // A rectangle from the origin to its sides.
            const auto rectangle = [&](const Json& object, const char* width, const char* height) {
                return Box::sized(side(object, width), side(object, height));
            };
            if (kind == 0 && refers) {
                const auto shown = compositionById.find(referenced);
                if (shown == compositionById.end()) continue;
                layer.kind = Layer::Kind::precomposition;
                layer.shows = shown->second;
                layer.outline = 2 * (size(json, "w", "") + size(json, "", "h"));
                placement.drawn.box = placement.drawn.box.with(rectangle(json, "w", "h"));
            } else if (kind == 1) {
                layer.kind = Layer::Kind::solid;
                layer.area = std::max(size(json, "sw", "sh"), size(json, "w", "h"));
                const double width = std::max(size(json, "sw", ""), size(json, "w", ""));
                const double height = std::max(size(json, "", "sh"), size(json, "", "h"));
                layer.outline = 2 * (width + height);
                placement.drawn.box =
                    placement.drawn.box.with(rectangle(json, "sw", "sh")).with(rectangle(json, "w", "h"));
            } else if (kind == 2 && refers) {
                const auto picture = pictureById.find(referenced);
                if (picture == pictureById.end()) continue;
                layer.kind = Layer::Kind::picture;
                layer.area = size(*picture->second, "w", "h");
                const double width = size(*picture->second, "w", "");
                const double height = size(*picture->second, "", "h");
                layer.outline = 2 * (width + height);
                placement.drawn.box = placement.drawn.box.with(rectangle(*picture->second, "w", "h"));
            } else if (kind == 4) {
                layer.kind = Layer::Kind::shape;
                layer.paintsBegin = model.paints_.size();
                if (const Json* shapes = field(json, "shapes")) {
                    const Paths drawn = builder.items(*shapes, {});
                    placement.drawn = placement.drawn.with({drawn.box, drawn.diagonals});
                }
                layer.paintsEnd = model.paints_.size();
            }
        }
    }
    if (builder.overflow_) model.width_ = std::nan("");

    // Each composition after those it shows, so that where a precomposition draws is known before
    // the layer showing it is placed.
    std::vector<Drawing> compositionDrawn(lists.size(), Drawing::whole());
    for (const std::size_t c : compositionsShownFirst(model.compositions_)) {
        auto& layers = model.compositions_[c].layers;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (layers[i].kind == Layer::Kind::precomposition) {
                placements[c][i].drawn = placements[c][i].drawn.with(compositionDrawn[layers[i].shows]);
            }
        }
        compositionDrawn[c] = placeLayers(placements[c]);
        const auto chains = chainLayers(placements[c]);
        for (std::size_t i = 0; i < layers.size(); ++i) layers[i].transform = chains[i];
    }

    // Each layer drawn through a matte keeps two bitmaps of the frame for as long as the animation,
    // at every place a precomposition shows it.
    std::vector<double> instances(model.compositions_.size(), 0);
    instances.back() = 1;
    for (std::size_t pass = 0; pass <= model.compositions_.size(); ++pass) {
        std::vector<double> next(model.compositions_.size(), 0);
        next.back() = 1;
        for (std::size_t c = 0; c < model.compositions_.size(); ++c) {
            for (const auto& layer : model.compositions_[c].layers) {
                if (layer.kind == Layer::Kind::precomposition) next[layer.shows] += instances[c];
            }
        }
        instances = std::move(next);
    }
    for (std::size_t c = 0; c < model.compositions_.size(); ++c) {
        for (const auto& layer : model.compositions_[c].layers) {
            if (layer.matte) model.matteInstances_ += instances[c];
        }
    }
    return model;
}

VectorAnimationFrameCost VectorAnimationCostModel::cost(std::size_t frame, int pixelWidth, int pixelHeight) const {
    using namespace costing;
    VectorAnimationFrameCost cost;
    if (pixelWidth <= 0 || pixelHeight <= 0) return cost;
    const double width = pixelWidth;
    const double height = pixelHeight;
    const double surface = width * height;
    if (!isFinite(width_) || !isFinite(height_)) {
        cost.seconds = unbounded;
        cost.bytes = unbounded;
        return cost;
    }
    const double scale = std::min(width / width_, height / height_);
    const auto scaled = [&](double value, double norm, double power) {
        if (value == 0) return 0.0;
        const double factor = scale * norm;
        const double result = power == 2 ? value * factor * factor : value * factor;
        return std::isnan(result) ? unbounded : result;
    };

    // The bitmap drawn into, and the bitmaps mattes keep.
    cost.bytes = 4 * surface + matteInstances_ * 8 * surface;
    double offscreenBytes = 0;

    struct Visit {
        std::size_t composition;
        double low;
        double high;
        VectorAnimationStretch above;
        bool translucent;
        double depth;
    };
    const double f = static_cast<double>(frame);
    std::vector<Visit> pending{
        {compositions_.size() - 1, std::min(f, f + startFrame_) - 1, std::max(f, f + startFrame_) + 1, {}, false, 0}};
    const auto fill = [&](double area, double outline, double vertices, double norm, double pixelCost) {
        const double pixels = std::min(surface, scaled(area, norm, 2));
        const double outlinePixels =
            std::min(scaled(outline, norm, 1) * lineEstimate, (vertices + 4) * (width + height));
        cost.coveredPixels += pixels;
        cost.seconds += pixels * pixelCost + outlinePixels * Costs::outlinePixel + Costs::paint;
        // Runs: at most one a pixel of the frame the paint reaches (its area and its outline's
        // edge), or one per row and point plus two per pixel of outline.
        const double rows = std::min(height, outlinePixels / 2 + 2);
        const double runs = std::min({surface, pixels + outlinePixels, 2 * outlinePixels + rows * (vertices + 2)});
        cost.bytes += runs * Costs::runBytes + vertices * 16;
    };
    // Whether an outline whose lines are at most `span` long in its layer's units, drawn through
    // `stretch`, may hand the rasteriser a line it cannot walk. Its lines lie within what the layer
    // draws, stretched no further than its extent, each line of a stroke's outline within three
    // times that and its width (`widthSpan`, drawn as the stroke's diagonal stretches).
    const auto tooLong = [&](double span, const VectorAnimationStretch& stretch, double widthSpan = 0) {
        const double lines = widthSpan > 0 ? 3 : 1;
        const double drawn = std::min(scaled(span - widthSpan, stretch.norm, 1), scaled(lines * stretch.extent, 1, 1));
        return !((drawn + scaled(widthSpan, stretch.diagonalNorm, 1)) * std::sqrt(2.0) < longestLine);
    };
    const auto unboundedCost = [&] {
        cost.seconds = unbounded;
        cost.bytes = unbounded;
        return cost;
    };
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        for (const Layer& layer : compositions_[visit.composition].layers) {
            if (layer.kind == Layer::Kind::nothing) continue;
            if (visit.high < layer.in || visit.low > layer.out) continue;
            // The reading refused animations of more layers; a walk past them has gone wrong, and
            // weighs without bound rather than on.
            if (cost.layersDrawn >= maximumLayersDrawn) return unboundedCost();
            const VectorAnimationStretch stretch = combine(layer.transform, visit.above);
            // A solid's, a picture's or a precomposition's clip's frame, and every mask, is an outline.
            if ((layer.masks > 0 && tooLong(layer.maskSpan, stretch)) || tooLong(layer.outline / 2, stretch)) {
                return unboundedCost();
            }
            ++cost.layersDrawn;
            cost.seconds += Costs::layer + layer.masks * surface * Costs::maskPixel;
            cost.bytes += layer.masks * surface * Costs::runBytes / 4;
            if (layer.matte) cost.seconds += Costs::matte + surface * Costs::mattePixel;
            switch (layer.kind) {
                case Layer::Kind::nothing:
                    break;
                case Layer::Kind::solid:
                    fill(layer.area, layer.outline, 4, stretch.norm, Costs::paintPixel);
                    break;
                case Layer::Kind::picture:
                    fill(layer.area, layer.outline, 4, stretch.norm,
                         Costs::picturePixel * (stretch.perspective ? Costs::perspectivePicture : 1));
                    break;
                case Layer::Kind::shape:
                    for (std::size_t p = layer.paintsBegin; p < layer.paintsEnd; ++p) {
                        const Paint& paint = paints_[p];
                        if (tooLong(paint.span, stretch, paint.widthSpan)) return unboundedCost();
                        fill(paint.area, paint.outline, paint.vertices, stretch.norm,
                             pixelSeconds(paint.brush, stretch.perspective));
                        cost.seconds += paint.gradientValues * Costs::gradientValue;
                        cost.bytes += paint.gradientValues * Costs::gradientValueBytes;
                        if (paint.dashSteps > 0) {
                            const double aspect = paint.aligned ? stretch.alignedAspect : stretch.aspect;
                            double steps = finiteOr(paint.dashSteps * aspect, unbounded);
                            // The dasher walks the outline as drawn, in dashes scaled as the
                            // stroke's diagonal is there: where the groups keep the diagonal's
                            // direction, the outline is at most so many of the drawing's longest
                            // lines, however a turn in 3-D stretches its near side.
                            const double walked =
                                lineEstimate * paint.lines * stretch.linesOverDiagonal * paint.dashRate;
                            if (paint.aligned && !std::isnan(walked)) steps = std::min(steps, walked + paint.vertices);
                            cost.dashSteps += steps;
                            cost.seconds += steps * Costs::dashStep;
                            cost.bytes += steps * Costs::dashStepBytes;
                        }
                    }
                    break;
                case Layer::Kind::precomposition: {
                    // Its frame, rasterised row by row, clips what it shows; shown translucent, its
                    // layers are drawn into a bitmap of the frame first.
                    if (layer.outline > 0) {
                        const double rows = std::min(height, scaled(layer.outline / 2, stretch.norm, 1) + 2);
                        cost.seconds += rows * Costs::clipRow;
                        cost.bytes += rows * Costs::runBytes;
                    }
                    const bool translucent = visit.translucent || layer.mayBeTranslucent;
                    const double depth = visit.depth + (translucent ? 1 : 0);
                    if (translucent) {
                        cost.seconds += surface * Costs::offscreenPixel;
                        offscreenBytes = std::max(offscreenBytes, depth * 4 * surface);
                    }
                    double low = 0;
                    double high = 0;
                    if (layer.remapped) {
                        low = layer.remapLow;
                        high = layer.remapHigh;
                    } else {
                        low = visit.low - layer.start;
                        high = visit.high - layer.start;
                    }
                    const double a = low / layer.stretch;
                    const double b = high / layer.stretch;
                    low = std::min({a, b, low}) - 1;
                    high = std::max({a, b, high}) + 1;
                    if (std::isnan(low) || std::isnan(high)) {
                        low = -unbounded;
                        high = unbounded;
                    }
                    pending.push_back({layer.shows, low, high, stretch, translucent, depth});
                    break;
                }
            }
        }
    }
    cost.bytes += offscreenBytes;
    if (std::isnan(cost.seconds)) cost.seconds = unbounded;
    if (std::isnan(cost.bytes)) cost.bytes = unbounded;
    return cost;
}

}  // namespace VurizUI::detail
