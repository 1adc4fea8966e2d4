#include "UIKitViews/VectorAnimationShape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Foundation/FileManager.h"
#include "ImageCache/ImageIO.h"
#include "VurizUI/Files/FileContainment.h"

namespace VurizUI::detail {
namespace {

// Ordered: the renderer reads some keys only after others of the same object ("ty" before the
// fields of a shape item), so the canonical text keeps the file's order.
using Json = nlohmann::ordered_json;

// Thrown from the reader's callback to stop reading at the first fault.
struct ReadingStop {
    VectorAnimationFault fault;
};

// Counts up to a cap and stays there: the counts of a hostile file grow past any integer.
class Tally {
public:
    explicit Tally(std::uint64_t cap) : cap_(cap) {}
    std::uint64_t cap() const { return cap_; }
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const { return a >= cap_ || b >= cap_ - a ? cap_ : a + b; }
    std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const {
        if (a == 0 || b == 0) return 0;
        return a > cap_ / b ? cap_ : a * b;
    }

private:
    std::uint64_t cap_;
};

bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Builds the JSON tree from the reader's events, within the limits. Of a key given twice the later
// value is kept, in the earlier place; the keys of each open object are indexed by hash, since the
// ordered object finds a key by looking through all of them.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    TreeBuilder(Json& root, const VectorAnimation::Limits& limits) : root_(root), limits_(limits) {}

    std::optional<VectorAnimationFault> fault;

    bool null() override { return add(Json(nullptr)); }
    bool boolean(bool value) override { return add(Json(value)); }
    bool number_integer(number_integer_t value) override { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
    bool string(string_t& value) override {
        if (holdsNul(value)) return stop(VectorAnimationFault::textWithNul);
        return add(Json(std::move(value)));
    }
    bool binary(binary_t&) override { return stop(VectorAnimationFault::notAnAnimation); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        if (holdsNul(name)) return stop(VectorAnimationFault::textWithNul);
        Open& object = open_.back();
        auto& members = static_cast<Members&>(object.value->get_ref<Json::object_t&>());
        const auto [found, added] = object.keys.try_emplace(name, members.size());
        if (added) members.emplace_back(std::move(name), nullptr);
        object.member = found->second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        return stop(VectorAnimationFault::notAnAnimation);
    }

private:
    using Members = std::vector<std::pair<const std::string, Json>>;
    struct Open {
        Json* value;
        std::unordered_map<std::string, std::size_t> keys;  // of an object: each key's place
        std::size_t member = 0;                             // of an object: the place of the current key
    };

    bool stop(VectorAnimationFault reason) {
        fault = reason;
        return false;
    }

    Json* place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& parent = open_.back();
        if (parent.value->is_array()) {
            parent.value->push_back(std::move(value));
            return &parent.value->back();
        }
        auto& members = static_cast<Members&>(parent.value->get_ref<Json::object_t&>());
        Json& slot = members[parent.member].second;
        slot = std::move(value);
        return &slot;
    }

    bool add(Json value) {
        if (++values_ > limits_.maximumJSONValues) return stop(VectorAnimationFault::tooLarge);
        place(std::move(value));
        return true;
    }

