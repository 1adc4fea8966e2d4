#include "ImageCache/ImageIO.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "ImageCache/Testing/ImageFixtures.h"
#include "TestSupport/HeldBytes.h"

namespace ImageCache::ImageIO {
namespace {

using Testing::bytes;

using TestSupport::HeldBytes;

struct ThumbnailCase {
    const char* name;
    int width, height;
    double maximum;
    std::pair<int, int> expected;
};

TEST(ImageIO, ThumbnailSizeKeepsTheAspectAndNeverEnlarges) {
    constexpr ThumbnailCase cases[] = {
        {"photo", 4000, 3000, 533, {533, 400}},  // 399.75 rounds to 400
        {"tiny_halves_away", 3, 2, 2, {2, 1}},   // 1.333 rounds to 1
        {"exact_longer_side", 1000, 100, 1000, {1000, 100}},
        {"smaller_than_box", 300, 200, 600, {300, 200}},
        {"portrait", 3000, 4000, 400, {300, 400}},
        {"thin_keeps_one_pixel", 10000, 1, 100, {100, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thumbnailSize(c.width, c.height, c.maximum), c.expected);
    }
}

TEST(ImageIO, ReadsTheStoredSizeAndOrientationWithoutDecoding) {
    const auto jpeg = Testing::makeJPEG(40, 30, 6);
    const auto properties = readProperties(jpeg);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->pixelWidth, 40);
    EXPECT_EQ(properties->pixelHeight, 30);
    EXPECT_EQ(properties->orientation, 6u);
    EXPECT_EQ(properties->format, "jpeg");

    const auto png = readProperties(Testing::makePNG(7, 5));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelWidth, 7);
    EXPECT_EQ(png->orientation, std::nullopt);
}

TEST(ImageIO, RefusesVectorAndGarbageData) {
    EXPECT_FALSE(readProperties(bytes(Testing::makeSVG(10, 10))));
    EXPECT_FALSE(readProperties(bytes("not an image")));
    EXPECT_FALSE(readProperties({}));
    EXPECT_FALSE(decode(bytes(Testing::makeSVG(10, 10))));
}

TEST(ImageIO, DecodesAJpegUprightUsingItsOrientation) {
    const auto image = decode(Testing::makeJPEG(40, 30, 6));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{30, 40}));
    // Stored top half red; orientation 6 turns the picture a quarter clockwise: red on the right.
    const auto* pixels = image->pixels();
    ASSERT_TRUE(pixels);
    EXPECT_GT(pixels->colorAt(28, 20).red, 200);
    EXPECT_GT(pixels->colorAt(1, 20).blue, 200);
}

TEST(ImageIO, DownsamplesAnOrientedJpegToTheUprightThumbnail) {
    const auto image = downsample(Testing::makeJPEG(400, 300, 6), 40);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{30, 40}));
    EXPECT_EQ(image->scale(), 1);
}

// A JPEG's header is read by the decoder that reduces it: the limit applies to what that decoder
// holds (an eighth of each side at most), and a file cut inside its header or not a JPEG after its
// first bytes gives nothing.
TEST(ImageIO, DownsamplingAJpegKeepsToTheLimitAndRefusesDamagedFiles) {
    const auto jpeg = Testing::makeJPEG(800, 600, 6);
    const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + 20);
    const std::vector<std::uint8_t> notJpeg = {0xFF, 0xD8, 0xFF, 'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* data;
        double maximum;
        std::int64_t limit;
        std::optional<CoreGraphics::CGSize> expected;
    } cases[] = {
        {"an eighth fits the limit", &jpeg, 80, 100 * 75, CoreGraphics::CGSize{60, 80}},
        {"an eighth is past the limit", &jpeg, 80, 100 * 75 - 1, std::nullopt},
        {"a half is needed and past the limit", &jpeg, 400, 100'000, std::nullopt},
        {"a half is needed and fits", &jpeg, 400, 400 * 300, CoreGraphics::CGSize{300, 400}},
        {"cut inside its header", &cut, 80, 40'000'000, std::nullopt},
        {"only the first bytes of a JPEG", &notJpeg, 80, 40'000'000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = downsample(*c.data, c.maximum, 1, DecodeLimits{.maximumDecodedPixels = c.limit});
        ASSERT_EQ(image.has_value(), c.expected.has_value());
        if (image) EXPECT_EQ(image->size(), *c.expected);
    }
}

// Names the colour at the middle of each quarter (top left, top right, bottom left, bottom right):
// R, G, B or W for white.
std::string quarters(const UIKit::UIImage& image) {
    const auto* pixels = image.pixels();
    if (!pixels) return "";
    const int w = pixels->width, h = pixels->height;
    std::string names;
    for (const auto& [x, y] :
         {std::pair{w / 4, h / 4}, {w * 3 / 4, h / 4}, {w / 4, h * 3 / 4}, {w * 3 / 4, h * 3 / 4}}) {
        const auto c = pixels->colorAt(x, y);
        names += c.red > 128 ? (c.green > 128 ? 'W' : 'R') : (c.green > 128 ? 'G' : (c.blue > 128 ? 'B' : '?'));
    }
    return names;
}

// Every EXIF orientation, in either byte order, turns a JPEG's thumbnail upright: stored red, green
// above blue, white.
TEST(ImageIO, DownsampledJpegsTurnUprightByEveryOrientation) {
    constexpr const char* kUpright[] = {"RGBW", "GRWB", "WBGR", "BWRG", "RBGW", "BRWG", "WGBR", "GWRB"};
    for (const auto order : {Testing::ExifByteOrder::bigEndian, Testing::ExifByteOrder::littleEndian}) {
        for (std::uint32_t orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(order == Testing::ExifByteOrder::bigEndian ? "MM " : "II ") +
                         std::to_string(orientation));
            const auto thumbnail = downsample(Testing::makeQuartersJPEG(160, 80, orientation, order), 40);
            ASSERT_TRUE(thumbnail);
            const CoreGraphics::CGSize expected =
                orientation > 4 ? CoreGraphics::CGSize{20, 40} : CoreGraphics::CGSize{40, 20};
            EXPECT_EQ(thumbnail->size(), expected);
            EXPECT_EQ(quarters(*thumbnail), kUpright[orientation - 1]);
        }
    }
}

