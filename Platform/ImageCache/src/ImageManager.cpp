#include "ImageCache/ImageManager.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "Dispatch/ConcurrentQueue.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/FileManager.h"
#include "ImageCache/ImageIO.h"

namespace ImageCache {
namespace {

std::mutex sharedMutex;
std::shared_ptr<ImageManager>& sharedSlot() {
    static std::shared_ptr<ImageManager> slot;
    return slot;
}

using BytesOrError = Foundation::Result<std::vector<std::uint8_t>, ImageCacheError>;

// Reads a local image file within the size bound (a larger file is told on standard error).
BytesOrError readLocalFile(const Foundation::URL& url) {
    const auto text =
        Foundation::FileManager::defaultManager().contents(url.path(), ImageManager::maximumLocalFileBytes);
    if (!text) {
        return BytesOrError::failure(
            ImageCacheError::fileUnreadable("the file cannot be read, is not a regular file, or holds more than " +
                                            std::to_string(ImageManager::maximumLocalFileBytes) + " bytes"));
    }
    return BytesOrError::success(std::vector<std::uint8_t>(text->begin(), text->end()));
}

}  // namespace

DownloadTask::DownloadTask(RetrieveCompletion completion, std::shared_ptr<Dispatch::Queue> callbackQueue)
    : completion_(std::move(completion)), callbackQueue_(std::move(callbackQueue)) {}

void DownloadTask::cancel() {
    source_.cancel();
    finish(RetrieveResultOrError::failure(ImageCacheError::cancelled()));
}

bool DownloadTask::finish(RetrieveResultOrError result) {
    if (finished_.exchange(true)) return false;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) {
        callbackQueue_->async([completion = std::move(completion), result = std::move(result)] { completion(result); });
    }
    return true;
}

ImageManager::ImageManager(Dependencies d)
    : cache_(d.cache ? std::move(d.cache) : std::make_shared<ImageCache>("default")),
      downloader_(d.downloader ? std::move(d.downloader) : std::make_shared<ImageDownloader>()),
      workQueue_(d.workQueue ? std::move(d.workQueue) : Dispatch::ConcurrentQueue::create("image cache", 4)),
      callbackQueue_(d.callbackQueue ? std::move(d.callbackQueue) : Dispatch::mainQueue()) {}

std::shared_ptr<ImageManager> ImageManager::make(Dependencies dependencies) {
    return std::make_shared<ImageManager>(std::move(dependencies));
}

std::shared_ptr<ImageManager> ImageManager::shared() {
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot) slot = make();
    return slot;
}

void ImageManager::setSharedForTesting(std::shared_ptr<ImageManager> manager) {
    std::lock_guard lock(sharedMutex);
    sharedSlot() = std::move(manager);
}

std::shared_ptr<DownloadTask> ImageManager::retrieveImage(const Source& source, const LoadOptions& options,
                                                          RetrieveCompletion completion) {
    auto task = std::make_shared<DownloadTask>(std::move(completion), callbackQueue_);
    const auto cache = targetCache(options) ? targetCache(options) : cache_;
    const auto processor = effectiveProcessor(options);
    if (auto image = cache->retrieveImageInMemoryCache(source.cacheKey(), processor->identifier())) {
        task->finish(RetrieveResultOrError::success(
            {*image, CacheType::memory, source,
             cache->originalDataInMemoryCache(source.cacheKey(), processor->identifier())}));
        return task;
    }
    workQueue_->async([self = shared_from_this(), source, options, task] {
        // Nothing may leave the work item: a picture too large for the memory left (a failed
        // allocation of a decoder or of the bytes) is a failed load, never the end of the process.
        try {
            self->load(source, options, task);
        } catch (const std::bad_alloc&) {
            task->finish(RetrieveResultOrError::failure(
                ImageCacheError::processingFailed("the image needs more memory than is available")));
        } catch (const std::exception& error) {
            task->finish(RetrieveResultOrError::failure(
                ImageCacheError::processingFailed(std::string("the image could not be loaded: ") + error.what())));
        }
    });
    return task;
}

