#include "UIKitViews/VectorAnimationShape.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VurizUI::detail {
namespace {

// A layer as the renderer reads it: it drops a text layer (type 5), a layer without a transform
// ("ks") and one whose index is its own parent's, and follows the reference ("refId") of a precomposition layer (type 0) that is
// not hidden.
struct LayerReference {
    bool isPrecomposition = false;
    bool isHidden = false;
    bool isText = false;
    bool hasTransform = false;
    std::optional<std::int64_t> index;
    std::optional<std::int64_t> parent;
    std::optional<std::string> referenceId;

    bool isDropped() const { return isText || !hasTransform || (index && parent && *index == *parent); }
    bool refersToPrecomposition() const { return isPrecomposition && !isHidden && referenceId; }
};

// What the renderer reads of an animation's structure, collected from the JSON text itself: the
// JSON reader keeps one value of a key given twice, while the renderer reads every "layers" key of
// an asset and appends their layers.
struct AnimationStructure {
    struct Asset {
        std::string id;
        std::vector<LayerReference> layers;
    };
    std::vector<Asset> assets;
    std::vector<LayerReference> ownLayers;
};

// Collects an animation's structure from the JSON reader's events, with a stack of the objects and
// arrays open and what each is to the renderer.
class AnimationStructureReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit AnimationStructureReader(AnimationStructure& structure) : structure_(structure) {}

    bool null() override { return scalar(Scalar{}); }
    bool boolean(bool value) override { return scalar(Scalar{.isTrue = value}); }
    bool number_integer(number_integer_t value) override { return scalar(Scalar{.integer = value}); }
    bool number_unsigned(number_unsigned_t value) override {
        return scalar(value <= static_cast<number_unsigned_t>(INT64_MAX)
                          ? Scalar{.integer = static_cast<std::int64_t>(value)}
                          : Scalar{});
    }
    bool number_float(number_float_t value, const string_t&) override { return scalar(Scalar{.isZero = value == 0}); }
    bool string(string_t& value) override { return scalar(Scalar{.text = &value}); }
    bool binary(binary_t&) override { return scalar(Scalar{}); }

    bool key(string_t& name) override {
        open_.back().key = name;
        return true;
    }

    bool start_object(std::size_t) override {
        Role role = Role::other;
        if (!open_.empty() && open_.back().role == Role::layer && open_.back().key == "ks") layer_.hasTransform = true;
        if (open_.empty()) {
            role = Role::top;
        } else if (open_.back().role == Role::assets) {
            role = Role::asset;
            structure_.assets.emplace_back();
            asset_ = {};
        } else if (open_.back().role == Role::layers) {
            role = Role::layer;
            layer_ = {};
        }
        open_.push_back({role, {}});
        return true;
    }

    bool end_object() override {
        const Role role = open_.back().role;
        open_.pop_back();
        if (role == Role::layer && !layer_.isDropped()) layersBeingRead_->push_back(layer_);
        if (role == Role::asset) structure_.assets.back().id = asset_.id.value_or("");
        return true;
    }

    bool start_array(std::size_t) override {
        Role role = Role::other;
        if (!open_.empty()) {
            const Open& parent = open_.back();
            if (parent.role == Role::top && parent.key == "assets") {
                role = Role::assets;
            } else if (parent.role == Role::top && parent.key == "layers") {
                role = Role::layers;
                structure_.ownLayers.clear();  // the animation's own layers are those of its last "layers"
                layersBeingRead_ = &structure_.ownLayers;
            } else if (parent.role == Role::asset && parent.key == "layers") {
                role = Role::layers;
                layersBeingRead_ = &structure_.assets.back().layers;
            }
        }
        open_.push_back({role, {}});
        return true;
    }

