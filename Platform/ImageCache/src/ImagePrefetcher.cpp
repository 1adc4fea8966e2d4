/*
 * Loads a batch of images ahead of use through an ImageManager, a few at a time, and reports once
 * which were skipped, failed or completed. Starting sets aside what is already cached; after that,
 * each load that ends makes room for the next until none is left. The lists and counters are
 * shared by the caller's thread and the load callbacks, so mutex_ guards them.
 */
#include "ImageCache/ImagePrefetcher.h"

#include <algorithm>

namespace ImageCache {

namespace {
bool alsoPrefetchesToMemory(const LoadOptions& options) {
    return std::ranges::any_of(options, [](const LoadOption& o) { return o.isAlsoPrefetchToMemory(); });
}
}  // namespace

std::shared_ptr<ImagePrefetcher> ImagePrefetcher::make(const std::vector<Foundation::URL>& urls, LoadOptions options,
                                                       Completion completion, std::shared_ptr<ImageManager> manager) {
    std::vector<ImageResource> resources;
    resources.reserve(urls.size());
    for (const auto& url : urls) resources.emplace_back(url);
    return std::make_shared<ImagePrefetcher>(std::move(resources), std::move(options), std::move(completion),
                                             manager ? std::move(manager) : ImageManager::shared());
}

ImagePrefetcher::ImagePrefetcher(std::vector<ImageResource> resources, LoadOptions options, Completion completion,
                                 std::shared_ptr<ImageManager> manager)
    : resources_(std::move(resources)),
      options_(std::move(options)),
      completion_(std::move(completion)),
      manager_(std::move(manager)) {}

void ImagePrefetcher::start() {
    std::unique_lock lock(mutex_);
    if (started_) return;
    started_ = true;
    // The batch owns itself until it reports, so the caller may drop its pointer after starting.
    keepAlive_ = shared_from_this();
    const auto cache = targetCache(options_) ? targetCache(options_) : manager_->cache();
    const std::string identifier = effectiveProcessor(options_)->identifier();
    // With the memory option only images already in memory count as cached: the manager loads the
    // others from disk (or their source) and keeps them in memory.
    const CacheType enough = alsoPrefetchesToMemory(options_) ? CacheType::memory : CacheType::disk;
    std::vector<ImageResource> pending;
    for (const auto& resource : resources_) {
        const CacheType found = cache->imageCachedType(resource.cacheKey, identifier);
        // An image in memory is skipped either way, one on disk only without the memory option.
        if (found == CacheType::memory || found == enough) {
            skipped_.push_back(resource);
        } else {
            pending.push_back(resource);
        }
    }
    resources_ = std::move(pending);
    startNext(lock);
    // With nothing left to load no callback will come, so the report has to start here.
    finishIfDone(lock);
}

void ImagePrefetcher::stop() {
    std::vector<std::shared_ptr<DownloadTask>> running;
    {
        std::lock_guard lock(mutex_);
        if (!started_ || stopped_) return;
        stopped_ = true;
        // Entries not yet begun fail now, and moving next_ to the end lets finishIfDone pass once
        // the running loads report. With five entries and next_ at 2, three fail here.
        for (std::size_t i = next_; i < resources_.size(); ++i) failed_.push_back(resources_[i]);
        next_ = resources_.size();
        running = tasks_;
    }
    for (const auto& task : running) task->cancel();  // each reports back as failed
    std::unique_lock lock(mutex_);
    finishIfDone(lock);
}

// Expects the lock held and returns with it held, but releases it around each request to the
// manager.
void ImagePrefetcher::startNext(std::unique_lock<std::mutex>& lock) {
    // A limit of zero counts as one, or the batch would never move on.
    while (!stopped_ && running_ < std::max<std::size_t>(1, maximumConcurrentLoads) && next_ < resources_.size()) {
        const ImageResource resource = resources_[next_++];
        // Counted before the lock is released, so that another thread's finishIfDone cannot report
        // while this load is being requested.
        ++running_;
        lock.unlock();
        auto self = shared_from_this();
        auto task = manager_->retrieveImage(
            resource.asSource(), options_,
            [self, resource](const RetrieveResultOrError& result) { self->finished(resource, result.isSuccess()); });
        lock.lock();
        tasks_.push_back(std::move(task));
    }
}

void ImagePrefetcher::finished(const ImageResource& resource, bool succeeded) {
    std::unique_lock lock(mutex_);
    --running_;
    (succeeded ? completed_ : failed_).push_back(resource);
    startNext(lock);
    finishIfDone(lock);
}

void ImagePrefetcher::finishIfDone(std::unique_lock<std::mutex>& lock) {
    if (reported_ || running_ > 0 || next_ < resources_.size()) return;
    // Set before the lock is released, so a second caller finds the batch already reported.
    reported_ = true;
    auto completion = std::move(completion_);
    auto skipped = std::move(skipped_), failed = std::move(failed_), completed = std::move(completed_);
    // Moving the self-reference into the queued block ends the ownership cycle, yet keeps the
    // batch alive until the completion has run.
    auto keepAlive = std::move(keepAlive_);
    tasks_.clear();
    lock.unlock();
    // An empty batch ends inside `start`: report on the callback queue all the same, so the
    // completion always runs after `start` returned and on the same queue.
    manager_->callbackQueue()->async([completion = std::move(completion), skipped = std::move(skipped),
                                      failed = std::move(failed), completed = std::move(completed), keepAlive] {
        if (completion) completion(skipped, failed, completed);
    });
    lock.lock();
}

}  // namespace ImageCache
