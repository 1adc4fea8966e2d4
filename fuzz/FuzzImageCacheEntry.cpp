// Fuzzes the image cache's disk reading path as another process, a full disk or a hostile user may
// leave an entry: its bytes in a regular file, or a folder, a link, a pipe or a sparse file past the
// entry bound in its place. Nothing may crash or block; an entry is read only when it is a regular
// file within the bound (and then exactly as written); a regular file past the bound is removed,
// while a folder, link or pipe (no file the store wrote) stays and is never stored over or followed;
// the bytes read decode within the pixel limit; and after a store the disk store keeps to its size
// limit. The cache folder lives in a temporary folder, removed at exit.
//
// Input: [kind byte][bytes]. The kind (kind % 5) puts in the entry's place: 0 a file of the bytes,
// 1 a folder, 2 a link to a file of the bytes, 3 a pipe, 4 a file of the bytes grown past the bound.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "ImageCache/ImageCache.h"
#include "ImageCache/ImageIO.h"

namespace FuzzImageCacheEntryTarget {

namespace fs = std::filesystem;

constexpr std::size_t kEntryBound = 64 * 1024;
constexpr std::uint64_t kSizeLimit = 96 * 1024;

const fs::path& folder() {
    static const fs::path& made = *new fs::path(VurizFuzz::temporaryFolder("fuzz-image-cache"));
    return made;
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace FuzzImageCacheEntryTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FuzzImageCacheEntryTarget;
    if (size == 0) return 0;
    const unsigned kind = data[0] % 5;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const fs::path cacheFolder = folder() / "cache";
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    fs::create_directories(cacheFolder);

    ImageCache::ImageCache cache(
        "fuzz", {.diskDirectory = cacheFolder, .diskSizeLimit = kSizeLimit, .maximumDiskEntryBytes = kEntryBound});
    const std::string key = "https://cdn.example/picture.png";
    const fs::path entry = cache.diskPath(key);
    switch (kind) {
        case 0:
            writeFile(entry, bytes);
            break;
        case 1:
            fs::create_directories(entry / "inside");
            break;
        case 2:
            writeFile(folder() / "elsewhere", bytes);
            fs::create_symlink(folder() / "elsewhere", entry);
            break;
        case 3:
            if (::mkfifo(entry.c_str(), 0600) != 0) VurizFuzz::fail("cannot make a pipe", entry.string());
            break;
        case 4:
            writeFile(entry, bytes);
            fs::resize_file(entry, kEntryBound + 1 + bytes.size());
            break;
    }
    const bool readable = kind == 0 && bytes.size() <= kEntryBound;
    const bool cached = cache.imageCachedType(key) == ImageCache::CacheType::disk;
    const auto read = cache.retrieveDataInDiskCache(key);
    if (cached != readable || read.has_value() != readable) {
        VurizFuzz::fail("an entry was taken or refused wrongly", std::to_string(kind));
    }
    if (read && (read->size() != bytes.size() || !std::equal(read->begin(), read->end(), bytes.begin()))) {
        VurizFuzz::fail("an entry was read otherwise than written", std::to_string(bytes.size()));
    }
    const bool plainPlace = kind == 0 || kind == 4;
    if (kind == 4 && fs::exists(fs::symlink_status(entry))) {
        VurizFuzz::fail("a file past the bound was left in place", std::to_string(kind));
    }
    if (!plainPlace && !fs::exists(fs::symlink_status(entry))) {
        VurizFuzz::fail("something not the store's was removed", std::to_string(kind));
    }
    if (read) {
        const ImageCache::ImageIO::DecodeLimits limits{.maximumDecodedPixels = 4'000'000};
        if (const auto image = ImageCache::ImageIO::decode(*read, 1, limits)) {
            const auto s = image->size();
            if (s.width * s.height > 4'000'000) VurizFuzz::fail("a decode passed the pixel limit", "");
        }
    }
    // A store in the entry's place (only over a plain file), then others past the size limit: the
    // store keeps to it, and a linked file is never written through.
    const bool stored = cache.storeToDisk(bytes, key);
    if (stored != (plainPlace && bytes.size() <= kEntryBound)) {
        VurizFuzz::fail("an entry was stored or refused wrongly", std::to_string(kind));
    }
    if (kind == 2 && fs::file_size(folder() / "elsewhere") != bytes.size()) {
        VurizFuzz::fail("a store wrote through a link", std::to_string(bytes.size()));
    }
    const std::vector<std::uint8_t> filler(40 * 1024, 0);
    for (int i = 0; i < 3; ++i) (void)cache.storeToDisk(filler, "filler" + std::to_string(i));
    std::uint64_t total = 0;
    for (const auto& file : fs::directory_iterator(cacheFolder)) {
        if (fs::is_regular_file(file.symlink_status())) total += file.file_size();
    }
    if (total > kSizeLimit) VurizFuzz::fail("the disk store passed its size limit", std::to_string(total));
    return 0;
}
