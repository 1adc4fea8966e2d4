// Holds what a vector animation costs to the kit's limits, for every input: the kit's reading (the
// JSON tree, its check and the canonical text) to the whole load's, rlottie's parse of it in the
// animation renderer to its budget there, then, for an animation it reads, each drawing of its first,
// middle and last frames at 64 × 64 and at the largest size the kit draws to the frame's own
// (VectorAnimationOracle.hpp), each measured in the bytes it holds and the CPU time it takes. A
// finding is an input past them, read or refused, a canonical text that does not read back to itself
// with the same weight, or one drawn differently from the file's own text: where the kit reads an
// animation that holds no picture and no key twice, rlottie given the original text draws every frame
// the renderer draws at 64 × 64 with the same pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "ParserOracle.hpp"
#include "UIKitViews/VectorAnimationShape.h"
#include "VectorAnimationOracle.hpp"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace {

std::string describeVectorAnimationWeight(const VurizUI::detail::VectorAnimationWeight& weight) {
    return "nesting " + std::to_string(weight.nesting) + ", " + std::to_string(weight.layers) + " layers, " +
           std::to_string(weight.shapes) + " shapes, " + std::to_string(weight.picturePixels) + " picture pixels";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Refusals are logged, and the logger reads the build's flags: a debug build's.
    static const bool registered = VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    (void)registered;
    const std::string_view json(reinterpret_cast<const char*>(data), size);

    const auto read = [&] { return VurizUI::VectorAnimation::fromJSON(std::string(json), "fuzz"); };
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

    // The canonical text is what the renderer reads: it must read back to itself, weighed the same.
    const auto canonical = VurizUI::detail::canonicalVectorAnimation(json, std::nullopt);
    if (canonical.fault != VurizUI::detail::VectorAnimationFault::none) return 0;
    const auto again = VurizUI::detail::canonicalVectorAnimation(canonical.json, std::nullopt);
    if (again.fault != VurizUI::detail::VectorAnimationFault::none) {
        VurizFuzz::fail("the canonical text of an animation is refused",
                        std::string(VurizUI::detail::describe(again.fault)));
    }
    if (again.json != canonical.json ||
        describeVectorAnimationWeight(again.weight) != describeVectorAnimationWeight(canonical.weight)) {
        VurizFuzz::fail("the canonical text of an animation reads as another",
                        describeVectorAnimationWeight(canonical.weight) + " against " +
                            describeVectorAnimationWeight(again.weight));
    }
    if (!animation) return 0;

    // Every frame drawn: the first, a middle one and the last, small and at the largest size the kit
    // draws. What the renderer keeps after a frame stays held there for the next.
    std::int64_t held = reading.liveBytes;
    for (const int pixels : {64, limits.largestDrawnPixels}) {
        for (const double frame : {0.0, animation->endFrame() / 2, animation->endFrame()}) {
            (void)VurizFuzz::drawVectorAnimationFrameWithinItsLimits(*animation, frame, pixels, held, read);
        }
    }
    // The one differential check.
    if (const auto other = VurizFuzz::vectorAnimationDrawnOtherwise(json)) {
        VurizFuzz::fail("the renderer draws the file's own text differently from the kit's canonical text", *other);
    }
    return 0;
}
