// Holds the kit's layer-tree check of vector animations against the renderer: for every input, the
// check at the kit's bounds and at smaller ones the fuzzer's inputs reach, then (when the check lets
// it through at the kit's bounds, so that the renderer stays within the fuzzer's memory and stack)
// the renderer's parser and the layer tree it builds for a frame, measured without recursion. A
// finding is a check that accepts an animation whose tree holds more layers or nests deeper than the
// bounds allow, or refuses one whose tree keeps to them. Animations with image layers are left out.
#include <rlottie.h>
#include <rlottiecommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.hpp"
#include "UIKitViews/VectorAnimationShape.h"

namespace {

using Foundation::ReferenceTreeFault;
using VurizUI::detail::VectorAnimationBounds;

// The kit's bounds (VectorAnimation.cpp) and smaller ones.
constexpr VectorAnimationBounds kKitBounds{.maximumNesting = 256, .maximumLayers = 10'000};
constexpr VectorAnimationBounds kSmallBounds[] = {{.maximumNesting = 1, .maximumLayers = 6},
                                                  {.maximumNesting = 3, .maximumLayers = 40},
                                                  {.maximumNesting = 8, .maximumLayers = 400}};

struct LayerTree {
    std::uint64_t nesting = 0;  // precompositions inside precompositions below the animation's own layers
    std::uint64_t layers = 0;
};

// Measures the renderer's tree of layers for a frame: its root is the animation, its children the
// animation's own layers, a precomposition layer's children its precomposition's layers.
LayerTree measureLayerTree(const LOTLayerNode* root) {
    LayerTree tree;
    std::vector<std::pair<const LOTLayerNode*, std::uint64_t>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > 0) {
            ++tree.layers;
            tree.nesting = std::max(tree.nesting, depth - 1);
        }
        for (std::size_t i = 0; i < node->mLayerList.size; ++i)
            pending.emplace_back(node->mLayerList.ptr[i], depth + 1);
    }
    return tree;
}

// Finds a number 2 under a "ty" key anywhere: an image layer. The renderer draws one without its
// image asset, but crashes building the layer tree for it that the oracle measures, so such
// animations are left out (the kit's renderer never builds that tree).
class ImageLayerFinder final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool found = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override { return note(value == 2); }
    bool number_unsigned(number_unsigned_t value) override { return note(value == 2); }
    bool number_float(number_float_t value, const string_t&) override { return note(value == 2); }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t& name) override {
        isType_ = name == "ty";
        return true;
    }
    bool start_object(std::size_t) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool note(bool isTwo) {
        found = found || (isType_ && isTwo);
        return true;
    }
    bool isType_ = false;
};

std::string describe(VectorAnimationBounds bounds) {
    return "bounds: nesting " + std::to_string(bounds.maximumNesting) + ", " + std::to_string(bounds.maximumLayers) +
           " layers";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    if (!nlohmann::json::accept(json)) return 0;  // the kit's JSON reader refuses it first
    const ReferenceTreeFault atKitBounds = VurizUI::detail::vectorAnimationLayerTreeFault(json, kKitBounds);
    ReferenceTreeFault faults[std::size(kSmallBounds)];
    for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) {
        faults[i] = VurizUI::detail::vectorAnimationLayerTreeFault(json, kSmallBounds[i]);
    }
    if (atKitBounds != ReferenceTreeFault::none) {
        for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) {
            if (faults[i] == ReferenceTreeFault::none) {
                VurizFuzz::fail("the check accepts within smaller bounds what it refuses within the kit's",
                                describe(kSmallBounds[i]));
            }
        }
        return 0;
    }
    ImageLayerFinder imageLayers;
    nlohmann::json::sax_parse(json, &imageLayers);
    if (imageLayers.found) return 0;
    const auto animation = rlottie::Animation::loadFromData(std::string(json), "fuzz", "/nonexistent/", false);
    if (!animation) return 0;
    const LayerTree tree = measureLayerTree(animation->renderTree(0, 12, 12));
    const std::string measured =
        "the tree: nesting " + std::to_string(tree.nesting) + ", " + std::to_string(tree.layers) + " layers; ";
    if (tree.nesting > kKitBounds.maximumNesting || tree.layers > kKitBounds.maximumLayers) {
        VurizFuzz::fail("the check accepts a tree beyond the kit's bounds", measured + describe(kKitBounds));
    }
    for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) {
        const bool within =
            tree.nesting <= kSmallBounds[i].maximumNesting && tree.layers <= kSmallBounds[i].maximumLayers;
        if (faults[i] == ReferenceTreeFault::none && !within) {
            VurizFuzz::fail("the check accepts a tree beyond the bounds", measured + describe(kSmallBounds[i]));
        }
        if (faults[i] != ReferenceTreeFault::none && within) {
            VurizFuzz::fail(
                "the check refuses a tree the renderer builds within the bounds",
                measured + describe(kSmallBounds[i]) + ", refused as " + std::to_string(static_cast<int>(faults[i])));
        }
    }
    return 0;
}
