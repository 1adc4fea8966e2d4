// ImagePrefetcher: warms the cache with a batch of images ahead of their display.
//
// Made from URLs (each a resource whose cache key is the URL's absolute string) and load options.
// `start` begins the work and returns; the prefetcher keeps itself alive until it ends. Each resource
// already cached for the load's processor (memory or disk; memory only with the option
// `alsoPrefetchToMemory`, which loads disk entries into memory) is skipped; the others are loaded (at most
// `maximumConcurrentLoads` at once) and stored. The completion runs exactly once, on the manager's
// callback queue, with the skipped, failed and completed resources in that order, also for an empty
// list. `stop` ends early: loads still running are cancelled and counted as failed. Callers with a
// deadline stop it from a delayed work item:
//   auto prefetcher = ImagePrefetcher::make(urls, {}, done);
//   prefetcher->start();
//   Dispatch::mainQueue()->asyncAfter(std::chrono::seconds(5), [prefetcher] { prefetcher->stop(); });
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Foundation/URL.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/LoadOptions.h"

namespace ImageCache {

class ImagePrefetcher : public std::enable_shared_from_this<ImagePrefetcher> {
public:
    using Completion =
        std::function<void(const std::vector<ImageResource>& skipped, const std::vector<ImageResource>& failed,
                           const std::vector<ImageResource>& completed)>;

    static std::shared_ptr<ImagePrefetcher> make(const std::vector<Foundation::URL>& urls, LoadOptions options,
                                                 Completion completion,
                                                 std::shared_ptr<ImageManager> manager = nullptr);

    std::size_t maximumConcurrentLoads = 5;

    // Begins the prefetch (once; later calls do nothing).
    void start();
    // Cancels what is still running; the completion reports it as failed.
    void stop();

    ImagePrefetcher(std::vector<ImageResource> resources, LoadOptions options, Completion completion,
                    std::shared_ptr<ImageManager> manager);

private:
    void startNext(std::unique_lock<std::mutex>& lock);
    void finished(const ImageResource& resource, bool succeeded);
    void finishIfDone(std::unique_lock<std::mutex>& lock);

    std::vector<ImageResource> resources_;
    LoadOptions options_;
    Completion completion_;
    std::shared_ptr<ImageManager> manager_;

    std::mutex mutex_;
    bool started_ = false;
    bool stopped_ = false;
    bool reported_ = false;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    std::vector<std::shared_ptr<DownloadTask>> tasks_;
    std::vector<ImageResource> skipped_, failed_, completed_;
    std::shared_ptr<ImagePrefetcher> keepAlive_;
};

}  // namespace ImageCache
