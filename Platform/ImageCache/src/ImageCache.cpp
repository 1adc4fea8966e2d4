#include "ImageCache/ImageCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

#include "Foundation/FileManager.h"

namespace ImageCache {
namespace {

constexpr std::size_t kDigestLength = 64;  // hexadecimal SHA-256
constexpr std::string_view kFailureSuffix = ".failed";
constexpr std::string_view kTemporaryMarker = ".tmp.";

// An open descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f = -1) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool isDigest(std::string_view text) {
    return text.size() == kDigestLength &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The kinds of file the store names: an entry, a remembered failure, a writer's temporary file.
enum class Named { entry, failure, temporary, other };

// Tells what a file name in the folder is; for a temporary file, `writer` gets its writer's process id.
Named nameKind(std::string_view name, pid_t* writer = nullptr) {
    if (isDigest(name)) return Named::entry;
    if (name.size() == kDigestLength + kFailureSuffix.size() && name.ends_with(kFailureSuffix) &&
        isDigest(name.substr(0, kDigestLength))) {
        return Named::failure;
    }
    // ".<entry or failure>.tmp.<process id>.<counter>"
    if (name.size() < 1 + kDigestLength || name[0] != '.') return Named::other;
    const std::size_t marker = name.find(kTemporaryMarker, 1 + kDigestLength);
    if (marker == std::string_view::npos) return Named::other;
    const Named target = nameKind(name.substr(1, marker - 1));
    if (target != Named::entry && target != Named::failure) return Named::other;
    const std::string_view rest = name.substr(marker + kTemporaryMarker.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return Named::other;
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && text.size() <= 18 &&
               std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pidText = rest.substr(0, dot), counterText = rest.substr(dot + 1);
    if (!isNumber(pidText) || !isNumber(counterText)) return Named::other;
    long long pid = 0;
    std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return Named::other;
    if (writer) *writer = static_cast<pid_t>(pid);
    return Named::temporary;
}

// Returns the status of `name` in the folder, never following a link; none when nothing is there.
std::optional<struct stat> statAt(int folder, const std::string& name) {
    struct stat info{};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info;
}

// Removes `name` from the folder when it is a plain file (a link, a folder or anything else stays).
bool removePlainFile(int folder, const std::string& name) {
    const auto info = statAt(folder, name);
    return info && S_ISREG(info->st_mode) && ::unlinkat(folder, name.c_str(), 0) == 0;
}

struct EntryRead {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool tooLarge = false;  // a regular file past the bound: no entry the store would write
};

// Whether `info` is a file the store may have written: a regular file with one name (the store
// renames each entry into place, so a second name is a link someone made to another file).
bool isEntryFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_nlink == 1; }

// Reads a disk entry. Only a regular file of one name is read, never through a symbolic link and
// without waiting on a pipe; its size is known before reading and bounded by `limit`. A read marks
// the entry as recently used (its time is what the trim orders by) where the entry is the running
// user's or the folder owner's: root reading a user's cache changes nothing of another user's file.
EntryRead readEntry(int folder, const std::string& name, std::size_t limit) {
    const Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) return {};
    struct stat info{};
    if (::fstat(file.fd, &info) != 0 || !isEntryFile(info) || info.st_size < 0) return {};
    if (static_cast<std::uint64_t>(info.st_size) > limit) return {.tooLarge = true};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<std::size_t>(count);
    }
    if (got != bytes.size()) return {};
    struct stat folderInfo{};
    if (info.st_uid == ::geteuid() || (::fstat(folder, &folderInfo) == 0 && info.st_uid == folderInfo.st_uid)) {
        ::futimens(file.fd, nullptr);
    }
    return {.bytes = std::move(bytes)};
}

// Writes `bytes` as `name` in the folder: to a temporary file beside it, renamed over it
// (`FileManager::writeAtomicallyUnflushed`, which names it as `nameKind` expects). Nothing is written
// over anything but a regular file. Returns whether it was written.
bool writeEntry(const Foundation::DataFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes) {
    const auto present = statAt(folder.fd(), name);
    if (present && !S_ISREG(present->st_mode)) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return !Foundation::FileManager::defaultManager().writeAtomicallyUnflushed(text, folder, name);
}

std::chrono::system_clock::time_point modified(const struct stat& info) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// The names of the folder's files, read through a copy of its descriptor.
std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return names;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return names;
    }
    ::rewinddir(listing);
    while (const dirent* item = ::readdir(listing)) names.emplace_back(item->d_name);
    ::closedir(listing);
    return names;
}

}  // namespace