// An EXIF segment that is damaged or holds no valid orientation leaves the thumbnail as stored.
TEST(ImageIO, ADamagedExifSegmentLeavesTheThumbnailAsStored) {
    const struct {
        const char* name;
        std::size_t offset;  // in the file (see makeQuartersJPEG)
        std::uint8_t value;
        const char* expected;
    } cases[] = {
        {"intact: a quarter turn", 0, 0xFF, "BRWG"},
        {"no TIFF byte order", 12, 'X', "RGBW"},
        {"first directory past the segment's end", 19, 0xF0, "RGBW"},
        {"orientation not a SHORT", 25, 4, "RGBW"},
        {"orientation out of range", 31, 9, "RGBW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto jpeg = Testing::makeQuartersJPEG(160, 80, 6, Testing::ExifByteOrder::bigEndian);
        jpeg[c.offset] = c.value;
        const auto thumbnail = downsample(jpeg, 40);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(quarters(*thumbnail), c.expected);
    }
}

// Every colour model comes out as RGB: greyscale through libjpeg's own conversion, CMYK (which
// libjpeg does not turn into RGB) through gdk-pixbuf's loader.
TEST(ImageIO, DownsamplesJpegsOfOtherColourModels) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        UIKit::UIImagePixels::RGBA8 expected;
    } cases[] = {
        {"greyscale", Testing::makeGreyJPEG(64, 48), {200, 200, 200, 255}},
        {"inverted CMYK", Testing::makeCMYKJPEG(64, 48), {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thumbnail = downsample(c.data, 16);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), (CoreGraphics::CGSize{16, 12}));
        const auto colour = thumbnail->pixels()->colorAt(8, 6);
        EXPECT_NEAR(colour.red, c.expected.red, 40);
        EXPECT_NEAR(colour.green, c.expected.green, 40);
        EXPECT_NEAR(colour.blue, c.expected.blue, 40);
    }
}

// A progressive JPEG keeps every coefficient of the whole picture while it decodes, however small
// the thumbnail: that memory stays within the bytes of the largest bitmap the limit allows.
TEST(ImageIO, DownsamplingAProgressiveJpegKeepsItsWorkingMemoryToTheLimit) {
    const auto progressive = Testing::makeProgressiveJPEG(800, 800);
    const auto fullColour = Testing::makeProgressiveJPEG(800, 800, true);
    const auto baseline = Testing::makeJPEG(800, 800);
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* data;
        std::int64_t limit;
        bool decodes;
    } cases[] = {
        {"progressive: the eighth fits, the whole picture's coefficients do not", &progressive, 100 * 100, false},
        {"progressive within the limit", &progressive, 800 * 800, true},
        {"progressive, its colour at full resolution, within the limit", &fullColour, 800 * 800, true},
        {"baseline: decoded row by row", &baseline, 100 * 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = downsample(*c.data, 100, 1, DecodeLimits{.maximumDecodedPixels = c.limit});
        ASSERT_EQ(image.has_value(), c.decodes);
        if (image) EXPECT_EQ(image->size(), (CoreGraphics::CGSize{100, 100}));
    }
}

TEST(ImageIO, DownsamplesAHugePngWithoutDecodingItWhole) {
    const auto png = Testing::makeLargePNG(10000, 10000);
    DecodeReport full;
    EXPECT_FALSE(decode(png, 1, {}, &full)) << "a 100-megapixel image is refused at full size";
    DecodeReport report;
    const auto thumbnail = downsample(png, 400, 1, {}, &report);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (CoreGraphics::CGSize{400, 400}));
    EXPECT_LT(report.largestBufferBytes, std::size_t{1'000'000}) << "400 MB would hold the whole picture";
    // The grey ramp runs left to right.
    EXPECT_LT(thumbnail->pixels()->colorAt(0, 200).red, 10);
    EXPECT_GT(thumbnail->pixels()->colorAt(399, 200).red, 245);
}

