#include "ImageCache/ImageCache.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "Foundation/FileManager.h"

namespace ImageCache {
namespace {

struct EntryRead {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool isBad = false;  // something is in the entry's place that is no entry: remove it
};

// Reads a disk entry. Only a regular file is read, never through a symbolic link and without
// waiting on a pipe; its size is known before reading and bounded by `limit`. A read marks the
// entry as recently used (its time is what the trim orders by).
EntryRead readEntry(const std::filesystem::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {.isBad = errno != ENOENT && errno != ENOTDIR};
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > limit) {
        ::close(fd);
        return {.isBad = true};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<std::size_t>(count);
    }
    if (got != bytes.size()) {
        ::close(fd);
        return {.isBad = true};
    }
    ::futimens(fd, nullptr);
    ::close(fd);
    return {.bytes = std::move(bytes)};
}

}  // namespace

ImageCache::ImageCache(std::string name, Options options)
    : name_(std::move(name)),
      diskDirectory_(options.diskDirectory.empty() ? defaultDiskDirectory(name_) : options.diskDirectory),
      memoryCostLimit_(options.memoryCostLimit),
      diskSizeLimit_(options.diskSizeLimit),
      diskMaximumAge_(options.diskMaximumAge),
      maximumDiskEntryBytes_(options.maximumDiskEntryBytes) {
    // Entries half written by a process that died are of no use to anyone.
    Foundation::FileManager::defaultManager().removeStaleTemporaryFiles(diskDirectory_.string());
    trimDiskCache();
}

std::filesystem::path ImageCache::defaultDiskDirectory(std::string_view name) {
    const std::string safe = name.empty() || name.find('/') != std::string_view::npos || name == "." || name == ".."
                                 ? std::string("default")
                                 : std::string(name);
    return std::filesystem::path(Foundation::FileManager::defaultManager().systemRoot()) / "Library" / "Caches" /
           "ImageCache" / safe;
}

std::string ImageCache::combinedKey(const std::string& key, const std::string& processorIdentifier) {
    return processorIdentifier.empty() ? key : key + "@" + processorIdentifier;
}

std::optional<UIKit::UIImage> ImageCache::retrieveImageInMemoryCache(const std::string& key,
                                                                     const std::string& processorIdentifier) const {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(combinedKey(key, processorIdentifier));
    if (it == index_.end()) return std::nullopt;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->image;
}

ImageData ImageCache::originalDataInMemoryCache(const std::string& key, const std::string& processorIdentifier) const {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(combinedKey(key, processorIdentifier));
    return it == index_.end() ? nullptr : it->second->originalData;
}

std::filesystem::path ImageCache::diskPath(const std::string& key, const std::string& processorIdentifier) const {
    // The key comes from outside (a URL): hash it, with the identifier after a separator a key
    // cannot make ambiguous, so no key can name another file.
    const std::string material = std::to_string(key.size()) + ":" + key + "\n" + processorIdentifier;
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(material.data()),
                                                material.size());
    std::filesystem::path path = diskDirectory_ / digest;
    g_free(digest);
    return path;
}

std::optional<std::vector<std::uint8_t>> ImageCache::retrieveDataInDiskCache(
    const std::string& key, const std::string& processorIdentifier) const {
    const std::filesystem::path path = diskPath(key, processorIdentifier);
    EntryRead read = readEntry(path, maximumDiskEntryBytes_);
    if (read.isBad) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);  // never follows a link: the link itself goes
    }
    return std::move(read.bytes);
}

