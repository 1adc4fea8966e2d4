#include "UIKitViews/VectorAnimationCost.h"

#include <gtest/gtest.h>
#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "UIKitViews/VectorAnimationShape.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace VurizUI::detail {
namespace {

// An animation of 100 × 100 frames 0 to 9 holding `layers` (and `assets`, when given).
std::string vectorAnimationOf(const std::string& layers, const std::string& assets = "") {
    return R"({"v":"5.5.2","fr":30,"ip":0,"op":10,"w":100,"h":100,)" +
           (assets.empty() ? std::string() : R"("assets":[)" + assets + "],") + R"("layers":[)" + layers + "]}";
}

// A shape layer drawn at frames `in` to `out`, holding `items`, with `transform` fields in its
// transform and `fields` of its own.
std::string vectorAnimationLayer(const std::string& items, const std::string& transform = "", int in = 0, int out = 10,
                                 const std::string& fields = "") {
    return R"({"ty":4,"ip":)" + std::to_string(in) + R"(,"op":)" + std::to_string(out) + R"(,"st":0,)" + fields +
           R"("ks":{)" + transform + R"(},"shapes":[)" + items + "]}";
}

std::string vectorAnimationRectangle(double side) {
    const std::string text = std::to_string(side);
    return R"({"ty":"rc","p":{"k":[50,50]},"s":{"k":[)" + text + "," + text + R"(]},"r":{"k":0}})";
}

constexpr const char* kVectorAnimationFill = R"({"ty":"fl","c":{"k":[1,0,0,1]},"o":{"k":100}})";

// A stroke of `width` whose dashes and gaps are each `dash` long.
std::string vectorAnimationDashes(const std::string& dash, double width = 1) {
    return R"({"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":)" + std::to_string(width) +
           R"(},"d":[{"n":"d","v":{"k":)" + dash + R"(}},{"n":"g","v":{"k":)" + dash + "}}]}";
}

// `count` layers, each a full-frame square filled, with `transform` and `fields` as above.
std::string vectorAnimationSquares(int count, const std::string& transform = "", const std::string& fields = "") {
    std::string layers;
    for (int i = 0; i < count; ++i) {
        layers +=
            std::string(i ? "," : "") +
            vectorAnimationLayer(vectorAnimationRectangle(100) + "," + kVectorAnimationFill, transform, 0, 10, fields);
    }
    return layers;
}

// A gradient over the frame (type 1 linear, 2 radial) of `stops` (colour stops, from red to blue).
std::string vectorAnimationGradient(int type, int stops = 2) {
    std::string values;
    for (int i = 0; i < stops; ++i) {
        const std::string offset = std::to_string(stops > 1 ? static_cast<double>(i) / (stops - 1) : 0);
        values += std::string(i ? "," : "") + offset + (i % 2 ? ",0,0,1" : ",1,0,0");
    }
    return R"({"ty":"gf","o":{"k":100},"r":1,"g":{"p":)" + std::to_string(stops) + R"(,"k":{"k":[)" + values +
           R"(]}},"s":{"k":[50,50]},"e":{"k":[100,100]},"t":)" + std::to_string(type) + "}";
}

// An animation of `copies` radial gradients over the frame.
std::string vectorAnimationRepeatedGradients(int copies) {
    return vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + vectorAnimationGradient(2) +
                                                  R"(,{"ty":"rp","c":{"k":)" + std::to_string(copies) +
                                                  R"(},"tr":{}})"));
}

// A stroke `width` wide, miter joins.
std::string vectorAnimationStroke(double width) {
    return R"({"ty":"st","c":{"k":[0,0,1,1]},"o":{"k":100},"w":{"k":)" + std::to_string(width) + R"(},"lj":1,"ml":4})";
}

// A group of `items`, turned by `degrees` about the frame's centre and moved there to (`x`, `y`).
std::string vectorAnimationTurned(const std::string& items, double degrees, double x = 50, double y = 50) {
    return R"({"ty":"gr","it":[)" + items + R"(,{"ty":"tr","p":{"k":[)" + std::to_string(x) + "," + std::to_string(y) +
           R"(]},"a":{"k":[50,50]},"r":{"k":)" + std::to_string(degrees) + "}}]}";
}

// An animation showing asset 0, where asset i shows asset i+1 twice, each through a clip the size of
// the frame, up to asset `links`, which is empty.
std::string vectorAnimationClippedChain(int links) {
    std::string assets;
    const auto reference = [](int id) {
        return R"({"ty":0,"refId":")" + std::to_string(id) + R"(","ip":0,"op":10,"w":100,"h":100,"ks":{}})";
    };
    for (int i = 0; i < links; ++i) {
        assets +=
            R"({"id":")" + std::to_string(i) + R"(","layers":[)" + reference(i + 1) + "," + reference(i + 1) + "]},";
    }
    assets += R"({"id":")" + std::to_string(links) + R"(","layers":[]})";
    return vectorAnimationOf(reference(0), assets);
}

