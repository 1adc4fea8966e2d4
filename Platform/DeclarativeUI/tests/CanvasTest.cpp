/*
 * Checks what a drawing closure leaves behind, first as a list of recorded commands and then as
 * rendered pixels. A GraphicsContext behaves as a value: a draw call takes the transform, filters,
 * opacity and blend mode its context has at that moment, and later changes touch neither earlier
 * commands nor other copies. The order of statements in the closures therefore decides what the
 * assertions see. Each test hosts its view with a proposal of 100 by 100 and reads the result
 * through the support helpers.
 */
#include "DeclarativeUI/Canvas.h"

#include <gtest/gtest.h>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using RGBA8 = UIKit::UIImagePixels::RGBA8;
using Shading = GraphicsContext::Shading;
using Kind = GraphicsContext::Command::Kind;

CGPath square(CGFloat side) { return CGPath::rect(CGRect(0, 0, side, side)); }

// Three draw calls must give three commands: the layer's own fill is kept in the nested `layer`
// list instead of being added to the outer one.
TEST(Canvas, RecordsEveryCallWithTheStateOfItsContext) {
    ViewHost host(
        Canvas(
            [](GraphicsContext& g, CGSize size) {
                g.fill(CGPath::rect(CGRect({0, 0}, size)), Shading::color(Color::red()));
                g.translateBy(10, 0);
                // Taken after the translation, so the stroke is recorded at (10, 0) as well.
                GraphicsContext copy = g;  // a copy: its filter and opacity stay its own
                copy.addFilter(GraphicsContext::Filter::shadow(Color::black(), 2, 0, 1, BlendMode::normal,
                                                               GraphicsContext::ShadowOptions::shadowOnly()));
                copy.opacity = 0.5;
                copy.stroke(square(4), Shading::color(Color::blue()), 3);
                g.blendMode = BlendMode::plusDarker;
                // The shadow and the 0.5 opacity went to `copy`, so this layer is recorded with no
                // filters and opacity 1, while its inner fill starts from the translation of `g`.
                g.drawLayer([](GraphicsContext& layer) { layer.fill(square(2), Shading::color(Color::gray())); });
            },
            {.colorMode = CanvasColorMode::linear})
            .frame(40, 20)
            .accessibilityIdentifier("c"),
        fixedOptions({100, 100}));
    const auto canvas = host.root().findIdentifier("c");
    ASSERT_TRUE(canvas);
    const auto commands = recordCanvas(*canvas);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, Kind::fill);
    EXPECT_EQ(commands[0].path, CGPath::rect(CGRect(0, 0, 40, 20)));
    EXPECT_EQ(*commands[0].shading.asColor(), Color::red());
    EXPECT_EQ(commands[1].kind, Kind::stroke);
    EXPECT_EQ(commands[1].transform, CoreGraphics::CGAffineTransform::translation(10, 0));
    EXPECT_EQ(commands[1].strokeStyle.lineWidth, 3);
    EXPECT_EQ(commands[1].opacity, 0.5);
    ASSERT_EQ(commands[1].filters.size(), 1u);
    EXPECT_EQ(commands[1].filters[0].radius, 2);
    EXPECT_EQ(commands[2].kind, Kind::layer);
    EXPECT_TRUE(commands[2].filters.empty());
    EXPECT_EQ(commands[2].opacity, 1);
    EXPECT_EQ(commands[2].blendMode, BlendMode::plusDarker);
    ASSERT_EQ(commands[2].layer.size(), 1u);
    EXPECT_EQ(commands[2].layer[0].transform, CoreGraphics::CGAffineTransform::translation(10, 0));
    EXPECT_EQ(canvasOptions(*canvas)->colorMode, CanvasColorMode::linear);
    // The host's root is not the canvas element, so nothing is recorded for it.
    EXPECT_TRUE(recordCanvas(host.root()).empty());
}

TEST(Canvas, DrawsTransformedPathsAndGradients) {
    ViewHost host(Canvas([](GraphicsContext& g, CGSize) {
                      g.fill(square(10), Shading::color(Color(1, 0, 0)));
                      // Translations add up: the three fills cover x from 0 to 10, 10 to 20 and 20
                      // to 40.
                      g.translateBy(10, 0);
                      g.fill(square(10), Shading::color(Color(0, 0, 1)));
                      g.translateBy(10, 0);
                      g.fill(CGPath::rect(CGRect(0, 0, 20, 10)),
                             Shading::linearGradient(Gradient({Color::black(), Color::white()}), {0, 0}, {20, 0}));
                  }).frame(50, 10),
                  fixedOptions({100, 100}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(5, 5), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(px.colorAt(15, 5), (RGBA8{0, 0, 255, 255}));
    // The gradient's end points move with the context, so it runs from x = 20 to 40. Columns 21
    // and 38 lie near its black and white ends, and the bounds leave room for interpolation.
    EXPECT_LT(px.colorAt(21, 5).red, 40);
    EXPECT_GT(px.colorAt(38, 5).red, 215);
    EXPECT_EQ(px.colorAt(45, 5).alpha, 0);  // the canvas clips to its frame
}

TEST(Canvas, LayerBlendsWithWhatIsBelowAndShadowOnlyDrawsNoShape) {
    ViewHost host(
        ZStack({View(Color(0.5, 0.5, 0.5)).frame(30, 10),
                Canvas([](GraphicsContext& g, CGSize) {
                    g.blendMode = BlendMode::plusDarker;
                    g.drawLayer([](GraphicsContext& l) { l.fill(square(10), Shading::color(Color(0.5, 0.5, 0.5))); });
                    // The blend mode stays on the context until it is set again; left as it was,
                    // it would also apply to the shadow below.
                    g.blendMode = BlendMode::normal;
                    g.translateBy(20, 0);
                    // With no radius and no offset the shadow covers exactly the square at x 20 to
                    // 30.
                    g.addFilter(GraphicsContext::Filter::shadow(Color(0, 1, 0), 0, 0, 0, BlendMode::normal,
                                                                GraphicsContext::ShadowOptions::shadowOnly()));
                    g.fill(square(10), Shading::color(Color(1, 0, 0)));
                }).frame(30, 10)}),
        fixedOptions({100, 100}));
    const auto px = renderToPixels(host);
    EXPECT_LE(px.colorAt(5, 5).red, 1);                         // 0.5 plus-darker 0.5 is black
    EXPECT_EQ(px.colorAt(15, 5), (RGBA8{128, 128, 128, 255}));  // untouched
    EXPECT_EQ(px.colorAt(25, 5), (RGBA8{0, 255, 0, 255}));      // the shadow, not the red square
}

}  // namespace
}  // namespace DeclarativeUI
