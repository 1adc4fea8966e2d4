// The oracle of the image readers catches the faults it is there for: a mutant of the decoder whose
// estimate leaves out part of what the decoder holds passes at the fuzz target's small limits, yet
// is caught at the product's; a reading of vector documents that leaves a reference outside them is
// caught; the product itself is not.
#include "ImageDataOracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// A reading that keeps what the document names outside it (here: every url() but the first of a
// style attribute, as one that stopped at the first would).
TEST(ImageDataOracle, CatchesAReadingThatLeavesAReferenceOutsideTheDocument) {
    const std::string document =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
        "<rect style=\"fill:url(a.svg#p);stroke:url(b.svg#p)\" width=\"10\" height=\"10\"/></svg>";
    const std::vector<std::uint8_t> bytes(document.begin(), document.end());
    Decoder firstOnly;
    firstOnly.withoutOutsideReferences = [](std::span<const std::uint8_t> data) {
        std::string text(data.begin(), data.end());
        const auto first = text.find("fill:url(a.svg#p);");
        if (first != std::string::npos) text.erase(first, std::string("fill:url(a.svg#p);").size());
        return std::optional(std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    const auto fault = findFault(bytes, firstOnly);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->what, "our reading of a document left a reference outside it");
    EXPECT_FALSE(findFault(bytes)) << findFault(bytes)->what;
}

}  // namespace
}  // namespace VurizFuzz::ImageDataOracle
