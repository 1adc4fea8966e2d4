/*
 * Follows an image view from its resource to what it shows: a ready bitmap, a remote image or
 * nothing. The choice of processor is checked first as a table, without a view. The fixture then
 * hosts a view in a chosen colour scheme and scale, and the tests read either the remote image's
 * configuration or the bitmap in the tree. Most of them look at the configuration without waiting
 * for a download; the fade and failure test pumps the main queue until a load has ended. Server
 * and cache come from the shared image fixture, and cached images must be stored before the view
 * is shown.
 */
#include "VurizUI/Images/ImageView.h"

#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "ImageCache/RemoteImage.h"
#include "VurizUI/Images/ImageProcessors.h"
#include "VurizUI/Loading/Loader.h"
#include "VurizUI/Modifiers/NamespaceWrapper.h"
#include "support/ImageFixture.hpp"

namespace VurizUI {
namespace {

using CoreGraphics::CGSize;
using DeclarativeUI::ContentMode;
using DeclarativeUI::View;

// Dereferences the parsed result directly, so it is only for literals that are known to parse.
Foundation::URL url(const char* text) { return *Foundation::URL::fromString(text); }

struct ProcessorCase {
    const char* name;
    const char* url;
    std::optional<CGSize> downsampledTo;
    double scale;
    ContentMode mode;
    std::string expected;
};

// A size is used only if it is given and both sides are usable numbers above zero. Sides are
// rounded to whole points first and then scaled: 10.5 × 20.4 at scale 3 becomes 11 × 20 and then
// 33 × 60, where scaling first would give 31.5 × 61.2. The check sees the unrounded size, so a
// width of 0.4 passes and turns into 0. The content mode then picks the processor: covering for
// fill, plain downsampling for fit. An SVG address overrides all of this.
TEST(ImageViewProcessor, ChoiceTable) {
    const std::string covering = "com.vuriz.ui.CoveringDownsamplingProcessor(";
    const std::string downsampling = "com.vuriz.imagecache.DownsamplingImageProcessor(";
    const ProcessorCase cases[] = {
        {"svg_ignores_size", "https://a/x.svg", CGSize{10, 10}, 2, ContentMode::fill,
         std::string(SVGImageProcessor::defaultIdentifier)},
        {"upper_case_svg_is_raster", "https://a/x.SVG", std::nullopt, 2, ContentMode::fill, ""},
        {"no_size", "https://a/x.png", std::nullopt, 2, ContentMode::fill, ""},
        {"zero_width", "https://a/x.png", CGSize{0, 100}, 2, ContentMode::fill, ""},
        {"nan_height", "https://a/x.png", CGSize{10, std::nan("")}, 2, ContentMode::fill, ""},
        {"round_then_scale_fill", "https://a/x.png", CGSize{10.5, 20.4}, 3, ContentMode::fill,
         covering + "(33.0, 60.0))"},
        {"round_then_scale_fit", "https://a/x.png", CGSize{10.5, 20.4}, 3, ContentMode::fit,
         downsampling + "(33.0, 60.0))"},
        {"tiny_width_passes", "https://a/x.png", CGSize{0.4, 100}, 2, ContentMode::fill, covering + "(0.0, 200.0))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageView::processor(url(c.url), c.downsampledTo, c.scale, c.mode)->identifier(), c.expected);
    }
}

class ImageViewTest : public VurizUITest::ImageFixture {
protected:
    std::unique_ptr<DeclarativeUI::ViewHost> host;
    // Replaces the host, so a test can show several views in turn. References and configurations
    // taken from the former host must not be used afterwards; ask the helpers below again. The
    // queue is drained so that work started by the view's appearance has run.
    void show(View view, DeclarativeUI::ColorScheme scheme = DeclarativeUI::ColorScheme::light, double scale = 2) {
        DeclarativeUI::EnvironmentValues environment;
        environment.colorScheme = scheme;
        environment.displayScale = scale;
        host = std::make_unique<DeclarativeUI::ViewHost>(
            view, DeclarativeUI::ViewHost::Options{.proposal = {100, 100}, .environment = environment});
        scope.queue().runUntilIdle();
    }
    // Null means that the tree holds no remote image, which the tests use as the sign that no load
    // was set up.
    const ImageCache::RemoteImage::Configuration* remote() const {
        const auto ref = host->root().find("RemoteImage");
        return ref ? ImageCache::RemoteImage::configurationOf(*ref) : nullptr;
    }
    // Returns the loaded image (the loader placeholder draws an asset image of its own).
    std::optional<DeclarativeUI::ViewRef> image() const {
        return host->root().find([](const DeclarativeUI::ViewRef& v) {
            // A bitmap source is what sets a loaded or ready image apart from an asset image.
            return v.image() && v.image()->source == DeclarativeUI::Image::Data::Source::bitmap;
        });
    }
    // Returns whether the placeholder the remote image would show now is the loader.
    bool placeholderIsLoader() const {
        DeclarativeUI::ViewHost placeholder(remote()->placeholder({}), {.proposal = {50, 50}});
        return placeholder.root().find<Loader>().has_value();
    }
};

// The image wins over the address when a resource has both. The address points to the test server,
// so a mistaken load would show up in its hit count.
TEST_F(ImageViewTest, AReadyImageIsShownAndItsUrlNeverLoaded) {
    const UIKit::UIImage ready(UIKit::UIImagePixels::transparent(4, 4), 1);
    show(ImageView(VIZImageResource(ready, server.url("/never.png"))));
    ASSERT_TRUE(image());
    EXPECT_TRUE(image()->image()->bitmap->isIdentical(ready));
    EXPECT_TRUE(image()->image()->isResizable);
    EXPECT_EQ(image()->image()->renderingMode, DeclarativeUI::TemplateRenderingMode::original);
    EXPECT_FALSE(remote());
    EXPECT_EQ(server.hits("/never.png"), 0);
}

TEST_F(ImageViewTest, NothingIsShownWithoutImageAndUrl) {
    show(ImageView(std::nullopt));
    EXPECT_FALSE(image());
    EXPECT_FALSE(remote());
    // A resource that exists but holds neither image nor address must behave like an absent one.
    show(ImageView(VIZImageResource(std::nullopt, std::nullopt)));
    EXPECT_FALSE(image());
    EXPECT_FALSE(remote());
}

// The same pair is shown twice with only the scheme changed, so the address in the configuration
// depends on nothing else.
TEST_F(ImageViewTest, PicksTheSideForTheColorScheme) {
    // Addresses of the loopback server: the loads the views start reach nothing else.
    const DynamicImageResource pair(VIZImageResource(server.url("/light.png")),
                                    VIZImageResource(server.url("/dark.png")));
    show(ImageView(pair), DeclarativeUI::ColorScheme::dark);
    EXPECT_EQ(remote()->url, server.url("/dark.png"));
    show(ImageView(pair), DeclarativeUI::ColorScheme::light);
    EXPECT_EQ(remote()->url, server.url("/light.png"));
}

TEST_F(ImageViewTest, SnapshotModeShowsGreyAndLoadsNothing) {
    // Stays set to the end of the test and so covers both views: the address is replaced by grey,
    // while the ready image below is still shown, as it needs no load.
    Foundation::ScopedEnvironmentVariable snapshotting("SNAPSHOT_TESTING", "");
    show(ImageView(server.url("/photo.png")));
    EXPECT_FALSE(remote());
    // The grey area is recognised by its opacity of 0.3, so a change to that value in the view
    // must be repeated here.
    const auto grey = host->root().find([](const DeclarativeUI::ViewRef& r) {
        const auto* opacity = r.modifier<DeclarativeUI::OpacityModifier>();
        return opacity && opacity->opacity == 0.3;
    });
    EXPECT_TRUE(grey);
    const UIKit::UIImage ready(UIKit::UIImagePixels::transparent(4, 4), 1);
    show(ImageView(ready));
    EXPECT_TRUE(image());
}

TEST_F(ImageViewTest, ConfiguresTheRemoteImageWithProcessorPlaceholderAndFade) {
    show(ImageView(server.url("/photo.png"),
                   {.contentMode = ContentMode::fill, .downsampledTo = CGSize{10, 10}, .fadeInDuration = 0.25}),
         DeclarativeUI::ColorScheme::light, 2);
    const auto* c = remote();
    ASSERT_TRUE(c);
    // The size is given in points and the processor works in pixels: 10 × 10 at scale 2 gives a
    // box of 20 × 20. Comparing identifiers checks both the kind of processor and its box.
    EXPECT_EQ(c->processor->identifier(), CoveringDownsamplingProcessor({20, 20}).identifier());
    EXPECT_TRUE(c->contentConfiguration) << "not cached yet: fades in";
    EXPECT_TRUE(c->isResizable);
    EXPECT_TRUE(placeholderIsLoader());
}

TEST_F(ImageViewTest, AnImageCachedForTheProcessorGetsNoFadeAndAClearPlaceholder) {
    // The image is stored under the address alone. The view asks for no downsampling, so its
    // lookup uses the same key and finds it. An image that is at hand at once needs neither a fade
    // nor a loader that would flash up.
    const auto target = server.url("/photo.png");
    manager->cache()->storeInMemory(UIKit::UIImage(UIKit::UIImagePixels::transparent(2, 2), 1),
                                    target.absoluteString());
    show(ImageView(target, {.fadeInDuration = 0.25}));
    ASSERT_TRUE(remote());
    EXPECT_FALSE(remote()->contentConfiguration);
    EXPECT_FALSE(placeholderIsLoader());
}

// An animated image keeps its own frames and colours, so three settings that hold for still images
// are absent: no processor despite the size, no rendering mode and no resizing.
TEST_F(ImageViewTest, AnimatedImagesIgnoreRenderingModeAndDownsampling) {
    show(ImageView(server.url("/a.gif"), {.renderingMode = DeclarativeUI::TemplateRenderingMode::templated,
                                          .isAnimated = true,
                                          .downsampledTo = CGSize{10, 10}}));
    const auto* c = remote();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isAnimated);
    EXPECT_FALSE(c->processor);
    EXPECT_FALSE(c->renderingMode);
    EXPECT_FALSE(c->isResizable);
}

TEST_F(ImageViewTest, ALoadedImageFadesInAndAFailureReachesTheOwner) {
    server.serve("/photo.png", ImageCache::Testing::makePNG(40, 20), "image/png");
    show(ImageView(server.url("/photo.png"), {.fadeInDuration = 0.25}));
    ASSERT_TRUE(ImageCache::Testing::runMainUntil([&] { return image().has_value(); }));
    // The image enters the tree before its fade has been applied. Draining the queue lets that
    // change run, so the opacity read next is the final 1.
    scope.queue().runUntilIdle();
    const auto* opacity = image()->modifier<DeclarativeUI::OpacityModifier>();
    ASSERT_TRUE(opacity) << host->root().describe();
    EXPECT_EQ(opacity->opacity, 1.0);
    bool faded = false;
    // Other animations may have been recorded too, so the list is searched for one with the right
    // curve and duration.
    for (const auto& record : host->animations()) {
        if (record.animation && record.animation->curve == DeclarativeUI::Animation::Curve::easeInOut &&
            record.animation->duration == 0.25) {
            faded = true;
        }
    }
    EXPECT_TRUE(faded);

    std::vector<ImageCache::ImageCacheError::Kind> failures;
    show(ImageView(server.url("/missing.png"),
                   {.onFailure = [&](const ImageCache::ImageCacheError& e) { failures.push_back(e.kind()); }}));
    ASSERT_TRUE(ImageCache::Testing::runMainUntil([&] { return !failures.empty(); }));
    // The server has nothing at this path, so the load ends with a bad status. Comparing the whole
    // list also checks that the owner was told just once.
    EXPECT_EQ(failures, std::vector{ImageCache::ImageCacheError::Kind::badStatus});
}

TEST_F(ImageViewTest, MatchedGeometryPrefersTheDynamicResource) {
    // The view takes its namespace from this object in the environment, so both views below are
    // given it.
    const auto wrapper = std::make_shared<NamespaceWrapper>(DeclarativeUI::NamespaceID::make());
    // Addresses of the loopback server: the load the view starts reaches nothing else.
    const VIZImageResource single(server.url("/single.png"));
    const DynamicImageResource pair(VIZImageResource(server.url("/l.png")), VIZImageResource(server.url("/d.png")));
    // Both resources are set, with different addresses. Under the dark scheme the result must be
    // the pair's dark side, which shows that the pair wins and that its choice of side still
    // works.
    MatchedGeometryImageView both{.resource = single, .dynamicResource = pair, .contentMode = ContentMode::fill};
    show(View(both).environmentObject(wrapper), DeclarativeUI::ColorScheme::dark);
    ASSERT_TRUE(remote());
    EXPECT_EQ(remote()->url, server.url("/d.png"));
    const auto effect = host->root().find([](const DeclarativeUI::ViewRef& r) {
        return r.modifier<DeclarativeUI::MatchedGeometryEffectModifier>() != nullptr;
    });
    ASSERT_TRUE(effect);
    const auto* m = effect->modifier<DeclarativeUI::MatchedGeometryEffectModifier>();
    EXPECT_EQ(m->id, "imageAnimation");
    EXPECT_EQ(m->ns, wrapper->nameSpace());
    EXPECT_EQ(m->role, DeclarativeUI::MatchedGeometryRole::source);

    // Without a resource the image view itself is left out, not merely empty.
    show(View(MatchedGeometryImageView::withResource(std::nullopt, ContentMode::fit)).environmentObject(wrapper));
    EXPECT_FALSE(host->root().find<ImageView>());
}

}  // namespace
}  // namespace VurizUI
