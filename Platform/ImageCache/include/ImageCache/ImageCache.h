// ImageCache: the memory and disk stores of processed images.
//
// An entry is keyed by the resource's cache key (for remote images the absolute URL text) together
// with the processor identifier. The memory store answers synchronously from any thread and evicts
// the least recently used images past its cost limit. The disk store keeps one file per entry under
// the program's caches folder ("<system root>/Library/Caches/ImageCache/<name>/"), named by the
// SHA-256 of the key, never by the key itself; writes are atomic, and temporary files that a process
// left when it died are removed when a cache of that folder is made. The disk store is bounded: an
// entry is read only when it is a regular file (never through a link, never a pipe) no larger than
// `maximumDiskEntryBytes`, anything else in an entry's place is removed; entries unused for longer
// than `diskMaximumAge` are removed, and past `diskSizeLimit` the least recently used go first (when
// a cache is made, and whenever a store passes the limit). All members are thread-safe.
//   auto image = cache->retrieveImageInMemoryCache(url.absoluteString(), processor->identifier());
//   bool known = cache->isCached(url.absoluteString());     // memory or disk, default processor
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ImageCache/ImageProcessor.h"
#include "UIKit/UIImage.h"

namespace ImageCache {

// Where a cached image was found.
enum class CacheType {
    none,    // not cached: loaded from its source
    memory,  // from the memory store
    disk,    // from the disk store
};

class ImageCache {
public:
    struct Options {
        // The disk folder; empty: the default folder for the cache's name.
        std::filesystem::path diskDirectory;
        // The most bytes of decoded pixels the memory store keeps.
        std::size_t memoryCostLimit = 96 * 1024 * 1024;
        // The most bytes the disk store keeps in all.
        std::uint64_t diskSizeLimit = 64 * 1024 * 1024;
        // How long a disk entry is kept after it was last written or read.
        std::chrono::seconds diskMaximumAge = std::chrono::hours(24 * 7);
        // The largest disk entry read or written (the largest picture a download may give).
        std::size_t maximumDiskEntryBytes = 25 * 1024 * 1024;
    };

    explicit ImageCache(std::string name) : ImageCache(std::move(name), Options{}) {}
    ImageCache(std::string name, Options options);
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Returns "<system root>/Library/Caches/ImageCache/<name>" (the name must not hold "/").
    static std::filesystem::path defaultDiskDirectory(std::string_view name);

    const std::string& name() const { return name_; }
    const std::filesystem::path& diskDirectory() const { return diskDirectory_; }

    // Returns the image kept in memory for the key and processor identifier.
    std::optional<UIKit::UIImage> retrieveImageInMemoryCache(const std::string& key,
                                                             const std::string& processorIdentifier = {}) const;
    // Returns the original bytes kept in memory beside an image (images of the default processor).
    ImageData originalDataInMemoryCache(const std::string& key, const std::string& processorIdentifier = {}) const;
    // Returns the stored bytes of the disk entry; none when there is none or it cannot be read (an
    // entry that is not a regular file within the entry bound is removed). A read marks it as used.
    std::optional<std::vector<std::uint8_t>> retrieveDataInDiskCache(const std::string& key,
                                                                     const std::string& processorIdentifier = {}) const;
    // Returns where the entry is cached: memory first, then disk.
    CacheType imageCachedType(const std::string& key, const std::string& processorIdentifier = {}) const;
    // Returns whether the entry is in memory or on disk.
    bool isCached(const std::string& key, const std::string& processorIdentifier = {}) const {
        return imageCachedType(key, processorIdentifier) != CacheType::none;
    }

    // Keeps `image` in memory, with its original bytes when given.
    void storeInMemory(const UIKit::UIImage& image, const std::string& key, const std::string& processorIdentifier = {},
                       ImageData originalData = nullptr);
    // Writes `bytes` as the disk entry (none above the entry bound); returns whether it was written.
    bool storeToDisk(std::span<const std::uint8_t> bytes, const std::string& key,
                     const std::string& processorIdentifier = {});
    // Removes the entry from both stores.
    void removeImage(const std::string& key, const std::string& processorIdentifier = {});
    void clearMemoryCache();
    void clearDiskCache();
    // Removes the disk entries older than the age bound, then the least recently used until the
    // store is within its size limit. Returns the bytes the store keeps afterwards.
    std::uint64_t trimDiskCache();

    // Returns the disk file of an entry.
    std::filesystem::path diskPath(const std::string& key, const std::string& processorIdentifier = {}) const;

private:
    struct MemoryEntry {
        std::string key;
        UIKit::UIImage image;
        ImageData originalData;
        std::size_t cost = 0;
    };
    static std::string combinedKey(const std::string& key, const std::string& processorIdentifier);

    void noteStored(std::uint64_t bytes);

    std::string name_;
    std::filesystem::path diskDirectory_;
    std::size_t memoryCostLimit_;
    std::uint64_t diskSizeLimit_;
    std::chrono::seconds diskMaximumAge_;
    std::size_t maximumDiskEntryBytes_;
    mutable std::mutex diskMutex_;
    std::uint64_t diskBytesSinceTrim_ = 0;  // bytes kept after the last trim plus those stored since
    mutable std::mutex mutex_;
    mutable std::list<MemoryEntry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> index_;
    std::size_t totalCost_ = 0;
};

}  // namespace ImageCache