TEST(ImageIO, AnimatedGifGivesItsFirstFrame) {
    const auto gif = Testing::makeAnimatedGIF(6, 4, 3);
    EXPECT_TRUE(isAnimated(gif));
    EXPECT_FALSE(isAnimated(Testing::makePNG(6, 4)));
    const auto image = decode(gif);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{6, 4}));
    EXPECT_GT(image->pixels()->colorAt(2, 2).red, 200);  // frame 0 is red
    const auto small = downsample(gif, 3);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (CoreGraphics::CGSize{3, 2}));
}

// Only a GIF's first frame is handed to its decoder, whose work grows with the square of the number
// of frames it is given (20,000 frames of one pixel, 460 KB, took it seconds): frames after the first
// are never read, so a damaged one does not cost the picture either.
TEST(ImageIO, OnlyAGifsFirstFrameIsHandedToTheDecoder) {
    const std::size_t secondFrame = Testing::makeAnimatedGIF(4, 4, 1).size() - 1;  // where the trailer was
    auto gif = Testing::makeAnimatedGIF(4, 4, 2);
    ASSERT_EQ(gif.at(secondFrame + 8), 0x2C) << "the second frame's descriptor follows its control block";
    gif.at(secondFrame + 18) = 13;  // its LZW code size, past the largest a decoder takes
    EXPECT_TRUE(isAnimated(gif));
    const auto image = decode(gif);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels()->colorAt(2, 2), (UIKit::UIImagePixels::RGBA8{255, 0, 0, 255}));  // frame 0 is red
    const auto small = downsample(gif, 2);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (CoreGraphics::CGSize{2, 2}));
}

// Only an animation's first frame is decoded, by libwebp at the size asked: 200 frames over a
// megapixel canvas cost one small bitmap, not 800 MB of frames.
TEST(ImageIO, AWebPAnimationDecodesOnlyItsFirstFrameAtTheSizeAsked) {
    const auto still = Testing::makeWebP(6, 4);
    const auto animation = Testing::makeWebP(1000, 1000, 200);
    EXPECT_FALSE(isAnimated(still));
    EXPECT_TRUE(isAnimated(animation));
    EXPECT_EQ(readProperties(animation), (ImageProperties{.pixelWidth = 1000, .pixelHeight = 1000, .format = "webp"}));

    const auto image = decode(still);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{6, 4}));
    EXPECT_EQ(image->pixels()->colorAt(2, 2), (UIKit::UIImagePixels::RGBA8{255, 0, 0, 255}));

    DecodeReport report;
    const auto thumbnail = downsample(animation, 54, 1, {}, &report);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (CoreGraphics::CGSize{54, 54}));
    EXPECT_EQ(thumbnail->pixels()->colorAt(27, 27), (UIKit::UIImagePixels::RGBA8{255, 0, 0, 255}));  // frame 0 is red
    EXPECT_LE(report.largestBufferBytes, std::size_t{54 * 54 * 4});
    EXPECT_FALSE(decode(animation, 1, {.maximumDecodedPixels = 999'999})) << "the canvas passes the limit";
    EXPECT_FALSE(decode(std::span(animation).first(animation.size() / 2))) << "a cut container";
}

// Pictures whose decoder would hold far more than the budget, though their files are small, are
// refused from their headers: the header is read (its size is known) and nothing near the size of
// the canvas, the coefficients or the decoded rows is ever allocated.
TEST(ImageIO, HostileHeadersAreRefusedBeforeTheDecoderAllocates) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        int width, height;
    } cases[] = {
        {"lossless WebP declaring 16383 x 16383", Testing::makeLosslessWebPHeader(16383, 16383), 16383, 16383},
        {"lossless WebP declaring 8000 x 8000", Testing::makeLosslessWebPHeader(8000, 8000), 8000, 8000},
        {"progressive greyscale JPEG claiming 20000 x 20000",
         Testing::claimingSize(Testing::makeGreyJPEG(16, 16, true), 20000, 20000), 20000, 20000},
        {"progressive CMYK JPEG claiming 6000 x 6000",
         Testing::claimingSize(Testing::makeCMYKJPEG(16, 16, true), 6000, 6000), 6000, 6000},
        {"baseline JPEG claiming 50000 x 50000", Testing::claimingSize(Testing::makeJPEG(16, 16), 50000, 50000), 50000,
         50000},
        {"GIF with a 6000 x 6000 screen and one 1 x 1 frame", Testing::makeGIFOnScreen(6000, 6000), 6000, 6000},
        {"interlaced PNG 6300 x 6300", Testing::makePNGStart(6300, 6300, 8, PNG_COLOR_TYPE_RGB_ALPHA, true), 6300,
         6300},
        {"1-bit PNG 60000 x 60000", Testing::makePNGStart(60000, 60000, 1, PNG_COLOR_TYPE_GRAY, false), 60000, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto properties = readProperties(c.data);
        ASSERT_TRUE(properties) << "the header is read";
        EXPECT_EQ(properties->pixelWidth, c.width);
        EXPECT_EQ(properties->pixelHeight, c.height);
        DecodeReport report;
        const std::int64_t held = HeldBytes::peakOf([&] {
            EXPECT_FALSE(downsample(c.data, 162, 1, {}, &report));
            EXPECT_FALSE(decode(c.data, 1, {}, &report));
            EXPECT_FALSE(isAnimated(c.data));
        });
        EXPECT_EQ(report.largestBufferBytes, 0u);
        EXPECT_LT(held, 2'000'000) << "the decoder allocated toward the canvas";
    }
}

// The same measure sees a decode that goes ahead: a 2000 x 2000 PNG whole is 16 MB.
TEST(ImageIO, TheHeldBytesMeasureSeesADecode) {
    const auto png = Testing::makePNG(2000, 2000);
    const std::int64_t held = HeldBytes::peakOf([&] { EXPECT_TRUE(decode(png)); });
    EXPECT_GT(held, 16'000'000);
}

// A chunk before the image data is read once: an 8 MB private chunk in a 1 x 1 PNG costs its bytes'
// reading, in every path that reads the header.
TEST(ImageIO, AGreatPrivateChunkIsReadOnce) {
    const auto png = Testing::makePNGWithPrivateChunk(8 * 1024 * 1024);
    const auto properties = readProperties(png);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->pixelWidth, 1);
    const auto thumbnail = downsample(png, 162);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixels()->colorAt(0, 0), (UIKit::UIImagePixels::RGBA8{255, 0, 0, 255}));
    const auto image = decode(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{1, 1}));
}

