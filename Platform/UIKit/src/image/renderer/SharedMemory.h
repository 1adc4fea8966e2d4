// Memory the kit shares with one renderer process, which draws into it (AnimationRendererProtocol.h):
// a memfd sealed at its size, so that the renderer can neither shrink it (this program's reads past
// its end would fault) nor grow it, mapped here for reading only. Made once for a renderer and kept
// for the frames that follow, until a larger one is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace UIKit::image::renderer {

class SharedMemory {
public:
    // Returns memory of `bytes`; none when it cannot be made or mapped.
    static std::unique_ptr<SharedMemory> make(std::size_t bytes);
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory();

    // The descriptor to pass to the renderer.
    int descriptor() const { return descriptor_; }
    std::size_t bytes() const { return bytes_; }
    // What the renderer wrote, as words.
    const std::uint32_t* words() const { return words_; }
    // Whether the renderer has been given it.
    bool given() const { return given_; }
    void setGiven() { given_ = true; }

private:
    SharedMemory(int descriptor, std::size_t bytes, const std::uint32_t* words)
        : descriptor_(descriptor), bytes_(bytes), words_(words) {}

    int descriptor_;
    std::size_t bytes_;
    const std::uint32_t* words_;
    bool given_ = false;
};

}  // namespace UIKit::image::renderer
