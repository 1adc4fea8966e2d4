/*
 * Checks how image data becomes a bitmap of a wanted size and how SVG documents are rendered. The
 * size calculation is tested first as plain arithmetic, then through real JPEG, PNG and GIF data,
 * so an error in one can be told from an error in the other. The SVG tests capture the log,
 * because a failed rendering shows itself both as an absent image and as a warning. The last test
 * covers the choice of processor from an address and its joining with a processor the caller asked
 * for.
 */
#include "VurizUI/Images/ImageProcessors.h"

#include <gtest/gtest.h>

#include "ImageCache/Testing/ImageFixtures.h"
#include "UIKit/ImageDecoding.h"
#include "support/CapturedLog.hpp"

namespace VurizUI {
namespace {

using CoreGraphics::CGSize;
namespace Fixtures = ImageCache::Testing;

// Wraps the bytes in shared ownership, so the item keeps them alive after the caller's vector is
// gone.
ImageCache::ImageProcessItem dataItem(std::vector<std::uint8_t> bytes) {
    return ImageCache::ImageProcessItem::data(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

// The box in pixels is what the result must cover, not what it must fit into, so one side of the
// expected size may exceed it.
struct CoveringCase {
    const char* name;
    CGSize source;
    CGSize pixels;
    CGSize expected;
};

// The factor is the larger of the two side ratios, capped at 1, and the sides are then rounded.
// For 4000 × 3000 into 400 × 400 the ratios are 0.1 and 0.133, so the result is 533 × 400. For
// 1000 × 100 into 200 × 200 the larger ratio is 2, the cap applies and the source size stays. For
// 3 × 2 into 1.5 × 1 the factor is 0.5, and the width of 1.5 becomes 2.
TEST(CoveringDownsamplingProcessor, CoveringSizeTable) {
    const CoveringCase cases[] = {
        {"photo_into_square", {4000, 3000}, {400, 400}, {533, 400}},
        {"wide_box", {1200, 800}, {300, 100}, {300, 200}},
        {"height_already_smaller", {1000, 100}, {200, 200}, {1000, 100}},
        {"never_enlarged", {300, 200}, {600, 400}, {300, 200}},
        {"halves_away_from_zero", {3, 2}, {1.5, 1}, {2, 1}},
        {"upright_portrait", {3000, 4000}, {300, 300}, {300, 400}},
        {"empty_box", {3000, 4000}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoveringDownsamplingProcessor::coveringSize(c.source, c.pixels), c.expected);
    }
}

// Orientation 6 means a quarter turn: the stored 4000 × 3000 pixels are seen as 3000 × 4000, so
// the width decides with 0.1 and the result is 300 × 400. Measured unturned, it would be 400 ×
// 300.
TEST(CoveringDownsamplingProcessor, DecodesDirectlyAtTheCoveringSize) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        CGSize pixels;
        CGSize expected;
    };
    const Case cases[] = {
        {"jpeg_4000x3000", Fixtures::makeJPEG(4000, 3000), {400, 400}, {533, 400}},
        {"orientation_6_is_measured_upright", Fixtures::makeJPEG(4000, 3000, 6), {300, 300}, {300, 400}},
        {"tiny_png", Fixtures::makePNG(3, 2), {1.5, 1}, {2, 1}},
        {"animated_gif_first_frame", Fixtures::makeAnimatedGIF(40, 20, 3), {10, 10}, {20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = CoveringDownsamplingProcessor(c.pixels).process(dataItem(c.data), {});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.expected);
        // With a scale of 1, points equal pixels, so the size compared above is the pixel size.
        EXPECT_EQ(image->scale(), 1);
    }
}

TEST(CoveringDownsamplingProcessor, GivesNoImageForDataWithoutAPixelSizeOrAnEmptyBox) {
    EXPECT_FALSE(
        CoveringDownsamplingProcessor({10, 10}).process(dataItem(Fixtures::bytes(Fixtures::makeSVG(8, 8))), {}));
    EXPECT_FALSE(CoveringDownsamplingProcessor({10, 10}).process(dataItem(Fixtures::bytes("junk")), {}));
    EXPECT_FALSE(CoveringDownsamplingProcessor({0, 0}).process(dataItem(Fixtures::makePNG(10, 10)), {}));
    // This box isn't empty, but 10 × 0.04 = 0.4 rounds to 0 on both sides, and an image without
    // pixels can't be made.
    EXPECT_FALSE(CoveringDownsamplingProcessor({0.4, 0.4}).process(dataItem(Fixtures::makePNG(10, 10)), {}));
}

// The box is part of the identifier, sides in order, so results for different boxes can be told
// apart. Whole numbers are written with a decimal place, as in 120.0.
TEST(CoveringDownsamplingProcessor, IdentifierCarriesTheBox) {
    const std::string id = CoveringDownsamplingProcessor({120, 80}).identifier();
    EXPECT_TRUE(id.ends_with("CoveringDownsamplingProcessor((120.0, 80.0))")) << id;
    EXPECT_EQ(id, CoveringDownsamplingProcessor({120, 80}).identifier());
    EXPECT_NE(id, CoveringDownsamplingProcessor({80, 120}).identifier());
    EXPECT_TRUE(CoveringDownsamplingProcessor({120, 80.5}).identifier().ends_with("((120.0, 80.5))"));
}

// Orientation 6 is a quarter turn and swaps the sides; 3 is a half turn and leaves them. An SVG
// has no pixel size to read, so the answer is empty.
TEST(ReadPixelSize, SwapsForQuarterTurnOrientations) {
    EXPECT_EQ(readPixelSize(Fixtures::makeJPEG(40, 30, 6)), (CGSize{30, 40}));
    EXPECT_EQ(readPixelSize(Fixtures::makeJPEG(40, 30, 3)), (CGSize{40, 30}));
    EXPECT_EQ(readPixelSize(Fixtures::makePNG(5, 7)), (CGSize{5, 7}));
    EXPECT_EQ(readPixelSize(Fixtures::bytes(Fixtures::makeSVG(5, 7))), std::nullopt);
}

class SVGImageProcessorTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // Must stay below the scope, because members are built in the order of declaration and the log
    // takes the scope as its argument.
    VurizUITest::CapturedLog log{scope};
};

TEST_F(SVGImageProcessorTest, RendersDocumentsAndPassesImagesThrough) {
    EXPECT_EQ(SVGImageProcessor::defaultIdentifier.size(), 26u);
    const auto image = SVGImageProcessor().process(dataItem(Fixtures::bytes(Fixtures::makeSVG(16, 8))), {});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{16, 8}));
    const UIKit::UIImage ready(UIKit::UIImagePixels::transparent(2, 2), 1);
    // An item that already holds an image comes back as the same image, neither rendered again nor
    // copied.
    EXPECT_TRUE(SVGImageProcessor().process(ImageCache::ImageProcessItem::image(ready), {})->isIdentical(ready));
    EXPECT_TRUE(log.linesContaining("SVG").empty());
}

