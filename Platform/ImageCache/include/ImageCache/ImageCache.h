// ImageCache: the memory and disk stores of processed images.
//
// An entry is keyed by the resource's cache key (for remote images the absolute URL text) together
// with the processor identifier. The memory store answers synchronously from any thread and evicts
// the least recently used images past its cost limit. The disk store keeps one file per entry under
// the program's caches folder ("<system root>/Library/Caches/ImageCache/<name>/"), named by the
// SHA-256 of the key (64 hexadecimal digits), never by the key itself; writes go to a temporary file
// beside it (".<name>.tmp.<process id>.<counter>") renamed over the entry. The store only ever
// removes files it names so, and only plain files: it works through the folder as it was judged
// (`FileManager::openDataFolder`), and never follows a link inside it. The folder (when it is a link,
// as for a cache moved to another disk, the folder it names, on the file manager's terms for links)
// is used only on the terms of every folder of the user's data (`FileManager::isUsersOwnFolder`): the
// user's own, writable by no one else, and so are the folders above it up to the system root;
// otherwise the store runs without a disk.
// Whatever else the folder holds is
// never read, changed or removed. The disk store is bounded: an entry is read only when it is a
// regular file (never through a link, never a pipe) no larger than `maximumDiskEntryBytes`; entries
// unused for longer than `diskMaximumAge` are removed, and once the store passes `diskSizeLimit` the
// least recently used go first until it is back under a low-water mark (three quarters of the limit),
// so that a full store is not scanned again on every store. Temporary files that a process left when
// it died are removed when a cache of that folder is made. A load that failed is remembered for
// `failureMemory` (in memory, and on disk as an empty "<name>.failed" file), as one that loaded is
// remembered by its entry; so is a load cut at its caller's deadline while it decoded, for the bytes
// it had (their digest is part of the name), so that other bytes at the same source are tried. No
// stored entry is removed for either. All members are thread-safe.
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

namespace Foundation {
class DataFolder;
}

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
        // How long a failed load is remembered: until then the source is not loaded again.
        std::chrono::seconds failureMemory = std::chrono::minutes(30);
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
    // Returns the stored bytes of the disk entry; none when there is none or it cannot be read (a
    // regular file past the entry bound is removed; anything else in its place is left alone). A read
    // marks it as used.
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
    // Writes `bytes` as the disk entry (none above the entry bound, none over something other than a
    // regular file in its place); returns whether it was written. It clears a remembered failure.
    bool storeToDisk(std::span<const std::uint8_t> bytes, const std::string& key,
                     const std::string& processorIdentifier = {});
    // Removes the entry from both stores.
    void removeImage(const std::string& key, const std::string& processorIdentifier = {});
    void clearMemoryCache();
    // Removes every disk entry and remembered failure (the folder and anything else in it stay).
    void clearDiskCache();
    // Removes the disk entries older than the age bound (and remembered failures past their time),
    // then, when the store passes its size limit, the least recently used until it is back under the
    // low-water mark. Returns the bytes the store keeps afterwards.
    std::uint64_t trimDiskCache();

    // Remembers that loading the entry failed, for `failureMemory`.
    void storeFailure(const std::string& key, const std::string& processorIdentifier = {});
    // Returns whether loading the entry failed within the last `failureMemory`.
    bool hasRecentFailure(const std::string& key, const std::string& processorIdentifier = {}) const;

    // Returns the digest that names a load's bytes (hexadecimal SHA-256).
    static std::string bytesDigest(std::span<const std::uint8_t> bytes);
    // Remembers that loading the entry from the bytes of `digest` was cut at its caller's deadline
    // while it decoded them, for `failureMemory`, as a failure is remembered.
    void storeCutLoad(const std::string& key, const std::string& processorIdentifier, const std::string& digest);
    // Returns whether loading the entry from the bytes of `digest` was cut within the last `failureMemory`.
    bool hasRecentCutLoad(const std::string& key, const std::string& processorIdentifier,
                          const std::string& digest) const;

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

    // Opens the disk folder (creating it when `create`), or gives no folder when there is none to use.
    Foundation::DataFolder openDiskFolder(bool create) const;
    std::string entryName(const std::string& key, const std::string& processorIdentifier) const;
    void noteStored(std::uint64_t bytes, std::uint64_t replacedBytes);
    void removeStaleTemporaryFiles();

    std::string name_;
    std::filesystem::path diskDirectory_;
    std::size_t memoryCostLimit_;
    std::uint64_t diskSizeLimit_;
    std::chrono::seconds diskMaximumAge_;
    std::size_t maximumDiskEntryBytes_;
    std::chrono::seconds failureMemory_;
    mutable std::mutex diskMutex_;
    // The bytes the disk store holds: as the last trim counted them, plus those stored since, less
    // those the stores replaced.
    std::uint64_t diskStoreBytes_ = 0;
    mutable std::mutex failureMutex_;
    std::unordered_map<std::string, std::chrono::system_clock::time_point> failures_;  // by combined key
    mutable std::mutex mutex_;
    mutable std::list<MemoryEntry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> index_;
    std::size_t totalCost_ = 0;
};

}  // namespace ImageCache