// A number property running from `from` at frame 0 to `to` at frame 9, evenly.
std::string vectorAnimationRunning(double from, double to) {
    return R"({"a":1,"k":[{"t":0,"s":[)" + std::to_string(from) + R"(],"e":[)" + std::to_string(to) +
           R"(],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":9}]})";
}

// The transform of a layer turned in 3-D: about the x axis from 0 to `x` degrees and about the y
// axis from 0 to `y`, its origin put at the frame's centre.
std::string vectorAnimationTilt(double x, double y) {
    return R"("p":{"k":[50,50]},"a":{"k":[0,0]},"rx":)" + vectorAnimationRunning(0, x) + R"(,"ry":)" +
           vectorAnimationRunning(0, y);
}

// A filled rectangle of `width` × `height` centred at (`x`, `y`).
std::string vectorAnimationBox(double width, double height, double x = 0, double y = 0) {
    return R"({"ty":"rc","p":{"k":[)" + std::to_string(x) + "," + std::to_string(y) + R"(]},"s":{"k":[)" +
           std::to_string(width) + "," + std::to_string(height) + R"(]},"r":{"k":4}},)" + kVectorAnimationFill;
}

constexpr const char* kVectorAnimation3D = R"("ddd":1,)";

// An animation of `width` × `height`, frames 0 to 9, holding `layers`.
std::string vectorAnimationSized(int width, int height, const std::string& layers) {
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":10,"w":)" + std::to_string(width) + R"(,"h":)" + std::to_string(height) +
           R"(,"ddd":1,"layers":[)" + layers + "]}";
}

// A 3-D layer holding `items`, anchored at (`ax`, `ay`) and put there, turned about the x axis from
// 0 to `x` degrees and about the y axis from 0 to `y`.
std::string vectorAnimationTurnedLayer(const std::string& items, double ax, double ay, double x, double y) {
    const std::string anchor = std::to_string(ax) + "," + std::to_string(ay);
    return vectorAnimationLayer(items,
                                R"("p":{"k":[)" + anchor + R"(]},"a":{"k":[)" + anchor + R"(]},"rx":)" +
                                    vectorAnimationRunning(0, x) + R"(,"ry":)" + vectorAnimationRunning(0, y),
                                0, 10, kVectorAnimation3D);
}

// A card of `width` × `height` from its layer's origin, anchored at (`ax`, `ay`), turned about the
// x axis to `x` degrees and about the y axis to `y`, in an animation its size.
std::string vectorAnimationTurnedCard(int width, int height, double ax, double ay, double x, double y) {
    return vectorAnimationSized(
        width, height,
        vectorAnimationTurnedLayer(vectorAnimationBox(width, height, width / 2.0, height / 2.0), ax, ay, x, y));
}

VectorAnimationFrameCost vectorAnimationCost(const std::string& json, std::size_t frame, int pixels) {
    const auto canonical = canonicalVectorAnimation(json, std::nullopt);
    EXPECT_EQ(canonical.fault, VectorAnimationFault::none);
    if (!canonical.cost) return {};
    return canonical.cost->cost(frame, pixels, pixels);
}

bool isVectorAnimationFrameDrawable(const VectorAnimationFrameCost& cost) {
    return cost.seconds <= VectorAnimation::limits.maximumFrameSeconds &&
           cost.bytes <= VectorAnimation::limits.maximumFrameBytes;
}