// A chunk before the image data that declares more bytes than the file holds is refused before
// libpng reads it: libpng allocates a text or suggested palette's declared length before reading it,
// so a file of a kilobyte cost a gibibyte on every path that read its header.
TEST(ImageIO, APngChunkDeclaringMoreThanTheFileHoldsIsRefusedBeforeLibpngReadsIt) {
    for (const char* type : {"zTXt", "tEXt", "iTXt", "sPLT"}) {
        for (const std::uint32_t length : {0x40000000u, 0x7FFFFFFFu}) {
            SCOPED_TRACE(std::string(type) + " declaring " + std::to_string(length));
            const auto png = Testing::makePNGDeclaringChunk(type, length);
            const std::int64_t held = HeldBytes::peakOf([&] {
                EXPECT_FALSE(readProperties(png));
                EXPECT_FALSE(downsample(png, 162));
                EXPECT_FALSE(decode(png));
                EXPECT_FALSE(isAnimated(png));
                EXPECT_FALSE(renderVector(png));
            });
            EXPECT_LT(held, 64 * 1024);
        }
    }
}

// Chunks that do not make the pixels (texts, profiles, suggested palettes) are skipped by their
// length and never read into memory, on every path: a 1 x 1 picture carrying a megabyte of each
// holds little more than libpng's own state.
TEST(ImageIO, ChunksThatDoNotMakeThePixelsAreNeverReadIntoMemory) {
    const auto png = Testing::makePNGWithAncillaryChunks(1 << 20);
    const UIKit::UIImagePixels::RGBA8 red{255, 0, 0, 255};
    const std::int64_t held = HeldBytes::peakOf([&] {
        const auto properties = readProperties(png);
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties->pixelWidth, 1);
        const auto thumbnail = downsample(png, 162);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->pixels()->colorAt(0, 0), red);
        const auto image = decode(png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixels()->colorAt(0, 0), red);
    });
    EXPECT_LT(held, 256 * 1024);
}

// A JPEG's segments before its first scan are walked against the bytes present before a decoder
// reads them, and gdk-pixbuf's loader is not given colour profiles: the first part of one claiming
// 255 parts made it allocate 255 x 64 KB. The picture itself decodes as before.
TEST(ImageIO, JpegSegmentsAreWalkedBeforeADecoderReadsThem) {
    const auto cmyk = Testing::makeCMYKJPEG(64, 48);
    const auto claimingParts = Testing::withSegment(cmyk, 0xE2, Testing::profileSegmentPayload(255));
    const std::int64_t held = HeldBytes::peakOf([&] {
        const auto thumbnail = downsample(claimingParts, 16);
        ASSERT_TRUE(thumbnail);
        EXPECT_NEAR(thumbnail->pixels()->colorAt(8, 6).red, 255, 40);
        EXPECT_TRUE(decode(claimingParts));
    });
    EXPECT_LT(held, 2'000'000);

    // A segment whose declared length runs past the end of the file: no decoder sees it.
    auto cut = Testing::withSegment(Testing::makeJPEG(16, 16), 0xE1, std::vector<std::uint8_t>(2000, 0));
    cut.resize(1000);
    EXPECT_FALSE(readProperties(cut));
    EXPECT_FALSE(downsample(cut, 8));
    EXPECT_FALSE(decode(cut));
}

