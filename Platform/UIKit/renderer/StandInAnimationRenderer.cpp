// A stand-in for the animation renderer program, for tests of what the kit does when a renderer
// (taken over by a file it parsed) answers what it should not. It says it is ready as the renderer
// does and answers each request; how it misbehaves is named by the last animation it was given,
// whose text starts with one of the names below, up to a space (any other text: it behaves).
//   shrink          tries to shrink the memory it draws into to nothing, then says the frame is drawn
//   descriptors     passes descriptors back along with each frame's reply
//   many-markers    says the animation holds more markers than its text can, and sends them
//   short-markers   says the markers take fewer bytes than their headers
//   long-names      says a marker's name is longer than the text
//   draw-markers    says markers follow a frame's reply
// It ignores its arguments (the limits the real renderer sets itself).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "image/AnimationRendererProtocol.h"
#include "image/renderer/PassedDescriptor.h"

namespace {

namespace protocol = UIKit::image::renderer;

bool readWhole(void* into, std::size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = read(STDIN_FILENO, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeWhole(const void* from, std::size_t size, int descriptor = -1) {
    const auto* at = static_cast<const char*>(from);
    while (size > 0) {
        const ssize_t put = protocol::sendWithDescriptor(STDOUT_FILENO, at, size, descriptor, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        descriptor = -1;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Answers a load as `mode` says: the reply and what follows it.
bool load(const protocol::AnimationRequest& request, const std::string& mode) {
    protocol::AnimationReply reply{
        .outcome = protocol::AnimationOutcome::loaded, .frameRate = 30, .totalFrames = 10, .width = 100, .height = 100};
    std::string markers;
    const std::uint64_t text = request.documentBytes;
    if (mode == "many-markers") {
        reply.markers = text / protocol::kLeastMarkerBytes + 1;
        markers.assign(reply.markers * sizeof(protocol::AnimationMarker), '\0');
    } else if (mode == "short-markers") {
        reply.markers = 1;
        markers.assign(sizeof(protocol::AnimationMarker) / 2, '\0');
    } else if (mode == "long-names") {
        const protocol::AnimationMarker marker{.nameBytes = text + 1};
        reply.markers = 1;
        markers.assign(reinterpret_cast<const char*>(&marker), sizeof marker);
        markers.append(text + 1, 'a');
    }
    reply.markerBytes = markers.size();
    return writeWhole(&reply, sizeof reply) && writeWhole(markers.data(), markers.size());
}

// Answers a draw into `memory` (of `bytes`) as `mode` says.
bool draw(int memory, std::uint64_t bytes, const std::string& mode) {
    protocol::AnimationReply reply{.outcome = protocol::AnimationOutcome::drawn};
    if (mode == "shrink") {
        // The seals the kit set refuse this; the kit would otherwise fault reading the frame.
        (void)ftruncate(memory, 0);
    } else if (void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
               mapped != MAP_FAILED) {
        // An opaque red frame.
        auto* words = static_cast<std::uint32_t*>(mapped);
        for (std::uint64_t i = 0; i < bytes / sizeof(std::uint32_t); ++i) words[i] = 0xffff0000;
        munmap(mapped, bytes);
    }
    if (mode == "draw-markers") reply.markers = 1;
    if (mode == "descriptors") {
        const int passed = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const bool written = writeWhole(&reply, sizeof reply, passed);
        close(passed);
        return written;
    }
    return writeWhole(&reply, sizeof reply);
}

}  // namespace

int main() {
    const protocol::Ready ready;
    if (!writeWhole(&ready, sizeof ready)) return 1;
    std::string mode;
    int memory = -1;
    std::uint64_t memoryBytes = 0;
    for (;;) {
        protocol::AnimationRequest request;
        auto* at = reinterpret_cast<char*>(&request);
        for (std::size_t left = sizeof request; left > 0;) {
            int descriptor = -1;
            const ssize_t got = protocol::receiveWithDescriptor(STDIN_FILENO, at, left, descriptor);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return 0;
            if (descriptor >= 0) {
                if (memory >= 0) close(memory);
                memory = descriptor;
            }
            at += got;
            left -= static_cast<std::size_t>(got);
        }
        if (request.newSharedBytes > 0) memoryBytes = request.newSharedBytes;
        if (request.step == protocol::AnimationStep::load) {
            std::string text(request.documentBytes, '\0');
            if (!readWhole(text.data(), text.size())) return 1;
            mode = text.substr(0, text.find(' '));
            if (!load(request, mode)) return 1;
        } else if (!draw(memory, memoryBytes, mode)) {
            return 1;
        }
    }
}
