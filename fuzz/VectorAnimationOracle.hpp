// What the vector animation fuzz targets hold the kit to: its own limits (`VectorAnimation::limits`),
// measured. Reading an animation (or refusing it) is held to the whole load's bytes and time; each
// frame drawn to the frame's own bytes and time, and to the whole load's bytes together with what
// the reading and earlier frames keep. The renderer rasterises on threads of its own, so every
// thread's allocations count and the time is the process's CPU time, all threads together (which a
// machine busy with other work stretches less than wall time).
//
//   std::int64_t held = reading.liveBytes;
//   const auto pixels = VurizFuzz::drawVectorAnimationFrameWithinItsLimits(*animation, 0, 384, held, read);
#pragma once

#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "ParserOracle.hpp"
#include "UIKit/UIImage.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace VurizFuzz {

// A frame is held to its own time limit times this. The weight a frame is drawn within counts the
// release build's time, each unit cost rounded up (a frame weighed at the limit draws in about
// three quarters of it); what the measure sees of the same frame is not always that. Drawn again
// and again in the release build, one frame's CPU time varied by 1.5 times on the 8-core
// development machine under load (a core whose twin thread is busy runs slower), and the fuzz
// build's sanitizer allocator takes up to 1.9 times as long for a frame of many small allocations.
// Bytes are counted exactly and need no margin.
inline constexpr double kVectorAnimationFrameTimeMargin = 2;

// Holds one measured step, `what`, to `seconds` of CPU time and `bytes` held at once of its own,
// and with `heldBefore` (what earlier steps keep) to the whole load's bytes. A step past its time
// is measured once more by `again` (the same work from a fresh reading) and is a finding only when
// that is past it too: the process's CPU time also counts other threads' work, and a burst of
// theirs does not repeat. Time is held in optimised builds only: the test build replays the seeds
// unoptimised.
template <typename Again>
void holdVectorAnimationStep(const std::string& what, const AllocationMeasure& cost, std::int64_t heldBefore,
                             double seconds, double bytes, Again&& again) {
    const auto& limits = VurizUI::VectorAnimation::limits;
    const std::string outcome = what + "; " + describe(cost) + "; " + std::to_string(heldBefore) + " bytes held before";
    if (static_cast<double>(cost.peakLiveBytes) > bytes) {
        fail("an animation held more bytes in one step than the kit's limit for it", outcome);
    }
    if (heldBefore + cost.peakLiveBytes > limits.maximumLoadBytes) {
        fail("an animation held more bytes than the kit's limit", outcome);
    }
#if defined(__OPTIMIZE__)
    if (cost.cpuSeconds > seconds) {
        const auto confirmed = again();
        if (confirmed.cpuSeconds > seconds) {
            fail("an animation took longer than the kit's limit", outcome + "; again: " + describe(confirmed));
        }
    }
#else
    (void)seconds;
    (void)again;
#endif
}

// Draws `frame` of `animation` at `pixels` × `pixels` under a measure and holds it to the frame's
// limits; `held` (the bytes the reading and earlier frames keep) grows by what the frame keeps (a
// matte's bitmaps stay for the next). `read` reads the same animation afresh, for a second measure.
template <typename Read>
UIKit::UIImagePixels drawVectorAnimationFrameWithinItsLimits(const VurizUI::VectorAnimation& animation, double frame,
                                                             int pixels, std::int64_t& held, Read&& read) {
    const auto& limits = VurizUI::VectorAnimation::limits;
    UIKit::UIImagePixels drawn;
    const auto drawing = measureAllocationsOnEveryThread([&] { drawn = animation.render(frame, pixels, pixels); });
    holdVectorAnimationStep(
        "frame " + std::to_string(frame) + " at " + std::to_string(pixels) + " pixels", drawing, held,
        limits.maximumFrameSeconds * kVectorAnimationFrameTimeMargin, static_cast<double>(limits.maximumLoadBytes),
        [&] {
            const auto fresh = read();
            return measureAllocationsOnEveryThread([&] { (void)fresh->render(frame, pixels, pixels); });
        });
    held += drawing.liveBytes;
    return drawn;
}

}  // namespace VurizFuzz
