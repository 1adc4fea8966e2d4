// Holds what a vector animation costs to the kit's limits, for every input: the kit's reading (the
// JSON tree, its weighing, the canonical text and the renderer's parse of it) to the whole load's,
// then, for an animation it reads, each drawing of its first, middle and last frames at 64 × 64 and
// at the largest size the kit draws to the frame's own (VectorAnimationOracle.hpp), each measured
// in the bytes it allocates and holds and the CPU time it takes. A finding is an input past them,
// read or refused, a canonical text that does not read back to itself with the same weight, or one
// drawn differently from the file's own text: where the kit reads an animation that holds no
// picture and no key twice, the renderer given the original text draws every frame the kit draws at
// 64 × 64 with the same pixels.
#include <rlottie.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// Finds whether a JSON text gives any object a key twice (the renderer reads each, the kit the last).
class VectorAnimationRepeatedKeys final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool repeated = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        keys_.emplace_back();
        return true;
    }
    bool end_object() override {
        keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool key(string_t& name) override {
        repeated = repeated || !keys_.back().insert(name).second;
        return !repeated;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    std::vector<std::set<std::string>> keys_;
};

// Returns whether the renderer reads the original text as the tree the kit read: no key twice, no
// picture (the kit hands the renderer pictures its own decoder wrote).
bool vectorAnimationReadsAsTheKitsTree(std::string_view json, const std::string& canonical) {
    VectorAnimationRepeatedKeys finder;
    if (!nlohmann::json::sax_parse(json, &finder) || finder.repeated) return false;
    return canonical.find("\"p\":") == std::string::npos;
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
    const auto reading = VurizFuzz::measureAllocationsOnEveryThread([&] { animation = read(); });
    const auto& limits = VurizUI::VectorAnimation::limits;
    VurizFuzz::holdVectorAnimationStep(animation ? "read" : "refused", reading, 0, limits.maximumLoadSeconds,
                                       static_cast<double>(limits.maximumLoadBytes), [&] {
                                           return VurizFuzz::measureAllocationsOnEveryThread([&] { (void)read(); });
                                       });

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
    // draws. What the renderer keeps after a frame (a matte's bitmaps) stays held for the next.
    std::int64_t held = reading.liveBytes;
    const double frames[] = {0, animation->endFrame() / 2, animation->endFrame()};
    std::optional<std::unique_ptr<rlottie::Animation>> original;
    for (const int pixels : {64, limits.largestDrawnPixels}) {
        for (const double frame : frames) {
            const auto drawn =
                VurizFuzz::drawVectorAnimationFrameWithinItsLimits(*animation, frame, pixels, held, read);
            if (pixels != 64) continue;

            // The one differential check.
            if (!original) {
                original.emplace(
                    vectorAnimationReadsAsTheKitsTree(json, canonical.json)
                        ? rlottie::Animation::loadFromData(std::string(json), "original", "/nonexistent/", false)
                        : nullptr);
            }
            if (!*original) continue;
            std::vector<std::uint32_t> theirs(static_cast<std::size_t>(pixels) * pixels, 0);
            rlottie::Surface surface(theirs.data(), static_cast<std::size_t>(pixels), static_cast<std::size_t>(pixels),
                                     static_cast<std::size_t>(pixels) * 4);
            (*original)->renderSync(animation->renderedFrameIndex(frame), surface, true);
            if (theirs != drawn.argb) {
                VurizFuzz::fail("the renderer draws the file's own text differently from the kit's canonical text",
                                "frame " + std::to_string(frame) + " at " + std::to_string(pixels) + " pixels");
            }
        }
    }
    return 0;
}