// Segments cost a JPEG's decode time in their number, never in its square, and no memory: libjpeg
// keeps none (it kept every APP1 segment in a list it walked to the end for each new one: 100,000
// empty ones took over 5 s). The orientation comes from the first segment holding EXIF data,
// wherever it lies among them.
TEST(ImageIO, ManySegmentsCostAJpegsDecodeNoMoreThanTheirBytes) {
    const auto picture = Testing::makeQuartersJPEG(64, 64, 6, Testing::ExifByteOrder::bigEndian);
    const auto padded = Testing::withSegment(picture, 0xE1, {}, 100'000);
    ASSERT_EQ(padded.size(), picture.size() + 400'000);
    const auto expected = downsample(picture, 32);
    ASSERT_TRUE(expected);
    ASSERT_EQ(readProperties(padded), readProperties(picture));
    const std::int64_t held = HeldBytes::peakOf([&] {
        const auto thumbnail = downsample(padded, 32);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->pixels()->argb, expected->pixels()->argb);
        const auto whole = decode(padded);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->pixels()->argb, decode(picture)->pixels()->argb);
    });
    EXPECT_LT(held, 200'000);
}

// jpegtran's script in bands of 4 coefficients with successive approximation, for three components:
// the DC coefficients of all three a bit short, each band of each a bit short, then every one of
// them refined: 98 scans, 8.4 passes over the coefficients.
std::vector<Testing::JPEGScan> bandsOfFourScript() {
    std::vector<Testing::JPEGScan> scans;
    for (const int shift : {1, 0}) {
        scans.push_back({{0, 1, 2}, 0, 0, shift == 1 ? 0 : 1, shift});
        for (int component = 0; component < 3; ++component) {
            for (int first = 1; first < 64; first += 4) {
                scans.push_back({{component}, first, std::min(first + 3, 63), shift == 1 ? 0 : 1, shift});
            }
        }
    }
    return scans;
}

// For one component: the DC coefficient a bit short, then each AC coefficient in a scan of its own,
// then the DC refined, and the whole AC band: 66 scans, 14.6 passes.
std::vector<Testing::JPEGScan> oneCoefficientAScanScript() {
    std::vector<Testing::JPEGScan> scans = {{{0}, 0, 0, 0, 1}};
    for (int k = 1; k < 64; ++k) scans.push_back({{0}, k, k, 0, 1});
    scans.push_back({{0}, 0, 0, 1, 0});
    scans.push_back({{0}, 1, 63, 1, 0});
    return scans;
}

// The densest scans libjpeg's tools write for one component: the DC coefficient and eight AC bands,
// each first 10 bits short (the most they allow), then refined bit by bit: 99 scans, 28.6 passes.
std::vector<Testing::JPEGScan> densestScript() {
    std::vector<Testing::JPEGScan> scans;
    for (int first = 0; first < 64; first = first == 0 ? 1 : first + 8) {
        const int last = first == 0 ? 0 : std::min(first + 7, 63);
        scans.push_back({{0}, first, last, 0, 10});
        for (int bit = 10; bit > 0; --bit) scans.push_back({{0}, first, last, bit, bit - 1});
    }
    return scans;
}

// A JPEG's scans are weighed with its header, before libjpeg reads one, by the work of the whole
// decode: a file is refused whose scans do more than the densest scans libjpeg's tools write over
// as many blocks as a decode holds (a scan repeated, or one band refined past its bits, costs
// nothing to write and over a 5000 x 5000 picture seconds to read), or that holds more scans than
// they write. Any file they write decodes, however many scans a small picture holds, to the pixels
// its coefficients hold.
TEST(ImageIO, AJpegIsRefusedWhenItsScansDoMoreThanWritersCould) {
    // libjpeg's script for one component: six scans, 287 coefficients' worth a block (3.6 passes),
    // the last a refinement of the whole band (79 a block).
    const auto grey = Testing::makeGreyJPEG(64, 64, true);
    const auto claimingLarge = Testing::claimingSize(grey, 5000, 5000);
    const auto photo = Testing::makePhotoJPEG(1200, 900);
    const auto flatGrey = Testing::makeGreyJPEG(1200, 900);
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        bool decodes;
        std::vector<std::uint8_t> samePixelsAs;
    } cases[] = {
        {"grey, as libjpeg writes it", grey, true, Testing::makeGreyJPEG(64, 64)},
        {"colour, as libjpeg writes it: 10 scans", Testing::makeProgressiveJPEG(64, 64), true, {}},
        {"colour at full resolution", Testing::makeProgressiveJPEG(64, 64, true), true, {}},
        {"CMYK, as libjpeg writes it: 18 scans", Testing::makeCMYKJPEG(64, 64, true), true, {}},
        {"photo 1200 x 900, jpegtran's script in bands of 4 coefficients: 98 scans",
         Testing::withScans(photo, bandsOfFourScript()), true, photo},
        {"grey 1200 x 900 in 66 scans, one coefficient a scan",
         Testing::withScans(flatGrey, oneCoefficientAScanScript()), true, flatGrey},
        {"grey, the densest scans libjpeg's tools write: 99 scans", Testing::withScans(grey, densestScript()), true,
         grey},
        {"grey, its last scan repeated to 100 scans: 96 passes over a few blocks",
         Testing::withLastScanRepeated(grey, 94),
         true,
         {}},
        {"the same, to 101 scans", Testing::withLastScanRepeated(grey, 95), false, {}},
        {"grey claiming 5000 x 5000, its last scan repeated to 100 scans",
         Testing::withLastScanRepeated(claimingLarge, 94),
         false,
         {}},
        {"grey claiming 5000 x 5000, its last scan repeated 100 times",
         Testing::withLastScanRepeated(claimingLarge, 100),
         false,
         {}},
        {"the same, 1,000 times", Testing::withLastScanRepeated(claimingLarge, 1000), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(readProperties(c.data));
        EXPECT_EQ(downsample(c.data, 32).has_value(), c.decodes);
        const auto image = decode(c.data);
        EXPECT_EQ(image.has_value(), c.decodes);
        if (image && !c.samePixelsAs.empty()) EXPECT_EQ(image->pixels()->argb, decode(c.samePixelsAs)->pixels()->argb);
    }

    // The bound grows with what a decode may hold: within 8 MiB, the densest scans decode over a
    // 1800 x 1800 picture (50,625 blocks), and its last scan repeated to 100 scans is refused there.
    const DecodeLimits eightMiB{.maximumDecodeBytes = 8 * 1024 * 1024};
    EXPECT_TRUE(
        downsample(Testing::claimingSize(Testing::withScans(grey, densestScript()), 1800, 1800), 32, 1, eightMiB));
    EXPECT_FALSE(
        downsample(Testing::claimingSize(Testing::withLastScanRepeated(grey, 94), 1800, 1800), 32, 1, eightMiB));
}

// A JPEG decode at work stops when its load is cancelled (the caller's deadline passed), rather than
// running on past it; a picture shows as long as its load lasts.
TEST(ImageIO, AJpegDecodeStopsWhenItsLoadIsCancelled) {
    const auto progressive = Testing::makeProgressiveJPEG(256, 256);
    const auto baseline = Testing::makeJPEG(256, 256);
    Dispatch::CancellationSource running, cancelled;
    cancelled.cancel();
    const Dispatch::CancellationToken runningToken = running.token(), cancelledToken = cancelled.token();
    std::atomic<int> atWork{0};
    for (const auto* data : {&progressive, &baseline}) {
        const DecodeLimits live{.cancellation = &runningToken, .decodesAtWork = &atWork};
        EXPECT_TRUE(downsample(*data, 64, 1, live));
        EXPECT_TRUE(decode(*data, 1, live));
        EXPECT_FALSE(downsample(*data, 64, 1, {.cancellation = &cancelledToken}));
        EXPECT_FALSE(decode(*data, 1, {.cancellation = &cancelledToken}));
    }
    EXPECT_EQ(atWork.load(), 0);
}

// A GIF's decoder is given its screen, the first frame and that frame's control, and nothing else:
// it composes the frame on the screen, but unpacks its colour indexes (and copies what it covers,
// when it restores that) at the frame's own size, wherever it lies. So the budget weighs both. A
// frame after a stray byte, which the decoder would find by skipping it, is no frame.
TEST(ImageIO, AGifIsWeighedByItsScreenAndItsFirstFrame) {
    using Testing::GIFFrame;
    const DecodeLimits limits{.maximumDecodeBytes = 16 * 1024 * 1024};
    const std::vector<std::uint8_t> comment = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0};
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        bool decodes;
    } cases[] = {
        {"a 257 x 20,480 frame on a 10 x 10 screen, restoring what it covers",
         Testing::makeGIFWithFrames(10, 10, {GIFFrame{.width = 257, .height = 20480, .restoresWhatItCovers = true}}),
         false},
        {"a 17,993 x 14,648 frame on a 4 x 4 screen", Testing::makeGIFWithFrames(4, 4, {GIFFrame{0, 0, 17993, 14648}}),
         false},
        {"the same after a stray byte", Testing::makeGIFWithFrames(4, 4, {GIFFrame{0, 0, 17993, 14648}}, {0}), false},
        {"a 4,000 x 4,000 frame far off a 4 x 4 screen",
         Testing::makeGIFWithFrames(4, 4, {GIFFrame{60000, 60000, 4000, 4000, true}}), false},
        {"an 8,000 x 8,000 frame after a comment",
         Testing::makeGIFWithFrames(4, 4, {GIFFrame{0, 0, 8000, 8000}}, comment), false},
        {"a 4 x 4 frame, then a 65,535 x 65,535 one",
         Testing::makeGIFWithFrames(4, 4, {GIFFrame{0, 0, 4, 4}, GIFFrame{0, 0, 65535, 65535, true}}), true},
        {"a 4 x 4 frame after a comment", Testing::makeGIFWithFrames(4, 4, {GIFFrame{0, 0, 4, 4}}, comment), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t held = HeldBytes::peakOf([&] {
            EXPECT_EQ(downsample(c.data, 162, 1, limits).has_value(), c.decodes);
            EXPECT_EQ(decode(c.data, 1, limits).has_value(), c.decodes);
        });
        EXPECT_LT(held, 1'000'000);
    }
}