ImageCache::ImageCache(std::string name, Options options)
    : name_(std::move(name)),
      diskDirectory_(options.diskDirectory.empty() ? defaultDiskDirectory(name_) : options.diskDirectory),
      memoryCostLimit_(options.memoryCostLimit),
      diskSizeLimit_(options.diskSizeLimit),
      diskMaximumAge_(options.diskMaximumAge),
      maximumDiskEntryBytes_(options.maximumDiskEntryBytes),
      failureMemory_(options.failureMemory) {
    // Entries half written by a process that died are of no use to anyone.
    removeStaleTemporaryFiles();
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

Foundation::DataFolder ImageCache::openDiskFolder(bool create) const {
    // The folder and those it is in are the user's own (under the system root, from the root down),
    // judged as they are opened, or the store runs without a disk: another user could swap the folder
    // for one of theirs. The folder judged is the one used.
    std::error_code error;
    return Foundation::FileManager::defaultManager().openDataFolder(diskDirectory_.string(), create, error);
}

std::string ImageCache::entryName(const std::string& key, const std::string& processorIdentifier) const {
    // The key comes from outside (a URL): hash it, with the identifier after a separator a key
    // cannot make ambiguous, so no key can name another file.
    const std::string material = std::to_string(key.size()) + ":" + key + "\n" + processorIdentifier;
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(material.data()),
                                                material.size());
    std::string name(digest);
    g_free(digest);
    return name;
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
    return diskDirectory_ / entryName(key, processorIdentifier);
}

std::optional<std::vector<std::uint8_t>> ImageCache::retrieveDataInDiskCache(
    const std::string& key, const std::string& processorIdentifier) const {
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (!folder) return std::nullopt;
    const std::string name = entryName(key, processorIdentifier);
    EntryRead read = readEntry(folder.fd(), name, maximumDiskEntryBytes_);
    if (read.tooLarge) removePlainFile(folder.fd(), name);
    return std::move(read.bytes);
}

