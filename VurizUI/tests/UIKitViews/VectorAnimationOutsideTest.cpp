// Animations from outside the app are drawn by the animation renderer, each frame within its
// budget of CPU time: what users see of that. Every frame rlottie draws is drawn as rlottie draws it,
// layers turned in 3-D inside one another, repeaters of dashed tiles flipping and pages folding past
// the eye included; a frame that would take rlottie seconds is left blank at its budget, told once,
// and not paid for again; the app's own animations are drawn in the program.
#include "VurizUI/UIKitViews/VectorAnimation.h"

#include <gtest/gtest.h>
#include <rlottie.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "TestSupport/ChildrenCPU.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/TurnedAnimations.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitViews/VectorAnimationPlayerView.h"
#include "support/CapturedLog.hpp"

namespace VurizUI {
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

using TestSupport::vectorAnimationDashesUnderNestedTurns;
using TestSupport::vectorAnimationFlippingDashedTiles;
using TestSupport::vectorAnimationFoldingPage;

// A rectangle of `side` × `side` stroked `width` wide in dashes of `dash` (none: a solid stroke), on
// a frame its size, turned about x by `degrees`, frames 0 to 2.
std::string vectorAnimationThickStroke(int side, double width, const std::string& dash, double degrees = 0) {
    const std::string half = std::to_string(side / 2);
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":3,"w":)" + std::to_string(side) + R"(,"h":)" + std::to_string(side) +
           R"(,"ddd":1,"layers":[{"ddd":1,"ty":4,"ip":0,"op":3,"st":0,"ks":{"p":{"k":[)" + half + "," + half +
           R"(]},"a":{"k":[0,0]},"rx":{"k":)" + std::to_string(degrees) +
           R"(}},"shapes":[{"ty":"rc","p":{"k":[0,0]},"s":{"k":[)" + std::to_string(side) + "," + std::to_string(side) +
           R"(]},"r":{"k":0}},{"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":)" + std::to_string(width) + "}" +
           (dash.empty() ? std::string()
                         : R"(,"d":[{"n":"d","v":{"k":)" + dash + R"(}},{"n":"g","v":{"k":)" + dash + "}}]") +
           "}]}]}";
}

// Frame 0 a small square filled, frames 1 and 2 a rectangle of 1000 × 1000 stroked 1000 wide in
// dashes of 0.5, on a frame its size: a player asks for the heavy frames after the light one.
std::string vectorAnimationLightThenThickStroke() {
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":3,"w":1000,"h":1000,"layers":[)"
           R"({"ty":4,"ip":0,"op":1,"st":0,"ks":{"p":{"k":[500,500]}},"shapes":[)"
           R"({"ty":"rc","p":{"k":[0,0]},"s":{"k":[100,100]},"r":{"k":0}},{"ty":"fl","c":{"k":[1,0,0,1]},"o":{"k":100}}]},)"
           R"({"ty":4,"ip":1,"op":3,"st":0,"ks":{"p":{"k":[500,500]}},"shapes":[)"
           R"({"ty":"rc","p":{"k":[0,0]},"s":{"k":[1000,1000]},"r":{"k":0}},{"ty":"st","c":{"k":[0,0,0,1]},)"
           R"("o":{"k":100},"w":{"k":1000},"d":[{"n":"d","v":{"k":0.5}},{"n":"g","v":{"k":0.5}}]}]}]})";
}

// rlottie's own drawing of `json` at frame `frame`, in this process.
std::vector<std::uint32_t> vectorAnimationDrawnByRlottie(rlottie::Animation& animation, std::size_t frame, int pixels) {
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(pixels) * pixels, 0);
    rlottie::Surface surface(drawn.data(), static_cast<std::size_t>(pixels), static_cast<std::size_t>(pixels),
                             static_cast<std::size_t>(pixels) * 4);
    animation.renderSync(frame, surface, true);
    return drawn;
}

bool isVectorAnimationFrameBlank(const UIKit::UIImagePixels& pixels) {
    return std::all_of(pixels.argb.begin(), pixels.argb.end(), [](std::uint32_t pixel) { return pixel == 0; });
}

// The CPU time, in seconds, of this program's renderer processes, those ended and those running.
double vectorAnimationRenderersCPUSeconds() { return TestSupport::cpuWithChildren().childrenSeconds; }

// The most CPU time a frame may cost the renderers, as a test measures it: two budgets (one spent in
// a renderer that drew before, one more in a new one), with room for how late the kit may look on a
// busy machine, for the renderer's start and the animation's parse. Below what the frames that pass
// it would take (0.8 to 3 s, or for ever).
constexpr double kVectorAnimationFrameCPUMost = VectorAnimation::limits.maximumFrameSeconds * 2.6;

