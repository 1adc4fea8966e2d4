/*
 * Shows an image resource as a view, drawing a ready image directly and loading a URL through the
 * image manager. body resolves the variant for the colour scheme, picks a processor for the URL
 * and passes both to configured, which adds the placeholder, fade and failure hooks. The fade
 * choice is kept in a state object that outlives single body calls. The matched geometry view
 * wraps the same image view in an effect whose namespace comes from the environment.
 */
#include "VurizUI/Images/ImageView.h"

#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/Views.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/RemoteImage.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Images/ImageProcessors.h"
#include "VurizUI/Loading/Loader.h"
#include "VurizUI/Modifiers/NamespaceWrapper.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

namespace VurizUI {
namespace {

using DeclarativeUI::View;

// The fade decision of one image view, remade when what it shows changes. The host evaluates every
// body again when the view's own load ends; by then the image is cached, and deciding again would
// drop the fade of the very image that just loaded.
struct FadeDecision final : DeclarativeUI::ObservableObject {
    // The URL, processor identifier and fade duration that the current decision was made for. A
    // difference in any of them triggers a new decision.
    std::string inputs;
    bool fades = false;
};

// The remote-image branch: hooks that ask the cache whether the image is already there.
ImageCache::RemoteImage configured(ImageCache::RemoteImage view,
                                   const std::shared_ptr<ImageCache::ImageManager>& manager, const Foundation::URL& url,
                                   const std::string& identifier, const ImageView::Parameters& p,
                                   FadeDecision& decision) {
    // The cache lookups below use the URL's absolute string together with the processor's
    // identifier, so the identifier must be that of the processor set on the view. Otherwise a
    // cached image would count as missing and would show a placeholder and fade.
    const std::string key = url.absoluteString();
    const auto cache = manager->cache();
    const std::string inputs =
        key + "\n" + identifier + "\n" + (p.fadeInDuration ? std::to_string(*p.fadeInDuration) : std::string("-"));
    if (decision.inputs != inputs) {
        decision.inputs = inputs;
        // Fades only when a duration is set and the image is not yet cached. On the first pass an
        // uncached image gives true, and the pass after its load finds the same inputs and keeps
        // that answer.
        decision.fades = p.fadeInDuration && !cache->isCached(key, identifier);
    }
    if (decision.fades) {
        // The duration can be read without a check because fades is true only when it was set, and
        // a changed duration alters the inputs.
        view = view.contentConfigure([duration = *p.fadeInDuration](View content, bool isLoadedImage) {
            return DeclarativeUI::ZStack({isLoadedImage ? content.modifier(LoadedImageFadeIn{duration}) : content});
        });
    }
    const ImageView::PlaceholderBuilder placeholder = p.placeholder ? p.placeholder : ImageView::defaultPlaceholder;
    return view.cancelOnDisappear(p.cancelsOnDisappear)
        .placeholder([cache, key, identifier, placeholder](const ImageCache::LoadProgress&) {
            // Checked when the placeholder is built, not when the view is configured. An image
            // that is cached by then gets a clear colour, so no loader flashes before it appears.
            return cache->isCached(key, identifier) ? View(DeclarativeUI::Color::clear()) : placeholder();
        })
        .onFailure([onFailure = p.onFailure](const ImageCache::ImageCacheError& error) {
            if (onFailure) onFailure(error);
        });
}

}  // namespace

ImageView::ImageView(std::optional<Resource> resource, Parameters parameters)
    : resource_(resource ? resource->dynamicImageResource() : std::nullopt), parameters_(std::move(parameters)) {}

// A ready image needs no download, so the settings for downsampling, cancelling and fading are
// cleared whatever the caller passed.
ImageView ImageView::withImage(const UIKit::UIImage& image, Parameters parameters) {
    parameters.downsampledTo = std::nullopt;
    parameters.cancelsOnDisappear = false;
    parameters.fadeInDuration = std::nullopt;
    return ImageView(Resource(image), std::move(parameters));
}

View ImageView::defaultPlaceholder() {
    return Loader{.size = Loader::Size::small,
                  .color = VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF().color(),
                  .isAccessibilityElement = true};
}

// SVG comes first, so a vector image ignores the requested size. Without a size, or with a side
// that is zero, negative or NaN, the default processor is used.
ImageCache::ImageProcessorRef ImageView::processor(const Foundation::URL& url,
                                                   std::optional<CoreGraphics::CGSize> downsampledTo,
                                                   double displayScale, DeclarativeUI::ContentMode contentMode) {
    if (url.pathExtension() == "svg") return std::make_shared<SVGImageProcessor>();
    if (!downsampledTo || !(downsampledTo->width > 0) || !(downsampledTo->height > 0)) {
        return ImageCache::DefaultImageProcessor::shared();
    }
    // Points are rounded before scaling, so small layout differences lead to the same target and
    // the same cache entry. At scale 3, widths of 100.2 and 100.4 both give 300 pixels.
    const CoreGraphics::CGSize target{std::round(downsampledTo->width) * displayScale,
                                      std::round(downsampledTo->height) * displayScale};
    // Filling needs both sides to reach the target, which the covering processor ensures for
    // sources that are large enough.
    if (contentMode == DeclarativeUI::ContentMode::fill) return std::make_shared<CoveringDownsamplingProcessor>(target);
    return ImageCache::DownsamplingImageProcessor::make(target);
}

View ImageView::body(DeclarativeUI::Context& context) const {
    const auto& environment = context.environment();
    const Parameters& p = parameters_;
    // The state object survives repeated body calls. A local decision would be made again after
    // the load, and the fade would be lost.
    const auto decision = context.stateObject<FadeDecision>([] { return std::make_shared<FadeDecision>(); });
    View content = DeclarativeUI::EmptyView();
    if (resource_) {
        const VIZImageResource& variant = resource_->resolved(environment.colorScheme);
        if (variant.image()) {
            content = DeclarativeUI::Image::uiImage(*variant.image()).renderingMode(p.renderingMode).resizable();
        } else if (const auto& url = variant.url()) {
            auto manager = environment.get<ImageCache::ImageManagerKey>();
            if (!manager) manager = ImageCache::ImageManager::shared();
            // Snapshot tests get a flat grey area instead of a load, so their result does not
            // depend on the network or the cache. Ready images were handled above and are still
            // drawn.
            if (isSnapshotTesting()) {
                content = View(DeclarativeUI::Color::gray()).opacity(0.3);
            } else if (p.isAnimated) {
                // Animated images go without a chosen processor, hence the empty identifier.
                // Downsampling and the rendering mode are not applied to them.
                content =
                    configured(ImageCache::RemoteImage::animated(*url), manager, *url, std::string(), p, *decision);
            } else {
                // Chosen once, so that the view's processor and the identifier used for cache
                // lookups agree.
                const auto chosen = processor(*url, p.downsampledTo, environment.displayScale, p.contentMode);
                content = configured(ImageCache::RemoteImage(*url).processor(chosen), manager, *url,
                                     chosen->identifier(), p, *decision)
                              .renderingMode(p.renderingMode)
                              .resizable();
            }
        }
    }
    // No explicit ratio is given, so the content's own proportions are used. With no resource this
    // applies to an empty view.
    return content.aspectRatio(std::nullopt, p.contentMode);
}

// Starts fully transparent and animates to opaque when the content appears. The state handle is
// captured by value because the appear handler runs after body has returned.
View LoadedImageFadeIn::body(View content, DeclarativeUI::Context& context) const {
    auto isVisible = context.state(false);
    return content.opacity(isVisible.get() ? 1.0 : 0.0).onAppear([isVisible, duration = duration] {
        DeclarativeUI::withAnimation(DeclarativeUI::Animation::easeInOut(duration), [&] { isVisible.set(true); });
    });
}

MatchedGeometryImageView MatchedGeometryImageView::withResource(std::optional<VIZImageResource> resource,
                                                                DeclarativeUI::ContentMode contentMode) {
    return MatchedGeometryImageView{.resource = std::move(resource), .contentMode = contentMode};
}

MatchedGeometryImageView MatchedGeometryImageView::withDynamicResource(std::optional<DynamicImageResource> resource,
                                                                       DeclarativeUI::ContentMode contentMode) {
    return MatchedGeometryImageView{.dynamicResource = std::move(resource), .contentMode = contentMode};
}

// A dynamic resource takes precedence over a plain one and is resolved for the current colour
// scheme. With neither set the view is empty.
View MatchedGeometryImageView::body(DeclarativeUI::Context& context) const {
    const auto wrapper = context.environmentObject<NamespaceWrapper>();
    std::optional<VIZImageResource> picked;
    if (dynamicResource) {
        picked = dynamicResource->resolved(context.environment().colorScheme);
    } else {
        picked = resource;
    }
    if (!picked) return DeclarativeUI::EmptyView();
    // The namespace comes from a NamespaceWrapper in the environment, so an ancestor has to
    // provide one. This view is the source whose frame the others with the same identifier follow.
    return DeclarativeUI::matchedGeometryEffect(
        ImageView(*picked, {.contentMode = contentMode}), std::string(matchedGeometryEffectID), wrapper->nameSpace(),
        DeclarativeUI::MatchedGeometryProperties::frame, DeclarativeUI::UnitPoint::center(),
        DeclarativeUI::MatchedGeometryRole::source);
}

}  // namespace VurizUI
