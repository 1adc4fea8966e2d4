/*
 * Shows how an image resource or URL ends up on a UIImageView. Ready images and local files are on
 * the view before the call returns, while remote ones go through the image cache and complete
 * later on the main queue. The fixture serves small images from a test server and hands out a
 * completion that counts its calls. Tests of remote loads start the load, check what is already
 * recorded, then pump the main loop until the count rises. Server hit counts tell whether the
 * network was used at all.
 */
#include "VurizUI/Images/UIImageViewExt.h"

#include <fstream>

#include "ImageCache/ImageViewLoading.h"
#include "VurizUI/Images/ImageProcessors.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"
#include "support/ImageFixture.hpp"

namespace VurizUI {
namespace {

using namespace UIImageViewExt;
using ImageCache::Testing::runMainUntil;

// Taken from the processor itself, so the tests compare with whatever identifier it builds for
// these arguments.
const std::string kGrey = ImageCache::ColorControlsProcessor(0, 1, 0, 0).identifier();

class UIImageViewExtTest : public VurizUITest::ImageFixture {
protected:
    UIImageViewExtTest() {
        server.serve("/photo.png", ImageCache::Testing::makePNG(40, 20), "image/png");
        server.serve("/other.png", ImageCache::Testing::makePNG(8, 8), "image/png");
        server.serve("/badge.svg", ImageCache::Testing::bytes(ImageCache::Testing::makeSVG(12, 6)), "image/svg+xml");
    }
    // One view serves all calls of a test, so a later call starts from the image and loading state
    // the earlier one left.
    std::shared_ptr<UIKit::UIImageView> view = std::make_shared<UIKit::UIImageView>();
    int calls = 0;
    Completion count() {
        // The closure keeps a bare pointer to the fixture and must not run after the test object
        // is gone.
        return [this] { ++calls; };
    }
    // Waits for at least n calls, then drains the queue so that a surplus completion is counted
    // too; an exact check on calls afterwards catches doubles. A timeout ends only this helper,
    // and the calling test goes on.
    void waitForCalls(int n) {
        ASSERT_TRUE(runMainUntil([&] { return calls >= n; }));
        scope.queue().runUntilIdle();
    }
    std::filesystem::path writeLocalPNG(const char* name) {
        const auto path = root.path() / name;
        const auto png = ImageCache::Testing::makePNG(6, 6);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone reads the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
        return path;
    }
};

TEST_F(UIImageViewExtTest, AReadyImageIsShownAtOnceEvenWithAUrlAndGrayscale) {
    const UIKit::UIImage ready(UIKit::UIImagePixels::transparent(3, 3), 1);
    // The resource carries both an image and a URL. The image wins, and it stays the very same
    // object although grayscale is asked for.
    setImage(view, std::optional(VIZImageResource(ready, server.url("/photo.png"))), ImageColorMode::grayscale,
             count());
    EXPECT_EQ(calls, 1) << "called before returning";
    EXPECT_TRUE(view->image()->isIdentical(ready));
    // Draining first gives a request started by mistake the chance to reach the server, so that
    // zero hits proves something.
    scope.queue().runUntilIdle();
    EXPECT_EQ(server.hits("/photo.png"), 0);
}

TEST_F(UIImageViewExtTest, ADynamicResourceFollowsTheViewsTraits) {
    const UIKit::UIImage light(UIKit::UIImagePixels::transparent(1, 1), 1),
        dark(UIKit::UIImagePixels::transparent(2, 2), 1);
    const DynamicImageResource pair{VIZImageResource(light), VIZImageResource(dark)};
    setImage(view, std::optional(pair), nullptr, ImageColorMode::original, count());
    EXPECT_TRUE(view->image()->isIdentical(light)) << "unspecified style: light";
    UIKit::UITraitCollection darkTraits;
    darkTraits.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    view->setTraitCollection(darkTraits);
    // The pair is set again after the trait change, so this checks the side chosen at the time of
    // the call.
    setImage(view, std::optional(pair), nullptr, ImageColorMode::original, count());
    EXPECT_TRUE(view->image()->isIdentical(dark));
    // An empty resource clears the view and still completes, which makes the third call.
    setImage(view, std::optional<DynamicImageResource>(), nullptr, ImageColorMode::original, count());
    EXPECT_FALSE(view->image());
    EXPECT_EQ(calls, 3);
}

TEST_F(UIImageViewExtTest, ARemoteRasterInGreyLoadsWithColorControlsAndAFade) {
    setImage(view, std::optional(VIZImageResource(server.url("/photo.png"))), ImageColorMode::grayscale, count());
    EXPECT_EQ(calls, 0) << "called after returning";
    // The processor is already recorded when the call returns, before any data has arrived.
    EXPECT_EQ(ImageCache::loadingState(*view).lastProcessorIdentifier, kGrey);
    waitForCalls(1);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(view->image());
    const auto pixel = view->image()->pixels()->colorAt(5, 2);
    EXPECT_EQ(pixel.red, pixel.blue);
    EXPECT_EQ(ImageCache::loadingState(*view).lastTransitionSeconds, 0.2);
}

TEST_F(UIImageViewExtTest, AnSvgInGreyIsRenderedBeforeTheColorControls) {
    setImage(view, std::optional(VIZImageResource(server.url("/badge.svg"))), ImageColorMode::grayscale, count());
    // Identifiers are joined in the order the processors run: the SVG must become pixels before
    // colour controls can work on them.
    EXPECT_EQ(ImageCache::loadingState(*view).lastProcessorIdentifier,
              std::string(SVGImageProcessor::defaultIdentifier) + "|>" + kGrey);
    waitForCalls(1);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{12, 6}));
    const auto pixel = view->image()->pixels()->colorAt(3, 3);
    EXPECT_EQ(pixel.red, pixel.green);
}

