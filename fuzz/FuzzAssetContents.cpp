// Fuzzes the readers of asset-catalogue Contents.json files (colour sets and image sets of the
// resource bundles) with arbitrary text: nothing may crash or throw, a malformed file gives no
// asset, and an image variant never names a file outside its image set.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "FuzzSupport.hpp"
#include "assets/AssetCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using UIKit::assets::AssetCatalog;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)AssetCatalog::parseColorSet(text);
    const std::filesystem::path folder = "/bundle/Assets/Icon.imageset";
    if (const auto image = AssetCatalog::parseImageSet(text, folder)) {
        for (const auto& variant : image->variants) {
            if (variant.file.parent_path() != folder)
                VurizFuzz::fail("a variant leaves its image set", variant.file.string());
            if (variant.scale != 0 && variant.scale != 1 && variant.scale != 2 && variant.scale != 3) {
                VurizFuzz::fail("a variant has an unknown scale", variant.file.string());
            }
        }
    }
    return 0;
}
