// What the kit and its animation renderer program say to each other (see OutsideAnimation.h). The
// program is started and says it is ready as the vector renderer does (VectorRendererProtocol.h:
// its arguments, `Ready` and its exit statuses); then the kit writes requests to the socket that is
// its standard input and output, and reads a reply to each. A load hands it an animation's text,
// which it parses and keeps under the kit's number for it, answering with the animation's facts and
// markers; a draw names a kept animation, a frame and a size, and the frame's pixels are written
// into memory the two processes share (a sealed memfd the kit makes and passes along with a
// request, kept for the draws that follow), so that they are not copied through the socket. The
// program keeps the animations used last, as many as fit in `kKeptAnimationBytes`; a draw of one it
// let go is answered `unknown`, and the kit loads it again. Numbers are in the machine's own order and layout: both ends are built
// together.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "image/VectorRendererProtocol.h"

namespace UIKit::image::renderer {

// The program's file name, in the app's Helpers folder (or beside a program of the build tree).
inline constexpr std::string_view kAnimationProgramName = "VurizAnimationRenderer";

inline constexpr std::uint32_t kAnimationRequestMagic = 0x4156'5a52;  // "RZVA"
inline constexpr std::uint32_t kAnimationReplyMagic = 0x4156'5a72;

// The most bytes of an animation's text, and of pixels of a frame.
inline constexpr std::uint64_t kMostAnimationBytes = 16 * 1024 * 1024;
inline constexpr std::int64_t kMostAnimationFramePixels = 4096LL * 4096;
// The fewest bytes of an animation's text a marker takes (`{"tm":0,"dr":0},`; tools write more): an
// animation holding more markers for its bytes is refused as no animation, and a reply saying more
// is not believed.
inline constexpr std::uint64_t kLeastMarkerBytes = 16;
// The memory the animations the program keeps may hold together (what each parse, and its first frame,
// left on the heap): past it, the one used longest ago is let go; the one used last is kept whatever
// it holds. Well within the growth a renderer may hold at rest before the kit replaces it
// (`kMostGrowthAtRest`), with room left for drawing a frame. And at most `kMostKeptAnimations`.
inline constexpr std::size_t kKeptAnimationBytes = 64 * 1024 * 1024;
inline constexpr std::size_t kMostKeptAnimations = 64;

enum class AnimationStep : std::uint32_t {
    load = 0,  // the animation's text follows; the program parses it and keeps it
    draw = 1,  // a frame of a kept animation is drawn into the shared memory
};

struct AnimationRequest {
    std::uint32_t magic = kAnimationRequestMagic;
    AnimationStep step = AnimationStep::draw;
    // The kit's number for the animation.
    std::uint64_t animation = 0;
    // Of a load: the bytes of the animation's text that follow.
    std::uint64_t documentBytes = 0;
    // Of a draw: the frame (past the last: the last) and the bitmap's size; the pixels are written
    // at the start of the shared memory, premultiplied ARGB32 words, rows without padding.
    std::uint64_t frame = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Of a draw: when not 0, new shared memory of this many bytes comes with the request (its
    // descriptor passed with the request's first byte) and replaces the memory before.
    std::uint64_t newSharedBytes = 0;
};

enum class AnimationOutcome : std::int32_t {
    loaded = 0,          // the facts follow, then the markers
    drawn = 1,           // the pixels are in the shared memory
    notAnAnimation = 2,  // the text does not parse as an animation
    unknown = 3,         // a draw of an animation the program does not keep: load it again
    failed = 4,          // a draw without shared memory large enough for the bitmap
};

struct AnimationReply {
    std::uint32_t magic = kAnimationReplyMagic;
    AnimationOutcome outcome = AnimationOutcome::failed;
    // Of a load: the animation's facts, as the renderer reads them.
    double frameRate = 0;
    std::uint64_t totalFrames = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    // Of a load: the markers that follow, `markerBytes` in all, each an `AnimationMarker` and its
    // name's bytes.
    std::uint64_t markers = 0;
    std::uint64_t markerBytes = 0;
};

struct AnimationMarker {
    std::int64_t startFrame = 0;
    std::int64_t endFrame = 0;
    std::uint64_t nameBytes = 0;
};

static_assert(std::is_trivially_copyable_v<AnimationRequest> && std::is_trivially_copyable_v<AnimationReply> &&
              std::is_trivially_copyable_v<AnimationMarker>);

}  // namespace UIKit::image::renderer
