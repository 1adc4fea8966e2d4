// Fuzzes a vector animation file as the kit loads one: its own reading and weighing of the JSON
// (pictures beside the file and within the pixel limit, layers and shapes within bounds), then the
// renderer's parser of the canonical text, the animation's frame rate, length, size and markers, and
// the drawing of its first, middle and last frames, small and at the largest size the kit draws.
// Nothing may crash, leak or hang, and a loaded animation must give finite, non-negative timing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizUI/UIKitViews/VectorAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Refusals are logged, and the logger reads the build's flags: a debug build's.
    static const bool registered = VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    (void)registered;
    const auto animation =
        VurizUI::VectorAnimation::fromJSON(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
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
    for (const int pixels : {64, VurizUI::VectorAnimation::limits.largestDrawnPixels}) {
        for (const double frame : {0.0, endFrame / 2, endFrame}) (void)animation->render(frame, pixels, pixels);
    }
    return 0;
}
