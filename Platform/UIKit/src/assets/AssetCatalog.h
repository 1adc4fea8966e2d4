// The asset catalogue of a resource bundle: the `Assets` folder that holds `<name>.colorset` and
// `<name>.imageset` folders, each with a `Contents.json` that lists its variants.
//
// Folders may be grouped in plain sub-folders; a group whose own `Contents.json` sets
// "provides-namespace" prefixes its assets' names with "<group>/". Each bundle's catalogue is indexed
// once, on first use, and kept for the life of the process (thread-safe). Malformed assets are
// skipped: a lookup then finds nothing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UIKit/UIColor.h"

namespace UIKit::assets {

struct ColorAsset {
    UIColor::RGBA any;                  // the universal (or light) value
    std::optional<UIColor::RGBA> dark;  // the dark-appearance value, when the asset has one
};

struct ImageVariant {
    std::filesystem::path file;
    double scale = 1;  // 1, 2 or 3; vector files are scale-free and listed with scale 0
};

struct ImageAsset {
    std::vector<ImageVariant> variants;
    // "template", "original" or empty when the asset leaves it to the platform.
    std::string renderingIntent;
    // "left-to-right" when the picture reads left to right and mirrors in right-to-left layouts.
    std::string languageDirection;
};

class AssetCatalog {
public:
    // Returns the catalogue of the resource bundle at `bundlePath` (indexed on first use).
    static const AssetCatalog& forBundle(const std::filesystem::path& bundlePath);

    std::optional<ColorAsset> color(std::string_view name) const;
    std::optional<ImageAsset> image(std::string_view name) const;

    // Parses one Contents.json of a colour set; nothing when it is malformed.
    static std::optional<ColorAsset> parseColorSet(std::string_view json);
    // Parses one Contents.json of an image set; `folder` resolves the file names.
    static std::optional<ImageAsset> parseImageSet(std::string_view json, const std::filesystem::path& folder);

private:
    explicit AssetCatalog(const std::filesystem::path& bundlePath);
    std::map<std::string, std::filesystem::path, std::less<>> colorSets_;
    std::map<std::string, std::filesystem::path, std::less<>> imageSets_;
};

}  // namespace UIKit::assets
