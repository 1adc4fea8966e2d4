/*
 * Checks that the colour and image descriptors match what the kit's resource bundle holds.
 * Table-driven loops look up each listed colour name and draw each listed image, while a few spot
 * checks pin single colours, sizes and rendering modes. Descriptors are compared by address, since
 * callers share one instance, and asking for a missing colour is expected to end the process.
 */
#include "VurizUI/AssetCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "VurizUI/ResourceBundle.h"
#include "assets/AssetTables.h"
#include "support/HostFixture.hpp"

using namespace VurizUI;

namespace {
using VurizUI::Testing::kDarkTraits;
}

TEST(AssetCatalog, DescriptorsHoldTheNameAndTheKitBundle) {
    EXPECT_EQ(ColorResource::gray1().name, "gray-1");
    EXPECT_EQ(ImageResource::chatModeIcon().name, "chat_mode_icon");
    EXPECT_EQ(ImageResource::warningFlag().name, "warning-flag");
    // Compares bundle addresses, so a second bundle object with the same content would not pass.
    for (std::size_t i = 0; i < assets::kColourCount; ++i) EXPECT_EQ(assets::colour(i).bundle, &BundleExt::vurizUI());
    for (std::size_t i = 0; i < assets::kImageCount; ++i) EXPECT_EQ(assets::image(i).bundle, &BundleExt::vurizUI());
    EXPECT_EQ(&ColorResource::gray1(), &ColorResource::gray1());
}

TEST(AssetCatalog, TheBundleHoldsEveryKitColour) {
    for (const std::string_view name : assets::kColourNames) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(UIKit::UIColor::named(name, BundleExt::vurizUI()).has_value());
    }
    for (const std::string_view name : assets::kLiteralColourNames) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(UIKit::UIColor::named(name, BundleExt::vurizUI()).has_value());
    }
    const UIKit::UIColor separator = ColorResource::customSeparator().uiColor();
    EXPECT_TRUE(separator.isDynamic());
    // Channels are fractions, so the dark red byte 0x36, which is 54, must come back as 54 / 255.
    EXPECT_EQ(separator.rgba(kDarkTraits), (UIKit::UIColor::RGBA{0x36 / 255.0, 0x3C / 255.0, 0x4A / 255.0, 1}));
    EXPECT_EQ(UIColorExt::kitColorNamed("custom-light-gray").rgba(kDarkTraits).red, 0x2E / 255.0);
}

TEST(AssetCatalog, TheBundleHoldsEveryKitImage) {
    for (std::size_t i = 0; i < assets::kImageCount; ++i) {
        SCOPED_TRACE(std::string(assets::kImageNames[i]));
        const UIKit::UIImage image = assets::image(i).uiImage();
        EXPECT_FALSE(image.isEmpty());
        // Drawn, not blank: some of the image is opaque and some of it is not.
        const UIKit::UIImagePixels px = image.rasterized(48, 48);
        // Counts pixels that are more than half opaque; of 48 * 48 = 2304, a blank image would
        // give 0 and a solid block 2304, and both fail.
        int opaque = 0;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) opaque += px.colorAt(x, y).alpha > 128;
        }
        EXPECT_GT(opaque, 20);
        EXPECT_LT(opaque, 48 * 48);
    }
    // Glyphs are tinted by their users; the mascot keeps its colours.
    EXPECT_EQ(ImageResource::closeIcon().uiImage().renderingMode(), UIKit::UIImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(ImageResource::ponkBody().uiImage().renderingMode(), UIKit::UIImageRenderingMode::alwaysOriginal);
    EXPECT_EQ(ImageResource::ponkArms().uiImage().size(), (CoreGraphics::CGSize{120, 56}));
}

TEST(AssetCatalog, ConcurrentFirstUseGetsOneDescriptor) {
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // Each thread writes its own element, with t captured by value, so no lock is needed; the
        // addresses are read after the joins.
        threads.emplace_back([&, t] { seen[t] = &ImageResource::vurizLogoSmall(); });
    }
    for (auto& thread : threads) thread.join();
    for (const void* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(AssetCatalogDeathTest, MissingKitColourStopsTheProcess) {
    // This style re-runs the test binary for the child instead of going on from a bare fork, which
    // suits a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)UIColorExt::kitColorNamed("no-such-colour"), "missing asset no-such-colour in VurizUI_VurizUI");
}