// Only an SVG document goes to the vector renderer: data of any other kind is refused there, never
// decoded. (Before, data that no header reader recognised was handed to gdk-pixbuf's loaders,
// which allocated what a grey-map header declared.)
TEST(ImageIO, OnlyAnSvgDocumentIsRenderedAsAVector) {
    // An animation's frames on a 600 x 2,687,576 canvas, its header not saying it is animated:
    // gdk-pixbuf's loader reserved the canvas (4.7 GB) for it.
    std::vector<std::uint8_t> unflaggedFrames = Testing::makeWebP(4, 4, 2);
    ASSERT_TRUE(std::equal(unflaggedFrames.begin() + 12, unflaggedFrames.begin() + 16, "VP8X"));
    unflaggedFrames[20] &= ~0x02;  // the animation flag
    const std::uint8_t canvas[] = {599 & 0xFF, 599 >> 8, 0, 2687575 & 0xFF, 2687575 >> 8 & 0xFF, 2687575 >> 16};
    std::copy(std::begin(canvas), std::end(canvas), unflaggedFrames.begin() + 24);
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"a grey-map header declaring 6300 x 6300", bytes("P5 6300 6300 255\n")},
        {"a PNG", Testing::makePNG(4, 4)},
        {"a JPEG", Testing::makeJPEG(16, 16)},
        {"a GIF", Testing::makeAnimatedGIF(4, 4, 2)},
        {"a WebP", Testing::makeWebP(4, 4)},
        {"a lossless WebP asking for 1,000 sets of codes", Testing::makeLosslessWebPAskingForCodes(11072, 62, 1000)},
        {"a PNG declaring a 1 GiB text", Testing::makePNGDeclaringChunk("zTXt", 0x40000000)},
        {"WebP frames on a 600 x 2,687,576 canvas, not flagged as animated", unflaggedFrames},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        const std::int64_t held = HeldBytes::peakOf([&] { EXPECT_FALSE(renderVector(data)); });
        EXPECT_LT(held, 64 * 1024);
    }
    EXPECT_TRUE(renderVector(bytes(Testing::makeSVG(24, 12))));
}