// Draws `json` through the kit and in this process at each size, every frame, expecting the same
// pixels.
void expectDrawnAsRlottieDrawsIt(const std::string& name, const std::string& json) {
    SCOPED_TRACE(name);
    const auto animation = VectorAnimation::fromJSON(json, name);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->isDrawnOutside());
    const auto reference = rlottie::Animation::loadFromData(json, name, "", false);
    ASSERT_TRUE(reference);
    for (const int pixels : {64, 160, VectorAnimation::limits.largestDrawnPixels}) {
        for (std::size_t frame = 0; frame < reference->totalFrame(); ++frame) {
            SCOPED_TRACE(std::to_string(pixels) + " pixels, frame " + std::to_string(frame));
            const auto drawn = animation->render(static_cast<double>(frame), pixels, pixels);
            EXPECT_TRUE(drawn.argb == vectorAnimationDrawnByRlottie(*reference, frame, pixels));
        }
    }
}

// An animation of layers turned in 3-D, and what it is.
struct VectorAnimationTurned {
    std::string name;
    std::string json;
};

// Layers turned in 3-D inside one another, a repeater's dashed tiles flipping over, and a page
// folding towards the eye, as motion designers make them (the frames past the eye, which rlottie
// leaves empty, included); cards tilting, turning and flipping over, gradients and dashes turned, a
// turned parent and a turned precomposition; full-screen cards and pages turned about their centres,
// corners and edges.
std::vector<VectorAnimationTurned> vectorAnimationsTurnedIn3D() {
    const std::string card = vectorAnimationBox(60, 40) + "," + vectorAnimationBox(60, 8, 0, -10);
    const std::string dashedBorder = R"({"ty":"st","c":{"k":[0,0,0,1]},"o":{"k":100},"w":{"k":6},"lc":2,"lj":2,)"
                                     R"("d":[{"n":"d","v":{"k":12}},{"n":"g","v":{"k":8}},{"n":"o","v":{"k":0}}]})";
    const std::string gradientFace = R"({"ty":"rc","p":{"k":[450,800]},"s":{"k":[900,1600]},"r":{"k":48}},)"
                                     R"({"ty":"gf","o":{"k":100},"r":1,"t":1,"s":{"k":[0,0]},"e":{"k":[900,1600]},)"
                                     R"("g":{"p":3,"k":{"k":[0,0.1,0.3,0.9,0.5,0.6,0.2,0.8,1,0.9,0.5,0.1]}}})";
    return {
        {"dashes under three nested turns", vectorAnimationDashesUnderNestedTurns()},
        {"repeater of six dashed tiles flipping", vectorAnimationFlippingDashedTiles()},
        {"page folding to 35 degrees", vectorAnimationFoldingPage(35, false)},
        {"page framed in dashes folding to 35 degrees", vectorAnimationFoldingPage(35, true)},
        {"page folding to 70 degrees", vectorAnimationFoldingPage(70, false)},
        {"page framed in dashes folding to 70 degrees", vectorAnimationFoldingPage(70, true)},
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
}

class VectorAnimationTurnedIn3D : public ::testing::TestWithParam<VectorAnimationTurned> {};

// Every frame as rlottie draws it, at each size the kit draws.
TEST_P(VectorAnimationTurnedIn3D, IsDrawnAsRlottieDrawsIt) {
    expectDrawnAsRlottieDrawsIt(GetParam().name, GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(VectorAnimationOutside, VectorAnimationTurnedIn3D,
                         ::testing::ValuesIn(vectorAnimationsTurnedIn3D()),
                         [](const ::testing::TestParamInfo<VectorAnimationTurned>& info) {
                             std::string name;
                             for (const char c : info.param.name) {
                                 const bool letter = std::isalnum(static_cast<unsigned char>(c)) != 0;
                                 if (letter) name += c;
                                 if (!letter && !name.empty() && name.back() != '_') name += '_';
                             }
                             while (!name.empty() && name.back() == '_') name.pop_back();
                             return name;
                         });

// A stroke far wider than its dashes takes rlottie seconds a frame at the largest size the kit draws:
// each such frame costs the renderer no more than its budget and is left blank, told once per file
// and size; the same frames drawn small are drawn as rlottie draws them.
TEST(VectorAnimationOutside, LeavesBlankAtItsBudgetAFrameOfAStrokeFarWiderThanItsDashes) {
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"rectangle of 1000 stroked 1000 wide in dashes of 0.5", vectorAnimationThickStroke(1000, 1000, "0.5")},
        {"the same turned 20 degrees in 3-D", vectorAnimationThickStroke(1000, 1000, "0.5", 20)},
        {"square of 200 stroked 200 wide in dashes of 0.25", vectorAnimationThickStroke(200, 200, "0.25")},
    };
    const int largest = VectorAnimation::limits.largestDrawnPixels;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto animation = VectorAnimation::fromJSON(c.json, c.name);
        ASSERT_TRUE(animation);
        for (std::size_t frame = 0; frame < 3; ++frame) {
            const double before = vectorAnimationRenderersCPUSeconds();
            EXPECT_TRUE(isVectorAnimationFrameBlank(animation->render(static_cast<double>(frame), largest, largest)));
            EXPECT_LT(vectorAnimationRenderersCPUSeconds() - before, kVectorAnimationFrameCPUMost) << frame;
        }
        const auto reference = rlottie::Animation::loadFromData(c.json, c.name, "", false);
        EXPECT_TRUE(animation->render(0, 64, 64).argb == vectorAnimationDrawnByRlottie(*reference, 0, 64));
        EXPECT_EQ(log.linesContaining(std::string("at 384x384: ") + c.name).size(), 1U);
    }
}

