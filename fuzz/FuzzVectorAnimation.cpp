// Fuzzes a vector animation file as the kit loads one from outside: its own reading and checking of
// the JSON (pictures within the pixel limit, layers and shapes within bounds), then rlottie's parse of
// the canonical text in the animation renderer, the animation's frame rate, length, size and markers,
// and the drawing of its first, middle and last frames there, small and at the largest size the kit
// draws. Nothing may crash, leak or hang, a loaded animation must give finite, non-negative timing,
// and the reading, the parse and each frame must keep to the kit's limits for them
// (VectorAnimationOracle.hpp).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.hpp"
#include "VectorAnimationOracle.hpp"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizUI/UIKitViews/VectorAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Refusals are logged, and the logger reads the build's flags: a debug build's.
    static const bool registered = VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    (void)registered;
    const auto read = [&] {
        return VurizUI::VectorAnimation::fromJSON(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    };
    std::optional<VurizUI::VectorAnimation> animation;
    VurizFuzz::AllocationMeasure reading;
    const auto parse = VurizFuzz::measureRendererWork(
        [&] { reading = VurizFuzz::measureAllocationsOnEveryThread([&] { animation = read(); }); });
    const auto& limits = VurizUI::VectorAnimation::limits;
    VurizFuzz::holdVectorAnimationStep(animation ? "read" : "refused", reading, 0, limits.maximumLoadSeconds,
                                       static_cast<double>(limits.maximumLoadBytes), [&] {
                                           return VurizFuzz::measureAllocationsOnEveryThread([&] { (void)read(); });
                                       });
    VurizFuzz::holdRendererWork("the parse", parse, parse.requests, 0);
    if (!animation) return 0;
    const double frameRate = animation->frameRate();
    const double endFrame = animation->endFrame();
    const double duration = animation->duration();
    if (!std::isfinite(endFrame) || endFrame < 0 || !std::isfinite(duration) || duration < 0) {
        VurizFuzz::fail("an animation has no finite timing",
                        std::to_string(frameRate) + " frames/s, end " + std::to_string(endFrame));
    }
    (void)animation->size();
    for (const auto& marker : animation->markers()) (void)animation->marker(marker.name);
    std::int64_t held = reading.liveBytes;
    for (const int pixels : {64, limits.largestDrawnPixels}) {
        for (const double frame : {0.0, endFrame / 2, endFrame}) {
            (void)VurizFuzz::drawVectorAnimationFrameWithinItsLimits(*animation, frame, pixels, held, read);
        }
    }
    return 0;
}
