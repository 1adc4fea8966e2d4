// What the vector animation fuzz targets hold the kit to: its own limits (`VectorAnimation::limits`),
// measured. Our own reading of an animation (or its refusal) is held to the whole load's bytes and
// time, in this program. An animation from outside is parsed and drawn by the animation renderer, a
// process of its own: rlottie's parse is held to its budget of the renderer's CPU time, and each frame
// to its own (a frame the animation is parsed anew for, in a new renderer, to both), read from outside
// as the CPU time of this program's children; what a frame holds in this program, to its bitmap. The
// renderer rasterises on threads of its own, and every thread's time counts.
//
//   std::int64_t held = reading.liveBytes;
//   const auto pixels = VurizFuzz::drawVectorAnimationFrameWithinItsLimits(*animation, 0, 384, held, read);
#pragma once

#include <rlottie.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "ParserOracle.hpp"
#include "TestSupport/ChildrenCPU.h"
#include "UIKit/OutsideAnimation.h"
#include "UIKit/UIImage.h"
#include "UIKitViews/VectorAnimationShape.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"
#include "image/VectorRenderer.h"

namespace VurizFuzz {

// A step in this program is held to its own time limit times this. The fuzz build's sanitizer
// allocator takes up to 1.9 times as long for work of many small allocations, and the process's CPU
// time also counts other threads' work. Bytes are counted exactly and need no margin.
inline constexpr double kVectorAnimationFrameTimeMargin = 2;
// A renderer's request is held to its budget times this: the kit looks at the renderer's CPU time no
// sooner than it could have spent the rest of the budget, every 5 ms near its end, all its threads at
// work meanwhile, and a busy machine makes the kit's looks later.
inline constexpr double kRendererBudgetMargin = 1.5;
// What starting a renderer may take (loading its program and rlottie), which is no request's.
inline constexpr double kRendererStartSeconds = 0.1;
// What a renderer may still spend once it has answered (its way back to wait for the next request),
// which falls into the next step's measure.
inline constexpr double kRendererAfterAnswerSeconds = 0.02;

// Holds one measured step in this program, `what`, to `seconds` of CPU time and `bytes` held at once
// of its own, and with `heldBefore` (what earlier steps keep) to the whole load's bytes. A step past
// its time is measured once more by `again` (the same work from a fresh reading) and is a finding
// only when that is past it too: the process's CPU time also counts other threads' work, and a burst
// of theirs does not repeat. Time is held in optimised builds only: the test build replays the seeds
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

// What the renderers did for one step: their CPU time, the requests the kit gave them (parses and
// frames) and the renderers started.
struct RendererWork {
    double seconds = 0;
    int requests = 0;
    int started = 0;
};

template <typename Work>
RendererWork measureRendererWork(Work&& work) {
    std::atomic<int> requests{0}, started{0};
    UIKit::image::setVectorRendererStartObserverForTesting([&](int) { ++started; });
    UIKit::image::setVectorRendererDocumentObserverForTesting([&](int) { ++requests; });
    const double before = TestSupport::cpuWithChildren().childrenSeconds;
    work();
    const double after = TestSupport::cpuWithChildren().childrenSeconds;
    UIKit::image::setVectorRendererStartObserverForTesting({});
    UIKit::image::setVectorRendererDocumentObserverForTesting({});
    return {after - before, requests.load(), started.load()};
}

// Holds the renderers' work for a step, `what`, to its budget: `parses` of the parse's budget each
// (a load asks one, or two where the first renderer had drawn before; a frame none, or one where the
// animation is parsed anew), `frames` of a frame's, and the starts of the renderers.
inline void holdRendererWork(const std::string& what, const RendererWork& work, int parses, int frames) {
    const auto& limits = VurizUI::VectorAnimation::limits;
    const double most =
        kRendererAfterAnswerSeconds + work.started * kRendererStartSeconds +
        kRendererBudgetMargin * (parses * limits.maximumParseSeconds + frames * limits.maximumFrameSeconds);
    if (work.seconds > most) {
        fail("an animation took the renderer longer than its budget",
             what + ": " + std::to_string(work.seconds) + " s of CPU time, " + std::to_string(work.requests) +
                 " requests, " + std::to_string(work.started) + " renderers started");
    }
}

// Draws `frame` of `animation` at `pixels` × `pixels` under a measure and holds it to the frame's
// limits, here and in the renderer; `held` (the bytes the reading and earlier frames keep) grows by
// what the frame keeps. `read` reads the same animation afresh, for a second measure. Returns the
// frame, none when it was not drawn.
template <typename Read>
std::optional<UIKit::UIImagePixels> drawVectorAnimationFrameWithinItsLimits(const VurizUI::VectorAnimation& animation,
                                                                            double frame, int pixels,
                                                                            std::int64_t& held, Read&& read) {
    const auto& limits = VurizUI::VectorAnimation::limits;
    std::optional<UIKit::UIImagePixels> drawn;
    AllocationMeasure drawing;
    const auto work = measureRendererWork([&] {
        drawing = measureAllocationsOnEveryThread([&] { drawn = animation.drawFrame(frame, pixels, pixels); });
    });
    const std::string what = "frame " + std::to_string(frame) + " at " + std::to_string(pixels) + " pixels";
    // The bitmap handed over, and what asking for it holds besides.
    const double bitmap = 4.0 * pixels * pixels;
    holdVectorAnimationStep(
        what, drawing, held, limits.maximumFrameSeconds * kVectorAnimationFrameTimeMargin, 2 * bitmap + 1024 * 1024,
        [&] {
            const auto fresh = read();
            return measureAllocationsOnEveryThread([&] { (void)fresh->drawFrame(frame, pixels, pixels); });
        });
    // A draw, after a parse anew where the renderer let the animation go or is new.
    if (animation.isDrawnOutside()) holdRendererWork(what, work, work.requests > 1 ? 1 : 0, 1);
    held += drawing.liveBytes;
    return drawn;
}

// Returns whether rlottie reads the file's own text as the tree the kit read and hands it: no key
// given twice (the kit keeps the later value, rlottie reads each), and no picture (the kit hands
// rlottie pictures its own decoder wrote): an asset with a file or data named by "p". Every other
// "p" (a transform's or a shape's position) is read alike.
inline bool vectorAnimationReadsAsTheKitsTree(std::string_view json, const std::string& canonical) {
    struct RepeatedKeys final : nlohmann::json_sax<nlohmann::json> {
        bool repeated = false;
        std::vector<std::set<std::string>> keys;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override {
            keys.emplace_back();
            return true;
        }
        bool end_object() override {
            keys.pop_back();
            return true;
        }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool key(string_t& name) override {
            repeated = repeated || !keys.back().insert(name).second;
            return !repeated;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }
    } finder;
    if (!nlohmann::json::sax_parse(json, &finder) || finder.repeated) return false;
    const auto tree = nlohmann::json::parse(canonical, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) return false;
    const auto assets = tree.find("assets");
    if (assets == tree.end() || !assets->is_array()) return true;
    for (const auto& asset : *assets) {
        if (asset.is_object() && asset.contains("p")) return false;
    }
    return true;
}

// The text the kit hands the renderer for `json`: its canonical text, none where it refuses it.
inline std::optional<std::string> productVectorAnimationText(std::string_view json) {
    auto canonical = VurizUI::detail::canonicalVectorAnimation(json, std::nullopt);
    if (canonical.fault != VurizUI::detail::VectorAnimationFault::none) return std::nullopt;
    return std::move(canonical.json);
}

// Returns the first frame, of the first, middle and last at 64 × 64, that the renderer given the text
// `canonical` makes of `json` draws, and draws otherwise than rlottie given the file's own text in this
// program: none when every frame drawn is alike, or when the check does not hold the file (the kit
// refuses it, or rlottie would not read the two texts alike: see above).
inline std::optional<std::string> vectorAnimationDrawnOtherwise(
    std::string_view json,
    const std::function<std::optional<std::string>(std::string_view)>& canonical = productVectorAnimationText) {
    const auto text = canonical(json);
    if (!text || !vectorAnimationReadsAsTheKitsTree(json, *text)) return std::nullopt;
    const auto kits = UIKit::OutsideAnimation::load(*text);
    if (!kits) return std::nullopt;
    std::unique_ptr<rlottie::Animation> theirs;
    const std::size_t last = kits->facts().totalFrames > 0 ? kits->facts().totalFrames - 1 : 0;
    for (const std::size_t frame : {std::size_t{0}, last / 2, last}) {
        const auto drawn = kits->frame(frame, 64, 64);
        // Only what the renderer drew, within its budget, is drawn here too.
        if (!drawn) continue;
        if (!theirs) theirs = rlottie::Animation::loadFromData(std::string(json), "original", "/nonexistent/", false);
        if (!theirs) return "rlottie does not read the file's own text";
        std::vector<std::uint32_t> pixels(64 * 64, 0);
        rlottie::Surface surface(pixels.data(), 64, 64, 64 * 4);
        theirs->renderSync(frame, surface, true);
        if (pixels != drawn->argb) return "frame " + std::to_string(frame);
    }
    return std::nullopt;
}

}  // namespace VurizFuzz