// Each bound of the budget refuses on its own: the bytes held, the stored pixels read.
TEST(ImageIO, EachBoundOfTheBudgetRefusesOnItsOwn) {
    const auto progressive = Testing::makeProgressiveJPEG(800, 800);  // 1.92 MB of coefficients
    const auto png = Testing::makePNG(1000, 1000);
    const auto interlaced = Testing::makePNGStart(1000, 1000, 8, PNG_COLOR_TYPE_RGB_ALPHA, true);
    const auto gif = Testing::makeGIFOnScreen(1000, 1000);
    const auto webp = Testing::makeWebP(1000, 1000);
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* data;
        DecodeLimits limits;
        bool decodes;
    } cases[] = {
        {"progressive JPEG within the bytes", &progressive, {.maximumDecodeBytes = 4'000'000}, true},
        {"progressive JPEG past the bytes", &progressive, {.maximumDecodeBytes = 1'900'000}, false},
        {"streamed PNG past the pixels read", &png, {.maximumSourcePixels = 999'999}, false},
        {"streamed PNG within them", &png, {.maximumSourcePixels = 1'000'000}, true},
        {"interlaced PNG: its whole picture past the bytes", &interlaced, {.maximumDecodeBytes = 3'999'999}, false},
        {"GIF: its screen past the bytes", &gif, {.maximumDecodeBytes = 7'999'999}, false},
        {"lossless WebP: its canvas past the bytes", &webp, {.maximumDecodeBytes = 3'999'999}, false},
        {"lossless WebP: its canvas and its decoder's codes within them",
         &webp,
         {.maximumDecodeBytes = 30'000'000},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(downsample(*c.data, 100, 1, c.limits).has_value(), c.decodes);
    }
}

// What a decode is allowed to hold, judged from the header, bounds what it really holds, from the
// first byte to the bitmap: for pictures of every decoder's path, and for hostile ones whose decoder
// fails after allocating, the smallest byte budget that lets a decode go ahead (found by halving to
// within a page, 16 decodes a case rather than 34) bounds the most bytes it then holds at once,
// every allocation counted, beside the decoders' own small state. A decode goes ahead when it gives
// an image or allocates past what refusing costs.
TEST(ImageIO, NoDecodeHoldsMoreThanTheBudgetThatLetItGoAhead) {
    constexpr std::int64_t kDecoderStateBytes = 512 * 1024;
    constexpr std::int64_t kSearchPrecisionBytes = 4096;
    constexpr std::int64_t kRefusalBytes = 256 * 1024;
    using Testing::GIFFrame;
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        bool decodes;
    } cases[] = {
        {"GIF, one frame filling its screen", Testing::makeAnimatedGIF(640, 480, 1), true},
        {"GIF, one pixel on its screen", Testing::makeGIFOnScreen(640, 480), true},
        {"GIF, a frame ten times its screen, restoring what it covers",
         Testing::makeGIFWithFrames(64, 48, {GIFFrame{.width = 640, .height = 480, .restoresWhatItCovers = true}}),
         true},
        {"GIF, a frame off its screen", Testing::makeGIFWithFrames(64, 48, {GIFFrame{600, 400, 640, 480}}), true},
        {"interlaced PNG", Testing::makeInterlacedPNG(640, 480), true},
        {"PNG", Testing::makePNG(640, 480), true},
        {"PNG with a megabyte of texts, a profile and a palette", Testing::makePNGWithAncillaryChunks(1 << 20), true},
        {"lossless WebP", Testing::makeWebP(640, 480), true},
        {"animated WebP", Testing::makeWebP(640, 480, 3), true},
        {"lossy WebP", Testing::makeLossyWebP(640, 480, false), true},
        {"lossy WebP with alpha", Testing::makeLossyWebP(640, 480, true), true},
        {"lossless WebP asking for 1,000 sets of codes, 11,072 x 62",
         Testing::makeLosslessWebPAskingForCodes(11072, 62, 1000), false},
        {"lossless WebP asking for 1,000 sets of codes, 40 x 25", Testing::makeLosslessWebPAskingForCodes(40, 25, 1000),
         false},
        {"lossless WebP asking for 100 sets of codes, 10 x 10", Testing::makeLosslessWebPAskingForCodes(10, 10, 100),
         false},
        {"baseline JPEG", Testing::makePhotoJPEG(640, 480), true},
        {"baseline JPEG turned by its orientation", Testing::makeJPEG(640, 480, 6), true},
        {"progressive JPEG", Testing::makeProgressiveJPEG(640, 480), true},
        {"progressive JPEG, colour at full resolution", Testing::makeProgressiveJPEG(640, 480, true), true},
        {"progressive greyscale JPEG", Testing::makeGreyJPEG(640, 480, true), true},
        {"CMYK JPEG", Testing::makeCMYKJPEG(640, 480), true},
        {"progressive CMYK JPEG", Testing::makeCMYKJPEG(640, 480, true), true},
        {"CMYK JPEG with a profile's first part claiming 255 parts",
         Testing::withSegment(Testing::makeCMYKJPEG(640, 480), 0xE2, Testing::profileSegmentPayload(255)), true},
    };
    const std::function<bool(std::span<const std::uint8_t>, const DecodeLimits&)> operations[] = {
        [](auto data, const auto& limits) { return downsample(data, 162, 1, limits).has_value(); },
        [](auto data, const auto& limits) { return decode(data, 1, limits).has_value(); },
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < std::size(operations); ++i) {
            SCOPED_TRACE(std::string(c.name) + (i == 0 ? ", downsampled" : ", decoded whole"));
            const auto attempt = [&](std::int64_t budget) {
                bool decoded = false;
                const std::int64_t held =
                    HeldBytes::peakOf([&] { decoded = operations[i](c.data, {.maximumDecodeBytes = budget}); });
                return std::pair{decoded, held};
            };
            const auto wentAhead = [&](std::int64_t budget) {
                const auto [decoded, held] = attempt(budget);
                return decoded || held > kRefusalBytes;
            };
            std::int64_t refused = 0, allowed = std::int64_t{1} << 28;
            ASSERT_TRUE(wentAhead(allowed));
            while (allowed - refused > kSearchPrecisionBytes) {
                const std::int64_t middle = refused + (allowed - refused) / 2;
                (wentAhead(middle) ? allowed : refused) = middle;
            }
            const auto [decoded, held] = attempt(allowed);
            EXPECT_EQ(decoded, c.decodes);
            EXPECT_LE(held, allowed + kDecoderStateBytes) << "allowed " << allowed << " bytes";
        }
    }
}

