// Showing image resources in UIKit image views.
//
// Three entry points: a light/dark pair (the side that fits the trait collection, the view's own by
// default), a single resource (its ready image at once, else its URL, optionally in grayscale) and a
// URL with loading options. A file URL naming an existing file is read at once; under snapshot tests
// ("SNAPSHOT_TESTING") other URLs show the fixed snapshot placeholder; the rest load through the image
// cache with a 0.2-second fade, SVG documents through the SVG processor. A later call on the same
// view supersedes an earlier one. Every completion runs exactly once, on the main queue: before the
// call returns on the immediate roads, after it on the cache's road; it does not say whether an
// image was shown. Main-thread only.
//   UIImageViewExt::setImage(view, resource, ImageColorMode::original, nullptr);
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/URL.h"
#include "ImageCache/LoadOptions.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UITraitCollection.h"
#include "VurizUI/Images/VIZImageResource.h"

namespace VurizUI::UIImageViewExt {

// Whether a loaded image is shown in its colours or in grey.
enum class ImageColorMode {
    original,   // as loaded
    grayscale,  // saturation 0 (ready images stay in colour)
};

// How the URL entry point loads.
struct URLImageOptions {
    bool showsActivityIndicator = false;
    std::optional<UIKit::UIImage> placeholder;
    bool fadesIn = true;
    std::optional<ImageCache::LoadOptions> options;
};

using Completion = std::function<void()>;

// Shows the side of `resource` for `traitCollection` (null: the view's own traits).
void setImage(const std::shared_ptr<UIKit::UIImageView>& view, const std::optional<DynamicImageResource>& resource,
              const UIKit::UITraitCollection* traitCollection, ImageColorMode mode, Completion completion);
// Shows `resource`: its image at once, else its URL.
void setImage(const std::shared_ptr<UIKit::UIImageView>& view, const std::optional<VIZImageResource>& resource,
              ImageColorMode mode, Completion completion);
// Shows the image at `url`.
void setImageURL(const std::shared_ptr<UIKit::UIImageView>& view, const std::optional<Foundation::URL>& url,
                 const URLImageOptions& options, Completion completion);

// Returns the image read from the file at the URL's path; none for an absent URL, a URL that is not
// a file URL, or a file that is not a readable image.
std::optional<UIKit::UIImage> localFileImage(const std::optional<Foundation::URL>& url);

}  // namespace VurizUI::UIImageViewExt
