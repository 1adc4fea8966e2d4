// VurizAnimationRenderer: draws the frames of vector animations from outside the app, in a process
// of its own that the kit starts and keeps for them (include/UIKit/OutsideAnimation.h). What an
// animation makes rlottie do, to parse it or to draw a frame, cannot be foreseen from the file; here
// it costs no more than the limits the kit names and watches, and reaches nothing: the process
// limits itself, loads rlottie's picture decoder, takes its rights away (Sandbox.h: it needs nothing
// else of the system, opens no file, and may receive the memory it draws into) and says it is
// ready. Then it answers requests from its standard input (AnimationRendererProtocol.h): it parses
// an animation's text once and keeps it, and draws its frames into the memory it shares with the
// kit, until the kit closes its end.
//   VurizAnimationRenderer --address-space BYTES --cpu-seconds N
#include <malloc.h>
#include <pthread.h>
#include <rlottie.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RendererIO.h"
#include "Sandbox.h"
#include "image/AnimationRendererProtocol.h"
#include "image/renderer/PassedDescriptor.h"

namespace {

using namespace VectorRenderer;
namespace protocol = UIKit::image::renderer;

// The stack of each thread rlottie starts (it rasterises on as many as the machine has cores): far
// more than its rasteriser takes, and little enough that a machine of many cores does not pass the
// process's address space with their stacks alone.
constexpr std::size_t kThreadStackBytes = 1024 * 1024;

// An animation of one embedded picture of one pixel. rlottie decodes pictures with a module it loads
// the first time it meets one (its image loader): parsed once before the process takes its rights
// away, while it may still read the module and map its code.
constexpr const char* kOnePicture =
    R"({"v":"5.7.4","fr":1,"ip":0,"op":1,"w":1,"h":1,"assets":[{"id":"p","w":1,"h":1,"e":1,"p":"data:image/png;)"
    R"(base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="}],)"
    R"("layers":[{"ty":2,"refId":"p","ip":0,"op":1,"st":0,"ks":{}}]})";

// The memory shared with the kit that frames are drawn into.
class SharedMemory {
public:
    ~SharedMemory() { release(); }
    // Takes the descriptor the kit passed, of `bytes` (as its request says), in place of the one
    // before; false when it is not memory of that size that maps.
    bool replace(int descriptor, std::uint64_t bytes) {
        release();
        struct stat info{};
        if (descriptor < 0 || fstat(descriptor, &info) != 0 || info.st_size < 0 ||
            static_cast<std::uint64_t>(info.st_size) != bytes || bytes == 0) {
            if (descriptor >= 0) close(descriptor);
            return false;
        }
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        close(descriptor);
        if (mapped == MAP_FAILED) return false;
        data_ = static_cast<std::uint32_t*>(mapped);
        bytes_ = bytes;
        return true;
    }
    std::uint32_t* data() const { return data_; }
    std::uint64_t bytes() const { return bytes_; }

private:
    void release() {
        if (data_) munmap(data_, bytes_);
        data_ = nullptr;
        bytes_ = 0;
    }
    std::uint32_t* data_ = nullptr;
    std::uint64_t bytes_ = 0;
};

// The animations kept, the one used last at the back.
struct Kept {
    std::uint64_t number;
    std::unique_ptr<rlottie::Animation> animation;
    // What its parse, and its first frame, left on the heap.
    std::size_t bytes = 0;
    bool drawn = false;
};

// The bytes of the heap in use: one arena (setUpAllocator), its blocks and those mapped apart. Walks
// the arena's free lists: read at a load and at an animation's first frame, not at every frame.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Lets the animations used longest ago go until those kept fit in what they may hold together.
void letGoPastTheirRoom(std::vector<Kept>& kept) {
    std::size_t bytes = 0;
    for (const Kept& k : kept) bytes += k.bytes;
    while (kept.size() > 1 && (bytes > protocol::kKeptAnimationBytes || kept.size() > protocol::kMostKeptAnimations)) {
        bytes -= kept.front().bytes;
        kept.erase(kept.begin());
    }
}

// Reads a request from standard input, and the descriptor that came with it, if any (-1).
Read readRequest(protocol::AnimationRequest& request, int& descriptor) {
    descriptor = -1;
    auto* at = reinterpret_cast<char*>(&request);
    std::size_t left = sizeof request;
    bool started = false;
    while (left > 0) {
        awaitInput(STDIN_FILENO);
        const ssize_t got = protocol::receiveWithDescriptor(STDIN_FILENO, at, left, descriptor);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0 && !started) return Read::ended;
        if (got <= 0) {
            if (descriptor >= 0) close(descriptor);
            descriptor = -1;
            return Read::broken;
        }
        started = true;
        at += got;
        left -= static_cast<std::size_t>(got);
    }
    return Read::whole;
}

bool validRequest(const protocol::AnimationRequest& request) {
    if (request.magic != protocol::kAnimationRequestMagic) return false;
    switch (request.step) {
        case protocol::AnimationStep::load:
            return request.documentBytes > 0 && request.documentBytes <= protocol::kMostAnimationBytes &&
                   request.newSharedBytes == 0;
        case protocol::AnimationStep::draw:
            return request.documentBytes == 0 && request.width > 0 && request.height > 0 &&
                   static_cast<std::int64_t>(request.width) * request.height <= protocol::kMostAnimationFramePixels &&
                   request.newSharedBytes <= static_cast<std::uint64_t>(protocol::kMostAnimationFramePixels) * 4;
    }
    return false;
}

bool reply(const protocol::AnimationReply& header, const std::vector<char>& payload = {}) {
    return writeWhole(STDOUT_FILENO, &header, sizeof header) &&
           writeWhole(STDOUT_FILENO, payload.data(), payload.size());
}

