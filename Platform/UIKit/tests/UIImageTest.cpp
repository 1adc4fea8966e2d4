/*
 * Checks how images are decoded, encoded, rasterized and looked up by name. The helpers make their
 * input in memory: a two-colour bitmap of premultiplied pixels, a solid JPEG or WebP, and a small
 * SVG whose right half is clear. Bitmaps carry pixels and a scale, while documents and symbols
 * stay vector and are drawn at the size asked for. The lookup tests write a bundle into a
 * temporary directory and tell a kept image from a newly decoded one by identity.
 */
#include "UIKit/UIImage.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "Foundation/Bundle.h"
#include "support/TempDir.h"

using namespace UIKit;
using RGBA8 = UIImagePixels::RGBA8;

namespace {

// Views the string's storage without copying it, so the string must outlive the span. A temporary
// made in the call to fromData lives until that call returns, which is long enough.
std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A bitmap whose left half is opaque red and right half half-transparent blue.
UIImagePixels sample(int width, int height) {
    UIImagePixels p = UIImagePixels::transparent(width, height);
    for (int y = 0; y < height; ++y) {
        // Pixels are premultiplied: 0x80000080 has alpha 128 and a blue already scaled to 128,
        // which colorAt reports as (0, 0, 255, 128). With an odd width the red part is the smaller
        // one, 1 column of 3.
        for (int x = 0; x < width; ++x) { p.argb[y * width + x] = x < width / 2 ? 0xFFFF0000u : 0x80000080u; }
    }
    return p;
}

// Creates the missing parent directories and replaces a file that already exists, which the tests
// that rewrite an asset depend on.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

// Encodes a solid 8×8 colour with gdk-pixbuf in `format` ("jpeg", "webp").
std::vector<std::uint8_t> encodeSolid(const char* format, guint32 rgba) {
    // The pixbuf has no alpha channel, so the last byte of the fill colour has no effect.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
    gdk_pixbuf_fill(pixbuf, rgba);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const bool ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, &error, nullptr);
    g_object_unref(pixbuf);
    std::vector<std::uint8_t> out;
    // A format that cannot be written leaves the vector empty, and callers must check for that.
    // The buffer is still null in that case, which g_free accepts.
    if (ok) out.assign(buffer, buffer + size);
    g_free(buffer);
    if (error) g_error_free(error);
    return out;
}

// The tolerance is inclusive and applies to each channel on its own, so differences do not add up
// across channels.
bool near(const RGBA8& actual, const RGBA8& expected, int tolerance) {
    return std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
           std::abs(actual.blue - expected.blue) <= tolerance && std::abs(actual.alpha - expected.alpha) <= tolerance;
}

// The rectangle covers the left 10 of 20 units. The right half is not painted and stays
// transparent, which gives the tests one edge to look for.
const std::string kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="10" height="10" fill="#00FF00"/></svg>)";

}  // namespace

TEST(UIImage, EmptyImage) {
    const UIImage image;
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.size(), (CoreGraphics::CGSize{0, 0}));
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_FALSE(image.pngData().has_value());
    // Asking an empty image for a real size still gives an empty bitmap, not a 4 × 4 transparent
    // one.
    EXPECT_TRUE(image.rasterized(4, 4).isEmpty());
}

