// ImagePreloader: warms the image cache with a batch of images before a screen shows them, so the
// image views later find them without a download. `ImageManagerProtocol` fetches one image; the
// image cache's manager answers it through `ImageManagerRetriever`.
//
// `preloadImages` drops absent URLs and duplicates, prefetches the rest into the shared cache with
// the default processor (the key the image views use), and when the prefetch ends logs one debug
// line "Preloaded <completed> images; skipped: <skipped>, failed: <failed>" and calls the completion
// exactly once (on the main queue). It may be called from any thread and returns at once.
//   ImagePreloader::preloadImages({url1, std::nullopt, url2}, [] { /* warmed */ });
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Result.h"
#include "Foundation/URL.h"
#include "ImageCache/ImageCacheError.h"
#include "ImageCache/ImageManager.h"
#include "UIKit/UIImage.h"

namespace VurizUI {

class ImagePreloader {
public:
    ImagePreloader() = delete;
    static void preloadImages(const std::vector<std::optional<Foundation::URL>>& urls,
                              std::function<void()> completion);
    // Returns the summary line for the counts.
    static std::string summaryLine(std::size_t completed, std::size_t skipped, std::size_t failed);
};

// Fetches one image; the completion gets the image or the cache's error.
class ImageManagerProtocol {
public:
    using Completion = std::function<void(const Foundation::Result<UIKit::UIImage, ImageCache::ImageCacheError>&)>;
    virtual ~ImageManagerProtocol() = default;
    virtual void retrieveImage(const Foundation::URL& url, Completion completion) = 0;
};

// The image cache's manager as an `ImageManagerProtocol`: memory, disk, then network, with no
// options; the completion runs on the manager's callback queue.
class ImageManagerRetriever final : public ImageManagerProtocol {
public:
    explicit ImageManagerRetriever(std::shared_ptr<ImageCache::ImageManager> manager = nullptr);
    void retrieveImage(const Foundation::URL& url, Completion completion) override;

private:
    std::shared_ptr<ImageCache::ImageManager> manager_;
};

}  // namespace VurizUI
