/*
 * Makes a fixed-size memory file mapped read-only here, giving none if any step fails, and
 * releases both mapping and descriptor when dropped.
 */
#include "image/renderer/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace UIKit::image::renderer {

std::unique_ptr<SharedMemory> SharedMemory::make(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    const int descriptor = memfd_create("vuriz-renderer-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0) return nullptr;
    void* mapped = MAP_FAILED;
    // The size is set before the seals, which forbid any later change to it or to the seals;
    // writing stays unsealed because the renderer draws here.
    if (ftruncate(descriptor, static_cast<off_t>(bytes)) == 0 &&
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0) {
        mapped = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, descriptor, 0);
    }
    if (mapped == MAP_FAILED) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<SharedMemory>(
        new SharedMemory(descriptor, bytes, static_cast<const std::uint32_t*>(mapped)));
}

SharedMemory::~SharedMemory() {
    munmap(const_cast<std::uint32_t*>(words_), bytes_);
    close(descriptor_);
}

}  // namespace UIKit::image::renderer