TEST(UIImage, PixelsRoundTripThroughPNG) {
    // 4 × 2 pixels at scale 2 are 2 × 1 points.
    const UIImage image(sample(4, 2), 2);
    EXPECT_EQ(image.size(), (CoreGraphics::CGSize{2, 1}));
    EXPECT_EQ(image.scale(), 2);
    const auto png = image.pngData();
    ASSERT_TRUE(png.has_value());
    // The scale is passed in again here, as for the original image.
    const auto decoded = UIImage::fromData(*png, 2);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_NE(decoded->pixels(), nullptr);
    // Compares the stored premultiplied values, so dividing the alpha out for the PNG and
    // multiplying it back must restore these pixels exactly.
    EXPECT_EQ(decoded->pixels()->argb, image.pixels()->argb);
    EXPECT_EQ(decoded->pixels()->colorAt(0, 0), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(decoded->pixels()->colorAt(3, 1), (RGBA8{0, 0, 255, 128}));
    // Column 4 is one past the last. It must read as transparent and not run on into the first
    // pixel of the next row.
    EXPECT_EQ(decoded->pixels()->colorAt(4, 0), RGBA8{});
}

// Decodes PNG data to straight 8-bit RGBA rows; nothing when libpng cannot read it.
std::optional<std::vector<std::uint8_t>> straightRGBA(std::span<const std::uint8_t> png) {
    // libpng requires the structure to be zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    // Must be set between the two read calls: it selects the output layout, and PNG_IMAGE_SIZE
    // depends on it to size the buffer. The row stride of 0 passed below means tightly packed
    // rows.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rows(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) return std::nullopt;
    return rows;
}

TEST(UIImage, EncodesPNGWithTheComponentsCairosWriterGives) {
    // Every premultiplied colour cairo can hold: alpha down the rows, a component up to it across,
    // with the row padded past its pixels as a surface's may be.
    constexpr int kSide = 256;
    constexpr std::size_t kStride = kSide * 4 + 16;
    // Filling with 0xAB leaves the 16 padding bytes of each row non-zero, so an encoder that took
    // them for pixels would give a different picture.
    std::vector<std::uint8_t> rows(kStride * kSide, 0xAB);
    for (std::uint32_t alpha = 0; alpha < kSide; ++alpha) {
        for (std::uint32_t component = 0; component < kSide; ++component) {
            // A premultiplied component cannot exceed its alpha. At alpha 100 and component 200, c
            // is 100 and the pixel holds red 100, green 50 and blue 0.
            const std::uint32_t c = std::min(component, alpha);
            const std::uint32_t pixel = alpha << 24 | c << 16 | (c / 2) << 8 | (alpha - c);
            // Copies the pixel in the machine's own byte order, which is how cairo defines ARGB32.
            std::memcpy(rows.data() + alpha * kStride + component * 4, &pixel, sizeof pixel);
        }
    }
    const auto ours = encodePNG(rows.data(), kSide, kSide, kStride);
    ASSERT_TRUE(ours.has_value());

    // The surface borrows the rows and does not copy them, so they have to stay alive and in place
    // until it is destroyed.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_ARGB32, kSide, kSide, static_cast<int>(kStride));
    std::vector<std::uint8_t> cairos;
    // Cairo hands over the file in pieces, which are appended to the vector passed as the closure.
    // The lambda captures nothing, since it must convert to a plain function pointer.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    ASSERT_EQ(cairo_surface_write_to_png_stream(surface, append, &cairos), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    const auto decoded = straightRGBA(*ours);
    const auto expected = straightRGBA(cairos);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_TRUE(expected.has_value());
    // Compares decoded pixels, because two encoders may compress the same picture into different
    // bytes. The plain == keeps a failure from printing vectors of 262,144 bytes.
    EXPECT_TRUE(*decoded == *expected);
}

TEST(UIImage, EncodesNoPNGForAnEmptySizeOrAShortStride) {
    // Exactly enough for 2 × 2 pixels of 4 bytes each.
    const std::uint8_t pixels[16] = {};
    struct Case {
        const char* description;
        const std::uint8_t* rows;
        int width, height;
        std::size_t stride;
    };
    // Each case breaks one condition and keeps the others valid. In the last, two pixels need 8
    // bytes a row but the stride is 4.
    const Case cases[] = {{"no rows", nullptr, 1, 1, 4},
                          {"no width", pixels, 0, 1, 4},
                          {"negative height", pixels, 1, -1, 4},
                          {"stride shorter than a row", pixels, 2, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_FALSE(encodePNG(c.rows, c.width, c.height, c.stride).has_value());
    }
    // The same buffer with a full stride of 8 does encode, so the refusal above comes from the
    // stride and not from the pixels.
    EXPECT_TRUE(encodePNG(pixels, 2, 2, 8).has_value());
}

TEST(UIImage, DecodesJpegAndWebp) {
    for (const char* format : {"jpeg", "webp"}) {
        SCOPED_TRACE(format);
        // The colour is packed as red, green, blue, alpha, so the expected pixel is 0x20, 0x80,
        // 0xE0 and opaque.
        const auto data = encodeSolid(format, 0x2080E0FF);
        // Stops here if gdk-pixbuf could not write the format, so that this is not mistaken for a
        // decoding failure.
        ASSERT_FALSE(data.empty());
        const auto image = UIImage::fromData(data);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), (CoreGraphics::CGSize{8, 8}));
        // Lossy compression shifts the values a little, hence the tolerance.
        EXPECT_TRUE(near(image->pixels()->colorAt(4, 4), RGBA8{0x20, 0x80, 0xE0, 255}, 6));
    }
}

