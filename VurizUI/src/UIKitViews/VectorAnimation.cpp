#include "VurizUI/UIKitViews/VectorAnimation.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/Files/FileContainment.h"
#include "VurizUI/ResourceBundle.h"
#include "UIKitViews/VectorAnimationShape.h"

namespace VurizUI {

struct VectorAnimation::Impl {
    std::unique_ptr<rlottie::Animation> animation;
    std::vector<Marker> markers;
};

namespace {

using VurizLogging::Logger;

// Animation files of the app are small; anything larger is not one of them.
constexpr std::size_t vectorAnimationFileLimit = 16 * 1024 * 1024;

// Returns whether the image assets the animation reads from files stay beside it: an asset whose
// folder or file name is absolute or climbs with ".." would make the parser open any file.
bool vectorAnimationAssetsStayBeside(const Foundation::AnyValue::Dictionary& top) {
    const auto assets = top.find("assets");
    if (assets == top.end()) return true;
    const auto* list = assets->second.asArray();
    if (!list) return true;
    for (const auto& asset : *list) {
        const auto* fields = asset.asDictionary();
        if (!fields) continue;
        const auto file = fields->find("p");
        if (file == fields->end() || !file->second.asString()) continue;
        const std::string& name = *file->second.asString();
        if (name.rfind("data:", 0) == 0) continue;  // embedded
        std::string folder;
        if (const auto u = fields->find("u"); u != fields->end() && u->second.asString())
            folder = *u->second.asString();
        const std::string joined = folder + name;
        if (joined.empty() || joined.front() == '/' || joined.find("..") != std::string::npos) return false;
    }
    return true;
}

// The renderer builds a precomposition's layers again at every layer that refers to it and walks
// them by recursion: a chain of 60,000 references overflowed its stack, and 40 links each referring
// to the next twice ran without end. An animation of the app nests a few precompositions and holds
// a few hundred layers.
constexpr detail::VectorAnimationBounds vectorAnimationBounds{.maximumNesting = 256, .maximumLayers = 10'000};

// A layer as the renderer follows it: a precomposition layer (type 0) with the id it refers to.
struct LayerReference {
    bool isPrecomposition = false;
    std::optional<std::string> referenceId;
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
    bool boolean(bool) override { return scalar(Scalar{}); }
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
        if (role == Role::layer) layersBeingRead_->push_back(layer_);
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
                if (!layer.isPrecomposition || !layer.referenceId) continue;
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

// Returns whether the renderer may be given `json`: it must be a JSON object (nested no deeper than
// the JSON reader allows), whose image files stay beside it and whose layer tree is bounded. Logs
// why not for a file at `key`.
bool vectorAnimationIsAcceptable(const std::string& json, const std::string& key) {
    Foundation::AnyValue root;
    try {
        root = Foundation::JSONSerialization::jsonObject(std::string_view(json));
    } catch (const std::exception&) { return false; }
    const auto* top = root.asDictionary();
    if (!top) return false;
    if (!vectorAnimationAssetsStayBeside(*top)) {
        Logger::warning("Refused vector animation whose images lie outside its folder: " + key,
                        Logger::Category::general);
        return false;
    }
    if (detail::vectorAnimationLayerTreeFault(json, vectorAnimationBounds) != Foundation::ReferenceTreeFault::none) {
        Logger::warning(
            "Refused vector animation whose precompositions nest too deeply, refer to themselves or "
            "hold too many layers: " +
                key,
            Logger::Category::general);
        return false;
    }
    return true;
}

std::vector<VectorAnimation::Marker> vectorAnimationMarkers(const rlottie::Animation& animation) {
    std::vector<VectorAnimation::Marker> markers;
    for (const auto& [name, start, end] : animation.markers()) {
        markers.push_back({name, static_cast<double>(start), static_cast<double>(end)});
    }
    return markers;
}

}  // namespace

Foundation::ReferenceTreeFault detail::vectorAnimationLayerTreeFault(std::string_view json,
                                                                     VectorAnimationBounds bounds) {
    AnimationStructure structure;
    AnimationStructureReader reader(structure);
    if (!nlohmann::json::sax_parse(json, &reader)) return Foundation::ReferenceTreeFault::none;
    const CompositionGraph graph(structure);
    return Foundation::referenceTreeFault(
        graph, graph.root(), {.maximumDepth = bounds.maximumNesting, .maximumWeight = bounds.maximumLayers});
}

bool VectorAnimation::isAcceptableResourceName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool VectorAnimation::isAcceptableFilePath(const std::filesystem::path& path) {
    const auto caches = VurizFoundation::FileManagerExt::cachesDirectoryURL();
    return FileContainment::isInsideAny(path,
                                        {Foundation::Bundle::main()->bundlePath(), BundleExt::vurizUI().bundlePath(),
                                         caches ? std::filesystem::path(caches->path()) : std::filesystem::path()});
}

std::optional<VectorAnimation> VectorAnimation::named(std::string_view name, const Foundation::Bundle& bundle) {
    if (!isAcceptableResourceName(name)) {
        Logger::warning("Refused vector animation name \"" + std::string(name) + "\"", Logger::Category::general);
        return std::nullopt;
    }
    const auto path = std::filesystem::path(bundle.bundlePath()) / (std::string(name) + ".json");
    return filepath(path);
}

std::optional<VectorAnimation> VectorAnimation::filepath(const std::filesystem::path& path) {
    if (!isAcceptableFilePath(path)) {
        Logger::warning("Refused vector animation file outside the app's bundle and caches: " + path.string(),
                        Logger::Category::general);
        return std::nullopt;
    }
    std::error_code error;
    const std::string key = std::filesystem::weakly_canonical(path, error).string();
    if (error) return std::nullopt;
    auto& cache = VectorAnimationCache::shared();
    if (auto cached = cache.animation(key)) return cached;
    auto contents = Foundation::FileManager::defaultManager().contents(key, vectorAnimationFileLimit);
    if (!contents) return std::nullopt;
    if (!vectorAnimationIsAcceptable(*contents, key)) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    impl->animation = rlottie::Animation::loadFromData(std::move(*contents), key,
                                                       std::filesystem::path(key).parent_path().string() + "/", false);
    if (!impl->animation) return std::nullopt;
    impl->markers = vectorAnimationMarkers(*impl->animation);
    VectorAnimation animation(std::move(impl));
    cache.setAnimation(animation, key);
    return animation;
}

std::optional<VectorAnimation> VectorAnimation::fromJSON(std::string json, const std::string& key) {
    if (!vectorAnimationIsAcceptable(json, key)) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    // No resource folder: such an animation may only embed its images.
    impl->animation = rlottie::Animation::loadFromData(std::move(json), key, "/nonexistent/", false);
    if (!impl->animation) return std::nullopt;
    impl->markers = vectorAnimationMarkers(*impl->animation);
    return VectorAnimation(std::move(impl));
}

double VectorAnimation::frameRate() const { return impl_->animation->frameRate(); }

double VectorAnimation::endFrame() const {
    const std::size_t total = impl_->animation->totalFrame();
    return total > 0 ? static_cast<double>(total - 1) : 0;
}

double VectorAnimation::duration() const { return frameRate() > 0 ? endFrame() / frameRate() : 0; }

CoreGraphics::CGSize VectorAnimation::size() const {
    std::size_t width = 0;
    std::size_t height = 0;
    impl_->animation->size(width, height);
    return {static_cast<double>(width), static_cast<double>(height)};
}

const std::vector<VectorAnimation::Marker>& VectorAnimation::markers() const { return impl_->markers; }

std::optional<VectorAnimation::Marker> VectorAnimation::marker(std::string_view name) const {
    for (const auto& marker : impl_->markers) {
        if (marker.name == name) return marker;
    }
    return std::nullopt;
}

std::size_t VectorAnimation::renderedFrameIndex(double frame) const {
    if (!std::isfinite(frame) || frame <= 0) return 0;
    return static_cast<std::size_t>(std::floor(std::min(frame, endFrame())));
}

UIKit::UIImagePixels VectorAnimation::render(double frame, int pixelWidth, int pixelHeight) const {
    auto pixels = UIKit::UIImagePixels::transparent(pixelWidth, pixelHeight);
    if (pixels.isEmpty()) return pixels;
    // The renderer draws premultiplied ARGB32 in native byte order, the bitmap layout of UIImage.
    rlottie::Surface surface(pixels.argb.data(), static_cast<std::size_t>(pixels.width),
                             static_cast<std::size_t>(pixels.height), static_cast<std::size_t>(pixels.width) * 4);
    impl_->animation->renderSync(renderedFrameIndex(frame), surface, true);
    return pixels;
}

VectorAnimationCache& VectorAnimationCache::shared() {
    // Never destroyed: parsed animations stay valid until the process ends.
    static auto* const cache = new VectorAnimationCache();
    return *cache;
}

std::optional<VectorAnimation> VectorAnimationCache::animation(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.key == key) return entry.animation;
    }
    return std::nullopt;
}

void VectorAnimationCache::setAnimation(const VectorAnimation& animation, const std::string& key) {
    for (auto& entry : entries_) {
        if (entry.key == key) {
            entry.animation = animation;
            return;
        }
    }
    entries_.push_back({key, animation});
}

void VectorAnimationCache::clear() { entries_.clear(); }

std::size_t VectorAnimationCache::count() const { return entries_.size(); }

}  // namespace VurizUI
