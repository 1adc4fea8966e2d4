// ImageManager: loads an image for a source through the caches, the downloader and a processor.
//
// `retrieveImage` looks in memory first, then on disk, then reads the local file or downloads, runs
// the load's processor on a worker queue, stores the result (memory, and disk: the original bytes for
// the default processor, PNG otherwise) and calls the completion once, on the callback queue (the
// main queue unless injected). The returned task cancels the load: its completion then reports
// `cancelled` at once and a late result is dropped. A local file larger than `maximumLocalFileBytes`
// is not read: it loads as `fileUnreadable`. A load whose bytes gave no image, or whose download was
// too large, is remembered by the cache (`ImageCache::storeFailure`): until its time is up the source
// fails at once (`processingFailed`), without being loaded again. A load cancelled while its
// processor's decode is at work (not while it waits for room among the process's decodes) is
// remembered in the same way, at the cancellation, for the bytes it had (`ImageCache::storeCutLoad`):
// until its time is up those bytes fail at once, rather than taking their caller's whole deadline
// again, while other bytes from the source are tried. `shared()` is the process-wide
// manager with the cache "default"; tests install their own with `setSharedForTesting`. Thread-safe.
//   manager->retrieveImage(ImageResource(url).asSource(), {}, [](const RetrieveResultOrError& r) { ... });
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Queue.h"
#include "Foundation/Result.h"
#include "ImageCache/ImageCache.h"
#include "ImageCache/ImageCacheError.h"
#include "ImageCache/ImageDownloader.h"
#include "ImageCache/LoadOptions.h"

namespace ImageCache {

// A finished load.
struct RetrieveResult {
    UIKit::UIImage image;
    CacheType cacheType = CacheType::none;  // where it was found (none: loaded from its source)
    Source source;
    ImageData originalData;  // the bytes as loaded, when known
};

using RetrieveResultOrError = Foundation::Result<RetrieveResult, ImageCacheError>;
using RetrieveCompletion = std::function<void(const RetrieveResultOrError&)>;

// A running load. Cancelling ends it: the completion reports `cancelled` (unless it already ran).
class DownloadTask {
public:
    DownloadTask(RetrieveCompletion completion, std::shared_ptr<Dispatch::Queue> callbackQueue);
    void cancel();
    bool isCancelled() const { return source_.isCancelled(); }
    // Returns whether the completion has been handed to the callback queue.
    bool isFinished() const { return finished_.load(); }
    Dispatch::CancellationToken token() const { return source_.token(); }
    // Hands `result` to the completion on the callback queue, the first time only; returns whether
    // this call did it.
    bool finish(RetrieveResultOrError result);

private:
    Dispatch::CancellationSource source_;
    std::atomic<bool> finished_{false};
    RetrieveCompletion completion_;
    std::shared_ptr<Dispatch::Queue> callbackQueue_;
};

class ImageManager : public std::enable_shared_from_this<ImageManager> {
public:
    // The most bytes read from a local image file (a widget extension has about 30 MB in all).
    static constexpr std::size_t maximumLocalFileBytes = 8 * 1024 * 1024;

    struct Dependencies {
        std::shared_ptr<ImageCache> cache;               // null: a cache named "default"
        std::shared_ptr<ImageDownloader> downloader;     // null: default options
        std::shared_ptr<Dispatch::Queue> workQueue;      // null: a pool of four threads
        std::shared_ptr<Dispatch::Queue> callbackQueue;  // null: the main queue
    };

    static std::shared_ptr<ImageManager> make(Dependencies dependencies = {});
    // Returns the process-wide manager.
    static std::shared_ptr<ImageManager> shared();
    // Replaces the process-wide manager (null: a fresh default one at the next `shared()`). Tests only.
    static void setSharedForTesting(std::shared_ptr<ImageManager> manager);

    const std::shared_ptr<ImageCache>& cache() const { return cache_; }
    const std::shared_ptr<ImageDownloader>& downloader() const { return downloader_; }
    const std::shared_ptr<Dispatch::Queue>& callbackQueue() const { return callbackQueue_; }

    // Loads the image of `source` with `options`; see the file comment.
    std::shared_ptr<DownloadTask> retrieveImage(const Source& source, const LoadOptions& options,
                                                RetrieveCompletion completion);

    explicit ImageManager(Dependencies dependencies);

private:
    void load(const Source& source, const LoadOptions& options, const std::shared_ptr<DownloadTask>& task);

    std::shared_ptr<ImageCache> cache_;
    std::shared_ptr<ImageDownloader> downloader_;
    std::shared_ptr<Dispatch::Queue> workQueue_;
    std::shared_ptr<Dispatch::Queue> callbackQueue_;
};

}  // namespace ImageCache
