#include "DeclarativeUI/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TextRenderer.h"
#include "DeclarativeUI/WidgetAccentedRenderingModeKey.h"
#include "Foundation/AttributedString.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using RGBA8 = UIKit::UIImagePixels::RGBA8;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("dui-render-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(RenderTest, FillsFollowTheColorScheme) {
    const View v = View(Color::adaptive(Color(1, 0, 0), Color(0, 0, 1))).frame(20, 20);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        EnvironmentValues env;
        env.colorScheme = scheme;
        ViewHost host(v, fixedOptions({100, 100}, env));
        const auto px = renderToPixels(host);
        EXPECT_EQ(px.width, 20);
        EXPECT_EQ(px.colorAt(10, 10), scheme == ColorScheme::light ? (RGBA8{255, 0, 0, 255}) : (RGBA8{0, 0, 255, 255}));
    }
}

TEST_F(RenderTest, TrackedTextAtItsIdealWidthStaysOnOneLine) {
    ViewHost::Options options;
    options.proposal = {300, 100};
    for (const char* word : {"NEUTRAL", "SUCCESS", "WARNING", "PENDING", "INFO", "BRAND"}) {
        SCOPED_TRACE(word);
        ViewHost host(VStack({.alignment = HorizontalAlignment::leading},
                             {Text(word)
                                  .font(Font::system(11, Font::Weight::heavy, Font::Design::rounded))
                                  .tracking(0.8)
                                  .lineLimit(1)
                                  .fixedSize({.horizontal = true, .vertical = false})
                                  .frame(std::nullopt, 12),
                              Spacer()}),
                      options);
        const CGRect frame = *host.root().findText(word)->frame();
        const auto px = renderToPixels(host, {.scale = 2});
        int inkBelow = 0;
        for (int y = static_cast<int>(frame.maxY() * 2) + 4; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) inkBelow += px.colorAt(x, y).alpha > 0;
        }
        EXPECT_EQ(inkBelow, 0);  // a wrapped part of the word would be drawn below its one-line frame
    }
}

