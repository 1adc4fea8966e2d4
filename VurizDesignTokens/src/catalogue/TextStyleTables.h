// The text-style table the generator emits from data/text_styles.tsv, and the lazily built tokens.
#pragma once

#include <cstddef>
#include <string_view>

#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizDesignTokens::catalogue {

using Weight = DeclarativeUI::Font::Weight;
using Design = DeclarativeUI::Font::Design;

struct TextStyleSpec {
    std::string_view name;
    double size;
    Weight weight;
    Design design;
};

inline constexpr std::size_t kTextStyleCount = 20;
extern const TextStyleSpec kTextStyles[kTextStyleCount];

// Returns token `index`, building it on the first call (one guard per token).
const VurizTextStyle& textStyle(std::size_t index);

}  // namespace VurizDesignTokens::catalogue