// Animations within the counts a file may hold, a frame of each of which would take the renderer
// seconds to minutes, or for ever.
TEST(VectorAnimationCost, WeighsPastTheBoundWhatWouldTakeTheRendererLong) {
    std::string picturesShown;
    for (int i = 0; i < 90; ++i) picturesShown += std::string(i ? "," : "") + R"({"ty":0,"refId":"c","ks":{}})";
    std::string pictures;
    for (int i = 0; i < 99; ++i) {
        pictures += std::string(i ? "," : "") + R"({"ty":2,"refId":"i","ip":0,"op":10,"ks":{"s":{"k":[1000,1000]}}})";
    }
    const struct {
        const char* name;
        std::string json;
        int pixels;
    } cases[] = {
        {"square_of_ten_million_dashed_by_a_hundredth",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(1e7) + "," + vectorAnimationDashes("0.01"))),
         12},
        {"square_of_ten_dashed_by_a_millionth",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(10) + "," + vectorAnimationDashes("1e-6"))),
         12},
        // The renderer's dasher runs backwards for ever on a dash below zero, whatever its length.
        {"dash_below_zero",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(10) + "," + vectorAnimationDashes("-2"))), 12},
        {"dash_below_zero_on_its_way",
         vectorAnimationOf(
             vectorAnimationLayer(vectorAnimationRectangle(10) + "," +
                                  vectorAnimationDashes(R"([{"t":0,"s":[4],"e":[-4],"i":{"x":[1],"y":[1]},)"
                                                        R"("o":{"x":[0],"y":[0]}},{"t":10}])"))),
         12},
        // A repeater's copies of a dashed path, each copy's dashes counted.
        {"dashes_of_repeated_copies",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + vectorAnimationDashes("0.01") +
                                                R"(,{"ty":"rp","c":{"k":30},"o":{"k":0},"tr":{}})")),
         12},
        // A group turned a quarter and squashed by its layer: the dashes keep the diagonal's scale
        // while the path along the stretched side grows a million times.
        {"dashes_squashed_across_the_diagonal",
         vectorAnimationOf(vectorAnimationLayer(R"({"ty":"gr","it":[)" + vectorAnimationRectangle(10) + "," +
                                                    vectorAnimationDashes("1") +
                                                    R"(,{"ty":"tr","r":{"k":45},"s":{"k":[100,100]}}]})",
                                                R"("s":{"k":[100000000,0.0001]})")),
         12},
        {"pictures_8910_scaled_to_the_frame",
         vectorAnimationOf(picturesShown,
                           R"({"id":"i","w":10,"h":10,"e":1,"p":"data:,"},{"id":"c","layers":[)" + pictures + "]}"),
         400},
        {"squares_8910_translucent_through_a_shared_precomposition",
         vectorAnimationOf(picturesShown,
                           R"({"id":"c","layers":[)" + vectorAnimationSquares(99, R"("o":{"k":50})") + "]}"),
         400},
        {"mattes_400", vectorAnimationOf(vectorAnimationSquares(800, "", R"("tt":1,)")), 400},
        // Each precomposition's clip is rasterised row by row, even with nothing inside.
        {"clipped_precompositions_4096", vectorAnimationClippedChain(12), 384},
        // Each pixel of a radial gradient takes a square root: 1,150 over the frame take about a
        // second at 384 × 384 (as many layers weigh the same as these copies).
        {"radial_gradients_1150", vectorAnimationRepeatedGradients(1150), 384},
        // 10,000 copies of a gradient of 2,000 stops: every copy rebuilds and keeps its stops (0.6 s
        // and 160 MB).
        {"gradient_of_2000_stops_repeated_10000_times",
         vectorAnimationOf(vectorAnimationLayer(R"({"ty":"rc","p":{"k":[50,50]},"s":{"k":[1,1]},"r":{"k":0}},)" +
                                                vectorAnimationGradient(2, 2000) +
                                                R"(,{"ty":"rp","c":{"k":10000},"o":{"k":0},"tr":{}})")),
         64},
        // The rasteriser never finishes some outlines holding a line as wide and high together as
        // 32,768 pixels: this stroke's at 383 × 383 and 384 × 384 (its corners cut across).
        {"square_stroked_ten_thousand_wide_at_383",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + vectorAnimationStroke(1e4))),
         383},
        {"square_stroked_ten_thousand_wide_at_384",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + vectorAnimationStroke(1e4))),
         384},
        // ... and a filled rectangle's long sides, turned.
        {"rectangle_9000_long_turned",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationTurned(
             R"({"ty":"rc","p":{"k":[50,50]},"s":{"k":[9000,3]},"r":{"k":0}},)" + std::string(kVectorAnimationFill),
             13.5, 65.2, 94))),
         384},
        {"rectangle_9000_long_turned_in_a_layer_tilted_by_a_degree",
         vectorAnimationOf(vectorAnimationLayer(
             vectorAnimationTurned(
                 R"({"ty":"rc","p":{"k":[50,50]},"s":{"k":[9000,3]},"r":{"k":0}},)" + std::string(kVectorAnimationFill),
                 13.5, 65.2, 94),
             vectorAnimationTilt(1, 0), 0, 10, kVectorAnimation3D)),
         384},
        // A layer turned in 3-D is drawn in perspective: what lies 1,024 units from its anchor
        // across the axis, turned a quarter, reaches the eye and is drawn without bound.
        {"rectangle_3000_wide_turned_about_y_to_60_degrees",
         vectorAnimationOf(
             vectorAnimationLayer(vectorAnimationBox(3000, 10), vectorAnimationTilt(0, 60), 0, 10, kVectorAnimation3D)),
         64},
        // ... what its children draw, under it ...
        {"far_child_of_a_parent_turned_about_x",
         vectorAnimationOf(
             R"({"ty":3,"ind":1,"ip":0,"op":10,"st":0,"ddd":1,"ks":{)" + vectorAnimationTilt(60, 0) + "}}," +
             vectorAnimationLayer(vectorAnimationBox(10, 10), R"("p":{"k":[0,2000]})", 0, 10, R"("parent":1,)")),
         64},
        // ... a layer turned about a hinge beside it whose far edge passes the eye (the renderer
        // did not finish its last frame in a minute and a half at 384 × 384) ...
        {"square_4000_turned_about_y_to_10_degrees_about_a_hinge_beside_it",
         vectorAnimationTurnedCard(4000, 4000, -2000, 2000, 0, 10), 384},
        // ... the dashes of a large card turned so, each a hundredth long (millions of steps) ...
        {"card_of_1000_dashed_by_a_hundredth_turning_on_both_axes_to_60_degrees",
         vectorAnimationSized(
             1000, 1000,
             vectorAnimationTurnedLayer(
                 vectorAnimationBox(1000, 1000, 500, 500) + "," + vectorAnimationDashes("0.01", 2), 500, 500, 60, 60)),
         64},
        // ... and what a precomposition turned so shows.
        {"far_layer_of_a_precomposition_turned_about_x",
         vectorAnimationOf(R"({"ty":0,"refId":"c","ip":0,"op":10,"st":0,"w":100,"h":100,"ddd":1,"ks":{)" +
                               vectorAnimationTilt(60, 0) + "}}",
                           R"({"id":"c","layers":[)" +
                               vectorAnimationLayer(vectorAnimationBox(10, 10), R"("p":{"k":[0,2000]})") + "]}"),
         64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isVectorAnimationFrameDrawable(vectorAnimationCost(c.json, 0, c.pixels)));
    }
}

