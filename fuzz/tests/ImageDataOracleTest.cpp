// The oracle of the image readers catches the faults it is there for: a mutant of the decoder whose
// estimate leaves out part of what the decoder holds passes at the fuzz target's small limits, yet
// is caught at the product's; a reading of vector documents that leaves a reference outside them is
// caught, within the renderer's limits; the product itself is not.
#include "ImageDataOracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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

// Our reading runs in a child process within the renderer's limits, as it runs in the renderer's own
// process: a reading past them (here one holding more than the renderer's address space before it
// writes a reference outside the document) is one the renderer does not draw, and is not checked; a
// reading the sanitizers end (with their exit status) is a fault.
TEST(ImageDataOracle, ReadsADocumentWithinTheRenderersLimits) {
    const std::string document = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
    const std::vector<std::uint8_t> bytes(document.begin(), document.end());
    Decoder holdingTooMuch;
    holdingTooMuch.withoutOutsideReferences = [](std::span<const std::uint8_t>) {
        // Room past the renderer's address space, then a document naming a picture outside it.
        std::vector<std::uint8_t> written(static_cast<std::size_t>(DecodeLimits{}.maximumVectorRendererBytes) + 1);
        const std::string outside = "<svg xmlns=\"http://www.w3.org/2000/svg\"><image href=\"x.png\"/></svg>";
        written.assign(outside.begin(), outside.end());
        return std::optional(written);
    };
    EXPECT_FALSE(faultOfReading(bytes, holdingTooMuch)) << faultOfReading(bytes, holdingTooMuch)->what;
    Decoder ending;
    ending.withoutOutsideReferences = [](std::span<const std::uint8_t>) -> std::optional<std::vector<std::uint8_t>> {
        std::_Exit(1);
    };
    const auto fault = faultOfReading(bytes, ending);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->what, "our reading of a document ended its process");
}

}  // namespace
}  // namespace VurizFuzz::ImageDataOracle
