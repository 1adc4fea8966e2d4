/*
 * Checks the kit's image table against the resource bundle, the accessors built on it, and the
 * lookup of a collection view's last item. The table test loads every listed asset by name, so an
 * entry without its picture fails under that asset's name.
 */
#include "VurizUI/Design/VurizImages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Dispatch/MainQueue.h"
#include "VurizUI/ResourceBundle.h"
#include "support/CapturedLog.hpp"

namespace VurizUI {
namespace {

TEST(VurizImages, EveryServedAssetShipsWithTheKit) {
    const auto assets = VurizImages::assets();
    ASSERT_EQ(assets.size(), 26u);
    std::size_t declarative = 0, uiKit = 0;
    std::set<std::string_view> names;
    for (const auto& asset : assets) {
        SCOPED_TRACE(std::string(asset.name));
        // Adding a bool counts the assets served to each side. One asset may count twice: 23 + 16
        // = 39 for 26 assets, so 13 are served to both.
        declarative += asset.declarative;
        uiKit += asset.uiKit;
        names.insert(asset.name);
        EXPECT_TRUE(asset.declarative || asset.uiKit);
        const auto image = UIKit::UIImage::named(asset.name, BundleExt::vurizUI());
        ASSERT_TRUE(image.has_value());
        EXPECT_FALSE(image->isEmpty());
    }
    // As many distinct names as entries means that no name is listed twice.
    EXPECT_EQ(names.size(), 26u);
    EXPECT_EQ(declarative, 23u);
    EXPECT_EQ(uiKit, 16u);
}

TEST(VurizImages, AccessorsServeTheirAssets) {
    EXPECT_EQ(VurizImages::closeIcon().data().name, "close-icon");
    EXPECT_EQ(VurizImages::closeIcon().data().bundlePath, BundleExt::vurizUI().bundlePath());
    EXPECT_EQ(VurizImages::ponkBody().data().name, "ponk-body");
    // A width above 1 tells the real picture from the 1 by 1 placeholder which a failed lookup
    // gives.
    EXPECT_GT(VurizImages::seriesIconStopUIImage().size().width, 1);
}

TEST(VurizImages, MissingAssetGivesAPlaceholderAndALogLineInsteadOfStopping) {
    // The queue scope comes first because the log capture is built on it.
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    const UIKit::UIImage placeholder = VurizImages::uiImage("no-such-asset");
    EXPECT_EQ(placeholder.size().width, 1);
    EXPECT_EQ(placeholder.size().height, 1);
    EXPECT_EQ(log.linesContaining("Missing image asset \"no-such-asset\"").size(), 1u);
}

TEST(UICollectionViewExt, LastItemIsInTheLastSectionOnly) {
    // Only the last section is looked at: with two sections it is empty, so the answer is none
    // rather than item 2 of section 0. With no sections, count must not be called, as there is no
    // valid index.
    const int items[] = {3, 0};
    const auto count = [&](int section) { return items[section]; };
    EXPECT_EQ(UICollectionViewExt::lastItemIndexPath(1, count), UIKit::IndexPath::forItem(2, 0));
    EXPECT_EQ(UICollectionViewExt::lastItemIndexPath(2, count), std::nullopt);
    EXPECT_EQ(UICollectionViewExt::lastItemIndexPath(0, count), std::nullopt);
}

}  // namespace
}  // namespace VurizUI