// What the kit draws stays within the bound at the largest size it draws, and what a frame weighs
// follows what the renderer draws for that frame at that size.
TEST(VectorAnimationCost, WeighsWhatTheFrameDraws) {
    const int largest = VectorAnimation::limits.largestDrawnPixels;
    const double frame = static_cast<double>(largest) * largest;
    const std::string square = vectorAnimationRectangle(100) + "," + kVectorAnimationFill;
    const std::string dashed = vectorAnimationRectangle(100) + "," + vectorAnimationDashes("1");

    // Each paint covers at most the frame, however much larger its shape.
    EXPECT_DOUBLE_EQ(vectorAnimationCost(vectorAnimationOf(vectorAnimationSquares(3)), 0, largest).coveredPixels,
                     3 * frame);
    EXPECT_DOUBLE_EQ(vectorAnimationCost(vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(1000) + "," +
                                                                                kVectorAnimationFill)),
                                         0, largest)
                         .coveredPixels,
                     frame);
    // A quarter of the side covers a sixteenth of the frame.
    EXPECT_DOUBLE_EQ(vectorAnimationCost(vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(25) + "," +
                                                                                kVectorAnimationFill)),
                                         0, largest)
                         .coveredPixels,
                     frame / 16);

    // Only the layers drawn at the frame count, a precomposition's layers at the frames it maps
    // them to.
    const std::string late =
        vectorAnimationOf(vectorAnimationSquares(1) + "," + vectorAnimationLayer(square, "", 5, 10));
    EXPECT_EQ(vectorAnimationCost(late, 0, 64).layersDrawn, 1u);
    EXPECT_EQ(vectorAnimationCost(late, 8, 64).layersDrawn, 2u);
    const std::string shifted =
        vectorAnimationOf(R"({"ty":0,"refId":"c","ip":0,"op":10,"st":6,"ks":{}})",
                          R"({"id":"c","layers":[)" + vectorAnimationLayer(square, "", 0, 2) + "]}");
    EXPECT_EQ(vectorAnimationCost(shifted, 0, 64).layersDrawn, 1u);
    EXPECT_EQ(vectorAnimationCost(shifted, 6, 64).layersDrawn, 2u);

    // A layer of type 0 naming no asset shows none, not the asset without an id.
    const std::string unnamed =
        vectorAnimationOf(R"({"ty":0,"ip":0,"op":10,"ks":{}})", R"({"layers":[)" + vectorAnimationSquares(3) + "]}");
    EXPECT_EQ(vectorAnimationCost(unnamed, 0, 64).layersDrawn, 0u);

    // Dashes: as many at any size; twice the path, twice the steps; copies multiply.
    const auto once = vectorAnimationCost(vectorAnimationOf(vectorAnimationLayer(dashed)), 0, 12).dashSteps;
    EXPECT_GE(once, 400.0) << "a 400-long outline in dashes and gaps of 1";
    EXPECT_LE(once, 1600.0);
    EXPECT_EQ(vectorAnimationCost(vectorAnimationOf(vectorAnimationLayer(dashed)), 0, largest).dashSteps, once);
    const auto twice =
        vectorAnimationCost(
            vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(200) + "," + vectorAnimationDashes("1"))),
            0, 12)
            .dashSteps;
    EXPECT_NEAR(twice, 2 * once, 10);
    // (The same repeaters making one copy each put the copies in the same box.)
    const auto repeated = [&](int outer, int inner) {
        return vectorAnimationCost(vectorAnimationOf(vectorAnimationLayer(
                                       dashed + R"(,{"ty":"rp","c":{"k":)" + std::to_string(outer) +
                                       R"(},"tr":{}},{"ty":"rp","c":{"k":)" + std::to_string(inner) + R"(},"tr":{}})")),
                                   0, 12)
            .dashSteps;
    };
    EXPECT_GE(repeated(1, 1), once);
    EXPECT_NEAR(repeated(3, 4), 12 * repeated(1, 1), 10);

    // A gradient costs more than a flat colour, a radial one more than a linear one; all the more
    // when it has many stops.
    const auto paintCost = [&](const std::string& paint) {
        return vectorAnimationCost(vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + paint)),
                                   0, largest)
            .seconds;
    };
    EXPECT_LT(paintCost(kVectorAnimationFill), paintCost(vectorAnimationGradient(1)));
    EXPECT_LT(paintCost(vectorAnimationGradient(1)), paintCost(vectorAnimationGradient(2)));
    EXPECT_LT(paintCost(vectorAnimationGradient(2)), paintCost(vectorAnimationGradient(2, 100)));
    // The renderer draws a gradient of any type but 1 as radial.
    EXPECT_EQ(paintCost(vectorAnimationGradient(2)), paintCost(vectorAnimationGradient(7)));
    // Drawn in perspective, a gradient's pixel costs more; a flat colour's the same.
    const auto tiltedCost = [&](const std::string& paint) {
        return vectorAnimationCost(
                   vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + paint,
                                                          vectorAnimationTilt(10, 0), 0, 10, kVectorAnimation3D)),
                   5, largest)
            .seconds;
    };
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type);
        const std::string gradient = vectorAnimationGradient(type);
        EXPECT_GT(tiltedCost(gradient) - tiltedCost(kVectorAnimationFill),
                  1.5 * (paintCost(gradient) - paintCost(kVectorAnimationFill)));
    }
    // ... and a picture's, against a solid's as large.
    const auto layerCost = [&](const std::string& layer, const std::string& transform) {
        return vectorAnimationCost(vectorAnimationOf(layer + R"(,"ip":0,"op":10,"ddd":1,"ks":{)" + transform +
                                                         R"(,"s":{"k":[1000,1000]}}})",
                                                     R"({"id":"i","w":10,"h":10,"e":1,"p":"data:,"})"),
                                   5, largest)
            .seconds;
    };
    const std::string picture = R"({"ty":2,"refId":"i")";
    const std::string solid = R"({"ty":1,"sw":10,"sh":10,"sc":"#ff0000")";
    EXPECT_GT(layerCost(picture, vectorAnimationTilt(10, 0)) - layerCost(solid, vectorAnimationTilt(10, 0)),
              1.5 * (layerCost(picture, vectorAnimationTilt(0, 0)) - layerCost(solid, vectorAnimationTilt(0, 0))));
    // The 1,150 radial gradients past the bound at the largest size are within it drawn small.
    EXPECT_TRUE(isVectorAnimationFrameDrawable(vectorAnimationCost(vectorAnimationRepeatedGradients(1150), 0, 64)));

    // Strokes and lines as wide as a frame's are drawn, at every size the kit draws.
    for (const int pixels : {12, 200, 383, largest}) {
        SCOPED_TRACE(pixels);
        EXPECT_TRUE(isVectorAnimationFrameDrawable(vectorAnimationCost(
            vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + vectorAnimationStroke(300))),
            0, pixels)));
        EXPECT_TRUE(isVectorAnimationFrameDrawable(vectorAnimationCost(
            vectorAnimationOf(vectorAnimationLayer(vectorAnimationTurned(
                R"({"ty":"rc","p":{"k":[50,50]},"s":{"k":[1000,3]},"r":{"k":0}},)" + std::string(kVectorAnimationFill),
                30))),
            0, pixels)));
    }

    // A mask's outline is walked by the rasteriser like a paint's.
    EXPECT_FALSE(isVectorAnimationFrameDrawable(vectorAnimationCost(
        vectorAnimationOf(vectorAnimationLayer(
            vectorAnimationRectangle(100) + "," + kVectorAnimationFill, "", 0, 10,
            R"("masksProperties":[{"mode":"a","pt":{"k":{"c":true,"v":[[-4000,-4000],[4000,4000],[0,50]],)"
            R"("i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]]}}}],)")),
        0, largest)));

    // The kit's own sample is far within the bound at every frame.
    std::ifstream file(BundleExt::vurizUI().bundlePath() + "/vector-animation-sample.json");
    std::stringstream sample;
    sample << file.rdbuf();
    for (std::size_t f = 0; f < 60; ++f) {
        const auto cost = vectorAnimationCost(sample.str(), f, largest);
        EXPECT_LT(cost.seconds, VectorAnimation::limits.maximumFrameSeconds / 100) << "frame " << f;
        EXPECT_LT(cost.bytes, VectorAnimation::limits.maximumFrameBytes / 10) << "frame " << f;
    }
}

