// The asset-name tables the generator emits from data/assets.tsv, and the lazily built descriptors.
#pragma once

#include <cstddef>
#include <string_view>

#include "VurizUI/AssetCatalog.h"

namespace VurizUI::assets {

inline constexpr std::size_t kColourCount = 6;
inline constexpr std::size_t kImageCount = 40;
inline constexpr std::size_t kLiteralColourCount = 5;
extern const std::string_view kColourNames[kColourCount];
extern const std::string_view kImageNames[kImageCount];
extern const std::string_view kLiteralColourNames[kLiteralColourCount];

const ColorResource& colour(std::size_t index);
const ImageResource& image(std::size_t index);

}  // namespace VurizUI::assets
