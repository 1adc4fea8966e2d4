#include "UIKit/ImageDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "TestSupport/HeldBytes.h"
#include "UIKit/UIImage.h"
#include "image/decoding/DecodeBudget.h"
#include "image/decoding/ExifOrientation.h"
#include "image/decoding/PixbufLoading.h"

namespace UIKit::ImageDecoding {
namespace {

// Returns an opaque grey PNG of the given size.
std::vector<std::uint8_t> solidPNG(int width, int height) {
    UIImagePixels pixels = UIImagePixels::transparent(width, height);
    std::fill(pixels.argb.begin(), pixels.argb.end(), 0xFF808080u);
    return *UIImage(std::move(pixels), 1).pngData();
}

// The orientation is read from the segment's own bytes only: each case is held in a block of exactly
// its size, so a read past its end is caught.
TEST(ImageDecoding, ReadsTheExifOrientationOnlyFromItsSegment) {
    const auto segment = [](std::initializer_list<std::uint8_t> tiff) {
        std::vector<std::uint8_t> bytes = {'E', 'x', 'i', 'f', 0, 0};
        bytes.insert(bytes.end(), tiff);
        return bytes;
    };
    // One directory entry at offset 8: the orientation tag, a SHORT, count 1, value 6.
    const std::initializer_list<std::uint8_t> entry = {0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0};
    std::vector<std::uint8_t> whole = segment({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0});
    whole.insert(whole.end(), entry);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {"one entry, little-endian", whole, 6},
        {"the entry cut off", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1), std::nullopt},
        {"eight bytes of TIFF data", segment({'I', 'I', 42, 0, 6, 0, 0, 0}), std::nullopt},
        {"eleven bytes, a directory claiming the tag at its end", segment({'I', 'I', 42, 0, 7, 0, 0, 0, 1, 0x12, 0x01}),
         std::nullopt},
        {"not Exif", std::vector<std::uint8_t>(whole.begin() + 1, whole.end()), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto block = std::make_unique<std::uint8_t[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), block.get());
        EXPECT_EQ(detail::exifOrientation(block.get(), c.bytes.size()), c.expected);
    }
}

// Decodes on several threads hold together no more than one decode may: one that would take them
// past it waits until others leave; alone, a decode always enters (its own budget bounds it).
TEST(ImageDecoding, DecodesTogetherHoldNoMoreThanOneMay) {
    detail::DecodeRoom room(100);
    {
        const auto first = room.tryEnter(80);
        ASSERT_TRUE(first);
        EXPECT_FALSE(room.tryEnter(30)) << "past the room";
        EXPECT_TRUE(room.tryEnter(20)) << "within it";
    }
    EXPECT_TRUE(room.tryEnter(500)) << "alone";
    auto holding = room.tryEnter(80);
    ASSERT_TRUE(holding);
    std::thread waiting([&] { EXPECT_TRUE(room.enter(30)); });
    holding.reset();  // lets the waiting decode in
    waiting.join();
    EXPECT_TRUE(room.tryEnter(100)) << "every decode left";
}

// The process's decodes hold no more together than the room's own size, whatever budget a caller
// gives its decode, and a decode waiting for room gives up when its caller's load is cancelled (at
// the caller's deadline), with no image, as a picture past its budget gives.
TEST(ImageDecoding, ADecodeWaitsForRoomUntilItsLoadIsCancelled) {
    const auto png = solidPNG(2000, 2000);  // decoded whole: 32 MB held
    auto& room = detail::DecodeRoom::shared();
    Dispatch::CancellationSource load;
    const DecodeLimits generous{.maximumDecodeBytes = std::int64_t{1} << 32, .cancellation = nullptr};
    DecodeLimits cancellable = generous;
    const auto token = load.token();
    cancellable.cancellation = &token;
    {
        const auto other = room.tryEnter(processDecodeBytes - 16 * 1024 * 1024);  // another decode holds most of it
        ASSERT_TRUE(other);
        std::optional<UIKit::UIImage> image = UIKit::UIImage();
        std::thread waiting([&] { image = decode(png, 1, cancellable); });
        load.cancel();
        waiting.join();
        EXPECT_FALSE(image) << "past the room, whatever the caller allowed; given up when cancelled";
    }
    const auto little = room.tryEnter(16 * 1024 * 1024);
    ASSERT_TRUE(little);
    EXPECT_TRUE(decode(png, 1, generous)) << "with room left";
}

// UIImage::fromData decodes a bitmap with the same decoder, within the same budget judged from the
// header: data of the formats no picture comes in is refused unread, as is a picture whose decoder
// would hold far more than its file. (Before, gdk-pixbuf's loaders got any data that was no SVG
// document: a grey-map header of 17 bytes declaring 6300 x 6300 cost 119 MB.)
TEST(ImageDecoding, UIImageFromDataDecodesABitmapWithinTheBudget) {
    const std::string greyMap = "P5 6300 6300 255\n";
    const std::string bitmapFile = std::string("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14);
    for (const std::string& data : {greyMap, bitmapFile}) {
        SCOPED_TRACE(data);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        const std::int64_t held = TestSupport::HeldBytes::peakOf([&] { EXPECT_FALSE(UIImage::fromData(bytes)); });
        EXPECT_LT(held, 64 * 1024);
    }
    const auto png = solidPNG(40, 20);
    const auto image = UIImage::fromData(png, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{20, 10}));
    EXPECT_EQ(image->pixels()->colorAt(3, 3), (UIImagePixels::RGBA8{0x80, 0x80, 0x80, 255}));
}

// A size chooser that throws, called by gdk-pixbuf (C) from inside its loader, ends the decode there;
// the exception reaches the caller once the loader has returned, and the next decode works.
TEST(ImageDecoding, AChooserThatThrowsReachesThePixbufLoadersCaller) {
    const auto png = solidPNG(40, 20);
    const detail::TargetChooser fails = [](int, int, std::string_view) -> std::optional<std::pair<int, int>> {
        throw std::runtime_error("no size");
    };
    EXPECT_THROW(detail::loadWithPixbuf(png, fails, nullptr), std::runtime_error);
    const detail::TargetChooser half = [](int width, int height, std::string_view) {
        return std::optional(std::pair{width / 2, height / 2});
    };
    const auto decoded = detail::loadWithPixbuf(png, half, nullptr);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 20);
}

}  // namespace
}  // namespace UIKit::ImageDecoding