TEST(UIImage, UndecodableDataGivesNoImage) {
    // The inputs include a PNG signature with no valid data after it, an SVG cut off inside a tag,
    // and a complete SVG element without size or content. Recognizing the kind of data is
    // therefore not enough to give an image.
    const std::string cases[] = {"", "not an image", "\x89PNG\r\n\x1a\n truncated",
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", "<svg></svg>"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UIImage::fromData(bytes(text)).has_value());
    }
}

TEST(UIImage, SvgStaysVectorAndRendersAtAnySize) {
    const auto image = UIImage::fromData(bytes(kSvg));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(image->isVector());
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{20, 10}));
    EXPECT_EQ(image->pixels(), nullptr);
    // At twice the document's size the green rectangle covers columns 0 to 19, so column 5 is
    // green and column 35 is clear.
    const UIImagePixels px = image->rasterized(40, 20);
    EXPECT_EQ(px.width, 40);
    EXPECT_EQ(px.colorAt(5, 10), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(px.colorAt(35, 10), RGBA8{});
    // Without a width and height the size is taken from the view box.
    const auto viewBoxOnly =
        UIImage::fromData(bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 12"/>)"));
    ASSERT_TRUE(viewBoxOnly.has_value());
    EXPECT_EQ(viewBoxOnly->size(), (CoreGraphics::CGSize{24, 12}));
    const auto png = image->pngData();
    ASSERT_TRUE(png.has_value());
    // The PNG is drawn at the document's own size, one pixel to a point.
    EXPECT_EQ(UIImage::fromData(*png)->size(), (CoreGraphics::CGSize{20, 10}));
}

