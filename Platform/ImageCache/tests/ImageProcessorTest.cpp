/*
 * Runs the image processors directly, with no cache, server or main loop, and checks how load
 * options and resources are resolved. A processor takes either encoded bytes or a decoded image
 * and returns an image, or nothing when it fails. A chain hands the first processor's image to the
 * second, and joins their identifiers in the same order.
 */
#include "ImageCache/ImageProcessor.h"

#include <gtest/gtest.h>

#include "ImageCache/LoadOptions.h"
#include "ImageCache/Testing/ImageFixtures.h"

namespace ImageCache {
namespace {

ImageProcessItem dataItem(std::vector<std::uint8_t> bytes) {
    return ImageProcessItem::data(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

// Processed images are looked up in the cache by key and identifier, so the exact text matters:
// different parameters must give different text, and a whole number keeps one decimal (120 becomes
// 120.0).
TEST(ImageProcessor, IdentifiersNameTheParameters) {
    EXPECT_EQ(DefaultImageProcessor::shared()->identifier(), "");
    EXPECT_EQ(DownsamplingImageProcessor({120, 80.5}).identifier(),
              "com.vuriz.imagecache.DownsamplingImageProcessor((120.0, 80.5))");
    EXPECT_EQ(ColorControlsProcessor(0, 1, 0, 0).identifier(),
              "com.vuriz.imagecache.ColorControlsProcessor(0.0_1.0_0.0_0.0)");
    const auto chain = append(DownsamplingImageProcessor::make({2, 2}), ColorControlsProcessor::make(0, 1, 0, 0));
    EXPECT_EQ(chain->identifier(),
              DownsamplingImageProcessor({2, 2}).identifier() + "|>" + ColorControlsProcessor(0, 1, 0, 0).identifier());
}

TEST(ImageProcessor, DefaultProcessorDecodesDataAndPassesImagesThrough) {
    const UIKit::UIImage image(UIKit::UIImagePixels::transparent(2, 2), 1);
    // An image that is already decoded comes back as the same image; only data items need
    // decoding, and bytes that are no picture give no result.
    const auto same = DefaultImageProcessor::shared()->process(ImageProcessItem::image(image), {});
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->isIdentical(image));
    const auto decoded = DefaultImageProcessor::shared()->process(dataItem(Testing::makePNG(5, 3)), {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), (CoreGraphics::CGSize{5, 3}));
    EXPECT_FALSE(DefaultImageProcessor::shared()->process(dataItem(Testing::bytes("junk")), {}));
}

TEST(ImageProcessor, ColorControlsWithoutSaturationGiveGrey) {
    const auto grey = ColorControlsProcessor(0, 1, 0, 0).process(dataItem(Testing::makePNG(4, 4)), {});
    ASSERT_TRUE(grey);
    const auto top = grey->pixels()->colorAt(1, 0);
    EXPECT_EQ(top.red, top.green);
    EXPECT_EQ(top.green, top.blue);
    // Equal channels alone would also hold for black or white, so the level is checked too: 0.2125
    // * 255 is about 54.2, and red must lie within 2 of it.
    EXPECT_NEAR(top.red, 0.2125 * 255, 2);
}

TEST(ImageProcessor, ChainRunsTheSecondOnTheFirstsImageAndStopsOnFailure) {
    const auto chain = append(DownsamplingImageProcessor::make({10, 10}), ColorControlsProcessor::make(0, 1, 0, 0));
    const auto image = chain->process(dataItem(Testing::makePNG(40, 20)), {});
    ASSERT_TRUE(image);
    // The box bounds the size and the proportions stay: 40x20 into 10x10 scales by min(10/40,
    // 10/20) = 0.25, giving 10x5.
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{10, 5}));
    EXPECT_EQ(image->pixels()->colorAt(3, 0).red, image->pixels()->colorAt(3, 0).blue);
    // The first processor gets no image out of these bytes, so the second has nothing to work on
    // and the chain gives none either.
    EXPECT_FALSE(chain->process(dataItem(Testing::bytes("junk")), {}));
}

TEST(ImageProcessor, DownsamplingWorksOnImagesAndRefusesAnEmptyBox) {
    const UIKit::UIImage image(UIKit::UIImagePixels::transparent(100, 50), 1);
    const auto small = DownsamplingImageProcessor({20, 20}).process(ImageProcessItem::image(image), {});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (CoreGraphics::CGSize{20, 10}));
    // A box without area gives no image at all, rather than one of size zero.
    EXPECT_FALSE(DownsamplingImageProcessor({0, 0}).process(ImageProcessItem::image(image), {}));
}

TEST(LoadOptions, TheLastEntryOfAKindWins) {
    const auto a = DownsamplingImageProcessor::make({1, 1});
    const auto b = ColorControlsProcessor::make(0, 1, 0, 0);
    const LoadOptions options{LoadOption::processor(a), LoadOption::fade(0.5), LoadOption::processor(b),
                              LoadOption::fade(0.2)};
    // Both kinds are mixed in one list, and the later entry of each wins: b over a, and 0.2 over
    // 0.5. The earlier processor is only overridden, not dropped, so listing the processors still
    // gives two.
    EXPECT_EQ(effectiveProcessor(options), b);
    EXPECT_EQ(processors(options).size(), 2u);
    EXPECT_EQ(fadeDuration(options), 0.2);
    EXPECT_EQ(effectiveProcessor({})->identifier(), "");
    // An absent fade is reported as no value, which a caller can tell from a fade of 0 seconds.
    EXPECT_EQ(fadeDuration({}), std::nullopt);
}

TEST(ImageResource, FileUrlsAreReadLocallyAndOthersDownloaded) {
    const auto remote = ImageResource(*Foundation::URL::fromString("https://example.com/a.png?x=1")).asSource();
    EXPECT_EQ(remote.kind(), Source::Kind::network);
    // The key keeps the query, so addresses that differ only after the question mark are cached as
    // separate pictures.
    EXPECT_EQ(remote.cacheKey(), "https://example.com/a.png?x=1");
    const auto local = ImageResource(Foundation::URL::fileURLWithPath("/tmp/a.png")).asSource();
    EXPECT_EQ(local.kind(), Source::Kind::localFile);
}

}  // namespace
}  // namespace ImageCache
