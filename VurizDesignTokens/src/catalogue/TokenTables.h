// The token tables the generator emits from data/*.tsv, and the lazily built tokens over them.
#pragma once

#include <cstddef>
#include <string_view>

#include "VurizDesignTokens/VurizColor.h"

namespace VurizDesignTokens::catalogue {

struct ColorComponents {
    double red, green, blue, alpha;
};

struct ColorTokenSpec {
    std::string_view name;
    ColorComponents light;
    ColorComponents dark;
};

inline constexpr std::size_t kColorTokenCount = 152;
extern const ColorTokenSpec kColorTokens[kColorTokenCount];

// Returns a plain UIKit colour of the components.
inline UIKit::UIColor fixedColor(const ColorComponents& c) { return UIKit::UIColor(c.red, c.green, c.blue, c.alpha); }

// Returns token `index`, building it on the first call (one guard per token).
const VurizColor& colorToken(std::size_t index);

}  // namespace VurizDesignTokens::catalogue