TEST_F(UIImageViewExtTest, LocalFilesAreReadAtOnceButRemotePathsNeverTouchTheDisk) {
    const auto path = writeLocalPNG("local.png");
    setImageURL(view, Foundation::URL::fileURLWithPath(path.string()), {}, count());
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{6, 6}));

    // A remote URL whose path names the same local file goes to the server (and fails there).
    const auto remote = *Foundation::URL::fromString(server.url("/").absoluteString() + path.relative_path().string());
    setImageURL(view, remote, {}, count());
    EXPECT_EQ(calls, 1);
    waitForCalls(2);
    // The failed load also leaves the earlier 6 by 6 image off the view.
    EXPECT_FALSE(view->image());
    EXPECT_EQ(server.hits(path.string()), 1);
    EXPECT_EQ(localFileImage(remote), std::nullopt);
}

TEST_F(UIImageViewExtTest, SnapshotModeReplacesRemoteImagesOnly) {
    Foundation::ScopedEnvironmentVariable snapshotting("SNAPSHOT_TESTING", "1");
    setImage(view, std::optional(VIZImageResource(server.url("/photo.png"))), ImageColorMode::original, count());
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{100, 100}));
    const auto path = writeLocalPNG("local.png");
    setImageURL(view, Foundation::URL::fileURLWithPath(path.string()), {}, count());
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{6, 6}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(server.hits("/photo.png"), 0);
}

TEST_F(UIImageViewExtTest, AnAbsentUrlShowsThePlaceholder) {
    const UIKit::UIImage placeholder(UIKit::UIImagePixels::transparent(2, 2), 1);
    // With no URL there is nothing to wait for, so the placeholder is the final image and the
    // completion runs at once.
    setImageURL(view, std::nullopt, {.placeholder = placeholder}, count());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(view->image()->isIdentical(placeholder));
}

TEST_F(UIImageViewExtTest, TwoLoadsOnOneViewShowTheSecondAndCompleteEachOnce) {
    int first = 0, second = 0;
    setImageURL(view, server.url("/photo.png"), {}, [&] { ++first; });
    setImageURL(view, server.url("/other.png"), {}, [&] { ++second; });
    // The first load is superseded but still owes its completion, so both counters must rise. The
    // final size tells the images apart: 8 by 8 is the second, 40 by 20 the first.
    ASSERT_TRUE(runMainUntil([&] { return first > 0 && second > 0; }));
    scope.queue().runUntilIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{8, 8}));
}

TEST_F(UIImageViewExtTest, AFailedLoadCompletesExactlyOnce) {
    // The fixture serves nothing under this path, so the load fails.
    setImageURL(view, server.url("/missing.png"), {.showsActivityIndicator = true}, count());
    EXPECT_EQ(ImageCache::loadingState(*view).indicatorType, ImageCache::IndicatorType::activity);
    waitForCalls(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(view->image());
}

TEST(SnapshotPlaceholder, IsAHundredPointGreyImage) {
    const auto image = makeSnapshotPlaceholderImage();
    EXPECT_EQ(image.size(), (CoreGraphics::CGSize{100, 100}));
    EXPECT_EQ(image.scale(), 1);
    const auto pixel = image.pixels()->colorAt(50, 50);
    // 0.3 * 255 is 76.5, so the tolerance accepts both 76 and 77.
    EXPECT_NEAR(pixel.alpha, 0.3 * 255, 1);
    EXPECT_NEAR(pixel.red, 0x8E, 2);
}

}  // namespace
}  // namespace VurizUI
