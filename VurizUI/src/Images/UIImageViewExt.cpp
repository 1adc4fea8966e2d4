/*
 * Sets the image of a UIKit image view from a resource or a URL. The overloads narrow step by
 * step: a dynamic resource is resolved by traits, a plain resource yields its image or URL, and
 * setImageURL handles local files, snapshot tests and remote loads. Results that are known at once
 * go through showNow, which first drops any running load. Completions run on each path, including
 * failed loads.
 */
#include "VurizUI/Images/UIImageViewExt.h"

#include "Foundation/FileManager.h"
#include "ImageCache/ImageViewLoading.h"
#include "VurizUI/Images/ImageProcessors.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

namespace VurizUI::UIImageViewExt {
namespace {

constexpr double kFadeSeconds = 0.2;

// Cancels the view's running load and forgets it, so a late result is never applied.
void resetImageLoading(const std::shared_ptr<UIKit::UIImageView>& view) {
    ImageCache::cancelDownloadTask(*view);
    (void)ImageCache::setImage(view, std::nullopt, std::nullopt, {}, nullptr);
}

// The reset has to come before the new image: it cancels the old load and sets an empty source,
// which would otherwise undo the image just set. The completion runs before this function returns.
void showNow(const std::shared_ptr<UIKit::UIImageView>& view, std::optional<UIKit::UIImage> image,
             const Completion& completion) {
    resetImageLoading(view);
    view->setImage(std::move(image));
    if (completion) completion();
}

// A file URL whose file exists. Only file URLs are read from disk: the path of a remote URL names
// a file on the server, never one of ours.
bool isExistingLocalFile(const Foundation::URL& url) {
    return url.isFileURL() && Foundation::FileManager::defaultManager().fileExists(url.path());
}

}  // namespace

void setImage(const std::shared_ptr<UIKit::UIImageView>& view, const std::optional<DynamicImageResource>& resource,
              const UIKit::UITraitCollection* traitCollection, ImageColorMode mode, Completion completion) {
    if (!resource) {
        showNow(view, std::nullopt, completion);
        return;
    }
    // Without traits from the caller, the view's own decide between light and dark.
    const UIKit::UITraitCollection& traits = traitCollection ? *traitCollection : view->traitCollection();
    setImage(view, std::optional<VIZImageResource>(resource->resolved(traits)), mode, std::move(completion));
}

void setImage(const std::shared_ptr<UIKit::UIImageView>& view, const std::optional<VIZImageResource>& resource,
              ImageColorMode mode, Completion completion) {
    // A ready image wins over a URL, and a resource with neither clears the view. The colour mode
    // is not applied on this path, as it works through load options.
    if (!resource || resource->image() || !resource->url()) {
        showNow(view, resource ? resource->image() : std::nullopt, completion);
        return;
    }
    std::optional<ImageCache::LoadOptions> options;
    if (mode == ImageColorMode::grayscale) {
        options = ImageCache::LoadOptions{
            ImageCache::LoadOption::processor(ImageCache::ColorControlsProcessor::make(0, 1, 0, 0))};
    }
    setImageURL(view, resource->url(), {.options = std::move(options)}, std::move(completion));
}

void setImageURL(const std::shared_ptr<UIKit::UIImageView>& view, const std::optional<Foundation::URL>& url,
                 const URLImageOptions& options, Completion completion) {
    if (!url) {
        showNow(view, options.placeholder, completion);
        return;
    }
    // Tested before the snapshot check, so local files show their real content in snapshot tests
    // too. A file URL whose file does not exist falls through to the later steps.
    if (isExistingLocalFile(*url)) {
        showNow(view, localFileImage(url), completion);
        return;
    }
    if (isSnapshotTesting()) {
        showNow(view, makeSnapshotPlaceholderImage(), completion);
        return;
    }
    ImageCache::setIndicatorType(
        *view, options.showsActivityIndicator ? ImageCache::IndicatorType::activity : ImageCache::IndicatorType::none);
    // The absolute URL string is the cache key, the same form that ImageView uses for its cache
    // lookups.
    const ImageCache::ImageResource resource(*url, url->absoluteString());
    ImageCache::LoadOptions loadOptions = options.options.value_or(ImageCache::LoadOptions{});
    if (options.fadesIn) loadOptions.push_back(ImageCache::LoadOption::fade(kFadeSeconds));
    // The chain from svgProcessor already carries the caller's last processor, such as the
    // grayscale one, behind the SVG step. Other URLs get null here and keep the caller's options
    // as they are.
    if (auto svg = svgProcessor(*url, options.options))
        loadOptions.push_back(ImageCache::LoadOption::processor(std::move(svg)));
    (void)ImageCache::setImage(view, resource.asSource(), options.placeholder, loadOptions,
                               [completion = std::move(completion)](const ImageCache::RetrieveResultOrError&) {
                                   // The result is ignored, so the caller learns that loading
                                   // ended but not whether it succeeded.
                                   if (completion) completion();
                               });
}

// Gives nothing for a missing URL or one that is not a file URL, so a remote path is not looked up
// on disk.
std::optional<UIKit::UIImage> localFileImage(const std::optional<Foundation::URL>& url) {
    if (!url || !url->isFileURL()) return std::nullopt;
    return UIKit::UIImage::contentsOfFile(url->path());
}

}  // namespace VurizUI::UIImageViewExt
