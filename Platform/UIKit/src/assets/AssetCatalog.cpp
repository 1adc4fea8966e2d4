/*
 * Maps asset names to folders once per bundle, and reads and parses an asset's Contents.json anew
 * at each lookup. forBundle() finds or builds the catalogue, whose constructor walks the folder
 * tree with index() and stores paths alone. color() and image() look a name up, read the file and
 * pass its text to parseColorSet() or parseImageSet(). Failures come back through this chain as an
 * empty optional, so an unknown name, an unreadable file and malformed JSON look the same to the
 * caller. The maps do not change after construction, which is why lookups take no lock.
 */
#include "assets/AssetCatalog.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace UIKit::assets {
namespace {

using nlohmann::json;

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// With exceptions off, a syntax error comes back as a discarded value. Text whose top level is an
// array or a number is refused as well, so callers can use find() on the result as on an object.
std::optional<json> parseJson(std::string_view text) {
    json value = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// Returns the text member `key` of `object`; empty when it is missing or not text (json's own
// value() throws for a member of another type, and a malformed asset must only be skipped).
std::string textMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns whether the member `key` of `object` is true; false when it is missing or not a Boolean.
bool isTrue(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Reads one colour component: "0x1C" (a byte), "28" (a byte), "0.110" (a fraction) or a number
// (a fraction).
std::optional<double> component(const json& value) {
    // A JSON number is a fraction even without a decimal point: the number 1 is full intensity,
    // while the string "1" below is 1/255.
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // Parses after the "0x" prefix: "0x1C" gives 28, and 28 / 255 is about 0.11. A leftover
        // character, as in "0x1G", makes the component unreadable.
        const long byte = std::strtol(text.c_str() + 2, &end, 16);
        if (*end != '\0') return std::nullopt;
        return static_cast<double>(byte) / 255.0;
    }
    const double number = std::strtod(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    // The decimal point decides the unit: "28" is a byte and becomes about 0.11, while "0.110" is
    // kept as it is.
    if (text.find('.') == std::string::npos) return number / 255.0;
    return number;
}

std::optional<UIColor::RGBA> parseColor(const json& entry) {
    const auto color = entry.find("color");
    if (color == entry.end() || !color->is_object()) return std::nullopt;
    const auto components = color->find("components");
    if (components == color->end() || !components->is_object()) return std::nullopt;
    const auto read = [&](const char* key) -> std::optional<double> {
        const auto it = components->find(key);
        if (it == components->end()) return std::nullopt;
        return component(*it);
    };
    // A missing alpha means opaque, but one that is present and unreadable rejects the colour.
    const std::optional<double> alpha = components->contains("alpha") ? read("alpha") : std::optional(1.0);
    if (!alpha) return std::nullopt;
    // A grey colour has one component, copied to all three channels. It is tested first, so red,
    // green and blue are not read when "white" is present.
    if (components->contains("white")) {
        const auto w = read("white");
        if (!w) return std::nullopt;
        return UIColor::RGBA{*w, *w, *w, *alpha};
    }
    const auto r = read("red"), g = read("green"), b = read("blue");
    if (!r || !g || !b) return std::nullopt;
    return UIColor::RGBA{*r, *g, *b, *alpha};
}

// Returns "dark", "light" or "" (any) for an entry's luminosity appearance; nothing when the entry is
// for another appearance (high contrast and the like), which this catalogue does not serve.
std::optional<std::string> luminosity(const json& entry) {
    const auto appearances = entry.find("appearances");
    if (appearances == entry.end()) return std::string();
    if (!appearances->is_array()) return std::nullopt;
    std::string result;
    for (const json& a : *appearances) {
        if (!a.is_object()) return std::nullopt;
        const std::string kind = textMember(a, "appearance");
        const std::string value = textMember(a, "value");
        if (kind != "luminosity") return std::nullopt;
        // The last value wins when several are listed. An empty array leaves the text empty, which
        // counts as any appearance.
        result = value;
    }
    return result;
}

// Records the asset folders below `folder` under `prefix` plus their stem, and descends into
// folders without an extension. Folders with another extension are not entered.
void index(const std::filesystem::path& folder, const std::string& prefix,
           std::map<std::string, std::filesystem::path, std::less<>>& colors,
           std::map<std::string, std::filesystem::path, std::less<>>& images, int depth) {
    // Bounds the recursion, which also ends a walk through a directory link that leads back to a
    // parent.
    if (depth > 16) return;
    std::error_code ec;
    // With the error code, a missing or unreadable folder gives an empty range instead of an
    // exception, so a bundle without assets gets an empty catalogue.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_directory(ec)) continue;
        const std::filesystem::path path = entry.path();
        const std::string extension = path.extension().string();
        const std::string name = prefix + path.stem().string();
        if (extension == ".colorset") {
            // emplace keeps the first folder found for a name, and directory order is unspecified,
            // so names must be unique among groups that share a prefix.
            colors.emplace(name, path);
        } else if (extension == ".imageset") {
            images.emplace(name, path);
        } else if (extension.empty()) {
            // For a group "Icons" that holds "Add.imageset", the asset is named "Icons/Add" when
            // the group provides a namespace and "Add" otherwise.
            std::string childPrefix = prefix;
            if (const auto contents = readFile(path / "Contents.json")) {
                if (const auto value = parseJson(*contents)) {
                    const auto properties = value->find("properties");
                    if (properties != value->end() && properties->is_object() &&
                        isTrue(*properties, "provides-namespace")) {
                        childPrefix += path.filename().string() + "/";
                    }
                }
            }
            index(path, childPrefix, colors, images, depth + 1);
        }
    }
}

}  // namespace

AssetCatalog::AssetCatalog(const std::filesystem::path& bundlePath) {
    index(bundlePath / "Assets", "", colorSets_, imageSets_, 0);
}

const AssetCatalog& AssetCatalog::forBundle(const std::filesystem::path& bundlePath) {
    static std::mutex mutex;
    // Allocated and never freed, so references handed out stay valid even while static objects are
    // being destroyed.
    static auto* catalogs = new std::map<std::filesystem::path, std::unique_ptr<AssetCatalog>>();
    const std::filesystem::path key = bundlePath.lexically_normal();
    std::lock_guard lock(mutex);
    auto& slot = (*catalogs)[key];
    // Indexing happens under the lock, so a second thread that asks for the same bundle waits and
    // then finds the finished catalogue.
    if (!slot) slot.reset(new AssetCatalog(key));
    return *slot;
}

std::optional<ColorAsset> AssetCatalog::color(std::string_view name) const {
    const auto it = colorSets_.find(name);
    if (it == colorSets_.end()) return std::nullopt;
    const auto contents = readFile(it->second / "Contents.json");
    if (!contents) return std::nullopt;
    return parseColorSet(*contents);
}

std::optional<ImageAsset> AssetCatalog::image(std::string_view name) const {
    const auto it = imageSets_.find(name);
    if (it == imageSets_.end()) return std::nullopt;
    const auto contents = readFile(it->second / "Contents.json");
    if (!contents) return std::nullopt;
    return parseImageSet(*contents, it->second);
}

std::optional<ColorAsset> AssetCatalog::parseColorSet(std::string_view text) {
    const auto value = parseJson(text);
    if (!value) return std::nullopt;
    const auto colors = value->find("colors");
    if (colors == value->end() || !colors->is_array()) return std::nullopt;
    std::optional<UIColor::RGBA> any, light, dark;
    for (const json& entry : *colors) {
        if (!entry.is_object()) continue;
        const auto kind = luminosity(entry);
        // Entries for appearances that are not served are skipped before their colour is read, so
        // an unreadable colour there does no harm; in a served entry it rejects the whole set.
        if (!kind) continue;
        const auto color = parseColor(entry);
        if (!color) return std::nullopt;
        if (*kind == "dark") {
            dark = color;
        } else if (*kind == "light") {
            light = color;
        } else {
            any = color;
        }
    }
    // An explicit light colour replaces the universal one, wherever it stands in the list. A set
    // with a dark colour alone yields nothing.
    if (light) any = light;
    if (!any) return std::nullopt;
    return ColorAsset{*any, dark};
}

std::optional<ImageAsset> AssetCatalog::parseImageSet(std::string_view text, const std::filesystem::path& folder) {
    const auto value = parseJson(text);
    if (!value) return std::nullopt;
    const auto images = value->find("images");
    if (images == value->end() || !images->is_array()) return std::nullopt;
    ImageAsset asset;
    for (const json& entry : *images) {
        if (!entry.is_object()) continue;
        const auto kind = luminosity(entry);
        // ImageAsset has no place for the appearance, so a dark picture must be left out here or
        // it would pass for a normal variant.
        if (!kind || *kind == "dark") continue;
        const std::string filename = textMember(entry, "filename");
        // A file name must stay inside the image set.
        if (filename.empty() || filename.find('/') != std::string::npos || filename == "." || filename == "..") {
            continue;
        }
        const std::string scaleText = textMember(entry, "scale");
        // Stays 0 when the scale is missing or is none of the texts below.
        double scale = 0;
        if (scaleText == "1x") {
            scale = 1;
        } else if (scaleText == "2x") {
            scale = 2;
        } else if (scaleText == "3x") {
            scale = 3;
        }
        asset.variants.push_back(ImageVariant{folder / filename, scale});
    }
    const auto properties = value->find("properties");
    if (properties != value->end() && properties->is_object()) {
        asset.renderingIntent = textMember(*properties, "template-rendering-intent");
        asset.languageDirection = textMember(*properties, "language-direction");
    }
    if (asset.variants.empty()) return std::nullopt;
    return asset;
}

}  // namespace UIKit::assets