CacheType ImageCache::imageCachedType(const std::string& key, const std::string& processorIdentifier) const {
    {
        std::lock_guard lock(mutex_);
        if (index_.count(combinedKey(key, processorIdentifier))) return CacheType::memory;
    }
    // What a read would take: a regular file (not through a link) within the entry bound.
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (!folder) return CacheType::none;
    const auto info = statAt(folder.fd(), entryName(key, processorIdentifier));
    if (info && isEntryFile(*info) && static_cast<std::uint64_t>(info->st_size) <= maximumDiskEntryBytes_) {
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
    const Foundation::DataFolder folder = openDiskFolder(true);
    if (!folder) return false;
    const std::string name = entryName(key, processorIdentifier);
    const auto replaced = statAt(folder.fd(), name);
    if (!writeEntry(folder, name, bytes)) return false;
    removePlainFile(folder.fd(), name + std::string(kFailureSuffix));
    {
        std::lock_guard lock(failureMutex_);
        failures_.erase(combinedKey(key, processorIdentifier));
    }
    noteStored(bytes.size(),
               replaced && S_ISREG(replaced->st_mode) ? static_cast<std::uint64_t>(replaced->st_size) : 0);
    return true;
}

void ImageCache::noteStored(std::uint64_t bytes, std::uint64_t replacedBytes) {
    {
        std::lock_guard lock(diskMutex_);
        diskStoreBytes_ = diskStoreBytes_ - std::min(diskStoreBytes_, replacedBytes) + bytes;
        if (diskStoreBytes_ <= diskSizeLimit_) return;
    }
    trimDiskCache();
}

std::uint64_t ImageCache::trimDiskCache() {
    struct Entry {
        std::string name;
        std::uint64_t bytes;
        std::chrono::system_clock::time_point used;
    };
    std::lock_guard lock(diskMutex_);
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (!folder) {
        diskStoreBytes_ = 0;
        return 0;
    }
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    const auto now = std::chrono::system_clock::now();
    for (const std::string& name : namesIn(folder.fd())) {
        const Named kind = nameKind(name);
        if (kind != Named::entry && kind != Named::failure) continue;  // not the store's, or being written
        const auto info = statAt(folder.fd(), name);
        if (!info || !isEntryFile(*info)) continue;  // no file the store wrote: left alone
        const auto used = modified(*info);
        // An entry dated in the future (a clock set back) would otherwise outlive every bound.
        const auto age =
            kind == Named::failure ? std::chrono::duration_cast<std::chrono::seconds>(failureMemory_) : diskMaximumAge_;
        if (now - used > age || used - now > std::chrono::hours(1)) {
            removePlainFile(folder.fd(), name);
            continue;
        }
        entries.push_back({name, static_cast<std::uint64_t>(info->st_size), used});
        total += static_cast<std::uint64_t>(info->st_size);
    }
    if (total > diskSizeLimit_) {
        // Down to the low-water mark, so that the next stores find room without another scan.
        const std::uint64_t lowWater = diskSizeLimit_ / 4 * 3;
        std::ranges::sort(entries, {}, &Entry::used);
        for (const Entry& entry : entries) {
            if (total <= lowWater) break;
            if (removePlainFile(folder.fd(), entry.name)) total -= entry.bytes;
        }
    }
    diskStoreBytes_ = total;
    return total;
}

void ImageCache::removeStaleTemporaryFiles() {
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (!folder) return;
    for (const std::string& name : namesIn(folder.fd())) {
        pid_t writer = 0;
        if (nameKind(name, &writer) != Named::temporary) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // its writer may still live
        removePlainFile(folder.fd(), name);
    }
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
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (folder) removePlainFile(folder.fd(), entryName(key, processorIdentifier));
}

void ImageCache::clearMemoryCache() {
    std::lock_guard lock(mutex_);
    lru_.clear();
    index_.clear();
    totalCost_ = 0;
}

void ImageCache::clearDiskCache() {
    {
        std::lock_guard lock(failureMutex_);
        failures_.clear();
    }
    std::lock_guard lock(diskMutex_);
    diskStoreBytes_ = 0;
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (!folder) return;
    for (const std::string& name : namesIn(folder.fd())) {
        const Named kind = nameKind(name);
        if (kind == Named::entry || kind == Named::failure) removePlainFile(folder.fd(), name);
    }
}

void ImageCache::storeFailure(const std::string& key, const std::string& processorIdentifier) {
    {
        const auto now = std::chrono::system_clock::now();
        std::lock_guard lock(failureMutex_);
        // Failures past their time are of no more use: the map keeps to the recent ones.
        std::erase_if(failures_, [&](const auto& failure) { return now - failure.second > failureMemory_; });
        failures_[combinedKey(key, processorIdentifier)] = now;
    }
    const Foundation::DataFolder folder = openDiskFolder(true);
    if (!folder) return;
    (void)writeEntry(folder, entryName(key, processorIdentifier) + std::string(kFailureSuffix), {});
}

std::string ImageCache::bytesDigest(std::span<const std::uint8_t> bytes) {
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, bytes.data(), bytes.size());
    std::string text(digest);
    g_free(digest);
    return text;
}

namespace {
// A cut load is remembered as a failure of the entry under an identifier naming its bytes too.
std::string cutLoadIdentifier(const std::string& processorIdentifier, const std::string& digest) {
    return processorIdentifier + "\ncut:" + digest;
}
}  // namespace

void ImageCache::storeCutLoad(const std::string& key, const std::string& processorIdentifier,
                              const std::string& digest) {
    storeFailure(key, cutLoadIdentifier(processorIdentifier, digest));
}

bool ImageCache::hasRecentCutLoad(const std::string& key, const std::string& processorIdentifier,
                                  const std::string& digest) const {
    return hasRecentFailure(key, cutLoadIdentifier(processorIdentifier, digest));
}

bool ImageCache::hasRecentFailure(const std::string& key, const std::string& processorIdentifier) const {
    const auto now = std::chrono::system_clock::now();
    const auto recent = [&](std::chrono::system_clock::time_point when) {
        return now - when <= failureMemory_ && when - now <= std::chrono::hours(1);
    };
    {
        std::lock_guard lock(failureMutex_);
        if (const auto it = failures_.find(combinedKey(key, processorIdentifier)); it != failures_.end()) {
            return recent(it->second);
        }
    }
    // Another process (an earlier request) may have remembered it.
    const Foundation::DataFolder folder = openDiskFolder(false);
    if (!folder) return false;
    const auto info = statAt(folder.fd(), entryName(key, processorIdentifier) + std::string(kFailureSuffix));
    return info && S_ISREG(info->st_mode) && recent(modified(*info));
}

}  // namespace ImageCache