    bool end_array() override {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Role : std::uint8_t { top, assets, asset, layers, layer, other };
    struct Open {
        Role role;
        std::string key;
    };
    struct Scalar {
        std::optional<std::int64_t> integer;
        bool isZero = false;
        bool isTrue = false;
        const std::string* text = nullptr;
    };
    struct AssetFields {
        std::optional<std::string> id;
    };

    // Takes a scalar value of the innermost open object's current key: of a key given twice the
    // renderer keeps the last.
    bool scalar(const Scalar& value) {
        if (open_.empty()) return true;
        const Open& parent = open_.back();
        if (parent.role == Role::asset && parent.key == "id") {
            // The renderer reads a number id as an integer of 32 bits and refers to it by its decimal text.
            if (value.text) {
                asset_.id = *value.text;
            } else if (value.integer && *value.integer >= INT32_MIN && *value.integer <= INT32_MAX) {
                asset_.id = std::to_string(*value.integer);
            } else {
                asset_.id.reset();
            }
        } else if (parent.role == Role::layer && parent.key == "refId") {
            layer_.referenceId = value.text ? std::optional<std::string>(*value.text) : std::nullopt;
        } else if (parent.role == Role::layer && parent.key == "ty") {
            layer_.isPrecomposition = value.isZero || value.integer == 0;
            layer_.isText = value.integer == 5;
        } else if (parent.role == Role::layer && parent.key == "hd") {
            layer_.isHidden = value.isTrue;
        } else if (parent.role == Role::layer && parent.key == "ind") {
            layer_.index = value.integer;
        } else if (parent.role == Role::layer && parent.key == "parent") {
            layer_.parent = value.integer;
        } else if (parent.role == Role::layer && parent.key == "ks") {
            layer_.hasTransform = true;  // the renderer refuses the animation unless it is an object
        }
        return true;
    }

    AnimationStructure& structure_;
    std::vector<Open> open_;
    AssetFields asset_;
    LayerReference layer_;
    std::vector<LayerReference>* layersBeingRead_ = nullptr;
};

// The compositions of an animation as the renderer expands them: one for each asset id (the last
// asset of an id), then the animation's own layers; a composition refers to another through each
// precomposition layer whose id names one that holds layers.
class CompositionGraph final : public Foundation::ReferenceGraph {
public:
    explicit CompositionGraph(const AnimationStructure& structure) {
        std::map<std::string_view, std::size_t, std::less<>> byId;
        for (const auto& asset : structure.assets) {
            const auto [found, added] = byId.try_emplace(asset.id, compositions_.size());
            if (added) {
                compositions_.push_back(&asset.layers);
            } else {
                compositions_[found->second] = &asset.layers;
            }
        }
        compositions_.push_back(&structure.ownLayers);
        references_.resize(compositions_.size());
        for (std::size_t c = 0; c < compositions_.size(); ++c) {
            for (const auto& layer : *compositions_[c]) {
                if (!layer.refersToPrecomposition()) continue;
                const auto found = byId.find(*layer.referenceId);
                if (found != byId.end() && !compositions_[found->second]->empty()) {
                    references_[c].push_back(found->second);
                }
            }
        }
    }

    std::size_t root() const { return compositions_.size() - 1; }
    std::size_t partCount() const override { return compositions_.size(); }
    std::uint64_t weight(std::size_t composition) const override { return compositions_[composition]->size(); }
    std::uint64_t referenceCount(std::size_t composition) const override { return references_[composition].size(); }
    std::optional<std::size_t> reference(std::size_t composition, std::uint64_t index) const override {
        return references_[composition][index];
    }

private:
    std::vector<const std::vector<LayerReference>*> compositions_;
    std::vector<std::vector<std::size_t>> references_;
};

}  // namespace

Foundation::ReferenceTreeFault vectorAnimationLayerTreeFault(std::string_view json, VectorAnimationBounds bounds) {
    AnimationStructure structure;
    AnimationStructureReader reader(structure);
    if (!nlohmann::json::sax_parse(json, &reader)) return Foundation::ReferenceTreeFault::none;
    const CompositionGraph graph(structure);
    return Foundation::referenceTreeFault(
        graph, graph.root(), {.maximumDepth = bounds.maximumNesting, .maximumWeight = bounds.maximumLayers});
}

}  // namespace VurizUI::detail