TEST_F(RenderTest, ClipShapeRemovesTheCorners) {
    ViewHost host(View(Color(0, 1, 0)).frame(20, 20).clipShape(Circle()), fixedOptions({100, 100}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(1, 1).alpha, 0);
    EXPECT_EQ(px.colorAt(10, 10), (RGBA8{0, 255, 0, 255}));
}

TEST_F(RenderTest, ClipsAndTransformsReachOnlyTheViewsBeforeThem) {
    // An overlay added after a clip or a scale is drawn whole and unscaled, past the clipped edge.
    const View overlay = View(Color(1, 0, 0)).frame(10, 10).offset(0, 5);
    const View cases[] = {
        View(Color(0, 1, 0)).frame(20, 20).clipShape(Circle()).overlay(overlay, Alignment::bottom()),
        View(Color(0, 1, 0)).frame(20, 20).clipped().overlay(overlay, Alignment::bottom()),
        View(Color(0, 1, 0)).frame(20, 20).scaleEffect(0.5).overlay(overlay, Alignment::bottom()),
    };
    for (const View& view : cases) {
        ViewHost host(view.frame(60, 60, Alignment::topLeading()), fixedOptions({60, 60}));
        const auto px = renderToPixels(host);
        EXPECT_EQ(px.colorAt(10, 22), (RGBA8{255, 0, 0, 255}));  // below the clip
        EXPECT_EQ(px.colorAt(6, 24), (RGBA8{255, 0, 0, 255}));   // at the overlay's own, unscaled width
    }
}

TEST_F(RenderTest, EvenOddClipCutsOutInnerSubpaths) {
    // A ring: the outer square minus the inner one.
    struct Ring : ShapeBase<Ring> {
        CGPath path(const CGRect& r) const override {
            CGMutablePath p;
            p.addRect(r);
            p.addRect(CGRect(r.origin.x + 5, r.origin.y + 5, r.size.width - 10, r.size.height - 10));
            return p;
        }
    };
    ViewHost host(View(Color(0, 1, 0)).frame(20, 20).clipShape(Ring(), FillStyle{.rule = FillRule::evenOdd}),
                  fixedOptions({100, 100}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(2, 2), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(px.colorAt(10, 10).alpha, 0);
    ViewHost winding(View(Color(0, 1, 0)).frame(20, 20).clipShape(Ring()), fixedOptions({100, 100}));
    EXPECT_EQ(renderToPixels(winding).colorAt(10, 10).alpha, 255);
}

TEST_F(RenderTest, ImagesAreDrawnAtTheirFrame) {
    UIKit::UIImagePixels green = UIKit::UIImagePixels::transparent(2, 2);
    for (auto& p : green.argb) p = 0xFF00FF00u;
    ViewHost host(Image::uiImage(UIKit::UIImage(green, 1)).resizable().frame(10, 10).padding(5),
                  fixedOptions({100, 100}));
    const auto px = renderToPixels(host, {.scale = 2});
    EXPECT_EQ(px.width, 40);
    EXPECT_EQ(px.colorAt(2, 2).alpha, 0);
    EXPECT_EQ(px.colorAt(20, 20), (RGBA8{0, 255, 0, 255}));
}

// A vector image larger than what shows of it is drawn only where it shows: the part a clip
// lets through looks as it does in the whole picture (antialiased edges may differ by a few levels).
TEST_F(RenderTest, AVectorImageShowsTheSamePixelsWhenOnlyAPartOfItShows) {
    const std::string svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60"><defs><linearGradient id="g" x2="1" y2="1">)svg"
        R"svg(<stop offset="0" stop-color="#ff8000"/><stop offset="1" stop-color="#2040ff"/></linearGradient></defs>)svg"
        R"svg(<circle cx="30" cy="30" r="27" fill="url(#g)"/><path d="M8 50 L52 12" stroke="#000" stroke-width="3"/>)svg"
        R"svg(</svg>)svg";
    const auto image = UIKit::UIImage::fromData({reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()});
    ASSERT_TRUE(image);
    const auto picture = [&] { return Image::uiImage(*image).resizable().frame(60, 60); };
    for (double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const auto whole = renderToPixels(ViewHost(picture(), fixedOptions({60, 60})), {.scale = scale});
        // The image moved up and left by 25 points in a clipped 30-point square: its lower right shows.
        const auto part =
            renderToPixels(ViewHost(picture().offset(-25, -25).frame(30, 30, Alignment::topLeading()).clipped(),
                                    fixedOptions({30, 30})),
                           {.scale = scale});
        ASSERT_EQ(part.width, static_cast<int>(30 * scale));
        const int shift = static_cast<int>(25 * scale);
        int inked = 0;
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) {
                const std::uint32_t got = part.argb[y * part.width + x];
                const std::uint32_t want = whole.argb[(y + shift) * whole.width + x + shift];
                inked += (got >> 24) > 0;
                for (int channel = 0; channel < 32; channel += 8) {
                    ASSERT_LE(
                        std::abs(static_cast<int>(got >> channel & 0xFF) - static_cast<int>(want >> channel & 0xFF)), 3)
                        << "at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(inked, part.width * part.height / 2);
    }
}

// A system symbol image has no colours of its own: it takes the foreground colour in either
// rendering mode, so it stays visible in dark mode (black on black before).
TEST_F(RenderTest, SymbolImagesTakeTheForegroundColourInEitherRenderingMode) {
    const auto photo = UIKit::UIImage::systemImageNamed("photo");
    ASSERT_TRUE(photo);
    struct Case {
        const char* name;
        ColorScheme scheme;
        TemplateRenderingMode mode;
    };
    for (const Case& c : {Case{"LightOriginal", ColorScheme::light, TemplateRenderingMode::original},
                          Case{"DarkOriginal", ColorScheme::dark, TemplateRenderingMode::original},
                          Case{"DarkTemplate", ColorScheme::dark, TemplateRenderingMode::templated}}) {
        SCOPED_TRACE(c.name);
        EnvironmentValues env;
        env.colorScheme = c.scheme;
        ViewHost host(Image::uiImage(*photo).renderingMode(c.mode).resizable().frame(40, 40),
                      fixedOptions({40, 40}, env));
        const auto px = renderToPixels(host, {.scale = 2});
        const Color::Resolved label = Color::primary().resolve(c.scheme);
        const RGBA8 expected{static_cast<std::uint8_t>(std::lround(label.red * 255)),
                             static_cast<std::uint8_t>(std::lround(label.green * 255)),
                             static_cast<std::uint8_t>(std::lround(label.blue * 255)), 255};
        int opaque = 0;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                const RGBA8 got = px.colorAt(x, y);
                if (got.alpha < 255) continue;
                ++opaque;
                ASSERT_EQ(got, expected) << x << ", " << y;
            }
        }
        EXPECT_GT(opaque, 200);  // the glyph is drawn
    }
}

TEST_F(RenderTest, AccentedModeDrawsEachGroupInOneColourKeepingOpacity) {
    // With the accent (0, 0, 1), the default group's colour is the accent three quarters of the way
    // to white. Black text colours stay as readable as white ones once the style removes the
    // backgrounds they were chosen for.
    EnvironmentValues env;
    env.widgetRenderingMode = WidgetRenderingMode::accented;
    env.tint = Color(0, 0, 1);
    struct Case {
        const char* name;
        View view;
        RGBA8 expected;
    };
    const Case cases[] = {
        {"AccentableRed", View(Color(1, 0, 0)).widgetAccentable(), {0, 0, 255, 255}},
        {"Red", Color(1, 0, 0), {191, 191, 255, 255}},
        {"Black", Color::black(), {191, 191, 255, 255}},
        {"HalfClearGreen", Color(0, 1, 0, 0.5), {191, 191, 255, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(c.view.frame(10, 10), fixedOptions({10, 10}, env));
        const RGBA8 got = renderToPixels(host).colorAt(5, 5);
        EXPECT_NEAR(got.red, c.expected.red, 1);
        EXPECT_NEAR(got.green, c.expected.green, 1);
        EXPECT_EQ(got.blue, c.expected.blue);
        EXPECT_NEAR(got.alpha, c.expected.alpha, 1);
    }
}

TEST_F(RenderTest, AccentedModeLeavesOutTheWidgetsContainerBackground) {
    const View widget =
        View(Color::clear()).frame(10, 10).containerBackground(Color(1, 0, 0), ContainerBackgroundPlacement::widget);
    for (const WidgetRenderingMode mode :
         {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant}) {
        SCOPED_TRACE(static_cast<int>(mode));
        EnvironmentValues env;
        env.widgetRenderingMode = mode;
        ViewHost host(widget, fixedOptions({10, 10}, env));
        EXPECT_EQ(renderToPixels(host).colorAt(5, 5).alpha, mode == WidgetRenderingMode::fullColor ? 255 : 0);
    }
}

TEST_F(RenderTest, AccentedModeDrawsImagesInOneColourByTheirMode) {
    // A red disc with a white glyph, as a 4 × 4 image: red left half, white right half.
    UIKit::UIImagePixels picture = UIKit::UIImagePixels::transparent(4, 4);
    for (int i = 0; i < 16; ++i) picture.argb[static_cast<std::size_t>(i)] = i % 4 < 2 ? 0xFFFF0000u : 0xFFFFFFFFu;
    const auto image = [&] { return Image::uiImage(UIKit::UIImage(picture, 1)).resizable(); };
    using Mode = WidgetAccentedRenderingMode;
    const RGBA8 accent{0, 0, 255, 255}, primary{191, 191, 255, 255};
    struct Case {
        const char* name;
        View view;
        RGBA8 disc, glyph;
    };
    const Case cases[] = {
        // Unset: the image's shape in its group's colour, so a glyph painted on the disc is lost.
        {"Unset", image(), primary, primary},
        {"UnsetAccentable", View(image()).widgetAccentable(), accent, accent},
        {"Accented", image().widgetAccentedRenderingMode(Mode::accented), accent, accent},
        {"FullColor",
         View(image().widgetAccentedRenderingMode(Mode::fullColor)).widgetAccentable(),
         {255, 0, 0, 255},
         {255, 255, 255, 255}},
        // The desaturated modes: luminance as alpha, so the light glyph stands out of the red disc.
        {"Desaturated", image().widgetAccentedRenderingMode(Mode::desaturated), {191, 191, 255, 54}, primary},
        {"AccentedDesaturated",
         image().widgetAccentedRenderingMode(Mode::accentedDesaturated),
         {0, 0, 255, 54},
         accent},
        // Set in the environment above the image, as the widget framework's modifier does.
        {"AccentedDesaturatedFromTheEnvironment",
         View(image()).environment<WidgetAccentedRenderingModeKey>(Mode::accentedDesaturated),
         {0, 0, 255, 54},
         accent},
    };
    EnvironmentValues env;
    env.widgetRenderingMode = WidgetRenderingMode::accented;
    env.tint = Color(0, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(c.view.frame(40, 40), fixedOptions({40, 40}, env));
        const auto px = renderToPixels(host);
        for (const auto& [x, expected] : {std::pair{10, c.disc}, std::pair{30, c.glyph}}) {
            const RGBA8 got = px.colorAt(x, 20);
            EXPECT_NEAR(got.red, expected.red, 2) << x;
            EXPECT_NEAR(got.green, expected.green, 2) << x;
            EXPECT_NEAR(got.blue, expected.blue, 2) << x;
            EXPECT_NEAR(got.alpha, expected.alpha, 2) << x;
        }
    }
}

TEST_F(RenderTest, WritesWellFormedSvgAndPdf) {
    ViewHost host(VStack({Text("Streak"), Image::systemName("flame.fill"), Image::systemName("no.such.symbol"),
                          RoundedRectangle(8).stroke(Color::blue(), 2).frame(40, 20)})
                      .padding(),
                  fixedOptions({200, 200}));
    renderToFile(host, dir_ / "out.svg", ImageFormat::svg);
    renderToFile(host, dir_ / "out.pdf", ImageFormat::pdf);
    renderToFile(host, dir_ / "out.png", ImageFormat::png);
    const std::string svg = read(dir_ / "out.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(read(dir_ / "out.pdf").rfind("%PDF", 0), 0u);
    EXPECT_EQ(read(dir_ / "out.png").substr(1, 3), "PNG");
}

TEST_F(RenderTest, SampleCardWithGradientShadowImageAndText) {
    UIKit::UIImagePixels orange = UIKit::UIImagePixels::transparent(4, 4);
    for (auto& p : orange.argb) p = 0xFFFF9500u;
    const View card =
        VStack({.alignment = HorizontalAlignment::leading, .spacing = 8},
               {HStack({Image::systemName("flame.fill").font(Font::title2()).foregroundColor(Color::orange()),
                        Text("12").font(Font::system(34, Font::Weight::bold, Font::Design::rounded)), Spacer(),
                        Image::uiImage(UIKit::UIImage(orange, 1)).resizable().frame(24, 24).clipShape(Circle())}),
                Text("Keep going: one lesson today keeps your streak alive.").font(Font::subheadline()).lineLimit(2),
                HStack({Text("Up next").font(Font::headline()), Spacer(), Image::systemName("chevron.right")})})
            .padding(16)
            .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()})
            .background(View(LinearGradient{Gradient({Color::white(), Color(0.85, 0.92, 1)})})
                            .clipShape(RoundedRectangle(20))
                            .shadow(Color::black().opacity(0.25), 8, 0, 4))
            .padding(12);
    ViewHost host(card, fixedOptions({338, 170}));
    renderToFile(host, dir_ / "card.png", ImageFormat::png, {.scale = 2, .background = Color(0.95, 0.95, 0.95)});
    const auto px = renderToPixels(host, {.scale = 2});
    EXPECT_EQ(px.width, 676);
    EXPECT_GT(px.colorAt(40, 40).alpha, 250);  // inside the card
    EXPECT_EQ(px.colorAt(2, 2).alpha, 0);      // outside it
}

TEST_F(RenderTest, ShadowIsBlurredAndOffset) {
    // A 20 × 20 square with a black shadow 10 points below it.
    ViewHost host(View(Color(1, 0, 0)).frame(20, 20).shadow(Color::black(), 3, 0, 10).padding(20),
                  fixedOptions({100, 100}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(30, 30), (RGBA8{255, 0, 0, 255}));  // the square itself
    const RGBA8 below = px.colorAt(30, 45);                  // inside the shadow, below the square
    EXPECT_GT(below.alpha, 200);
    EXPECT_EQ(below.red, 0);
    const RGBA8 edge = px.colorAt(30, 50);  // the shadow's blurred lower edge
    EXPECT_GT(edge.alpha, 40);
    EXPECT_LT(edge.alpha, 215);
    EXPECT_EQ(px.colorAt(30, 58).alpha, 0);  // beyond its reach
}

TEST_F(RenderTest, AFaintWideShadowOfADiscIsRound) {
    // A disc 48 across with a faint shadow of radius 40 (a soft badge shadow), drawn at 1.5×: the
    // pixels its last trace reaches fill a disc, about π/4 of the box around them, not the box, and
    // the trace fades out where the blur falls below half a level instead of running on to a hard edge.
    const View badge =
        View(Circle().fill(Color::white())).frame(48, 48).shadow(Color::black().opacity(4.0 / 255), 40, 0, 0);
    ViewHost host(badge.padding(110), fixedOptions({268, 268}));
    const auto px = renderToPixels(host, {.scale = 1.5});
    int left = px.width, right = -1, top = px.height, bottom = -1, ink = 0;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            if (px.colorAt(x, y).alpha == 0) continue;
            ++ink;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GT(right - left, 48 * 1.5);  // the shadow shows beyond the disc
    ASSERT_GT(left, 0);                 // and ends inside the picture
    const double fill = static_cast<double>(ink) / ((right - left + 1) * (bottom - top + 1));
    EXPECT_LT(fill, 0.81);
    EXPECT_GT(fill, 0.74);
    EXPECT_LT(right - left, 100);
}

TEST_F(RenderTest, AWideGlowOnADarkPageKeepsTheFractionsOfItsLevels) {
    // A large blurred disc, 8 levels of green at its middle, on a black page, as a glow behind a dark
    // screen: its soft edge moves one level every 30 or so pixels. Averaged over any 16 × 16 tile it
    // must match the same glow drawn in full green scaled down to 8 levels; rounded to whole levels
    // everywhere it would instead show flat bands, up to half a level off the true fall. The 8 levels
    // come from a dark colour, or from a brighter one faded by an opacity around the blur.
    struct Case {
        const char* name;
        double green;
        double opacity;
    };
    constexpr double kLevels = 8;
    const auto glow = [](double green, double opacity) {
        return ZStack({View(Color::black()).frame(480, 480),
                       View(Circle().fill(Color(0, green, 0))).frame(200, 200).blur(60).opacity(opacity)});
    };
    ViewHost fullHost(glow(1, 1), fixedOptions({480, 480}));
    const auto full = renderToPixels(fullHost);
    ASSERT_EQ(full.width, 480);
    for (const Case& c : {Case{"DarkColour", kLevels / 255, 1}, Case{"Faded", 2 * kLevels / 255, 0.5},
                          Case{"FadedFar", 1, kLevels / 255}}) {
        SCOPED_TRACE(c.name);
        ViewHost faintHost(glow(c.green, c.opacity), fixedOptions({480, 480}));
        const auto faint = renderToPixels(faintHost);
        ASSERT_EQ(faint.width, 480);
        double worst = 0;
        int tiles = 0;
        for (int top = 0; top + 16 <= 480; top += 4) {
            for (int left = 0; left + 16 <= 480; left += 4) {
                double faintSum = 0, expectedSum = 0, lowest = 255, highest = 0;
                for (int y = top; y < top + 16; ++y) {
                    for (int x = left; x < left + 16; ++x) {
                        const double expected = full.colorAt(x, y).green * kLevels / 255;
                        faintSum += faint.colorAt(x, y).green;
                        expectedSum += expected;
                        lowest = std::min(lowest, expected);
                        highest = std::max(highest, expected);
                    }
                }
                if (lowest < 1.5 || highest > kLevels - 0.5) continue;  // the faint tail and the flat middle
                ++tiles;
                worst = std::max(worst, std::abs(faintSum - expectedSum) / 256);
            }
        }
        EXPECT_GT(tiles, 1000);
        EXPECT_LT(worst, 0.1) << "levels off the true fall, averaged over a tile";
    }
}

TEST_F(RenderTest, BlurSoftensEdges) {
    ViewHost host(View(Color(0, 0, 1)).frame(20, 20).blur(2).padding(10), fixedOptions({100, 100}));
    const auto px = renderToPixels(host);
    EXPECT_GT(px.colorAt(20, 20).alpha, 250);  // the middle stays solid
    const RGBA8 edge = px.colorAt(10, 20);     // the left edge fades
    EXPECT_GT(edge.alpha, 60);
    EXPECT_LT(edge.alpha, 200);
    EXPECT_GT(px.colorAt(8, 20).alpha, 0);  // colour leaks out of the frame
}

TEST_F(RenderTest, BlendModesCombineWithWhatIsBelow) {
    auto scene = [](BlendMode mode) {
        return ZStack({View(Color(0.5, 0.5, 0.5)).frame(10, 10), View(Color(1, 0.5, 0)).frame(10, 10).blendMode(mode)});
    };
    struct Case {
        const char* name;
        BlendMode mode;
        RGBA8 expected;
    };
    const Case cases[] = {
        {"Normal", BlendMode::normal, {255, 128, 0, 255}},
        {"Multiply", BlendMode::multiply, {128, 64, 0, 255}},
        {"PlusLighter", BlendMode::plusLighter, {255, 255, 128, 255}},
        {"PlusDarker", BlendMode::plusDarker, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(scene(c.mode), fixedOptions({10, 10}));
        const RGBA8 got = renderToPixels(host).colorAt(5, 5);
        EXPECT_NEAR(got.red, c.expected.red, 1);
        EXPECT_NEAR(got.green, c.expected.green, 1);
        EXPECT_NEAR(got.blue, c.expected.blue, 1);
        EXPECT_EQ(got.alpha, c.expected.alpha);
    }
}

TEST_F(RenderTest, UnwritableFileThrows) {
    ViewHost host(View(Color::red()).frame(4, 4), fixedOptions({10, 10}));
    EXPECT_THROW(renderToFile(host, dir_ / "missing" / "out.png", ImageFormat::png), std::runtime_error);
}

TEST_F(RenderTest, SymbolGlyphsForTheNamesWeUse) {
    for (const char* name :
         {"checkmark.circle.fill", "chevron.right", "exclamationmark.circle.fill", "flame.fill", "xmark"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(hasSymbolGlyph(name));
    }
    EXPECT_FALSE(hasSymbolGlyph("no.such.symbol"));
}

}  // namespace
}  // namespace DeclarativeUI

namespace DeclarativeUI {
namespace {

using namespace testing;
using RGBA8 = UIKit::UIImagePixels::RGBA8;

// A shape covering the left half of its frame.
struct LeftHalf : ShapeBase<LeftHalf> {
    CGPath path(const CGRect& r) const override {
        CGMutablePath p;
        p.addRect(CGRect(r.origin, {r.size.width / 2, r.size.height}));
        return p;
    }
};

TEST(RightToLeftRendering, AClipShapeIsMirroredAsTheShapeItClips) {
    // A shape clipped by its own outline (a bubble with its tail off centre) keeps all of it in
    // either direction; the right-to-left picture is the left-to-right one mirrored.
    const View v = LeftHalf().fill(Color(1, 0, 0)).clipShape(LeftHalf()).frame(40, 10);
    for (LayoutDirection d : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
        SCOPED_TRACE(d == LayoutDirection::rightToLeft ? "right to left" : "left to right");
        EnvironmentValues env;
        env.layoutDirection = d;
        ViewHost host(v, {.proposal = {40, 10}, .environment = env});
        const auto px = renderToPixels(host, {.background = Color::white()});
        const bool rtl = d == LayoutDirection::rightToLeft;
        EXPECT_EQ(px.colorAt(rtl ? 35 : 5, 5), (RGBA8{255, 0, 0, 255}));
        EXPECT_EQ(px.colorAt(rtl ? 5 : 35, 5), (RGBA8{255, 255, 255, 255}));
    }
}

TEST(RightToLeftRendering, ShapesGradientsAndDirectionalSymbolsFlipTextAndImagesDoNot) {
    const View v = VStack(
        {.spacing = 0},
        {LeftHalf().fill(Color(1, 0, 0)).frame(40, 10),
         View(LinearGradient{Gradient({Color(1, 0, 0), Color(0, 0, 1)}), UnitPoint::leading(), UnitPoint::trailing()})
             .frame(40, 10),
         LeftHalf().fill(Color(0, 1, 0)).frame(40, 10).flipsForRightToLeftLayoutDirection(true),
         Image::systemName("chevron.forward").font(Font::system(30)).frame(40, 40),
         Image::systemName("chevron.right").font(Font::system(30)).frame(40, 40),
         Text("Ab").font(Font::system(12)).fixedSize().frame(40, 30)});
    std::map<LayoutDirection, UIKit::UIImagePixels> pictures;
    for (LayoutDirection d : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
        EnvironmentValues env;
        env.layoutDirection = d;
        ViewHost host(v, {.proposal = {40, 130}, .environment = env});  // text measured as it is drawn
        pictures.emplace(d, renderToPixels(host, {.background = Color::white()}));
    }
    const auto& ltr = pictures.at(LayoutDirection::leftToRight);
    const auto& rtl = pictures.at(LayoutDirection::rightToLeft);
    EXPECT_EQ(ltr.colorAt(5, 5), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(rtl.colorAt(35, 5), (RGBA8{255, 0, 0, 255}));  // the shape's path is mirrored
    EXPECT_EQ(rtl.colorAt(5, 5), (RGBA8{255, 255, 255, 255}));
    EXPECT_GT(ltr.colorAt(2, 15).red, 200);  // the gradient starts at the leading edge
    EXPECT_GT(rtl.colorAt(37, 15).red, 200);
    EXPECT_EQ(rtl.colorAt(5, 25), (RGBA8{0, 255, 0, 255}));  // mirrored by the shape, and back by the modifier
    // Symbols: the forward chevron is mirrored, the right chevron is not; text reads the same.
    auto columnInk = [](const UIKit::UIImagePixels& px, int top, int height, int x) {
        int ink = 0;
        for (int y = top; y < top + height; ++y) ink += px.colorAt(x, y).red < 128 ? 1 : 0;
        return ink;
    };
    auto mirrored = [&](int top, int height) {
        for (int x = 0; x < 40; ++x) {
            if (columnInk(ltr, top, height, x) != columnInk(rtl, top, height, 39 - x)) return false;
        }
        return true;
    };
    auto same = [&](int top, int height) {
        for (int x = 0; x < 40; ++x) {
            if (columnInk(ltr, top, height, x) != columnInk(rtl, top, height, x)) return false;
        }
        return true;
    };
    EXPECT_TRUE(mirrored(30, 40));
    EXPECT_FALSE(same(30, 40));
    EXPECT_TRUE(same(70, 40));
    EXPECT_TRUE(same(110, 20));
}

// The pango-measured host of a text at a width.
std::unique_ptr<ViewHost> textHost(View text, CGFloat width) {
    ViewHost::Options options;
    options.proposal = {width, std::nullopt};
    return std::make_unique<ViewHost>(VStack({.alignment = HorizontalAlignment::leading}, {std::move(text)}), options);
}

bool isRed(RGBA8 c) { return c.red > 180 && c.green < 100 && c.blue < 100 && c.alpha > 200; }
bool isInk(RGBA8 c) { return c.red < 100 && c.green < 100 && c.blue < 100 && c.alpha > 200; }

TEST_F(RenderTest, StrikethroughRunsOnEachLineButNotOverTheSpaceThatEndsIt) {
    const Foundation::AttributedString struck(
        "aaaa bbbb", {{std::string(TextAttributeKey::strikethrough), TextLineStyle{UIKit::UIColor(1, 0, 0, 1)}}});
    const View text = Text(struck).font(Font::system(20)).foregroundColor(Color::black());
    // Narrow enough that "bbbb" goes to the second line, wide enough for "aaaa " and more.
    const CGFloat oneLine = textHost(text, 1000)->root().findText("aaaa bbbb")->frame()->width();
    const auto host = textHost(text, oneLine - 4);
    const CGRect frame = *host->root().findText("aaaa bbbb")->frame();
    ASSERT_GT(frame.height(), 40);  // two lines
    const auto px = renderToPixels(*host, {.scale = 2, .background = Color::white()});
    const int lineHeight = static_cast<int>(frame.height());  // two lines of half that at scale 2
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line);
        int inkRight = -1, redLeft = px.width, redRight = -1;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y) {
            for (int x = 0; x < px.width; ++x) {
                if (isInk(px.colorAt(x, y))) inkRight = std::max(inkRight, x);
                if (isRed(px.colorAt(x, y))) {
                    redLeft = std::min(redLeft, x);
                    redRight = std::max(redRight, x);
                }
            }
        }
        ASSERT_GE(redRight, 0);  // struck
        EXPECT_LT(redLeft, 6);
        EXPECT_LE(redRight, inkRight + 3);  // ends with the last letter, not after the space
    }
}

TEST_F(RenderTest, ARunsOwnColourIsDrawnAsTheWidgetsRenderingModeDrawsColours) {
    // "HHHH" red, then "HHHH" in the text's black: red ink only left of the black; in the vibrant mode
    // the red letters in the grey of red's luminance (0.21, 54 of 255), the black ones black.
    Foundation::AttributedString attributed(
        "HHHH", {{std::string(Foundation::NSAttributedStringKey::foregroundColor), Color(1, 0, 0)}});
    attributed.append(Foundation::AttributedString("HHHH"));
    const View text = Text(attributed).font(Font::system(20)).foregroundColor(Color::black()).fixedSize();
    for (const WidgetRenderingMode mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::vibrant}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ViewHost::Options options;
        options.environment.widgetRenderingMode = mode;
        const ViewHost host(text, options);
        const auto px = renderToPixels(host, {.background = Color::white()});
        int redRight = -1, inkLeft = px.width, darkestRed = 255, darkestBlack = 255;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                const RGBA8 c = px.colorAt(x, y);
                if (isRed(c)) redRight = std::max(redRight, x);
                if (isInk(c)) inkLeft = std::min(inkLeft, x);
                if (x < px.width * 2 / 5) darkestRed = std::min<int>(darkestRed, c.red);
                if (x > px.width * 3 / 5) darkestBlack = std::min<int>(darkestBlack, c.red);
            }
        }
        if (mode == WidgetRenderingMode::fullColor) {
            ASSERT_GE(redRight, 0);
            EXPECT_LT(redRight, inkLeft);
            EXPECT_GT(inkLeft, px.width / 3);
        } else {
            EXPECT_EQ(redRight, -1);
            EXPECT_NEAR(darkestRed, 54, 6);
            EXPECT_LT(darkestBlack, 10);
        }
    }
}

TEST_F(RenderTest, TextReadsInItsOwnDirectionAndAlignsToTheLayoutsLeadingSide) {
    // Two lines: "<first> <second>." and a short line. The second word is struck in red, so its place
    // shows where the full stop went; the short line shows which side is leading.
    struct Case {
        const char* name;
        std::string first, second, shortLine;
        LayoutDirection direction;
        bool readsRightToLeft;
    };
    const Case cases[] = {
        {"English in a right-to-left layout", "Height", "28", "ab", LayoutDirection::rightToLeft, false},
        {"English in a left-to-right layout", "Height", "28", "ab", LayoutDirection::leftToRight, false},
        {"numbers alone in a right-to-left layout", "(4821)", "2026", "12", LayoutDirection::rightToLeft, false},
        {"Hebrew in a left-to-right layout", "\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd", "\u05d0\u05d1",
         LayoutDirection::leftToRight, true},
        {"Hebrew in a right-to-left layout", "\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd", "\u05d0\u05d1",
         LayoutDirection::rightToLeft, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.first + " " + c.second + ".\n" + c.shortLine;
        Foundation::AttributedString attributed(c.first + " ");
        attributed.append(Foundation::AttributedString(
            c.second, {{std::string(TextAttributeKey::strikethrough), TextLineStyle{UIKit::UIColor(1, 0, 0, 1)}}}));
        attributed.append(Foundation::AttributedString(".\n" + c.shortLine));
        ViewHost::Options options;
        options.proposal = {400, std::nullopt};
        options.environment.layoutDirection = c.direction;
        const ViewHost host(Text(attributed).font(Font::system(20)).foregroundColor(Color::black()).fixedSize(),
                            options);
        const CGRect frame = *host.root().findText(text)->frame();
        ASSERT_GT(frame.height(), 40);  // two lines
        const auto px = renderToPixels(host, {.scale = 2, .background = Color::white()});
        const int left = static_cast<int>(frame.minX() * 2), right = static_cast<int>(frame.maxX() * 2);
        const int lineHeight = static_cast<int>(frame.height());  // two lines of half that at scale 2
        const int top = static_cast<int>(frame.minY() * 2);
        int redLeft = px.width, redRight = -1, inkLeft = px.width, inkRight = -1;
        for (int y = top; y < top + lineHeight; ++y) {
            for (int x = left; x < right; ++x) {
                if (isRed(px.colorAt(x, y))) {
                    redLeft = std::min(redLeft, x);
                    redRight = std::max(redRight, x);
                }
                if (isInk(px.colorAt(x, y))) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        ASSERT_GE(redRight, 0);
        // The full stop ends the sentence: right of the struck word in English, left of it in Hebrew.
        if (c.readsRightToLeft) {
            EXPECT_LT(inkLeft, redLeft - 2);
        } else {
            EXPECT_GT(inkRight, redRight + 2);
        }
        int shortLeft = px.width, shortRight = -1;
        for (int y = top + lineHeight; y < top + 2 * lineHeight; ++y) {
            for (int x = left; x < right; ++x) {
                if (!isInk(px.colorAt(x, y))) continue;
                shortLeft = std::min(shortLeft, x);
                shortRight = std::max(shortRight, x);
            }
        }
        ASSERT_GE(shortRight, 0);
        if (c.direction == LayoutDirection::rightToLeft) {
            EXPECT_GT(shortLeft - left, (right - left) / 2);  // at the right edge
        } else {
            EXPECT_LT(shortRight - left, (right - left) / 2);  // at the left edge
        }
    }
}

TEST_F(RenderTest, TextWithoutStrongLettersKeepsItsOrderInBothLayoutDirections) {
    // Numbers, dates and signs have no direction of their own: a right-to-left layout puts such a text on
    // its trailing side but keeps its order, so it draws the columns of ink it draws left to right (up to
    // the rounding of where it starts); turned around, the columns come in another order.
    const std::string texts[] = {"(4821) 2026.12.14", "2\u00b0- 2\u00b0+", "12:30 - 13:45", "-5%"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::vector<int> columns[2];  // the ink of each column, from the first inked column to the last
        for (const LayoutDirection direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
            ViewHost::Options options;
            options.proposal = {400, std::nullopt};
            options.environment.layoutDirection = direction;
            const ViewHost host(Text(text).font(Font::system(20)).foregroundColor(Color::black()).fixedSize(), options);
            const auto px = renderToPixels(host, {.scale = 2, .background = Color::white()});
            std::vector<int>& ink = columns[direction == LayoutDirection::rightToLeft];
            for (int x = 0; x < px.width; ++x) {
                int n = 0;
                for (int y = 0; y < px.height; ++y) n += isInk(px.colorAt(x, y)) ? 1 : 0;
                if (n > 0 || !ink.empty()) ink.push_back(n);
            }
            while (!ink.empty() && ink.back() == 0) ink.pop_back();
        }
        ASSERT_FALSE(columns[0].empty());
        // The least share of ink that differs column by column, shifting one picture up to two pixels.
        int total = 0;
        for (const int n : columns[0]) total += n;
        int least = total * 2;
        for (int shift = -2; shift <= 2; ++shift) {
            int differing = 0;
            const int width = static_cast<int>(std::max(columns[0].size(), columns[1].size())) + 2;
            for (int x = -2; x < width; ++x) {
                const auto at = [](const std::vector<int>& v, int i) {
                    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0;
                };
                differing += std::abs(at(columns[0], x) - at(columns[1], x + shift));
            }
            least = std::min(least, differing);
        }
        EXPECT_LT(static_cast<double>(least) / total, 0.25);
    }
}

TEST_F(RenderTest, TextRendererDrawsOverEachLaidOutLine) {
    struct Marker final : TextRenderer {
        std::shared_ptr<std::vector<TextLayout::Line>> seen = std::make_shared<std::vector<TextLayout::Line>>();
        void draw(const TextLayout& layout, GraphicsContext& context) const override {
            *seen = layout.lines;
            for (const auto& line : layout.lines) {
                context.fill(CoreGraphics::CGPath::rect({line.origin.x, line.origin.y - 2, line.width, 4}),
                             GraphicsContext::Shading::color(Color(1, 0, 0)));
            }
        }
    };
    auto marker = std::make_shared<Marker>();
    const View text = Text("one two three four five six").font(Font::system(20)).foregroundColor(Color::black());
    const auto host = textHost(text.environment<TextRendererKey>(marker), 120);
    const CGRect frame = *host->root().findText("one two three four five six")->frame();
    const auto px = renderToPixels(*host, {.background = Color::white()});
    ASSERT_GE(marker->seen->size(), 2u);
    CGFloat lastBaseline = 0;
    for (const auto& line : *marker->seen) {
        EXPECT_GT(line.origin.y, lastBaseline);
        lastBaseline = line.origin.y;
        EXPECT_GT(line.width, 20);
        EXPECT_LE(line.origin.x + line.width, frame.width() + 0.5);
        EXPECT_GT(line.ascent, 10);
        EXPECT_GT(line.descent, 2);
        EXPECT_TRUE(
            isRed(px.colorAt(static_cast<int>(line.origin.x + line.width / 2), static_cast<int>(line.origin.y))));
    }
}

TEST_F(RenderTest, EmojiAreDrawnInColourAtTheTextsSizeAtEveryScale) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")) {
        GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
    }
    for (const double scale : {1.0, 1.5, 3.0}) {
        SCOPED_TRACE(scale);
        const auto host =
            textHost(Text("\xF0\x9F\x8E\x81").font(Font::system(40)).foregroundColor(Color::black()), 200);
        const auto px = renderToPixels(*host, {.scale = scale, .background = Color::white()});
        int coloured = 0;
        int left = px.width, right = -1, top = px.height, bottom = -1;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                const RGBA8 c = px.colorAt(x, y);
                if (std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) <= 80) continue;
                ++coloured;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        // The wrapped present is red and yellow, not a black outline or a box.
        EXPECT_GT(coloured, static_cast<int>(200 * scale * scale));
        // About as large as the text's 40 points, not the font's 109-pixel bitmap at any size.
        EXPECT_LE(right - left + 1, 48 * scale);
        EXPECT_LE(bottom - top + 1, 48 * scale);
        EXPECT_GE(right - left + 1, 24 * scale);
        // Its line is measured at that size too.
        EXPECT_LE(host->root().findText("\xF0\x9F\x8E\x81")->frame()->height(), 60);
    }
}

}  // namespace
}  // namespace DeclarativeUI
