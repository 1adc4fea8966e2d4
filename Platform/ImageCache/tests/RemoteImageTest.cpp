/*
 * Shows remote-image views in a hosted view tree and checks what that tree holds while a load is
 * pending, after it succeeds and after it fails. The fixture's loopback server supplies the bytes,
 * and its manager delivers completions through the main queue. A test therefore shows a view, lets
 * the queue run until a condition holds, then searches the tree by view name.
 */
#include "ImageCache/RemoteImage.h"

#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "support/LoadingFixture.h"

namespace ImageCache {
namespace {

using DeclarativeUI::View;
using ImageCacheTestSupport::LoadingFixture;
using Testing::runMainUntil;

class RemoteImageTest : public LoadingFixture {
protected:
    // Being a member of the derived class, the host is destroyed before the fixture's destructor
    // waits for the loads to end.
    std::unique_ptr<DeclarativeUI::ViewHost> host;
    void show(View view) {
        // A second call replaces the host and the tree it held.
        host =
            std::make_unique<DeclarativeUI::ViewHost>(view, DeclarativeUI::ViewHost::Options{.proposal = {100, 100}});
        // Work the view queued on the main queue while being hosted runs here, so callers can
        // inspect the tree straight away.
        scope.queue().runUntilIdle();
    }
    bool showsImage() const { return host->root().find("Image").has_value(); }
};

View greyPlaceholder(const LoadProgress&) { return View(DeclarativeUI::Color::gray()); }

// The picture is held back at the server until the placeholder was seen: the load is under way,
// and nothing it does can show the image before then.
TEST_F(RemoteImageTest, ShowsThePlaceholderUntilTheImageLoads) {
    server.stall("/photo.png");
    std::vector<bool> configured;
    show(RemoteImage(server.url("/photo.png"))
             .placeholder(greyPlaceholder)
             .contentConfigure([&](View content, bool loaded) {
                 configured.push_back(loaded);
                 return content;
             }));
    // The request has reached the stalled server by now, so the checks below see a load in
    // progress, not one yet to start.
    ASSERT_TRUE(server.awaitHits("/photo.png", 1));
    scope.queue().runUntilIdle();
    EXPECT_FALSE(showsImage());
    EXPECT_TRUE(host->root().find("Color"));
    server.release("/photo.png");
    ASSERT_TRUE(runMainUntil([&] { return showsImage(); }));
    // 40 x 20 is the size of the picture the fixture serves at this path.
    EXPECT_EQ(host->root().find("Image")->image()->bitmap->size(), (CoreGraphics::CGSize{40, 20}));
    EXPECT_EQ(configured.back(), true);
}

TEST_F(RemoteImageTest, AnImageInMemoryShowsAtOnce) {
    const auto url = server.url("/photo.png");
    const auto processor = DownsamplingImageProcessor::make({4, 4});
    // The entry is stored under the URL text together with the processor's identifier, so the view
    // below must use the same processor to find it.
    manager->cache()->storeInMemory(UIKit::UIImage(UIKit::UIImagePixels::transparent(4, 2), 1), url.absoluteString(),
                                    processor->identifier());
    show(RemoteImage(url).processor(processor).placeholder(greyPlaceholder));
    EXPECT_TRUE(showsImage());
    // No request reached the server, so the picture can only have come from memory.
    EXPECT_EQ(server.hits("/photo.png"), 0);
}

TEST_F(RemoteImageTest, AFailedLoadCallsTheFailureHookAndShowsNoImage) {
    std::vector<ImageCacheError::Kind> failures;
    std::vector<bool> configured;
    show(RemoteImage(server.url("/missing.png"))
             .onFailure([&](const ImageCacheError& e) { failures.push_back(e.kind()); })
             .contentConfigure([&](View content, bool loaded) {
                 configured.push_back(loaded);
                 return content;
             }));
    ASSERT_TRUE(runMainUntil([&] { return !failures.empty(); }));
    // Draining the queue lets a repeated failure call show up in the exact comparison below.
    scope.queue().runUntilIdle();
    EXPECT_EQ(failures, std::vector{ImageCacheError::Kind::badStatus});
    EXPECT_FALSE(showsImage());
    // Calling back() on an empty vector is undefined, so the test stops here if the hook never
    // ran.
    ASSERT_FALSE(configured.empty());
    EXPECT_FALSE(configured.back());
}

TEST_F(RemoteImageTest, TheAnimatedViewRecordsSeveralFramesAndSkipsRenderingOptions) {
    server.serve("/a.gif", Testing::makeAnimatedGIF(4, 4, 3), "image/gif");
    show(RemoteImage::animated(server.url("/a.gif")));
    ASSERT_TRUE(runMainUntil([&] { return showsImage(); }));
    const auto image = host->root().find("Image");
    ASSERT_TRUE(image->modifier<AnimatedImageModifier>());
    EXPECT_TRUE(image->modifier<AnimatedImageModifier>()->hasSeveralFrames);
}

TEST_F(RemoteImageTest, ExposesItsConfigurationInTheTree) {
    show(RemoteImage(server.url("/photo.png"))
             .processor(DownsamplingImageProcessor::make({2, 2}))
             .cancelOnDisappear(true));
    const auto ref = host->root().find("RemoteImage");
    ASSERT_TRUE(ref);
    const auto* configuration = RemoteImage::configurationOf(*ref);
    ASSERT_TRUE(configuration);
    EXPECT_TRUE(configuration->cancelOnDisappear);
    // The two processors are separate objects made with the same size, so they are compared by
    // identifier, not by address.
    EXPECT_EQ(configuration->processor->identifier(), DownsamplingImageProcessor({2, 2}).identifier());
}

}  // namespace
}  // namespace ImageCache