TEST_F(SVGImageProcessorTest, InvalidDocumentsGiveNoneAndOneWarningPerCall) {
    EXPECT_FALSE(SVGImageProcessor().process(dataItem(Fixtures::bytes(Fixtures::invalidSVG())), {}));
    EXPECT_FALSE(SVGImageProcessor().process(dataItem(Fixtures::bytes(Fixtures::invalidSVG())), {}));
    const auto lines = log.linesContaining("failed to process the SVG data");
    // Repeated failures aren't merged: the same document fails twice and is reported twice.
    EXPECT_EQ(lines.size(), 2u);
}

// Where the renderer's program is not installed, the warning says so, and where it was looked for;
// where it is, a document that does not render is the renderer's failure.
TEST_F(SVGImageProcessorTest, AMissingRendererProgramIsNamedInTheWarning) {
    const std::string missing = ::testing::TempDir() + "no-such-folder/VurizVectorRenderer";
    {
        // The override ends with this block, so the first call runs without a renderer program and
        // the second, after the block, with the usual setting. That order decides which log line
        // is which below.
        const UIKit::ImageDecoding::ScopedVectorRendererProgram notInstalled(missing);
        EXPECT_FALSE(SVGImageProcessor().process(dataItem(Fixtures::bytes(Fixtures::makeSVG(16, 8))), {}));
    }
    EXPECT_FALSE(SVGImageProcessor().process(dataItem(Fixtures::bytes(Fixtures::invalidSVG())), {}));
    const auto lines = log.linesContaining("failed to process the SVG data");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Its program is not installed: it was looked for at " + missing + "."), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find("librsvg"), std::string::npos) << lines[0];
    // The second document is itself invalid, so its warning must not blame the installation.
    EXPECT_EQ(lines[1].find("not installed"), std::string::npos) << lines[1];
}

// The comparison is case-sensitive and looks at the path's extension, so .SVG and .svgz get no
// processor while a query after .svg does no harm.
TEST(SvgProcessor, ChoosesByExactExtensionAndChainsTheLastRequestedProcessor) {
    const auto url = [](const char* text) { return *Foundation::URL::fromString(text); };
    EXPECT_EQ(svgProcessor(url("https://a/x.SVG"), std::nullopt), nullptr);
    EXPECT_EQ(svgProcessor(url("https://a/x.svgz"), std::nullopt), nullptr);
    EXPECT_EQ(svgProcessor(url("https://a/x.png"), std::nullopt), nullptr);
    const auto plain = svgProcessor(url("https://a/x.svg?size=2"), std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->identifier(), SVGImageProcessor::defaultIdentifier);
    const auto first = ImageCache::DownsamplingImageProcessor::make({1, 1});
    const auto second = ImageCache::ColorControlsProcessor::make(0, 1, 0, 0);
    // Two processors are given with another option between them. Only the last one is used, and it
    // runs after the SVG processor, as the order in the joined identifier shows.
    const auto chained =
        svgProcessor(url("https://a/x.svg"),
                     ImageCache::LoadOptions{ImageCache::LoadOption::processor(first), ImageCache::LoadOption::fade(1),
                                             ImageCache::LoadOption::processor(second)});
    ASSERT_TRUE(chained);
    EXPECT_EQ(chained->identifier(), std::string(SVGImageProcessor::defaultIdentifier) + "|>" + second->identifier());
}

}  // namespace
}  // namespace VurizUI
