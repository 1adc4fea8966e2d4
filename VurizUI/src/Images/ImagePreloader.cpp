/*
 * Loads images ahead of use and fetches single images, both through an image manager. Preloading
 * reduces the URLs to a distinct list, hands it to a prefetcher that writes to the shared
 * manager's cache, then logs the counts and tells the caller. The retriever wraps one manager and
 * turns its outcome into a plain image or error.
 */
#include "VurizUI/Images/ImagePreloader.h"

#include <unordered_set>

#include "ImageCache/ImagePrefetcher.h"
#include "VurizLogging/Logger.hpp"

namespace VurizUI {

std::string ImagePreloader::summaryLine(std::size_t completed, std::size_t skipped, std::size_t failed) {
    return "Preloaded " + std::to_string(completed) + " images; skipped: " + std::to_string(skipped) +
           ", failed: " + std::to_string(failed);
}

void ImagePreloader::preloadImages(const std::vector<std::optional<Foundation::URL>>& urls,
                                   std::function<void()> completion) {
    // Missing URLs are dropped and repeats merged, so A, none, A, B becomes two entries. The set
    // does not keep the caller's order.
    std::unordered_set<Foundation::URL> distinct;
    for (const auto& url : urls) {
        if (url) distinct.insert(*url);
    }
    const std::vector<Foundation::URL> list(distinct.begin(), distinct.end());
    const auto manager = ImageCache::ImageManager::shared();
    auto prefetcher = ImageCache::ImagePrefetcher::make(
        list, {ImageCache::LoadOption::targetCache(manager->cache())},
        [completion = std::move(completion)](const auto& skipped, const auto& failed, const auto& completed) {
            VurizLogging::Logger::debug(
                summaryLine(completed.size(), skipped.size(), failed.size()), VurizLogging::Logger::Category::general,
                VurizLogging::LogLocation{"VurizUI/ImagePreloader", __LINE__, "preloadImages(at:completion:)"});
            // The completion runs after the summary is logged, and whether or not some images
            // failed.
            if (completion) completion();
        },
        manager);
    prefetcher->start();
}

// A null manager is replaced by the shared one, so the retriever has a manager to call either way.
ImageManagerRetriever::ImageManagerRetriever(std::shared_ptr<ImageCache::ImageManager> manager)
    : manager_(manager ? std::move(manager) : ImageCache::ImageManager::shared()) {}

void ImageManagerRetriever::retrieveImage(const Foundation::URL& url, Completion completion) {
    using R = Foundation::Result<UIKit::UIImage, ImageCache::ImageCacheError>;
    (void)manager_->retrieveImage(
        ImageCache::ImageResource(url).asSource(), {},
        [completion = std::move(completion)](const ImageCache::RetrieveResultOrError& result) {
            // An empty completion is accepted, and the retrieval still runs.
            if (!completion) return;
            if (const auto* value = result.asSuccess()) {
                completion(R::success(value->image));
            } else {
                completion(R::failure(*result.asFailure()));
            }
        });
}

}  // namespace VurizUI