// An SVG document's rendering holds its bitmap, within the vector limits, beside the renderer's state.
TEST(ImageIO, ARenderedDocumentHoldsNoMoreThanItsBitmapAllows) {
    constexpr std::int64_t kRendererStateBytes = 1024 * 1024;
    const auto svg = bytes(Testing::makeSVG(400, 300));
    std::int64_t held = 0;
    const auto rendered = [&](std::int64_t pixels) {
        bool done = false;
        held = HeldBytes::peakOf([&] { done = renderVector(svg, {.maximumVectorPixels = pixels}).has_value(); });
        return done;
    };
    EXPECT_FALSE(rendered(400 * 300 - 1));
    EXPECT_LT(held, kRendererStateBytes) << "refused from the declared size";
    ASSERT_TRUE(rendered(400 * 300));
    EXPECT_LE(held, 400 * 300 * 4 + kRendererStateBytes);
}

// Data that is no picture of the formats pictures come in is handed to no decoder: a header alone
// (of a format that allocates the whole bitmap before reading it), a document, other formats.
TEST(ImageIO, DataOfOtherFormatsIsNeverDecoded) {
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"a grey-map header", bytes("P5 6300 6300 255\n")},
        {"a bitmap header", bytes("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00")},
        {"an SVG document", bytes(Testing::makeSVG(24, 12))},
        {"text", bytes("not an image")},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readProperties(data));
        EXPECT_FALSE(decode(data));
        EXPECT_FALSE(downsample(data, 54));
        EXPECT_FALSE(isAnimated(data));
    }
}

TEST(ImageIO, AZeroTargetGivesNoImage) {
    EXPECT_FALSE(downsample(Testing::makePNG(10, 10), 0));
    EXPECT_FALSE(downsample(Testing::makePNG(10, 10), 0.4));
    EXPECT_FALSE(downsample(Testing::makePNG(10, 10), std::nan("")));
}

TEST(ImageIO, RendersSvgAtItsDeclaredSizeWithinTheCap) {
    const auto image = renderVector(bytes(Testing::makeSVG(24, 12)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{24, 12}));
    EXPECT_GT(image->pixels()->colorAt(5, 5).red, 200);

    EXPECT_FALSE(renderVector(bytes(Testing::invalidSVG())));
    EXPECT_FALSE(renderVector(bytes(Testing::makeSVG(100000, 100000)))) << "past the rendered-size cap";
    EXPECT_FALSE(renderVector(Testing::makePNG(4, 4))) << "raster data is not a document";
}

}  // namespace
}  // namespace ImageCache::ImageIO