    bool open(Json container) {
        if (++values_ > limits_.maximumJSONValues || open_.size() + 1 > limits_.maximumJSONDepth) {
            return stop(VectorAnimationFault::tooLarge);
        }
        open_.push_back({place(std::move(container)), {}, 0});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    const VectorAnimation::Limits& limits_;
    std::vector<Open> open_;
    std::uint64_t values_ = 0;
};

// Returns the JSON tree of `json`, or stops at the first fault.
Json readTree(std::string_view json, const VectorAnimation::Limits& limits) {
    Json tree;
    TreeBuilder builder(tree, limits);
    if (!Json::sax_parse(json, &builder))
        throw ReadingStop{builder.fault.value_or(VectorAnimationFault::notAnAnimation)};
    return tree;
}

const Json* field(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Returns the largest number anywhere in `value` (0 when none, and for one that is not finite the
// largest double): a repeater's copies and a star's points, read from every keyframe.
double largestNumber(const Json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? number : std::numeric_limits<double>::max();
    }
    double largest = 0;
    if (value.is_structured()) {
        for (const auto& child : value) largest = std::max(largest, largestNumber(child));
    }
    return largest;
}

// Returns the most vertices any one path of `value` holds (the longest "v" list in it, of every
// keyframe).
std::uint64_t mostVertices(const Json& value) {
    std::uint64_t most = 0;
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            if (key == "v" && child.is_array()) most = std::max<std::uint64_t>(most, child.size());
            most = std::max(most, mostVertices(child));
        }
    } else if (value.is_array()) {
        for (const auto& child : value) most = std::max(most, mostVertices(child));
    }
    return most;
}

// Returns how many things `number` asks for (a fraction counts as a whole one), at most the cap.
std::uint64_t countOf(double number, const Tally& tally) {
    if (!(number > 0)) return 0;
    if (number >= static_cast<double>(tally.cap())) return tally.cap();
    return static_cast<std::uint64_t>(std::ceil(number));
}

std::uint64_t itemsWeight(const Json& items, const Tally& tally);

// Returns the shape items one shape item builds: itself, a group's items, a path's vertices, a
// star's points. Hidden items are counted too.
std::uint64_t itemWeight(const Json& item, const Tally& tally) {
    if (!item.is_object()) return 1;
    const Json* type = field(item, "ty");
    if (!type || !type->is_string()) return 1;
    const auto& name = type->get_ref<const std::string&>();
    if (name == "gr") {
        const Json* items = field(item, "it");
        return tally.add(1, items ? itemsWeight(*items, tally) : 0);
    }
    if (name == "sh") {
        const Json* path = field(item, "ks");
        return tally.add(1, path ? mostVertices(*path) : 0);
    }
    if (name == "sr") {
        const Json* points = field(item, "pt");
        return tally.add(1, points ? countOf(largestNumber(*points), tally) : 0);
    }
    return 1;
}

// Returns the shape items a list builds. A repeater holds every item before it in its list and
// builds them again in each copy (with a group of its own per copy), so nested repeaters multiply.
std::uint64_t itemsWeight(const Json& items, const Tally& tally) {
    if (!items.is_array()) return 0;
    std::uint64_t weight = 0;
    for (const auto& item : items) {
        const Json* type = item.is_object() ? field(item, "ty") : nullptr;
        if (type && type->is_string() && type->get_ref<const std::string&>() == "rp") {
            const Json* copies = field(item, "c");
            const std::uint64_t count = copies ? countOf(largestNumber(*copies), tally) : 0;
            weight = tally.add(tally.multiply(tally.add(weight, 1), count), 1);
        } else {
            weight = tally.add(weight, itemWeight(item, tally));
        }
    }
    return weight;
}

// Returns the shape items a layer itself builds: its shapes and its masks' paths.
std::uint64_t layerShapes(const Json& layer, const Tally& tally) {
    std::uint64_t weight = 0;
    if (const Json* shapes = field(layer, "shapes")) weight = itemsWeight(*shapes, tally);
    if (const Json* masks = field(layer, "masksProperties"); masks && masks->is_array()) {
        for (const auto& mask : *masks) {
            const Json* path = mask.is_object() ? field(mask, "pt") : nullptr;
            weight = tally.add(weight, tally.add(1, path ? mostVertices(*path) : 0));
        }
    }
    return weight;
}

// A list of layers: an asset's, or the animation's own (the last).
struct Composition {
    std::uint64_t layers = 0;  // its own layers and the shape items they hold themselves
    std::uint64_t shapes = 0;
    std::vector<std::size_t> shows;  // the compositions its precomposition layers show, once per layer
};

// Returns the text of an asset id: the renderer refers to a number id by its decimal text.
std::string assetId(Json& asset) {
    Json* id = asset.is_object() && asset.contains("id") ? &asset["id"] : nullptr;
    if (!id) return {};
    if (id->is_string()) return id->get<std::string>();
    if (id->is_number_integer()) {
        const bool fits = id->is_number_unsigned()
                              ? id->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                              : id->get<std::int64_t>() >= INT32_MIN && id->get<std::int64_t>() <= INT32_MAX;
        if (fits) {
            *id = std::to_string(id->get<std::int64_t>());
            return id->get<std::string>();
        }
    }
    throw ReadingStop{VectorAnimationFault::notAnAnimation};
}

// Reads `text` as canonical base64 (the renderer's decoder reads other text differently); none
// when it is not.
std::optional<std::string> base64Decoded(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    const auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = k >= 4 - padding ? 0 : value(text[i + k]);
            if (v < 0) return std::nullopt;
            group = group << 6 | static_cast<std::uint32_t>(v);
        }
        bytes.push_back(static_cast<char>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<char>(group >> 8 & 0xff));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xff));
    }
    return bytes;
}