// A layer turned in 3-D is weighed by what it draws in perspective: a card tilting, a leaf
// flipping over, a turned parent or precomposition are drawn at every frame and size, as the
// renderer draws the file itself.
TEST(VectorAnimationCost, DrawsLayersTurnedIn3DAsTheRendererDoes) {
    const std::string card = vectorAnimationBox(60, 40) + "," + vectorAnimationBox(60, 8, 0, -10);
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"card tilting about x to 40 degrees",
         vectorAnimationOf(vectorAnimationLayer(card, vectorAnimationTilt(40, 0), 0, 10, kVectorAnimation3D))},
        {"card turning about y to -60 degrees, with no 3-D flag (the renderer's default)",
         vectorAnimationOf(vectorAnimationLayer(card, vectorAnimationTilt(0, -60)))},
        {"card flipping over about x, drawn beside its anchor",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationBox(30, 20, 20, 20), vectorAnimationTilt(180, 25), 0, 10,
                                                kVectorAnimation3D))},
        {"radial gradient tilting",
         vectorAnimationOf(vectorAnimationLayer(
             R"({"ty":"rc","p":{"k":[0,0]},"s":{"k":[60,60]},"r":{"k":0}},)" + vectorAnimationGradient(2, 4),
             vectorAnimationTilt(40, 20), 0, 10, kVectorAnimation3D))},
        {"dashed card tilting",
         vectorAnimationOf(vectorAnimationLayer(vectorAnimationBox(60, 40) + "," + vectorAnimationDashes("4"),
                                                vectorAnimationTilt(40, 0), 0, 10, kVectorAnimation3D))},
        {"child of a tilting parent",
         vectorAnimationOf(R"({"ty":3,"ind":1,"ip":0,"op":10,"st":0,"ddd":1,"ks":{)" + vectorAnimationTilt(40, 0) +
                           "}}," + vectorAnimationLayer(card, R"("p":{"k":[0,10]})", 0, 10, R"("parent":1,)"))},
        {"precomposition tilting",
         vectorAnimationOf(R"({"ty":0,"refId":"c","ip":0,"op":10,"st":0,"w":100,"h":100,"ddd":1,"ks":{)" +
                               vectorAnimationTilt(0, 40) + R"(,"a":{"k":[50,50]}}})",
                           R"({"id":"c","layers":[)" + vectorAnimationLayer(card, R"("p":{"k":[50,50]})") + "]}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto animation = VectorAnimation::fromJSON(c.json, c.name);
        ASSERT_TRUE(animation);
        const auto renderer = rlottie::Animation::loadFromData(c.json, c.name, "", false);
        ASSERT_TRUE(renderer);
        for (const int pixels : {64, 160, VectorAnimation::limits.largestDrawnPixels}) {
            for (std::size_t frame = 0; frame < 10; ++frame) {
                SCOPED_TRACE(std::to_string(pixels) + " pixels, frame " + std::to_string(frame));
                EXPECT_TRUE(isVectorAnimationFrameDrawable(vectorAnimationCost(c.json, frame, pixels)));
                const auto drawn = animation->render(static_cast<double>(frame), pixels, pixels);
                EXPECT_TRUE(std::any_of(drawn.argb.begin(), drawn.argb.end(), [](std::uint32_t p) { return p != 0; }));
                std::vector<std::uint32_t> theirs(static_cast<std::size_t>(pixels) * pixels, 0);
                rlottie::Surface surface(theirs.data(), static_cast<std::size_t>(pixels),
                                         static_cast<std::size_t>(pixels), static_cast<std::size_t>(pixels) * 4);
                renderer->renderSync(frame, surface, true);
                EXPECT_TRUE(drawn.argb == theirs);
            }
        }
    }
}