// A document drawn into a bitmap of other proportions is stretched as a bitmap of it is: an image
// view that fills its frame fills it with either.
TEST(UIImage, SvgStretchesToOtherProportionsAsABitmapDoes) {
    const auto document = UIImage::fromData(bytes(kSvg));  // 20 × 10, its left half green
    ASSERT_TRUE(document.has_value());
    // Goes through a PNG at the document's natural size, so the same picture is tested once as a
    // vector and once as a bitmap.
    const auto bitmap = UIImage::fromData(*document->pngData());
    ASSERT_TRUE(bitmap.has_value());
    struct Case {
        int width, height;
        int x, y;
        RGBA8 colour;
    };
    // The green always ends at half the target width: 20, 5 and 30 here. Rows near the top and
    // bottom matter too: keeping the proportions in 40 × 40 would give a 40 × 20 picture with 10
    // clear rows above and below, and rows 2 and 37 would be clear. The columns keep off the edge
    // itself, where scaling a bitmap may blend the colours.
    const Case cases[] = {
        {40, 40, 5, 2, {0, 255, 0, 255}},
        {40, 40, 5, 37, {0, 255, 0, 255}},
        {40, 40, 30, 20, {}},
        {10, 30, 2, 1, {0, 255, 0, 255}},
        {10, 30, 2, 28, {0, 255, 0, 255}},
        {10, 30, 8, 15, {}},
        {60, 10, 28, 5, {0, 255, 0, 255}},
        {60, 10, 32, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        const UIImagePixels drawn = document->rasterized(c.width, c.height);
        ASSERT_EQ(drawn.width, c.width);
        EXPECT_TRUE(near(drawn.colorAt(c.x, c.y), c.colour, 2));
        EXPECT_TRUE(near(bitmap->rasterized(c.width, c.height).colorAt(c.x, c.y), c.colour, 2));
    }
}

TEST(UIImage, SystemSymbolsAreVectorImagesDrawnInTheCentredSquare) {
    EXPECT_FALSE(UIImage::systemImageNamed("no.such.symbol").has_value());
    // An image built from pixels is not a symbol, whatever it shows.
    EXPECT_FALSE(UIImage(sample(2, 2), 1).isSymbolImage());
    const auto photo = UIImage::systemImageNamed("photo");
    ASSERT_TRUE(photo.has_value());
    EXPECT_TRUE(photo->isSymbolImage());
    EXPECT_TRUE(photo->isVector());
    EXPECT_FALSE(photo->isEmpty());
    EXPECT_NEAR(photo->size().width, 20.4, 1e-9);
    EXPECT_NEAR(photo->size().height, 20.4, 1e-9);
    // In a 60 × 40 bitmap the glyph fills the middle 40 × 40 square: the frame's left edge is at
    // x = 10 + 0.08 × 40, the mountain below the middle.
    const UIImagePixels px = photo->rasterized(60, 40);
    EXPECT_EQ(px.colorAt(13, 20), (RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(px.colorAt(26, 28), (RGBA8{0, 0, 0, 255}));
    // Column 5 lies in the 10-pixel margin left of the centred square, so the glyph is neither
    // stretched nor moved to the edge.
    EXPECT_EQ(px.colorAt(5, 20), RGBA8{});
    EXPECT_TRUE(photo->pngData().has_value());
}

TEST(UIImage, BitmapsScaleWhenRasterized) {
    const UIImage image(sample(2, 2), 1);
    const UIImagePixels px = image.rasterized(8, 8);
    EXPECT_EQ(px.width, 8);
    // Each source pixel becomes a block of 4 × 4. The outermost columns are sampled because those
    // beside the seam at column 4 may blend.
    EXPECT_EQ(px.colorAt(0, 4), (RGBA8{255, 0, 0, 255}));
    EXPECT_TRUE(near(px.colorAt(7, 4), RGBA8{0, 0, 255, 128}, 2));
    EXPECT_TRUE(image.rasterized(0, 8).isEmpty());
}

// A part is the whole rasterization's pixels there: a document draws only the part (edges within a
// few levels of antialiasing), the others are cut out; a part not inside the bitmap is empty.
TEST(UIImage, APartIsTheWholeRasterizationsPixelsThere) {
    // At 60 × 30 the document is drawn at three times its size, and the circle's edge crosses many
    // pixels only partly, which makes antialiasing visible in the comparison.
    const auto vector = UIImage::fromData(bytes(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><circle cx="9" cy="5" r="4.3" fill="#f80"/></svg>)"));
    ASSERT_TRUE(vector.has_value());
    const UIImage bitmap(sample(2, 2), 1);
    const auto symbol = UIImage::systemImageNamed("photo");
    ASSERT_TRUE(symbol.has_value());
    // Covers the three kinds in turn: a document, a bitmap and a symbol. The first and last are
    // vectors and take the looser comparison below.
    for (const UIImage& image : {*vector, bitmap, *symbol}) {
        const UIImagePixels whole = image.rasterized(60, 30);
        // The parts are the whole bitmap, an inner area and the last pixel, which ends exactly at
        // 60 and 30 and so must still count as inside.
        for (const UIImagePixelRect part :
             {UIImagePixelRect{0, 0, 60, 30}, UIImagePixelRect{17, 3, 20, 21}, UIImagePixelRect{59, 29, 1, 1}}) {
            const UIImagePixels px = image.rasterizedPart(60, 30, part);
            ASSERT_EQ(px.width, part.width);
            ASSERT_EQ(px.height, part.height);
            for (int y = 0; y < part.height; ++y) {
                for (int x = 0; x < part.width; ++x) {
                    // A document's shapes are cut at the part's own edges, which may shade the pixels
                    // along them differently; inside, only antialiasing may differ by a few levels.
                    const bool cutEdge = (x == 0 && part.x > 0) || (y == 0 && part.y > 0) ||
                                         (x == part.width - 1 && part.x + part.width < 60) ||
                                         (y == part.height - 1 && part.y + part.height < 30);
                    if (image.isVector() && cutEdge) continue;
                    const std::uint32_t got = px.argb[y * part.width + x];
                    // Moves from part to whole coordinates in rows of 60. For the part at (17, 3),
                    // its pixel (2, 1) is at (3 + 1) × 60 + 17 + 2 = 259.
                    const std::uint32_t want = whole.argb[(part.y + y) * 60 + part.x + x];
                    for (int channel = 0; channel < 32; channel += 8) {
                        // The channels are turned into signed integers before subtracting, since
                        // an unsigned difference would wrap round. Cut bitmaps must match exactly,
                        // drawn vectors within 3 levels.
                        ASSERT_LE(std::abs(static_cast<int>(got >> channel & 0xFF) -
                                           static_cast<int>(want >> channel & 0xFF)),
                                  image.isVector() ? 3 : 0)
                            << part.x << "," << part.y << " + " << x << "," << y;
                    }
                }
            }
        }
        // A part that is only partly outside is not clipped: 50 + 11 ends at 61 and 26 + 5 at 31,
        // each one past the edge. A width of 0 is empty as well.
        for (const UIImagePixelRect outside : {UIImagePixelRect{-1, 0, 5, 5}, UIImagePixelRect{50, 0, 11, 5},
                                               UIImagePixelRect{0, 26, 5, 5}, UIImagePixelRect{3, 3, 0, 5}}) {
            EXPECT_TRUE(image.rasterizedPart(60, 30, outside).isEmpty());
        }
    }
}

TEST(UIImage, RenderingModeMakesANewImageSharingPixels) {
    const UIImage image(sample(2, 2), 1);
    EXPECT_EQ(image.renderingMode(), UIImageRenderingMode::automatic);
    const UIImage tinted = image.withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(tinted.renderingMode(), UIImageRenderingMode::alwaysTemplate);
    EXPECT_FALSE(tinted.isIdentical(image));
    EXPECT_NE(tinted, image);
    // Compares the pointers, so the new image shares the bitmap and does not copy it. Equality
    // still tells the two images apart, while a plain copy equals its source.
    EXPECT_EQ(tinted.pixels(), image.pixels());
    const UIImage copy = image;
    EXPECT_EQ(copy, image);
}

// Writes the image set `name` of `bundle`'s catalogue: one file, for every scale.
void writeImageSet(const std::filesystem::path& bundle, const std::string& name, const std::string& file,
                   std::span<const std::uint8_t> data) {
    // The directory is created by writeFile, so the asset has to be written before Contents.json.
    // Calling this again with another file name replaces the JSON but leaves the earlier asset in
    // place.
    const auto set = bundle / "Assets" / (name + ".imageset");
    writeFile(set / file, data);
    std::ofstream(set / "Contents.json") << R"({"images":[{"idiom":"universal","filename":")" << file << R"("}]})";
}

TEST(UIImage, ACatalogueImageIsDecodedOnceWhileItsFilesStayAsTheyWere) {
    const UIKitTest::TempDir temp;
    const auto bundle = temp.path() / "Kit.bundle";
    writeImageSet(bundle, "logo", "logo.svg", bytes(kSvg));
    const auto first = UIImage::named("logo", bundle);
    ASSERT_TRUE(first.has_value());
    const auto again = UIImage::named("logo", bundle);
    ASSERT_TRUE(again.has_value());
    // Identity, not equal content, shows that the second lookup returned the kept image without
    // decoding the file again.
    EXPECT_TRUE(again->isIdentical(*first));

    // A file written again, the set pointed at another file, a file removed: each is read anew.
    const std::string wider =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10"><rect width="10" height="10"/></svg>)";
    // Only the asset changes and Contents.json stays as it was, so noticing this takes a look at
    // the asset file too.
    writeFile(bundle / "Assets/logo.imageset/logo.svg", bytes(wider));
    const auto rewritten = UIImage::named("logo", bundle);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_FALSE(rewritten->isIdentical(*first));
    EXPECT_EQ(rewritten->size(), (CoreGraphics::CGSize{40, 10}));

    const std::string square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="10" height="10"/></svg>)";
    // The old logo.svg is still in the set. The 30 × 30 result shows that the new JSON decides
    // which file is used.
    writeImageSet(bundle, "logo", "other.svg", bytes(square));
    const auto other = UIImage::named("logo", bundle);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->size(), (CoreGraphics::CGSize{30, 30}));

    std::filesystem::remove(bundle / "Assets/logo.imageset/other.svg");
    // Neither the image kept from before nor the logo.svg still lying in the set stands in for the
    // removed file.
    EXPECT_FALSE(UIImage::named("logo", bundle).has_value());
}

TEST(UIImage, CatalogueImagesAreKeptWithinTheirBoundTheLeastRecentlyAskedForGivenUpFirst) {
    const UIKitTest::TempDir temp;
    const auto bundle = temp.path() / "Kit.bundle";
    // Five images of a little less than a quarter of the bound each, and one of a little more.
    const int side = static_cast<int>(std::sqrt(UIImage::namedImagesKeptBytes / 4 / 4 * 0.95));
    // A decoded image takes side × side × 4 bytes, about 0.95 of a quarter of the bound. Four of
    // them come to about 0.95 of the bound and fit, while a fifth would bring it to about 1.19.
    const auto png = UIImage(sample(side, side), 1).pngData().value();
    for (const std::string name : {"a", "b", "c", "d", "e"}) writeImageSet(bundle, name, name + ".png", png);
    const int largeSide = static_cast<int>(std::sqrt(UIImage::namedImagesKeptBytes / 4 / 4 * 1.05));
    writeImageSet(bundle, "large", "large.png", UIImage(sample(largeSide, largeSide), 1).pngData().value());

    const auto large = UIImage::named("large", bundle);
    ASSERT_TRUE(large.has_value());
    // An image of more than a quarter of the bound is decoded on each request, even though nothing
    // else from this bundle has been asked for yet.
    EXPECT_FALSE(UIImage::named("large", bundle)->isIdentical(*large));

    std::map<std::string, UIImage> first;
    for (const std::string name : {"a", "b", "c", "d"}) first.emplace(name, UIImage::named(name, bundle).value());
    // Being asked for counts as use: this moves "a" behind the others and leaves "b" as the oldest
    // when "e" arrives.
    EXPECT_TRUE(UIImage::named("a", bundle)->isIdentical(first.at("a")));
    first.emplace("e", UIImage::named("e", bundle).value());
    // Four fit: "b", the least recently asked for, made room for "e" (and "c" then makes room for "b").
    EXPECT_FALSE(UIImage::named("b", bundle)->isIdentical(first.at("b")));
    // These three are still kept, so looking them up decodes nothing and pushes nothing out, and
    // the order of the loop does not matter.
    for (const std::string name : {"a", "d", "e"}) {
        EXPECT_TRUE(UIImage::named(name, bundle)->isIdentical(first.at(name))) << name;
    }
}

TEST(UIImage, NamedImagesComeFromTheCatalogueThenLooseFiles) {
    const UIKitTest::TempDir temp;
    const auto bundle = temp.path() / "Kit.bundle";
    // 2 × 2 pixels at scale 1 and 4 × 4 at scale 2 have the same size in points, so the scale
    // shows which file was chosen.
    const auto one = UIImage(sample(2, 2), 1).pngData().value();
    const auto two = UIImage(sample(4, 4), 1).pngData().value();
    // The set lies inside an Icons folder but is asked for below as plain "flame": the folder is
    // not part of the name.
    writeFile(bundle / "Assets/Icons/flame.imageset/flame.png", one);
    writeFile(bundle / "Assets/Icons/flame.imageset/flame@2x.png", two);
    std::ofstream(bundle / "Assets/Icons/flame.imageset/Contents.json") << R"({"images":[
        {"idiom":"universal","filename":"flame.png","scale":"1x"},
        {"idiom":"universal","filename":"flame@2x.png","scale":"2x"},
        {"idiom":"universal","filename":"../../escape.png","scale":"3x"}],
        "properties":{"template-rendering-intent":"template"}})";
    writeFile(bundle / "Assets/logo.imageset/logo.svg", bytes(kSvg));
    std::ofstream(bundle / "Assets/logo.imageset/Contents.json")
        << R"({"images":[{"idiom":"universal","filename":"logo.svg"}]})";
    writeFile(bundle / "loose@2x.png", two);

    // Without traits the 1x file is chosen. The template intent in the JSON becomes the image's
    // rendering mode.
    const auto flame = UIImage::named("flame", bundle);
    ASSERT_TRUE(flame.has_value());
    EXPECT_EQ(flame->scale(), 1);
    EXPECT_EQ(flame->renderingMode(), UIImageRenderingMode::alwaysTemplate);
    const UITraitCollection retina = UITraitCollection::withDisplayScale(2);
    const auto flame2x = UIImage::named("flame", bundle, &retina);
    ASSERT_TRUE(flame2x.has_value());
    EXPECT_EQ(flame2x->scale(), 2);
    EXPECT_EQ(flame2x->size(), (CoreGraphics::CGSize{2, 2}));

    const auto logo = UIImage::named("logo", *Foundation::Bundle::atPath(bundle.string()));
    ASSERT_TRUE(logo.has_value());
    EXPECT_TRUE(logo->isVector());

    const auto loose = UIImage::named("loose", bundle);
    // No image set has this name, so the file beside the catalogue is used. Only an @2x file
    // exists; it is found without traits, and its suffix sets the scale.
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ(loose->scale(), 2);
    EXPECT_EQ(loose->size(), (CoreGraphics::CGSize{2, 2}));

    EXPECT_FALSE(UIImage::named("missing", bundle).has_value());
    EXPECT_FALSE(UIImage::named("", bundle).has_value());
    // The path would lead back to the loose file that exists, so it is the form of the name that
    // gets refused.
    EXPECT_FALSE(UIImage::named("../Kit.bundle/loose", bundle).has_value());
    EXPECT_EQ(UIImage::contentsOfFile(bundle / "loose@2x.png")->scale(), 2);
    EXPECT_FALSE(UIImage::contentsOfFile(bundle / "nothing.png").has_value());

    // A file past the bound is not read (a sparse 2 GiB file costs no disk here).
    std::filesystem::copy_file(bundle / "loose@2x.png", bundle / "huge.png");
    // The copy still starts with a valid PNG, so its length is what keeps it from being read.
    std::filesystem::resize_file(bundle / "huge.png", std::uintmax_t{2} << 30);
    EXPECT_FALSE(UIImage::contentsOfFile(bundle / "huge.png").has_value());
}