void ImageManager::load(const Source& source, const LoadOptions& options, const std::shared_ptr<DownloadTask>& task) {
    if (task->isCancelled()) return;
    const auto cache = targetCache(options) ? targetCache(options) : cache_;
    const auto processor = effectiveProcessor(options);
    const std::string& key = source.cacheKey();
    const std::string identifier = processor->identifier();
    const bool keepsOriginal = identifier.empty();
    // The processor is handed the load's cancellation: a decode waiting for room among the process's
    // decodes gives up when the load is cancelled, and one at work stops where it can. Its "no image"
    // then says nothing of the picture.
    auto decodesAtWork = std::make_shared<std::atomic<int>>(0);
    LoadOptions processing = options;
    processing.push_back(LoadOption::cancellation(task->token(), decodesAtWork));

    if (auto stored = cache->retrieveDataInDiskCache(key, identifier)) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*stored));
        if (auto image = DefaultImageProcessor::shared()->process(ImageProcessItem::data(bytes), processing)) {
            cache->storeInMemory(*image, key, identifier, keepsOriginal ? bytes : nullptr);
            task->finish(
                RetrieveResultOrError::success({*image, CacheType::disk, source, keepsOriginal ? bytes : nullptr}));
            return;
        }
        if (task->isCancelled()) return;
        cache->removeImage(key, identifier);  // unreadable entry: load it again
    }

    // A picture that failed a short while ago (it does not decode, or is too large) fails again at
    // once rather than costing its download and decode on every request.
    if (cache->hasRecentFailure(key, identifier)) {
        task->finish(RetrieveResultOrError::failure(
            ImageCacheError::processingFailed("the image failed to load a short while ago; it is tried again later")));
        return;
    }
    BytesOrError loaded = source.kind() == Source::Kind::localFile ? readLocalFile(source.url())
                                                                   : downloader_->download(source.url(), task->token());
    if (task->isCancelled()) return;
    if (const auto* error = loaded.asFailure()) {
        if (error->kind() == ImageCacheError::Kind::responseTooLarge) cache->storeFailure(key, identifier);
        task->finish(RetrieveResultOrError::failure(*error));
        return;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(*loaded.asSuccess());
    // Bytes whose decode ran until a caller's deadline a short while ago fail at once: the next
    // request would otherwise pay the whole deadline again.
    const std::string digest = ImageCache::bytesDigest(*bytes);
    if (cache->hasRecentCutLoad(key, identifier, digest)) {
        task->finish(RetrieveResultOrError::failure(ImageCacheError::processingFailed(
            "the image took its loader's whole time a short while ago; it is tried again later")));
        return;
    }
    // A load cancelled while its processor decodes (not while a decode waits for room among others)
    // is remembered at once, on the cancelling thread: its caller may end soon after.
    Dispatch::CancellationRegistration cut = task->token().onCancel([cache, key, identifier, digest, decodesAtWork] {
        if (decodesAtWork->load() > 0) cache->storeCutLoad(key, identifier, digest);
    });
    auto image = processor->process(ImageProcessItem::data(bytes), processing);
    cut.reset();
    if (!image) {
        if (task->isCancelled()) return;
        cache->storeFailure(key, identifier);
        task->finish(RetrieveResultOrError::failure(
            ImageCacheError::processingFailed("the processor \"" + identifier + "\" gave no image")));
        return;
    }
    cache->storeInMemory(*image, key, identifier, keepsOriginal ? bytes : nullptr);
    if (keepsOriginal) {
        (void)cache->storeToDisk(*bytes, key, identifier);
    } else if (auto png = ImageIO::pngData(*image)) {
        (void)cache->storeToDisk(*png, key, identifier);
    }
    task->finish(RetrieveResultOrError::success({*image, CacheType::none, source, bytes}));
}

}  // namespace ImageCache