// A turned layer is weighed by the depth the renderer gives each point of the box it draws, each
// turn on its own axis, taken from its anchor: layers of any size, anchored at their centre, a
// corner or a hinge beside them, are drawn while their depth stays away from the eye, and weighed
// without bound once it may reach it.
TEST(VectorAnimationCost, WeighsATurnedLayerByTheDepthOfWhatItDraws) {
    const struct {
        const char* name;
        std::string json;
        bool drawn;
    } cases[] = {
        {"card turning about its centre to 40 degrees (depth 0.69 to 1.31)",
         vectorAnimationTurnedCard(1000, 1800, 500, 900, 0, 40), true},
        {"screen turning about its corner to 40 degrees (depth 0.32 to 1)",
         vectorAnimationTurnedCard(1080, 1920, 0, 0, 0, 40), true},
        {"page turning about its edge to 80 degrees, its height across the turn (depth 0.64 to 1)",
         vectorAnimationTurnedCard(375, 812, 0, 406, 0, 80), true},
        {"page turning about its top edge to 80 degrees, its width across the turn",
         vectorAnimationTurnedCard(812, 375, 406, 0, 80, 0), true},
        {"square of 4000 tilting about its centre by 10 degrees (depth 0.66)",
         vectorAnimationTurnedCard(4000, 4000, 2000, 2000, 10, 0), true},
        {"square turning about its corner on both axes to 45 degrees (depth 0.31)",
         vectorAnimationTurnedCard(500, 500, 0, 0, 45, 45), true},
        {"square of 2000 turning about its centre to 50 degrees (depth 0.25 to 1.75)",
         vectorAnimationTurnedCard(2000, 2000, 1000, 1000, 0, 50), true},
        {"square turning about a hinge beside it to 60 degrees (depth 0.11)",
         vectorAnimationTurnedCard(700, 700, -350, 350, 0, 60), true},
        {"square stroked 28 wide turning about a hinge beside it to 60 degrees",
         vectorAnimationSized(
             700, 700,
             vectorAnimationTurnedLayer(vectorAnimationBox(700, 700, 350, 350) + "," + vectorAnimationStroke(28), -350,
                                        350, 0, 60)),
         true},
        {"small square turning about its centre on both axes to 89 degrees",
         vectorAnimationTurnedCard(100, 100, 50, 50, 89, 89), true},
        {"screen turning about its corner to 80 degrees, its far edge past the eye (depth -0.04)",
         vectorAnimationTurnedCard(1080, 1920, 0, 0, 0, 80), false},
        {"square of 4000 tilting about its corner by 30 degrees (depth -0.95)",
         vectorAnimationTurnedCard(4000, 4000, 0, 0, 30, 0), false},
        {"square turning about its centre on both axes to 30 degrees (depth -0.46)",
         vectorAnimationTurnedCard(3000, 3000, 1500, 1500, 30, 30), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int pixels : {64, VectorAnimation::limits.largestDrawnPixels}) {
            for (const std::size_t frame : {0, 9}) {
                EXPECT_EQ(isVectorAnimationFrameDrawable(vectorAnimationCost(c.json, frame, pixels)), c.drawn)
                    << pixels << " pixels, frame " << frame;
            }
        }
    }
}

