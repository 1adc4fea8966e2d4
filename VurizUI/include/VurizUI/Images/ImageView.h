// ImageView: the kit's declarative image view, and the matched-geometry wrapper around it.
//
// It shows the side of a dynamic resource that fits the colour scheme: a ready image at once
// (resizable, with the rendering mode), a URL through the image cache with a placeholder while it
// loads. The URL's processor is chosen from its path extension ("svg": the SVG processor), the
// displayed size (`downsampledTo`, in points, times the display scale) and the content mode (fill:
// covering downsampling; fit: the cache's downsampling). A freshly loaded image fades in over
// `fadeInDuration` unless it was already cached when the view was given it (the decision is made
// again when the URL, processor or duration change); an image already cached shows no placeholder.
// Under snapshot tests ("SNAPSHOT_TESTING") a URL shows grey at opacity 0.3 and nothing loads.
// The content keeps its aspect ratio and fits or fills the offered space. Main-thread only.
//   ImageView(url, {.contentMode = ContentMode::fill, .downsampledTo = CGSize{80, 80}, .fadeInDuration = 0.2})
#pragma once

#include <functional>
#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/View.h"
#include "Foundation/URL.h"
#include "ImageCache/ImageCacheError.h"
#include "ImageCache/ImageProcessor.h"
#include "VurizUI/Images/VIZImageResource.h"

namespace VurizUI {

class ImageView {
public:
    // What is accepted as the resource: a resource, a ready image, a URL or a dynamic resource.
    class Resource {
    public:
        Resource(const VIZImageResource& resource) : value_(DynamicImageResource(resource, resource)) {}  // NOLINT
        Resource(const UIKit::UIImage& image) : Resource(VIZImageResource(image)) {}                      // NOLINT
        Resource(const Foundation::URL& url) : Resource(VIZImageResource(url)) {}                         // NOLINT
        Resource(const DynamicImageResource& resource) : value_(resource) {}                              // NOLINT
        const std::optional<DynamicImageResource>& dynamicImageResource() const { return value_; }

    private:
        std::optional<DynamicImageResource> value_;
    };

    using PlaceholderBuilder = std::function<DeclarativeUI::View()>;
    using FailureHandler = std::function<void(const ImageCache::ImageCacheError&)>;

    struct Parameters {
        DeclarativeUI::ContentMode contentMode = DeclarativeUI::ContentMode::fit;
        DeclarativeUI::TemplateRenderingMode renderingMode = DeclarativeUI::TemplateRenderingMode::original;
        bool isAnimated = false;
        PlaceholderBuilder placeholder;  // null: the kit's small loader in the accent blue
        FailureHandler onFailure;
        std::optional<CoreGraphics::CGSize> downsampledTo;
        bool cancelsOnDisappear = false;
        std::optional<double> fadeInDuration;
    };

    explicit ImageView(std::optional<Resource> resource) : ImageView(std::move(resource), Parameters{}) {}
    ImageView(std::optional<Resource> resource, Parameters parameters);
    // An image view of a ready image (no downsampling, no cancel on disappear, no fade).
    static ImageView withImage(const UIKit::UIImage& image, Parameters parameters);

    const std::optional<DynamicImageResource>& resource() const { return resource_; }
    const Parameters& parameters() const { return parameters_; }

    // Returns the default placeholder: `Loader` small, in light 1C49FF / dark 5E7BFF, accessible.
    static DeclarativeUI::View defaultPlaceholder();
    // Returns the processor for a non-animated URL: SVG for the extension "svg"; else the default
    // processor without a positive `downsampledTo`; else covering (fill) or the cache's downsampling
    // (fit) to the size rounded to whole points and multiplied by `displayScale`.
    static ImageCache::ImageProcessorRef processor(const Foundation::URL& url,
                                                   std::optional<CoreGraphics::CGSize> downsampledTo,
                                                   double displayScale, DeclarativeUI::ContentMode contentMode);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

private:
    std::optional<DynamicImageResource> resource_;
    Parameters parameters_;
};

// Fades a freshly loaded image in: transparent until it appears, then opaque in an ease-in-out
// animation of `duration` seconds; once visible it stays so.
struct LoadedImageFadeIn {
    double duration = 0;
    DeclarativeUI::View body(DeclarativeUI::View content, DeclarativeUI::Context& context) const;
};

// An image view for transitions between screens: shows `dynamicResource` (preferred) or `resource`
// with a matched-geometry effect "imageAnimation" in the namespace of the environment's
// `NamespaceWrapper`, which must be present.
struct MatchedGeometryImageView {
    static constexpr std::string_view matchedGeometryEffectID = "imageAnimation";

    std::optional<VIZImageResource> resource;
    std::optional<DynamicImageResource> dynamicResource;
    DeclarativeUI::ContentMode contentMode = DeclarativeUI::ContentMode::fit;

    static MatchedGeometryImageView withResource(std::optional<VIZImageResource> resource,
                                                 DeclarativeUI::ContentMode contentMode);
    static MatchedGeometryImageView withDynamicResource(std::optional<DynamicImageResource> resource,
                                                        DeclarativeUI::ContentMode contentMode);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