CacheType ImageCache::imageCachedType(const std::string& key, const std::string& processorIdentifier) const {
    {
        std::lock_guard lock(mutex_);
        if (index_.count(combinedKey(key, processorIdentifier))) return CacheType::memory;
    }
    // What a read would take: a regular file (not through a link) within the entry bound.
    struct stat info{};
    if (::lstat(diskPath(key, processorIdentifier).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= maximumDiskEntryBytes_) {
        return CacheType::disk;
    }
    return CacheType::none;
}

void ImageCache::storeInMemory(const UIKit::UIImage& image, const std::string& key,
                               const std::string& processorIdentifier, ImageData originalData) {
    const auto* pixels = image.pixels();
    std::size_t cost = pixels ? pixels->argb.size() * 4 : 1024;
    if (originalData) cost += originalData->size();
    std::lock_guard lock(mutex_);
    const std::string combined = combinedKey(key, processorIdentifier);
    if (const auto it = index_.find(combined); it != index_.end()) {
        totalCost_ -= it->second->cost;
        lru_.erase(it->second);
        index_.erase(it);
    }
    if (cost > memoryCostLimit_) return;
    lru_.push_front(MemoryEntry{combined, image, std::move(originalData), cost});
    index_[combined] = lru_.begin();
    totalCost_ += cost;
    while (totalCost_ > memoryCostLimit_ && !lru_.empty()) {
        totalCost_ -= lru_.back().cost;
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

bool ImageCache::storeToDisk(std::span<const std::uint8_t> bytes, const std::string& key,
                             const std::string& processorIdentifier) {
    if (bytes.size() > maximumDiskEntryBytes_) return false;
    const auto& files = Foundation::FileManager::defaultManager();
    if (files.createDirectory(diskDirectory_.string())) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::filesystem::path path = diskPath(key, processorIdentifier);
    if (files.writeAtomically(text, path.string())) {
        // A folder or anything else in the entry's place keeps the rename out: clear it once.
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) ||
            !std::filesystem::remove_all(path, ec) || files.writeAtomically(text, path.string())) {
            return false;
        }
    }
    noteStored(bytes.size());
    return true;
}

void ImageCache::noteStored(std::uint64_t bytes) {
    {
        std::lock_guard lock(diskMutex_);
        diskBytesSinceTrim_ += bytes;
        if (diskBytesSinceTrim_ <= diskSizeLimit_) return;
    }
    trimDiskCache();
}

std::uint64_t ImageCache::trimDiskCache() {
    namespace fs = std::filesystem;
    struct Entry {
        fs::path path;
        std::uint64_t bytes;
        fs::file_time_type used;
    };
    std::lock_guard lock(diskMutex_);
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(diskDirectory_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.') continue;  // a writer's temporary file
        std::error_code entryError;
        const fs::file_status status = fs::symlink_status(path, entryError);
        if (entryError) continue;
        if (!fs::is_regular_file(status)) {
            fs::remove_all(path, entryError);  // no entry is anything but a file
            continue;
        }
        const std::uintmax_t bytes = fs::file_size(path, entryError);
        const fs::file_time_type used = fs::last_write_time(path, entryError);
        if (entryError) continue;
        // An entry dated in the future (a clock set back) would otherwise outlive every bound.
        if (now - used > diskMaximumAge_ || used - now > std::chrono::hours(1)) {
            fs::remove(path, entryError);
            continue;
        }
        entries.push_back({path, bytes, used});
        total += bytes;
    }
    std::ranges::sort(entries, {}, &Entry::used);
    for (const Entry& entry : entries) {
        if (total <= diskSizeLimit_) break;
        std::error_code removeError;
        if (fs::remove(entry.path, removeError)) total -= entry.bytes;
    }
    diskBytesSinceTrim_ = total;
    return total;
}

void ImageCache::removeImage(const std::string& key, const std::string& processorIdentifier) {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = index_.find(combinedKey(key, processorIdentifier)); it != index_.end()) {
            totalCost_ -= it->second->cost;
            lru_.erase(it->second);
            index_.erase(it);
        }
    }
    std::error_code ec;
    std::filesystem::remove(diskPath(key, processorIdentifier), ec);
}

void ImageCache::clearMemoryCache() {
    std::lock_guard lock(mutex_);
    lru_.clear();
    index_.clear();
    totalCost_ = 0;
}

void ImageCache::clearDiskCache() {
    std::lock_guard lock(diskMutex_);
    std::error_code ec;
    std::filesystem::remove_all(diskDirectory_, ec);
    diskBytesSinceTrim_ = 0;
}

}  // namespace ImageCache