// Full-screen cards and pages turned in 3-D, and cards flipping over, as motion designers make them,
// are drawn at every frame and size as the renderer draws the file itself.
TEST(VectorAnimationCost, DrawsLargeLayersTurnedIn3DAsTheRendererDoes) {
    const std::string dashedBorder = R"({"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":6},"lc":2,"lj":2,)"
                                     R"("d":[{"n":"d","v":{"k":12}},{"n":"g","v":{"k":8}},{"n":"o","v":{"k":0}}]})";
    const std::string gradientFace = R"({"ty":"rc","p":{"k":[450,800]},"s":{"k":[900,1600]},"r":{"k":48}},)"
                                     R"({"ty":"gf","o":{"k":100},"r":1,"t":1,"s":{"k":[0,0]},"e":{"k":[900,1600]},)"
                                     R"("g":{"p":3,"k":{"k":[0,0.1,0.3,0.9,0.5,0.6,0.2,0.8,1,0.9,0.5,0.1]}}})";
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"card of 1000 × 1800 on a full screen, turning about its centre to 40 degrees",
         vectorAnimationSized(
             1080, 1920,
             vectorAnimationLayer(vectorAnimationBox(1000, 1800, 500, 900),
                                  R"("p":{"k":[540,960]},"a":{"k":[500,900]},"ry":)" + vectorAnimationRunning(0, 40), 0,
                                  10, kVectorAnimation3D))},
        {"full-screen layer turning about its corner to 40 degrees",
         vectorAnimationTurnedCard(1080, 1920, 0, 0, 0, 40)},
        {"page turning about its left edge to 80 degrees", vectorAnimationTurnedCard(375, 812, 0, 406, 0, 80)},
        {"card of 100 × 140 with a dashed border flipping over",
         vectorAnimationSized(
             200, 200,
             vectorAnimationLayer(vectorAnimationBox(100, 140, 50, 70) + "," + dashedBorder,
                                  R"("p":{"k":[100,100]},"a":{"k":[50,70]},"ry":)" + vectorAnimationRunning(0, 180), 0,
                                  10, kVectorAnimation3D))},
        // Dashed borders of large cards turned about their centres, the near side close to the eye:
        // the dasher walks the border as drawn, no longer than the turned card's box, in dashes
        // scaled as the far corner the stroke's diagonal lies at.
        {"card of 1000 with a border dashed by 8 turning on both axes to 60 degrees (depth 0.15)",
         vectorAnimationSized(
             1000, 1000,
             vectorAnimationTurnedLayer(vectorAnimationBox(1000, 1000, 500, 500) + "," + vectorAnimationDashes("8", 2),
                                        500, 500, 60, 60))},
        {"card of 1000 with a border dashed by 6 turning on both axes to 60 degrees",
         vectorAnimationSized(
             1000, 1000,
             vectorAnimationTurnedLayer(vectorAnimationBox(1000, 1000, 500, 500) + "," + vectorAnimationDashes("6", 2),
                                        500, 500, 60, 60))},
        {"card of 2000 with a border dashed by 4 turning about y to 45 degrees (depth 0.31)",
         vectorAnimationSized(
             2000, 2000,
             vectorAnimationTurnedLayer(
                 vectorAnimationBox(2000, 2000, 1000, 1000) + "," + vectorAnimationDashes("4", 2), 1000, 1000, 0, 45))},
        {"card of 1000 with a border dashed by 0.5 turning about x to 80 degrees (depth 0.52)",
         vectorAnimationSized(
             1000, 1000,
             vectorAnimationTurnedLayer(
                 vectorAnimationBox(1000, 1000, 500, 500) + "," + vectorAnimationDashes("0.5", 200), 500, 500, 80, 0))},
        {"gradient card of 900 × 1600 on a full screen flipping over",
         vectorAnimationSized(
             1080, 1920,
             vectorAnimationLayer(gradientFace,
                                  R"("p":{"k":[540,960]},"a":{"k":[450,800]},"ry":)" + vectorAnimationRunning(0, 180),
                                  0, 10, kVectorAnimation3D))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto animation = VectorAnimation::fromJSON(c.json, c.name);
        ASSERT_TRUE(animation);
        const auto renderer = rlottie::Animation::loadFromData(c.json, c.name, "", false);
        ASSERT_TRUE(renderer);
        for (const int pixels : {64, 160, VectorAnimation::limits.largestDrawnPixels}) {
            for (std::size_t frame = 0; frame < 10; ++frame) {
                SCOPED_TRACE(std::to_string(pixels) + " pixels, frame " + std::to_string(frame));
                const auto drawn = animation->render(static_cast<double>(frame), pixels, pixels);
                std::vector<std::uint32_t> theirs(static_cast<std::size_t>(pixels) * pixels, 0);
                rlottie::Surface surface(theirs.data(), static_cast<std::size_t>(pixels),
                                         static_cast<std::size_t>(pixels), static_cast<std::size_t>(pixels) * 4);
                renderer->renderSync(frame, surface, true);
                EXPECT_TRUE(std::any_of(theirs.begin(), theirs.end(), [](std::uint32_t p) { return p != 0; }));
                EXPECT_TRUE(drawn.argb == theirs);
            }
        }
    }
}

