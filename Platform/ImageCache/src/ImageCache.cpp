#include "ImageCache/ImageCache.h"

#include <glib.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "Foundation/FileManager.h"

namespace ImageCache {

ImageCache::ImageCache(std::string name, Options options)
    : name_(std::move(name)),
      diskDirectory_(options.diskDirectory.empty() ? defaultDiskDirectory(name_) : options.diskDirectory),
      memoryCostLimit_(options.memoryCostLimit) {
    // Entries half written by a process that died are of no use to anyone.
    Foundation::FileManager::defaultManager().removeStaleTemporaryFiles(diskDirectory_.string());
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
    std::ifstream in(diskPath(key, processorIdentifier), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

CacheType ImageCache::imageCachedType(const std::string& key, const std::string& processorIdentifier) const {
    {
        std::lock_guard lock(mutex_);
        if (index_.count(combinedKey(key, processorIdentifier))) return CacheType::memory;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(diskPath(key, processorIdentifier), ec)) return CacheType::disk;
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
    const auto& files = Foundation::FileManager::defaultManager();
    if (files.createDirectory(diskDirectory_.string())) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return !files.writeAtomically(text, diskPath(key, processorIdentifier).string());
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
    std::error_code ec;
    std::filesystem::remove_all(diskDirectory_, ec);
}

}  // namespace ImageCache