std::string base64Encoded(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) { text.push_back(k <= count ? alphabet[group >> (18 - 6 * k) & 63] : '='); }
    }
    return text;
}

// Returns the pixels of the picture `bytes` as its header states them; the renderer's decoder
// reads PNG and JPEG, and a picture whose header does not read is refused rather than guessed at.
std::int64_t picturePixels(const std::string& bytes) {
    if (bytes.empty()) return 0;
    const auto properties = ImageCache::ImageIO::readProperties(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!properties || properties->pixelWidth < 0 || properties->pixelHeight < 0) {
        throw ReadingStop{VectorAnimationFault::undecodablePicture};
    }
    return static_cast<std::int64_t>(properties->pixelWidth) * properties->pixelHeight;
}

// Rewrites the embedded picture of `asset` as a PNG of the pixels our own decoder reads from it,
// within its budget. The renderer's decoder trusts the sizes a file declares (a 77-byte PNG
// declaring a 1 GiB chunk makes it allocate 1 GiB, and a compressed chunk may unpack to any size),
// so it is only ever handed a picture written here. A picture that does not decode is refused.
void rewritePicture(Json& asset) {
    const std::string& text = field(asset, "p")->get_ref<const std::string&>();
    const std::size_t comma = text.find(',');
    if (text.rfind("data:", 0) != 0 || comma == std::string::npos || comma + 1 == text.size()) return;
    const auto bytes = base64Decoded(std::string_view(text).substr(comma + 1));
    if (!bytes) throw ReadingStop{VectorAnimationFault::undecodablePicture};
    const auto image =
        ImageCache::ImageIO::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    const auto png = image ? ImageCache::ImageIO::pngData(*image) : std::nullopt;
    if (!png) throw ReadingStop{VectorAnimationFault::undecodablePicture};
    asset["p"] = "data:image/png;base64," +
                 base64Encoded(std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

// Weighs the picture of an image asset and makes it embedded: the renderer decodes an embedded
// picture ("e" not 0, "p" a data URL) from the text, and reads any other from the file "u" + "p"
// in its resource folder. A file is read here instead and embedded, so the renderer opens no file.
std::int64_t embedPicture(Json& asset, const std::optional<std::filesystem::path>& folder,
                          const VectorAnimation::Limits& limits) {
    const Json* name = field(asset, "p");
    if (!name->is_string()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
    const std::string& text = name->get_ref<const std::string&>();
    const Json* embedded = field(asset, "e");
    const bool isEmbedded = embedded && ((embedded->is_number() && embedded->get<double>() != 0) ||
                                         (embedded->is_boolean() && embedded->get<bool>()));
    if (isEmbedded) {
        if (text.rfind("data:", 0) != 0) return 0;  // the renderer reads nothing
        const std::size_t comma = text.find(',');
        const auto bytes =
            comma == std::string::npos ? std::nullopt : base64Decoded(std::string_view(text).substr(comma + 1));
        if (!bytes) throw ReadingStop{VectorAnimationFault::undecodablePicture};
        return picturePixels(*bytes);
    }
    std::string path;
    if (const Json* subfolder = field(asset, "u")) {
        if (!subfolder->is_string()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
        path = subfolder->get<std::string>();
    }
    path += text;
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) {
        throw ReadingStop{VectorAnimationFault::imageOutsideFolder};
    }
    std::optional<std::string> bytes;
    if (folder) {
        const auto file = *folder / path;
        if (FileContainment::isInsideAny(file, {*folder})) {
            bytes = Foundation::FileManager::defaultManager().contents(file.string(), limits.maximumFileBytes);
        }
    }
    const std::int64_t pixels = bytes ? picturePixels(*bytes) : 0;
    asset.erase("u");
    asset["e"] = 1;
    asset["p"] = bytes ? "data:;base64," + base64Encoded(*bytes) : std::string("data:,");
    return pixels;
}

// The weight of a composition with everything it shows, found without recursion (a chain of
// precompositions may be as long as the file allows).
VectorAnimationWeight compositionWeight(const std::vector<Composition>& compositions, std::size_t root,
                                        const VectorAnimation::Limits& limits, const Tally& layerTally,
                                        const Tally& shapeTally) {
    enum class State : std::uint8_t { unseen, open, done };
    std::vector<State> states(compositions.size(), State::unseen);
    std::vector<VectorAnimationWeight> weights(compositions.size());
    struct Step {
        std::size_t composition;
        std::size_t next = 0;  // the next of its `shows` to weigh
    };
    std::vector<Step> pending{{root}};
    states[root] = State::open;
    while (!pending.empty()) {
        Step& step = pending.back();
        const Composition& composition = compositions[step.composition];
        if (step.next < composition.shows.size()) {
            const std::size_t shown = composition.shows[step.next++];
            if (states[shown] == State::open) throw ReadingStop{VectorAnimationFault::precompositionCycle};
            if (states[shown] == State::unseen) {
                states[shown] = State::open;
                pending.push_back({shown});
            }
            continue;
        }
        VectorAnimationWeight weight{.layers = composition.layers, .shapes = composition.shapes};
        for (const std::size_t shown : composition.shows) {
            weight.nesting = std::max(weight.nesting, weights[shown].nesting + 1);
            weight.layers = layerTally.add(weight.layers, weights[shown].layers);
            weight.shapes = shapeTally.add(weight.shapes, weights[shown].shapes);
        }
        if (weight.nesting > limits.maximumNesting) throw ReadingStop{VectorAnimationFault::precompositionsTooDeep};
        if (weight.layers > limits.maximumLayers) throw ReadingStop{VectorAnimationFault::tooManyLayers};
        if (weight.shapes > limits.maximumShapes) throw ReadingStop{VectorAnimationFault::tooManyShapes};
        weights[step.composition] = weight;
        states[step.composition] = State::done;
        pending.pop_back();
    }
    return weights[root];
}

// Weighs the tree and makes its text canonical in place.
VectorAnimationWeight weigh(Json& tree, const std::optional<std::filesystem::path>& folder,
                            const VectorAnimation::Limits& limits) {
    if (!tree.is_object()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
    const auto ownLayers = tree.find("layers");
    if (ownLayers == tree.end() || !ownLayers->is_array()) throw ReadingStop{VectorAnimationFault::notAnAnimation};

    VectorAnimationWeight weight;
    std::vector<const Json*> layerLists;
    std::map<std::string, std::size_t, std::less<>> compositionById;
    std::map<std::string, bool, std::less<>> seenIds;
    std::vector<Json*> pictures;
    if (const auto assets = tree.find("assets"); assets != tree.end()) {
        if (!assets->is_array()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
        for (auto& asset : *assets) {
            if (!asset.is_object()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
            std::string id = assetId(asset);
            if (!seenIds.try_emplace(id, true).second) throw ReadingStop{VectorAnimationFault::duplicateAssetId};
            if (asset.contains("p")) {
                const std::int64_t pixels = embedPicture(asset, folder, limits);
                if (pixels > 0) pictures.push_back(&asset);
                weight.picturePixels += std::min(pixels, limits.maximumPicturePixels + 1);
                if (weight.picturePixels > limits.maximumPicturePixels) {
                    throw ReadingStop{VectorAnimationFault::picturesTooLarge};
                }
            }
            if (const Json* layers = field(asset, "layers")) {
                if (!layers->is_array()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
                compositionById.emplace(std::move(id), layerLists.size());
                layerLists.push_back(layers);
            }
        }
    }
    layerLists.push_back(&*ownLayers);

    const Tally layerTally(limits.maximumLayers + 1);
    const Tally shapeTally(limits.maximumShapes + 1);
    std::vector<Composition> compositions(layerLists.size());
    for (std::size_t c = 0; c < layerLists.size(); ++c) {
        for (const auto& layer : *layerLists[c]) {
            if (!layer.is_object()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
            // Every layer counts, hidden ones and those the renderer may drop too; a layer of
            // type 0 shows the layers of the asset its "refId" names.
            compositions[c].layers = layerTally.add(compositions[c].layers, 1);
            compositions[c].shapes = shapeTally.add(compositions[c].shapes, layerShapes(layer, shapeTally));
            const Json* type = field(layer, "ty");
            if (type && !type->is_number()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
            const Json* reference = field(layer, "refId");
            if (!reference) continue;
            if (!reference->is_string()) throw ReadingStop{VectorAnimationFault::notAnAnimation};
            if (type && type->get<double>() != 0) continue;
            const auto shown = compositionById.find(reference->get_ref<const std::string&>());
            if (shown != compositionById.end()) compositions[c].shows.push_back(shown->second);
        }
    }
    const VectorAnimationWeight built =
        compositionWeight(compositions, compositions.size() - 1, limits, layerTally, shapeTally);
    weight.nesting = built.nesting;
    weight.layers = built.layers;
    weight.shapes = built.shapes;
    // Only once everything is weighed, so that no picture is decoded for an animation refused anyway.
    for (Json* asset : pictures) rewritePicture(*asset);
    return weight;
}

}  // namespace

std::string_view describe(VectorAnimationFault fault) {
    switch (fault) {
        case VectorAnimationFault::none:
            return "is acceptable";
        case VectorAnimationFault::notAnAnimation:
            return "is not a valid animation";
        case VectorAnimationFault::tooLarge:
            return "nests too deeply or holds too many values";
        case VectorAnimationFault::textWithNul:
            return "holds text with NUL";
        case VectorAnimationFault::duplicateAssetId:
            return "gives two assets one id";
        case VectorAnimationFault::imageOutsideFolder:
            return "has images outside its folder";
        case VectorAnimationFault::undecodablePicture:
            return "embeds a picture whose header does not read";
        case VectorAnimationFault::picturesTooLarge:
            return "holds pictures of too many pixels";
        case VectorAnimationFault::precompositionCycle:
            return "has a precomposition that shows itself";
        case VectorAnimationFault::precompositionsTooDeep:
            return "nests precompositions too deeply";
        case VectorAnimationFault::tooManyLayers:
            return "builds too many layers";
        case VectorAnimationFault::tooManyShapes:
            return "builds too many shapes";
    }
    return "is not a valid animation";
}

CanonicalVectorAnimation canonicalVectorAnimation(std::string_view json,
                                                  const std::optional<std::filesystem::path>& folder,
                                                  const VectorAnimation::Limits& limits) {
    CanonicalVectorAnimation result;
    if (json.size() > limits.maximumFileBytes) {
        result.fault = VectorAnimationFault::tooLarge;
        return result;
    }
    try {
        Json tree = readTree(json, limits);
        result.weight = weigh(tree, folder, limits);
        result.json = tree.dump();
    } catch (const ReadingStop& stop) { result.fault = stop.fault; } catch (const nlohmann::json::exception&) {
        result.fault = VectorAnimationFault::notAnAnimation;
    }
    return result;
}

}  // namespace VurizUI::detail