// A layer's parent is found by its index, which many layers may hold: what the layers holding an
// index stretch is weighed once, so that an animation of many layers naming one another weighs in
// time linear in their number (walked anew from each layer, 2,000 layers that are each their own
// parent took minutes to weigh, and 10,000 hours).
TEST(VectorAnimationCost, WeighsTheLayersHoldingAnIndexOnce) {
    const std::string child =
        vectorAnimationLayer(vectorAnimationRectangle(50) + "," + kVectorAnimationFill, "", 0, 10, R"("parent":1,)");
    const auto nulls = [](int count, const std::string& fields) {
        std::string layers;
        for (int i = 0; i < count; ++i) layers += R"({"ty":3,"ip":0,"op":10,"ks":{},)" + fields + "},";
        return layers;
    };
    // Their chain never ends.
    EXPECT_FALSE(isVectorAnimationFrameDrawable(
        vectorAnimationCost(vectorAnimationOf(nulls(9'999, R"("ind":1,"parent":1)") + child), 0, 64)));
    // Under one parent, whichever holds the index.
    EXPECT_TRUE(isVectorAnimationFrameDrawable(vectorAnimationCost(
        vectorAnimationOf(nulls(9'998, R"("ind":1,"parent":2)") + nulls(1, R"("ind":2)") + child), 0, 64)));
}

// A frame past the bound is left blank; the same frame drawn smaller, within it, is drawn.
TEST(VectorAnimationCost, LeavesBlankAFrameTooCostlyAtItsSize) {
    // 2,000 squares over the whole frame: a moment for the renderer at 64 × 64, past the bound at
    // the largest size the kit draws.
    const auto animation = VectorAnimation::fromJSON(vectorAnimationOf(vectorAnimationSquares(2000)), "squares");
    ASSERT_TRUE(animation);
    const auto isBlank = [](const UIKit::UIImagePixels& pixels) {
        return std::all_of(pixels.argb.begin(), pixels.argb.end(), [](std::uint32_t pixel) { return pixel == 0; });
    };
    const int largest = VectorAnimation::limits.largestDrawnPixels;
    const auto big = animation->render(0, largest, largest);
    EXPECT_EQ(big.width, largest);
    EXPECT_EQ(big.height, largest);
    EXPECT_TRUE(isBlank(big));
    EXPECT_FALSE(isBlank(animation->render(0, 64, 64)));

    // A frame whose outline the rasteriser would walk for ever is left blank, at once.
    const auto stroked = VectorAnimation::fromJSON(
        vectorAnimationOf(vectorAnimationLayer(vectorAnimationRectangle(100) + "," + vectorAnimationStroke(1e4))),
        "stroked");
    ASSERT_TRUE(stroked);
    for (const int pixels : {383, largest}) EXPECT_TRUE(isBlank(stroked->render(0, pixels, pixels))) << pixels;
}

}  // namespace
}  // namespace VurizUI::detail