// Animations within the counts a file may hold, a frame of each of which would take rlottie seconds
// to minutes, or for ever: each frame costs the renderers no more than its budget.
TEST(VectorAnimationOutside, KeepsEachFrameOfAHostileAnimationWithinItsBudget) {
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
        const auto animation = VectorAnimation::fromJSON(c.json, c.name);
        ASSERT_TRUE(animation);
        const double before = vectorAnimationRenderersCPUSeconds();
        (void)animation->render(0, c.pixels, c.pixels);
        EXPECT_LT(vectorAnimationRenderersCPUSeconds() - before, kVectorAnimationFrameCPUMost);
    }
}

// A player of an animation from outside whose frames pass their budget holds its thread no longer
// than two budgets a frame, and only once: a frame refused at a size is not asked for again as the
// animation loops, and is told once, the frame before it light or not.
TEST(VectorAnimationOutside, APlayerPaysForARefusedFrameOnce) {
    const struct {
        const char* name;
        std::string json;
        int heavyFrames;  // of all the frames, or of one after a light one
        bool allHeavy;
    } cases[] = {
        {"thick", vectorAnimationThickStroke(1000, 1000, "0.5"), 3, true},
        {"light_then_thick", vectorAnimationLightThenThickStroke(), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        VurizUITest::CapturedLog log(scope);
        auto player = VectorAnimationPlayerView::make({0, 0, 128, 128});
        player->setAnimation(VectorAnimation::fromJSON(c.json, c.name));
        ASSERT_TRUE(player->animation());
        int completions = 0;
        player->play("", "", false, VectorAnimationLoopMode::loop, [&](bool) { ++completions; });
        double firstLoop = vectorAnimationRenderersCPUSeconds();
        scope.scheduler().advance(std::chrono::milliseconds(100));
        firstLoop = vectorAnimationRenderersCPUSeconds() - firstLoop;
        // Each heavy frame at the display's scale (384 × 384 pixels or more) refused at its budget
        // (the one shown at the start among them).
        EXPECT_LT(firstLoop, c.heavyFrames * kVectorAnimationFrameCPUMost);
        const double before = vectorAnimationRenderersCPUSeconds();
        scope.scheduler().advance(std::chrono::seconds(1));
        EXPECT_LT(vectorAnimationRenderersCPUSeconds() - before, 0.02)
            << "the loops after the first ask for no heavy frame";
        EXPECT_TRUE(player->isAnimationPlaying());
        const auto& image = player->frameImageView()->image();
        ASSERT_TRUE(image && image->pixels());
        if (c.allHeavy) EXPECT_TRUE(isVectorAnimationFrameBlank(*image->pixels()));
        const std::string side = std::to_string(image->pixels()->width);
        EXPECT_EQ(log.linesContaining("at " + side + "x" + side + ": " + c.name).size(), 1U);
        player->stop();
        EXPECT_EQ(completions, 1);
    }
}

// The app's own animations, in its main bundle or the kit's, are drawn in this program; those from
// outside, in the caches folder or given as text, by the renderer.
TEST(VectorAnimationOutside, DrawsOnlyTheAppsOwnAnimationsInTheProgram) {
    const std::string sample = BundleExt::vurizUI().bundlePath() + "/vector-animation-sample.json";
    const auto own = VectorAnimation::filepath(sample);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->isDrawnOutside());
    std::ifstream file(sample);
    std::stringstream text;
    text << file.rdbuf();
    TestSupport::TemporarySystemRoot root;
    const auto cached = VectorAnimation::filepath(root.write("Library/Caches/animations/pulse.json", text.str()));
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->isDrawnOutside());
    const auto given = VectorAnimation::fromJSON(text.str(), "given");
    ASSERT_TRUE(given);
    EXPECT_TRUE(given->isDrawnOutside());
    for (const double frame : {0.0, 20.0, 45.0}) {
        const auto drawn = own->render(frame, 120, 120);
        EXPECT_FALSE(isVectorAnimationFrameBlank(drawn));
        EXPECT_TRUE(cached->render(frame, 120, 120).argb == drawn.argb);
        EXPECT_TRUE(given->render(frame, 120, 120).argb == drawn.argb);
    }
    EXPECT_EQ(given->markers(), own->markers());
    EXPECT_EQ(given->endFrame(), own->endFrame());
    EXPECT_EQ(given->frameRate(), own->frameRate());
    EXPECT_EQ(given->size(), own->size());
}

}  // namespace
}  // namespace VurizUI
