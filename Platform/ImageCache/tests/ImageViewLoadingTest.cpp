/*
 * Checks what an image view shows while a load runs and after it ends, and that each load started
 * on it completes once. Every setImage call is given a completion that appends to one shared list;
 * the tests turn the main loop until the expected number has arrived, then look at the view. A
 * view follows only its latest request: a newer one takes over from a load still running, which
 * then completes without showing its image.
 */
#include "ImageCache/ImageViewLoading.h"

#include "support/LoadingFixture.h"

namespace ImageCache {
namespace {

using ImageCacheTestSupport::LoadingFixture;
using Testing::runMainUntil;

class ImageViewLoadingTest : public LoadingFixture {
protected:
    std::shared_ptr<UIKit::UIImageView> view = std::make_shared<UIKit::UIImageView>();
    std::vector<std::optional<ImageCacheError>> outcomes;  // one per completion, none for success

    // Copies the error out of the result, which is only passed by reference. The callback holds
    // the fixture's address, so the loads must be over before the fixture goes.
    RetrieveCompletion record() {
        return [this](const RetrieveResultOrError& r) {
            outcomes.push_back(r.isFailure() ? std::optional(*r.asFailure()) : std::nullopt);
        };
    }
    // Waits for at least the given number, then drains the queue, so that a surplus completion
    // lands in the list and fails the size checks made afterwards.
    void waitFor(std::size_t completions) {
        ASSERT_TRUE(runMainUntil([&] { return outcomes.size() >= completions; }));
        scope.queue().runUntilIdle();
    }
};

TEST_F(ImageViewLoadingTest, ShowsThePlaceholderThenTheImageWithItsFade) {
    const UIKit::UIImage placeholder(UIKit::UIImagePixels::transparent(1, 1), 1);
    setIndicatorType(*view, IndicatorType::activity);
    setImage(view, ImageResource(server.url("/photo.png")).asSource(), placeholder, {LoadOption::fade(0.2)}, record());
    // Checked before the main loop turns: the placeholder and the indicator are set within the
    // call itself.
    EXPECT_TRUE(view->image()->isIdentical(placeholder));
    EXPECT_TRUE(loadingState(*view).isIndicatorShown);
    EXPECT_TRUE(outcomes.empty()) << "the completion runs after the call returned";
    waitFor(1);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0]);
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{40, 20}));
    EXPECT_EQ(loadingState(*view).lastTransitionSeconds, 0.2);
    EXPECT_FALSE(loadingState(*view).isIndicatorShown);
    // The indicator's type is a setting of the view and outlasts the load; only its being shown
    // ends.
    EXPECT_EQ(loadingState(*view).indicatorType, IndicatorType::activity);
}

TEST_F(ImageViewLoadingTest, ASecondLoadSupersedesTheFirstAndBothCompleteOnce) {
    setImage(view, ImageResource(server.url("/photo.png")).asSource(), std::nullopt, {}, record());
    setImage(view, ImageResource(server.url("/other.png")).asSource(), std::nullopt, {}, record());
    waitFor(2);
    ASSERT_EQ(outcomes.size(), 2u);
    int superseded = 0, succeeded = 0;
    // Counts the outcomes by kind rather than by position, since the order in which the two loads
    // complete is not part of the check.
    for (const auto& o : outcomes) {
        if (!o)
            ++succeeded;
        else if (o->kind() == ImageCacheError::Kind::superseded)
            ++superseded;
    }
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(superseded, 1);
    // The sizes tell the pictures apart: the first is 40x20, the second 8x8.
    EXPECT_EQ(view->image()->size(), (CoreGraphics::CGSize{8, 8})) << "only the second image is shown";
}

TEST_F(ImageViewLoadingTest, AnAbsentSourceForgetsTheRunningLoad) {
    setImage(view, ImageResource(server.url("/photo.png")).asSource(), std::nullopt, {}, record());
    const UIKit::UIImage placeholder(UIKit::UIImagePixels::transparent(3, 3), 1);
    // No source means there is nothing to load: the placeholder becomes the view's final content.
    // This call completes as well, so two completions are due, one of them from the load it
    // displaced.
    setImage(view, std::nullopt, placeholder, {}, record());
    waitFor(2);
    EXPECT_TRUE(view->image()->isIdentical(placeholder));
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST_F(ImageViewLoadingTest, AFailedOrCancelledLoadCompletesOnceAndKeepsThePlaceholder) {
    setImage(view, ImageResource(server.url("/missing.png")).asSource(), std::nullopt, {}, record());
    waitFor(1);
    EXPECT_EQ(outcomes.at(0)->kind(), ImageCacheError::Kind::badStatus);
    EXPECT_FALSE(view->image());

    // Held at the server, so the cancellation comes while the load is under way.
    outcomes.clear();
    server.stall("/other.png");
    setImage(view, ImageResource(server.url("/other.png")).asSource(), std::nullopt, {}, record());
    // Cancelling goes through the view, which knows its current load, so the caller needs no task
    // of its own.
    cancelDownloadTask(*view);
    waitFor(1);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0]->kind(), ImageCacheError::Kind::cancelled);
    EXPECT_FALSE(view->image());
}

TEST_F(ImageViewLoadingTest, AnImageInMemoryIsShownAtOnceWithoutFade) {
    const UIKit::UIImage cached(UIKit::UIImagePixels::transparent(5, 5), 1);
    // Stored under the address alone, the key of a source loaded without a processor, so the
    // request below finds it.
    manager->cache()->storeInMemory(cached, server.url("/photo.png").absoluteString());
    // A memory hit returns no task, as nothing is left to cancel. The image is in place when the
    // call returns, yet the completion still has to come.
    EXPECT_EQ(setImage(view, ImageResource(server.url("/photo.png")).asSource(), std::nullopt, {LoadOption::fade(0.2)},
                       record()),
              nullptr);
    EXPECT_TRUE(view->image()->isIdentical(cached));
    waitFor(1);
    // The requested fade of 0.2 seconds is dropped for an image from memory, so no transition is
    // recorded.
    EXPECT_EQ(loadingState(*view).lastTransitionSeconds, std::nullopt);
    EXPECT_EQ(server.hits("/photo.png"), 0);
}

}  // namespace
}  // namespace ImageCache
