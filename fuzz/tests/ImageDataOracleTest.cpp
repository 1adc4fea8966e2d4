// The oracle of the image readers catches the faults it is there for: a mutant of the decoder whose
// estimate leaves out part of what the decoder holds passes at the fuzz target's small limits, yet
// is caught at the product's; the decoder itself is not.
#include "ImageDataOracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ImageCache/Testing/ImageFixtures.h"

namespace VurizFuzz::ImageDataOracle {
namespace {

// A GIF of a few dozen bytes: a 4 x 4 screen and one frame of 10,200 x 10,200, whose decoder
// unpacks the frame's colour indexes whole (a byte a pixel: 104 MB) wherever it lies.
std::vector<std::uint8_t> largeFrameGif() {
    return ImageCache::Testing::makeGIFWithFrames(4, 4, {ImageCache::Testing::GIFFrame{0, 0, 10'200, 10'200}});
}

// The decoder as it would be were the GIF's estimate to leave out the frame's colour indexes: its
// budget stretched by them.
Decoder withoutColourIndexes(std::int64_t indexBytes) {
    const Decoder product;
    Decoder mutant;
    mutant.downsample = [=](std::span<const std::uint8_t> bytes, double size, const DecodeLimits& limits) {
        DecodeLimits stretched = limits;
        stretched.maximumDecodeBytes += indexBytes;
        return product.downsample(bytes, size, stretched);
    };
    mutant.decode = [=](std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
        DecodeLimits stretched = limits;
        stretched.maximumDecodeBytes += indexBytes;
        return product.decode(bytes, stretched);
    };
    return mutant;
}

TEST(ImageDataOracle, CatchesAnEstimateThatPassesOnlyTheProductsLimits) {
    const auto gif = largeFrameGif();
    ASSERT_LT(gif.size(), 64u);
    const auto fault = findFault(gif, withoutColourIndexes(10'200 * 10'200));
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->what, "a downsample at the product's limits held past its budget") << fault->detail;
    EXPECT_FALSE(findFault(gif)) << findFault(gif)->what;
}

}  // namespace
}  // namespace VurizFuzz::ImageDataOracle