// Parses the animation's text and keeps it under its number; answers with its facts and markers (one
// of more markers than text of its bytes can hold is answered as no animation).
bool load(const protocol::AnimationRequest& request, std::vector<Kept>& kept) {
    std::string text(static_cast<std::size_t>(request.documentBytes), '\0');
    if (readWhole(STDIN_FILENO, text.data(), text.size()) != Read::whole) return false;
    std::erase_if(kept, [&](const Kept& k) { return k.number == request.animation; });
    const std::size_t before = heapInUse();
    // No folder to read pictures from (they come embedded), and no cache shared between animations.
    auto animation = rlottie::Animation::loadFromData(std::move(text), std::string(), "/nonexistent/", false);
    protocol::AnimationReply header;
    if (!animation || animation->markers().size() > request.documentBytes / protocol::kLeastMarkerBytes) {
        header.outcome = protocol::AnimationOutcome::notAnAnimation;
        return reply(header);
    }
    const std::size_t after = heapInUse();
    header.outcome = protocol::AnimationOutcome::loaded;
    header.frameRate = animation->frameRate();
    header.totalFrames = animation->totalFrame();
    std::size_t width = 0, height = 0;
    animation->size(width, height);
    header.width = width;
    header.height = height;
    std::vector<char> payload;
    for (const auto& [name, start, end] : animation->markers()) {
        const protocol::AnimationMarker marker{.startFrame = start, .endFrame = end, .nameBytes = name.size()};
        const auto* bytes = reinterpret_cast<const char*>(&marker);
        payload.insert(payload.end(), bytes, bytes + sizeof marker);
        payload.insert(payload.end(), name.begin(), name.end());
        ++header.markers;
    }
    header.markerBytes = payload.size();
    kept.push_back({request.animation, std::move(animation), after > before ? after - before : 0});
    letGoPastTheirRoom(kept);
    return reply(header, payload);
}

// Draws a frame of a kept animation into the shared memory. rlottie clears the bitmap it draws, so no
// frame finds another's pixels in it.
bool draw(const protocol::AnimationRequest& request, std::vector<Kept>& kept, const SharedMemory& memory) {
    protocol::AnimationReply header;
    const auto found =
        std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.number == request.animation; });
    const std::size_t width = static_cast<std::size_t>(request.width);
    const std::size_t height = static_cast<std::size_t>(request.height);
    if (found == kept.end()) {
        header.outcome = protocol::AnimationOutcome::unknown;
    } else if (!memory.data() || memory.bytes() < width * height * sizeof(std::uint32_t)) {
        header.outcome = protocol::AnimationOutcome::failed;
    } else {
        std::rotate(found, found + 1, kept.end());
        Kept& drawn = kept.back();
        rlottie::Animation& animation = *drawn.animation;
        rlottie::Surface surface(memory.data(), width, height, width * sizeof(std::uint32_t));
        const std::size_t last = animation.totalFrame() > 0 ? animation.totalFrame() - 1 : 0;
        const std::size_t before = drawn.drawn ? 0 : heapInUse();
        animation.renderSync(static_cast<std::size_t>(std::min<std::uint64_t>(request.frame, last)), surface, true);
        if (!drawn.drawn) {
            // What drawing keeps of an animation (its layers' paths and coverage) it holds from its
            // first frame on.
            const std::size_t after = heapInUse();
            drawn.bytes += after > before ? after - before : 0;
            drawn.drawn = true;
            letGoPastTheirRoom(kept);
        }
        header.outcome = protocol::AnimationOutcome::drawn;
    }
    return reply(header);
}

}  // namespace

int main(int argc, char** argv) {
    const auto addressSpace = numberArgument(argc, argv, protocol::kAddressSpaceArgument);
    const auto cpuSeconds = numberArgument(argc, argv, protocol::kCpuSecondsArgument);
    if (!addressSpace || !cpuSeconds || *cpuSeconds > INT_MAX) return protocol::kExitUsage;
    if (!limitProcess(*addressSpace, static_cast<int>(*cpuSeconds))) return protocol::kExitSandbox;
    setUpAllocator();
    pthread_attr_t threads;
    if (pthread_attr_init(&threads) != 0 || pthread_attr_setstacksize(&threads, kThreadStackBytes) != 0 ||
        pthread_setattr_default_np(&threads) != 0) {
        return protocol::kExitSandbox;
    }
    pthread_attr_destroy(&threads);
    (void)rlottie::Animation::loadFromData(kOnePicture, std::string(), "/nonexistent/", false);
    if (!enterSandbox({}, std::chrono::seconds(1), SandboxAccess::receivesDescriptors)) return protocol::kExitSandbox;
    const protocol::Ready ready;
    if (!writeWhole(STDOUT_FILENO, &ready, sizeof ready)) return protocol::kExitTransfer;
    std::vector<Kept> kept;
    SharedMemory memory;
    for (;;) {
        protocol::AnimationRequest request;
        int descriptor = -1;
        switch (readRequest(request, descriptor)) {
            case Read::whole:
                break;
            case Read::ended:
                return 0;
            case Read::broken:
                return protocol::kExitTransfer;
        }
        if (!validRequest(request)) return protocol::kExitUsage;
        if (request.newSharedBytes > 0) {
            if (!memory.replace(descriptor, request.newSharedBytes)) return protocol::kExitTransfer;
        } else if (descriptor >= 0) {
            close(descriptor);
        }
        const bool answered =
            request.step == protocol::AnimationStep::load ? load(request, kept) : draw(request, kept, memory);
        if (!answered) return protocol::kExitTransfer;
    }
}
