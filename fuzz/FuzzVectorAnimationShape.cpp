// Holds what a vector animation costs to the kit's limits, for every input: the kit's reading (the
// JSON tree, its weighing, the canonical text), then for an animation it reads the renderer's
// parse of that text and the drawing of its first frame, measured in the bytes they allocate and
// hold and the time they take. The bounds are the kit's own (`VectorAnimation::limits`). A finding
// is an input that holds more bytes at once or takes longer than they allow, read or refused, or a
// canonical text that does not read back to itself with the same weight.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "ParserOracle.hpp"
#include "UIKitViews/VectorAnimationShape.h"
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

    bool read = false;
    const auto cost = VurizFuzz::measureAllocations([&] {
        const auto animation = VurizUI::VectorAnimation::fromJSON(std::string(json), "fuzz");
        if (!animation) return;
        read = true;
        (void)animation->render(0, 64, 64);
    });
    const std::string outcome = std::string(read ? "read" : "refused") + "; " + VurizFuzz::describe(cost);
    if (cost.peakLiveBytes > VurizUI::VectorAnimation::limits.maximumLoadBytes) {
        VurizFuzz::fail("an animation held more bytes than the kit's limit", outcome);
    }
#if defined(__OPTIMIZE__)
    // Time is held in optimised builds only: the test build replays the seeds unoptimised.
    if (cost.seconds > VurizUI::VectorAnimation::limits.maximumLoadSeconds) {
        VurizFuzz::fail("an animation took longer than the kit's limit", outcome);
    }
#endif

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
    return 0;
}
