/*
 * Hosts the flag view under a 200 by 200 proposal, drains the test queue, and checks that the
 * height is 24 points rather than the proposed 200. It then takes the ImageView out of the element
 * tree and checks the URL and the parameters it was built with.
 */
#include "VurizUI/Lists/LearningLanguageFlagView.h"

#include <gtest/gtest.h>

#include <memory>

#include "DeclarativeUI/DeclarativeUI.h"
#include "ImageCache/RemoteImage.h"
#include "VurizUI/Images/ImageView.h"
#include "support/ImageFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

class LearningLanguageFlagViewTest : public VurizUITest::ImageFixture {};

TEST_F(LearningLanguageFlagViewTest, IsAnImageViewOfTheUrlTwentyFourPointsTall) {
    const Foundation::URL url = server.url("/flags/ko.png");
    ViewHost host(LearningLanguageFlagView(url), {.proposal = {200, 200}});
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.size().height, 24);

    const auto ref = host.root().find<ImageView>();
    ASSERT_TRUE(ref);
    const auto& view = ref->element().nodeAs<DeclarativeUI::detail::ComponentNode<ImageView>>()->component;
    ASSERT_TRUE(view.resource());
    EXPECT_EQ(view.resource()->light().url(), url);
    const ImageView::Parameters& p = view.parameters();
    EXPECT_EQ(p.contentMode, ContentMode::fit);
    EXPECT_EQ(p.renderingMode, TemplateRenderingMode::original);
    EXPECT_FALSE(p.isAnimated);
    EXPECT_FALSE(p.onFailure);
    EXPECT_FALSE(p.downsampledTo);
    EXPECT_FALSE(p.cancelsOnDisappear);
    EXPECT_FALSE(p.fadeInDuration);
    ASSERT_TRUE(p.placeholder);
    // The placeholder parameter is a builder, so the test calls it and puts the result in a host
    // of its own. Searching that tree shows that a plain colour stands in for the image and no
    // spinner is built.
    ViewHost placeholder(p.placeholder(), {.proposal = {10, 10}});
    EXPECT_TRUE(placeholder.root().find("Color"));
    EXPECT_FALSE(placeholder.root().find("Loader"));
}

}  // namespace
}  // namespace VurizUI
